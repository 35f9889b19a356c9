/*
 * Tests the data side of a KRFeatureExtractionResult: splitting shared vertices, averaging polygon
 * values back to nodes, and appending one result to another. Small helpers turn plain vectors into
 * the library's arrays and back, so each test sets up a result, calls one operation and compares
 * whole lists. Splitting replaces the triangle and segment indices but records the original vertex
 * of every split one, and the averages rely on that record to answer per original vertex.
 * Appending has to come before splitting and must keep polygon data in the order triangles, then
 * segments.
 */
#include "Algorithms/KROFeatureExtractionResult.h"

#include "../Foundation/ExpectAssert.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROVectorArray.h"
#include "zvlConstants.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using krtest::ExpectAssert;
using UInts = std::vector<unsigned int>;

zvl::ref<zvl::Array<unsigned int>> UIntArray(const UInts& values)
{
    return new zvl::Array<unsigned int>(values.data(), values.size());
}

// Callers pass p() of the returned temporary straight to SetVertexArray. The temporary reference
// ends with that statement, so the result must hold a reference of its own by then.
zvl::ref<zvl::Array<zvl::Vec3f>> Vertices(const std::vector<zvl::Vec3f>& values)
{
    return new zvl::Array<zvl::Vec3f>(values.data(), values.size());
}

// A null array and an empty one both come back as an empty list, so tests that care about the
// difference ask isNull themselves.
UInts Items(const zvl::ref<zvl::Array<unsigned int>>& array)
{
    return array.notNull() ? UInts(array->begin(), array->end()) : UInts();
}

// Copies the values out, so expected and actual can be compared as vectors. No array gives an
// empty list, which then differs from any expected averages.
std::vector<double> Values(const KRRealArray* pValues)
{
    return pValues ? std::vector<double>(pValues->GetDataPtr(), pValues->GetDataPtr() + pValues->GetNumItems())
                   : std::vector<double>();
}

// Ownership passes to whoever takes the raw pointer; the tests assign it to a result's member and
// do not delete it.
KRDataPartScalarResult* Scalars(KRFEMResultMappingType mapping, const std::vector<double>& values)
{
    KRDataPartScalarResult* pResult = new KRDataPartScalarResult;
    pResult->SetResultMapping(mapping);
    KRRealArray* pValues = new KRRealArray;
    // Skips the copy for an empty list, where data() may be null.
    if (!values.empty())
        pValues->CopyData(values.data(), static_cast<int>(values.size()));
    pResult->SetResults(pValues);
    return pResult;
}

KRDataPartVectorResult* Vectors(KRFEMResultMappingType mapping, const std::vector<KRVector>& values)
{
    KRDataPartVectorResult* pResult = new KRDataPartVectorResult;
    pResult->SetResultMapping(mapping);
    KRVectorArray* pValues = new KRVectorArray;
    pValues->CopyData(values.data(), static_cast<int>(values.size()));
    pResult->SetVectors(pValues);
    return pResult;
}

// Two triangles over a flat unit square (vertices 0..3), and one segment
// 3 - 4 beside it.
void FillFlatSquare(KRFeatureExtractionResult* pResult, bool bWithLine)
{
    // Vertex 3 is shared by the second triangle and the segment, and vertex 4 belongs to the
    // segment alone. This lets the tests see whether segments count in averages and whether they
    // get vertices of their own.
    pResult->SetVertexArray(Vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}}).p());
    pResult->trianglesIndices = UIntArray({0, 1, 2, 0, 2, 3});
    // The source numbers 7, 8 and 9 differ from the polygon positions 0, 1 and 2, so mixing up the
    // two would show.
    pResult->trianglesSourceElementIndices = UIntArray({7, 8});
    if (bWithLine)
    {
        pResult->linesIndices = UIntArray({3, 4});
        pResult->linesSourceElementIndices = UIntArray({9});
    }
}

// A new result has no arrays, and -1 stands for "not set" in its part index and state.
TEST(KRFeatureExtractionResult, DefaultsAndOverrides)
{
    KRFeatureExtractionResult result;
    EXPECT_TRUE(result.vertexArray.isNull());
    EXPECT_EQ(nullptr, result.CurrentVertexArray());
    EXPECT_EQ(nullptr, result.pDataScl);
    EXPECT_EQ(-1, result.partIndex);
    EXPECT_EQ(-1, result.partInstanceID.iStateID);
    EXPECT_TRUE(result.transformationMatrix.isIdentity());
    EXPECT_FALSE(result.HasOverrideSurfaceColor());
    EXPECT_FALSE(result.HasOverrideDrawStyle());

    result.SetOverrideSurfaceColor(KRByteColor(1, 2, 3));
    result.SetOverrideDrawStyle(KR_DRAWSTYLE_OUTLINE);
    EXPECT_TRUE(result.HasOverrideSurfaceColor());
    EXPECT_EQ(KRByteColor(1, 2, 3), result.GetOverrideSurfaceColor());
    EXPECT_EQ(KR_DRAWSTYLE_OUTLINE, result.GetOverrideDrawStyle());
}

// With one value per polygon no corner may be shared: 2 * 3 triangle corners and 2 segment ends
// give 8 vertices.
TEST(KRFeatureExtractionResult, PerElementScalarsSplitEveryCorner)
{
    KRFeatureExtractionResult result;
    FillFlatSquare(&result, true);
    // Keeps the index array from before the split, to show that this same object, not a copy, is
    // kept as the original indices.
    const auto shared = result.trianglesIndices;
    result.pDataScl = Scalars(KRFEM_RESMAPPING_ELEMENT, {1, 2, 3});
    result.splitNodes();

    ASSERT_TRUE(result.IsSplit());
    EXPECT_EQ((UInts{0, 1, 2, 3, 4, 5}), Items(result.trianglesIndices));
    EXPECT_EQ((UInts{6, 7}), Items(result.linesIndices));
    // Entry i is the original vertex behind split vertex i: the corners of both triangles in
    // order, then the segment's ends 3 and 4. Split vertex 7 is therefore original vertex 4 at (0,
    // 2, 0).
    EXPECT_EQ((UInts{0, 1, 2, 0, 2, 3, 3, 4}), Items(result.perVertexOriginalIndices));
    EXPECT_EQ(shared.p(), result.originalTrianglesIndices.p());
    ASSERT_EQ(8u, result.CurrentVertexArray()->size());
    EXPECT_EQ(result.splittedVertexArray.p(), result.CurrentVertexArray());
    EXPECT_EQ(zvl::Vec3f(0, 2, 0), result.splittedVertexArray->get(7));

    // A second call changes nothing.
    const auto split = result.splittedVertexArray;
    // Splitting again must do nothing; a second pass over the already replaced indices would lose
    // the link to the original vertices.
    result.splitNodes();
    EXPECT_EQ(split.p(), result.splittedVertexArray.p());
    EXPECT_EQ((UInts{6, 7}), Items(result.linesIndices));
}

// Without differing values per polygon, a vertex is split only where the surface has a crease, so
// the flat square keeps its corners shared.
TEST(KRFeatureExtractionResult, SplitsOnlyCreasesWithoutPerPolygonScalars)
{
    // Each case keeps the flat square's four shared vertices.
    struct Case
    {
        const char* name;
        KRFEMResultMappingType mapping; // 0: no scalar result
        bool bAllEqual;
    };
    const Case cases[] = {{"none", KRFEMResultMappingType(0), false},
                          {"nodes", KRFEM_RESMAPPING_NODES, false},
                          {"undefined", KRFEM_RESMAPPING_UNKNOWN, false},
                          {"all equal", KRFEM_RESMAPPING_ELEMENT, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRFeatureExtractionResult result;
        FillFlatSquare(&result, false);
        // A mapping of 0 leaves pDataScl null, the case of a result with geometry alone.
        if (c.mapping != 0)
            result.pDataScl = Scalars(c.mapping, {1, 2, 3, 4});
        // Set before the split, as it lifts the need for separate corners that values per element
        // would bring.
        if (c.bAllEqual)
            result.SetMapScalarResultAllEqual();
        result.splitNodes();
        // The result counts as split although no vertex was doubled: the flag says that the step
        // was done, not that the geometry changed.
        ASSERT_TRUE(result.IsSplit());
        // The source has five vertices, but no polygon here uses vertex 4, so it gets no place in
        // the split array.
        EXPECT_EQ(4u, result.splittedVertexArray->size());
        EXPECT_EQ((UInts{0, 1, 2, 0, 2, 3}), Items(result.trianglesIndices));
    }

    // A fold of 90 degrees along the shared edge 0 - 2 splits both of its
    // vertices; segments get their own vertices after the triangles'.
    KRFeatureExtractionResult folded;
    // The first triangle lies in z = 0 with normal (0, 0, 1). The second stands on the diagonal
    // with a normal along (1, -1, 0), at right angles to the first.
    folded.SetVertexArray(Vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {5, 5, 5}}).p());
    folded.trianglesIndices = UIntArray({0, 1, 2, 0, 2, 3});
    // Vertex 1 is a triangle corner as well, yet the segment does not share it: its ends become
    // the new vertices 6 and 7.
    folded.linesIndices = UIntArray({4, 1});
    folded.splitNodes();
    EXPECT_EQ((UInts{0, 1, 2, 3, 4, 5}), Items(folded.trianglesIndices));
    EXPECT_EQ((UInts{0, 1, 2, 0, 2, 3, 4, 1}), Items(folded.perVertexOriginalIndices));
    EXPECT_EQ((UInts{6, 7}), Items(folded.linesIndices));
    EXPECT_EQ(zvl::Vec3f(5, 5, 5), folded.splittedVertexArray->get(6));
}

TEST(KRFeatureExtractionResult, SegmentsAloneStayUnsplit)
{
    KRFeatureExtractionResult result;
    result.SetVertexArray(Vertices({{0, 0, 0}, {1, 0, 0}}).p());
    result.linesIndices = UIntArray({0, 1});
    result.trianglesIndices = UIntArray({}); // present but empty counts as absent
    result.splitNodes();
    EXPECT_FALSE(result.IsSplit());
    EXPECT_EQ(result.vertexArray.p(), result.CurrentVertexArray());
}

// The split arrays describe the old vertices, so new ones must clear all three records; a leftover
// index record would point into the wrong array.
TEST(KRFeatureExtractionResult, SetVertexArrayDropsTheSplit)
{
    KRFeatureExtractionResult result;
    FillFlatSquare(&result, false);
    result.splitNodes();
    ASSERT_TRUE(result.IsSplit());
    auto fresh = Vertices({{3, 3, 3}});
    result.SetVertexArray(fresh.p());
    EXPECT_FALSE(result.IsSplit());
    EXPECT_EQ(fresh.p(), result.CurrentVertexArray());
    EXPECT_TRUE(result.splittedVertexArray.isNull());
    EXPECT_TRUE(result.perVertexOriginalIndices.isNull());
    EXPECT_TRUE(result.originalTrianglesIndices.isNull());
}

// A vertex gets the mean over the polygons that touch it. With 1, 3 and 10 per polygon, vertices 0
// and 2 get (1 + 3) / 2 = 2, vertex 1 gets 1, vertex 3 gets (3 + 10) / 2 = 6.5 and vertex 4 gets
// 10.
TEST(KRFeatureExtractionResult, NodeAveragesOfPolygonValues)
{
    const double U = KR_UNDEFINED_REAL;
    struct Case
    {
        const char* name;
        KRFEMResultMappingType mapping;
        // Values per element node hold 3 per triangle and then 2 per segment. In {1, 2, 3, 5, 6,
        // 7, 20, 30} vertex 3 takes 7 from its triangle and 20 from its segment end, so its mean
        // is 13.5.
        std::vector<double> values;
        bool bSplitFirst;
        std::vector<double> expected;
    };
    // Vertex 0 and 2 lie on both triangles, 3 on the second and the segment.
    const Case cases[] = {
        {"element", KRFEM_RESMAPPING_ELEMENT, {1, 3, 10}, false, {2, 1, 2, 6.5, 10}},
        {"element surface", KRFEM_RESMAPPING_ELEMENT_SURFACES, {1, 3, 10}, false, {2, 1, 2, 6.5, 10}},
        {"element after full split", KRFEM_RESMAPPING_ELEMENT, {1, 3, 10}, true, {2, 1, 2, 6.5, 10}},
        // Segment ends take their values after the 3T corner values.
        {"element nodes", KRFEM_RESMAPPING_ELEMENT_NODES, {1, 2, 3, 5, 6, 7, 20, 30}, false, {3, 2, 4.5, 13.5, 30}},
        // An undefined value leaves the defined ones their mean (mended:
        // it used to be added in and swamp the sum).
        {"undefined element left out", KRFEM_RESMAPPING_ELEMENT, {1, U, 10}, false, {1, 1, 1, 10, 10}},
        // Fewer values than polygons (a result read from a file): the
        // missing ones add nothing (mended: read past the array).
        {"values short", KRFEM_RESMAPPING_ELEMENT, {1}, false, {1, 1, 1, U, U}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRFeatureExtractionResult result;
        FillFlatSquare(&result, true);
        result.pDataScl = Scalars(c.mapping, c.values);
        // The contour scalars are averaged on their own, so each set must get its own averages
        // from the same call.
        result.pDataContour = Scalars(c.mapping, c.values);
        // After a split the corners have new numbers, yet the averages must still come out per
        // original vertex and be the same as without a split.
        if (c.bSplitFirst)
            result.splitNodes();
        result.ComputeNodeAverageValues();
        EXPECT_EQ(c.expected, Values(result.pDataScl->GetNodeAverageResults()));
        EXPECT_EQ(c.expected, Values(result.pDataContour->GetNodeAverageResults()));
    }
}

TEST(KRFeatureExtractionResult, NodeAveragesSkipVertexIndicesOutsideTheVertices)
{
    // Mended: an index from a file at or past the vertex count was written
    // through. A vertex no polygon touches is undefined.
    KRFeatureExtractionResult result;
    result.SetVertexArray(Vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {7, 7, 7}}).p());
    // Index 99 is out of range. Just that corner is skipped: the triangle's value 4 still counts
    // at vertices 0 and 2, giving (2 + 4) / 2 = 3 for both.
    result.trianglesIndices = UIntArray({0, 1, 2, 0, 99, 2});
    // The first end is too large even for a signed 32-bit integer, so a check done after a signed
    // conversion would see a negative number. The other end still counts, and vertex 1 gets (2 +
    // 8) / 2 = 5.
    result.linesIndices = UIntArray({4000000000u, 1});
    result.pDataScl = Scalars(KRFEM_RESMAPPING_ELEMENT, {2, 4, 8});
    result.ComputeNodeAverageValues();
    EXPECT_EQ((std::vector<double>{3, 5, 3, KR_UNDEFINED_REAL}), Values(result.pDataScl->GetNodeAverageResults()));

    // The same after a full split: the index record marks such corners.
    KRFeatureExtractionResult split;
    split.SetVertexArray(Vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}).p());
    split.trianglesIndices = UIntArray({0, 1, 2, 0, 99, 2});
    split.pDataScl = Scalars(KRFEM_RESMAPPING_ELEMENT, {2, 4});
    split.splitNodes();
    // The bad corner keeps its place among the 6 split vertices, so the corners after it do not
    // shift; its record holds the undefined marker instead of an original vertex.
    EXPECT_EQ((UInts{0, 1, 2, 0, zvl::UNDEFINED_UINT, 2}), Items(split.perVertexOriginalIndices));
    EXPECT_EQ(6u, split.splittedVertexArray->size());
    split.ComputeNodeAverageValues();
    EXPECT_EQ((std::vector<double>{3, 2, 3}), Values(split.pDataScl->GetNodeAverageResults()));
}

TEST(KRFeatureExtractionResult, NodeAveragesLeaveNodeValuesAlone)
{
    KRFeatureExtractionResult result;
    FillFlatSquare(&result, false);
    result.pDataScl = Scalars(KRFEM_RESMAPPING_NODES, {1, 2, 3, 4, 5});
    result.ComputeNodeAverageValues();
    // Values that are already per node need no averaging, and no averages array is made. Readers
    // must expect null here.
    EXPECT_EQ(nullptr, result.pDataScl->GetNodeAverageResults());
}

// The first result has 3 vertices, so the other's indices move up by 3: {0, 1, 2, 0, 2, 3} becomes
// {3, 4, 5, 3, 5, 6}. Source elements are copied without a shift, as they do not refer to
// vertices.
TEST(KRFeatureExtractionResult, AppendShiftsIndicesAndKeepsSources)
{
    KRFeatureExtractionResult a;
    a.SetVertexArray(Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).p());
    a.trianglesIndices = UIntArray({0, 1, 2});
    a.trianglesSourceElementIndices = UIntArray({5});
    KRFeatureExtractionResult b;
    b.SetVertexArray(Vertices({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}).p());
    b.trianglesIndices = UIntArray({0, 1, 2, 0, 2, 3});
    b.trianglesSourceElementIndices = UIntArray({6, 7});
    b.pDataScl = Scalars(KRFEM_RESMAPPING_NODES, {1, 2, 3, 4});

    ASSERT_TRUE(a.Append(b));
    EXPECT_EQ(7u, a.vertexArray->size());
    EXPECT_EQ((UInts{0, 1, 2, 3, 4, 5, 3, 5, 6}), Items(a.trianglesIndices));
    EXPECT_EQ((UInts{5, 6, 7}), Items(a.trianglesSourceElementIndices));
    // A result without scalars gets the other's mapping; its own vertices
    // are undefined.
    ASSERT_NE(nullptr, a.pDataScl);
    EXPECT_EQ(KRFEM_RESMAPPING_NODES, a.pDataScl->GetResultMapping());
    const double U = KR_UNDEFINED_REAL;
    // Values per node follow the vertices, so the three vertices already present come first and
    // are filled up as undefined, to keep one value per vertex.
    EXPECT_EQ((std::vector<double>{U, U, U, 1, 2, 3, 4}), Values(a.pDataScl->GetResults()));
}

TEST(KRFeatureExtractionResult, AppendKeepsTriangleThenSegmentLayout)
{
    // Mended: the other's values were put after all of this result's, so
    // with segments here every appended triangle took a segment's value.
    struct Case
    {
        const char* name;
        KRFEMResultMappingType mapping;
        std::vector<double> a, b, expected;
    };
    const Case cases[] = {
        {"element", KRFEM_RESMAPPING_ELEMENT, {1, 2, 9}, {3, 4, 8}, {1, 2, 3, 4, 9, 8}},
        {"element nodes",
         KRFEM_RESMAPPING_ELEMENT_NODES,
         {1, 1, 1, 2, 2, 2, 9, 9},
         {3, 3, 3, 4, 4, 4, 8, 8},
         {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 9, 9, 8, 8}},
    };
    // Polygon values must go in by kind: this result's triangles, the other's triangles, then both
    // sets of segments. With {1, 2, 9} and {3, 4, 8} the order is 1, 2, 3, 4, 9, 8.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRFeatureExtractionResult a;
        FillFlatSquare(&a, true);
        a.pDataScl = Scalars(c.mapping, c.a);
        // Gives this side one vector per scalar value, so the vectors start out with the same
        // layout as the scalars.
        a.pDataVec = Vectors(c.mapping, std::vector<KRVector>(c.a.size(), KRVector(1, 0, 0)));
        KRFeatureExtractionResult b;
        FillFlatSquare(&b, true);
        b.pDataScl = Scalars(c.mapping, c.b);
        ASSERT_TRUE(a.Append(b));
        EXPECT_EQ(c.expected, Values(a.pDataScl->GetResults()));
        // The other's segment 3 - 4 moves up by this result's 5 vertices to 8 - 9.
        EXPECT_EQ((UInts{3, 4, 8, 9}), Items(a.linesIndices));
        EXPECT_EQ((UInts{9, 9}), Items(a.linesSourceElementIndices));
        // The other side had no vectors: its polygons get undefined ones in
        // their places.
        ASSERT_EQ(static_cast<int>(c.expected.size()), a.pDataVec->GetNumVectors());
        // Where the other's triangles begin: after 2 triangles, with 1 value each per element or 3
        // each per element node.
        const int iFirstOther = c.mapping == KRFEM_RESMAPPING_ELEMENT ? 2 : 6;
        EXPECT_EQ(KRVector(1, 0, 0), a.pDataVec->GetVector(iFirstOther - 1));
        EXPECT_TRUE(a.pDataVec->GetVector(iFirstOther).IsUndefined());
        // One block of the other's triangles further on comes this result's own segment, whose
        // vector must be defined and moved back, at position 4 or 12.
        EXPECT_FALSE(a.pDataVec->GetVector(iFirstOther + (c.mapping == KRFEM_RESMAPPING_ELEMENT ? 2 : 6)).IsUndefined());
    }
}

// There must be one source entry per triangle, whichever side lacks them; otherwise the later
// entries would name the wrong triangles.
TEST(KRFeatureExtractionResult, AppendGivesPolygonsWithoutSourcesAnUndefinedSource)
{
    // Mended: sources present on one side only no longer leave fewer entries
    // than triangles.
    KRFeatureExtractionResult a;
    FillFlatSquare(&a, false);
    KRFeatureExtractionResult b;
    FillFlatSquare(&b, false);
    b.trianglesSourceElementIndices = nullptr;
    ASSERT_TRUE(a.Append(b));
    EXPECT_EQ((UInts{7, 8, zvl::UNDEFINED_UINT, zvl::UNDEFINED_UINT}), Items(a.trianglesSourceElementIndices));

    KRFeatureExtractionResult c;
    FillFlatSquare(&c, false);
    c.trianglesSourceElementIndices = nullptr;
    KRFeatureExtractionResult d;
    FillFlatSquare(&d, false);
    ASSERT_TRUE(c.Append(d));
    EXPECT_EQ((UInts{zvl::UNDEFINED_UINT, zvl::UNDEFINED_UINT, 7, 8}), Items(c.trianglesSourceElementIndices));
}

TEST(KRFeatureExtractionResult, AppendRefusals)
{
    // Has no vertices at all, which Append refuses for the other side.
    KRFeatureExtractionResult empty;
    KRFeatureExtractionResult a;
    FillFlatSquare(&a, false);
    ExpectAssert([&] { static_cast<void>(a.Append(empty)); }, "other.vertexArray.notNull() && other.vertexArray->size() > 0");

    KRFeatureExtractionResult split;
    FillFlatSquare(&split, false);
    // After a split the indices refer to the split vertices, so shifting them by the original
    // vertex count would be wrong; append first, then split.
    split.splitNodes();
    ExpectAssert([&] { static_cast<void>(a.Append(split)); }, "!m_splittedNodes && !other.m_splittedNodes");

    // Mended: values of different mappings were concatenated into one array.
    KRFeatureExtractionResult perNode;
    FillFlatSquare(&perNode, false);
    perNode.pDataScl = Scalars(KRFEM_RESMAPPING_NODES, {1, 2, 3, 4, 5});
    KRFeatureExtractionResult perElement;
    FillFlatSquare(&perElement, false);
    perElement.pDataScl = Scalars(KRFEM_RESMAPPING_ELEMENT, {1, 2});
    ExpectAssert([&] { static_cast<void>(perNode.Append(perElement)); }, "MappingsAgree(pDataScl, other.pDataScl)");
    // The refusal must come before anything is changed: the vertices and values are still the 5 of
    // before, not a half-done merge.
    EXPECT_EQ(5u, perNode.vertexArray->size());
    EXPECT_EQ(5, perNode.pDataScl->GetNumResults());
}

} // namespace
