// One scalar result's legend look as an "overlay_color_legend" set. Every
// word matches exactly; a word outside the legal values takes the setting's
// fallback without a warning. Only the marker arrays and the numeric format
// warn. Markers are appended to those the legend has. The marker box height
// and margin travel as floats and are truncated toward zero; a negative
// one, which a file may hold, is skipped rather than converted to an
// unsigned integer, where it has no defined value.

#include "PropertyHandlers/qlnUgOverlayColorLegendPropertyHandler_p.h"

#include "qlnUgCheck_p.h"

#include <climits>
#include <string>

namespace qln {
namespace ug {

namespace {

using UgLegend = OverlayColorLegendPropertyHandler;

// CONTEXT_RESULT_ID is used neither by applyToScalarSettings nor by buildProperties. VISIBLE is
// read but not written: building expresses visibility through VISIBILITY_MODE alone, while
// applying accepts both.
const KRFxPropDef* const kUgLegendKeys[] = {&KRFxPC_OverlayColorLegend::CONTEXT_RESULT_ID,
                                            &KRFxPC_OverlayColorLegend::TEXT_COLOR,
                                            &KRFxPC_OverlayColorLegend::LINE_COLOR,
                                            &KRFxPC_OverlayColorLegend::LINE_WIDTH,
                                            &KRFxPC_OverlayColorLegend::BAR_WIDTH,
                                            &KRFxPC_OverlayColorLegend::VISIBILITY_MODE,
                                            &KRFxPC_OverlayColorLegend::COLOR_MARKER_POSITIONS,
                                            &KRFxPC_OverlayColorLegend::COLOR_MARKER_COLORS,
                                            &KRFxPC_OverlayColorLegend::COLOR_MARKER_DESCRIPTIONS,
                                            &KRFxPC_OverlayColorLegend::CUSTOM_LEGEND_TITLE,
                                            &KRFxPC_OverlayColorLegend::NUMERIC_FORMAT,
                                            &KRFxPC_OverlayColorLegend::NUMERIC_PRECISION,
                                            &KRFxPC_OverlayColorLegend::USER_SCALING_FIRST_DEGREE,
                                            &KRFxPC_OverlayColorLegend::USER_SCALING_CONSTANT,
                                            &KRFxPC_OverlayColorLegend::FORCE_UNIFORM_LEVEL_SPACING,
                                            &KRFxPC_OverlayColorLegend::ABOVE_BELOW_RANGE_MARKER_MODE,
                                            &KRFxPC_OverlayColorLegend::COLOR_MARKER_BOX_HEIGHT,
                                            &KRFxPC_OverlayColorLegend::COLOR_MARKER_VERTICAL_MARGIN,
                                            &KRFxPC_OverlayColorLegend::FORCE_TICKMARKS_OVER_LEGEND,
                                            &KRFxPC_OverlayColorLegend::TICKMARKS_POSITION,
                                            &KRFxPC_OverlayColorLegend::DIRECTION,
                                            &KRFxPC_OverlayColorLegend::TICKMARKS_SKIP_OVERLAPPING_LABELS,
                                            &KRFxPC_OverlayColorLegend::TICKMARKS_MINIMUM_LABEL_DISTANCE,
                                            &KRFxPC_OverlayColorLegend::VISIBLE};

// Serves two settings, the legend's own visibility and that of the above and below range markers,
// in both directions. A row changed here therefore changes what both keys accept and write.
const internal::PropertyWord kUgLegendVisibilityWords[] = {{"never", ScalarSettings::NEVER},
                                                           {"auto", ScalarSettings::AUTO},
                                                           {"always", ScalarSettings::ALWAYS}};
const internal::PropertyWord kUgTickMarksPositionWords[] = {{"left", ScalarSettings::LEFT},
                                                            {"right", ScalarSettings::RIGHT},
                                                            {"top", ScalarSettings::TOP},
                                                            {"bottom", ScalarSettings::BOTTOM},
                                                            {"follow_layout", ScalarSettings::FOLLOW_LAYOUT}};
// Only buildProperties looks words up here. applyToScalarSettings compares with "vertical"
// directly, so a new row alone would be written but would read back as horizontal.
const internal::PropertyWord kUgLegendDirectionWords[] = {{"horizontal", ScalarSettings::HORIZONTAL},
                                                          {"vertical", ScalarSettings::VERTICAL}};

// The table's value of the word, the fallback for any other word.
template <size_t N>
int ugLegendWord(const internal::PropertyWord (&table)[N], const Variant& value, int fallback)
{
    // The lookup's return value is ignored, so the fallback has to be in place beforehand: for
    // "Always", which differs in case from the table's word, result is still AUTO when it is
    // returned.
    int result = fallback;
    internal::propertyWordToValue(table, value.stringValue(), &result);
    return result;
}

// A float size truncated toward zero; false for a negative or NaN one.
bool ugLegendSize(const Variant& value, unsigned int* size)
{
    const float f = value.getFloat();
    // Written as a negated comparison because a NaN fails every ordered comparison and must land
    // here too; f < 0.0f would let it through. An accepted 7.9 becomes 7, and the size is written
    // only on success, so the caller's variable keeps its value otherwise. The clamp that follows
    // starts at 4294967296, since UINT_MAX has no exact float and rounds up; the largest float
    // below that, 4294967040, still converts.
    if (!(f >= 0.0f)) return false;
    *size = f >= static_cast<float>(UINT_MAX) ? UINT_MAX : static_cast<unsigned int>(f);
    return true;
}

// Turns three parallel arrays into marker entries, item i of each array describing one marker. The
// arrays are either rejected as a whole, for a missing one or for different lengths, or walked
// entry by entry. Nothing is removed from the settings first, so applying a set of 3 markers twice
// leaves 6 more than before.
void ugApplyLegendMarkers(const OverlayColorLegendPropertyHandlerPrivate& p, ScalarSettings* settings)
{
    // These stay named locals because the item vectors below are bound by reference and read until
    // the loop ends.
    const Variant positions = p.value(UgLegend::COLOR_MARKER_POSITIONS);
    const Variant colors = p.value(UgLegend::COLOR_MARKER_COLORS);
    const Variant descriptions = p.value(UgLegend::COLOR_MARKER_DESCRIPTIONS);
    // A set with fewer than all three arrays adds no marker and, unlike a length mismatch, gives
    // no warning.
    if (!positions.isValid() || !colors.isValid() || !descriptions.isValid()) return;
    const std::vector<Variant>& pos = positions.arrayItems();
    const std::vector<Variant>& col = colors.arrayItems();
    const std::vector<Variant>& desc = descriptions.arrayItems();
    // Checked before the loop, as the length of pos alone bounds the index into all three.
    // Positions of 3 items with 2 colors are dropped whole, not cut to 2 markers.
    if (col.size() != pos.size() || desc.size() != pos.size())
    {
        QLNUG_LOG_WARNING(zvl::String("Arrays defining color markers (COLOR_MARKER_POSITIONS, COLOR_MARKER_COLORS "
                                      "and COLOR_MARKER_DESCRIPTIONS) do not match."));
        return;
    }
    for (size_t i = 0; i < pos.size(); ++i)
    {
        // One bad entry costs only its own marker: with an invalid color at index 1 of 3, markers
        // 0 and 2 are still added, in their order.
        if (!pos[i].isValid() || !col[i].isValid() || !desc[i].isValid())
        {
            QLNUG_LOG_WARNING(zvl::String("COLOR_MARKER_POSITIONS, COLOR_MARKER_COLORS or COLOR_MARKER_DESCRIPTIONS "
                                          "has an invalid value."));
            continue;
        }
        // A position word other than "above" counts as below, without a warning.
        const ScalarSettings::MarkerPosition position =
                pos[i].stringValue() == "above" ? ScalarSettings::ABOVE : ScalarSettings::BELOW;
        settings->addColorMarker(position, col[i].getColor3f(), desc[i].stringValue());
    }
}

} // namespace

QLNUG_PROPERTY_KEY_TABLE(OverlayColorLegendPropertyHandlerPrivate, KRFxPC_OverlayColorLegend, kUgLegendKeys)
QLNUG_PROPERTY_HANDLER_COMMON(OverlayColorLegendPropertyHandler, KRFxPC_OverlayColorLegend)
QLNUG_PROPERTY_HANDLER_RESULT_CONTEXT(OverlayColorLegendPropertyHandler)

void OverlayColorLegendPropertyHandler::applyToScalarSettings(ScalarSettings* settings) const
{
    if (!QLNUG_CHECK(settings, nullptr)) return;
    const OverlayColorLegendPropertyHandlerPrivate& p = *m_pimpl;
    // One variant is refilled for each key in turn. An absent key fails isValid and leaves the
    // setting as the caller had it, so a set may carry only the keys it wants to change.
    Variant value = p.value(TEXT_COLOR);
    if (value.isValid()) settings->setLegendTextColor(value.getColor3f());
    value = p.value(LINE_COLOR);
    if (value.isValid()) settings->setLegendLineColor(value.getColor3f());
    value = p.value(LINE_WIDTH);
    if (value.isValid()) settings->setLegendLineWidth(value.getUInt());
    value = p.value(BAR_WIDTH);
    if (value.isValid()) settings->setLegendBarWidth(value.getUInt());
    value = p.value(VISIBILITY_MODE);
    if (value.isValid())
        settings->setLegendVisibilityMode(static_cast<ScalarSettings::LegendVisibilityMode>(
                ugLegendWord(kUgLegendVisibilityWords, value, ScalarSettings::AUTO)));
    // Read after VISIBILITY_MODE so that the boolean wins when both are present: a mode of
    // "always" together with a true VISIBLE ends as AUTO, since the boolean can give only AUTO or
    // NEVER.
    value = p.value(VISIBLE);
    if (value.isValid()) settings->setLegendVisibilityMode(value.getBool() ? ScalarSettings::AUTO : ScalarSettings::NEVER);
    ugApplyLegendMarkers(p, settings);
    // Shared by both sizes. Each setter runs only after ugLegendSize has succeeded and filled it,
    // so a box height cannot leak into the margin.
    unsigned int size = 0;
    value = p.value(COLOR_MARKER_BOX_HEIGHT);
    if (value.isValid() && ugLegendSize(value, &size)) settings->setColorMarkerBoxHeight(size);
    value = p.value(COLOR_MARKER_VERTICAL_MARGIN);
    if (value.isValid() && ugLegendSize(value, &size)) settings->setColorMarkerMargin(size);
    value = p.value(CUSTOM_LEGEND_TITLE);
    if (value.isValid()) settings->setCustomLegendTitle(value.stringValue());
    value = p.value(NUMERIC_FORMAT);
    if (value.isValid())
    {
        // The length test comes first because the first character is indexed; an empty or longer
        // string warns and the old format stays.
        if (value.stringValue().size() == 1)
            settings->setNumericFormat(value.stringValue().toStdString()[0]);
        else
            QLNUG_LOG_WARNING(zvl::String("TICK_MARK_NUMERIC_FORMAT: Illegal string. Should be a single character."));
    }
    value = p.value(NUMERIC_PRECISION);
    if (value.isValid()) settings->setNumericPrecision(value.getInt());
    // The setter takes constant and factor together, so the one the set lacks is filled from the
    // settings' current value. With only a factor of 1000 present, the constant already in place
    // is passed back unchanged.
    const Variant constant = p.value(USER_SCALING_CONSTANT);
    const Variant factor = p.value(USER_SCALING_FIRST_DEGREE);
    if (constant.isValid() || factor.isValid())
        settings->setNumericScaling(constant.isValid() ? constant.getDouble() : settings->numericScalingConstant(),
                                    factor.isValid() ? factor.getDouble() : settings->numericScalingFirstDegreeFactor());
    value = p.value(FORCE_UNIFORM_LEVEL_SPACING);
    if (value.isValid()) settings->setForceUniformTickMarkSpacing(value.getBool());
    value = p.value(ABOVE_BELOW_RANGE_MARKER_MODE);
    if (value.isValid())
        settings->setAboveBelowRangeColorMarkerVisibilityMode(static_cast<ScalarSettings::LegendVisibilityMode>(
                ugLegendWord(kUgLegendVisibilityWords, value, ScalarSettings::AUTO)));
    value = p.value(FORCE_TICKMARKS_OVER_LEGEND);
    if (value.isValid()) settings->setForceTickMarkLinesToCoverLegend(value.getBool());
    value = p.value(TICKMARKS_POSITION);
    if (value.isValid())
        settings->setTickMarksPosition(static_cast<ScalarSettings::TickMarksPosition>(
                ugLegendWord(kUgTickMarksPositionWords, value, ScalarSettings::FOLLOW_LAYOUT)));
    value = p.value(TICKMARKS_MINIMUM_LABEL_DISTANCE);
    if (value.isValid()) settings->setTickMarkLabelsMinimumDistance(value.getUInt());
    value = p.value(TICKMARKS_SKIP_OVERLAPPING_LABELS);
    if (value.isValid()) settings->setSkipOverlappingTickMarkLabels(value.getBool());
    value = p.value(DIRECTION);
    if (value.isValid())
        settings->setLegendDirection(value.stringValue() == "vertical" ? ScalarSettings::VERTICAL
                                                                       : ScalarSettings::HORIZONTAL);
}

// Writes the look in the form applyToScalarSettings reads back. Apart from the marker keys and the
// title, which depend on there being something to write, each setting here is written whatever its
// value. The method removes no key, so one skipped here keeps whatever the set held.
void OverlayColorLegendPropertyHandler::buildProperties(const ScalarSettings& settings)
{
    OverlayColorLegendPropertyHandlerPrivate& p = *m_pimpl;
    p.setValue(TEXT_COLOR, Variant(settings.legendTextColor()));
    p.setValue(LINE_COLOR, Variant(settings.legendLineColor()));
    p.setValue(LINE_WIDTH, Variant(settings.legendLineWidth()));
    p.setValue(BAR_WIDTH, Variant(settings.legendBarWidth()));
    p.setValue(VISIBILITY_MODE,
               Variant(internal::propertyValueToWord(kUgLegendVisibilityWords, settings.legendVisibilityMode(), "auto")));
    const size_t markerCount = settings.colorMarkerCount();
    // Without markers all five marker keys are left out, including the box height and margin, so
    // those two sizes do not travel for a legend that has none.
    if (markerCount > 0)
    {
        std::vector<Variant> positions;
        std::vector<Variant> colors;
        std::vector<Variant> descriptions;
        positions.reserve(markerCount);
        colors.reserve(markerCount);
        descriptions.reserve(markerCount);
        // Filled in step so that the three arrays have equal lengths, which ugApplyLegendMarkers
        // requires.
        for (size_t i = 0; i < markerCount; ++i)
        {
            positions.emplace_back(settings.colorMarkerPosition(i) == ScalarSettings::ABOVE ? "above" : "below");
            colors.emplace_back(settings.colorMarkerColor(i));
            descriptions.emplace_back(settings.colorMarkerDescription(i));
        }
        p.setValue(COLOR_MARKER_POSITIONS, Variant(positions));
        p.setValue(COLOR_MARKER_COLORS, Variant(colors));
        p.setValue(COLOR_MARKER_DESCRIPTIONS, Variant(descriptions));
        // A float holds whole numbers exactly up to 16777216; a height in that range comes back
        // unchanged after the truncation in ugLegendSize.
        p.setValue(COLOR_MARKER_BOX_HEIGHT, Variant(static_cast<float>(settings.colorMarkerBoxHeight())));
        p.setValue(COLOR_MARKER_VERTICAL_MARGIN, Variant(static_cast<float>(settings.colorMarkerMargin())));
    }
    const Str title = settings.customLegendTitle();
    // An empty title is not written, so applying the set leaves the target's title alone instead
    // of clearing it.
    if (!title.isEmpty()) p.setValue(CUSTOM_LEGEND_TITLE, Variant(title));
    // Makes a string of exactly one char, the length the reading side insists on.
    p.setValue(NUMERIC_FORMAT, Variant(Str(std::string(1, settings.numericFormat()))));
    p.setValue(NUMERIC_PRECISION, Variant(settings.numericPrecision()));
    p.setValue(USER_SCALING_CONSTANT, Variant(settings.numericScalingConstant()));
    p.setValue(USER_SCALING_FIRST_DEGREE, Variant(settings.numericScalingFirstDegreeFactor()));
    p.setValue(FORCE_UNIFORM_LEVEL_SPACING, Variant(settings.forceUniformTickMarkSpacing()));
    p.setValue(ABOVE_BELOW_RANGE_MARKER_MODE,
               Variant(internal::propertyValueToWord(kUgLegendVisibilityWords,
                                                     settings.aboveBelowRangeColorMarkerVisibilityMode(), "auto")));
    p.setValue(FORCE_TICKMARKS_OVER_LEGEND, Variant(settings.forceTickMarkLinesToCoverLegend()));
    p.setValue(TICKMARKS_SKIP_OVERLAPPING_LABELS, Variant(settings.skipOverlappingTickMarkLabels()));
    p.setValue(TICKMARKS_MINIMUM_LABEL_DISTANCE, Variant(settings.tickMarkLabelsMinimumDistance()));
    p.setValue(TICKMARKS_POSITION, Variant(internal::propertyValueToWord(kUgTickMarksPositionWords,
                                                                         settings.tickMarksPosition(), "follow_layout")));
    p.setValue(DIRECTION, Variant(internal::propertyValueToWord(kUgLegendDirectionWords, settings.legendDirection(),
                                                                "horizontal")));
}

} // namespace ug
} // namespace qln
