#pragma once

// The vertical marker line of one overlay plot, at an x value; reached only
// through OverlayPlot::markerLine() and living as long as the plot.

#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"

namespace qln {
namespace plt {

class MarkerLinePrivate;

class MarkerLine
{
public:
    MarkerLine();
    virtual ~MarkerLine();
    MarkerLine(const MarkerLine&) = delete;
    MarkerLine& operator=(const MarkerLine&) = delete;

    double value() const;
    void setValue(double value);
    [[nodiscard]] bool drawLine() const;
    void setDrawLine(bool draw);
    Color3f color() const;
    // Stored as given, without validation.
    void setColor(const Color3f& color);

    internal::PimplPointerHolder<MarkerLinePrivate> m_pimpl;
};

} // namespace plt
} // namespace qln
