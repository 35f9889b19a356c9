/*
 * Tests how a part's scalar, vector and displacement results are blended from two inputs, or
 * scaled up from zero, for states that lie between stored ones. The helpers build small inputs
 * with known ids, mappings and values, and the tests pass them to a default-constructed result and
 * inspect its data. Throughout, DBL_MAX marks an undefined value, which has to survive the
 * arithmetic. Inputs that cannot be paired must leave the result without data instead of partly
 * filled.
 */
#include "AssertTestSupport.h"
#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

// Returns a new object that the tests put straight into a zvl::ref. Empty values give a result
// that has an id but no data part, and then the mapping and averages are ignored.
KRPartScalarResult* NewScalar(const std::vector<double>& values, KRFEMResultMappingType mapping,
                              const std::vector<double>& nodeAverages = {})
{
    KRPartScalarResult* pResult = new KRPartScalarResult;
    pResult->SetID(KRResultID(4, 1));
    if (values.empty())
        return pResult;
    KRDataPartScalarResult* pData = new KRDataPartScalarResult;
    KRRealArray afValues;
    for (double f : values) afValues.AddGrow(f);
    pData->CopyResults(afValues);
    pData->SetResultMapping(mapping);
    if (!nodeAverages.empty())
    {
        KRRealArray* pafAverages = new KRRealArray;
        for (double f : nodeAverages) pafAverages->AddGrow(f);
        pData->SetNodeAverageResult(pafAverages);
    }
    // Comes after the values are filled in, since the range is derived from them.
    pData->RecomputeMinMax();
    pResult->SetDataScalarPart(pData);
    return pResult;
}

KRPartVectorResult* NewVectors(const std::vector<KRVector>& vectors, KRFEMResultMappingType mapping)
{
    KRPartVectorResult* pResult = new KRPartVectorResult;
    pResult->SetID(KRResultID(3, -1));
    KRDataPartVectorResult* pData = new KRDataPartVectorResult;
    KRVectorArray aVectors;
    for (const KRVector& v : vectors) aVectors.AddGrow(v);
    pData->CopyVectors(aVectors);
    pData->SetResultMapping(mapping);
    pResult->SetDataVectorPart(pData);
    return pResult;
}

// The node count is fixed first, then the slots are set by index; an empty list would give nodes
// with a count of zero.
KRNodes* NewNodes(const std::vector<KRVector>& positions)
{
    KRNodes* pNodes = new KRNodes(false, false);
    EXPECT_TRUE(pNodes->SetNumNodes(static_cast<int>(positions.size())));
    for (size_t i = 0; i < positions.size(); ++i) pNodes->Set(static_cast<int>(i), positions[i]);
    return pNodes;
}

// With no positions the data part still exists and carries its scale factor, but has no nodes.
// This differs from NewScalar, where empty input means no data part.
KRPartDisplacements* NewDisplacements(int iID, const std::vector<KRVector>& positions, double fScale)
{
    KRPartDisplacements* pResult = new KRPartDisplacements;
    pResult->SetID(iID);
    KRDataPartDisplacements* pData = new KRDataPartDisplacements;
    pData->SetCurrentScaleFactor(fScale);
    if (!positions.empty())
        pData->SetNodes(NewNodes(positions));
    pResult->SetDataPart(pData);
    return pResult;
}

} // namespace

TEST(PartResults, ScalarInterpolationBlendsEachValueAndKeepsUndefined)
{
    struct Case
    {
        double a, b, t, expected;
    };
    // The blend is a + (b - a) * t, so 10 and 20 at 0.25 give 12.5. A t of 2 gives 30: the factor
    // is not clamped to the range 0 to 1. If either input is DBL_MAX the result is DBL_MAX, not a
    // huge number halfway to it.
    const Case cases[] = {
        {10.0, 20.0, 0.25, 12.5}, {10.0, 20.0, 0.0, 10.0}, {10.0, 20.0, 1.0, 20.0},
        {10.0, 20.0, 2.0, 30.0},  {DBL_MAX, 20.0, 0.5, DBL_MAX}, {10.0, DBL_MAX, 0.5, DBL_MAX},
    };
    for (const Case& c : cases)
    {
        zvl::ref<KRPartScalarResult> r0 = NewScalar({c.a, 1.0}, KRFEM_RESMAPPING_ELEMENT);
        zvl::ref<KRPartScalarResult> r1 = NewScalar({c.b, 3.0}, KRFEM_RESMAPPING_ELEMENT);
        KRPartScalarResult result;
        result.CreateInterpolatedResult(*r0, *r1, c.t);
        ASSERT_NE(nullptr, result.GetDataScalarPart()) << c.a << " " << c.b << " " << c.t;
        EXPECT_EQ(c.expected, result.GetDataScalarPart()->GetValue(0)) << c.a << " " << c.b << " " << c.t;
        EXPECT_EQ(KRFEM_RESMAPPING_ELEMENT, result.GetResultMappingType());
        EXPECT_EQ(KRResultID(4, 1), result.GetID());
        // The result must own separate data even at t = 0, where its values equal the first
        // input's; sharing would let a change to one show in the other.
        EXPECT_NE(r0->GetDataScalarPart(), result.GetDataScalarPart());
    }
}

TEST(PartResults, NodeAveragesAreBlendedToo)
{
    // One element value but two node averages: the two arrays have their own lengths and are
    // blended separately. At 0.5 the value is (0 + 8) / 2 = 4 and the averages are (2 + 6) / 2 = 4
    // and (4 + 8) / 2 = 6.
    zvl::ref<KRPartScalarResult> r0 = NewScalar({0.0}, KRFEM_RESMAPPING_ELEMENT, {2.0, 4.0});
    zvl::ref<KRPartScalarResult> r1 = NewScalar({8.0}, KRFEM_RESMAPPING_ELEMENT, {6.0, 8.0});
    KRPartScalarResult result;
    result.CreateInterpolatedResult(*r0, *r1, 0.5);
    ASSERT_NE(nullptr, result.GetDataScalarPart());
    EXPECT_EQ(4.0, result.GetDataScalarPart()->GetValue(0));
    EXPECT_EQ(4.0, result.GetDataScalarPart()->GetNodeAverageValue(0));
    EXPECT_EQ(6.0, result.GetDataScalarPart()->GetNodeAverageValue(1));
}

TEST(PartResults, InterpolationFromZeroScalesDefinedValues)
{
    zvl::ref<KRPartScalarResult> res = NewScalar({4.0, -2.0, DBL_MAX}, KRFEM_RESMAPPING_NODES);
    KRPartScalarResult result;
    result.CreateInterpolatedResultFromZero(*res, 0.5);
    const KRDataPartScalarResult* pData = result.GetDataScalarPart();
    ASSERT_NE(nullptr, pData);
    EXPECT_EQ(2.0, pData->GetValue(0));
    EXPECT_EQ(-1.0, pData->GetValue(1));
    // The undefined entry is passed through; scaling it by 0.5 would turn it into an ordinary,
    // very large value.
    EXPECT_EQ(DBL_MAX, pData->GetValue(2));
    EXPECT_EQ(KRFEM_RESMAPPING_NODES, result.GetResultMappingType());
    // The input is only read: its first value is still 4 and not the scaled 2.
    EXPECT_EQ(4.0, res->GetDataScalarPart()->GetValue(0));
}

TEST(PartResults, MissingDataLeavesTheIdAndNoData)
{
    zvl::ref<KRPartScalarResult> r0 = NewScalar({1.0}, KRFEM_RESMAPPING_NODES);
    zvl::ref<KRPartScalarResult> r1 = NewScalar({}, KRFEM_RESMAPPING_NODES);
    KRPartScalarResult result;
    // Old data is put in first, to show that a failed interpolation removes it rather than leaving
    // values of an earlier state under the new id.
    result.SetDataScalarPart(new KRDataPartScalarResult);
    // The inputs' mappings differ here (99 without data): the assertion goes on.
    asserttest::ContinueOnAssert goOn;
    result.CreateInterpolatedResult(*r0, *r1, 0.5);
    EXPECT_EQ(nullptr, result.GetDataScalarPart());
    EXPECT_EQ(KRFEM_RESMAPPING_UNKNOWN, result.GetResultMappingType());
    // The id is taken from the first input even though no data could be made.
    EXPECT_EQ(KRResultID(4, 1), result.GetID());
}

// Two states' parts paired by index may have different meshes: the counts
// are compared before the values are read pairwise.
TEST(PartResults, MismatchedValueCountsGiveNoDataInsteadOfReadingPastTheShorter)
{
    zvl::ref<KRPartScalarResult> r0 = NewScalar({1.0, 2.0, 3.0}, KRFEM_RESMAPPING_NODES);
    zvl::ref<KRPartScalarResult> r1 = NewScalar({1.0}, KRFEM_RESMAPPING_NODES);
    KRPartScalarResult result;
    result.CreateInterpolatedResult(*r0, *r1, 0.5);
    EXPECT_EQ(nullptr, result.GetDataScalarPart());

    zvl::ref<KRPartVectorResult> v0 = NewVectors({KRVector(1, 0, 0), KRVector(0, 1, 0)}, KRFEM_RESMAPPING_NODES);
    zvl::ref<KRPartVectorResult> v1 = NewVectors({KRVector(1, 0, 0)}, KRFEM_RESMAPPING_NODES);
    KRPartVectorResult vectors;
    vectors.CreateInterpolatedResult(*v0, *v1, 0.5);
    EXPECT_EQ(nullptr, vectors.GetDataVectorPart());

    // The ids and scales agree, so the node counts, two against one, are the only reason for the
    // missing data.
    zvl::ref<KRPartDisplacements> d0 = NewDisplacements(4, {KRVector(0, 0, 0), KRVector(1, 0, 0)}, 1.0);
    zvl::ref<KRPartDisplacements> d1 = NewDisplacements(4, {KRVector(0, 0, 0)}, 1.0);
    KRPartDisplacements displacements;
    displacements.CreateInterpolatedDisplacements(*d0, *d1, 0.5);
    EXPECT_EQ(nullptr, displacements.GetDataPart());
}

// An element-mapped vector result stays element-mapped when interpolated.
TEST(PartResults, InterpolatedVectorsKeepTheFirstInputsMapping)
{
    zvl::ref<KRPartVectorResult> v0 = NewVectors({KRVector(0, 0, 0), KRVector(2, 2, 2)}, KRFEM_RESMAPPING_ELEMENT);
    // One undefined component is enough to make the whole vector undefined. The first vector is
    // defined in both inputs and gives 0 + (4 - 0) * 0.25 = 1 in x.
    zvl::ref<KRPartVectorResult> v1 = NewVectors({KRVector(4, 0, 0), KRVector(DBL_MAX, 0, 0)}, KRFEM_RESMAPPING_ELEMENT);
    KRPartVectorResult result;
    result.CreateInterpolatedResult(*v0, *v1, 0.25);
    ASSERT_NE(nullptr, result.GetDataVectorPart());
    EXPECT_EQ(KRFEM_RESMAPPING_ELEMENT, result.GetResultMappingType());
    EXPECT_EQ(KRVector(1, 0, 0), result.GetDataVectorPart()->GetVector(0));
    EXPECT_TRUE(result.GetDataVectorPart()->GetVector(1).IsUndefined());
    EXPECT_EQ(nullptr, result.GetNodeAverageVectorArray());
}

TEST(PartResults, VectorArrayByMapping)
{
    zvl::ref<KRPartVectorResult> v = NewVectors({KRVector(1, 2, 3)}, KRFEM_RESMAPPING_ELEMENT);
    // Without an argument the result returns its own array, which for this element-mapped input is
    // the same one that asking for the element mapping gives.
    EXPECT_EQ(v->GetVectorArray(), v->GetVectorArray(KRFEM_RESMAPPING_ELEMENT));
    // Per node: the node averages, of which there are none yet.
    EXPECT_EQ(nullptr, v->GetVectorArray(KRFEM_RESMAPPING_NODES));
    EXPECT_EQ(nullptr, v->GetVectorArray(KRFEM_RESMAPPING_ELEMENT_NODES));
    // A result without a data part must answer these queries with null and the unknown mapping.
    const KRPartVectorResult empty;
    EXPECT_EQ(nullptr, empty.GetVectorArray());
    EXPECT_EQ(KRFEM_RESMAPPING_UNKNOWN, empty.GetResultMappingType());
}

TEST(PartResults, DisplacementsInterpolateWithTheFirstInputsIdAndScale)
{
    // The ids and scales differ on purpose. The result must take 7 and 3.0 from the first input,
    // not the blended scale 4.0; only the positions are interpolated, such as x from 0 and 4 to 2.
    zvl::ref<KRPartDisplacements> d0 = NewDisplacements(7, {KRVector(0, 0, 0), KRVector(2, 0, 0)}, 3.0);
    zvl::ref<KRPartDisplacements> d1 = NewDisplacements(8, {KRVector(4, 0, 0), KRVector(2, 4, 0)}, 5.0);
    KRPartDisplacements result;
    result.CreateInterpolatedDisplacements(*d0, *d1, 0.5);
    EXPECT_EQ(7, result.GetID());
    ASSERT_NE(nullptr, result.GetNodes());
    EXPECT_EQ(KRVector(2, 0, 0), result.GetNodes()->Get(0));
    EXPECT_EQ(KRVector(2, 2, 0), result.GetNodes()->Get(1));
    EXPECT_EQ(3.0, result.GetDataPart()->GetCurrentScaleFactor());

    // The result object is reused while it still holds nodes from the call above, so the null data
    // part shows that they are dropped. The id still changes to the first input's 9.
    zvl::ref<KRPartDisplacements> none = NewDisplacements(9, {}, 1.0);
    result.CreateInterpolatedDisplacements(*none, *d1, 0.5);
    EXPECT_EQ(9, result.GetID());
    EXPECT_EQ(nullptr, result.GetDataPart());
}
