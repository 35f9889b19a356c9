/*
 * Checks how a polygon set is split into triangle, line and point index arrays, depending on the
 * vertex count of each polygon. A converter is built over a filled set, and its generate calls
 * return the node indices while filling optional caller arrays with keys, one per primitive, and
 * with corners, which are positions in the set's node index list. Small hand-made sets pin down
 * single rules, a random set compares the output with a plain walk over the polygons, and a
 * damaged set shows which polygons are skipped.
 */
#include "Algorithms/KROIFSConverter.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "Foundation/KROIFS.h"
#include "zvlArray.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using krtest::ExpectAssert;
using UInts = std::vector<unsigned int>;
using ConverterUIntArray = zvl::Array<unsigned int>;

// The source index -1 converted to a 32-bit unsigned int. Lines and points of a set without
// sources carry it as their key, whereas triangles fall back to the polygon index.
constexpr unsigned int kNone = 4294967295u;

// A null array and an empty one both come out empty, so tests that care about the difference check
// isNull themselves.
UInts Items(const ConverterUIntArray* pArray)
{
    return pArray ? UInts(pArray->begin(), pArray->end()) : UInts();
}

// The count is narrowed to unsigned char, so a polygon may have at most 255 vertices. A failed
// ASSERT_TRUE leaves this helper but not the calling test.
void Add(KRIFS* pIFS, std::initializer_list<int> polygon, int iSourceIndex = -1)
{
    std::vector<int> nodes(polygon);
    ASSERT_TRUE(pIFS->AddGrowPolygon(nodes.data(), static_cast<unsigned char>(nodes.size()), iSourceIndex));
}

KRIntArray* NewInts(std::initializer_list<int> values)
{
    KRIntArray* pai = new KRIntArray;
    for (int i : values)
        pai->AddGrow(i);
    return pai;
}

} // namespace

// A polygon of n vertices gives n - 2 triangles, here two, and the source index 12 is repeated for
// both. The nodes start at 4 while the corners start at 0, so mixing up the two arrays would show.
TEST(KRIFSConverter, QuadrilateralBecomesAFanWithKeysAndCorners)
{
    KRIFS ifs;
    ASSERT_TRUE(ifs.Allocate(1, 4, true));
    const int aiQuad[4] = {4, 5, 6, 7};
    ASSERT_TRUE(ifs.AddPolygon(aiQuad, 4, 12));
    ConverterUIntArray keys;
    ConverterUIntArray corners;
    zvl::ref<ConverterUIntArray> triangles = KRIFSConverter(ifs).generateTriangles(&keys, &corners);
    ASSERT_TRUE(triangles.notNull());
    EXPECT_EQ((UInts{4, 5, 6, 4, 6, 7}), Items(triangles.p()));
    EXPECT_EQ((UInts{12, 12}), Items(&keys));
    EXPECT_EQ((UInts{0, 1, 2, 0, 2, 3}), Items(&corners));
}

TEST(KRIFSConverter, EachKindTakesOnlyItsPolygons)
{
    KRIFS ifs;
    Add(&ifs, {9});
    Add(&ifs, {1, 2});
    // The point takes corner 0 and the line corners 1 and 2, so the triangle's corners are 3, 4
    // and 5, which happen to equal its node indices.
    Add(&ifs, {3, 4, 5});
    const KRIFSConverter converter(ifs);
    for (int iPass = 0; iPass < 2; ++iPass)  // every call walks the set again
    {
        ConverterUIntArray triangleKeys;
        ConverterUIntArray corners;
        EXPECT_EQ((UInts{3, 4, 5}), Items(converter.generateTriangles(&triangleKeys, &corners).p()));
        EXPECT_EQ((UInts{2}), Items(&triangleKeys));  // the polygon index without sources
        EXPECT_EQ((UInts{3, 4, 5}), Items(&corners));
        ConverterUIntArray lineKeys;
        EXPECT_EQ((UInts{1, 2}), Items(converter.generateLines(&lineKeys).p()));
        EXPECT_EQ((UInts{kNone}), Items(&lineKeys));
        ConverterUIntArray pointKeys;
        EXPECT_EQ((UInts{9}), Items(converter.generatePoints(&pointKeys).p()));
        EXPECT_EQ((UInts{kNone}), Items(&pointKeys));
    }
    // Keys not asked for.
    EXPECT_EQ((UInts{1, 2}), Items(converter.generateLines().p()));
}

TEST(KRIFSConverter, LineAndPointKeysAreSourceIndices)
{
    KRIFS ifs;
    ASSERT_TRUE(ifs.Allocate(3, 6, true));
    const int aiNodes[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(ifs.AddPolygon(aiNodes, 2, 70));
    ASSERT_TRUE(ifs.AddPolygon(aiNodes + 2, 1, 71));
    ASSERT_TRUE(ifs.AddPolygon(aiNodes + 3, 3, 72));
    // The same array serves three calls, and the single key expected after each shows that old
    // contents are replaced, not appended to.
    ConverterUIntArray keys;
    EXPECT_EQ((UInts{1, 2}), Items(KRIFSConverter(ifs).generateLines(&keys).p()));
    EXPECT_EQ((UInts{70}), Items(&keys));
    EXPECT_EQ((UInts{3}), Items(KRIFSConverter(ifs).generatePoints(&keys).p()));
    EXPECT_EQ((UInts{71}), Items(&keys));
    EXPECT_EQ((UInts{4, 5, 6}), Items(KRIFSConverter(ifs).generateTriangles(&keys).p()));
    EXPECT_EQ((UInts{72}), Items(&keys));
}

TEST(KRIFSConverter, NoPrimitiveGivesNullAndLeavesTheCallersArrays)
{
    KRIFS segments;
    Add(&segments, {1, 2});
    Add(&segments, {2, 3});
    // Filled beforehand with recognisable values, so that a call which finds no primitive and
    // still clears or resizes the arrays is caught.
    ConverterUIntArray keys(2);
    keys[0] = 55;
    keys[1] = 56;
    ConverterUIntArray corners(1);
    corners[0] = 57;
    EXPECT_TRUE(KRIFSConverter(segments).generateTriangles(&keys, &corners).isNull());
    EXPECT_TRUE(KRIFSConverter(segments).generatePoints(&keys).isNull());
    EXPECT_EQ((UInts{55, 56}), Items(&keys));
    EXPECT_EQ((UInts{57}), Items(&corners));

    KRIFS empty;
    EXPECT_TRUE(KRIFSConverter(empty).generateTriangles(&keys, &corners).isNull());
    EXPECT_TRUE(KRIFSConverter(empty).generateLines(&keys).isNull());
    EXPECT_TRUE(KRIFSConverter(empty).generatePoints(&keys).isNull());
    EXPECT_EQ((UInts{55, 56}), Items(&keys));
}

TEST(KRIFSConverter, PentagonFansFromItsFirstVertex)
{
    KRIFS ifs;
    Add(&ifs, {0, 1, 2, 3, 4});
    ConverterUIntArray keys;
    EXPECT_EQ((UInts{0, 1, 2, 0, 2, 3, 0, 3, 4}), Items(KRIFSConverter(ifs).generateTriangles(&keys).p()));
    EXPECT_EQ((UInts{0, 0, 0}), Items(&keys));
}

// Both polygons have three vertices, so the corners of polygon 1 start at 1 * 3 = 3. No source is
// passed, and the triangle keys are therefore the polygon indices 0 and 1.
TEST(KRIFSConverter, FixedTypeSetWithoutPolygonArrays)
{
    KRIFS ifs;
    ASSERT_TRUE(ifs.Allocate(2, 6, false, 0, false, true));
    const int aiNodes[6] = {10, 11, 12, 13, 14, 15};
    ASSERT_TRUE(ifs.AddPolygon(aiNodes, 3));
    ASSERT_TRUE(ifs.AddPolygon(aiNodes + 3, 3));
    ConverterUIntArray keys;
    ConverterUIntArray corners;
    EXPECT_EQ((UInts{10, 11, 12, 13, 14, 15}), Items(KRIFSConverter(ifs).generateTriangles(&keys, &corners).p()));
    EXPECT_EQ((UInts{0, 1}), Items(&keys));
    EXPECT_EQ((UInts{0, 1, 2, 3, 4, 5}), Items(&corners));
}

// The fixed seed and the plain remainder make the data repeatable, because the standard defines
// the output of mt19937 exactly. Nodes may repeat within a polygon, and the triangles that result
// are still expected in the output.
TEST(KRIFSConverter, MatchesThePolygonByPolygonDefinition)
{
    // Random polygons of 1 to 9 vertices, half of the sets with sources: the
    // outputs must be what walking the polygons one by one gives.
    std::mt19937 random(20240611u);
    for (bool bWithSources : {false, true})
    {
        KRIFS ifs;
        KRIntArray* paiSources = new KRIntArray;
        UInts triangles, triangleKeys, corners, lines, lineKeys, points, pointKeys;
        unsigned int uiBase = 0;
        for (int i = 0; i < 600; ++i)
        {
            const int iNumVerts = 1 + static_cast<int>(random() % 9);
            std::vector<int> poly;
            for (int k = 0; k < iNumVerts; ++k)
                poly.push_back(static_cast<int>(random() % 1000));
            const int iSource = bWithSources ? 5000 + i : -1;
            ASSERT_TRUE(ifs.AddGrowPolygon(poly.data(), static_cast<unsigned char>(iNumVerts)));
            paiSources->AddGrow(iSource);
            const unsigned int uiSource = static_cast<unsigned int>(iSource);
            // Runs n - 2 times, so polygons of one or two vertices add no triangle. For a
            // quadrilateral with uiBase 7 the corners are 7, 8, 9 and 7, 9, 10.
            for (int k = 1; k + 1 < iNumVerts; ++k)
            {
                triangles.insert(triangles.end(), {unsigned(poly[0]), unsigned(poly[k]), unsigned(poly[k + 1])});
                triangleKeys.push_back(bWithSources ? uiSource : unsigned(i));
                corners.insert(corners.end(), {uiBase, uiBase + k, uiBase + k + 1});
            }
            if (iNumVerts == 2)
            {
                lines.insert(lines.end(), {unsigned(poly[0]), unsigned(poly[1])});
                lineKeys.push_back(uiSource);
            }
            if (iNumVerts == 1)
            {
                points.push_back(unsigned(poly[0]));
                pointKeys.push_back(uiSource);
            }
            // Advances for points and lines too, since their nodes also take up places in the node
            // index list.
            uiBase += static_cast<unsigned int>(iNumVerts);
        }
        // Sources installed whole, as a reader does.
        if (bWithSources)
            ifs.SetSourceIndices(paiSources);
        else
            delete paiSources;
        const KRIFSConverter converter(ifs);
        ConverterUIntArray keys, cornerOut;
        EXPECT_EQ(triangles, Items(converter.generateTriangles(&keys, &cornerOut).p()));
        EXPECT_EQ(triangleKeys, Items(&keys));
        EXPECT_EQ(corners, Items(&cornerOut));
        EXPECT_EQ(lines, Items(converter.generateLines(&keys).p()));
        EXPECT_EQ(lineKeys, Items(&keys));
        EXPECT_EQ(points, Items(converter.generatePoints(&keys).p()));
        EXPECT_EQ(pointKeys, Items(&keys));
    }
}

TEST(KRIFSConverter, SkipsPolygonsOutsideTheNodeIndices)
{
    // A file-made set whose second and third polygons reach beyond the node
    // indices.
    KRIFS ifs;
    KRIntArray connects;
    for (int i : {1, 2, 3, 4, 5, 6, 7})
        connects.AddGrow(i);
    ifs.SetConnects(connects);
    // With seven node indices, polygon 0 covers 0 to 3 and is readable. Polygon 1 would run from 3
    // to 50, and polygon 2 starts at 50. Polygon 3 runs from 5 to the end at 7, which makes it the
    // segment 6, 7.
    ifs.SetPolygonStart(NewInts({0, 3, 50, 5}));
    {
        // The guard is limited to this block, so that the assertion expected from
        // generateTriangles below is not affected by it.
        krtest::ContinueOnAssert goOn;
        static_cast<void>(ifs.ComputeNumPolygonVertices());
    }
    const KRIFSConverter converter(ifs);
    ExpectAssert([&] { converter.generateTriangles(); }, "bAllReadable");
    // From here on the calls run past the assertion, which lets the test see what is returned for
    // the readable polygons.
    krtest::ContinueOnAssert goOn;
    ConverterUIntArray keys, corners;
    EXPECT_EQ((UInts{1, 2, 3}), Items(converter.generateTriangles(&keys, &corners).p()));
    EXPECT_EQ((UInts{0}), Items(&keys));
    EXPECT_EQ((UInts{0, 1, 2}), Items(&corners));
    EXPECT_EQ((UInts{6, 7}), Items(converter.generateLines(&keys).p()));
    EXPECT_EQ((UInts{kNone}), Items(&keys));
    EXPECT_TRUE(converter.generatePoints().isNull());
}
