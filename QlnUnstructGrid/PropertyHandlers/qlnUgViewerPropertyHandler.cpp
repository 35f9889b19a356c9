// The "viewer" set read and written key by key. The getters fall back to
// values a stored one cannot be confused with, so that a caller can tell
// "not given" from "given as 0"; the setters store what they are given,
// unchecked, as the export writes the values it has.

#include "PropertyHandlers/qlnUgViewerPropertyHandler_p.h"

#include <cfloat>

namespace qln {
namespace ug {

namespace {

// Keys 6 and 7 stand in the reverse order of the schema's definitions.
const KRFxPropDef* const kUgViewerKeys[] = {
        &KRFxPC_ViewerProperties::ANIMATION_FRAMES_PER_SECOND,
        &KRFxPC_ViewerProperties::ANIMATION_FIRST_FRAME_DELAY,
        &KRFxPC_ViewerProperties::ANIMATION_LAST_FRAME_DELAY,
        &KRFxPC_ViewerProperties::NUM_PARTICLE_TRACE_STEPS,
        &KRFxPC_ViewerProperties::START_ANIMATION,
        &KRFxPC_ViewerProperties::HALO_COLOR,
        &KRFxPC_ViewerProperties::CUTTING_PLANE_INDEX_TO_ANIMATE,
        &KRFxPC_ViewerProperties::CUTTING_PLANE_NUM_ANIM_FRAMES,
        &KRFxPC_ViewerProperties::CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE,
        &KRFxPC_ViewerProperties::VIEW_TITLE};

// The caller chooses the value that stands for an absent key, because the integer keys differ in
// this: steps and plane index use -1, delays and frame count use 0.
int ugViewerInt(const ViewerPropertyHandlerPrivate& p, ViewerPropertyHandler::PropertyKey key, int absent)
{
    const Variant value = p.value(key);
    return value.isValid() ? value.getInt() : absent;
}

// An absent key gives DBL_MAX for both double keys, which leaves 0 and negative numbers free as
// real values. Callers should compare with DBL_MAX before calculating with the result.
double ugViewerDouble(const ViewerPropertyHandlerPrivate& p, ViewerPropertyHandler::PropertyKey key)
{
    const Variant value = p.value(key);
    return value.isValid() ? value.getDouble() : DBL_MAX;
}

} // namespace

QLNUG_PROPERTY_KEY_TABLE(ViewerPropertyHandlerPrivate, KRFxPC_ViewerProperties, kUgViewerKeys)
QLNUG_PROPERTY_HANDLER_COMMON(ViewerPropertyHandler, KRFxPC_ViewerProperties)

double ViewerPropertyHandler::defaultFramesPerSecond() const
{
    // DBL_MAX here means that no frame rate was given, not a very fast animation.
    return ugViewerDouble(*m_pimpl, ANIMATION_FRAMES_PER_SECOND);
}

void ViewerPropertyHandler::setDefaultFramesPerSecond(double framesPerSecond)
{
    m_pimpl->setValue(ANIMATION_FRAMES_PER_SECOND, Variant(framesPerSecond));
}

int ViewerPropertyHandler::firstFrameDelay() const { return ugViewerInt(*m_pimpl, ANIMATION_FIRST_FRAME_DELAY, 0); }

void ViewerPropertyHandler::setFirstFrameDelay(int milliseconds)
{
    m_pimpl->setValue(ANIMATION_FIRST_FRAME_DELAY, Variant(milliseconds));
}

int ViewerPropertyHandler::lastFrameDelay() const { return ugViewerInt(*m_pimpl, ANIMATION_LAST_FRAME_DELAY, 0); }

void ViewerPropertyHandler::setLastFrameDelay(int milliseconds)
{
    m_pimpl->setValue(ANIMATION_LAST_FRAME_DELAY, Variant(milliseconds));
}

int ViewerPropertyHandler::numberOfParticleTraceAnimationSteps() const
{
    // A stored 0 comes back as 0 and an absent key as -1, so the two can be told apart.
    return ugViewerInt(*m_pimpl, NUM_PARTICLE_TRACE_STEPS, -1);
}

void ViewerPropertyHandler::setNumberOfParticleTraceAnimationSteps(int steps)
{
    m_pimpl->setValue(NUM_PARTICLE_TRACE_STEPS, Variant(steps));
}

bool ViewerPropertyHandler::hasStartAnimation() const
{
    // The validity test comes first, so the value is converted only when there is one. An absent
    // key and a stored false both give false.
    const Variant value = m_pimpl->value(START_ANIMATION);
    return value.isValid() && value.getBool();
}

void ViewerPropertyHandler::setStartAnimation(bool start) { m_pimpl->setValue(START_ANIMATION, Variant(start)); }

Color3f ViewerPropertyHandler::haloColor() const
{
    const Variant value = m_pimpl->value(HALO_COLOR);
    // A stored colour is returned as it is, whatever its components.
    if (value.isValid()) return value.getColor3f();
    Color3f absent;
    // A red component of -1 marks the colour as not given, since ordinary components are not
    // negative. Only red is set for this purpose, so callers should test red and not rely on green
    // or blue.
    absent.r() = -1.0f;
    return absent;
}

void ViewerPropertyHandler::setHaloColor(const Color3f& color) { m_pimpl->setValue(HALO_COLOR, Variant(color)); }

int ViewerPropertyHandler::animatedCuttingPlaneIndex() const
{
    // The fallback is -1 because 0 may be a real index: a stored 0 must not look like an absent
    // key.
    return ugViewerInt(*m_pimpl, CUTTING_PLANE_INDEX_TO_ANIMATE, -1);
}

void ViewerPropertyHandler::setAnimatedCuttingPlaneIndex(int index)
{
    m_pimpl->setValue(CUTTING_PLANE_INDEX_TO_ANIMATE, Variant(index));
}

int ViewerPropertyHandler::animatedCuttingPlaneNumberOfFrames() const
{
    // The frame count is read independently of the plane index, so a caller that wants to animate
    // a plane has to look at both.
    return ugViewerInt(*m_pimpl, CUTTING_PLANE_NUM_ANIM_FRAMES, 0);
}

void ViewerPropertyHandler::setAnimatedCuttingPlaneNumberOfFrames(int frameCount)
{
    m_pimpl->setValue(CUTTING_PLANE_NUM_ANIM_FRAMES, Variant(frameCount));
}

double ViewerPropertyHandler::animatedCuttingPlaneDistancePerFrame() const
{
    // As with the frame rate, DBL_MAX stands for an absent distance. A negative distance is passed
    // through as stored.
    return ugViewerDouble(*m_pimpl, CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE);
}

void ViewerPropertyHandler::setAnimatedCuttingPlaneDistancePerFrame(double distance)
{
    m_pimpl->setValue(CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE, Variant(distance));
}

// Unlike the other getters, this one converts without testing isValid, so the result for an absent
// title is whatever getString gives for an invalid Variant.
Str ViewerPropertyHandler::viewTitle() const { return m_pimpl->value(VIEW_TITLE).getString(); }

// The title is stored even when empty, so setting an empty one is not the same as leaving the key
// unset.
void ViewerPropertyHandler::setViewTitle(const Str& title) { m_pimpl->setValue(VIEW_TITLE, Variant(title)); }

} // namespace ug
} // namespace qln
