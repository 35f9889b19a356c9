// The sweep of a cutting plane through the bar: frame count, per-frame
// distance from the model's box, the moved cuts of the generated frames, the
// parts the clones share with frame 0, and the checks of misuse.

#include "UgFeatureTestSupport.h"

#include "qlnUgCuttingPlane.h"
#include "qlnUgCuttingPlaneAnimation.h"

#include "DisplayParts/KROPart.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"

#include <cmath>

using namespace qln::ug;
using ugtest::ContinueAndRecord;
using ugtest::UgBarModel;

namespace {

// The point of the cut frame i computed (the only plane of the model).
KRVector ugCutPoint(UgBarModel& m, int frameIndex)
{
    const KRDisplayCutPlane* cut = m.frame(frameIndex)->GetCutPlane(0);
    return cut ? cut->GetComputedParameters().GetPos() : KRVector(-99, -99, -99);
}

struct UgSweep
{
    explicit UgSweep(const qln::Vec3d& normal = qln::Vec3d(1, 0, 0)) : m({1, 2})
    {
        plane->setPoint(qln::Vec3d(0.25, 0.5, 0.5));
        plane->setNormal(normal);
        m.model->addCuttingPlane(plane.p());
        EXPECT_TRUE(m.update());
    }
    UgBarModel m;
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
};

} // namespace

TEST(UgCuttingPlaneAnimation, DefaultSweepMovesByTheDiagonalOverThirty)
{
    UgSweep s;
    CuttingPlaneAnimation animation(s.m.model.p(), 0);
    animation.generateAnimation();
    ASSERT_EQ(30u, s.m.model->frameCount());
    // The bar's box is 3 x 1 x 1.
    const double step = std::sqrt(11.0) / 30.0;
    for (int i : {1, 2, 29})
    {
        EXPECT_NEAR(0.25 + i * step, ugCutPoint(s.m, i).x, 1e-9) << i;
        EXPECT_EQ(0.5, ugCutPoint(s.m, i).y);
    }
    // Frame 0 is not touched; the clones share its data parts.
    EXPECT_EQ(0.25, ugCutPoint(s.m, 0).x);
    ASSERT_GT(s.m.frame(0)->GetNumParts(), 0);
    for (int i : {1, 29})
        EXPECT_EQ(s.m.frame(0)->GetPart(0)->GetDataPart(), s.m.frame(i)->GetPart(0)->GetDataPart()) << i;
}

TEST(UgCuttingPlaneAnimation, CountAndDistanceAreTheHosts)
{
    const struct
    {
        qln::Vec3d normal;
        size_t frames;
        double distance;
        double expectedStep;
    } cases[] = {
        {qln::Vec3d(0, 0, 2), 4, 1.0, 1.0},
        {qln::Vec3d(1, 0, 0), 3, 0.0, 0.0},
        {qln::Vec3d(1, 0, 0), 3, -0.1, -0.1},
    };
    for (const auto& c : cases)
    {
        UgSweep s(c.normal);
        CuttingPlaneAnimation animation(s.m.model.p(), 0);
        animation.setFrameCount(c.frames);
        animation.setPerFrameDistance(c.distance);
        animation.generateAnimation();
        ASSERT_EQ(c.frames, s.m.model->frameCount());
        const bool alongZ = c.normal.z() != 0;
        for (int i = 1; i < static_cast<int>(c.frames); ++i)
        {
            const KRVector p = ugCutPoint(s.m, i);
            EXPECT_NEAR((alongZ ? 0.5 : 0.25) + i * c.expectedStep, alongZ ? p.z : p.x, 1e-12) << i;
        }
    }
    // One frame: the model keeps frame 0 only.
    UgSweep single;
    CuttingPlaneAnimation animation(single.m.model.p(), 0);
    animation.setFrameCount(1);
    animation.generateAnimation();
    EXPECT_EQ(1u, single.m.model->frameCount());
}

TEST(UgCuttingPlaneAnimation, GeneratedCutsStayUntilThePlaneChanges)
{
    UgSweep s;
    CuttingPlaneAnimation animation(s.m.model.p(), 0);
    animation.setFrameCount(4);
    animation.setPerFrameDistance(0.5);
    animation.generateAnimation();
    s.m.model->setCurrentFrameIndex(2);
    ASSERT_TRUE(s.m.update(UnstructGridModel::CUTTING_PLANES));
    EXPECT_EQ(1.25, ugCutPoint(s.m, 2).x);
    s.plane->setPoint(qln::Vec3d(2.5, 0.5, 0.5));
    ASSERT_TRUE(s.m.update(UnstructGridModel::CUTTING_PLANES));
    EXPECT_EQ(2.5, ugCutPoint(s.m, 2).x);
}

TEST(UgCuttingPlaneAnimation, ChecksRefuseMisuse)
{
    UgSweep s;
    ContinueAndRecord record;
    CuttingPlaneAnimation beyond(s.m.model.p(), s.m.model->cuttingPlaneCount());
    EXPECT_TRUE(record.has("cuttingPlaneIndex < model->cuttingPlaneCount()", "Illegal cutting plane index"));
    CuttingPlaneAnimation none(nullptr, 0);
    EXPECT_TRUE(record.has("model", "The model parameter cannot be NULL"));
    none.generateAnimation();
    CuttingPlaneAnimation animation(s.m.model.p(), 0);
    animation.setFrameCount(0);
    EXPECT_TRUE(record.has("frameCount > 0", "Frame count cannot be 0"));
    animation.generateAnimation();
    EXPECT_EQ(30u, s.m.model->frameCount());
    // Without frames there is nothing to sweep.
    record.clear();
    s.m.model->clearVisualization();
    animation.generateAnimation();
    EXPECT_TRUE(record.has("pBaseFrame"));
    EXPECT_EQ(0u, s.m.model->frameCount());
}
