// The drawn geometry of a display-model-only case: per part one node block
// and one element block under one block ID, in one of three forms. An
// outline-drawn part becomes beams over the vertices its outline mesh and
// lines use (compacted, so unused triangle vertices are not written); a
// surface-drawn part becomes the surface elements of the generator over its
// drawn vertices; anything else is written as the triangles, segments and
// points it draws. Written nodes sit at the undeformed positions of the
// nodes the vertices show (displacements travel as results), except for
// expanded beams and shells, whose drawn solids keep their offsets from the
// element nodes. Every array is written in bulk, vertex after vertex.

#include "KRFxExport/KROKRFxExport.h"
#include "KRFxExport/KROPartSurfaceElementGenerator.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlVertexCompactor.h"

#include <memory>

// Read afresh on each call of KRPolySurfaceElements, so a change between writing a part's nodes
// and writing its elements would give the two blocks different forms. Change it only between whole
// exports.
bool FEATURE_FLAG_SURFACE_EXPORT = true;

namespace {

typedef zvl::Array<unsigned int> KRPolyUIntArray;

// Surface-drawn parts without expanded elements become surface elements
// (unless the host turned that off); the result export asks the same.
bool KRPolySurfaceElements(const KRPart* pPart)
{
    // A null part falls through to KR_DRAWSTYLE_NONE, which fails the style test below before
    // pPart is dereferenced for HasExpandedElements.
    const KRFrameSetPartAttributes* pAttributes = pPart ? pPart->GetPartAttributes() : nullptr;
    const KRDrawStyle drawStyle =
        pAttributes ? pAttributes->GetPartAttributes().GetDrawStyle() : KR_DRAWSTYLE_NONE;
    return FEATURE_FLAG_SURFACE_EXPORT &&
           (drawStyle == KR_DRAWSTYLE_SURFACE || drawStyle == KR_DRAWSTYLE_HIDDEN_LINES) &&
           !pPart->HasExpandedElements();
}

// A null array counts as empty, so callers can add up vertex counts without checking which arrays
// a part has.
size_t KRPolySize(const KRPolyUIntArray* pArray)
{
    return pArray ? pArray->size() : 0;
}

size_t KRPolySize(const KRVizDataVertices::VertexArray* pArray)
{
    return pArray ? pArray->size() : 0;
}

// The outline mesh over the triangle vertices it uses, or null without one.
std::unique_ptr<zvl::VertexCompactor> KRPolyOutlineCompactor(const KRVizDataIFS* pIFS,
                                                              const KRVizDataVertices* pVertices)
{
    // Both writers call this with the same part's data and rely on getting the same compaction:
    // the node writer takes the kept vertices from it, the element writer the renumbered indices.
    // Changing the input on one side only would make the beams point at the wrong nodes.
    const KRPolyUIntArray* pOutline = pIFS ? pIFS->outlineMeshIndices() : nullptr;
    const KRVizDataVertices::VertexArray* pTriangleVertices = pVertices ? pVertices->trianglesVertexArray() : nullptr;
    if (KRPolySize(pOutline) == 0 || !pTriangleVertices) return nullptr;
    return std::unique_ptr<zvl::VertexCompactor>(new zvl::VertexCompactor(*pOutline, *pTriangleVertices));
}

// Appends one node per listed vertex (the first nVertices when pVertices is
// null) at its node's undeformed position. With pDrawn, the drawn solids of
// expanded beams and shells, which lie off their element nodes: each vertex
// keeps its offset from its node's current position.
void KRPolyAddVertexNodes(KRFxNodeBlock* pBlock, const KRNodes& nodes, const KRPolyUIntArray* pVertexNodes,
                          const KRPolyUIntArray* pVertices, size_t nVertices, const KRIntArray* paiNodeIDs,
                          const KRVizDataVertices::VertexArray* pDrawn = nullptr,
                          const KRNodes* pCurrentNodes = nullptr)
{
    // The counts are unsigned so that one comparison also rejects the 0xFFFFFFFF marker used below
    // for a vertex without a node.
    const unsigned int uiNumNodes = static_cast<unsigned int>(nodes.GetNumNodes());
    const unsigned int uiNumIDs = paiNodeIDs ? static_cast<unsigned int>(paiNodeIDs->GetNumItems()) : 0u;
    for (size_t i = 0; i < nVertices; ++i)
    {
        // Up to two lookups lead from a written node to its source. With pVertices[0] = 7 and
        // pVertexNodes[7] = 42, the first node written takes the position and ID of node 42.
        // Without pVertices the first lookup drops out and vertex 0 is used directly.
        const unsigned int uiVertex = pVertices ? (*pVertices)[i] : static_cast<unsigned int>(i);
        const unsigned int uiNode =
            pVertexNodes && uiVertex < pVertexNodes->size() ? (*pVertexNodes)[uiVertex] : 0xFFFFFFFFu;
        const bool bNode = uiNode < uiNumNodes;
        // A vertex without a valid node is still written, at the origin and with ID -1. Skipping
        // it would shift all later nodes down by one, and the connectivity, which counts vertices,
        // would no longer fit.
        KRVector position = bNode ? nodes.Get(static_cast<int>(uiNode)) : KRVector(0.0, 0.0, 0.0);
        if (pDrawn && pCurrentNodes && bNode && uiVertex < pDrawn->size() &&
            uiNode < static_cast<unsigned int>(pCurrentNodes->GetNumNodes()))
        {
            // Only the offset is carried over, not the displacement. With an undeformed x of 10, a
            // current x of 12 and a drawn x of 12.5, the node is written at 10 + (12.5 - 12) =
            // 10.5.
            const KRVector& current = pCurrentNodes->Get(static_cast<int>(uiNode));
            const zvl::Vector3<float>& drawn = (*pDrawn)[uiVertex];
            position = KRVector(position.x + (drawn.x() - current.x), position.y + (drawn.y() - current.y),
                                position.z + (drawn.z() - current.z));
        }
        // The caller made room for every vertex.
        static_cast<void>(pBlock->AddNode(KRVectorFloat(position), paiNodeIDs && uiNode < uiNumIDs
                                                                       ? paiNodeIDs->Get(static_cast<int>(uiNode))
                                                                       : -1));
    }
}

// One group of drawn primitives: connectivity = indices + offset, and the
// source elements' IDs when given.
KRFxElementBlockGroup* KRPolyGroup(KRFEMElementType type, const KRPolyUIntArray& indices, unsigned int uiPerPrimitive,
                                   unsigned int uiOffset, const KRPolyUIntArray* pSources, const KRIntArray* paiIDs)
{
    // The unique_ptr holds the group until release() at the end, where ownership passes to the
    // caller; KRPolyAddGroup then takes it over.
    std::unique_ptr<KRFxElementBlockGroup> group(new KRFxElementBlockGroup);
    group->elementType = type;
    const size_t nIndices = indices.size();
    // Twelve indices at three per primitive give four elements.
    const int iCount = static_cast<int>(nIndices / uiPerPrimitive);
    group->iNumElements = iCount;
    // An empty index array allocates nothing; the copy loop then runs zero times and never touches
    // piConnects.
    if (nIndices > 0) group->aiConnects.Alloc(static_cast<int>(nIndices), -1, true);
    int* piConnects = group->aiConnects.GetDataPtr();
    const unsigned int* puiIndices = indices.ptr();
    for (size_t i = 0; i < nIndices; ++i)
        piConnects[i] = static_cast<int>(puiIndices[i] + uiOffset);
    // Without IDs or sources aiIDs stays unallocated, and the group carries no element IDs at all
    // rather than a list of -1.
    if (paiIDs && pSources && iCount > 0)
    {
        group->aiIDs.Alloc(iCount, -1, true);
        const int iNumIDs = paiIDs->GetNumItems();
        for (int p = 0; p < iCount; ++p)
        {
            // A primitive beyond the end of the source list gets the marker value, which fails the
            // range test on the next line and ends up as ID -1.
            const unsigned int uiSource = static_cast<size_t>(p) < pSources->size() ? (*pSources)[p] : 0xFFFFFFFFu;
            group->aiIDs[p] = uiSource < static_cast<unsigned int>(iNumIDs) ? paiIDs->Get(static_cast<int>(uiSource)) : -1;
        }
    }
    return group.release();
}

// Takes ownership of pGroup in either case: the block keeps a group it accepts, and a refused one
// is deleted here. The caller must not use the pointer afterwards.
bool KRPolyAddGroup(KRFxElementBlock* pBlock, KRFxElementBlockGroup* pGroup)
{
    if (pBlock->AddElementGroup(pGroup)) return true;
    delete pGroup;
    return false;
}

} // namespace

// The order in which vertices are added here is a contract with WritePolygonModelElements, which
// computes its offsets from it: triangle vertices (or the kept outline ones) first, then line
// vertices, then point vertices. Call both with the same part, block ID and bOutline. A part
// without vertices still writes its block, with no nodes added.
bool KRFxExport::WritePolygonModelNodes(KRFxDatabase* pDatabase, const KRPart* pPart,
                                        const KRVizDataVertices* pVertices, const KRVizDataIFS* pIFS, int iBlockID,
                                        const KRIntArray* paiNodeIDs, const KRMatrix4* pTransform, bool bOutline)
{
    ZVL_ASSERT_RETURN(pDatabase && pPart, false);
    zvl::ref<KRFxNodeBlock> block = new KRFxNodeBlock(pDatabase, iBlockID);
    const KRNodes* pNodes = pPart->GetNodes();
    const size_t nLineVertices = pVertices ? KRPolySize(pVertices->linesVertexArray.p()) : 0;
    const size_t nPointVertices = pVertices ? KRPolySize(pVertices->pointsVertexArray.p()) : 0;
    const size_t nTriangleVertices = pVertices ? KRPolySize(pVertices->trianglesVertexArray()) : 0;
    if (bOutline)
    {
        std::unique_ptr<zvl::VertexCompactor> compactor = KRPolyOutlineCompactor(pIFS, pVertices);
        zvl::ref<KRPolyUIntArray> kept = compactor ? compactor->perVertexOriginalIndices() : nullptr;
        const size_t nCount = nLineVertices + KRPolySize(kept.p());
        // Point vertices do not belong to an outline.
        if (nCount > 0 && pNodes && block->Allocate(static_cast<int>(nCount), paiNodeIDs != nullptr))
        {
            // Without an outline mesh kept is null and its size 0, so this call adds nothing and
            // the line vertices start at position 0, matching the zero offset in the element
            // writer.
            KRPolyAddVertexNodes(block.p(), *pNodes, pIFS->trianglesVertexOrigIndices.p(), kept.p(),
                                 KRPolySize(kept.p()), paiNodeIDs);
            KRPolyAddVertexNodes(block.p(), *pNodes, pIFS->linesVertexOrigIndices.p(), nullptr, nLineVertices,
                                 paiNodeIDs);
        }
    }
    else if (pVertices && pVertices->totalVertexCount() > 0)
    {
        if (KRPolySurfaceElements(pPart))
        {
            PartSurfaceElementGenerator generator(pPart);
            // The generator is handed the transform itself, so the pointer is cleared afterwards;
            // otherwise TransformNodes below would apply it a second time.
            generator.addNodeBlock(block.p(), paiNodeIDs, const_cast<KRMatrix4*>(pTransform));
            pTransform = nullptr;
        }
        else
        {
            const KRNodes* currentNodes = pPart->GetCurrentNodes();
            ZVL_ASSERT_RETURN(currentNodes, false);
            if (pNodes && pIFS && block->Allocate(static_cast<int>(pVertices->totalVertexCount()), paiNodeIDs != nullptr))
            {
                // Only the triangle vertices are given their drawn positions, and only when the
                // part has expanded elements. Line and point vertices take their node's position
                // unchanged.
                KRPolyAddVertexNodes(block.p(), *pNodes, pIFS->trianglesVertexOrigIndices.p(), nullptr,
                                     nTriangleVertices, paiNodeIDs,
                                     pPart->HasExpandedElements() ? pVertices->trianglesVertexArray() : nullptr,
                                     currentNodes);
                KRPolyAddVertexNodes(block.p(), *pNodes, pIFS->linesVertexOrigIndices.p(), nullptr, nLineVertices,
                                     paiNodeIDs);
                KRPolyAddVertexNodes(block.p(), *pNodes, pIFS->pointsVertexOrigIndices.p(), nullptr, nPointVertices,
                                     paiNodeIDs);
            }
        }
    }
    // Has to come before WriteBlock, since it changes the nodes still held by the block.
    if (pTransform) block->TransformNodes(*pTransform);
    if (!block->WriteBlock())
    {
        LogError(zvl::String("File write error"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// Builds the connectivity for the nodes written by WritePolygonModelNodes, repeating its choice of
// form. A group that cannot be added stops the later ones and skips the write, so both kinds of
// failure end in the same log message and false.
bool KRFxExport::WritePolygonModelElements(KRFxDatabase* pDatabase, const KRPart* pPart, int iBlockID, bool bOutline)
{
    ZVL_ASSERT_RETURN(pDatabase && pPart, false);
    zvl::ref<KRFxElementBlock> block = new KRFxElementBlock(pDatabase, iBlockID);
    block->SetNodeBlockID(iBlockID);
    // The groups built here refer to nodes by position in the node block, not by ID. IDs would be
    // ambiguous, as several vertices can show the same node, and vertices without a node share -1.
    block->SetElementNodeIDMapping(false);
    const KRVizDataIFS* pIFS = pPart->GetVizDataIFS();
    const KRVizDataVertices* pVertices = pPart->GetVizDataVertices();
    bool bGroups = true;
    if (bOutline)
    {
        unsigned int uiOffset = 0;
        std::unique_ptr<zvl::VertexCompactor> compactor = KRPolyOutlineCompactor(pIFS, pVertices);
        if (compactor)
        {
            zvl::ref<KRPolyUIntArray> indices = compactor->indices();
            // The compactor's indices already count kept vertices, so they need no offset.
            bGroups = KRPolyAddGroup(block.p(), KRPolyGroup(KRFEM_BEAMS, *indices, 2, 0, nullptr, nullptr));
            // The line vertices follow the kept ones: with 40 kept vertices, line index 3 becomes
            // node 43.
            uiOffset = static_cast<unsigned int>(KRPolySize(compactor->perVertexOriginalIndices().p()));
        }
        if (bGroups && pIFS && pIFS->hasLines())
            bGroups = KRPolyAddGroup(block.p(), KRPolyGroup(KRFEM_BEAMS, *pIFS->linesIndices, 2, uiOffset, nullptr,
                                                            nullptr));
    }
    else if (pIFS && pVertices && pPart->GetNumPolygons() > 0)
    {
        if (KRPolySurfaceElements(pPart))
        {
            // This is a second generator over the same part, so its elements must number the nodes
            // just as the one in WritePolygonModelNodes wrote them.
            PartSurfaceElementGenerator generator(pPart);
            generator.addElementBlocks(block.p());
        }
        else
        {
            const KRDataFEMPart* pDataPart = pPart->GetDataPart();
            const KRDataFEMElements* pElements = pDataPart ? pDataPart->GetElements() : nullptr;
            const KRIntArray* paiIDs = pElements ? pElements->GetIDArray() : nullptr;
            // Element IDs go to every group or to none.
            const bool bIDs = paiIDs && (!pIFS->hasTriangles() || pIFS->trianglesSourceElementIndices.notNull()) &&
                              (!pIFS->hasLines() || pIFS->linesSourceElementIndices.notNull()) &&
                              (!pIFS->hasPoints() || pIFS->pointsSourceElementIndices.notNull());
            // If triangles and lines are both drawn but only the triangles have source elements,
            // neither group gets IDs.
            const KRIntArray* paiGroupIDs = bIDs ? paiIDs : nullptr;
            unsigned int uiOffset = 0;
            if (pIFS->hasTriangles())
            {
                bGroups = KRPolyAddGroup(block.p(), KRPolyGroup(KRFEM_TRIANGLES, *pIFS->trianglesIndices(), 3, 0,
                                                                pIFS->trianglesSourceElementIndices.p(), paiGroupIDs));
                // All triangle vertices count here, used or not, because this form is not
                // compacted. With 100 triangle and 20 line vertices, line index 5 becomes node 105
                // and point index 0 becomes node 120.
                uiOffset = static_cast<unsigned int>(KRPolySize(pVertices->trianglesVertexArray()));
            }
            if (bGroups && pIFS->hasLines())
            {
                bGroups = KRPolyAddGroup(block.p(), KRPolyGroup(KRFEM_BEAMS, *pIFS->linesIndices, 2, uiOffset,
                                                                pIFS->linesSourceElementIndices.p(), paiGroupIDs));
            }
            // Added even when there are no lines to draw, because the node writer adds the line
            // vertices without asking hasLines().
            uiOffset += static_cast<unsigned int>(KRPolySize(pVertices->linesVertexArray.p()));
            if (bGroups && pIFS->hasPoints())
            {
                bGroups = KRPolyAddGroup(block.p(), KRPolyGroup(KRFEM_POINTS, *pIFS->pointsIndices, 1, uiOffset,
                                                                pIFS->pointsSourceElementIndices.p(), paiGroupIDs));
            }
        }
    }
    if (!bGroups || !block->WriteBlock())
    {
        LogError(zvl::String("File write error"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// Appends one entry per primitive corner, in the order of aIndices: the position of that corner's
// value in an array that stores values element by element, node by node. If an element starts at
// 20 and has nodes 5, 8, 9, 6, a corner showing node 9 maps to 20 + 2 = 22.
void KRFxExport::AddElementNodeMappings(KRIntArray* paiOut, const KRDataFEMElements* pElements,
                                        const zvl::Array<unsigned int>& aIndices, unsigned int uiVerticesPerPrimitive,
                                        const zvl::Array<unsigned int>& aVertexNodes,
                                        const zvl::Array<unsigned int>& aSourceElements)
{
    ZVL_ASSERT_RETURN(paiOut && pElements && uiVerticesPerPrimitive > 0, );
    const size_t nPrimitives = aIndices.size() / uiVerticesPerPrimitive;
    const int iNumElements = pElements->GetNumElements();
    // Makes room behind the entries already present, so calls for triangles, lines and points can
    // follow one another on the same array.
    paiOut->Realloc(paiOut->GetNumItems() + static_cast<int>(nPrimitives * uiVerticesPerPrimitive));
    for (size_t p = 0; p < nPrimitives; ++p)
    {
        const int e = p < aSourceElements.size() ? static_cast<int>(aSourceElements[p]) : -1;
        const int* elementNodes = e >= 0 && e < iNumElements ? pElements->GetElementNodes(e) : nullptr;
        ZVL_ASSERT(elementNodes);
        // Without a valid source element both values are 0, so the search ends at once and each
        // corner appends 0. The output thus keeps one entry per corner.
        const int iStart = elementNodes ? pElements->GetElementStart(e) : 0;
        const int iNumNodes = elementNodes ? pElements->GetNumElementNodes(e) : 0;
        for (unsigned int k = 0; k < uiVerticesPerPrimitive; ++k)
        {
            const unsigned int uiVertex = aIndices[p * uiVerticesPerPrimitive + k];
            // The -1 for a vertex without a node is meant to match nothing in the element, which
            // leads to the fallback below.
            const int iNode = uiVertex < aVertexNodes.size() ? static_cast<int>(aVertexNodes[uiVertex]) : -1;
            int iLocal = 0;
            // The first match wins, so an element that lists a node twice uses its earlier
            // position.
            while (iLocal < iNumNodes && elementNodes[iLocal] != iNode)
                ++iLocal;
            // A node the element does not hold has no element-node value;
            // the element's first one stands in.
            paiOut->AddGrow(iStart + (iLocal < iNumNodes ? iLocal : 0));
        }
    }
}
