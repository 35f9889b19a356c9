#include "KRFxModelArchiveSupport.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "DataModel/KROCutplaneGrid.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROError.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "KRFxBlocks/KROKRFx2DPlotDataBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsosurfaceBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedParticleTraceGroupBlock.h"
#include "Foundation/KRONodes.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "Foundation/KRORealArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

using namespace krfxtest;

namespace {

// A stored part: face set, node block, fringes (mapping), vectors, colour.
struct StoredPartSpec
{
    int iIFS;
    int iNodes;
    int iFringes = -1;
    KRFEMResultMappingType eMapping = KRFEM_RESMAPPING_NODES;
    int iVectors = -1;
    KRByteColor color = KRByteColor(255, 255, 255);
};

// A grid: node block, I, J, flags, scalars, vectors.
struct StoredGridSpec
{
    int iNodes = -1;
    int iNumI = -1;
    int iNumJ = -1;
    int iFlags = -1;
    int iScalars = -1;
    int iVectors = -1;
};

struct StoredStateSpec
{
    int iStateID;
    std::vector<StoredPartSpec> parts = {};
    StoredGridSpec grid = {};
};

template <class TState>
TState* MakeStoredState(const StoredStateSpec& s)
{
    TState* pState = new TState;
    pState->iStateID = s.iStateID;
    for (const StoredPartSpec& p : s.parts)
    {
        KRFxPrecomputedItemPart* pPart = new KRFxPrecomputedItemPart;
        pPart->m_iIFSBlockID = p.iIFS;
        pPart->m_iNodeBlockID = p.iNodes;
        pPart->m_iFringesResultBlockID = p.iFringes;
        pPart->m_eFringesResultMapping = p.eMapping;
        pPart->m_iVectorResultBlockID = p.iVectors;
        pPart->m_color = p.color;
        pState->apParts.Add(pPart);
    }
    return pState;
}

template <class TState>
void SetStoredGrid(TState* pState, const StoredGridSpec& g)
{
    pState->iGridNodeBlockID = g.iNodes;
    pState->iGridNumI = g.iNumI;
    pState->iGridNumJ = g.iNumJ;
    pState->iGridComputedResultBlockID = g.iFlags;
    pState->iGridScalarResultBlockID = g.iScalars;
    pState->iGridVectorResultBlockID = g.iVectors;
}

struct StoredPlaneSpec
{
    int iBlockID;
    int iCaseID;
    int iPlaneID;
    std::vector<StoredStateSpec> states;
};

struct StoredItemSpec
{
    int iBlockID;
    KRFxPrecomputedType eType;
    int iItemID;
    std::vector<StoredStateSpec> states;
    // Legacy traces: positions, times, scalars of the first state.
    int aiTrace[3] = {-1, -1, -1};
};

const float kStoredUndefined = 3.0e38f;

// Node block 30: five nodes; 31: six grid points; 32: three nodes.
// Face sets: 40 a pentagon and a segment, 41 a quad and a triangle,
// 42 a triangle naming node 7 of five, 43 a triangle, 44 three triangles,
// 45 two triangles, the second naming node 5 of five, 46 two triangles, the
// second naming node -1, 47 seven triangles, the first naming node 5,
// 48 a quad, a segment and a triangle (nine corners over three polygons).
// Values: 50 five per-node scalars (one undefined), 51 five vectors (one
// undefined), 52 grid flags, 53 grid scalars, 54 grid vectors, 55 two
// per-polygon values, 56 seven per-corner values, 57 four values, 58 five
// times, 59 five scalars (one undefined), 60 four times, 61 nine values,
// 62 two vectors, 63 nine per-corner and 64 three per-triangle values.
KRFxModelSpec StoredFeatureModel()
{
    KRFxModelSpec m;
    m.nodes = {{30, 5}, {31, 6}, {32, 3}};
    m.faceSets = {{40, 30, {{0, 1, 2, 3, 4}, {0, 4}}},
                  {41, 30, {{0, 1, 2, 3}, {1, 2, 4}}},
                  {42, 30, {{0, 1, 7}}},
                  {43, 32, {{0, 1, 2}}},
                  {44, 30, {{0, 1, 2}, {2, 1, 3}, {4, 3, 2}}},
                  {45, 30, {{0, 1, 2}, {2, 3, 5}}},
                  {46, 30, {{0, 1, 2}, {-1, 3, 4}}},
                  {47, 30, {{0, 1, 5}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}}},
                  {48, 30, {{0, 1, 2, 3}, {0, 4}, {1, 2, 4}}}};
    m.values = {{50, 30, 1, {1, 2, kStoredUndefined, 4, 5}},
                {51, 30, 3, {1, 0, 0, 2, 0, 0, 3, kStoredUndefined, 0, 4, 0, 0, 5, 0, 0}},
                {52, 31, 1, {0.0f, 1.0f, 1.9f, 0.0f, 1.0f, 1.0f}},
                {53, 31, 1, {10, 11, 12, 13, 14, kStoredUndefined}},
                {54, 31, 3, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6}},
                {55, 41, 1, {7, 8}},
                {56, 41, 1, {10, 11, 12, 13, 14, 15, 16}},
                {57, 30, 1, {1, 2, 3, 4}},
                {58, 30, 1, {0, 1, 2, 3, 4}},
                {59, 30, 1, {5, 6, kStoredUndefined, 8, 9}},
                {60, 30, 1, {0, 1, 2, 3}},
                {61, 41, 1, {20, 21, 22, 23, 24, 25, 26, 27, 28}},
                {62, 30, 3, {1, 0, 0, 2, 0, 0}},
                {63, 44, 1, {30, 31, 32, 33, 34, 35, 36, 37, 38}},
                {64, 44, 1, {40, 41, 42}}};
    return m;
}

const StoredGridSpec kGoodGrid = {31, 2, 3, 52, 53, 54};

std::vector<StoredPlaneSpec> StoredPlanes()
{
    return {
        {1, 1, 5,
         {{1,
           {{40, 30, 50, KRFEM_RESMAPPING_NODES, 51, KRByteColor(10, 20, 30)},
            {41, 30, 61, KRFEM_RESMAPPING_ELEMENT_NODES}},
           kGoodGrid},
          {2}}},
        {2, 1, -1, {{1, {{43, 32}}}}},
        {3, 2, 5, {{3, {{43, 32}}}}},
        {4, 1, 9, {{1, {{42, 30}}}}},
        {5, 1, 10, {{1, {{40, 30, 57}}}}},
        {6, 1, 11, {{1, {}, {31, 1000000, 1000000, 52}}}},
        {7, 1, 12, {{1, {{99, 30}}}}},
        {8, 1, 13, {{1, {{40, 99}}}}},
        {9, 1, 14, {{1, {{40, 30, 99}}}}},
        {10, 1, 15, {{1, {{40, 30, -1, KRFEM_RESMAPPING_NODES, 99}}}}},
        {11, 1, 16, {{1, {}, {99, 2, 3, 52}}}},
        {12, 1, 17, {{1, {}, {31, 2, 3, 99}}}},
        {13, 1, 18, {{1, {}, {31, 2, 3, 52, 99}}}},
        {14, 1, 19, {{1, {}, {31, 2, 3, 52, -1, 99}}}},
        {15, 1, 25, {{1, {}, {31, 3, 3, 52}}}},
        {16, 1, 26, {{1, {{41, 30, 55, KRFEM_RESMAPPING_ELEMENT}}}}},
        {17, 1, 27, {{1, {{43, 32}}}, {1, {{40, 99}}}}},
        {18, 1, 24, {{1, {{40, 30, 50, KRFEM_RESMAPPING_NODES, 62}}}}},
        {19, 1, 28, {{1, {{44, 30, 63, KRFEM_RESMAPPING_ELEMENT_NODES}, {44, 30, 64, KRFEM_RESMAPPING_ELEMENT}}}}},
        {20, 1, 32, {{1, {{43, 32}, {45, 30}}}}},
        {21, 1, 33, {{1, {{43, 32}, {46, 30}}}}},
        {22, 1, 34, {{1, {{47, 30}}}}},
        {23, 1, 35, {{1, {{48, 30}}}}},
    };
}

std::vector<StoredItemSpec> StoredItems()
{
    std::vector<StoredItemSpec> items = {
        {1, KRFX_PRECOMPUTED_CUTPLANE, 20, {{-1, {{41, 30, 55, KRFEM_RESMAPPING_ELEMENT}}}}},
        {2, KRFX_PRECOMPUTED_CUTPLANE, 21, {{1, {{41, 30, 56, KRFEM_RESMAPPING_ELEMENT_NODES}}}}},
        {3, KRFX_PRECOMPUTED_ISOVOLUME, 30, {{-1, {{43, 32}}}}},
        {4, KRFX_PRECOMPUTED_ISOSURFACE, 31, {{-1, {{43, 32}}}}},
        {5, KRFX_PRECOMPUTED_PARTICLETRACE, 40, {{-1}}, {30, 58, 59}},
        {6, KRFX_PRECOMPUTED_PARTICLETRACE, 41, {{1}}, {30, -1, 57}},
        {7, KRFX_PRECOMPUTED_PARTICLETRACE, 42, {{1}}, {30, 60, -1}},
        {8, KRFX_PRECOMPUTED_PARTICLETRACE, 43, {{1}}, {30, -1, -1}},
        {9, KRFX_PRECOMPUTED_CUTSURFACE, 50, {{1, {{40, 30, 50, KRFEM_RESMAPPING_NODES, 51}, {40, 30, 59}}}}},
        {10, KRFX_PRECOMPUTED_CUTSURFACE, 51, {{1, {{40, 30, 57}}}}},
        {11, KRFX_PRECOMPUTED_CUTSURFACE, 52, {{1, {{40, 30, 99}}}}},
        {12, KRFX_PRECOMPUTED_CUTPLANE, 22, {{1, {{42, 30}}}}},
        {13, KRFX_PRECOMPUTED_CUTPLANE, 23, {{1, {{41, 30, 55, KRFEM_RESMAPPING_ELEMENT_NODES}}}}},
        {14, KRFX_PRECOMPUTED_CUTPLANE, 29,
         {{1, {{44, 30, 63, KRFEM_RESMAPPING_ELEMENT_NODES}, {44, 30, 64, KRFEM_RESMAPPING_ELEMENT}}}}},
    };
    return items;
}

void WriteStoredFeatures(KRFxDatabase& db)
{
    for (const StoredPlaneSpec& p : StoredPlanes())
    {
        zvl::ref<KRFxPrecomputedCuttingPlaneBlock> block = new KRFxPrecomputedCuttingPlaneBlock(&db, p.iBlockID);
        block->SetCaseID(p.iCaseID);
        block->SetCuttingPlaneID(p.iPlaneID);
        for (const StoredStateSpec& s : p.states)
        {
            KRFxPrecomputedCuttingPlaneState* pState = MakeStoredState<KRFxPrecomputedCuttingPlaneState>(s);
            SetStoredGrid(pState, s.grid);
            block->AddState(pState);
        }
        EXPECT_TRUE(block->WriteBlock());
    }
    for (const StoredItemSpec& item : StoredItems())
    {
        zvl::ref<KRFxPrecomputedItemBlock> block = new KRFxPrecomputedItemBlock(&db, item.iBlockID);
        block->SetItemType(item.eType);
        block->SetItemID(item.iItemID);
        block->SetCaseID(1);
        for (const StoredStateSpec& s : item.states)
        {
            KRFxPrecomputedItemState* pState = MakeStoredState<KRFxPrecomputedItemState>(s);
            SetStoredGrid(pState, s.grid);
            pState->iTracePositionNodeBlockID = item.aiTrace[0];
            pState->iTraceTimeResultBlockID = item.aiTrace[1];
            pState->iTraceScalarResultBlockID = item.aiTrace[2];
            block->AddState(pState);
        }
        EXPECT_TRUE(block->WriteBlock());
    }
    {
        zvl::ref<KRFxPrecomputedIsosurfaceBlock> block = new KRFxPrecomputedIsosurfaceBlock(&db, 1);
        block->SetCaseID(1);
        block->SetIsosurfaceID(3);
        block->AddState(MakeStoredState<KRFxPrecomputedIsosurfaceState>(
            {1, {{40, 30, 50, KRFEM_RESMAPPING_ELEMENT, 51, KRByteColor(1, 2, 3)}}}));
        EXPECT_TRUE(block->WriteBlock());
    }
    {
        zvl::ref<KRFxPrecomputedIsovolumeBlock> block = new KRFxPrecomputedIsovolumeBlock(&db, 2);
        block->SetCaseID(1);
        block->SetIsovolumeID(-1);
        block->AddState(MakeStoredState<KRFxPrecomputedIsovolumeState>({1, {{43, 32}}}));
        block->AddState(MakeStoredState<KRFxPrecomputedIsovolumeState>({2, {}}));
        EXPECT_TRUE(block->WriteBlock());
    }
    // Group 7 of case 2 first, then of case 1: positions 30 with times 58,
    // with times 60 (one short), with times 58 and scalars 59.
    const int aiCases[2] = {2, 1};
    for (int g = 0; g < 2; ++g)
    {
        zvl::ref<KRFxPrecomputedParticleTraceGroupBlock> block =
            new KRFxPrecomputedParticleTraceGroupBlock(&db, g + 1);
        block->SetCaseID(aiCases[g]);
        block->SetGroupID(7);
        const int aiTraces[3][3] = {{30, 58, -1}, {30, 60, -1}, {30, 58, 59}};
        for (const auto& t : aiTraces)
        {
            auto* pTrace = new KRFxPrecomputedParticleTraceGroupTrace;
            pTrace->m_iPositionsBlockID = t[0];
            pTrace->m_iTimeStampsBlockID = t[1];
            pTrace->m_iMapScalarsBlockID = t[2];
            EXPECT_TRUE(block->AddTrace(pTrace));
        }
        EXPECT_TRUE(block->WriteBlock());
    }
}

// The feature getters' results, deleted with the holder.
struct StoredResults
{
    KRFeatureExtractionResultPtrArray a;
    ~StoredResults()
    {
        for (int i = 0; i < a.GetSize(); ++i) delete a[i];
    }
    KRFeatureExtractionResult& operator[](int i) { return *a[i]; }
};

std::vector<double> StoredValues(const KRDataPartScalarResult* pResult)
{
    std::vector<double> values;
    for (int i = 0; pResult && pResult->GetResults() && i < pResult->GetNumResults(); ++i)
        values.push_back(pResult->GetValue(i));
    return values;
}

std::vector<unsigned int> StoredIndices(const zvl::ref<zvl::Array<unsigned int>>& pArray)
{
    return pArray ? std::vector<unsigned int>(pArray->begin(), pArray->end()) : std::vector<unsigned int>();
}

// An interface open on the stored-feature archive, in either form.
struct StoredFeatureArchive
{
    explicit StoredFeatureArchive(const KRFxArchiveForm& form = KRFX_STORED,
                                  const std::vector<std::pair<std::string, std::string>>& replaced = {})
    {
        KRFxModelSpec model = StoredFeatureModel();
        model.fMore = WriteStoredFeatures;
        model.replacedEntries = replaced;
        bOpened = OpenKRFxArchive(krfx, KRFxModelArchive(std::string("stored-features") + (replaced.empty() ? "" : "-broken"),
                                                         form, model));
    }
    KRDataKRFxInterface krfx;
    bool bOpened = false;
};

KRCutPlaneParameters PlaneOf(int iID)
{
    KRCutPlaneParameters params;
    params.SetID(iID);
    return params;
}

} // namespace

TEST(KRDataKRFxInterfaceFeatures, ReadsAStoredCuttingPlaneWithItsPartsAndGrid)
{
    for (const KRFxArchiveForm& form : {KRFX_STORED, KRFX_DEFLATED})
    {
        SCOPED_TRACE(form.pszName);
        StoredFeatureArchive archive(form);
        ASSERT_TRUE(archive.bOpened);
        StoredResults results;
        KRCutPlaneGrid* pGrid = nullptr;
        KRError error;
        ASSERT_TRUE(archive.krfx.GetCutPlane(PlaneOf(5), 1, &results.a, &pGrid, nullptr, &error));
        std::unique_ptr<KRCutPlaneGrid> grid(pGrid);
        ASSERT_EQ(results.a.GetSize(), 2);

        // A pentagon gives three triangles from its first corner, a
        // two-corner polygon a segment.
        KRFeatureExtractionResult& first = results[0];
        ASSERT_TRUE(first.vertexArray);
        ASSERT_EQ(first.vertexArray->size(), 5u);
        EXPECT_EQ((*first.vertexArray)[4], zvl::Vec3f(304.0f, 1.0f, 2.0f));
        EXPECT_EQ(StoredIndices(first.trianglesIndices), (std::vector<unsigned int>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
        EXPECT_EQ(StoredIndices(first.linesIndices), (std::vector<unsigned int>{0, 4}));
        EXPECT_FALSE(first.trianglesSourceElementIndices);
        EXPECT_TRUE(first.HasOverrideSurfaceColor());
        EXPECT_EQ(first.GetOverrideSurfaceColor(), KRByteColor(10, 20, 30));
        ASSERT_TRUE(first.pDataScl);
        EXPECT_EQ(first.pDataScl->GetResultMapping(), KRFEM_RESMAPPING_NODES);
        EXPECT_EQ(StoredValues(first.pDataScl), (std::vector<double>{1, 2, DBL_MAX, 4, 5}));
        ASSERT_TRUE(first.pDataVec && first.pDataVec->GetVectors());
        EXPECT_EQ(first.pDataVec->GetVectors()->GetNumItems(), 5);
        EXPECT_EQ((*first.pDataVec->GetVectors())[2], KR_UNDEFINED_VECTOR);
        EXPECT_EQ((*first.pDataVec->GetVectors())[3], KRVector(4, 0, 0));

        // Element-node values: per triangle its polygon as source element.
        KRFeatureExtractionResult& second = results[1];
        EXPECT_EQ(StoredIndices(second.trianglesSourceElementIndices), (std::vector<unsigned int>{0, 0, 1}));
        EXPECT_FALSE(second.linesIndices);
        EXPECT_EQ(StoredValues(second.pDataScl).size(), 9u);
        EXPECT_FALSE(second.pDataVec);

        // Grid: points, flags truncated, scalars and vectors converted.
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->GetNumI(), 2);
        EXPECT_EQ(grid->GetNumJ(), 3);
        ASSERT_EQ(grid->GetNodes().GetNumItems(), 6);
        EXPECT_EQ(grid->GetNodes()[5], KRVector(315, 1, 2));
        const KRUbyteArray& flags = grid->GetComputed();
        EXPECT_EQ(std::vector<unsigned char>(flags.GetDataPtr(), flags.GetDataPtr() + flags.GetNumItems()),
                  (std::vector<unsigned char>{0, 1, 1, 0, 1, 1}));
        ASSERT_TRUE(grid->GetScalars());
        EXPECT_EQ((*grid->GetScalars())[0], 10.0);
        EXPECT_EQ((*grid->GetScalars())[5], DBL_MAX);
        ASSERT_TRUE(grid->GetVectors());
        EXPECT_EQ((*grid->GetVectors())[5], KRVector(6, 6, 6));
    }
}

// A face set of triangles only gives its corner list as the triangle list,
// each triangle its own polygon and each corner its own position, in both
// block generations and for values per element and per element node.
TEST(KRDataKRFxInterfaceFeatures, ReadsAFaceSetOfTrianglesOnlyAsItsCornerList)
{
    StoredFeatureArchive archive;
    ASSERT_TRUE(archive.bOpened);
    for (int iPlane : {28, 29})
    {
        SCOPED_TRACE(iPlane);
        StoredResults results;
        KRCutPlaneGrid* pGrid = nullptr;
        KRError error;
        ASSERT_TRUE(archive.krfx.GetCutPlane(PlaneOf(iPlane), 1, &results.a, &pGrid, nullptr, &error));
        delete pGrid;
        ASSERT_EQ(results.a.GetSize(), 2);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(StoredIndices(results[i].trianglesIndices),
                      (std::vector<unsigned int>{0, 1, 2, 2, 1, 3, 4, 3, 2}));
            EXPECT_FALSE(results[i].linesIndices);
        }
        EXPECT_EQ(StoredIndices(results[0].trianglesSourceElementIndices), (std::vector<unsigned int>{0, 1, 2}));
        EXPECT_EQ(StoredValues(results[0].pDataScl), (std::vector<double>{30, 31, 32, 33, 34, 35, 36, 37, 38}));
        EXPECT_FALSE(results[1].trianglesSourceElementIndices);
        EXPECT_EQ(StoredValues(results[1].pDataScl), (std::vector<double>{40, 41, 42}));
    }
}

// Three corners per polygon on average is not triangles alone: a quad, a
// segment and a triangle still go the general way, fanned.
TEST(KRDataKRFxInterfaceFeatures, FansPolygonsWhoseCornersMerelyAverageThree)
{
    StoredFeatureArchive archive;
    ASSERT_TRUE(archive.bOpened);
    StoredResults results;
    KRCutPlaneGrid* pGrid = nullptr;
    KRError error;
    ASSERT_TRUE(archive.krfx.GetCutPlane(PlaneOf(35), 1, &results.a, &pGrid, nullptr, &error));
    delete pGrid;
    ASSERT_EQ(results.a.GetSize(), 1);
    EXPECT_EQ(StoredIndices(results[0].trianglesIndices), (std::vector<unsigned int>{0, 1, 2, 0, 2, 3, 1, 2, 4}));
    EXPECT_EQ(StoredIndices(results[0].linesIndices), (std::vector<unsigned int>{0, 4}));
}

TEST(KRDataKRFxInterfaceFeatures, FindsTheFirstBlockOfAFeatureAndFallsBackToLegacyItems)
{
    StoredFeatureArchive archive;
    ASSERT_TRUE(archive.bOpened);
    KRDataKRFxInterface& krfx = archive.krfx;
    const auto blockID = [](const KRFxBlock* pBlock) { return pBlock ? pBlock->GetID() : -1; };
    // A block without feature ID answers its block ID; one with an ID does not.
    EXPECT_EQ(blockID(krfx.GetPrecomputedCuttingPlaneBlock(2, nullptr)), 2);
    EXPECT_EQ(blockID(krfx.GetPrecomputedCuttingPlaneBlock(1, nullptr)), -1);
    // Two cases with plane 5: the lower block answers, whatever the case.
    EXPECT_EQ(blockID(krfx.GetPrecomputedCuttingPlaneBlock(5, nullptr)), 1);
    EXPECT_EQ(blockID(krfx.GetPrecomputedIsovolumeBlock(2, nullptr)), 2);
    EXPECT_EQ(blockID(krfx.GetPrecomputedIsosurfaceBlock(3, nullptr)), 1);
    EXPECT_EQ(blockID(krfx.GetPrecomputedIsovolumeBlock(3, nullptr)), -1);

    // A state without grid leaves the grid untouched; a state without parts
    // appends nothing.
    StoredResults results;
    KRCutPlaneGrid* pUntouched = reinterpret_cast<KRCutPlaneGrid*>(&results);
    KRCutPlaneGrid* pGrid = pUntouched;
    EXPECT_TRUE(krfx.GetCutPlane(PlaneOf(5), 2, &results.a, &pGrid, nullptr, nullptr));
    EXPECT_EQ(pGrid, pUntouched);
    EXPECT_EQ(results.a.GetSize(), 0);

    // A legacy item whose only state has ID -1 answers every state; legacy
    // values per polygon are expanded per triangle, per corner per
    // triangle corner.
    for (int iState : {1, 4, 99})
    {
        StoredResults legacy;
        ASSERT_TRUE(krfx.GetCutPlane(PlaneOf(20), iState, &legacy.a, &pGrid, nullptr, nullptr));
        ASSERT_EQ(legacy.a.GetSize(), 1);
        EXPECT_FALSE(legacy[0].HasOverrideSurfaceColor());
        EXPECT_EQ(StoredValues(legacy[0].pDataScl), (std::vector<double>{7, 7, 8}));
        EXPECT_FALSE(legacy[0].trianglesSourceElementIndices);
    }
    StoredResults corners;
    ASSERT_TRUE(krfx.GetCutPlane(PlaneOf(21), 1, &corners.a, &pGrid, nullptr, nullptr));
    EXPECT_EQ(StoredValues(corners[0].pDataScl), (std::vector<double>{10, 11, 12, 10, 12, 13, 14, 15, 16}));
    EXPECT_EQ(StoredIndices(corners[0].trianglesSourceElementIndices), (std::vector<unsigned int>{0, 0, 1}));

    // Isosurfaces keep their values per node and take no colour; a legacy
    // isovolume item answers every state, an isosurface item of the same ID
    // never an isovolume request.
    KRIsoSurfaceParameters iso;
    iso.SetID(3);
    StoredResults isoResults;
    ASSERT_TRUE(krfx.GetIsoSurface(iso, 1, &isoResults.a, nullptr, nullptr));
    ASSERT_EQ(isoResults.a.GetSize(), 1);
    EXPECT_EQ(isoResults[0].pDataScl->GetResultMapping(), KRFEM_RESMAPPING_NODES);
    EXPECT_EQ(StoredValues(isoResults[0].pDataScl), (std::vector<double>{1, 2, DBL_MAX, 4, 5}));
    EXPECT_FALSE(isoResults[0].HasOverrideSurfaceColor());
    EXPECT_FALSE(isoResults[0].trianglesSourceElementIndices);
    KRIsoVolumeParameters volume;
    volume.SetID(30);
    StoredResults volumeResults;
    EXPECT_TRUE(krfx.GetIsoVolume(volume, 8, &volumeResults.a, nullptr, nullptr));
    EXPECT_EQ(volumeResults.a.GetSize(), 1);
    volume.SetID(31);
    KRError error;
    EXPECT_FALSE(krfx.GetIsoVolume(volume, 1, &volumeResults.a, nullptr, &error));
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_MISSING_DATA);
}

TEST(KRDataKRFxInterfaceFeatures, ReadsStoredParticleTracesOfBothGenerations)
{
    StoredFeatureArchive archive;
    ASSERT_TRUE(archive.bOpened);
    const KRParticleTraceParameters params;
    // The group of the current case, not the earlier one of case 2.
    KRParticleTraceData trace;
    ASSERT_TRUE(archive.krfx.GetParticleTrace(7, 0, params, 1, &trace, nullptr, nullptr));
    ASSERT_EQ(trace.GetNumPoints(), 5);
    EXPECT_EQ(trace.GetPosition(3), KRVector(303, 1, 2));
    EXPECT_EQ(trace.GetTimeValue(4), 4.0);
    EXPECT_FALSE(trace.HasMapScalars());
    // A new-format map scalar stays as stored.
    ASSERT_TRUE(archive.krfx.GetParticleTrace(7, 2, params, 1, &trace, nullptr, nullptr));
    ASSERT_TRUE(trace.HasMapScalars());
    EXPECT_EQ(trace.GetMapScalarValue(2), static_cast<double>(kStoredUndefined));

    // Legacy: a single state of ID -1 answers every state, and a scalar
    // above the threshold becomes the largest double.
    KRParticleTraceData legacy;
    ASSERT_TRUE(archive.krfx.GetParticleTrace(40, 0, params, 12, &legacy, nullptr, nullptr));
    ASSERT_EQ(legacy.GetNumPoints(), 5);
    EXPECT_EQ(legacy.GetMapScalarValue(2), DBL_MAX);
    EXPECT_EQ(legacy.GetTimeValue(1), 1.0);
    // Without a time block the trace has no times.
    ASSERT_TRUE(archive.krfx.GetParticleTrace(43, 0, params, 1, &legacy, nullptr, nullptr));
    EXPECT_EQ(legacy.GetTimeArray(), nullptr);
}

TEST(KRDataKRFxInterfaceFeatures, FillsTheCallersCutSurfaceResults)
{
    StoredFeatureArchive archive;
    ASSERT_TRUE(archive.bOpened);
    KRCutSurfaceParameters params;
    params.SetID(50);
    zvl::ref<KRNodes> pNodes(new KRNodes(false, false));
    for (int i = 0; i < 5; ++i) pNodes->AddGrow(KRVector(i, 0, 0));
    params.SetNodes(pNodes.p());
    KRCutSurfaceResult result;
    result.pNodes = params.GetNodes();
    result.pIFS = params.GetIFS();
    KRDataPartScalarResult fringes;
    KRDataPartVectorResult vectors;
    result.pFringes = &fringes;
    result.pVectors = &vectors;
    ASSERT_TRUE(archive.krfx.GetCutSurface(params, 1, &result, nullptr, nullptr));
    // The second part's fringes replace the first's.
    EXPECT_EQ(StoredValues(&fringes), (std::vector<double>{5, 6, DBL_MAX, 8, 9}));
    EXPECT_EQ(fringes.GetResultMapping(), KRFEM_RESMAPPING_NODES);
    ASSERT_TRUE(vectors.GetVectors());
    EXPECT_EQ((*vectors.GetVectors())[2], KR_UNDEFINED_VECTOR);
    EXPECT_EQ(result.pNodes, pNodes.p());
    EXPECT_EQ(result.pIFS, nullptr);

    // Without result objects the blocks are read and nothing is written.
    KRCutSurfaceResult bare;
    bare.pNodes = params.GetNodes();
    EXPECT_TRUE(archive.krfx.GetCutSurface(params, 1, &bare, nullptr, nullptr));
}

// Codes and messages of every refusal: the first failing check names itself.
TEST(KRDataKRFxInterfaceFeatures, RefusesWhatTheArchiveDoesNotHoldWithItsCodeAndMessage)
{
    StoredFeatureArchive archive;
    ASSERT_TRUE(archive.bOpened);
    KRDataKRFxInterface& krfx = archive.krfx;
    zvl::ref<KRNodes> pNodes(new KRNodes(false, false));
    for (int i = 0; i < 5; ++i) pNodes->AddGrow(KRVector(i, 0, 0));
    enum Kind
    {
        Plane,
        Surface,
        Volume,
        Trace,
        Cut
    };
    const struct
    {
        Kind kind;
        int iID;
        int iState;
        int iCode;
        std::string message;
        int iTraceIndex = 0;
    } cases[] = {
        {Plane, 5, 7, 9, "Cutplane (ID 5) not defined for state ID 7 (DB ID 1)"},
        {Plane, 77, 1, 9, "Could not find the block in the KRFx file"},
        {Plane, 12, 1, 9, "Could not find IFS block (block ID 99) for cutplane (ID 12) (DB ID 1)"},
        {Plane, 13, 1, 9, "Could not find node block (block ID 99) for cutplane (ID 13) (DB ID 1)"},
        {Plane, 14, 1, 9, "Could not find fringes scalar result values block (block ID 99) for cutplane (ID 14) (DB ID 1)"},
        {Plane, 15, 1, 9, "Could not find vector result values block (block ID 99) for cutplane (ID 15) (DB ID 1)"},
        {Plane, 16, 1, 9, "Could not find node block (block ID 99) for cutplane (ID 16) regular grid. (DB ID 1)"},
        {Plane, 17, 1, 9, "Could not find result values block (block ID 99) for cutplane (ID 17) regular grid. (DB ID 1)"},
        {Plane, 18, 1, 9,
         "Could not find scalar result values block (block ID 99) for cutplane (ID 18) regular grid. (DB ID 1)"},
        {Plane, 19, 1, 9,
         "Could not find vector result values block (block ID 99) for cutplane (ID 19) regular grid. (DB ID 1)"},
        {Plane, 21, 5, 9, "Cutplane (ID 21) not defined for state ID 5 (DB ID 1)"},
        // Mended faults: a polygon naming a node past its block, values
        // fewer than the mapping lays out (new format and legacy expansion),
        // vectors fewer than the vertices, and grids whose I x J does not
        // match their blocks (a forged size allocates nothing).
        {Plane, 9, 1, 7, "Stored data do not fit their blocks (block ID 42) for cutplane (ID 9) (DB ID 1)"},
        {Plane, 22, 1, 7, "Stored data do not fit their blocks (block ID 42) for cutplane (ID 22) (DB ID 1)"},
        // Both ends of a block of triangles alone (its corners are checked
        // in their copy): node 5 of five, node -1; one past a run of 16.
        {Plane, 32, 1, 7, "Stored data do not fit their blocks (block ID 45) for cutplane (ID 32) (DB ID 1)"},
        {Plane, 33, 1, 7, "Stored data do not fit their blocks (block ID 46) for cutplane (ID 33) (DB ID 1)"},
        {Plane, 34, 1, 7, "Stored data do not fit their blocks (block ID 47) for cutplane (ID 34) (DB ID 1)"},
        {Plane, 10, 1, 7, "Stored data do not fit their blocks (block ID 40) for cutplane (ID 10) (DB ID 1)"},
        {Plane, 23, 1, 7, "Stored data do not fit their blocks (block ID 41) for cutplane (ID 23) (DB ID 1)"},
        {Plane, 24, 1, 7, "Stored data do not fit their blocks (block ID 40) for cutplane (ID 24) (DB ID 1)"},
        {Plane, 11, 1, 7,
         "Stored data do not fit their blocks (block ID 31) for cutplane (ID 11) regular grid. (DB ID 1)"},
        {Plane, 25, 1, 7,
         "Stored data do not fit their blocks (block ID 31) for cutplane (ID 25) regular grid. (DB ID 1)"},
        {Plane, 26, 1, 7, "Stored data do not fit their blocks (block ID 41) for cutplane (ID 26) (DB ID 1)"},
        // The first state of an ID answers.
        {Plane, 27, 1, 0, ""},
        {Surface, 3, 2, 9, "Iso surface (ID 3) not defined for state ID 2 (DB ID 1)"},
        {Surface, 8, 1, 9, "Could not find the block in the KRFx file"},
        {Volume, 2, 5, 9, "Iso volume (ID 2) not defined for state ID 5 (DB ID 1)"},
        {Trace, 7, 1, 3, "Trace with the given ID not found in the file. TraceID: 7", 3},
        {Trace, 7, 1, 3, "Trace with the given ID not found in the file. TraceID: 7", -1},
        {Trace, 7, 1, 3,
         "Precomputed particle traces: Number of items in positions time and (optionally) map scalar does not match "
         "(DB ID 1)",
         1},
        {Trace, 44, 1, 9, "Could not find the block in the KRFx file"},
        {Trace, 41, 1, 9, "Failed to set data on particle trace (ID 41) (DB ID 1)"},
        // Mended: times of another length than the points.
        {Trace, 42, 1, 9, "Failed to set data on particle trace (ID 42) (DB ID 1)"},
        {Cut, 50, 3, 9, "Cutsurface (ID 50) not defined for state ID 3 (DB ID 1)"},
        {Cut, 53, 1, 9, "Could not find the block in the KRFx file"},
        {Cut, 52, 1, 9,
         "Could not find fringes scalar result values block (block ID 99) for cut surface (ID 52) (DB ID 1)"},
        // Mended: fewer values than the surface's nodes.
        {Cut, 51, 1, 7, "Stored values do not fit the cut surface (ID 51) (DB ID 1)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.iID) + " " + c.message);
        Messages messages;
        KRError error;
        StoredResults results;
        bool bRead = false;
        switch (c.kind)
        {
        case Plane:
        {
            KRCutPlaneGrid* pGrid = nullptr;
            bRead = krfx.GetCutPlane(PlaneOf(c.iID), c.iState, &results.a, &pGrid, nullptr, &error);
            EXPECT_TRUE(bRead || pGrid == nullptr);
            delete pGrid;
            break;
        }
        case Surface:
        {
            KRIsoSurfaceParameters params;
            params.SetID(c.iID);
            bRead = krfx.GetIsoSurface(params, c.iState, &results.a, nullptr, &error);
            break;
        }
        case Volume:
        {
            KRIsoVolumeParameters params;
            params.SetID(c.iID);
            bRead = krfx.GetIsoVolume(params, c.iState, &results.a, nullptr, &error);
            break;
        }
        case Trace:
        {
            KRParticleTraceData trace;
            bRead = krfx.GetParticleTrace(c.iID, c.iTraceIndex, KRParticleTraceParameters(), c.iState, &trace,
                                          nullptr, &error);
            break;
        }
        case Cut:
        {
            KRCutSurfaceParameters params;
            params.SetID(c.iID);
            params.SetNodes(pNodes.p());
            KRCutSurfaceResult result;
            result.pNodes = params.GetNodes();
            KRDataPartScalarResult fringes;
            result.pFringes = &fringes;
            bRead = krfx.GetCutSurface(params, c.iState, &result, nullptr, &error);
            break;
        }
        }
        EXPECT_EQ(bRead, c.iCode == 0);
        EXPECT_EQ(error.GetError(), c.iCode);
        if (!c.message.empty())
        {
            EXPECT_TRUE(messages.Has(c.message)) << (messages.All().empty() ? "" : messages.All().back());
        }
    }
}

// A part that fails at its fringes stays in the caller's array with the
// parts before it.
TEST(KRDataKRFxInterfaceFeatures, KeepsTheResultsAppendedBeforeAFailure)
{
    StoredFeatureArchive archive;
    ASSERT_TRUE(archive.bOpened);
    StoredResults results;
    KRCutPlaneGrid* pGrid = nullptr;
    EXPECT_FALSE(archive.krfx.GetCutPlane(PlaneOf(14), 1, &results.a, &pGrid, nullptr, nullptr));
    EXPECT_EQ(results.a.GetSize(), 1);
    EXPECT_EQ(pGrid, nullptr);
    // A part naming a node past its block is not appended: only the good
    // part before it stays.
    StoredResults misfit;
    EXPECT_FALSE(archive.krfx.GetCutPlane(PlaneOf(32), 1, &misfit.a, &pGrid, nullptr, nullptr));
    EXPECT_EQ(misfit.a.GetSize(), 1);
}

// A feature block that does not read ends the lookup with code 7; the
// legacy reader then answers for the feature.
TEST(KRDataKRFxInterfaceFeatures, AnUnreadableFeatureBlockEndsTheLookup)
{
    StoredFeatureArchive archive(KRFX_STORED,
                                 {{KRFxDocumentName(KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 2), "<Broken"},
                                  {KRFxDocumentName(KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, 1), "<Broken"}});
    ASSERT_TRUE(archive.bOpened);
    Messages messages;
    KRError error;
    EXPECT_EQ(archive.krfx.GetPrecomputedCuttingPlaneBlock(77, &error), nullptr);
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_READ_FAILED);
    EXPECT_TRUE(messages.Has("Error reading block (DB ID 1)"));
    // Plane 5 lies in block 1, before the broken one.
    EXPECT_NE(archive.krfx.GetPrecomputedCuttingPlaneBlock(5, nullptr), nullptr);
    StoredResults results;
    KRCutPlaneGrid* pGrid = nullptr;
    EXPECT_TRUE(archive.krfx.GetCutPlane(PlaneOf(20), 1, &results.a, &pGrid, nullptr, nullptr));
    // The broken group ends the walk without the legacy reader.
    KRParticleTraceData trace;
    KRError traceError;
    EXPECT_FALSE(archive.krfx.GetParticleTrace(40, 0, KRParticleTraceParameters(), 1, &trace, nullptr, &traceError));
    EXPECT_EQ(traceError.GetError(), KRError::KR_ERR_READ_FAILED);
}

TEST(KRDataKRFxInterfaceFeatures, TellsWhichStoredItemsTheDatabaseHolds)
{
    StoredFeatureArchive archive;
    ASSERT_TRUE(archive.bOpened);
    KRDataKRFxInterface& krfx = archive.krfx;
    EXPECT_TRUE(krfx.HasPrecomputedCuttingPlanes());
    EXPECT_TRUE(krfx.HasPrecomputedIsosurfaces());
    EXPECT_TRUE(krfx.HasPrecomputedIsovolumes());
    // The current case's group only; the new blocks hide the legacy items.
    EXPECT_EQ(KRFxValuesOf(krfx.GetPrecomputedParticleTraceIDs()), std::vector<int>{7});
    // A model without a state information block is no display model.
    EXPECT_FALSE(krfx.IsDisplayModelOnly());

    // Legacy items alone: present when an item of the type exists, of any
    // case; trace IDs of the current case's items.
    KRFxModelSpec model = StoredFeatureModel();
    model.fMore = [](KRFxDatabase& db) {
        const struct
        {
            int iBlockID;
            KRFxPrecomputedType eType;
            int iItemID;
            int iCaseID;
        } items[] = {{1, KRFX_PRECOMPUTED_ISOSURFACE, 4, 2},
                     {2, KRFX_PRECOMPUTED_PARTICLETRACE, 8, 1},
                     {3, KRFX_PRECOMPUTED_PARTICLETRACE, 9, 2},
                     {4, KRFX_PRECOMPUTED_PARTICLETRACE, 6, 1}};
        for (const auto& item : items)
        {
            zvl::ref<KRFxPrecomputedItemBlock> block = new KRFxPrecomputedItemBlock(&db, item.iBlockID);
            block->SetItemType(item.eType);
            block->SetItemID(item.iItemID);
            block->SetCaseID(item.iCaseID);
            EXPECT_TRUE(block->WriteBlock());
        }
    };
    model.bStateInfo = true;
    model.states = {{1, "S1"}};
    KRDataKRFxInterface legacy;
    ASSERT_TRUE(OpenKRFxArchive(legacy, KRFxModelArchive("stored-items-legacy", KRFX_STORED, model)));
    EXPECT_FALSE(legacy.HasPrecomputedCuttingPlanes());
    EXPECT_TRUE(legacy.HasPrecomputedIsosurfaces());
    EXPECT_FALSE(legacy.HasPrecomputedIsovolumes());
    EXPECT_EQ(KRFxValuesOf(legacy.GetPrecomputedParticleTraceIDs()), (std::vector<int>{8, 6}));
    // A state that carries no export information is a polygon model.
    EXPECT_TRUE(legacy.IsDisplayModelOnly());

    // An item that does not read ends the test with false and an empty list.
    model.replacedEntries = {{KRFxDocumentName(KRFX_BLOCK_PRECOMPUTED_ITEM, 1), "<Broken"}};
    KRDataKRFxInterface broken;
    ASSERT_TRUE(OpenKRFxArchive(broken, KRFxModelArchive("stored-items-broken", KRFX_STORED, model)));
    Messages messages;
    EXPECT_FALSE(broken.HasPrecomputedIsosurfaces());
    EXPECT_EQ(broken.GetPrecomputedParticleTraceIDs().GetNumItems(), 0);
    EXPECT_TRUE(messages.Has("Unable to read precomputed item block (block ID 1) (DB ID 1)"));
}

TEST(KRDataKRFxInterfaceFeatures, ReadsThe2DPlotsByIndex)
{
    KRFxModelSpec model = StoredFeatureModel();
    model.fMore = [](KRFxDatabase& db) {
        for (int b = 1; b <= 2; ++b)
        {
            zvl::ref<KRFx2DPlotDataBlock> block = new KRFx2DPlotDataBlock(&db, b);
            block->SetName(K("Plot " + std::to_string(b)));
            for (int v = 0; v < b; ++v)
            {
                auto* pVariable = new KRFx2DPlotVariable;
                pVariable->m_iID = v;
                pVariable->m_sName = K("V" + std::to_string(v));
                for (int k = 0; k <= v; ++k) pVariable->m_afValues.AddGrow(static_cast<float>(10 * v + k));
                EXPECT_TRUE(block->AddVariable(pVariable));
            }
            EXPECT_TRUE(block->WriteBlock());
        }
    };
    model.replacedEntries = {{KRFxDocumentName(KRFX_BLOCK_PLOT_2D, 2), "<Broken"}};
    KRDataKRFxInterface krfx;
    ASSERT_TRUE(OpenKRFxArchive(krfx, KRFxModelArchive("stored-plots", KRFX_STORED, model)));
    EXPECT_EQ(krfx.GetNum2DPlots(), 2);
    EXPECT_EQ(U(krfx.GetPlotName(0)), "Plot 1");
    EXPECT_EQ(krfx.GetPlotNumVariablesX(0), 1);
    EXPECT_EQ(krfx.GetPlotNumVariablesY(0), 1);
    const KRStringArray asNames = krfx.GetPlotVariableNamesY(0);
    ASSERT_EQ(asNames.GetNumItems(), 1);
    EXPECT_EQ(U(asNames[0]), "V0");
    KRFloatArray afValues;
    ASSERT_TRUE(krfx.GetPlotValues(0, 0, &afValues));
    ASSERT_EQ(afValues.GetNumItems(), 1);
    EXPECT_EQ(afValues[0], 0.0f);

    // A bad index and an unreadable block: logged, nothing handed out.
    for (int iPlot : {-1, 2, 1})
    {
        SCOPED_TRACE(iPlot);
        Messages messages;
        afValues.AddGrow(5.0f);
        EXPECT_EQ(U(krfx.GetPlotName(iPlot)), "");
        EXPECT_EQ(krfx.GetPlotNumVariablesX(iPlot), -1);
        EXPECT_EQ(krfx.GetPlotVariableNamesX(iPlot).GetNumItems(), 0);
        EXPECT_FALSE(krfx.GetPlotValues(iPlot, 0, &afValues));
        EXPECT_EQ(afValues.GetNumItems(), 2);
        afValues.SetNumItems(1);
        EXPECT_TRUE(messages.Has(iPlot == 1 ? std::string("Error reading block (DB ID 1)")
                                            : "Plot index " + std::to_string(iPlot) + " not valid. (DB ID 1)"));
    }
}
