#pragma once

// The colour-legend overlay of a continuous-domain scalar mapper. Nothing is
// drawn here: the overlay records every configuring call in the order made,
// with its arguments kept as passed (numbers as doubles, colours as their
// channels, texts, and the mapper pointer), so that a caller's configuration
// can be read back and checked. Custom markers are also kept as state, since
// clearing them is part of the protocol.

#include "zvlColor3.h"
#include "zvlObject.h"
#include "zvlString.h"

#include <string>
#include <vector>

namespace zvl {

class ScalarMapper;

class OverlayColorLegendContinuousDomain : public Object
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
    ~OverlayColorLegendContinuousDomain() override;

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

    std::vector<Call> m_calls;
    std::vector<CustomMarker> m_customMarkers;
};

} // namespace zvl
