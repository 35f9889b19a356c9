/*
 * Checks how one finite element is turned into polygons of a KRIFS face set or into a flat list of
 * triangle indices. Expected values are written in global node numbers, so both the local node
 * order and the mapping through the connectivity are tested. CreateCounted asks for the counts,
 * allocates exactly that much and fills the set, and ReadPolygons and SubIndices read the result
 * back for comparison. The surface argument selects a face by number, the whole element with -1,
 * or the polygons that lie on no face with 255.
 */
#include "Foundation/KROFEMElementSurface.h"

#include "EngineTestSupport.h"
#include "ExpectAssert.h"
#include "Foundation/KROIFS.h"
#include "Foundation/KROIntArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using krtest::ExpectAssert;
using Polys = std::vector<std::vector<int>>;

// Connectivity of an element whose global node i is 100 + i, so a local
// index that slipped through unmapped shows.
const int kNodes[20] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                        110, 111, 112, 113, 114, 115, 116, 117, 118, 119};

// Cuts the shared connectivity array into one index list per polygon, using the start and length
// of each extent. Polygon order and node order are kept, so a comparison also pins the winding.
Polys ReadPolygons(const KRIFS& ifs)
{
    Polys polys;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
    {
        int iStart = 0;
        int iNum = 0;
        EXPECT_TRUE(ifs.GetPolygonExtent(i, &iStart, &iNum));
        const int* pi = ifs.GetConnects()->GetDataPtr() + iStart;
        polys.emplace_back(pi, pi + iNum);
    }
    return polys;
}

// Collects the sub-index stored with each polygon, which is the number of the face it came from,
// or 255 for a polygon on no face.
std::vector<int> SubIndices(const KRIFS& ifs)
{
    std::vector<int> subs;
    for (int i = 0; i < ifs.GetNumPolygons(); ++i)
        subs.push_back(ifs.GetSourceSubIndex(i));
    return subs;
}

// A face set allocated exactly by the counts for the element, then filled.
// False when the counts are zero (nothing to allocate) or the fill failed.
bool CreateCounted(KRFEMElementType type, const int* piNodes, int iSurf, bool bFirstOrder, KRIFS* pIFS,
                   int iSourceIndex = 6)
{
    // Starting at -1 means that a count the call fails to write ends in the early return below
    // instead of passing as a result.
    int iNumPolys = -1;
    int iNumConnects = -1;
    KRFEMGetPolygonInfoFromElement(type, iSurf, &iNumPolys, &iNumConnects, bFirstOrder);
    if (iNumPolys <= 0 || iNumConnects <= 0)
        return false;
    EXPECT_TRUE(pIFS->Allocate(iNumPolys, iNumConnects, true, 0, true));
    const bool bAdded = KRCreateIFSFromElement(type, piNodes, pIFS, iSourceIndex, iSurf, bFirstOrder);
    // The set was allocated with just these counts, so a count that is too low makes the fill
    // fail, and one that is too high shows up here as a difference.
    EXPECT_EQ(iNumPolys, pIFS->GetNumPolygons());
    EXPECT_EQ(iNumConnects, pIFS->GetNumConnects());
    return bAdded;
}

} // namespace

// Compares complete polygon lists, including order and winding. Face 0 of the hexahedron has local
// corners 0, 3, 2, 1, which aiHex maps to 10, 13, 12, 11; the full form splits that into two
// triangles and the corner-only form keeps one quad.
TEST(KRFEMElementSurface, ElementPolygonsGoIntoTheFaceSet)
{
    const int aiHex[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    // The middle node of the three-node beam is the second one. The full form gives segments 5-6
    // and 6-7, while the corner-only form skips node 6 and gives 5-7.
    const int aiBeam3[3] = {5, 6, 7};
    struct Case
    {
        KRFEMElementType type;
        const int* piNodes;
        int iSurf;
        bool bFirstOrder;
        Polys polys;
        std::vector<int> subs;
    };
    // With corner-only faces, -1 yields a single polygon: the tetrahedron row gets face 0 with
    // sub-index 0, and the beam and point rows get their one polygon with sub-index 255.
    const Case kCases[] = {
        {KRFEM_HEXAHEDRONS, aiHex, 0, false, {{10, 13, 12}, {10, 12, 11}}, {0, 0}},
        {KRFEM_HEXAHEDRONS, aiHex, 0, true, {{10, 13, 12, 11}}, {0}},
        {KRFEM_HEXAHEDRONS, aiHex, 3, true, {{11, 12, 16, 15}}, {3}},
        {KRFEM_BEAMS_3, aiBeam3, -1, false, {{5, 6}, {6, 7}}, {255, 255}},
        {KRFEM_BEAMS_3, aiBeam3, -1, true, {{5, 7}}, {255}},
        {KRFEM_BEAMS_3, aiBeam3, 255, false, {{5, 6}, {6, 7}}, {255, 255}},
        {KRFEM_BEAMS, kNodes, -1, true, {{100, 101}}, {255}},
        {KRFEM_POINTS, kNodes, -1, false, {{100}}, {255}},
        {KRFEM_POINTS, kNodes, -1, true, {{100}}, {255}},
        {KRFEM_TETRAHEDRONS, kNodes, -1, true, {{100, 102, 101}}, {0}},
        {KRFEM_PYRAMIDS, kNodes, 0, true, {{100, 103, 102, 101}}, {0}},
        {KRFEM_PYRAMIDS, kNodes, 4, false, {{100, 104, 103}}, {4}},
        {KRFEM_QUADS_8, kNodes, 0, true, {{100, 101, 102, 103}}, {0}},
    };
    for (const Case& c : kCases)
    {
        KRIFS ifs;
        // Source index 33 differs from the helper's default of 6, so the check below proves that
        // the caller's value reached the polygons.
        EXPECT_TRUE(CreateCounted(c.type, c.piNodes, c.iSurf, c.bFirstOrder, &ifs, 33));
        EXPECT_EQ(c.polys, ReadPolygons(ifs)) << c.type << " surface " << c.iSurf;
        EXPECT_EQ(c.subs, SubIndices(ifs));
        for (int i = 0; i < ifs.GetNumPolygons(); ++i)
            EXPECT_EQ(33, ifs.GetSourceIndex(i));
    }
}

// Asks for counts by face and for the whole element and requires them to agree. On a hexahedron
// six faces of two triangles add up to the 12 polygons of the element.
TEST(KRFEMElementSurface, CountsAreExactlyWhatTheFaceSetReceives)
{
    // Every type with drawing polygons, every face, the whole element and
    // the polygons on no face, with and without corner-only faces.
    for (int iType = 0; iType <= KRFEM_PYRAMIDS_13; ++iType)
    {
        const KRFEMElementType type = static_cast<KRFEMElementType>(iType);
        const int iNumSurfaces = KRFEMGetNumElementSurfaces(type);
        // The 255 entry is needed for beams and points: they have no faces, so without it their
        // sum would be zero although they do have polygons.
        std::vector<int> surfaces = {-1, 255};
        for (int s = 0; s < iNumSurfaces; ++s)
            surfaces.push_back(s);
        int iSumOfFaces = 0;
        for (int iSurf : surfaces)
        {
            KRIFS ifs;
            int iNumPolys = 0;
            int iNumConnects = 0;
            KRFEMGetPolygonInfoFromElement(type, iSurf, &iNumPolys, &iNumConnects, false);
            // A zero count is normal here, such as 255 on a solid, and CreateCounted would return
            // false for it.
            if (iNumPolys > 0)
            {
                EXPECT_TRUE(CreateCounted(type, kNodes, iSurf, false, &ifs)) << iType << " " << iSurf;
            }
            // The whole-element count is compared directly and kept out of the sum, which would
            // otherwise come out doubled.
            if (iSurf == -1)
            {
                EXPECT_EQ(KRFEMGetNumElementPolygons(type), iNumPolys) << iType;
            }
            else
            {
                iSumOfFaces += iNumPolys;
            }
        }
        EXPECT_EQ(KRFEMGetNumElementPolygons(type), iSumOfFaces) << iType;

        // For types without faces this loop runs just once, with -1, and still expects one
        // polygon.
        for (int iSurf = -1; iSurf < iNumSurfaces; ++iSurf)
        {
            KRIFS ifs;
            EXPECT_TRUE(CreateCounted(type, kNodes, iSurf, true, &ifs)) << iType << " " << iSurf;
            EXPECT_EQ(1, ifs.GetNumPolygons());
        }
    }

    int iNumPolys = 0;
    int iNumConnects = 0;
    // These connects count triangle corners, 36 * 3 = 108, and not the 48 face nodes that the
    // type's table row holds as its connects.
    KRFEMGetPolygonInfoFromElement(KRFEM_HEXAHEDRONS_20, -1, &iNumPolys, &iNumConnects, false);
    EXPECT_EQ(36, iNumPolys);
    EXPECT_EQ(108, iNumConnects);
    KRFEMGetPolygonInfoFromElement(KRFEM_HEXAHEDRONS_20, 2, &iNumPolys, &iNumConnects, false);
    EXPECT_EQ(6, iNumPolys);
    EXPECT_EQ(18, iNumConnects);
    KRFEMGetPolygonInfoFromElement(KRFEM_HEXAHEDRONS, 0, &iNumPolys, &iNumConnects, true);
    EXPECT_EQ(1, iNumPolys);
    EXPECT_EQ(4, iNumConnects);
}

// Having nothing to add counts as success. The unknown element is a table row without polygons,
// face 6 matches no hexahedron polygon, and the quad has its polygons on face 0, so 255 finds
// none.
TEST(KRFEMElementSurface, UnknownElementAndUnmatchedFaceAddNothing)
{
    KRIFS ifs;
    ASSERT_TRUE(ifs.Allocate(1, 1));
    EXPECT_TRUE(KRCreateIFSFromElement(KRFEM_UNKNOWN_ELEMENT, kNodes, &ifs, 0, -1, false));
    EXPECT_TRUE(KRCreateIFSFromElement(KRFEM_HEXAHEDRONS, kNodes, &ifs, 0, 6, false));
    EXPECT_TRUE(KRCreateIFSFromElement(KRFEM_QUADS, kNodes, &ifs, 0, 255, false));
    EXPECT_EQ(0, ifs.GetNumPolygons());
    int iNumPolys = -1;
    int iNumConnects = -1;
    KRFEMGetPolygonInfoFromElement(KRFEM_UNKNOWN_ELEMENT, -1, &iNumPolys, &iNumConnects, true);
    EXPECT_EQ(0, iNumPolys);
    EXPECT_EQ(0, iNumConnects);
}

// Room for ten node indices holds three triangles of three; the fourth would need twelve. The fill
// stops there, returns false and does not roll back.
TEST(KRFEMElementSurface, FaceSetWithoutRoomStopsTheFill)
{
    KRIFS ifs;
    ASSERT_TRUE(ifs.Allocate(12, 10));  // a hexahedron needs 36 node indices
    // The overflow is reported as a failed assertion, and the test has to get past it to look at
    // the return value and at what the set holds.
    krtest::ContinueOnAssert goOn;
    EXPECT_FALSE(KRCreateIFSFromElement(KRFEM_HEXAHEDRONS, kNodes, &ifs, 0, -1, false));
    EXPECT_EQ(3, ifs.GetNumPolygons());  // the polygons added before stay
    EXPECT_EQ(9, ifs.GetNumConnects());
    EXPECT_EQ((std::vector<int>{100, 103, 102}), ReadPolygons(ifs)[0]);
}

// Bad arguments are checked twice over: first for the condition that is reported, then for the
// empty results handed back when execution continues after the report.
TEST(KRFEMElementSurface, TypesOutsideTheTableAndBadFacesAreRefused)
{
    KRIFS ifs;
    ASSERT_TRUE(ifs.Allocate(4, 16));
    ExpectAssert([&] { static_cast<void>(KRCreateIFSFromElement(KRFEM_HEXAHEDRONS, nullptr, &ifs, 0, -1, false)); }, "piNodeIndices");
    ExpectAssert([&] { static_cast<void>(KRCreateIFSFromElement(KRFEM_HEXAHEDRONS, kNodes, nullptr, 0, -1, false)); }, "pIFS");
    // The corner-only path uses the face number as an index and so checks its range. The same face
    // 6 without that flag merely matches nothing and succeeds.
    ExpectAssert([&] { static_cast<void>(KRCreateIFSFromElement(KRFEM_HEXAHEDRONS, kNodes, &ifs, 0, 6, true)); },
                 "iSurf < desc.ubNumSurfaces");

    krtest::ContinueOnAssert goOn;
    // Polyhedron and null are valid enumerators but are refused like numbers outside the table, of
    // which 23 is the first past the last row.
    for (int iType : {-1, int(KRFEM_POLYHEDRONS), int(KRFEM_NULL_ELEMENT), 23, 1000})
    {
        const KRFEMElementType type = static_cast<KRFEMElementType>(iType);
        EXPECT_FALSE(KRCreateIFSFromElement(type, kNodes, &ifs, 0, -1, false)) << iType;
        EXPECT_FALSE(KRCreateIFSFromElement(type, kNodes, &ifs, 0, 0, true)) << iType;
        std::vector<unsigned int> triangles;
        EXPECT_EQ(0, KRAddTrianglesFromElementSurface(&triangles, type, kNodes, 0, false));
        EXPECT_TRUE(triangles.empty());
        int iNumPolys = -1;
        int iNumConnects = -1;
        KRFEMGetPolygonInfoFromElement(type, -1, &iNumPolys, &iNumConnects, false);
        EXPECT_EQ(0, iNumPolys);
        EXPECT_EQ(0, iNumConnects);
        KRIntArray aiStarts;
        EXPECT_FALSE(KRFEMGetElementSurfaceStart(type, &aiStarts));
    }
    EXPECT_FALSE(KRCreateIFSFromElement(KRFEM_BEAMS, kNodes, &ifs, 0, 0, true));  // a beam has no faces
    EXPECT_FALSE(KRCreateIFSFromElement(KRFEM_QUADS, kNodes, &ifs, 0, 300, true));
    // None of the refused calls may have left a polygon behind in the shared set.
    EXPECT_EQ(0, ifs.GetNumPolygons());
}

// Corner-only quads are split as a fan from their first corner: the pyramid base 100, 103, 102,
// 101 becomes 100, 103, 102 and 100, 102, 101.
TEST(KRFEMElementSurface, FaceTrianglesAppendGlobalIndices)
{
    struct Case
    {
        KRFEMElementType type;
        int iSurf;
        bool bFirstOrder;
        std::vector<unsigned int> triangles;
    };
    const Case kCases[] = {
        {KRFEM_PYRAMIDS, 0, true, {100, 103, 102, 100, 102, 101}},
        {KRFEM_PYRAMIDS, 1, true, {100, 101, 104}},
        {KRFEM_QUADS, 0, false, {100, 101, 102, 100, 102, 103}},
        {KRFEM_SHELL, 1, false, {}},
        {KRFEM_HEXAHEDRONS, 5, false, {100, 104, 107, 100, 107, 103}},
        {KRFEM_TRIANGLES_6, 0, true, {100, 101, 102}},
        {KRFEM_HEXAHEDRONS_20, 2, true, {100, 101, 105, 100, 105, 104}},
        {KRFEM_UNKNOWN_ELEMENT, 0, false, {}},
    };
    for (const Case& c : kCases)
    {
        std::vector<unsigned int> triangles = {7, 8, 9};  // earlier content stays
        const int iNum = KRAddTrianglesFromElementSurface(&triangles, c.type, kNodes, c.iSurf, c.bFirstOrder);
        std::vector<unsigned int> expected = {7, 8, 9};
        expected.insert(expected.end(), c.triangles.begin(), c.triangles.end());
        EXPECT_EQ(expected, triangles) << c.type << " surface " << c.iSurf;
        // The return value counts triangles, not indices, so six appended indices give 2.
        EXPECT_EQ(static_cast<int>(c.triangles.size() / 3), iNum);
    }

    std::vector<unsigned int> triangles;
    // Unlike the face set functions, this one does not accept -1 for the whole element.
    ExpectAssert([&] { KRAddTrianglesFromElementSurface(&triangles, KRFEM_QUADS, kNodes, -1, false); }, "iSurf >= 0");
    ExpectAssert([&] { KRAddTrianglesFromElementSurface(nullptr, KRFEM_QUADS, kNodes, 0, false); },
                 "pTrianglesIndices");
    ExpectAssert([&] { KRAddTrianglesFromElementSurface(&triangles, KRFEM_QUADS, nullptr, 0, false); },
                 "piNodeIndices");
    // Beam segments are no triangles: reported and left out.
    ExpectAssert([&] { KRAddTrianglesFromElementSurface(&triangles, KRFEM_BEAMS, kNodes, 255, false); },
                 "KRFEM_ELEMENT_DESCRIPTIONS[elementType].pPolygons[i].ubNumNodes == 3");
    krtest::ContinueOnAssert goOn;
    EXPECT_EQ(0, KRAddTrianglesFromElementSurface(&triangles, KRFEM_BEAMS, kNodes, 255, false));
    EXPECT_TRUE(triangles.empty());
}

// Runs two separate routes over the same faces. Without the corner-only flag the face polygons are
// triangles, so joining their node lists must give the same indices in the same order as the
// triangle function.
TEST(KRFEMElementSurface, FaceTrianglesMatchTheFacePolygons)
{
    for (int iType = 0; iType <= KRFEM_PYRAMIDS_13; ++iType)
    {
        const KRFEMElementType type = static_cast<KRFEMElementType>(iType);
        for (int iSurf = 0; iSurf < KRFEMGetNumElementSurfaces(type); ++iSurf)
        {
            KRIFS ifs;
            ASSERT_TRUE(CreateCounted(type, kNodes, iSurf, false, &ifs));
            std::vector<unsigned int> fromFaceSet;
            for (const std::vector<int>& poly : ReadPolygons(ifs))
                fromFaceSet.insert(fromFaceSet.end(), poly.begin(), poly.end());
            std::vector<unsigned int> triangles;
            EXPECT_EQ(ifs.GetNumPolygons(), KRAddTrianglesFromElementSurface(&triangles, type, kNodes, iSurf, false));
            EXPECT_EQ(fromFaceSet, triangles) << iType << " " << iSurf;
        }
    }
}

// The start of a face is the sum of the node counts of the faces before it. The pentahedron has
// two triangles followed by three quads, which gives 0, 3, 6, 10, 14; the total of 18 is not
// stored.
TEST(KRFEMElementSurface, SurfaceStartsSumTheFaceNodeCounts)
{
    struct Case
    {
        KRFEMElementType type;
        std::vector<int> starts;
    };
    const Case kCases[] = {
        {KRFEM_HEXAHEDRONS_20, {0, 8, 16, 24, 32, 40}},
        {KRFEM_PENTAHEDRONS, {0, 3, 6, 10, 14}},
        {KRFEM_PYRAMIDS, {0, 4, 7, 10, 13}},
        {KRFEM_QUADS_9, {0}},
    };
    for (const Case& c : kCases)
    {
        KRIntArray aiStarts;
        // The stale entry proves that the function replaces the content of the array instead of
        // appending to it.
        aiStarts.AddGrow(99);
        ASSERT_TRUE(KRFEMGetElementSurfaceStart(c.type, &aiStarts));
        EXPECT_EQ(c.starts, std::vector<int>(aiStarts.GetDataPtr(), aiStarts.GetDataPtr() + aiStarts.GetNumItems()));
        // The array is sized to the number of faces, with no spare room.
        EXPECT_EQ(static_cast<int>(c.starts.size()), aiStarts.GetNumAllocated());
    }

    // Types without faces return false and must leave the caller's array as it was, here with its
    // single 5.
    for (KRFEMElementType type : {KRFEM_BEAMS, KRFEM_POINTS})
    {
        KRIntArray aiStarts;
        aiStarts.AddGrow(5);
        EXPECT_FALSE(KRFEMGetElementSurfaceStart(type, &aiStarts));
        ASSERT_EQ(1, aiStarts.GetNumItems());
        EXPECT_EQ(5, aiStarts[0]);
    }
    KRIntArray aiStarts;
    ExpectAssert([&] { static_cast<void>(KRFEMGetElementSurfaceStart(KRFEM_POLYHEDRONS, &aiStarts)); }, "type != KRFEM_POLYHEDRONS");
    ExpectAssert([&] { static_cast<void>(KRFEMGetElementSurfaceStart(KRFEM_HEXAHEDRONS, nullptr)); },
                 "KRFEMIsValidElementType(type) && paiElementSurfaceStart");
}
