// The state list and mode-shape animation of a model spec as a
// "state_selection" set. The state list is always written; the four
// mode-shape keys only while the frame count is not 0 (no animation). On
// applying each key takes effect on its own. A negative frame count from a
// file is no count: it is skipped with a warning rather than widened to a
// huge unsigned one.

#include "PropertyHandlers/qlnUgStateSelectionPropertyHandler_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgModelSpec.h"

#include <algorithm>
#include <climits>

namespace qln {
namespace ug {

namespace {

// Listed in the order of the PropertyKey values, which the key table macro below relies on; keep
// both in step when adding a key.
const KRFxPropDef* const kUgStateSelectionKeys[] = {
        &KRFxPC_StateSelection::STATE_IDS, &KRFxPC_StateSelection::MODE_SHAPE_NUM_FRAMES,
        &KRFxPC_StateSelection::MODE_SHAPE_ANIMATION_TYPE, &KRFxPC_StateSelection::MODE_SHAPE_INTERPOLATION_TYPE,
        &KRFxPC_StateSelection::MODE_SHAPE_INTERPOLATE_SCALARS};

// Reading and writing share these tables: "half" becomes HALF when applied and HALF becomes "half"
// when built. A word changed here would no longer match sets written earlier.
const internal::PropertyWord kUgAnimationWords[] = {
        {"quarter", ModeShapeAnimation::QUARTER}, {"half", ModeShapeAnimation::HALF}, {"full", ModeShapeAnimation::FULL}};
const internal::PropertyWord kUgInterpolationWords[] = {{"linear", ModeShapeAnimation::LINEAR},
                                                        {"sine", ModeShapeAnimation::SINE}};

} // namespace

QLNUG_PROPERTY_KEY_TABLE(StateSelectionPropertyHandlerPrivate, KRFxPC_StateSelection, kUgStateSelectionKeys)
QLNUG_PROPERTY_HANDLER_COMMON(StateSelectionPropertyHandler, KRFxPC_StateSelection)

ModeShapeAnimation::AnimationType StateSelectionPropertyHandlerPrivate::animationTypeStringToEnum(const Str& word)
{
    // FULL stays in place when the lookup fails, which is how an unknown word ends up as the full
    // animation after the warning.
    int value = ModeShapeAnimation::FULL;
    if (!internal::propertyWordToValue(kUgAnimationWords, word, &value))
        QLNUG_WARN_UNKNOWN_VALUE("MODE_SHAPE_ANIMATION_TYPE");
    return static_cast<ModeShapeAnimation::AnimationType>(value);
}

Str StateSelectionPropertyHandlerPrivate::animationTypeEnumToString(ModeShapeAnimation::AnimationType type)
{
    return internal::propertyValueToWord(kUgAnimationWords, type, "full");
}

ModeShapeAnimation::InterpolationType
StateSelectionPropertyHandlerPrivate::interpolationTypeStringToEnum(const Str& word)
{
    // As with the animation type, the start value is what an unknown word yields, here SINE.
    int value = ModeShapeAnimation::SINE;
    if (!internal::propertyWordToValue(kUgInterpolationWords, word, &value))
        QLNUG_WARN_UNKNOWN_VALUE("MODE_SHAPE_INTERPOLATION_TYPE");
    return static_cast<ModeShapeAnimation::InterpolationType>(value);
}

Str StateSelectionPropertyHandlerPrivate::interpolationTypeEnumToString(ModeShapeAnimation::InterpolationType type)
{
    return internal::propertyValueToWord(kUgInterpolationWords, type, "sine");
}

void StateSelectionPropertyHandler::applyToModelSpec(ModelSpec* spec) const
{
    if (!QLNUG_CHECK(spec, nullptr)) return;
    const StateSelectionPropertyHandlerPrivate& p = *m_pimpl;
    // This is a reference into the spec, so the setters below change the spec directly and nothing
    // has to be written back at the end.
    ModeShapeAnimation& animation = spec->modeShapeAnimation();
    Variant value = p.value(STATE_IDS);
    if (value.isValid()) spec->setStateIds(internal::propertyIntsOf(value));
    value = p.value(MODE_SHAPE_NUM_FRAMES);
    if (value.isValid())
    {
        // The sign is tested before the cast because size_t is unsigned: -1 would become its
        // largest value. A count of 0 passes the test and is set like any other, which means no
        // animation.
        if (value.getInt() >= 0)
            animation.setFrameCount(static_cast<size_t>(value.getInt()));
        else
            QLNUG_LOG_WARNING(zvl::String("Negative value for MODE_SHAPE_NUM_FRAMES ignored."));
    }
    value = p.value(MODE_SHAPE_ANIMATION_TYPE);
    // The word is matched with its case, so "Half" is unknown. The setter is still called, with
    // FULL, and overrides the mode the spec had.
    if (value.isValid()) animation.setAnimationMode(p.animationTypeStringToEnum(value.stringValue()));
    value = p.value(MODE_SHAPE_INTERPOLATION_TYPE);
    if (value.isValid()) animation.setInterpolationMode(p.interpolationTypeStringToEnum(value.stringValue()));
    value = p.value(MODE_SHAPE_INTERPOLATE_SCALARS);
    if (value.isValid()) animation.setInterpolateScalars(value.getBool());
}

// Fills the keys that applyToModelSpec reads, using the same word tables in the other direction.
void StateSelectionPropertyHandler::buildProperties(const ModelSpec& spec)
{
    StateSelectionPropertyHandlerPrivate& p = *m_pimpl;
    p.setValue(STATE_IDS, internal::propertyIntArray(spec.stateIds()));
    const ModeShapeAnimation& animation = spec.modeShapeAnimation();
    // The state list must be written before this return, as it does not depend on the animation.
    // With the mode-shape keys left out, applying the set keeps the target's own animation rather
    // than turning it off.
    if (animation.frameCount() == 0) return;
    // The key is stored as an INT, so the count is capped at INT_MAX. 3000000000 frames are
    // written as 2147483647; a bare cast to a 32-bit int would typically turn negative and be
    // refused as such by applyToModelSpec.
    const size_t frames = std::min<size_t>(animation.frameCount(), static_cast<size_t>(INT_MAX));
    p.setValue(MODE_SHAPE_NUM_FRAMES, Variant(static_cast<int>(frames)));
    p.setValue(MODE_SHAPE_ANIMATION_TYPE, Variant(p.animationTypeEnumToString(animation.animationMode())));
    p.setValue(MODE_SHAPE_INTERPOLATION_TYPE, Variant(p.interpolationTypeEnumToString(animation.interpolationMode())));
    p.setValue(MODE_SHAPE_INTERPOLATE_SCALARS, Variant(animation.interpolateScalars()));
}

} // namespace ug
} // namespace qln
