#pragma once

// Fills a property-set collection with what a KRFx case carries beside its
// display model: the visualization state of a model and of a view (through
// the grid API's property builder) and the viewer values a KRFx viewer
// starts with (animation speed and delays, start of the animation, the
// particle-trace steps, the animated cutting plane, the view title). Every
// viewer value goes into the collection's first "viewer" set, which is
// appended when there is none, so the halo colour a view writes and the
// values set here share one set whatever the order of the calls. The
// collection is then handed to the display-model KRFx exporter.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

namespace qln {

class ImageResources;
class PropertySetCollection;

namespace vis {
class View;
}
namespace ug {
class UnstructGridModel;
}

namespace exp {

class PropertyBuilderKRFxPrivate;

class PropertyBuilderKRFx
{
public:
    // The collection must be given (a null one is misuse; every call then
    // adds nothing). The image resources, which may be null, receive the
    // images that part settings and isovolumes name.
    PropertyBuilderKRFx(PropertySetCollection* collection, ImageResources* imageResources);
    ~PropertyBuilderKRFx();

    // Appends the model's sets: selections, mirroring, result and part
    // settings, cutting planes, isosurfaces, isovolumes, trace groups.
    void addFromModel(const ug::UnstructGridModel& model);
    // Appends the view's camera, clipping planes and background and writes
    // its halo colour into the viewer set.
    void addFromView(const vis::View& view);

    // Each writes its viewer value, replacing an earlier one.
    void addDefaultFramesPerSecond(double framesPerSecond);
    void addStartAnimation(bool startAnimation);
    void addNumberOfParticleTraceAnimationSteps(int numberOfSteps);
    void addAnimatedCuttingPlane(int cuttingPlaneIndex, int numberOfFrames, double distancePerFrame);
    // In milliseconds.
    void addAnimationFirstFrameDelay(int milliseconds);
    void addAnimationLastFrameDelay(int milliseconds);
    void addViewTitle(const Str& title);

private:
    PropertyBuilderKRFx(const PropertyBuilderKRFx&) = delete;
    PropertyBuilderKRFx& operator=(const PropertyBuilderKRFx&) = delete;

    qln::internal::PimplPointerHolder<PropertyBuilderKRFxPrivate> m_pimpl;
};

} // namespace exp
} // namespace qln
