/*
 * Checks how KRClippingData combines stored cutting planes with the planes of a view. A test
 * stores a plane set, then calls one of the update methods, and only that second call carries the
 * planes to the two shared outputs: the fixed-function clip plane state and the uniform
 * controller. The tests read both outputs, since they must agree on the plane count. The remaining
 * tests cover the bounded query, the identity of the shared objects and the passing on of the
 * camera.
 */
#include "ClipPlaneTestSupport.h"
#include "DisplayModel/KROClippingData.h"
#include "zvlCamera.h"
#include "zvlCameraDependentObject.h"
#include "zvlClipPlaneSet.h"
#include "zvlClippingUniformSetController.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlUniformFloat.h"
#include "zvlUniformSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace cliptest;

} // namespace

TEST(ClippingData, BoundedOnlyWithMoreThanOnePlaneBehindAll)
{
    struct Case
    {
        std::vector<zvl::Plane> planes;
        bool bBehindAll;
        bool bBounded;
    };
    // Two planes count as bounded only with the behind-all flag set; one plane with the flag set
    // is still unbounded.
    const Case cases[] = {
        {{}, false, false}, {{kA}, true, false}, {{kA, kB}, true, true}, {{kA, kB}, false, false},
    };
    KRClippingData data;
    EXPECT_FALSE(data.isStoredCuttingPlaneClippingBounded());
    // One object takes all the sets in turn without an update, so the answer must follow the
    // latest stored set: the last case has to go back to false after a true.
    for (const Case& c : cases)
    {
        data.storeCuttingPlaneClipPlanes(PlaneSet(c.planes, c.bBehindAll));
        EXPECT_EQ(c.bBounded, data.isStoredCuttingPlaneClippingBounded()) << c.planes.size() << c.bBehindAll;
    }
}

TEST(ClippingData, StoringPlanesChangesTheSharedStateOnlyAtTheNextUpdate)
{
    KRClippingData data;
    data.storeCuttingPlaneClipPlanes(PlaneSet({kA, kB}, true));
    EXPECT_EQ(0u, data.sharedRenderStateClipPlanes_FF()->planeCount());
    EXPECT_EQ(0u, data.uniformController()->planeCount());
    data.updateWithNoViewClipping();
    ASSERT_EQ(2u, data.sharedRenderStateClipPlanes_FF()->planeCount());
    EXPECT_EQ(kA, data.sharedRenderStateClipPlanes_FF()->plane(0));
    EXPECT_EQ(2u, data.uniformController()->planeCount());
    EXPECT_TRUE(data.uniformController()->mustBeBehindAllPlanesToClip());
}

TEST(ClippingData, AppendPutsStoredPlanesFirstAndReplaceUsesTheViewAlone)
{
    KRClippingData data;
    data.storeCuttingPlaneClipPlanes(PlaneSet({kA, kB}, false));
    // The two sets carry opposite flags, so the flag read from the controller shows which set it
    // came from.
    data.updateWithViewClipping(KRClippingData::CUTTING_AND_VIEW_PLANES, PlaneSet({kC}, true));
    const zvl::RenderStateClipPlanes_FF* pFF = data.sharedRenderStateClipPlanes_FF();
    ASSERT_EQ(3u, pFF->planeCount());
    EXPECT_EQ(kA, pFF->plane(0));
    EXPECT_EQ(kB, pFF->plane(1));
    EXPECT_EQ(kC, pFF->plane(2));
    EXPECT_EQ(3u, data.uniformController()->planeCount());
    // Append keeps the stored set's setting.
    EXPECT_FALSE(data.uniformController()->mustBeBehindAllPlanesToClip());

    data.updateWithViewClipping(KRClippingData::VIEW_PLANES_ONLY, PlaneSet({kC}, true));
    ASSERT_EQ(1u, pFF->planeCount());
    EXPECT_EQ(kC, pFF->plane(0));
    EXPECT_EQ(1u, data.uniformController()->planeCount());
    EXPECT_TRUE(data.uniformController()->mustBeBehindAllPlanesToClip());

    // Nothing is stored again here: the view-only update must have left the stored set intact, so
    // the count returns from 1 to 2 and the flag to false.
    data.updateWithNoViewClipping();
    EXPECT_EQ(2u, pFF->planeCount());
    EXPECT_FALSE(data.uniformController()->mustBeBehindAllPlanesToClip());
}

TEST(ClippingData, SharedObjectsStayTheSameAcrossUpdates)
{
    KRClippingData data;
    // Both pointers are taken before anything is stored, so the later comparisons span a store and
    // an update.
    zvl::UniformSet* pUniforms = data.sharedUniformSet();
    zvl::RenderStateClipPlanes_FF* pFF = data.sharedRenderStateClipPlanes_FF();
    ASSERT_NE(nullptr, pUniforms);
    data.storeCuttingPlaneClipPlanes(PlaneSet({kA}, false));
    data.updateWithViewClipping(KRClippingData::CUTTING_AND_VIEW_PLANES, PlaneSet({kB}, false));
    EXPECT_EQ(pUniforms, data.sharedUniformSet());
    EXPECT_EQ(pFF, data.sharedRenderStateClipPlanes_FF());
    // The count is held as a float: one stored plane plus one view plane gives 2.0.
    const zvl::UniformFloat* pCount = dynamic_cast<const zvl::UniformFloat*>(pUniforms->uniformByName("u_clipPlaneCount"));
    ASSERT_NE(nullptr, pCount);
    EXPECT_EQ(2.0f, pCount->values()[0]);
}

TEST(ClippingData, CameraUpdaterReachesTheController)
{
    KRClippingData data;
    zvl::ref<zvl::Camera> camera = new zvl::Camera;
    ASSERT_NE(nullptr, data.cameraDependentClippingUniformUpdater());
    data.cameraDependentClippingUniformUpdater()->updateForCamera(*camera);
    EXPECT_EQ(camera.p(), data.uniformController()->lastCamera());
    // A second camera is needed because the first is already the controller's last one and would
    // hide a call that did nothing.
    zvl::ref<zvl::Camera> other = new zvl::Camera;
    data.applyCameraTransformationToUniforms(*other);
    EXPECT_EQ(other.p(), data.uniformController()->lastCamera());
}
