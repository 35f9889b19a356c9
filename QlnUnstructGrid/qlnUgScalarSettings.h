#pragma once

// How one scalar result is shown: its legend range and automatic-range
// rule, its colour mapper and contour lines, element filtering of fringes,
// node averaging, and the legend overlay's look. A write-through facade over
// the result's engine scalar settings and colour legend, which the model's
// frame set owns: every setter writes into them, every getter reads back,
// so a value set here is the value the next update uses. The model hands
// these objects out per scalar result id; one made by the public
// constructor is bound to nothing, reports every use, reads the engine
// defaults and changes nothing.

#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <cstddef>

namespace qln {
namespace ug {

class ColorMapper;
class ContourLines;
class ScalarSettingsPrivate;

class ScalarSettings : public qln::RefCountedObject
{
public:
    enum AutoRangeMode : int
    {
        OFF = 0,
        ALL_ITEMS = 1,
        VISIBLE_ITEMS = 2
    };
    enum LegendVisibilityMode : int
    {
        NEVER = 0,
        AUTO = 1,
        ALWAYS = 2
    };
    enum MarkerPosition : int
    {
        ABOVE = 0,
        BELOW = 1
    };
    enum TickMarksPosition : int
    {
        LEFT = 0,
        RIGHT = 1,
        TOP = 2,
        BOTTOM = 3,
        FOLLOW_LAYOUT = 4
    };
    enum LegendDirection : int
    {
        HORIZONTAL = 0,
        VERTICAL = 1
    };

    ScalarSettings();
    ~ScalarSettings() override;

    // Switches the automatic range off; min > max is stored as given.
    void setRange(double min, double max);
    double rangeMinimum() const;
    double rangeMaximum() const;
    void setAutoRangeMode(AutoRangeMode mode);
    AutoRangeMode autoRangeMode() const;

    ColorMapper* colorMapper();
    const ColorMapper* colorMapper() const;
    ContourLines* contourLines();
    const ContourLines* contourLines() const;

    void setFringesElementFilteringVisibleRange(double min, double max);
    void disableFringesElementFiltering();
    bool isFringesElementFilteringEnabled() const;
    double fringesElementFilteringVisibleRangeMinimum() const;
    double fringesElementFilteringVisibleRangeMaximum() const;
    void setFilterUndefinedElements(bool filter);
    bool filterUndefinedElements() const;

    void setLegendVisibilityMode(LegendVisibilityMode mode);
    LegendVisibilityMode legendVisibilityMode() const;
    void setLegendTextColor(const qln::Color3f& color);
    qln::Color3f legendTextColor() const;
    void setLegendLineColor(const qln::Color3f& color);
    qln::Color3f legendLineColor() const;
    void setLegendLineWidth(unsigned int width);
    unsigned int legendLineWidth() const;
    void setLegendBarWidth(unsigned int width);
    unsigned int legendBarWidth() const;

    // A change replays the custom continuous colours on the new scale.
    void setLogarithmicMapping(bool logarithmic);
    bool logarithmicMapping() const;
    // Takes effect at the next full update.
    void setNodeAveragedValues(bool nodeAveraged);
    bool nodeAveragedValues() const;

    // Empty: the legend's automatic title.
    void setCustomLegendTitle(const qln::Str& title);
    qln::Str customLegendTitle() const;

    void addColorMarker(MarkerPosition position, const qln::Color3f& color, const qln::Str& description);
    void clearColorMarkers();
    size_t colorMarkerCount() const;
    MarkerPosition colorMarkerPosition(size_t index) const;
    qln::Color3f colorMarkerColor(size_t index) const;
    qln::Str colorMarkerDescription(size_t index) const;
    void setColorMarkerBoxHeight(unsigned int height);
    unsigned int colorMarkerBoxHeight() const;
    void setColorMarkerMargin(unsigned int margin);
    unsigned int colorMarkerMargin() const;

    void setNumericFormat(char format);
    char numericFormat() const;
    void setNumericPrecision(int precision);
    int numericPrecision() const;
    // Labels show constant + value * factor.
    void setNumericScaling(double constantTerm, double firstDegreeFactor);
    double numericScalingConstant() const;
    double numericScalingFirstDegreeFactor() const;

    void setForceTickMarkLinesToCoverLegend(bool force);
    bool forceTickMarkLinesToCoverLegend() const;
    void setDrawLegendWithMinimumValueOnTop(bool onTop);
    bool drawLegendWithMinimumValueOnTop() const;
    void setSkipOverlappingTickMarkLabels(bool skip);
    bool skipOverlappingTickMarkLabels() const;
    void setAboveBelowRangeColorMarkerVisibilityMode(LegendVisibilityMode mode);
    LegendVisibilityMode aboveBelowRangeColorMarkerVisibilityMode() const;
    void setTickMarksPosition(TickMarksPosition position);
    TickMarksPosition tickMarksPosition() const;
    void setTickMarkLabelsMinimumDistance(unsigned int distance);
    unsigned int tickMarkLabelsMinimumDistance() const;
    void setLegendDirection(LegendDirection direction);
    LegendDirection legendDirection() const;

    // An empty legend range draws every value in this colour.
    void setSingleColorZeroRangeMode(const qln::Color3f& color);
    void disableSingleColorZeroRangeMode();
    // The colour is written only while the mode is on.
    bool isSingleColorZeroRangeModeEnabled(qln::Color3f* color) const;
    void setForceUniformTickMarkSpacing(bool force);
    bool forceUniformTickMarkSpacing() const;
    void setForceUniformTextureLevels(bool force);
    bool forceUniformTextureLevels() const;

    qln::internal::PimplPointerHolder<ScalarSettingsPrivate> m_pimpl;

private:
    ScalarSettings(const ScalarSettings&) = delete;
    ScalarSettings& operator=(const ScalarSettings&) = delete;
};

} // namespace ug
} // namespace qln
