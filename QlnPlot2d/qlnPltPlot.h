#pragma once

// The renderer behind every overlay plot: an overlay item of the scene
// library that keeps the curves, the two axes and the appearance, lays
// itself out in the rectangle the view gives it and draws itself anew on
// every render, on the shader path (render) or the fixed-function path
// (renderNonShader).
//
// Layout (updateViewportsAndDrawableItems) reserves 15-pixel margins and a
// plot area of at least 75 x 75 pixels, then, each only if the one before
// fitted, room for the tick labels, the axis titles and the plot title, and
// the curve legend to the right of or below the plot area. Whatever does not
// fit is left out of the picture.

#include "qlnPltCurve.h"
#include "qlnPltDoubleMinMax.h"
#include "qlnPltPlotAxis.h"
#include "qlnPltPlotCurveLegend.h"
#include "qlnPltPlotCurveSegments.h"
#include "qlnPltPlotLayoutInfo.h"
#include "qlnPltPlotXYMarkerLines.h"
#include "qlnStr.h"
#include "zvlArray.h"
#include "zvlColor3.h"
#include "zvlColor4.h"
#include "zvlOverlayItem.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlVector2.h"

#include <cstddef>
#include <vector>

namespace zvl {
class Font;
class OpenGLContext;
} // namespace zvl

namespace qln {
namespace plt {

class Plot : public zvl::OverlayItem
{
public:
    explicit Plot(zvl::Font* font);
    ~Plot() override;

    zvl::Vector2<unsigned int> sizeHint() override;
    zvl::Vector2<unsigned int> maximumSize() override;
    zvl::Vector2<unsigned int> minimumSize() override;
    void render(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position, const zvl::Vector2<unsigned int>& size,
                zvl::OverlayItem::LayoutCorner layoutCorner) override;
    void renderNonShader(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                         const zvl::Vector2<unsigned int>& size, zvl::OverlayItem::LayoutCorner layoutCorner) override;

    // The render entry: layout, then the drawing steps in order.
    void render(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position, const zvl::Vector2<unsigned int>& size,
                bool software);

    void setSize(const zvl::Vector2<unsigned int>& size) { m_size = size; }
    // A null font fails an assertion and keeps the current font.
    void setFont(zvl::Font* font);
    zvl::Font* font() const { return m_font.p(); }

    const zvl::String& title() const { return m_title; }
    void setTitle(const zvl::String& title) { m_title = title; }
    const zvl::Color4f& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const zvl::Color4f& color) { m_backgroundColor = color; }
    const zvl::Color3f& borderColor() const { return m_borderColor; }
    void setBorderColor(const zvl::Color3f& color) { m_borderColor = color; }
    float borderWidth() const { return m_borderWidth; }
    void setBorderWidth(float width) { m_borderWidth = width; }
    float curveWidth() const { return m_curveWidth; }
    void setCurveWidth(float width) { m_curveWidth = width; }
    const zvl::Color3f& axisColor() const { return m_axisColor; }
    void setAxisColor(const zvl::Color3f& color) { m_axisColor = color; }
    const zvl::Color3f& axisTextColor() const { return m_axisTextColor; }
    void setAxisTextColor(const zvl::Color3f& color) { m_axisTextColor = color; }
    const zvl::Color3f& gridLinesColor() const { return m_gridLinesColor; }
    void setGridLinesColor(const zvl::Color3f& color) { m_gridLinesColor = color; }
    [[nodiscard]] bool drawBorder() const { return m_drawBorder; }
    void setDrawBorder(bool draw) { m_drawBorder = draw; }
    [[nodiscard]] bool drawBackground() const { return m_drawBackground; }
    void setDrawBackground(bool draw) { m_drawBackground = draw; }
    [[nodiscard]] bool showMinMaxOnAxes() const { return m_showMinMaxOnAxes; }
    void setShowMinMaxOnAxes(bool show) { m_showMinMaxOnAxes = show; }
    [[nodiscard]] bool drawCurveLegend() const { return m_drawCurveLegend; }
    void setDrawCurveLegend(bool draw) { m_drawCurveLegend = draw; }
    PlotCurveLegend::LegendPosition curveLegendPosition() const { return m_curveLegend.m_position; }
    void setCurveLegendPostion(PlotCurveLegend::LegendPosition position) { m_curveLegend.m_position = position; }
    [[nodiscard]] bool drawGridLines() const { return m_xAxis.gridLinesVisible(); }
    void setDrawGridLines(bool draw);

    PlotXYMarkerLines& markerLines() { return m_markerLines; }
    const PlotXYMarkerLines& markerLines() const { return m_markerLines; }
    PlotAxis& xAxis() { return m_xAxis; }
    const PlotAxis& xAxis() const { return m_xAxis; }
    PlotAxis& yAxis() { return m_yAxis; }
    const PlotAxis& yAxis() const { return m_yAxis; }
    double xValuesMinimum() const { return m_xValuesRange.m_min; }
    double xValuesMaximum() const { return m_xValuesRange.m_max; }
    double yValuesMinimum() const { return m_yValuesRange.m_min; }
    double yValuesMaximum() const { return m_yValuesRange.m_max; }

    size_t curveCount() const { return m_curves.size(); }
    // Asserts the index, then throws std::out_of_range past the end.
    Curve& curve(size_t curveIndex);
    const Curve& curve(size_t curveIndex) const;
    // The vectors are moved into the stored curve.
    Curve* addCurve(const Str& title, std::vector<double> xValues, std::vector<double> yValues);
    // An index past the end changes nothing.
    void removeCurve(size_t curveIndex);
    void removeAllCurves();
    void updateAxis(bool useCurveRanges);

    // Layout records, for the drawing steps and for tests.
    const PlotLayoutInfo& layoutInfo() const { return m_layoutInfo; }
    const PlotCurveLegend& curveLegend() const { return m_curveLegend; }
    [[nodiscard]] bool plotAreaFits() const { return m_plotAreaFits; }
    [[nodiscard]] bool axisLabelsFit() const { return m_axisLabelsFit; }
    [[nodiscard]] bool axisTitlesFit() const { return m_axisTitlesFit; }
    [[nodiscard]] bool plotTitleFits() const { return m_plotTitleFits; }
    [[nodiscard]] bool curveLegendFits() const { return m_curveLegendFits; }

    void resizePlot(const zvl::Vector2<unsigned int>& size, const zvl::Vector2<int>& position);
    void updateViewportsAndDrawableItems();
    void findMaxPlotAxisLabelsExtents(zvl::Vector2<unsigned int>* xLabelsExtent,
                                      zvl::Vector2<unsigned int>* yLabelsExtent) const;
    zvl::Vector2<unsigned int> findMaxCurveLegendExtentRight() const;
    zvl::Vector2<unsigned int> findMaxCurveLegendExtentBelow(unsigned int availableWidth);

    // The drawing steps (position and size of the overlay, or of the plot
    // area for renderCurves; software selects the fixed-function path).
    void renderBackgroundAndBorder(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                                   const zvl::Vector2<unsigned int>& size, bool software);
    void renderGridlines(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                         const zvl::Vector2<unsigned int>& size, bool software);
    void renderAxis(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                    const zvl::Vector2<unsigned int>& size, bool software);
    void renderCurves(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                      const zvl::Vector2<unsigned int>& size, bool software);
    void renderAxisLabels(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                          const zvl::Vector2<unsigned int>& size, bool software);
    void renderAxisTitles(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                          const zvl::Vector2<unsigned int>& size, bool software);
    void renderPlotTitle(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                         const zvl::Vector2<unsigned int>& size, bool software);
    void renderCurveLegend(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                           const zvl::Vector2<unsigned int>& size, bool software);
    void renderMarkerLines(zvl::OpenGLContext* oglContext, const zvl::Vector2<int>& position,
                           const zvl::Vector2<unsigned int>& size, bool software);

    // Builds the segments of every curve in axis units: the work of
    // renderCurves before it draws.
    void buildCurveSegments(PlotCurveSegments* segments) const;

private:
    // The axis's drawn range: its own range, or 0..decade count on a
    // logarithmic axis.
    static DoubleMinMax drawnRange(const PlotAxis& axis);
    zvl::Vector2<float> mapDataToOverlay(float x, float y) const;
    zvl::Vector2<float> crossingPoint(float* cx, float* cy) const;
    zvl::Vector2<unsigned int> textExtent(const zvl::String& text) const;
    zvl::String axisTitleText(const PlotAxis& axis, const DoubleMinMax& valuesRange) const;

    zvl::Vector2<unsigned int> m_size;
    zvl::ref<zvl::Font> m_font;
    zvl::String m_title;
    bool m_drawPlotTitle;
    bool m_showMinMaxOnAxes;
    PlotAxis m_xAxis;
    PlotAxis m_yAxis;
    DoubleMinMax m_xValuesRange;
    DoubleMinMax m_yValuesRange;
    PlotXYMarkerLines m_markerLines;
    PlotCurveLegend m_curveLegend;
    bool m_drawCurveLegend;
    PlotLayoutInfo m_layoutInfo;
    std::vector<Curve> m_curves;
    zvl::ref<zvl::Array<zvl::Color3ub>> m_curveColors;
    size_t m_nextCurveColorIndex;
    zvl::Color4f m_backgroundColor;
    zvl::Color3f m_borderColor;
    zvl::Color3f m_axisColor;
    zvl::Color3f m_axisTextColor;
    zvl::Color3f m_gridLinesColor;
    float m_borderWidth;
    float m_curveWidth;
    float m_axisLineWidth;
    float m_gridLineWidth;
    unsigned int m_tickLength;
    bool m_drawBorder;
    bool m_drawBackground;
    bool m_plotAreaFits;
    bool m_axisLabelsFit;
    bool m_axisTitlesFit;
    bool m_plotTitleFits;
    bool m_curveLegendFits;
    bool m_layoutDirty;
    // Storage of the curve segments, rebuilt on every render; kept so that
    // frames after the first fill memory already mapped.
    PlotCurveSegments m_curveSegments;
};

} // namespace plt
} // namespace qln
