#pragma once

namespace qln {
namespace plt {

class OverlayPlotPrivate;

class AxisSettingsPrivate
{
public:
    // The overlay plot that contains these settings (not owned).
    OverlayPlotPrivate* m_overlayPlotPrivate = nullptr;
};

} // namespace plt
} // namespace qln
