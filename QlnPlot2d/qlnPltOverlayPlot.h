#pragma once

// An x/y curve plot shown as an overlay item in a 3D view: curves, axes with
// automatic or fixed ranges, grid lines, a legend and a marker line. Every
// setting goes to the private renderer, which lays the plot out and draws it
// each time the view renders its overlay items.

#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVisOverlayItem.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace vis { class Font; }

namespace plt {

class AxisSettings;
class Curve;
class MarkerLine;
class OverlayPlotPrivate;

class OverlayPlot : public vis::OverlayItem
{
public:
    enum LegendPosition : int
    {
        RIGHT = 0,
        BELOW = 1
    };

    explicit OverlayPlot(vis::Font* font);
    ~OverlayPlot() override;

    unsigned int width() const override;
    unsigned int height() const override;
    void setSize(unsigned int width, unsigned int height) override;
    int priority() const override;
    void setPriority(int priority) override;
    zvl::OverlayItem* internal_zvlOverlayItem() override;

    Str title() const;
    void setTitle(const Str& title);
    [[nodiscard]] bool drawBackground() const;
    void setDrawBackground(bool draw);
    Color3f backgroundColor() const;
    void setBackgroundColor(const Color3f& color);
    float backgroundOpacity() const;
    void setBackgroundOpacity(float opacity);
    [[nodiscard]] bool drawBorder() const;
    void setDrawBorder(bool draw);
    Color3f borderColor() const;
    void setBorderColor(const Color3f& color);
    float borderWidth() const;
    void setBorderWidth(float width);
    Color3f textColor() const;
    void setTextColor(const Color3f& color);
    // A null font fails an assertion and keeps the current font.
    void setFont(vis::Font* font);
    [[nodiscard]] bool drawCurveLegend() const;
    void setDrawCurveLegend(bool draw);
    LegendPosition curveLegendPosition() const;
    void setCurveLegendPosition(LegendPosition position);

    AxisSettings* axisSettings();
    const AxisSettings* axisSettings() const;
    MarkerLine* markerLine();
    const MarkerLine* markerLine() const;

    // The new curve inside the plot, valid until the curve list changes; null
    // before the component is initialized.
    Curve* addCurve(const Str& title, std::vector<double> xValues, std::vector<double> yValues);
    size_t curveCount() const;
    Curve* curve(size_t index);
    const Curve* curve(size_t index) const;
    // An index past the end changes nothing.
    void removeCurve(size_t index);
    void removeAllCurves();

    double xValuesMinimum() const;
    double xValuesMaximum() const;
    double yValuesMinimum() const;
    double yValuesMaximum() const;

    internal::PimplPointerHolder<OverlayPlotPrivate> m_pimpl;
};

} // namespace plt
} // namespace qln
