// Stored features end to end: an archive written by the block classes holds
// a cutting plane, an isosurface, an isovolume, a particle trace and the
// values of a cut surface over real 3D geometry, in the feature blocks or as
// older precomputed items. Each is read back through the data interface,
// drawn, picked with a ray and sampled at a point, and every number is
// checked by hand:
//
// - plane: nine nodes (0.5 i, 0.5 j, 0.5), node i + 3 j, in the quads
//   p0 (0 1 4 3), p1 (1 2 5 4), p2 (3 4 7 6), p3 (4 5 8 7) and the segment
//   p4 (0 8); values per element node, the corner value node + 100 p (the
//   blocks store them per triangle corner, older items per polygon corner);
//   vectors (node, 0, 1) per node;
// - isosurface: (1 0 0), (0 1 0), (0 0 1), (1 1 -1), all in x + y + z = 1,
//   triangles (0 1 2) and (0 3 1), node values 1 to 4;
// - isovolume: the tetrahedron (0 0 0), (1 0 0), (0 1 0), (0 0 1) as its
//   faces (0 2 1), (0 1 3), (0 3 2), (1 2 3), node values 1 to 4;
// - trace: (0 0 0), (1 0 0), (1 1 0), (1 1 1) at times 0, 0.5, 1.5, 3 with
//   scalars 5 to 8;
// - cut surface: the caller's quad (0 0 0), (1 0 0), (1 1 1), (0 1 1) in
//   z = y, stored node values 1 to 4 and vectors.
//
// Sampling weighs the triangle's corner values by their inverse squared
// distance to the point: the expected values below are worked out so.

#include "KRFxModelArchiveSupport.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KROCutplaneGrid.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROError.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROIFS.h"
#include "Algorithms/KROIFSConverter.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsosurfaceBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedParticleTraceGroupBlock.h"
#include "Foundation/KRONodes.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "Foundation/KRORealArray.h"
#include "DataModel/KROSelection.h"
#include "Foundation/KROVectorArray.h"
#include "FeatureDisplay/KROVizParticleTraceLine.h"
#include "KROZvlShaderProgramFactory.h"
#include "zvlDrawableGeo.h"
#include "zvlDrawableVectors.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"
#include "zvlScalarMapper.h"
#include "zvlShaderProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace krfxtest;

// A named namespace: the helpers' short names stay apart from those of the
// other sources built into the same unity batch.
namespace krfxstoreddisplaytest {

// Texture coordinate s = the value, so a drawable's coordinates read back
// the values it was coloured by; undefined gives -1.
class StoredDisplayValueMapper : public zvl::ScalarMapper
{
public:
    zvl::Vec2f mapToTextureCoord(double v) const override
    {
        return zvl::Vec2f(v >= KR_UNDEFINED_REAL ? -1.0f : static_cast<float>(v), 0.0f);
    }
};

enum StoredDisplayBlockIDs
{
    kPlaneNodes = 10,
    kIsoNodes = 11,
    kVolumeNodes = 12,
    kTracePoints = 13,
    kPlaneFaces = 20,
    kIsoFaces = 21,
    kVolumeFaces = 22,
    kPlaneValuesPerTriangleCorner = 30,
    kPlaneValuesPerPolygonCorner = 31,
    kPlaneVectors = 32,
    kIsoValues = 33,
    kVolumeValues = 35,
    kTraceTimes = 36,
    kTraceScalars = 37,
    kCutValues = 38,
    kCutVectors = 39,
    kPlaneValuesPerPolygon = 40,
};

// Feature IDs.
const int kPlaneID = 5;
const int kIsoID = 6;
const int kVolumeID = 7;
const int kTraceID = 8;
const int kCutID = 9;
// An older item of the plane with values per polygon.
const int kPlanePerPolygonID = 15;
const int kState = 1;

const std::vector<std::vector<int>> kPlanePolygons = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}, {0, 8}};

std::vector<float> StoredDisplayPlaneNodes()
{
    std::vector<float> xyz;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) xyz.insert(xyz.end(), {0.5f * i, 0.5f * j, 0.5f});
    return xyz;
}

float PlaneCornerValue(int iNode, size_t p)
{
    return static_cast<float>(iNode + 100 * static_cast<int>(p));
}

// Per polygon corner, as older files store element-node values.
std::vector<float> PlaneValuesPerPolygonCorner()
{
    std::vector<float> values;
    for (size_t p = 0; p < kPlanePolygons.size(); ++p)
        for (int n : kPlanePolygons[p]) values.push_back(PlaneCornerValue(n, p));
    return values;
}

// Per triangle corner of the fan, then per segment end.
std::vector<float> PlaneValuesPerTriangleCorner()
{
    std::vector<float> values;
    for (size_t p = 0; p < kPlanePolygons.size(); ++p)
    {
        const std::vector<int>& c = kPlanePolygons[p];
        for (size_t k = 0; k + 2 < c.size(); ++k)
            for (int n : {c[0], c[k + 1], c[k + 2]}) values.push_back(PlaneCornerValue(n, p));
    }
    for (size_t p = 0; p < kPlanePolygons.size(); ++p)
        if (kPlanePolygons[p].size() == 2)
            for (int n : kPlanePolygons[p]) values.push_back(PlaneCornerValue(n, p));
    return values;
}

std::vector<float> PlaneVectors()
{
    std::vector<float> xyz;
    for (int n = 0; n < 9; ++n) xyz.insert(xyz.end(), {static_cast<float>(n), 0.0f, 1.0f});
    return xyz;
}

void WriteStoredDisplayNodes(KRFxDatabase& db, int iBlockID, const std::vector<float>& xyz)
{
    zvl::ref<KRFxNodeBlock> block = new KRFxNodeBlock(&db, iBlockID);
    EXPECT_TRUE(block->SetNodes(xyz.data(), static_cast<int>(xyz.size() / 3), nullptr));
    EXPECT_TRUE(block->WriteBlock());
}

KRFxPrecomputedItemPart* StoredDisplayPart(int iFaces, int iNodes, int iFringes, KRFEMResultMappingType eMapping,
                                           int iVectors)
{
    KRFxPrecomputedItemPart* pPart = new KRFxPrecomputedItemPart;
    pPart->m_iIFSBlockID = iFaces;
    pPart->m_iNodeBlockID = iNodes;
    pPart->m_iFringesResultBlockID = iFringes;
    pPart->m_eFringesResultMapping = eMapping;
    pPart->m_iVectorResultBlockID = iVectors;
    pPart->m_color = KRByteColor(10, 20, 30);
    return pPart;
}

template <class TState>
TState* StoredDisplayState(KRFxPrecomputedItemPart* pPart)
{
    TState* pState = new TState;
    pState->iStateID = kState;
    if (pPart) pState->apParts.Add(pPart);
    return pState;
}

KRFxPrecomputedItemPart* PlanePart(bool bLegacy)
{
    return StoredDisplayPart(kPlaneFaces, kPlaneNodes,
                             bLegacy ? kPlaneValuesPerPolygonCorner : kPlaneValuesPerTriangleCorner,
                             KRFEM_RESMAPPING_ELEMENT_NODES, kPlaneVectors);
}

KRFxPrecomputedItemPart* IsoPart()
{
    return StoredDisplayPart(kIsoFaces, kIsoNodes, kIsoValues, KRFEM_RESMAPPING_NODES, -1);
}

KRFxPrecomputedItemPart* VolumePart()
{
    return StoredDisplayPart(kVolumeFaces, kVolumeNodes, kVolumeValues, KRFEM_RESMAPPING_NODES, -1);
}

void WriteStoredDisplayItem(KRFxDatabase& db, int iBlockID, KRFxPrecomputedType eType, int iItemID,
                            KRFxPrecomputedItemState* pState)
{
    zvl::ref<KRFxPrecomputedItemBlock> block = new KRFxPrecomputedItemBlock(&db, iBlockID);
    block->SetItemType(eType);
    block->SetItemID(iItemID);
    block->SetCaseID(1);
    block->AddState(pState);
    EXPECT_TRUE(block->WriteBlock());
}

// The feature blocks, or with bLegacy the older precomputed items; the cut
// surface's values are items in both.
void WriteStoredDisplayFeatures(KRFxDatabase& db, bool bLegacy)
{
    WriteStoredDisplayNodes(db, kPlaneNodes, StoredDisplayPlaneNodes());
    WriteStoredDisplayNodes(db, kIsoNodes, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, -1});
    WriteStoredDisplayNodes(db, kVolumeNodes, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    WriteStoredDisplayNodes(db, kTracePoints, {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 1});
    if (bLegacy)
    {
        WriteStoredDisplayItem(db, 1, KRFX_PRECOMPUTED_CUTPLANE, kPlaneID,
                               StoredDisplayState<KRFxPrecomputedItemState>(PlanePart(true)));
        WriteStoredDisplayItem(db, 2, KRFX_PRECOMPUTED_ISOSURFACE, kIsoID,
                               StoredDisplayState<KRFxPrecomputedItemState>(IsoPart()));
        WriteStoredDisplayItem(db, 3, KRFX_PRECOMPUTED_ISOVOLUME, kVolumeID,
                               StoredDisplayState<KRFxPrecomputedItemState>(VolumePart()));
        KRFxPrecomputedItemState* pTrace = StoredDisplayState<KRFxPrecomputedItemState>(nullptr);
        pTrace->iTracePositionNodeBlockID = kTracePoints;
        pTrace->iTraceTimeResultBlockID = kTraceTimes;
        pTrace->iTraceScalarResultBlockID = kTraceScalars;
        WriteStoredDisplayItem(db, 4, KRFX_PRECOMPUTED_PARTICLETRACE, kTraceID, pTrace);
        WriteStoredDisplayItem(db, 6, KRFX_PRECOMPUTED_CUTPLANE, kPlanePerPolygonID,
                               StoredDisplayState<KRFxPrecomputedItemState>(StoredDisplayPart(
                                   kPlaneFaces, kPlaneNodes, kPlaneValuesPerPolygon, KRFEM_RESMAPPING_ELEMENT, -1)));
    }
    else
    {
        zvl::ref<KRFxPrecomputedCuttingPlaneBlock> plane = new KRFxPrecomputedCuttingPlaneBlock(&db, 1);
        plane->SetCaseID(1);
        plane->SetCuttingPlaneID(kPlaneID);
        plane->AddState(StoredDisplayState<KRFxPrecomputedCuttingPlaneState>(PlanePart(false)));
        EXPECT_TRUE(plane->WriteBlock());
        zvl::ref<KRFxPrecomputedIsosurfaceBlock> iso = new KRFxPrecomputedIsosurfaceBlock(&db, 1);
        iso->SetCaseID(1);
        iso->SetIsosurfaceID(kIsoID);
        iso->AddState(StoredDisplayState<KRFxPrecomputedIsosurfaceState>(IsoPart()));
        EXPECT_TRUE(iso->WriteBlock());
        zvl::ref<KRFxPrecomputedIsovolumeBlock> volume = new KRFxPrecomputedIsovolumeBlock(&db, 1);
        volume->SetCaseID(1);
        volume->SetIsovolumeID(kVolumeID);
        volume->AddState(StoredDisplayState<KRFxPrecomputedIsovolumeState>(VolumePart()));
        EXPECT_TRUE(volume->WriteBlock());
        zvl::ref<KRFxPrecomputedParticleTraceGroupBlock> group = new KRFxPrecomputedParticleTraceGroupBlock(&db, 1);
        group->SetCaseID(1);
        group->SetGroupID(kTraceID);
        auto* pTrace = new KRFxPrecomputedParticleTraceGroupTrace;
        pTrace->m_iPositionsBlockID = kTracePoints;
        pTrace->m_iTimeStampsBlockID = kTraceTimes;
        pTrace->m_iMapScalarsBlockID = kTraceScalars;
        EXPECT_TRUE(group->AddTrace(pTrace));
        EXPECT_TRUE(group->WriteBlock());
    }
    WriteStoredDisplayItem(db, 5, KRFX_PRECOMPUTED_CUTSURFACE, kCutID,
                           StoredDisplayState<KRFxPrecomputedItemState>(
                               StoredDisplayPart(-1, -1, kCutValues, KRFEM_RESMAPPING_NODES, kCutVectors)));
}

KRFxModelSpec StoredDisplayModel(bool bLegacy)
{
    KRFxModelSpec m;
    m.faceSets = {{kPlaneFaces, kPlaneNodes, kPlanePolygons},
                  {kIsoFaces, kIsoNodes, {{0, 1, 2}, {0, 3, 1}}},
                  {kVolumeFaces, kVolumeNodes, {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}}};
    m.values = {{kPlaneValuesPerTriangleCorner, kPlaneFaces, 1, PlaneValuesPerTriangleCorner()},
                {kPlaneValuesPerPolygonCorner, kPlaneFaces, 1, PlaneValuesPerPolygonCorner()},
                {kPlaneVectors, kPlaneNodes, 3, PlaneVectors()},
                {kIsoValues, kIsoNodes, 1, {1, 2, 3, 4}},
                {kVolumeValues, kVolumeNodes, 1, {1, 2, 3, 4}},
                {kTraceTimes, kTracePoints, 1, {0, 0.5f, 1.5f, 3}},
                {kTraceScalars, kTracePoints, 1, {5, 6, 7, 8}},
                {kCutValues, -1, 1, {1, 2, 3, 4}},
                {kCutVectors, -1, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}},
                {kPlaneValuesPerPolygon, kPlaneFaces, 1, {10, 11, 12, 13, 14}}};
    m.fMore = [bLegacy](KRFxDatabase& db) { WriteStoredDisplayFeatures(db, bLegacy); };
    return m;
}

struct StoredDisplayGeneration
{
    const char* pszName;
    bool bLegacy;
};
const StoredDisplayGeneration kStoredDisplayGenerations[] = {{"feature blocks", false}, {"precomputed items", true}};

struct StoredDisplayArchive
{
    explicit StoredDisplayArchive(const StoredDisplayGeneration& generation)
    {
        bOpened = OpenKRFxArchive(krfx, KRFxModelArchive(std::string("stored-display-") +
                                                             (generation.bLegacy ? "items" : "blocks"),
                                                         KRFX_STORED, StoredDisplayModel(generation.bLegacy)));
    }
    KRDataKRFxInterface krfx;
    bool bOpened = false;
};

// The getters' results, deleted with the holder.
struct StoredDisplayResults
{
    KRFeatureExtractionResultPtrArray a;
    ~StoredDisplayResults()
    {
        for (int i = 0; i < a.GetSize(); ++i) delete a[i];
    }
};

std::vector<unsigned int> StoredDisplayIndices(const zvl::PrimitiveSet* pSet)
{
    std::vector<unsigned int> indices;
    for (size_t i = 0; pSet && i < pSet->indexCount(); ++i) indices.push_back(pSet->index(i));
    return indices;
}

// The s texture coordinate of every vertex.
std::vector<float> StoredDisplayCoords(const zvl::DrawableGeo& geo)
{
    std::vector<float> s;
    const zvl::Array<zvl::Vec2f>* pCoords = geo.textureCoordArray().p();
    for (size_t i = 0; pCoords && i < pCoords->size(); ++i) s.push_back((*pCoords)[i].x());
    return s;
}

// Arrow glyphs of the result's vectors as they are (no scale, clamp or
// filter); the holder keeps the drawable.
const zvl::DrawableVectors* StoredDisplayArrows(KRFeatureExtractionResult& result, zvl::ref<zvl::Drawable>* pHolder)
{
    *pHolder = result.CreateDrawableVectors(nullptr, 1.0, 1.0, 0.0, 1.0, 0.0, false, static_cast<KRVectorType>(1),
                                            KRByteColor(0, 255, 0), 0.02, 0.07, 0.2);
    const auto* pArrows = dynamic_cast<const zvl::DrawableVectors*>(pHolder->p());
    return pArrows && pArrows->vertexArray() && pArrows->vectorArray() ? pArrows : nullptr;
}

zvl::Ray DownwardRay(double x, double y, double z)
{
    return zvl::Ray(zvl::Vec3d(x, y, z), zvl::Vec3d(0.0, 0.0, -1.0));
}

void ExpectPoint(const KRVector& expected, const KRVector& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-6);
    EXPECT_NEAR(expected.y, actual.y, 1e-6);
    EXPECT_NEAR(expected.z, actual.z, 1e-6);
}

struct StoredDisplayHit
{
    int iPolygon;
    int iElement;
    KRVector point;
    double dDistance;
};

void ExpectPick(const KRPickResult& pick, const StoredDisplayHit& hit)
{
    ASSERT_EQ(pick.GetNumItems(), 1);
    const KRPickItem& item = *pick.GetItem(0);
    EXPECT_EQ(item.iPolygonIdx, hit.iPolygon);
    EXPECT_EQ(item.element.iIdx, hit.iElement);
    ExpectPoint(hit.point, item.intersectionPoint);
    EXPECT_NEAR(item.fDistance, hit.dDistance, 1e-5);
}

// Picks the drawable and, through the source triangles, the result; both
// must give the same hit.
void ExpectBothPicks(const KRFeatureExtractionResult& result, const zvl::DrawableGeo* pSurface, const zvl::Ray& ray,
                     const StoredDisplayHit& hit)
{
    {
        SCOPED_TRACE("drawable");
        KRPickResult pick;
        EXPECT_TRUE(result.Pick(pSurface, ray, &pick, 2, 0));
        ExpectPick(pick, hit);
    }
    {
        SCOPED_TRACE("source triangles");
        KRPickResult pick;
        EXPECT_TRUE(result.PickSourceTriangles(ray, &pick, 2, 0));
        ExpectPick(pick, hit);
    }
}

TEST(KRDataKRFxInterfaceStoredDisplay, DrawsPicksAndSamplesAStoredCuttingPlane)
{
    for (const StoredDisplayGeneration& generation : kStoredDisplayGenerations)
    {
        SCOPED_TRACE(generation.pszName);
        StoredDisplayArchive archive(generation);
        ASSERT_TRUE(archive.bOpened);
        StoredDisplayResults results;
        KRCutPlaneGrid* pGrid = nullptr;
        KRError error;
        KRCutPlaneParameters params;
        params.SetID(kPlaneID);
        ASSERT_TRUE(archive.krfx.GetCutPlane(params, kState, &results.a, &pGrid, nullptr, &error))
            << error.GetError();
        EXPECT_EQ(pGrid, nullptr);
        ASSERT_EQ(results.a.GetSize(), 1);
        KRFeatureExtractionResult& plane = *results.a[0];
        EXPECT_EQ(plane.HasOverrideSurfaceColor(), !generation.bLegacy);

        // Four quads fanned from their first corner, the segment apart; each
        // triangle's polygon is its source element.
        ASSERT_TRUE(plane.vertexArray);
        ASSERT_EQ(plane.vertexArray->size(), 9u);
        EXPECT_EQ((*plane.vertexArray)[5], zvl::Vec3f(1.0f, 0.5f, 0.5f));
        ASSERT_TRUE(plane.trianglesIndices);
        EXPECT_EQ(std::vector<unsigned int>(plane.trianglesIndices->begin(), plane.trianglesIndices->end()),
                  (std::vector<unsigned int>{0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 3, 4, 7, 3, 7, 6, 4, 5, 8, 4, 8, 7}));
        ASSERT_TRUE(plane.linesIndices);
        EXPECT_EQ(std::vector<unsigned int>(plane.linesIndices->begin(), plane.linesIndices->end()),
                  (std::vector<unsigned int>{0, 8}));
        ASSERT_TRUE(plane.trianglesSourceElementIndices);
        EXPECT_EQ(std::vector<unsigned int>(plane.trianglesSourceElementIndices->begin(),
                                            plane.trianglesSourceElementIndices->end()),
                  (std::vector<unsigned int>{0, 0, 1, 1, 2, 2, 3, 3}));
        ASSERT_TRUE(plane.pDataScl && plane.pDataScl->GetResults());
        EXPECT_EQ(plane.pDataScl->GetNumResults(), 26);

        // The surface: values per element node split every corner off, 24
        // triangle corners then 2 segment ends; coloured per corner.
        StoredDisplayValueMapper mapper;
        zvl::ref<zvl::DrawableGeo> surface = plane.CreateTrianglesDrawableGeo(&mapper, false);
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->vertexCount(), 26u);
        EXPECT_EQ(surface->triangleCount(), 8u);
        ASSERT_EQ(surface->primitiveSetCount(), 1u);
        EXPECT_EQ(surface->primitiveSet(0)->primitiveType(), zvl::PT_TRIANGLES);
        ASSERT_TRUE(surface->vertexArray());
        EXPECT_EQ((*surface->vertexArray())[20], zvl::Vec3f(1.0f, 1.0f, 0.5f)); // t6's third corner, node 8
        const std::vector<float> coords = StoredDisplayCoords(*surface);
        ASSERT_EQ(coords.size(), 26u);
        EXPECT_EQ(coords[0], 0.0f);    // t0 (0 1 4) of p0
        EXPECT_EQ(coords[5], 3.0f);    // t1 (0 4 3) of p0
        EXPECT_EQ(coords[8], 105.0f);  // t2 (1 2 5) of p1
        EXPECT_EQ(coords[20], 308.0f); // t6 (4 5 8) of p3
        EXPECT_EQ(coords[24], 400.0f); // the segment's ends
        EXPECT_EQ(coords[25], 408.0f);

        zvl::ref<zvl::DrawableGeo> lines = plane.CreateLinesDrawableGeo(&mapper, false);
        ASSERT_TRUE(lines);
        EXPECT_EQ(StoredDisplayIndices(lines->primitiveSet(0)), (std::vector<unsigned int>{24, 25}));
        EXPECT_EQ(lines->primitiveSet(0)->primitiveType(), zvl::PT_LINES);
        // The mesh keeps the quads' edges (12 in a 2 x 2 grid) and drops
        // their diagonals; the outline keeps the 8 boundary edges.
        zvl::ref<zvl::DrawableGeo> mesh = plane.CreateMeshLinesDrawableGeo();
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->primitiveSet(0)->faceCount(), 12u);
        EXPECT_EQ(mesh->vertexCount(), 9u);
        zvl::ref<zvl::DrawableGeo> outline = plane.CreateOutlineMeshLinesDrawableGeo();
        ASSERT_TRUE(outline);
        EXPECT_EQ(outline->primitiveSet(0)->faceCount(), 8u);

        // One glyph per node, at the node.
        zvl::ref<zvl::Drawable> vectors;
        const zvl::DrawableVectors* pArrows = StoredDisplayArrows(plane, &vectors);
        ASSERT_TRUE(pArrows);
        ASSERT_EQ(pArrows->vectorArray()->size(), 9u);
        EXPECT_EQ((*pArrows->vertexArray())[7], zvl::Vec3f(0.5f, 1.0f, 0.5f));
        EXPECT_EQ((*pArrows->vectorArray())[7], zvl::Vec3f(7.0f, 0.0f, 1.0f));

        // A ray down through (0.9, 0.2) meets t2 (1 2 5) of p1; one through
        // (0.25, 0.25) meets the segment of the lines drawable, which knows
        // no element.
        ExpectBothPicks(plane, surface.p(), DownwardRay(0.9, 0.2, 2.0), {2, 1, KRVector(0.9, 0.2, 0.5), 1.5});
        {
            KRPickResult pick;
            EXPECT_TRUE(plane.Pick(lines.p(), DownwardRay(0.25, 0.25, 2.0), &pick, 2, 3));
            ExpectPick(pick, {3, -1, KRVector(0.25, 0.25, 0.5), 1.5});
            KRPickResult miss;
            EXPECT_FALSE(plane.Pick(lines.p(), DownwardRay(0.25, 0.75, 2.0), &miss, 2, 0));
        }

        // At t0's centroid the squared distances to its corners 0, 1, 4
        // are 5/36, 2/36, 5/36: weights 2, 5, 2 give (0 + 5 + 8) / 9. t6 is
        // t0 moved by (0.5, 0.5), so at its centroid, found through the
        // triangle search, its corners 304, 305, 308 give 2749 / 9. Off the
        // plane nothing.
        EXPECT_NEAR(plane.SampleScalarValue(KRVector(1.0 / 3, 1.0 / 6, 0.5), 0, 1e-5), 13.0 / 9, 1e-9);
        // The vectors (node, 0, 1) per node, weighed alike.
        ExpectPoint(KRVector(13.0 / 9, 0.0, 1.0), plane.SampleVectorValue(KRVector(1.0 / 3, 1.0 / 6, 0.5), -1));
        EXPECT_NEAR(plane.SampleScalarValue(KRVector(5.0 / 6, 2.0 / 3, 0.5), -1, 1e-5), 2749.0 / 9, 1e-9);
        EXPECT_EQ(plane.polygonFromPoint(KRVector(5.0 / 6, 2.0 / 3, 0.5), 1e-5), 6);
        EXPECT_EQ(plane.SampleScalarValue(KRVector(0.5, 0.5, 0.6), -1, 1e-5), KR_UNDEFINED_REAL);
    }
}

// Mended fault: older items' values per polygon or per polygon corner were
// expanded over the triangles alone, so a part with triangles and segments
// held fewer values than it draws and was refused. The segments' values now
// follow the triangles', as the result lays them out.
TEST(KRDataKRFxInterfaceStoredDisplay, ExpandsOlderPlaneValuesOverTrianglesThenSegments)
{
    StoredDisplayArchive archive(kStoredDisplayGenerations[1]);
    ASSERT_TRUE(archive.bOpened);
    const struct
    {
        int iPlaneID;
        std::vector<double> values;
        float fSegmentCoord;
    } cases[] = {
        {kPlaneID,
         {0, 1, 4, 0, 4, 3, 101, 102, 105, 101, 105, 104, 203, 204, 207, 203, 207, 206, 304, 305, 308, 304, 308, 307,
          400, 408},
         408.0f},
        {kPlanePerPolygonID, {10, 10, 11, 11, 12, 12, 13, 13, 14}, 14.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.iPlaneID);
        StoredDisplayResults results;
        KRCutPlaneGrid* pGrid = nullptr;
        KRCutPlaneParameters params;
        params.SetID(c.iPlaneID);
        KRError error;
        ASSERT_TRUE(archive.krfx.GetCutPlane(params, kState, &results.a, &pGrid, nullptr, &error))
            << error.GetError();
        ASSERT_EQ(results.a.GetSize(), 1);
        KRFeatureExtractionResult& plane = *results.a[0];
        ASSERT_TRUE(plane.pDataScl && plane.pDataScl->GetResults());
        const KRRealArray& values = *plane.pDataScl->GetResults();
        EXPECT_EQ(std::vector<double>(values.GetDataPtr(), values.GetDataPtr() + values.GetNumItems()), c.values);
        // The segment is drawn in its own value.
        StoredDisplayValueMapper mapper;
        plane.CreateTrianglesDrawableGeo(&mapper, false);
        zvl::ref<zvl::DrawableGeo> lines = plane.CreateLinesDrawableGeo(&mapper, false);
        ASSERT_TRUE(lines);
        const std::vector<float> coords = StoredDisplayCoords(*lines);
        ASSERT_EQ(coords.size(), 26u);
        EXPECT_EQ(coords[25], c.fSegmentCoord);
        // Down through (0.9, 0.2): t2 of p1, its value per polygon 11.
        if (c.iPlaneID == kPlanePerPolygonID)
        {
            EXPECT_EQ(plane.SampleScalarValue(KRVector(0.9, 0.2, 0.5), -1, 1e-5), 11.0);
        }
    }
}

TEST(KRDataKRFxInterfaceStoredDisplay, DrawsPicksAndSamplesAStoredIsosurfaceAndIsovolume)
{
    for (const StoredDisplayGeneration& generation : kStoredDisplayGenerations)
    {
        SCOPED_TRACE(generation.pszName);
        StoredDisplayArchive archive(generation);
        ASSERT_TRUE(archive.bOpened);
        StoredDisplayValueMapper mapper;

        KRIsoSurfaceParameters isoParams;
        isoParams.SetID(kIsoID);
        StoredDisplayResults iso;
        ASSERT_TRUE(archive.krfx.GetIsoSurface(isoParams, kState, &iso.a, nullptr, nullptr));
        ASSERT_EQ(iso.a.GetSize(), 1);
        KRFeatureExtractionResult& surface = *iso.a[0];
        EXPECT_FALSE(surface.trianglesSourceElementIndices);
        // Both triangles lie in x + y + z = 1: no crease, the four nodes
        // stay shared and carry their values.
        zvl::ref<zvl::DrawableGeo> surfaceGeo = surface.CreateTrianglesDrawableGeo(&mapper, false);
        ASSERT_TRUE(surfaceGeo);
        EXPECT_EQ(surfaceGeo->vertexCount(), 4u);
        EXPECT_EQ(surfaceGeo->triangleCount(), 2u);
        EXPECT_EQ(StoredDisplayIndices(surfaceGeo->primitiveSet(0)), (std::vector<unsigned int>{0, 1, 2, 0, 3, 1}));
        EXPECT_EQ(StoredDisplayCoords(*surfaceGeo), (std::vector<float>{1, 2, 3, 4}));
        EXPECT_FALSE(surface.CreateLinesDrawableGeo(&mapper, false));
        // The outline: the four edges around the two triangles.
        zvl::ref<zvl::DrawableGeo> outline = surface.CreateOutlineMeshLinesDrawableGeo();
        ASSERT_TRUE(outline);
        EXPECT_EQ(outline->primitiveSet(0)->faceCount(), 4u);
        // A ray along -(1, 1, 1) meets the first triangle at its centroid,
        // one ray length (sqrt 3) from its origin. Both triangles are
        // equilateral: at a centroid the corners weigh alike.
        const double dThird = 1.0 / 3;
        const zvl::Ray diagonal(zvl::Vec3d(1 + dThird, 1 + dThird, 1 + dThird), zvl::Vec3d(-1, -1, -1));
        ExpectBothPicks(surface, surfaceGeo.p(), diagonal, {0, -1, KRVector(dThird, dThird, dThird), std::sqrt(3.0)});
        EXPECT_NEAR(surface.SampleScalarValue(KRVector(dThird, dThird, dThird), 0, 1e-5), 2.0, 1e-9);
        // The second triangle's centroid, through the search: (1 + 4 + 2) / 3.
        EXPECT_NEAR(surface.SampleScalarValue(KRVector(2 * dThird, 2 * dThird, -dThird), -1, 1e-5), 7.0 / 3, 1e-9);

        KRIsoVolumeParameters volumeParams;
        volumeParams.SetID(kVolumeID);
        StoredDisplayResults volume;
        ASSERT_TRUE(archive.krfx.GetIsoVolume(volumeParams, kState, &volume.a, nullptr, nullptr));
        ASSERT_EQ(volume.a.GetSize(), 1);
        KRFeatureExtractionResult& tet = *volume.a[0];
        // Every edge of the tetrahedron folds by more than 60 degrees: each
        // face gets corners of its own.
        zvl::ref<zvl::DrawableGeo> tetGeo = tet.CreateTrianglesDrawableGeo(&mapper, false);
        ASSERT_TRUE(tetGeo);
        EXPECT_EQ(tetGeo->vertexCount(), 12u);
        EXPECT_EQ(tetGeo->triangleCount(), 4u);
        ASSERT_TRUE(tetGeo->normalArray());
        ASSERT_EQ(tetGeo->normalArray()->size(), 12u);
        // Corners keep their node's value: the slanted face (1 2 3).
        const std::vector<float> coords = StoredDisplayCoords(*tetGeo);
        ASSERT_EQ(coords.size(), 12u);
        std::vector<unsigned int> slanted;
        for (size_t k = 9; k < 12; ++k) slanted.push_back(tetGeo->primitiveSet(0)->index(k));
        EXPECT_EQ((std::vector<float>{coords[slanted[0]], coords[slanted[1]], coords[slanted[2]]}),
                  (std::vector<float>{2, 3, 4}));
        zvl::ref<zvl::DrawableGeo> mesh = tet.CreateMeshLinesDrawableGeo();
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->primitiveSet(0)->faceCount(), 6u);
        // Straight down through (0.25, 0.25): the slanted face at z = 0.5
        // comes before the bottom at z = 0.
        ExpectBothPicks(tet, tetGeo.p(), DownwardRay(0.25, 0.25, 5.0), {3, -1, KRVector(0.25, 0.25, 0.5), 4.5});
        // There the squared distances to the corners are 7/8, 7/8 and 3/8:
        // (8/7 2 + 8/7 3 + 8/3 4) / (16/7 + 8/3) = 43/13.
        EXPECT_NEAR(tet.SampleScalarValue(KRVector(0.25, 0.25, 0.5), 3, 1e-5), 43.0 / 13, 1e-9);
        EXPECT_NEAR(tet.SampleScalarValue(KRVector(0.25, 0.25, 0.5), -1, 1e-5), 43.0 / 13, 1e-9);
        // On the bottom face (0 2 1), at a corner: that corner's value.
        EXPECT_NEAR(tet.SampleScalarValue(KRVector(0.0, 1.0, 0.0), 0, 1e-5), 3.0, 1e-9);
    }
}

TEST(KRDataKRFxInterfaceStoredDisplay, DrawsAndPicksAStoredParticleTraceAsALine)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    zvl::OpenGLCapabilities capabilities;
    capabilities.setSupportsShaderBasedPipeline(true);
    frameSet->ConfigureRenderingCapabilities(capabilities);
    frameSet->GetShaderProgramFactory()->gocNormalLines();
    KRParticleTraceAttributes attributes;
    attributes.SetDrawType(KR_PTDT_LINES);
    attributes.SetFringes(false);
    for (const StoredDisplayGeneration& generation : kStoredDisplayGenerations)
    {
        SCOPED_TRACE(generation.pszName);
        StoredDisplayArchive archive(generation);
        ASSERT_TRUE(archive.bOpened);
        zvl::ref<KRParticleTraceData> trace = new KRParticleTraceData;
        KRError error;
        ASSERT_TRUE(
            archive.krfx.GetParticleTrace(kTraceID, 0, KRParticleTraceParameters(), kState, trace.p(), nullptr, &error))
            << error.GetError();
        ASSERT_EQ(trace->GetNumPoints(), 4);
        EXPECT_EQ(trace->GetPosition(2), KRVector(1, 1, 0));
        EXPECT_EQ(trace->GetTimeValue(3), 3.0);
        ASSERT_TRUE(trace->HasMapScalars());
        EXPECT_EQ(trace->GetMapScalarValue(1), 6.0);

        KRVizIncrementalParticleTraceLine line(trace.p());
        ASSERT_TRUE(line.Create(attributes, *frameSet, nullptr));
        ASSERT_TRUE(line.GetPart());
        const auto* pGeo = dynamic_cast<const zvl::DrawableGeo*>(line.GetPart()->drawable());
        ASSERT_TRUE(pGeo);
        EXPECT_EQ(pGeo->vertexCount(), 4u);
        ASSERT_EQ(pGeo->primitiveSetCount(), 1u);
        EXPECT_EQ(pGeo->primitiveSet(0)->primitiveType(), zvl::PT_LINE_STRIP);
        EXPECT_EQ(pGeo->primitiveSet(0)->faceCount(), 3u);
        EXPECT_EQ((*pGeo->vertexArray())[3], zvl::Vec3f(1, 1, 1));

        // Down through (1, 0.5): the second segment, (1 0 0) to (1 1 0),
        // halfway between its points' times and scalars.
        zvl::Vec3d point;
        zvl::Vec3d normal;
        size_t face = 99;
        ASSERT_TRUE(pGeo->rayIntersect(DownwardRay(1.0, 0.5, 2.0), &point, &normal, &face));
        EXPECT_EQ(face, 1u);
        ExpectPoint(KRVector(1.0, 0.5, 0.0), KRVector(point.x(), point.y(), point.z()));
        EXPECT_EQ(0.5 * (trace->GetTimeValue(1) + trace->GetTimeValue(2)), 1.0);
        EXPECT_EQ(0.5 * (trace->GetMapScalarValue(1) + trace->GetMapScalarValue(2)), 6.5);
        EXPECT_FALSE(pGeo->rayIntersect(DownwardRay(0.5, 0.5, 2.0), &point, &normal, &face));
    }
}

TEST(KRDataKRFxInterfaceStoredDisplay, DrawsPicksAndSamplesAStoredCutSurface)
{
    for (const StoredDisplayGeneration& generation : kStoredDisplayGenerations)
    {
        SCOPED_TRACE(generation.pszName);
        StoredDisplayArchive archive(generation);
        ASSERT_TRUE(archive.bOpened);
        // The caller's surface: one quad in z = y.
        zvl::ref<KRNodes> pNodes(new KRNodes(false, false));
        for (const KRVector& v : {KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(1, 1, 1), KRVector(0, 1, 1)})
            pNodes->AddGrow(v);
        zvl::ref<KRIFS> pIFS(new KRIFS);
        const int aiQuad[4] = {0, 1, 2, 3};
        ASSERT_TRUE(pIFS->Allocate(1, 4));
        ASSERT_TRUE(pIFS->AddPolygon(aiQuad, 4));
        KRCutSurfaceParameters params;
        params.SetID(kCutID);
        params.SetNodes(pNodes.p());
        params.SetIFS(pIFS.p());

        // As the cut-surface display builds it: the nodes as vertices, the
        // quad fanned with its polygon as source element, the stored values
        // and vectors read into its results.
        KRFeatureExtractionResult cut;
        cut.pDataScl = new KRDataPartScalarResult;
        cut.pDataScl->SetResultMapping(KRFEM_RESMAPPING_NODES);
        cut.pDataVec = new KRDataPartVectorResult;
        KRCutSurfaceResult surface;
        surface.pIFS = params.GetIFS();
        surface.pNodes = params.GetNodes();
        surface.pFringes = cut.pDataScl;
        surface.pVectors = cut.pDataVec;
        KRError error;
        ASSERT_TRUE(archive.krfx.GetCutSurface(params, kState, &surface, nullptr, &error)) << error.GetError();
        zvl::ref<zvl::Array<zvl::Vec3f>> vertices(new zvl::Array<zvl::Vec3f>(4));
        for (int i = 0; i < 4; ++i)
        {
            const KRVector& v = pNodes->Get(i);
            (*vertices)[static_cast<size_t>(i)] =
                zvl::Vec3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
        }
        cut.SetVertexArray(vertices.p());
        zvl::ref<zvl::Array<unsigned int>> polygons(new zvl::Array<unsigned int>);
        cut.trianglesIndices = KRIFSConverter(*pIFS).generateTriangles(polygons.p());
        cut.trianglesSourceElementIndices = polygons;
        ASSERT_EQ(cut.pDataScl->GetNumResults(), 4);
        EXPECT_EQ(cut.pDataScl->GetValue(3), 4.0);

        StoredDisplayValueMapper mapper;
        zvl::ref<zvl::DrawableGeo> geo = cut.CreateTrianglesDrawableGeo(&mapper, false);
        ASSERT_TRUE(geo);
        EXPECT_EQ(geo->vertexCount(), 4u);
        EXPECT_EQ(StoredDisplayIndices(geo->primitiveSet(0)), (std::vector<unsigned int>{0, 1, 2, 0, 2, 3}));
        EXPECT_EQ(StoredDisplayCoords(*geo), (std::vector<float>{1, 2, 3, 4}));
        // The mesh: the quad's four edges, its diagonal inside its face.
        zvl::ref<zvl::DrawableGeo> mesh = cut.CreateMeshLinesDrawableGeo();
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->primitiveSet(0)->faceCount(), 4u);
        zvl::ref<zvl::Drawable> vectors;
        const zvl::DrawableVectors* pArrows = StoredDisplayArrows(cut, &vectors);
        ASSERT_TRUE(pArrows);
        ASSERT_EQ(pArrows->vectorArray()->size(), 4u);
        EXPECT_EQ((*pArrows->vectorArray())[3], zvl::Vec3f(1, 1, 1));

        // Down through (0.75, 0.25): the first triangle at z = y = 0.25.
        ExpectBothPicks(cut, geo.p(), DownwardRay(0.75, 0.25, 5.0), {0, 0, KRVector(0.75, 0.25, 0.25), 4.75});
        // The second triangle's centroid lies 1, 2/3 and 1/3 (squared)
        // from its corners 0, 2, 3: weights 2, 3, 6 over 11 give
        // (2 + 9 + 24) / 11, also through the search, and the vector
        // (2 (1 0 0) + 3 (0 0 1) + 6 (1 1 1)) / 11.
        const KRVector centroid(1.0 / 3, 2.0 / 3, 2.0 / 3);
        EXPECT_NEAR(cut.SampleScalarValue(centroid, 1, 1e-5), 35.0 / 11, 1e-9);
        EXPECT_NEAR(cut.SampleScalarValue(centroid, -1, 1e-5), 35.0 / 11, 1e-9);
        ExpectPoint(KRVector(8.0 / 11, 6.0 / 11, 9.0 / 11), cut.SampleVectorValue(centroid, -1));
    }
}

} // namespace krfxstoreddisplaytest
