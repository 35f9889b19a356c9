#pragma once

// The colour-legend overlay of a continuous-domain scalar mapper. It
// records every configuring call in the order made, with its arguments kept
// as passed (numbers as doubles, colours as their channels, texts, and the
// mapper pointer), so that a caller's configuration can be read back and
// checked, and the legend drawn from it. Custom markers are also kept as
// state, since clearing them is part of the protocol.
//
// As an overlay item it keeps what a view asks of it (the fonts it was made
// with, its size hint and priority) and draws the legend its record
// describes into the rectangle the view gives it
// (ModelRendererFF::renderColorLegend). It remembers where its last drawing
// put the bar: only the drawing knows where the view placed the item and
// how much of it the title and labels took, and a host that checks its
// picture needs the bar's pixels.

#include "zvlColor3.h"
#include "zvlModelRendererFF.h"
#include "zvlOverlayItem.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <string>
#include <vector>

namespace zvl {

class Font;
class ScalarMapper;

class OverlayColorLegendContinuousDomain : public OverlayItem
{
public:
    enum TickMarksPosition : int
    {
    };
    enum Direction : int
    {
    };
    enum MarkerPosition : int
    {
    };

    struct Call
    {
        std::string name;
        std::vector<double> numbers;
        String text;
        const ScalarMapper* mapper = nullptr;
    };

    struct CustomMarker
    {
        MarkerPosition position;
        Color3ub color;
        String text;
    };

    OverlayColorLegendContinuousDomain();
    // The font of the tick-mark labels (null draws no text); the title
    // font starts as the same font.
    explicit OverlayColorLegendContinuousDomain(Font* font);
    ~OverlayColorLegendContinuousDomain() override;

    Font* font() const { return m_font.p(); }
    void setTitleFont(Font* font);
    Font* titleFont() const { return m_titleFont.p(); }

    // The size a view gives the item; width and height read it back.
    void setSizeHint(const Vector2<unsigned int>& size) { m_sizeHint = size; }
    unsigned int width() const { return m_sizeHint.x(); }
    unsigned int height() const { return m_sizeHint.y(); }
    Vector2<unsigned int> sizeHint() override { return m_sizeHint; }
    Vector2<unsigned int> maximumSize() override { return m_sizeHint; }
    Vector2<unsigned int> minimumSize() override { return m_sizeHint; }
    void render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size,
                LayoutCorner layoutCorner) override;
    void renderNonShader(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size,
                         LayoutCorner layoutCorner) override;
    // Where the last drawing put the bar, in window pixels from the
    // lower-left corner. False, bar untouched, when that drawing drew no
    // legend (no scalar mapper set up, no room) or none was made yet.
    bool lastDrawnBar(ModelRendererFF::LegendBar* bar) const;

    // Starts a configuration: the calls recorded before are dropped.
    void setupFromScalarMapper(const ScalarMapper* mapper);
    void setResultId(int resultId);
    void setTitle(const String& title);
    void setTextColor(const Color3f& color);
    void setLineColor(const Color3f& color);
    void setLineWidth(int width);
    void setLegendBarWidth(int width);
    void setNumericFormat(char format);
    void setNumericPrecision(int precision);
    void setOverrideTickMarksText(const String& text);
    void setUseTextColorBasedOnBackgroundBrightness(bool enable);
    void setDrawLegendWithMinimumValueOnTop(bool enable);
    void setSkipOverlappingTickMarkLabels(bool enable);
    void setMarkerBoxHeight(float height);
    void setMarkerVerticalMargin(float margin);
    void setMinimumTickMarksDistance(float distance);
    void setTickMarksPosition(TickMarksPosition position);
    void setDirection(Direction direction);
    void setSingleColorZeroRangeMode(const Color3f& color);
    void disableSingleColorZeroRangeMode();
    void clearCustomMarkers();
    void addCustomMarker(MarkerPosition position, const Color3ub& color, const String& text);
    void setWidthToFitText();
    void setNumericScaling(double constantTerm, double firstDegreeTerm);
    void setForceUniformTickMarkSpacing(bool enable);
    void setTickMarksThroughLegendBar(bool enable);
    void setTickValues(const std::vector<double>& values, const ScalarMapper* mapper);
    void setupNiceNumbersTickmarks(int maxTickMarkCount, const ScalarMapper* mapper);
    void setupNiceNumbersTickmarksLogarithmic(int maxTickMarkCount, const ScalarMapper* mapper);

    const std::vector<Call>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    const std::vector<CustomMarker>& customMarkers() const { return m_customMarkers; }

private:
    void record(const char* name, std::vector<double> numbers, const String& text = String(),
                const ScalarMapper* mapper = nullptr);

    ref<Font> m_font;
    ref<Font> m_titleFont;
    Vector2<unsigned int> m_sizeHint;
    bool m_barDrawn = false;
    ModelRendererFF::LegendBar m_lastBar;
    std::vector<Call> m_calls;
    std::vector<CustomMarker> m_customMarkers;
};

} // namespace zvl
