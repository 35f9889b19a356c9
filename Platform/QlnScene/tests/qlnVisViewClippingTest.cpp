// The view's public clipping, halo colour and bounding box: planes added
// through Clipping are the planes of the set the view hands its models, a
// set given to the view is read back through Clipping, and the box is the
// union of the models' boxes.

#include "qlnVisClipping.h"
#include "qlnVisView.h"

#include "zvlClipPlaneSet.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

using qln::Plane;

TEST(QlnVisViewClipping, PlanesAddedGoIntoTheViewsOneClipPlaneSet)
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    EXPECT_EQ(nullptr, view->clipPlanes()) << "a new view does not clip";
    EXPECT_EQ(0u, view->clipping()->planeCount());
    EXPECT_EQ(Plane(), view->clipping()->plane(0));

    view->clipping()->addPlane(Plane(1, 0, 0, -2));
    view->clipping()->addPlane(Plane(0, 0.5, 0, 3));
    ASSERT_NE(nullptr, view->clipPlanes());
    EXPECT_EQ(2u, view->clipPlanes()->planeCount());
    EXPECT_EQ(2u, view->clipping()->planeCount());
    EXPECT_EQ(Plane(1, 0, 0, -2), view->clipping()->plane(0));
    EXPECT_EQ(Plane(0, 0.5, 0, 3), view->clipping()->plane(1));
    EXPECT_EQ(Plane(), view->clipping()->plane(2)) << "past the end";

    zvl::ref<zvl::ClipPlaneSet> other = new zvl::ClipPlaneSet;
    other->addPlane(zvl::Plane(0, 0, 1, 7));
    view->setClipPlanes(other.p());
    EXPECT_EQ(1u, view->clipping()->planeCount()) << "the clipping reads the set the view holds now";
    view->clipping()->addPlane(Plane(0, 0, -1, 1));
    EXPECT_EQ(2u, other->planeCount());
    view->clipping()->removeAllPlanes();
    EXPECT_EQ(0u, other->planeCount());
}

TEST(QlnVisViewClipping, HaloColorIsKeptAsPassedAndAnEmptyViewHasNoBox)
{
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    view->setHaloColor(qln::Color3f(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(qln::Color3f(0.2f, 0.4f, 0.6f), view->haloColor());
    EXPECT_FALSE(view->boundingBox().isValid());
}
