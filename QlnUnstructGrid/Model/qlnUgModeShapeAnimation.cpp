/*
 * Holds the options a host chooses for a mode shape animation; nothing is animated here. Setters
 * store their value unchecked in a private object and getters hand it back, so calls may come in
 * any order. The initial values stand only in the private class, and clearing returns to them.
 */
#include "qlnUgModeShapeAnimation.h"

namespace qln {
namespace ug {

class ModeShapeAnimationPrivate
{
public:
    size_t frameCount = 0;
    bool interpolateScalars = true;
    ModeShapeAnimation::InterpolationType interpolation = ModeShapeAnimation::SINE;
    ModeShapeAnimation::AnimationType animation = ModeShapeAnimation::FULL;
};

ModeShapeAnimation::ModeShapeAnimation() : m_pimpl(new ModeShapeAnimationPrivate) {}
ModeShapeAnimation::~ModeShapeAnimation() = default;

void ModeShapeAnimation::setFrameCount(size_t frameCount) { m_pimpl->frameCount = frameCount; }
size_t ModeShapeAnimation::frameCount() const { return m_pimpl->frameCount; }
void ModeShapeAnimation::setInterpolateScalars(bool interpolate) { m_pimpl->interpolateScalars = interpolate; }
bool ModeShapeAnimation::interpolateScalars() const { return m_pimpl->interpolateScalars; }
void ModeShapeAnimation::setInterpolationMode(InterpolationType mode) { m_pimpl->interpolation = mode; }
ModeShapeAnimation::InterpolationType ModeShapeAnimation::interpolationMode() const { return m_pimpl->interpolation; }
void ModeShapeAnimation::setAnimationMode(AnimationType mode) { m_pimpl->animation = mode; }
ModeShapeAnimation::AnimationType ModeShapeAnimation::animationMode() const { return m_pimpl->animation; }

// Assigns a fresh private object over the old one, so a field added there is reset too, provided
// it has an initializer.
void ModeShapeAnimation::clear() { *m_pimpl = ModeShapeAnimationPrivate(); }

} // namespace ug
} // namespace qln
