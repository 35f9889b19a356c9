#pragma once

// Typed access to a property set of class type "viewer": the defaults a
// viewer takes when it opens a KRFx file (animation speed and delays, start
// of the animation, particle-trace steps, halo colour, the animated cutting
// plane, a view title). The handler applies to no object and builds from
// none; its callers read and write the values one by one. Each getter
// answers a value no stored one can be mistaken for when the key is
// absent: the largest double, -1 where 0 is usable, an invalid colour.

#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"
#include "qlnVariant.h"

namespace qln {
class PropertySet;
namespace ug {

class ViewerPropertyHandlerPrivate;

class ViewerPropertyHandler
{
public:
    enum PropertyKey : int
    {
        ANIMATION_FRAMES_PER_SECOND = 0,
        ANIMATION_FIRST_FRAME_DELAY = 1,
        ANIMATION_LAST_FRAME_DELAY = 2,
        NUM_PARTICLE_TRACE_STEPS = 3,
        START_ANIMATION = 4,
        HALO_COLOR = 5,
        CUTTING_PLANE_INDEX_TO_ANIMATE = 6,
        CUTTING_PLANE_NUM_ANIM_FRAMES = 7,
        CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE = 8,
        VIEW_TITLE = 9
    };

    explicit ViewerPropertyHandler(qln::PropertySet* propSet);
    ~ViewerPropertyHandler();

    static qln::Str propertySetClassType();
    static bool isValidPropertySet(const qln::PropertySet& propSet);

    qln::Variant propertyValue(PropertyKey key) const;
    void setPropertyValue(PropertyKey key, const qln::Variant& data);

    // The largest double when absent.
    double defaultFramesPerSecond() const;
    void setDefaultFramesPerSecond(double framesPerSecond);
    // In milliseconds; 0 when absent.
    int firstFrameDelay() const;
    void setFirstFrameDelay(int milliseconds);
    int lastFrameDelay() const;
    void setLastFrameDelay(int milliseconds);
    // -1 when absent.
    int numberOfParticleTraceAnimationSteps() const;
    void setNumberOfParticleTraceAnimationSteps(int steps);
    // False when absent.
    bool hasStartAnimation() const;
    void setStartAnimation(bool start);
    // An invalid colour (red -1) when absent.
    qln::Color3f haloColor() const;
    void setHaloColor(const qln::Color3f& color);
    // -1 when absent.
    int animatedCuttingPlaneIndex() const;
    void setAnimatedCuttingPlaneIndex(int index);
    // 0 when absent.
    int animatedCuttingPlaneNumberOfFrames() const;
    void setAnimatedCuttingPlaneNumberOfFrames(int frameCount);
    // The largest double when absent.
    double animatedCuttingPlaneDistancePerFrame() const;
    void setAnimatedCuttingPlaneDistancePerFrame(double distance);
    // Empty when absent.
    qln::Str viewTitle() const;
    void setViewTitle(const qln::Str& title);

    qln::internal::PimplPointerHolder<ViewerPropertyHandlerPrivate> m_pimpl;

private:
    ViewerPropertyHandler(const ViewerPropertyHandler&) = delete;
    ViewerPropertyHandler& operator=(const ViewerPropertyHandler&) = delete;
};

} // namespace ug
} // namespace qln
