// Bulk values through the grid API on the bar of three unit hexahedra along
// x (part 10, scalar 1 = x at every node, vector 2 = (x, 1, 0)): part values,
// the regions of a cut across the bar, and the failures the front answers
// itself (frame, plane index, output).

#include "UgFeatureTestSupport.h"

#include "qlnUgBulkCalculation.h"
#include "qlnUgCuttingPlane.h"

#include <cfloat>
#include <vector>

using namespace qln::ug;
using ugtest::UgBarModel;

namespace {

// A plane square to the x axis through the middle of the bar's unit cross-section. It maps scalar
// 1, so every value on the cut equals the x passed in.
qln::PtrRef<CuttingPlane> ugBulkPlane(double x)
{
    qln::PtrRef<CuttingPlane> plane = new CuttingPlane;
    plane->setPoint(qln::Vec3d(x, 0.5, 0.5));
    plane->setNormal(qln::Vec3d(1, 0, 0));
    plane->setMapScalarResultId(1);
    return plane;
}

} // namespace

TEST(UgBulkCalculation, DefaultRecordIsUndefined)
{
    const BulkValues v;
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, v.geometryIndex);
    EXPECT_EQ(-1, v.partId);
    // An unset value reads DBL_MAX rather than 0, since 0 is a valid minimum, as in the bar below.
    // The counts do start at 0.
    for (double d : {v.surfaceElementMin, v.surfaceElementMax, v.surfaceElementAverage, v.surfaceElementIntegral,
                     v.volumeElementMin, v.volumeElementMax, v.volumeElementAverage, v.volumeElementIntegral,
                     v.surfaceNodeMin, v.surfaceNodeMax, v.surfaceNodeAverage, v.volumeNodeMin, v.volumeNodeMax,
                     v.volumeNodeAverage, v.surfaceArea, v.volume})
        EXPECT_EQ(DBL_MAX, d);
    EXPECT_EQ(0u, v.surfaceElementCount);
    EXPECT_EQ(0u, v.nodeCount);
    EXPECT_EQ(0u, v.elementCount);
    EXPECT_EQ(qln::UNDEFINED_VECTOR, v.boundingBoxCenter);
}

TEST(UgBulkCalculation, PartValuesOfTheBar)
{
    UgBarModel m;
    ASSERT_TRUE(m.update());
    BulkCalculation calculation(m.model.p(), 0);
    BulkValues v;
    ASSERT_TRUE(calculation.getPartValues(0, 10, SCALAR, 1, &v));
    EXPECT_EQ(0u, v.geometryIndex);
    EXPECT_EQ(10, v.partId);
    EXPECT_EQ(3u, v.elementCount);
    // Neighbouring hexahedra share their nodes: four cross-sections of 2 x 2 nodes give 16, not 3
    // * 8 = 24.
    EXPECT_EQ(16u, v.nodeCount);
    // The two inner joints hide two faces each: 3 * 6 - 2 * 2 = 14. All are unit squares, hence
    // the area of 14 below.
    EXPECT_EQ(14u, v.surfaceElementCount) << "the outer faces of three hexahedra in a row";
    EXPECT_NEAR(3.0, v.volume, 1e-9);
    EXPECT_NEAR(14.0, v.surfaceArea, 1e-6);
    EXPECT_DOUBLE_EQ(0.0, v.volumeNodeMin);
    EXPECT_DOUBLE_EQ(3.0, v.volumeNodeMax);
    // Each x from 0 to 3 has four nodes, so the mean is (0 + 1 + 2 + 3) / 4 = 1.5.
    EXPECT_NEAR(1.5, v.volumeNodeAverage, 1e-12);
    EXPECT_EQ(qln::Vec3d(0, 0, 0), v.boundingBoxMin);
    EXPECT_EQ(qln::Vec3d(3, 1, 1), v.boundingBoxMax);
    EXPECT_EQ(qln::Vec3d(1.5, 0.5, 0.5), v.boundingBoxCenter);
}

TEST(UgBulkCalculation, FailuresLeaveTheRecordAsItWas)
{
    UgBarModel m;
    ASSERT_TRUE(m.update());
    BulkValues v;
    // A marker no call here would write, so the check at the end shows that neither failed call
    // touched the record.
    v.partId = 77;
    BulkCalculation pastFrames(m.model.p(), 1);
    EXPECT_FALSE(pastFrames.getPartValues(0, 10, SCALAR, 1, &v));
    std::vector<BulkValues> list;
    // With this plane, index 0 is valid for the cut query, which leaves the frame index as the
    // reason for the refusal.
    m.model->addCuttingPlane(ugBulkPlane(1.5).p());
    ASSERT_TRUE(m.update());
    EXPECT_FALSE(pastFrames.getCutplaneValues(0, SCALAR, 1, &list));
    EXPECT_TRUE(list.empty());

    BulkCalculation calculation(m.model.p(), 0);
    EXPECT_FALSE(calculation.getPartValues(0, 11, SCALAR, 1, &v)) << "no part 11";
    EXPECT_EQ(77, v.partId);
}

TEST(UgBulkCalculation, CutRegionsAppendAfterWhatTheListHolds)
{
    UgBarModel m;
    m.model->addCuttingPlane(ugBulkPlane(1.5).p());
    ASSERT_TRUE(m.update());
    BulkCalculation calculation(m.model.p(), 0);
    // The list starts with one marked record, so both a cleared list and an overwritten entry
    // would show.
    std::vector<BulkValues> list(1);
    list[0].partId = 55;
    EXPECT_FALSE(calculation.getCutplaneValues(1, SCALAR, 1, &list)) << "one plane only";
    ASSERT_EQ(1u, list.size());

    ASSERT_TRUE(calculation.getCutplaneValues(0, SCALAR, 1, &list));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(55, list[0].partId);
    const BulkValues& cut = list[1];
    EXPECT_EQ(10, cut.partId);
    EXPECT_EQ(0u, cut.geometryIndex);
    // At x = 1.5 the plane crosses only the middle hexahedron, which spans 1 to 2. The region is
    // one unit square, and as the scalar is x, its minimum and maximum are both 1.5.
    EXPECT_EQ(1u, cut.elementCount);
    EXPECT_NEAR(1.0, cut.surfaceArea, 1e-6);
    EXPECT_NEAR(1.5, cut.surfaceElementMin, 1e-6);
    EXPECT_NEAR(1.5, cut.surfaceElementMax, 1e-6);
    EXPECT_NEAR(1.5, cut.boundingBoxCenter.x(), 1e-6);
    EXPECT_NEAR(0.5, cut.boundingBoxCenter.y(), 1e-6);
}

TEST(UgBulkCalculation, MissingModelOrOutputIsReported)
{
    UgBarModel m;
    ASSERT_TRUE(m.update());
    // Must exist before the constructor call with the null model, because that call already fails
    // a check. The test can then go on to the return values.
    ugtest::ContinueAndRecord recorder;
    BulkCalculation none(nullptr, 0);
    EXPECT_TRUE(recorder.has("model"));
    BulkValues v;
    EXPECT_FALSE(none.getPartValues(0, 10, SCALAR, 1, &v));

    // Cleared before each step, so that a message left by an earlier call cannot satisfy the next
    // check.
    recorder.clear();
    BulkCalculation calculation(m.model.p(), 0);
    EXPECT_FALSE(calculation.getPartValues(0, 10, SCALAR, 1, nullptr));
    EXPECT_TRUE(recorder.has("bulkValues", "bulkValues cannot be NULL")) << recorder.all();
    recorder.clear();
    EXPECT_FALSE(calculation.getCutplaneValues(0, SCALAR, 1, nullptr));
    EXPECT_TRUE(recorder.has("bulkValues", "bulkValues cannot be NULL")) << recorder.all();
}
