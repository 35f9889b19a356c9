#pragma once

// How a model animates a single state as a mode shape: the number of frames
// (0: no animation), whether scalars follow the displacement factor, and
// the shape of the factor over the frames. Plain values; the model reads
// them at its next full update.

#include "qlnPimplPointerHolder.h"

#include <cstddef>

namespace qln {
namespace ug {

class ModeShapeAnimationPrivate;

class ModeShapeAnimation
{
public:
    // Fixed to int, so that a host's value outside the list is carried to
    // the update, which refuses it.
    enum InterpolationType : int
    {
        LINEAR = 0,
        SINE = 1
    };
    enum AnimationType : int
    {
        QUARTER = 0,
        HALF = 1,
        FULL = 2
    };

    ModeShapeAnimation();
    virtual ~ModeShapeAnimation();

    void setFrameCount(size_t frameCount);
    size_t frameCount() const;
    void setInterpolateScalars(bool interpolate);
    bool interpolateScalars() const;
    void setInterpolationMode(InterpolationType mode);
    InterpolationType interpolationMode() const;
    void setAnimationMode(AnimationType mode);
    AnimationType animationMode() const;

    // Frame count 0, scalars interpolated, sine factors, full animation.
    void clear();

    qln::internal::PimplPointerHolder<ModeShapeAnimationPrivate> m_pimpl;

private:
    ModeShapeAnimation(const ModeShapeAnimation&) = delete;
    ModeShapeAnimation& operator=(const ModeShapeAnimation&) = delete;
};

} // namespace ug
} // namespace qln
