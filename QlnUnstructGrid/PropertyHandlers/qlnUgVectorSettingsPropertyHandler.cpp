// One vector result's display settings as a "vector_settings" set. Words
// match without regard to case; an unknown one is warned about and changes
// nothing. Scaling travels as a pair of mode and factor. A clamping or
// length-filtering range with one bound present takes 0 or 1e300 for the
// other and switches the feature on; with neither present the feature is
// left as it was, so a set built from settings with the feature off never
// switches it off elsewhere.

#include "PropertyHandlers/qlnUgVectorSettingsPropertyHandler_p.h"

#include "qlnUgCheck_p.h"

namespace qln {
namespace ug {

namespace {

using UgVector = VectorSettingsPropertyHandler;

// The order follows the PropertyKey values, and the key table macro below is given this list; an
// entry put in the wrong place would pair a key with another key's definition.
const KRFxPropDef* const kUgVectorKeys[] = {&KRFxPC_VectorSettings::CONTEXT_RESULT_ID,
                                            &KRFxPC_VectorSettings::SCALE_MODE,
                                            &KRFxPC_VectorSettings::SCALE_FACTOR,
                                            &KRFxPC_VectorSettings::COLOR_MODE,
                                            &KRFxPC_VectorSettings::SINGLE_COLOR,
                                            &KRFxPC_VectorSettings::CLAMP_MIN_LENGTH,
                                            &KRFxPC_VectorSettings::CLAMP_MAX_LENGTH,
                                            &KRFxPC_VectorSettings::FILTER_MIN_LENGTH,
                                            &KRFxPC_VectorSettings::FILTER_MAX_LENGTH,
                                            &KRFxPC_VectorSettings::ARROW_SHAFT_RELATIVE_RADIUS,
                                            &KRFxPC_VectorSettings::ARROW_HEAD_RELATIVE_RADIUS,
                                            &KRFxPC_VectorSettings::ARROW_HEAD_RELATIVE_LENGTH,
                                            &KRFxPC_VectorSettings::LOCAL_COORDINATES,
                                            &KRFxPC_VectorSettings::SHOW_ON_REFERENCED_NODES_ONLY,
                                            &KRFxPC_VectorSettings::SIMPLE_VECTOR_LINE_WIDTH,
                                            &KRFxPC_VectorSettings::DRAW_MODE,
                                            &KRFxPC_VectorSettings::DRAW_SKIPBY,
                                            &KRFxPC_VectorSettings::DRAW_MAX_COUNT,
                                            &KRFxPC_VectorSettings::VECTOR_TYPE};

// All four word tables are searched with a lower-cased word, so their entries have to be lower
// case themselves. The same tables turn the values back into words in buildProperties.
const internal::PropertyWord kUgScaleModeWords[] = {{"absolute", VectorSettings::ABSOLUTE},
                                                    {"relative", VectorSettings::RELATIVE}};
const internal::PropertyWord kUgVectorColorWords[] = {{"single", VectorSettings::SINGLE},
                                                      {"color_by_fringes", VectorSettings::COLOR_BY_FRINGES}};
const internal::PropertyWord kUgDrawModeWords[] = {{"normal", VectorSettings::NORMAL}, {"simple", VectorSettings::SIMPLE}};
const internal::PropertyWord kUgVectorTypeWords[] = {{"arrow", VectorSettings::ARROW},
                                                     {"symmetric_arrow", VectorSettings::SYMMETRIC_ARROW},
                                                     {"reverse_symmetric_arrow", VectorSettings::REVERSE_SYMMETRIC_ARROW}};

// Serves as the upper bound when only a minimum is given. It is finite but far beyond ordinary
// lengths, so in practice it does not limit anything.
const double kUgVectorNoUpperLength = 1e300;

// The lower-cased word through the table; false when it is not there.
template <size_t N>
bool ugVectorWord(const internal::PropertyWord (&table)[N], const Variant& value, int* result)
{
    // The true argument asks for the lower-cased word, so "Relative" and "RELATIVE" both find
    // "relative". The table length is deduced from the array, so tables of different sizes share
    // this function without a count that could go stale.
    return internal::propertyWordToValue(table, internal::propertyWordOf(value, true), result);
}

// A range with at least one bound present: the other takes its default.
bool ugVectorRange(const VectorSettingsPropertyHandlerPrivate& p, UgVector::PropertyKey minKey,
                   UgVector::PropertyKey maxKey, double* min, double* max)
{
    // A maximum of 5 alone gives 0 to 5, and a minimum of 2 alone gives 2 to 1e300. When neither
    // is present the outputs are not touched, so the caller may use them only after a true result.
    const Variant minValue = p.value(minKey);
    const Variant maxValue = p.value(maxKey);
    if (!minValue.isValid() && !maxValue.isValid()) return false;
    *min = minValue.isValid() ? minValue.getDouble() : 0.0;
    *max = maxValue.isValid() ? maxValue.getDouble() : kUgVectorNoUpperLength;
    // True means that the range is to be set, even if one end is a default; the bounds are handed
    // over as stored, without being compared.
    return true;
}

// Applies the scale mode and factor in one call, as the setter takes them together. A factor means
// something different under each mode, so one without the other is not combined with the target's
// current value.
void ugApplyVectorScaling(const VectorSettingsPropertyHandlerPrivate& p, VectorSettings* settings)
{
    const Variant mode = p.value(UgVector::SCALE_MODE);
    const Variant factor = p.value(UgVector::SCALE_FACTOR);
    if (mode.isValid() && factor.isValid())
    {
        // The value is overwritten by a successful lookup and otherwise unused: with an unknown
        // mode word the factor is dropped too, and the target keeps both its old mode and its old
        // factor.
        int scaleMode = VectorSettings::ABSOLUTE;
        if (ugVectorWord(kUgScaleModeWords, mode, &scaleMode))
            settings->setScaleFactor(static_cast<VectorSettings::ScaleMode>(scaleMode), factor.getDouble());
        else
            QLNUG_WARN_UNKNOWN_VALUE("SCALE_MODE");
    }
    else if (mode.isValid() || factor.isValid())
    {
        // Reached when exactly one of the two is present; with both absent the function ends
        // silently, since a set without scaling is normal.
        QLNUG_LOG_WARNING(zvl::String("Both SCALE_MODE and SCALE_FACTOR must be set"));
    }
}

} // namespace

QLNUG_PROPERTY_KEY_TABLE(VectorSettingsPropertyHandlerPrivate, KRFxPC_VectorSettings, kUgVectorKeys)
QLNUG_PROPERTY_HANDLER_COMMON(VectorSettingsPropertyHandler, KRFxPC_VectorSettings)
QLNUG_PROPERTY_HANDLER_RESULT_CONTEXT(VectorSettingsPropertyHandler)

void VectorSettingsPropertyHandler::applyToVectorSettings(VectorSettings* settings) const
{
    if (!QLNUG_CHECK(settings, nullptr)) return;
    const VectorSettingsPropertyHandlerPrivate& p = *m_pimpl;
    ugApplyVectorScaling(p, settings);
    // One variable serves the colour mode, draw mode and vector type lookups. It is read only
    // right after a successful lookup, so a value left from an earlier key cannot reach a later
    // setter.
    int word = 0;
    Variant value = p.value(COLOR_MODE);
    if (value.isValid())
    {
        if (ugVectorWord(kUgVectorColorWords, value, &word))
            settings->setColorMode(static_cast<VectorSettings::ColorMode>(word));
        else
            QLNUG_WARN_UNKNOWN_VALUE("COLOR_MODE");
    }
    value = p.value(SINGLE_COLOR);
    if (value.isValid()) settings->setSingleVectorColor(value.getColor3f());
    value = p.value(SIMPLE_VECTOR_LINE_WIDTH);
    if (value.isValid()) settings->setSimpleVectorLineWidth(value.getInt());
    // Both range calls below share these two variables. Each setter runs only when ugVectorRange
    // returned true and has filled both, so clamping bounds never leak into the length filter.
    double min = 0.0;
    double max = 0.0;
    // Clamping and length filtering are decided separately: a set with only FILTER_MAX_LENGTH
    // leaves clamping alone and filters from 0 up to that length.
    if (ugVectorRange(p, CLAMP_MIN_LENGTH, CLAMP_MAX_LENGTH, &min, &max)) settings->setClampingRange(min, max);
    if (ugVectorRange(p, FILTER_MIN_LENGTH, FILTER_MAX_LENGTH, &min, &max)) settings->setLengthFilteringRange(min, max);
    value = p.value(ARROW_SHAFT_RELATIVE_RADIUS);
    if (value.isValid()) settings->setArrowShaftRelativeRadius(value.getDouble());
    value = p.value(ARROW_HEAD_RELATIVE_RADIUS);
    if (value.isValid()) settings->setArrowHeadRelativeRadius(value.getDouble());
    value = p.value(ARROW_HEAD_RELATIVE_LENGTH);
    if (value.isValid()) settings->setArrowHeadRelativeLength(value.getDouble());
    value = p.value(LOCAL_COORDINATES);
    if (value.isValid()) settings->setResultInLocalCoordinates(value.getBool());
    value = p.value(SHOW_ON_REFERENCED_NODES_ONLY);
    // The key and the setting have opposite senses, hence the negation: true for referenced nodes
    // only turns interior vectors off. buildProperties negates again, so the value survives a
    // round trip.
    if (value.isValid()) settings->setShowInteriorVectors(!value.getBool());
    value = p.value(DRAW_MODE);
    if (value.isValid())
    {
        // An unknown word leaves the draw mode as it was, and the keys after it are still applied.
        if (ugVectorWord(kUgDrawModeWords, value, &word))
            settings->setDrawMode(static_cast<VectorSettings::DrawMode>(word));
        else
            QLNUG_WARN_UNKNOWN_VALUE("DRAW_MODE");
    }
    value = p.value(DRAW_SKIPBY);
    if (value.isValid()) settings->setDrawSkipBy(value.getUInt());
    value = p.value(DRAW_MAX_COUNT);
    if (value.isValid()) settings->setDrawMaximumCount(value.getUInt());
    value = p.value(VECTOR_TYPE);
    if (value.isValid())
    {
        if (ugVectorWord(kUgVectorTypeWords, value, &word))
            settings->setVectorType(static_cast<VectorSettings::VectorType>(word));
        else
            QLNUG_WARN_UNKNOWN_VALUE("VECTOR_TYPE");
    }
}

// Writes most settings unconditionally, so that applying the set reproduces them; only the two
// ranges depend on whether their feature is on.
void VectorSettingsPropertyHandler::buildProperties(const VectorSettings& settings)
{
    VectorSettingsPropertyHandlerPrivate& p = *m_pimpl;
    // The mode is always written along with the factor below, because applying needs both. A mode
    // outside the table is written as "absolute".
    p.setValue(SCALE_MODE, Variant(internal::propertyValueToWord(kUgScaleModeWords, settings.scaleMode(), "absolute")));
    p.setValue(SCALE_FACTOR, Variant(settings.scaleFactor()));
    p.setValue(COLOR_MODE, Variant(internal::propertyValueToWord(kUgVectorColorWords, settings.colorMode(), "single")));
    p.setValue(SINGLE_COLOR, Variant(settings.singleVectorColor()));
    // Both bounds are written when clamping is on, so reading such a set never needs the defaults
    // 0 and 1e300. When it is off, the missing keys are what tells the reader to leave clamping
    // alone.
    if (settings.isClampingEnabled())
    {
        p.setValue(CLAMP_MIN_LENGTH, Variant(settings.clampingRangeMinimum()));
        p.setValue(CLAMP_MAX_LENGTH, Variant(settings.clampingRangeMaximum()));
    }
    // Length filtering follows the same rule, independently of clamping.
    if (settings.isLengthFilteringEnabled())
    {
        p.setValue(FILTER_MIN_LENGTH, Variant(settings.lengthFilteringMinimum()));
        p.setValue(FILTER_MAX_LENGTH, Variant(settings.lengthFilteringMaximum()));
    }
    p.setValue(ARROW_SHAFT_RELATIVE_RADIUS, Variant(settings.arrowShaftRelativeRadius()));
    p.setValue(ARROW_HEAD_RELATIVE_RADIUS, Variant(settings.arrowHeadRelativeRadius()));
    p.setValue(ARROW_HEAD_RELATIVE_LENGTH, Variant(settings.arrowHeadRelativeLength()));
    p.setValue(LOCAL_COORDINATES, Variant(settings.resultInLocalCoordinates()));
    // Negated to match the sense of the key: settings that show interior vectors write false.
    p.setValue(SHOW_ON_REFERENCED_NODES_ONLY, Variant(!settings.showInteriorVectors()));
    p.setValue(SIMPLE_VECTOR_LINE_WIDTH, Variant(settings.simpleVectorLineWidth()));
    p.setValue(DRAW_MODE, Variant(internal::propertyValueToWord(kUgDrawModeWords, settings.drawMode(), "normal")));
    p.setValue(DRAW_SKIPBY, Variant(settings.drawSkipBy()));
    // Only the low 32 bits of a larger count travel.
    p.setValue(DRAW_MAX_COUNT, Variant(static_cast<unsigned int>(settings.drawMaximumCount())));
    // The last argument is the word for a value missing from the table, so the key is written in
    // any case.
    p.setValue(VECTOR_TYPE, Variant(internal::propertyValueToWord(kUgVectorTypeWords, settings.vectorType(), "arrow")));
}

} // namespace ug
} // namespace qln
