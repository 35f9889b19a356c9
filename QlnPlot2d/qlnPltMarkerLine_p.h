#pragma once

namespace qln {
namespace plt {

class OverlayPlotPrivate;

class MarkerLinePrivate
{
public:
    // The overlay plot that contains this marker line (not owned).
    OverlayPlotPrivate* m_overlayPlotPrivate = nullptr;
};

} // namespace plt
} // namespace qln
