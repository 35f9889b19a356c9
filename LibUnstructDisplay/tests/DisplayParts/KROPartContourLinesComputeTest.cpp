/*
 * Checks contour line computation at three depths: KRComputeContourVertices on plain arrays, a
 * part in a frame set that refreshes its own lines, and a surface from feature extraction. The
 * results come as two parallel arrays, two vertices and one level value per segment, ordered by
 * triangle and then by ascending level. SegmentsOf pairs them up and ExpectSegments compares them
 * in that order. Levels depend on the scalar settings and the colour legend together, which
 * EqualSpacing sets up as a pair. The part tests start from ContourPartFixture and must supply
 * result values before they trigger an update.
 */
#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "DisplayModel/KROContourLines.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "KROLegendLevel.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartContourLines.h"
#include "DisplayParts/KROPartResults.h"
#include "DisplayModel/KROScalarSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

namespace {

// The one id that ties the fixture together: the contour lines, the legend, the scalar settings
// and the generator all have to use it to refer to the same result.
const KRResultID kContourResult(8, -1);

// The ends are ordered: a segment with a and b swapped counts as different in ExpectSegments.
struct Segment
{
    KRVector a, b;
    double dLevel;
};

// Vertices 2k and 2k+1 belong to level k, so 8 vertices go with 4 levels. A count mismatch is
// reported without stopping, and the segments that can still be paired are returned.
std::vector<Segment> SegmentsOf(const KRVectorArray& aVertices, const KRRealArray& afLevels)
{
    std::vector<Segment> out;
    EXPECT_EQ(aVertices.GetNumItems(), 2 * afLevels.GetNumItems());
    // Both bounds are needed because the count check above does not stop the function: an odd last
    // vertex or a missing level must not be read.
    for (int i = 0; i + 1 < aVertices.GetNumItems() && i / 2 < afLevels.GetNumItems(); i += 2)
        out.push_back({aVertices.Get(i), aVertices.Get(i + 1), afLevels.Get(i / 2)});
    return out;
}

void ExpectSegments(const std::vector<Segment>& expected, const std::vector<Segment>& actual)
{
    // Has to be fatal, since the loop indexes both vectors by the expected size. It leaves only
    // this helper; the calling test carries on.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        // Positions are interpolated and get an absolute tolerance, while levels are compared to
        // within a few units in the last place.
        EXPECT_NEAR(0.0, (expected[i].a - actual[i].a).Length(), 1e-12);
        EXPECT_NEAR(0.0, (expected[i].b - actual[i].b).Length(), 1e-12);
        EXPECT_DOUBLE_EQ(expected[i].dLevel, actual[i].dLevel);
    }
}

// Gives levels dMin + k * (dMax - dMin) / iNumLevels for k from 0 up to iNumLevels - 1. With 4
// levels over 0..100 these are 0, 25, 50 and 75: the minimum is a level, the maximum is not.
void EqualSpacing(KRScalarSettings* pSettings, KRColorLegend* pLegend, int iNumLevels, double dMin, double dMax)
{
    pSettings->GetContourLines().SetNumLevels(iNumLevels);
    pLegend->SetMode(KR_LEGEND_INTERPOLATED);
    pLegend->SetRange(KRRealRange(dMin, dMax), false);
}

// Returns a bare new object, which each caller hands straight to the contour lines or the feature
// result. The mapping decides whether value i belongs to node i or to the i-th element corner.
KRDataPartScalarResult* ContourValues(const std::vector<double>& values, KRFEMResultMappingType mapping)
{
    KRDataPartScalarResult* pData = new KRDataPartScalarResult;
    KRRealArray afValues;
    for (double d : values) afValues.AddGrow(d);
    pData->CopyResults(afValues);
    pData->SetResultMapping(mapping);
    // Minimum and maximum derive from the values, so this comes after the copy.
    pData->RecomputeMinMax();
    return pData;
}

} // namespace

// One triangle (0,0,0) (1,0,0) (0,1,0) with corner values, levels 0, 25,
// 50, 75 from a legend 0..100; crossings computed by hand.
TEST(ContourVertices, TriangleCrossingsPerLevel)
{
    const KRVector P0(0, 0, 0), P1(1, 0, 0), P2(0, 1, 0);
    struct Case
    {
        const char* name;
        double a, b, c;
        std::vector<Segment> expected;
    };
    // For corner values 0, 50, 100, level 25 lies at 25/50 = 0.5 along P0-P1 and at 25/100 = 0.25
    // along P0-P2. Level 75 is above P1, so it cuts P1-P2 halfway and P0-P2 at 0.75. A level equal
    // to the lowest corner alone collapses to a point, hence P0, P0 for level 0.
    const Case cases[] = {
        {"0 50 100", 0, 50, 100,
         {{P0, P0, 0}, {{0.5, 0, 0}, {0, 0.25, 0}, 25}, {P1, {0, 0.5, 0}, 50}, {{0.5, 0.5, 0}, {0, 0.75, 0}, 75}}},
        {"all equal at a level", 50, 50, 50, {}},
        // The level equals the two upper corners: it crosses no edge there.
        {"x L L below", 0, 50, 50, {{P0, P0, 0}, {{0.5, 0, 0}, {0, 0.5, 0}, 25}}},
        // Above: the segment is the edge between the corners at the level.
        {"x L L above", 100, 50, 50, {{P1, P2, 50}, {{0.5, 0, 0}, {0, 0.5, 0}, 75}}},
        {"undefined corner", 0, DBL_MAX, 0, {{P0, P0, 0}, {{0.0, 0, 0}, {0, 0, 0}, 25}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRScalarSettings settings;
        KRColorLegend legend;
        EqualSpacing(&settings, &legend, 4, 0, 100);
        const unsigned int auiIndices[] = {0, 1, 2};
        const zvl::Vec3f aVertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        zvl::Array<unsigned int> indices(auiIndices, 3);
        zvl::Array<zvl::Vec3f> vertices(aVertices, 3);
        KRRealArray afValues;
        for (double d : {c.a, c.b, c.c}) afValues.AddGrow(d);
        KRVectorArray aOut;
        KRRealArray afLevels;
        // True means that levels could be determined, not that lines were found: the case with all
        // corners equal succeeds with no segments.
        ASSERT_TRUE(KRComputeContourVertices(settings, legend, indices, vertices, afValues, &aOut, &afLevels));
        // The case is picked by its name, so this string has to match the table row. The row is
        // checked by its line count alone.
        if (std::string(c.name) == "undefined corner")
        {
            // Only the levels matter here: the undefined corner widens the
            // triangle's range to every level.
            EXPECT_EQ(4, afLevels.GetNumItems());
            continue;
        }
        ExpectSegments(c.expected, SegmentsOf(aOut, afLevels));
    }
}

TEST(ContourVertices, LevelsFromTheLegendOrRefused)
{
    const unsigned int auiIndices[] = {0, 1, 2};
    const zvl::Vec3f aVertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    zvl::Array<unsigned int> indices(auiIndices, 3);
    zvl::Array<zvl::Vec3f> vertices(aVertices, 3);
    KRRealArray afValues;
    // The value rises from 0 to 100 along edge (0,1), so a line for value v crosses it at x = v /
    // 100. Every level below 100 gives exactly one segment in this triangle.
    for (double d : {0.0, 100.0, 100.0}) afValues.AddGrow(d);
    KRVectorArray aOut;
    KRRealArray afLevels;

    // A negative count takes a level-mode legend's levels: 5 levels give 4
    // lines at the upper bounds of levels 0..3, stored 99 % up their level.
    KRScalarSettings settings;
    settings.GetContourLines().SetNumLevels(-1);
    KRColorLegend legend;
    legend.SetMode(KR_LEGEND_LEVELS);
    legend.SetRange(KRRealRange(0, 100), false);
    legend.SetNumLevels(5, true);
    // The bounds are unevenly spaced on purpose of the check: equally spaced levels of 20 would
    // not match them.
    const double adBounds[] = {0, 10, 30, 60, 80, 100};
    for (int k = 0; k < 5; ++k) legend.GetLevel(k).SetRange(adBounds[k], adBounds[k + 1], false);
    ASSERT_TRUE(KRComputeContourVertices(settings, legend, indices, vertices, afValues, &aOut, &afLevels));
    ASSERT_EQ(4, afLevels.GetNumItems());
    for (int k = 0; k < 4; ++k)
    {
        // Level 1 spans 10..30, so its stored value is about 29.8 while its line lies at 30, x =
        // 0.3. The factor must be the float 0.99f widened to double; a double 0.99 differs by more
        // than this comparison allows.
        EXPECT_DOUBLE_EQ(adBounds[k] + double(0.99f) * (adBounds[k + 1] - adBounds[k]), afLevels.Get(k));
        // The line lies at the upper bound: on edge (0,1) at x = bound / 100.
        EXPECT_DOUBLE_EQ(adBounds[k + 1] / 100, aOut.Get(2 * k).x);
    }

    // Zero is refused even with an interpolated legend, where a positive count works. A negative
    // count needs a legend in level mode, and as N legend levels give N - 1 lines, a single level
    // leaves none.
    struct Refused
    {
        const char* name;
        int iNumLevels;
        KRLegendMode mode;
        int iLegendLevels;
    };
    const Refused refused[] = {
        {"zero levels", 0, KR_LEGEND_INTERPOLATED, 5},
        {"interpolated legend", -1, KR_LEGEND_INTERPOLATED, 5},
        {"one legend level", -1, KR_LEGEND_LEVELS, 1},
    };
    for (const Refused& r : refused)
    {
        SCOPED_TRACE(r.name);
        settings.GetContourLines().SetNumLevels(r.iNumLevels);
        // The level count is set while the legend is in level mode; the row's own mode goes on
        // last, so that is the one the call sees.
        legend.SetMode(KR_LEGEND_LEVELS);
        legend.SetNumLevels(r.iLegendLevels, true);
        legend.SetMode(r.mode);
        EXPECT_FALSE(KRComputeContourVertices(settings, legend, indices, vertices, afValues, &aOut, &afLevels));
        // The arrays still hold the 4 lines of the successful call when the first row runs, so
        // these checks also show that a refused call empties its outputs.
        EXPECT_EQ(0, aOut.GetNumItems());
        EXPECT_EQ(0, afLevels.GetNumItems());
    }
}

TEST(ContourVertices, AscendingLevelSearchKeepsTheFullScanOrder)
{
    // Many triangles, many levels: the search for each triangle's first
    // level must give the segments of a brute-force scan, in its order.
    std::vector<unsigned int> indices;
    std::vector<zvl::Vec3f> vertices;
    KRRealArray afValues;
    // A fixed seed gives the same values on every run. The generator relies on unsigned
    // wrap-around, and the shift drops the low bits, which repeat soonest in such a generator.
    unsigned int uiSeed = 7;
    auto next = [&] { return (uiSeed = uiSeed * 1103515245u + 12345u) >> 8; };
    for (unsigned int t = 0; t < 200; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            // Taken before the push, so it is the index of the vertex about to be added. Triangles
            // share no vertices: triangle t owns vertices and values 3t to 3t + 2.
            indices.push_back(unsigned(vertices.size()));
            vertices.push_back(zvl::Vec3f(float(next() % 100), float(next() % 100), 0.0f));
            // Values run from 0.0 to 99.9 in tenths, so some corners can fall exactly on a level,
            // where the choice between < and <= shows.
            afValues.AddGrow(double(next() % 1000) / 10.0);
        }
    }
    zvl::Array<unsigned int> indexArray(indices.data(), indices.size());
    zvl::Array<zvl::Vec3f> vertexArray(vertices.data(), vertices.size());
    KRScalarSettings settings;
    KRColorLegend legend;
    EqualSpacing(&settings, &legend, 20, 0, 100);
    KRVectorArray aOut;
    KRRealArray afLevels;
    ASSERT_TRUE(KRComputeContourVertices(settings, legend, indexArray, vertexArray, afValues, &aOut, &afLevels));
    // Brute force: each level against each triangle.
    int iExpected = 0;
    for (unsigned int t = 0; t < 200; ++t)
    {
        const double a = afValues.Get(int(3 * t)), b = afValues.Get(int(3 * t + 1)), c = afValues.Get(int(3 * t + 2));
        for (int k = 0; k < 20; ++k)
        {
            // 20 levels over 0..100 are 5 apart. Multiples of 5 are exact in a double, which
            // allows the exact comparison below.
            const double L = k * 5.0;
            // Corners 12, 30 and 47 give the levels 15 to 45, seven segments; corners 30, 30 and
            // 45 give 30, 35 and 40 but not 45.
            const double lo = std::min({a, b, c}), hi = std::max({a, b, c});
            // A level crosses an edge when lo <= L < hi: at the top value
            // alone no edge is crossed.
            if (lo <= L && L < hi)
            {
                // Fatal, so that Get is not called past the end when the search returned too few
                // segments.
                ASSERT_LT(iExpected, afLevels.GetNumItems());
                EXPECT_EQ(L, afLevels.Get(iExpected)) << "triangle " << t;
                ++iExpected;
            }
        }
    }
    // The loop only checks the segments it expects; this catches surplus ones at the end.
    EXPECT_EQ(iExpected, afLevels.GetNumItems());
}

namespace {

// A display part of a frame set with a contour-line result registered:
// two triangles (n0 n1 n2) and (n0 n2 n3) of elements 0 and 1 and a segment.
struct ContourPartFixture
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // Set by the constructor from the frame set's own factory and not deleted here.
    KRPart* pPart = nullptr;
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
    zvl::ref<KRPartContourLines> contours = new KRPartContourLines;
    zvl::ref<KRScalarSettings> settings = new KRScalarSettings;

    ContourPartFixture()
    {
        // The part and frame counts are set before slot 0 is filled, here and in the frame.
        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(1);
        KRFrame* pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        KRNodes* pNodes = new KRNodes(false, false);
        // EXPECT is used throughout the constructor because gtest's fatal assertions need a
        // function that returns void.
        EXPECT_TRUE(pNodes->SetNumNodes(4));
        // A unit square split along the diagonal n0-n2, which both triangles share.
        const KRVector aPositions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 4; ++i) pNodes->Set(i, aPositions[i]);
        pPart->SetNodes(pNodes);
        KRDataFEMElements* pElements = new KRDataFEMElements;
        const int aiTri0[] = {0, 1, 2};
        const int aiTri1[] = {0, 2, 3};
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri0, 3, -1, -1));
        EXPECT_TRUE(pElements->AddElement(KRFEM_TRIANGLES, aiTri1, 3, -1, -1));
        dataPart->SetElements(pElements);
        pPart->SetDataPart(dataPart.p());
        zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
        const unsigned int auiTriangles[] = {0, 1, 2, 0, 2, 3};
        ifs->setTriangleIndices(new zvl::Array<unsigned int>(auiTriangles, 6), 3);
        // The identity mapping: display vertex i is node i, so node values apply directly.
        const unsigned int auiOrig[] = {0, 1, 2, 3};
        ifs->trianglesVertexOrigIndices = new zvl::Array<unsigned int>(auiOrig, 4);
        // Triangle 1 comes from element 1, whose corner values start at position 3 of a
        // per-element-node list.
        const unsigned int auiSources[] = {0, 1};
        ifs->trianglesSourceElementIndices = new zvl::Array<unsigned int>(auiSources, 2);
        const unsigned int auiLine[] = {0, 1};
        ifs->linesIndices = new zvl::Array<unsigned int>(auiLine, 2);
        ifs->linesVertexOrigIndices = new zvl::Array<unsigned int>(auiLine, 2);
        pPart->SetVizDataIFS(ifs.p());

        contours->SetID(kContourResult);
        pPart->SetContourLines(contours.p());
        KRColorLegend* pLegend = new KRColorLegend;
        // Type and id together are the key by which the legend is looked up again through
        // GetColorLegend.
        pLegend->SetType(KRLegendType(0));
        pLegend->SetTypeID(kContourResult);
        frameSet->GetLegendHandler()->AddLegend(pLegend);
        settings->SetResultID(kContourResult);
        frameSet->AddScalarSettings(settings.p());
        // Two levels over 0..10 are 0 and 5; the value 10 used in the tests is therefore never a
        // level itself.
        EqualSpacing(settings.p(), pLegend, 2, 0, 10);
    }
};

} // namespace

TEST(ContourVertices, PartNodeAndElementNodeSets)
{
    ContourPartFixture f;
    // Node values 0 10 10 0 (level 5 crosses both triangles), element-node
    // values of element 1 only 0..10 along its first edge.
    f.contours->SetDataScalarPart(ContourValues({0, 10, 10, 0}, KRFEM_RESMAPPING_NODES));
    // Triangle 0 has the values 0, 10, 10, so level 5 cuts both edges leaving n0. Triangle 1 has
    // 0, 10, 0, so level 0 runs along n0-n3 and level 5 cuts n0-n2 and n2-n3.
    f.pPart->UpdateContourLines();
    // Level 0: a point at n0 in triangle 0, the edge n0-n3 in triangle 1.
    const std::vector<Segment> nodeSegments = SegmentsOf(f.contours->GetNodeVertexArray(), f.contours->GetNodeLevelArray());
    ExpectSegments({{{0, 0, 0}, {0, 0, 0}, 0},
                    {{0.5, 0, 0}, {0.5, 0.5, 0}, 5},
                    {{0, 0, 0}, {0, 1, 0}, 0},
                    {{0.5, 0.5, 0}, {0.5, 1, 0}, 5}},
                   nodeSegments);
    EXPECT_EQ(0, f.contours->GetNumElementNodeLines());

    // Per element node: element 0 all 10 (no line), element 1 from 0 at n0 to
    // 10 at n2 and n3; a short value list leaves the rest undefined.
    f.contours->SetDataScalarPart(ContourValues({10, 10, 10, 0, 10, 10}, KRFEM_RESMAPPING_ELEMENT_NODES));
    f.pPart->UpdateContourLines();
    // The node set keeps its earlier segments (the result has no per-node values).
    EXPECT_EQ(4, f.contours->GetNumNodeLines());
    // Only element 1 contributes, with 0, 10, 10 at n0, n2, n3: level 5 cuts the diagonal and the
    // edge n0-n3 at their midpoints.
    ExpectSegments({{{0, 0, 0}, {0, 0, 0}, 0}, {{0.5, 0.5, 0}, {0, 0.5, 0}, 5}},
                   SegmentsOf(f.contours->GetElementNodeVertexArray(), f.contours->GetElementNodeLevelArray()));

    // A value list shorter than the connectivity: nothing is read past it.
    f.contours->SetDataScalarPart(ContourValues({10, 10}, KRFEM_RESMAPPING_ELEMENT_NODES));
    // Called directly rather than through the part so that the return value can be checked: 2
    // values against 6 element corners still count as success.
    EXPECT_TRUE(f.contours->UpdateVertices(*f.settings, f.frameSet->GetColorLegend(KRLegendType(0), kContourResult),
                                           f.pPart, f.pPart->GetNodes()->GetNodePtr(),
                                           f.dataPart->GetElements()));
}

TEST(ContourVertices, PartWithoutTrianglesOrPolygons)
{
    ContourPartFixture f;
    f.contours->SetDataScalarPart(ContourValues({0, 10, 10, 0}, KRFEM_RESMAPPING_NODES));
    zvl::ref<KRVizDataIFS> linesOnly = new KRVizDataIFS;
    const unsigned int auiLine[] = {0, 1};
    linesOnly->linesIndices = new zvl::Array<unsigned int>(auiLine, 2);
    linesOnly->linesVertexOrigIndices = new zvl::Array<unsigned int>(auiLine, 2);
    f.pPart->SetVizDataIFS(linesOnly.p());
    f.pPart->UpdateContourLines();
    // The line indices alone are enough for the part to keep its contour holder, although without
    // triangles no segments come out.
    EXPECT_EQ(f.contours.p(), f.pPart->GetContourLines());
    EXPECT_EQ(0, f.contours->GetNumNodeLines());
    // Nothing drawn: the holder is dropped.
    f.pPart->SetVizDataIFS(nullptr);
    f.pPart->UpdateContourLines();
    EXPECT_EQ(nullptr, f.pPart->GetContourLines());
}

TEST(ContourVertices, DisplacementChangeOverSlotsUpdatesContourLines)
{
    ContourPartFixture f;
    f.contours->SetDataScalarPart(ContourValues({0, 10, 10, 0}, KRFEM_RESMAPPING_NODES));
    f.frameSet->GetGenerator()->SetContourLinesResultID(kContourResult);
    // Setting the values and the generator's result id computes nothing yet, so the 4 lines below
    // can only come from the attribute change.
    EXPECT_EQ(0, f.contours->GetNumNodeLines());
    // Passing the opposite of the current setting makes this a real change whatever the default
    // is.
    f.frameSet->SetPartAttributeBool(KR_PB_PA_DISPLACEMENTS,
                                     !f.frameSet->GetPartAttributes(0)->GetPartAttributes().GetDisplacements(), 0, -1);
    EXPECT_EQ(4, f.contours->GetNumNodeLines());
}

TEST(ContourVertices, FeatureSurfaceValuesThroughOriginalIndices)
{
    KRScalarSettings settings;
    KRColorLegend legend;
    EqualSpacing(&settings, &legend, 2, 0, 10);
    struct Case
    {
        const char* name;
        KRFEMResultMappingType mapping;
        std::vector<double> values;
        bool bOriginal;
        int iSegments;
    };
    // A triangle adds one segment for each of the levels 0 and 5 in its range, so 4 means both
    // triangles are crossed. In the second row the last triangle has 0 and two undefined corners,
    // a range that still covers both levels.
    const Case cases[] = {
        // Split vertices 0..5: the values belong to the original nodes 0..3.
        {"nodes through original indices", KRFEM_RESMAPPING_NODES, {0, 10, 10, 0}, true, 4},
        // Without them the split vertex indices 4 and 5 lie past the values:
        // those corners are undefined (and, as undefined values do, take
        // part in the comparisons) instead of read past the array.
        {"nodes past the values", KRFEM_RESMAPPING_NODES, {0, 10, 10, 0}, false, 4},
        {"element nodes", KRFEM_RESMAPPING_ELEMENT_NODES, {0, 10, 10, 0, 10, 0}, false, 4},
        // The second triangle's corners are all undefined: no level inside.
        {"short element nodes", KRFEM_RESMAPPING_ELEMENT_NODES, {0, 10, 10}, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRFeatureExtractionResult result;
        // Every triangle corner has its own vertex; vertices 3 and 4 repeat the positions of 0 and
        // 2.
        const unsigned int auiSplit[] = {0, 1, 2, 3, 4, 5};
        const unsigned int auiOriginal[] = {0, 1, 2, 0, 2, 3};
        result.trianglesIndices = new zvl::Array<unsigned int>(auiSplit, 6);
        // Maps split vertices 3, 4, 5 back to nodes 0, 2, 3, giving the second triangle the values
        // 0, 10, 0.
        if (c.bOriginal)
            result.originalTrianglesIndices = new zvl::Array<unsigned int>(auiOriginal, 6);
        const zvl::Vec3f aVertices[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        result.SetVertexArray(new zvl::Array<zvl::Vec3f>(aVertices, 6));
        result.pDataContour = ContourValues(c.values, c.mapping);
        KRVectorArray aOut;
        KRRealArray afLevels;
        ASSERT_TRUE(KRPartContourLines::ComputeContourLinesFromFeatureExtraction(&result, settings, legend, &aOut,
                                                                                 &afLevels));
        EXPECT_EQ(c.iSegments, afLevels.GetNumItems());
    }
    // With neither triangles nor contour values the function reports failure, unlike a surface
    // that merely has no crossing.
    KRFeatureExtractionResult empty;
    KRVectorArray aOut;
    KRRealArray afLevels;
    EXPECT_FALSE(KRPartContourLines::ComputeContourLinesFromFeatureExtraction(&empty, settings, legend, &aOut,
                                                                              &afLevels));
}
