// The model and view sets are the grid API's builder's business: one is
// made for each call on the same collection and image resources, and its
// answer (false only without a collection, which is checked here first) is
// not needed. The viewer values all go into the collection's first "viewer"
// set, the one the grid API's builder writes the halo colour into and the
// one a viewer and the property applier read, so a value is never split
// over two sets; the set is appended only when the collection has none.

#include "qlnExpPropertyBuilderKRFx.h"

#include "qlnUgPropertyBuilder.h"
#include "qlnUgViewerPropertyHandler.h"

#include "qlnImageResources.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"

#include "zvlAssert.h"

namespace qln {
namespace exp {

class PropertyBuilderKRFxPrivate
{
public:
    PropertyBuilderKRFxPrivate(PropertySetCollection* targetCollection, ImageResources* images)
        : collection(targetCollection), imageResources(images)
    {}

    // Runs set(handler) on the viewer set; nothing without a collection.
    template <class Set>
    void setViewerValues(Set set)
    {
        if (collection.isNull())
            return;
        static const Str viewerType = ug::ViewerPropertyHandler::propertySetClassType();
        PtrRef<PropertySet> viewer = collection->propertySetOfType(viewerType, 0);
        if (viewer.isNull())
        {
            viewer = new PropertySet(viewerType);
            collection->addPropertySet(viewer.p());
        }
        ug::ViewerPropertyHandler handler(viewer.p());
        set(handler);
    }

    PtrRef<PropertySetCollection> collection;
    PtrRef<ImageResources> imageResources;
};

PropertyBuilderKRFx::PropertyBuilderKRFx(PropertySetCollection* collection, ImageResources* imageResources)
    : m_pimpl(new PropertyBuilderKRFxPrivate(collection, imageResources))
{
    ZVL_ASSERT(collection);
}

PropertyBuilderKRFx::~PropertyBuilderKRFx() = default;

void PropertyBuilderKRFx::addFromModel(const ug::UnstructGridModel& model)
{
    if (m_pimpl->collection.isNull())
        return;
    ug::PropertyBuilder builder(m_pimpl->collection.p(), m_pimpl->imageResources.p());
    static_cast<void>(builder.addFromModel(model));
}

void PropertyBuilderKRFx::addFromView(const vis::View& view)
{
    if (m_pimpl->collection.isNull())
        return;
    ug::PropertyBuilder builder(m_pimpl->collection.p(), m_pimpl->imageResources.p());
    static_cast<void>(builder.addFromView(view));
}

void PropertyBuilderKRFx::addDefaultFramesPerSecond(double framesPerSecond)
{
    m_pimpl->setViewerValues([&](ug::ViewerPropertyHandler& h) { h.setDefaultFramesPerSecond(framesPerSecond); });
}

void PropertyBuilderKRFx::addStartAnimation(bool startAnimation)
{
    m_pimpl->setViewerValues([&](ug::ViewerPropertyHandler& h) { h.setStartAnimation(startAnimation); });
}

void PropertyBuilderKRFx::addNumberOfParticleTraceAnimationSteps(int numberOfSteps)
{
    m_pimpl->setViewerValues(
        [&](ug::ViewerPropertyHandler& h) { h.setNumberOfParticleTraceAnimationSteps(numberOfSteps); });
}

void PropertyBuilderKRFx::addAnimatedCuttingPlane(int cuttingPlaneIndex, int numberOfFrames, double distancePerFrame)
{
    m_pimpl->setViewerValues([&](ug::ViewerPropertyHandler& h) {
        h.setAnimatedCuttingPlaneIndex(cuttingPlaneIndex);
        h.setAnimatedCuttingPlaneNumberOfFrames(numberOfFrames);
        h.setAnimatedCuttingPlaneDistancePerFrame(distancePerFrame);
    });
}

void PropertyBuilderKRFx::addAnimationFirstFrameDelay(int milliseconds)
{
    m_pimpl->setViewerValues([&](ug::ViewerPropertyHandler& h) { h.setFirstFrameDelay(milliseconds); });
}

void PropertyBuilderKRFx::addAnimationLastFrameDelay(int milliseconds)
{
    m_pimpl->setViewerValues([&](ug::ViewerPropertyHandler& h) { h.setLastFrameDelay(milliseconds); });
}

void PropertyBuilderKRFx::addViewTitle(const Str& title)
{
    m_pimpl->setViewerValues([&](ug::ViewerPropertyHandler& h) { h.setViewTitle(title); });
}

} // namespace exp
} // namespace qln
