/*
 * Keeps its own copy of the cutting-plane clip planes and loads it, alone or followed by view
 * planes, into the uniform controller and the fixed-function state. Storing planes changes only
 * the copy, so an update call must follow before either output shows them. Both outputs are
 * emptied and refilled in place, and the camera is passed to the controller in a separate step.
 */
#include "DisplayModel/KROClippingData.h"

#include "zvlCameraDependentObject.h"
#include "zvlClipPlaneSet.h"
#include "zvlClippingUniformSetController.h"
#include "zvlRenderStateClipPlanes_FF.h"

// Members are initialised in declaration order, so m_uniformController must stay declared before
// m_cameraDependentUpdater, whose initialiser calls it.
KRClippingData::KRClippingData()
    : m_storedCuttingPlaneClipPlanes(new zvl::ClipPlaneSet),
      m_uniformController(new zvl::ClippingUniformSetController),
      m_renderStateClipPlanes_FF(new zvl::RenderStateClipPlanes_FF),
      m_cameraDependentUpdater(m_uniformController->wrappedAsCameraDependentObject())
{
}

KRClippingData::~KRClippingData()
{
    // References are dropped in reverse order of creation, the updater before the controller it
    // was obtained from.
    m_cameraDependentUpdater = nullptr;
    m_renderStateClipPlanes_FF = nullptr;
    m_uniformController = nullptr;
    m_storedCuttingPlaneClipPlanes = nullptr;
}

void KRClippingData::storeCuttingPlaneClipPlanes(const zvl::ClipPlaneSet& clipPlanes)
{
    zvl::ClipPlaneSet& stored = *m_storedCuttingPlaneClipPlanes;
    // Given its own stored set, the function would empty the source before copying from it.
    if (&stored == &clipPlanes)
        return;
    stored.removeAllPlanes();
    for (size_t i = 0; i < clipPlanes.planeCount(); ++i)
        stored.addPlane(clipPlanes.plane(i));
    stored.setMustBeBehindAllPlanesToClip(clipPlanes.mustBeBehindAllPlanesToClip());
}

const zvl::ClipPlaneSet& KRClippingData::storedCuttingPlaneClipPlanes() const
{
    return *m_storedCuttingPlaneClipPlanes;
}

bool KRClippingData::isStoredCuttingPlaneClippingBounded() const
{
    return m_storedCuttingPlaneClipPlanes->planeCount() > 1 &&
           m_storedCuttingPlaneClipPlanes->mustBeBehindAllPlanesToClip();
}

void KRClippingData::updateWithNoViewClipping()
{
    const zvl::ClipPlaneSet& stored = *m_storedCuttingPlaneClipPlanes;
    // Loading a plane set into the controller takes its setting with it.
    m_uniformController->setFromClipPlaneSet(stored);
    m_uniformController->setMustBeBehindAllPlanesToClip(stored.mustBeBehindAllPlanesToClip());
    m_renderStateClipPlanes_FF->removeAllPlanes();
    for (size_t i = 0; i < stored.planeCount(); ++i)
        m_renderStateClipPlanes_FF->addPlane(stored.plane(i));
}

void KRClippingData::updateWithViewClipping(UpdateOperation operation, const zvl::ClipPlaneSet& viewPlanes)
{
    m_uniformController->clear();
    m_renderStateClipPlanes_FF->removeAllPlanes();
    // This call empties both outputs before loading the stored planes, so it must precede the loop
    // or the view planes would be lost. Two stored and six view planes give eight, stored ones
    // first.
    if (operation == CUTTING_AND_VIEW_PLANES)
        updateWithNoViewClipping();
    for (size_t i = 0; i < viewPlanes.planeCount(); ++i)
    {
        const zvl::Plane plane = viewPlanes.plane(i);
        m_uniformController->addPlane(plane);
        m_renderStateClipPlanes_FF->addPlane(plane);
    }
    // For the joined set, the stored planes' setting loaded above stays in force.
    if (operation == VIEW_PLANES_ONLY)
        m_uniformController->setMustBeBehindAllPlanesToClip(viewPlanes.mustBeBehindAllPlanesToClip());
}

void KRClippingData::applyCameraTransformationToUniforms(const zvl::Camera& camera)
{
    m_uniformController->updateUniformSet(camera);
}

zvl::CameraDependentObject* KRClippingData::cameraDependentClippingUniformUpdater()
{
    return m_cameraDependentUpdater.p();
}

zvl::UniformSet* KRClippingData::sharedUniformSet()
{
    return m_uniformController->uniformSet();
}

zvl::RenderStateClipPlanes_FF* KRClippingData::sharedRenderStateClipPlanes_FF()
{
    return m_renderStateClipPlanes_FF.p();
}

const zvl::ClippingUniformSetController* KRClippingData::uniformController() const
{
    return m_uniformController.p();
}
