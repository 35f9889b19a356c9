// Element sets and the geometry of precomputed features. A set's items are
// element indices of the data parts, sorted by geometry, part and element,
// so the items of one part form one run: each run becomes one item list of
// the set block, keyed by the element block the geometry export wrote for
// that part. Feature geometry (a cut, an isosurface, an isovolume) becomes
// a node block and an indexed face set block under one block ID: triangles
// first, then segments, all polygon starts made in one pass.

#include "KRFxExport/KROKRFxExport.h"

#include "Algorithms/KROFeatureExtractionResult.h"
#include "Database/KRODataInterface.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROFEMSetSpec.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataSets.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROProgress.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxSetBlock.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <vector>

namespace {

// The helper below passes the vertex array to SetNodes as a plain float pointer, x, y, z per
// vertex. Padding inside Vec3f would shift the coordinates of the vertices after the first, so a
// differing size stops the build here.
static_assert(sizeof(zvl::Vec3f) == 3 * sizeof(float), "feature vertices are read as packed floats");

// The node block of a feature's vertices, transformed unless the matrix is
// the identity; no IDs.
zvl::ref<KRFxNodeBlock> KRFxSetsFeatureNodes(KRFxDatabase* pDatabase, const zvl::Vec3f* pVertices, size_t nVertices,
                                             const zvl::Mat4d& matrix, int iBlockID)
{
    zvl::ref<KRFxNodeBlock> block = new KRFxNodeBlock(pDatabase, iBlockID);
    // An empty feature skips SetNodes, which is also what lets pVertices be null when nVertices is
    // 0. The caller still gets a block and writes it, so the face set block that names this ID has
    // a node block to refer to.
    if (nVertices > 0 && block->SetNodes(reinterpret_cast<const float*>(pVertices), static_cast<int>(nVertices),
                                         nullptr))
    {
        const KRMatrix4 transform = KRZvlConvertApi::toKRMatrix4(matrix);
        if (!transform.IsIdentity()) block->TransformNodes(transform);
    }
    return block;
}

// Creates the face set block that goes with the node block of the same feature. Both carry
// iBlockID, and SetNodeBlockID makes the link. Node ID mapping is off because the node block has
// no IDs: connectivity entries are zero-based positions in its node array.
zvl::ref<KRFxIndexedFaceSetBlock> KRFxSetsFaceSetBlock(KRFxDatabase* pDatabase, int iBlockID)
{
    zvl::ref<KRFxIndexedFaceSetBlock> block = new KRFxIndexedFaceSetBlock(pDatabase, iBlockID);
    block->SetNodeBlockID(iBlockID);
    block->SetPolygonNodeIDMapping(false);
    return block;
}

} // namespace

// Writes one set block per non-empty element set. With m_bExportAllSets the loop runs over the
// sets listed in the metadata, loading those the manager does not hold; otherwise it runs over the
// manager's sets and keeps the visible ones. The index i therefore counts in a different list in
// each mode. The first set that fails ends the export with false, leaving the later ones
// unwritten.
bool KRFxExport::ExportSets(KRFxDatabase* pDatabase, const KRFxGeometryBlock* pGeometryBlock, KRFrameSet* pFrameSet,
                            KRProgress* pProgress)
{
    ZVL_ASSERT_AS(pDatabase, "pFileDB");
    ZVL_ASSERT_RETURN(pDatabase && pGeometryBlock && pFrameSet, false);
    KRDatabase* pSource = pFrameSet->GetDatabase();
    if (!pSource) return false;
    const bool bAllSets = m_settings.m_bExportAllSets;
    const KRDataSetInfoINPArray& setInfos = pSource->GetMetaData()->GetSets();
    KRDataSetManager* pManager = pSource->GetSetManager();
    // Without a manager n is 0 in the visible-sets mode, so the branch below that dereferences
    // pManager is not entered.
    const int n = bAllSets ? setInfos.GetSize() : (pManager ? pManager->GetNumSets() : 0);
    const KRIntArray& aiVisibleSets = pFrameSet->GetGenerator()->GetVisibleSetIDs();
    for (int i = 0; i < n; ++i)
    {
        zvl::ref<KRDataSet> set;
        const KRDataSetInfo* pSetInfo = nullptr;
        if (bAllSets)
        {
            pSetInfo = setInfos.GetAt(i);
            ZVL_ASSERT_RETURN(pSetInfo, false);
            set = pManager ? pManager->GetSetByID(pSetInfo->GetID()) : nullptr;
            if (set.isNull())
            {
                // Not loaded for display: loaded here for the export only.
                KRDataFEMGeometryPtrArray geometries;
                pSource->GatherFEMGeometries(&geometries, nullptr, nullptr);
                KRFEMSetSpec spec;
                spec.SetSetID(pSetInfo->GetID());
                spec.SetFEMGeometries(geometries);
                // The new set is held only by the local reference, which is declared inside the
                // loop body. It is not handed to the manager here, and the reference is dropped at
                // the end of this iteration.
                set = new KRDataSet;
                if (!pSource->GetInterface() || !pSource->GetInterface()->GetSet(spec, set.p(), nullptr, nullptr))
                {
                    LogError(zvl::String("Cannot load set from interface"), ZVL_CODE_LOCATION);
                    return false;
                }
            }
        }
        else
        {
            set = pManager->GetSet(i);
            if (set.isNull()) continue;
            // The info may be null in this mode: it serves only to name the block, and
            // WriteSetBlock leaves the name out when there is none.
            pSetInfo = setInfos.GetByID(set->GetID());
            if (aiVisibleSets.Find(set->GetID()) < 0) continue;
        }
        // Empty sets and sets of other item types are passed over without failing the export.
        // Block IDs come from the loop position, so a skipped set leaves a gap: of three sets with
        // the second one empty, the blocks get IDs 1 and 3.
        if (set->GetNumItems() == 0 || set->GetType() != KR_ITEM_ELEMENT) continue;
        KRProgress::SafeUpdate(pProgress, i, n);
        if (!WriteSetBlock(pDatabase, pGeometryBlock, *pSource, *set, pSetInfo, i + 1)) return false;
    }
    KRProgress::SafeUpdate(pProgress, n, n);
    return true;
}

// Splits the sorted items into runs of equal geometry and part and adds one item list per run.
// Items (geometry 1, part 1, elements 4 and 7) followed by (geometry 1, part 2, element 0) give
// the lists {4, 7} and {0}. The single pass depends on the sort order: interleaved parts would
// produce several lists for the same element block.
bool KRFxExport::WriteSetBlock(KRFxDatabase* pDatabase, const KRFxGeometryBlock* pGeometryBlock,
                               const KRDatabase& source, const KRDataSet& set, const KRDataSetInfo* pSetInfo,
                               int iBlockID)
{
    zvl::ref<KRFxSetBlock> block = new KRFxSetBlock(pDatabase, iBlockID);
    block->SetSetID(set.GetID());
    (void)block->SetItemType(KR_ITEM_ELEMENT);
    // Must agree with the run below, which collects GetElementIndex() values rather than element
    // IDs.
    block->SetItemsSpecifiedAsIDs(false);
    if (pSetInfo) block->SetName(pSetInfo->GetName());
    const std::vector<KRDataSetItem>& items = set.itemSet();
    std::vector<int> run;
    // Sized for the case where the whole set lies in one part; clear() keeps the capacity, so
    // later runs reuse the same memory.
    run.reserve(items.size());
    int iTotal = 0;
    size_t nStart = 0;
    while (nStart < items.size())
    {
        const int iGeometryID = items[nStart].GetGeometryID();
        const int iPartID = items[nStart].GetPartID();
        size_t nEnd = nStart;
        run.clear();
        // The item at nStart always matches its own geometry and part, so a run holds at least one
        // item and nStart moves forward on every pass of the outer loop.
        while (nEnd < items.size() && items[nEnd].GetGeometryID() == iGeometryID && items[nEnd].GetPartID() == iPartID)
            run.push_back(items[nEnd++].GetElementIndex());
        const KRDataFEMGeometry* pGeometry = source.GetFEMGeometryByID(iGeometryID);
        if (!pGeometry || !pGeometry->GetPartByID(iPartID))
        {
            // The first run's part is looked up quietly: a set of parts
            // that are not loaded is no inconsistency of the file.
            if (nStart > 0) LogError(zvl::String("Inconsistent data"), ZVL_CODE_LOCATION);
            return false;
        }
        KRFxBlockType eType = KRFX_BLOCK_ELEMENTS;
        const int iElementBlockID = pGeometryBlock->GetBlockID(iGeometryID, iPartID, &eType);
        // A negative ID is taken as a part without an exported block: its items are left out and
        // the export goes on. A block of another type is an error, because element indices would
        // mean nothing in it.
        if (iElementBlockID >= 0 && eType != KRFX_BLOCK_ELEMENTS)
        {
            LogError(zvl::String("Inconsistent data"), ZVL_CODE_LOCATION);
            return false;
        }
        if (iElementBlockID >= 0 && !run.empty())
        {
            block->AddItems(run.data(), static_cast<int>(run.size()), iElementBlockID);
            iTotal += static_cast<int>(run.size());
        }
        nStart = nEnd;
    }
    // Counts only the items added above, so it can be lower than the size of the set: with five
    // items, two of them in a part without a block, the total is 3.
    block->SetTotalNumItems(iTotal);
    if (!block->WriteBlock())
    {
        LogError(zvl::String("Error writing set block to file"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// Writes the node block first, then the face set block that refers to it by the shared ID. A
// result without vertices or indices still yields both blocks, the face set then having no
// connectivity.
bool KRFxExport::WriteFeatureExtractionGeometry(KRFxDatabase* pDatabase, const KRFeatureExtractionResult* pResult,
                                                int iBlockID)
{
    ZVL_ASSERT_RETURN(pDatabase && pResult, false);
    const zvl::Array<zvl::Vec3f>* pVertices = pResult->CurrentVertexArray();
    const size_t nVertices = pVertices ? pVertices->size() : 0;
    zvl::ref<KRFxNodeBlock> nodes = KRFxSetsFeatureNodes(pDatabase, pVertices ? pVertices->ptr() : nullptr, nVertices,
                                                         pResult->transformationMatrix, iBlockID);
    if (!nodes->WriteBlock())
    {
        LogError(zvl::String("File write error"), ZVL_CODE_LOCATION);
        return false;
    }
    zvl::ref<KRFxIndexedFaceSetBlock> faces = KRFxSetsFaceSetBlock(pDatabase, iBlockID);
    // Dividing before multiplying rounds down to whole primitives: 8 triangle indices become 6 and
    // 5 line indices become 4, so a trailing incomplete triangle or segment is dropped.
    const size_t nTriangleIndices = pResult->trianglesIndices.notNull() ? pResult->trianglesIndices->size() / 3 * 3 : 0;
    const size_t nLineIndices = pResult->linesIndices.notNull() ? pResult->linesIndices->size() / 2 * 2 : 0;
    if (nTriangleIndices + nLineIndices > 0)
    {
        KRIntArray aiConnects;
        aiConnects.Alloc(static_cast<int>(nTriangleIndices + nLineIndices), -1, true);
        KRIntArray aiStarts;
        aiStarts.Alloc(static_cast<int>(nTriangleIndices / 3 + nLineIndices / 2), -1, true);
        int* piConnects = aiConnects.GetDataPtr();
        int* piStarts = aiStarts.GetDataPtr();
        for (size_t i = 0; i < nTriangleIndices; ++i)
            piConnects[i] = static_cast<int>((*pResult->trianglesIndices)[i]);
        // Segment indices are copied without an offset, since they refer to the same vertex array
        // as the triangles; only their place in aiConnects is shifted.
        for (size_t i = 0; i < nLineIndices; ++i)
            piConnects[nTriangleIndices + i] = static_cast<int>((*pResult->linesIndices)[i]);
        // piStarts is advanced as it is written, so the segment loop continues where the triangles
        // end. Two triangles and two segments fill ten connectivity entries with starts 0, 3, 6
        // and 8.
        for (size_t t = 0; t < nTriangleIndices / 3; ++t)
            *piStarts++ = static_cast<int>(3 * t);
        for (size_t l = 0; l < nLineIndices / 2; ++l)
            *piStarts++ = static_cast<int>(nTriangleIndices + 2 * l);
        faces->SetConnects(aiConnects);
        faces->SetPolygonStart(aiStarts);
    }
    if (!faces->WriteBlock())
    {
        LogError(zvl::String("Error writing the IFS block"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// Same pair of blocks as for an ordinary feature, but the vertices are generated here from the
// part's elements and current nodes, and the result's own index arrays are not used.
bool KRFxExport::WriteCrinkleCutFeatureExtractionGeometry(KRFxDatabase* pDatabase, const KRPart* pPart,
                                                          const KRFeatureExtractionResult* pResult, int iBlockID)
{
    ZVL_ASSERT_RETURN(pDatabase && pPart && pResult, false);
    const KRDataFEMPart* pDataPart = pPart->GetDataPart();
    // Declared before the node block, so the array outlives the block built from its data.
    std::vector<zvl::Vec3f> vertices;
    pResult->GetCrinkleCutGeometry(pDataPart ? pDataPart->GetElements() : nullptr, pPart->GetCurrentNodes(), nullptr,
                                   &vertices, nullptr, nullptr);
    zvl::ref<KRFxNodeBlock> nodes = KRFxSetsFeatureNodes(pDatabase, vertices.data(), vertices.size(),
                                                         pResult->transformationMatrix, iBlockID);
    if (!nodes->WriteBlock())
    {
        LogError(zvl::String("File write error"), ZVL_CODE_LOCATION);
        return false;
    }
    zvl::ref<KRFxIndexedFaceSetBlock> faces = KRFxSetsFaceSetBlock(pDatabase, iBlockID);
    // Each three consecutive vertices are taken as one triangle. With 7 vertices there are 2
    // triangles; the seventh stays in the node block but no polygon uses it.
    const size_t nTriangles = vertices.size() / 3;
    if (nTriangles > 0)
    {
        KRIntArray aiConnects;
        aiConnects.Alloc(static_cast<int>(nTriangles * 3), -1, true);
        KRIntArray aiStarts;
        aiStarts.Alloc(static_cast<int>(nTriangles), -1, true);
        int* piConnects = aiConnects.GetDataPtr();
        int* piStarts = aiStarts.GetDataPtr();
        // Corners are not shared between triangles, so the connectivity simply counts up: two
        // triangles give 0 to 5, with starts 0 and 3.
        for (size_t i = 0; i < nTriangles * 3; ++i)
            piConnects[i] = static_cast<int>(i);
        for (size_t t = 0; t < nTriangles; ++t)
            piStarts[t] = static_cast<int>(3 * t);
        faces->SetConnects(aiConnects);
        faces->SetPolygonStart(aiStarts);
    }
    if (!faces->WriteBlock())
    {
        LogError(zvl::String("Error writing the IFS block"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}
