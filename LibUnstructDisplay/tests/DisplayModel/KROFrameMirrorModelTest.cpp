/*
 * Checks how mirrored copies of a list of parts are built into a render model. The fixture
 * supplies the source parts, an empty model and an enabled mirror handler; a test sets the passes
 * and the master plane on the handler, builds, and then looks at the placement, parent and effect
 * of the copies. Expected placements are composed from the handler's own matrices, so the subject
 * is their combination and order, not the matrices themselves. The last test covers the parent and
 * child links of transforms, on which copies under a source's parent depend.
 */
#include "DisplayModel/KROFrame.h"
#include "Foundation/KROMatrix4.h"
#include "DisplayModel/KROMirrorHandler.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStateFrontFace.h"
#include "zvlTransform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two parts: one placed by a transform under a parent (translated by 10 in
// x, own translation 1 in y), one without a transform.
struct MirrorModelFixture
{
    zvl::ref<zvl::Transform> parent = new zvl::Transform;
    zvl::Collection<zvl::Part> parts;
    zvl::ref<zvl::ModelBasicList> model = new zvl::ModelBasicList;
    KRMirrorHandler handler;

    MirrorModelFixture()
    {
        parent->setLocalTransform(zvl::Mat4d::fromTranslation(zvl::Vec3d(10, 0, 0)));
        for (int i = 0; i < 2; ++i)
        {
            zvl::ref<zvl::Part> part = new zvl::Part;
            part->setDrawable(new zvl::DrawableGeo);
            zvl::ref<zvl::Effect> effect = new zvl::Effect;
            // The source effect gets a depth state but no front face state, so a front face state
            // found on a copy must have been added by the build.
            effect->setRenderState(new zvl::RenderStateDepth(true, 3, false));
            part->setEffect(effect.p());
            // Only the first part gets a transform, so every build meets both kinds of source.
            if (i == 0)
            {
                zvl::ref<zvl::Transform> own = new zvl::Transform;
                parent->addChild(own.p());
                own->setLocalTransform(zvl::Mat4d::fromTranslation(zvl::Vec3d(0, 1, 0)));
                part->setTransform(own.p());
            }
            parts.push_back(part.p());
        }
        // The number of passes is left to each test, which must set it before building.
        handler.SetEnabled(true);
    }

    // A missing effect, a missing state and any other mode all give false, so a part without a
    // front face state counts as not reflected.
    static bool FrontFaceCW(const zvl::Part* pPart)
    {
        const auto* pState = dynamic_cast<const zvl::RenderStateFrontFace*>(
            pPart->effect() ? pPart->effect()->renderState(zvl::RenderState::FRONT_FACE) : nullptr);
        return pState && pState->mode() == zvl::RenderStateFrontFace::CW;
    }

    // Converts the handler's matrix to the type the transforms use, so that the two can be
    // compared directly.
    zvl::Mat4d Pass(int iPass) const
    {
        KRMatrix4 m;
        handler.GetTransformationMatrix(iPass, &m);
        return KRZvlConvertApi::toMat4d(m);
    }
};

} // namespace

TEST(MirrorModel, OnePassWithoutMasterPlaneGivesOneReflectedCopyPerPart)
{
    MirrorModelFixture f;
    f.handler.SetNumPasses(1);
    KRFrame::BuildMirrorZvlModel(f.handler, &f.parts, f.model.p());
    ASSERT_EQ(2u, f.model->partCount());
    const zvl::Part* pPlaced = f.model->part(0);
    const zvl::Part* pBare = f.model->part(1);
    // Shared render data, own transforms.
    EXPECT_EQ(f.parts[0]->drawable(), pPlaced->drawable());
    // Stops the test here if a transform is missing, since the checks below dereference both.
    ASSERT_TRUE(pPlaced->transform() && pBare->transform());
    EXPECT_NE(f.parts[0]->transform(), pPlaced->transform());
    // The part's own translation acts first and the reflection after it, both inside the parent's
    // space.
    EXPECT_EQ(f.Pass(0) * zvl::Mat4d::fromTranslation(zvl::Vec3d(0, 1, 0)), pPlaced->transform()->localTransform());
    // Under the source's parent, its world placement updated once.
    EXPECT_EQ(f.parent.p(), pPlaced->transform()->parent());
    EXPECT_EQ(f.parent->worldTransform() * pPlaced->transform()->localTransform(),
              pPlaced->transform()->worldTransform());
    // A part without a transform is placed by the pass alone, without parent.
    EXPECT_EQ(f.Pass(0), pBare->transform()->localTransform());
    EXPECT_EQ(nullptr, pBare->transform()->parent());
    // Pass 0 reflects: own effect with clockwise front faces and the source's
    // states; the source effect is unchanged.
    for (size_t i = 0; i < 2; ++i)
    {
        const zvl::Part* pCopy = f.model->part(i);
        EXPECT_TRUE(MirrorModelFixture::FrontFaceCW(pCopy)) << i;
        // The copy needs its own effect because a front face state set on a shared one would turn
        // the source's faces too. The depth state is still the same object.
        EXPECT_NE(f.parts[i]->effect(), pCopy->effect());
        EXPECT_EQ(f.parts[i]->effect()->renderState(zvl::RenderState::DEPTH),
                  pCopy->effect()->renderState(zvl::RenderState::DEPTH));
        EXPECT_EQ(nullptr, f.parts[i]->effect()->renderState(zvl::RenderState::FRONT_FACE));
    }
}

TEST(MirrorModel, TwoPassesWithMasterPlaneGiveFiveCopiesPerPart)
{
    MirrorModelFixture f;
    f.handler.SetNumPasses(2);
    f.handler.SetMasterPlane(KRPlane(0.0, 1.0, 0.0, 0.0));
    KRMatrix4 master;
    ASSERT_TRUE(f.handler.GetMasterPlaneMatrix(&master));
    const zvl::Mat4d m = KRZvlConvertApi::toMat4d(master);
    KRFrame::BuildMirrorZvlModel(f.handler, &f.parts, f.model.p());
    // Two parts times five placements: two passes, the master plane, and the master plane applied
    // to each pass.
    ASSERT_EQ(10u, f.model->partCount());
    // Placements in order: P0, P1 (sweep 0); M, M·P0, M·P1 (sweep 1). Both
    // passes reflect; the master plane reflects once more, so the master
    // copy of the original is reflected and those of the passes are not.
    const std::vector<zvl::Mat4d> placements = {f.Pass(0), f.Pass(1), m, m * f.Pass(0), m * f.Pass(1)};
    const bool abReflected[] = {true, true, true, false, false};
    for (size_t c = 0; c < 5; ++c)
    {
        // Copies are grouped by placement, with the parts in source order inside each group:
        // placement 3 holds parts 6 and 7. The part without a transform is compared because its
        // local matrix is the placement alone.
        const zvl::Part* pBare = f.model->part(2 * c + 1);
        EXPECT_EQ(placements[c], pBare->transform()->localTransform()) << c;
        EXPECT_EQ(abReflected[c], MirrorModelFixture::FrontFaceCW(f.model->part(2 * c))) << c;
        EXPECT_EQ(abReflected[c], MirrorModelFixture::FrontFaceCW(pBare)) << c;
        if (!abReflected[c])
        {
            // Two reflections cancel out, so the winding is right as it is and the copy can share
            // the source's effect.
            EXPECT_EQ(f.parts[1]->effect(), pBare->effect()) << c;
        }
    }
}

TEST(MirrorModel, TransformChildrenFollowTheirParent)
{
    zvl::ref<zvl::Transform> parent = new zvl::Transform;
    zvl::ref<zvl::Transform> child = new zvl::Transform;
    parent->addChild(child.p());
    child->setLocalTransform(zvl::Mat4d::fromTranslation(zvl::Vec3d(0, 1, 0)));
    parent->setLocalTransform(zvl::Mat4d::fromTranslation(zvl::Vec3d(2, 0, 0)));
    // One update on the parent reaches the child: (2, 0, 0) and (0, 1, 0) add up to (2, 1, 0).
    parent->updateWorldTransform();
    EXPECT_EQ(zvl::Mat4d::fromTranslation(zvl::Vec3d(2, 1, 0)), child->worldTransform());
    zvl::ref<zvl::Transform> other = new zvl::Transform;
    // A transform has one parent at a time, so adding the child here also takes it out of the
    // first parent's list.
    other->addChild(child.p());
    EXPECT_EQ(0u, parent->childCount());
    EXPECT_EQ(other.p(), child->parent());
    // The local reference keeps the child alive after its removal, so its cleared parent pointer
    // can still be read.
    other->removeAllChildren();
    EXPECT_EQ(nullptr, child->parent());
}
