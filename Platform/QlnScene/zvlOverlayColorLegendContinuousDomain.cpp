/*
 * Keeps a colour legend's configuration as a list of named calls and draws the legend through
 * ModelRendererFF. The setters from setResultId() on append their arguments as numbers or text and
 * work nothing out themselves; custom markers are also kept as data. setupFromScalarMapper()
 * empties the call list, so it has to come before the settings that should last. Rendering passes
 * the whole item to the renderer and remembers where the colour bar landed for lastDrawnBar().
 */
#include "zvlOverlayColorLegendContinuousDomain.h"

#include "zvlFont.h"
#include "zvlModelRendererFF.h"
#include "zvlViewport.h"

#include <utility>

namespace zvl {

// Leaves both fonts unset, so the renderer is handed null fonts, and starts with a size hint of
// 200 by 200.
OverlayColorLegendContinuousDomain::OverlayColorLegendContinuousDomain() : m_sizeHint(200, 200) {}

// One font serves labels and title until setTitleFont() replaces the title's.
OverlayColorLegendContinuousDomain::OverlayColorLegendContinuousDomain(Font* font)
    : m_font(font), m_titleFont(font), m_sizeHint(200, 200)
{
}

// Not entered in the call list, so setupFromScalarMapper() does not undo it.
void OverlayColorLegendContinuousDomain::setTitleFont(Font* font) { m_titleFont = font; }

void OverlayColorLegendContinuousDomain::render(OpenGLContext* oglContext, const Vector2<int>& position,
                                                const Vector2<unsigned int>& size, LayoutCorner layoutCorner)
{
    renderNonShaderWhereOffered(oglContext, position, size, layoutCorner);
}

// The legend fills the item's rectangle, drawn in a viewport of its own.
void OverlayColorLegendContinuousDomain::renderNonShader(OpenGLContext* oglContext, const Vector2<int>& position,
                                                         const Vector2<unsigned int>& size, LayoutCorner)
{
    Viewport viewport;
    viewport.set(position.x(), position.y(), size.x(), size.y());
    ModelRendererFF::LegendBar bar;
    // The origin is 0, 0 because the viewport already starts at the item's position. The result is
    // stored on every draw, so a failed one also withdraws the bar of an earlier success.
    m_barDrawn = ModelRendererFF::renderColorLegend(oglContext, *this, m_font.p(), m_titleFont.p(), 0, 0, size.x(),
                                                    size.y(), viewport, &bar);
    // The bar comes back in the item's own viewport.
    bar.x += position.x();
    // An item at (30, 40) whose bar comes back at (10, 5) stores it at (40, 45).
    bar.y += position.y();
    m_lastBar = bar;
}

bool OverlayColorLegendContinuousDomain::lastDrawnBar(ModelRendererFF::LegendBar* bar) const
{
    // On false the caller's bar is left untouched.
    if (!m_barDrawn || !bar) return false;
    *bar = m_lastBar;
    return true;
}

OverlayColorLegendContinuousDomain::~OverlayColorLegendContinuousDomain() = default;

// The numbers are taken by value and moved on, so a list built in the call is not copied again.
void OverlayColorLegendContinuousDomain::record(const char* name, std::vector<double> numbers, const String& text,
                                                const ScalarMapper* mapper)
{
    Call call;
    call.name = name;
    call.numbers = std::move(numbers);
    call.text = text;
    call.mapper = mapper;
    m_calls.push_back(std::move(call));
}

void OverlayColorLegendContinuousDomain::setupFromScalarMapper(const ScalarMapper* mapper)
{
    // A configuration starts here: the record keeps the latest one only, so
    // an item configured on every view request does not grow.
    m_calls.clear();
    // Recorded after the clearing, so this call is the first entry of each configuration.
    // m_customMarkers is not cleared with the list and lasts until clearCustomMarkers().
    record("setupFromScalarMapper", {}, String(), mapper);
}

// The explicit double() is needed in these setters: an int variable inside braces would be a
// narrowing conversion, which does not compile.
void OverlayColorLegendContinuousDomain::setResultId(int resultId) { record("setResultId", {double(resultId)}); }
void OverlayColorLegendContinuousDomain::setTitle(const String& title) { record("setTitle", {}, title); }

void OverlayColorLegendContinuousDomain::setTextColor(const Color3f& color)
{
    record("setTextColor", {color.r(), color.g(), color.b()});
}

void OverlayColorLegendContinuousDomain::setLineColor(const Color3f& color)
{
    record("setLineColor", {color.r(), color.g(), color.b()});
}

void OverlayColorLegendContinuousDomain::setLineWidth(int width) { record("setLineWidth", {double(width)}); }
void OverlayColorLegendContinuousDomain::setLegendBarWidth(int width) { record("setLegendBarWidth", {double(width)}); }
// The character is stored as its code, so 'f' becomes 102 in ASCII; a reader has to turn it back
// into a char.
void OverlayColorLegendContinuousDomain::setNumericFormat(char format) { record("setNumericFormat", {double(format)}); }

void OverlayColorLegendContinuousDomain::setNumericPrecision(int precision)
{
    record("setNumericPrecision", {double(precision)});
}

void OverlayColorLegendContinuousDomain::setOverrideTickMarksText(const String& text)
{
    record("setOverrideTickMarksText", {}, text);
}

void OverlayColorLegendContinuousDomain::setUseTextColorBasedOnBackgroundBrightness(bool enable)
{
    // Flags are stored as 1.0 for true and 0.0 for false.
    record("setUseTextColorBasedOnBackgroundBrightness", {double(enable)});
}

void OverlayColorLegendContinuousDomain::setDrawLegendWithMinimumValueOnTop(bool enable)
{
    record("setDrawLegendWithMinimumValueOnTop", {double(enable)});
}

void OverlayColorLegendContinuousDomain::setSkipOverlappingTickMarkLabels(bool enable)
{
    record("setSkipOverlappingTickMarkLabels", {double(enable)});
}

// A float widens to double without loss, so no cast is needed here.
void OverlayColorLegendContinuousDomain::setMarkerBoxHeight(float height) { record("setMarkerBoxHeight", {height}); }

void OverlayColorLegendContinuousDomain::setMarkerVerticalMargin(float margin)
{
    record("setMarkerVerticalMargin", {margin});
}

void OverlayColorLegendContinuousDomain::setMinimumTickMarksDistance(float distance)
{
    record("setMinimumTickMarksDistance", {distance});
}

void OverlayColorLegendContinuousDomain::setTickMarksPosition(TickMarksPosition position)
{
    // Stores the enumerator's value, so reordering the enumeration changes what a recorded number
    // means.
    record("setTickMarksPosition", {double(position)});
}

void OverlayColorLegendContinuousDomain::setDirection(Direction direction)
{
    record("setDirection", {double(direction)});
}

void OverlayColorLegendContinuousDomain::setSingleColorZeroRangeMode(const Color3f& color)
{
    record("setSingleColorZeroRangeMode", {color.r(), color.g(), color.b()});
}

void OverlayColorLegendContinuousDomain::disableSingleColorZeroRangeMode()
{
    record("disableSingleColorZeroRangeMode", {});
}

void OverlayColorLegendContinuousDomain::clearCustomMarkers()
{
    // Empties the markers but not their recorded calls: adding one marker and then clearing leaves
    // two entries in m_calls and no marker.
    m_customMarkers.clear();
    record("clearCustomMarkers", {});
}

void OverlayColorLegendContinuousDomain::addCustomMarker(MarkerPosition position, const Color3ub& color,
                                                         const String& text)
{
    m_customMarkers.push_back(CustomMarker{position, color, text});
    // The position comes first, then the colour bytes in their 0 to 255 range: orange (255, 128,
    // 0) adds 255, 128 and 0 after it. The same marker is kept typed in m_customMarkers.
    record("addCustomMarker", {double(position), double(color.r()), double(color.g()), double(color.b())}, text);
}

void OverlayColorLegendContinuousDomain::setWidthToFitText() { record("setWidthToFitText", {}); }

void OverlayColorLegendContinuousDomain::setNumericScaling(double constantTerm, double firstDegreeTerm)
{
    // The order is constant term, then first-degree term: 32 and 1.8 are stored as {32, 1.8}, and
    // swapping them would change the meaning unnoticed.
    record("setNumericScaling", {constantTerm, firstDegreeTerm});
}

void OverlayColorLegendContinuousDomain::setForceUniformTickMarkSpacing(bool enable)
{
    record("setForceUniformTickMarkSpacing", {double(enable)});
}

void OverlayColorLegendContinuousDomain::setTickMarksThroughLegendBar(bool enable)
{
    record("setTickMarksThroughLegendBar", {double(enable)});
}

void OverlayColorLegendContinuousDomain::setTickValues(const std::vector<double>& values, const ScalarMapper* mapper)
{
    // The values are copied in the order given, without sorting or removing duplicates; an empty
    // list is recorded as well.
    record("setTickValues", values, String(), mapper);
}

void OverlayColorLegendContinuousDomain::setupNiceNumbersTickmarks(int maxTickMarkCount, const ScalarMapper* mapper)
{
    // Only the requested maximum is stored; no tick values are computed here.
    record("setupNiceNumbersTickmarks", {double(maxTickMarkCount)}, String(), mapper);
}

void OverlayColorLegendContinuousDomain::setupNiceNumbersTickmarksLogarithmic(int maxTickMarkCount,
                                                                              const ScalarMapper* mapper)
{
    // Has the same arguments as the linear variant, so the recorded name alone tells the two
    // apart.
    record("setupNiceNumbersTickmarksLogarithmic", {double(maxTickMarkCount)}, String(), mapper);
}

} // namespace zvl
