// One scalar result's filtering, averaging, range mode and contour lines as
// a "scalar_settings" set. The filter range travels as a pair: one bound
// alone is warned about and changes nothing. The contour level count is
// the one key read in two stored types (INT or UINT); a negative INT count
// from a file is no count and is skipped with a warning rather than
// widened to a huge unsigned one.

#include "PropertyHandlers/qlnUgScalarSettingsPropertyHandler_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgContourLines.h"

#include <algorithm>
#include <climits>

namespace qln {
namespace ug {

namespace {

// The entries stand in the order of the PropertyKey values, and the key table macro below takes
// them from here. A new key therefore needs its entry at the matching place, not merely somewhere
// in the list.
const KRFxPropDef* const kUgScalarSettingsKeys[] = {
        &KRFxPC_ScalarSettings::CONTEXT_RESULT_ID,        &KRFxPC_ScalarSettings::FILTER_MIN,
        &KRFxPC_ScalarSettings::FILTER_MAX,               &KRFxPC_ScalarSettings::NODE_AVERAGE,
        &KRFxPC_ScalarSettings::AUTO_RANGE_MODE,          &KRFxPC_ScalarSettings::NUM_CONTOUR_LEVELS,
        &KRFxPC_ScalarSettings::CONTOUR_LINES_WIDTH,      &KRFxPC_ScalarSettings::CONTOUR_LINES_COLOR_MODE,
        &KRFxPC_ScalarSettings::CONTOUR_LINES_SINGLE_COLOR};

// These words are compared exactly as spelled: "all_items" is found, "All_Items" is not.
const internal::PropertyWord kUgAutoRangeWords[] = {{"off", ScalarSettings::OFF},
                                                    {"all_items", ScalarSettings::ALL_ITEMS},
                                                    {"visible_items", ScalarSettings::VISIBLE_ITEMS}};
// The lookup for this table lower-cases the stored word first, so "Single" is found as "single".
// Entries must stay in lower case, or nothing could match them.
const internal::PropertyWord kUgContourColorWords[] = {{"single", ContourLines::SINGLE},
                                                       {"color_by_scalar", ContourLines::COLOR_BY_SCALAR}};

} // namespace

QLNUG_PROPERTY_KEY_TABLE(ScalarSettingsPropertyHandlerPrivate, KRFxPC_ScalarSettings, kUgScalarSettingsKeys)
QLNUG_PROPERTY_HANDLER_COMMON(ScalarSettingsPropertyHandler, KRFxPC_ScalarSettings)
QLNUG_PROPERTY_HANDLER_RESULT_CONTEXT(ScalarSettingsPropertyHandler)

ScalarSettings::AutoRangeMode ScalarSettingsPropertyHandlerPrivate::autoRangeModeStringToEnum(const Str& word)
{
    // The initial value doubles as the fallback: a failed lookup leaves mode alone, so after the
    // warning OFF is returned.
    int mode = ScalarSettings::OFF;
    if (!internal::propertyWordToValue(kUgAutoRangeWords, word, &mode)) QLNUG_WARN_UNKNOWN_VALUE("AUTO_RANGE_MODE");
    return static_cast<ScalarSettings::AutoRangeMode>(mode);
}

Str ScalarSettingsPropertyHandlerPrivate::autoRangeModeEnumToString(ScalarSettings::AutoRangeMode mode)
{
    return internal::propertyValueToWord(kUgAutoRangeWords, mode, "off");
}

// Each key is tested with isValid before it is used, so a partial set changes only the settings it
// names.
void ScalarSettingsPropertyHandler::applyToScalarSettings(ScalarSettings* settings) const
{
    if (!QLNUG_CHECK(settings, nullptr)) return;
    const ScalarSettingsPropertyHandlerPrivate& p = *m_pimpl;
    const Variant filterMin = p.value(FILTER_MIN);
    const Variant filterMax = p.value(FILTER_MAX);
    if (filterMin.isValid() && filterMax.isValid())
        settings->setFringesElementFilteringVisibleRange(filterMin.getDouble(), filterMax.getDouble());
    else if (filterMin.isValid() || filterMax.isValid())
        QLNUG_LOG_WARNING(zvl::String("Both FILTER_MIN and FILTER_MAX must be set"));

    Variant value = p.value(NODE_AVERAGE);
    if (value.isValid()) settings->setNodeAveragedValues(value.getBool());
    value = p.value(AUTO_RANGE_MODE);
    // An unknown word still reaches the setter, as OFF, and so replaces the current mode. The
    // contour colour mode further down keeps the current one instead.
    if (value.isValid()) settings->setAutoRangeMode(p.autoRangeModeStringToEnum(value.stringValue()));

    // The contour lines may be null. The contour keys are then passed over without a warning,
    // while the settings above have already been applied.
    ContourLines* lines = settings->contourLines();
    value = p.value(NUM_CONTOUR_LEVELS);
    if (value.isValid() && lines)
    {
        // The stored type decides which getter is used, and only an INT needs the sign test. INT
        // 12 gives 12 levels, INT -3 ends in the warning, and UINT 12 goes straight to the setter.
        if (value.type() != Variant::INT)
            lines->setLevelCount(value.getUInt());
        else if (value.getInt() >= 0)
            lines->setLevelCount(static_cast<size_t>(value.getInt()));
        else
            QLNUG_LOG_WARNING(zvl::String("Negative value for NUM_CONTOUR_LEVELS ignored."));
    }
    value = p.value(CONTOUR_LINES_WIDTH);
    if (value.isValid() && lines) lines->setLineWidth(value.getUInt());
    value = p.value(CONTOUR_LINES_COLOR_MODE);
    if (value.isValid() && lines)
    {
        // This start value is never applied by itself: mode is used only after a successful
        // lookup, so an unknown word leaves the colour mode as it was.
        int mode = ContourLines::SINGLE;
        if (internal::propertyWordToValue(kUgContourColorWords, internal::propertyWordOf(value, true), &mode))
            lines->setColorMode(static_cast<ContourLines::ColorMode>(mode));
        else
            QLNUG_WARN_UNKNOWN_VALUE("CONTOUR_LINES_COLOR_MODE");
    }
    value = p.value(CONTOUR_LINES_SINGLE_COLOR);
    if (value.isValid() && lines) lines->setSingleColor(value.getColor3f());
}

void ScalarSettingsPropertyHandler::buildProperties(const ScalarSettings& settings)
{
    ScalarSettingsPropertyHandlerPrivate& p = *m_pimpl;
    // With filtering off neither bound is written, so applying the set finds no pair and leaves
    // the target's filter untouched.
    if (settings.isFringesElementFilteringEnabled())
    {
        p.setValue(FILTER_MIN, Variant(settings.fringesElementFilteringVisibleRangeMinimum()));
        p.setValue(FILTER_MAX, Variant(settings.fringesElementFilteringVisibleRangeMaximum()));
    }
    p.setValue(NODE_AVERAGE, Variant(settings.nodeAveragedValues()));
    p.setValue(AUTO_RANGE_MODE, Variant(p.autoRangeModeEnumToString(settings.autoRangeMode())));
    const ContourLines* lines = settings.contourLines();
    if (!lines) return;
    // The count is capped before it is narrowed. With a 64-bit size_t, 5000000000 levels are
    // written as 4294967295; a bare cast would wrap to 705032704.
    p.setValue(NUM_CONTOUR_LEVELS, Variant(static_cast<unsigned int>(std::min<size_t>(lines->levelCount(), UINT_MAX))));
    p.setValue(CONTOUR_LINES_WIDTH, Variant(lines->lineWidth()));
    // The null fallback makes a colour mode outside the table leave its key unwritten, whereas the
    // range mode above falls back to "off".
    const char* mode = internal::propertyValueToWord(kUgContourColorWords, lines->colorMode(), nullptr);
    if (mode) p.setValue(CONTOUR_LINES_COLOR_MODE, Variant(mode));
    p.setValue(CONTOUR_LINES_SINGLE_COLOR, Variant(lines->singleColor()));
}

} // namespace ug
} // namespace qln
