// Query items for result values at surface-path points. The walker records
// where each point lies (a mesh node, a mesh edge, inside a polygon, on an
// element surface) and which polygons and elements surround it; these
// functions turn that into the items a result of each mapping is read from
// and the weights that interpolate the point's value from theirs.
//
// The walker records welded nodes: on a part, the node that stands for all
// coincident corners. An element on the far side of a crease or an element
// border lists its own node there, so element nodes and surface nodes are
// matched through the view's weld as well as directly.
//
// Element, node and polygon indices come from the path record and from the
// part's data, both of which a hostile file can shape: every index is checked
// before use, and a failed check appends nothing for that item (the weights
// then spread over the items that remain).

#include "DisplayQueries/KROSurfacePathQueryLegacyUtils.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "DisplayQueries/KROIFSTraverser.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KRORealArray.h"
#include "DisplayQueries/KROSP_IFS.h"
#include "Foundation/KROVectorArray.h"

#include "zvlAssert.h"

#include <memory>

namespace
{
// The part behind a walker in the forms the item builders need, resolved once per call. The
// pointers are borrowed, and any of them can be null: a part without element data leaves pElements
// null while pPart is set. The part id starts at -1, which items then carry when no part was
// found.
struct KRPathItemsPart
{
    const KRSP_IFS* pIFS = nullptr;
    const KRPart* pPart = nullptr;
    const KRDataFEMElements* pElements = nullptr;
    int iPartID = -1;
};

// Follows traverser to part to data part to elements and stops at the first null, so callers get a
// partly filled record and no failure code. They must test pPart or pElements themselves, or go
// through KRPathItemsElementValid, which covers a null pElements.
KRPathItemsPart KRPathItemsPartOf(const KRIFSTraverser* pTraverser)
{
    KRPathItemsPart part;
    part.pIFS = pTraverser ? pTraverser->GetIFS() : nullptr;
    part.pPart = pTraverser ? pTraverser->GetPart() : nullptr;
    ZVL_ASSERT(part.pPart);
    if (!part.pPart)
        return part;
    part.iPartID = part.pPart->GetID().iID;
    const KRDataFEMPart* pDataPart = part.pPart->GetDataPart();
    part.pElements = pDataPart ? pDataPart->GetElements() : nullptr;
    return part;
}

// Gate for element indices: it has to pass before GetElementNodes, GetNumElementSurfaces or
// GetElementID is called with one. An element of -1, the usual "none" here, fails it, as does a
// part without element data.
bool KRPathItemsElementValid(const KRPathItemsPart& part, int iElement)
{
    ZVL_ASSERT(part.pElements);
    return part.pElements && iElement >= 0 && iElement < part.pElements->GetNumElements();
}

// User id for an item that names an element. pPart is dereferenced only after the element check,
// and pElements is only ever set together with pPart.
int KRPathItemsElementID(const KRPathItemsPart& part, int iElement)
{
    return KRPathItemsElementValid(part, iElement) ? part.pPart->GetElementID(iElement, false) : -1;
}

// A node of the part's own numbering against a walked (welded) node.
bool KRPathItemsSameNode(const KRPathItemsPart& part, int iPartNode, int iWalkedNode)
{
    // Example: corners 5 and 12 coincide and are welded to 5. The path records 5, an element
    // beyond the crease lists 12, and OrigToWeldedIndex(12) == 5 makes them match. The test
    // iWalkedNode >= 0 keeps a "no node" value of -1 from matching a failed weld lookup. Without a
    // surface only direct equality counts.
    return iPartNode == iWalkedNode || (part.pIFS && iWalkedNode >= 0 && part.pIFS->OrigToWeldedIndex(iPartNode) == iWalkedNode);
}

// Position of the node in the element's node list (the node itself first,
// else its welded twin), or -1.
int KRPathItemsLocalNode(const KRPathItemsPart& part, int iElement, int iNode)
{
    // Two passes, so that an exact match wins over a welded one wherever it stands in the list.
    // With element nodes {7, 12, 5}, 12 welded to 5 and walked node 5, the first pass answers 2; a
    // single tolerant pass would stop at 12 and answer 1.
    if (!KRPathItemsElementValid(part, iElement))
        return -1;
    const int* piElementNodes = part.pElements->GetElementNodes(iElement);
    ZVL_ASSERT(piElementNodes);
    if (!piElementNodes)
        return -1;
    const int iCount = part.pElements->GetNumElementNodes(iElement);
    for (int j = 0; j < iCount; ++j)
        if (piElementNodes[j] == iNode)
            return j;
    for (int j = 0; j < iCount; ++j)
        if (KRPathItemsSameNode(part, piElementNodes[j], iNode))
            return j;
    return -1;
}

// The one place where items are appended. Item and weight are added together, which keeps the two
// arrays in step; the helpers that rescale "the last n weights" depend on that.
void KRPathItemsAdd(KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeights, int iPartID, int iItem, int iItemID,
                    unsigned char ubSubIndex, double fWeight)
{
    aGeoItems.Add(KRFEMGeometryItem(KRIndexID(-1, iPartID), KRIndexID(iItem, iItemID), ubSubIndex));
    afWeights.AddGrow(fWeight);
}

// Gives the last n weights 1/n each.
void KRPathItemsSpreadEvenly(KRRealArray& afWeights, int n)
{
    // Callers append with weight 0.0 while the number of accepted items is still open, then call
    // this once it is known. With 5 weights and n = 3, entries 2, 3 and 4 become 1/3, and the two
    // from earlier calls stay as they were. For n = 0 the loop body, and with it the division, is
    // not reached.
    const int iEnd = afWeights.GetNumItems();
    for (int k = iEnd - n; k < iEnd; ++k)
        afWeights[k] = 1.0 / n;
}

// Multiplies the last n weights, so a group that sums to 1 sums to fFactor afterwards. It must run
// before anything else is appended, or it would scale the wrong entries; n = 0 changes nothing.
void KRPathItemsScaleLast(KRRealArray& afWeights, int n, double fFactor)
{
    const int iEnd = afWeights.GetNumItems();
    for (int k = iEnd - n; k < iEnd; ++k)
        afWeights[k] *= fFactor;
}

// |point - A| / |B - A| over the displayed nodes; 0 for an edge of no length
// or with a node outside the part.
double KRPathItemsEdgeParameter(const KRPart* pPart, int iNodeA, int iNodeB, const KRVector& point)
{
    const KRNodes* pNodes = pPart ? pPart->GetCurrentNodes() : nullptr;
    if (!pNodes || !pNodes->IsValidNodeIdx(iNodeA) || !pNodes->IsValidNodeIdx(iNodeB))
        return 0.0;
    const KRVector& a = pNodes->GetNodePtr()[iNodeA];
    const double fLength = (pNodes->GetNodePtr()[iNodeB] - a).Length();
    // A at (0,0,0), B at (4,0,0) and the point at (1,0,0) give 1/4 = 0.25, so the edge functions
    // weigh A with 0.75 and B with 0.25. The distances carry no sign, so the result runs from 0 at
    // A to 1 at B only for a point between the two. The length test avoids 0/0 when both nodes
    // coincide.
    return fLength > 0.0 ? (point - a).Length() / fLength : 0.0;
}

// The polygon's part nodes and the point's barycentric weight at each, the
// corners displayed and transformed as the walker sees them. False, both
// lists empty, when a corner lies outside the part.
bool KRPathItemsPolygonWeights(const KRPart* pPart, int iPolygon, const KRVector& point, KRIntArray* paiNodes,
                               KRRealArray* pafWeights)
{
    // Both outputs are emptied before the first check, so callers may ignore the return value:
    // after a failure their loop over the nodes runs zero times.
    paiNodes->SetNumItems(0);
    pafWeights->SetNumItems(0);
    const KRNodes* pNodes = pPart ? pPart->GetCurrentNodes() : nullptr;
    if (!pNodes)
        return false;
    // The caller owns the list GetPolygonConnects returns; the unique_ptr frees it on each way
    // out, including the early return for a bad corner.
    const std::unique_ptr<KRIntArray> paiConnects(pPart->GetPolygonConnects(iPolygon));
    if (!paiConnects)
        return false;
    const KRMatrix4* pMatrix = pPart->GetPartTransformationMatrix();
    KRVectorArray avCorners;
    for (int k = 0; k < paiConnects->GetNumItems(); ++k)
    {
        const int iNode = paiConnects->Get(k);
        if (!pNodes->IsValidNodeIdx(iNode))
            return false;
        KRVector corner = pNodes->GetNodePtr()[iNode];
        // The path point is compared with these corners, so they need the part's transformation
        // too. A null matrix leaves the node positions as they are.
        if (pMatrix)
            corner.TransformPoint(*pMatrix);
        avCorners.AddGrow(corner);
    }
    // Filled only after the last corner has passed its check, so a bad corner cannot leave a
    // partial node list. BarycentricCoordinates then writes one weight per corner, and index k
    // means the same corner in both lists.
    paiNodes->AddGrow(*paiConnects);
    KRSurfacePathUtil::BarycentricCoordinates(point, avCorners, *pafWeights);
    return true;
}

// Whether the element's surface holds node A and, unless B is -1, node B.
bool KRPathItemsSurfaceHolds(const KRPathItemsPart& part, int iElement, int iSurface, int iNodeA, int iNodeB,
                             KRIntArray* paiSurface)
{
    // paiSurface is a scratch list lent by the caller so that a loop over many surfaces can reuse
    // one array; its former content is dropped here.
    paiSurface->SetNumItems(0);
    if (!part.pElements->GetElementSurface(iElement, static_cast<unsigned char>(iSurface), paiSurface))
        return false;
    // bB starts out true when B is negative, which turns the edge test into a test for node A
    // alone. An empty surface list still gives false, because bA has to be found.
    bool bA = false, bB = iNodeB < 0;
    for (int k = 0; k < paiSurface->GetNumItems(); ++k)
    {
        bA = bA || KRPathItemsSameNode(part, paiSurface->Get(k), iNodeA);
        bB = bB || KRPathItemsSameNode(part, paiSurface->Get(k), iNodeB);
    }
    // Both nodes on one surface are taken as the edge lying on it; whether they are neighbours in
    // the surface's node list is not tested.
    return bA && bB;
}

// Point i of a walker's path: where it lies and its entries in the flat
// lists. Unset (no path) for a point outside the record or entries beyond
// the flat lists.
struct KRPathItemsAt
{
    // Doubles as the validity flag: it is set only after the index checks below, so a non-null
    // path means the fields of the record have been read.
    const KRIFSPathData* pPath = nullptr;
    int iFirst = 0;
    int iCount = 0;
    int iNode = -1;
    int iEdge0 = -1;
    int iEdge1 = -1;
    KRVector point;

    KRPathItemsAt(const KRIFSTraverser* pTraverser, int i)
    {
        // The path is borrowed from the traverser, so this object must not outlive it or a change
        // of its lists.
        const KRIFSPathData* p = pTraverser ? &pTraverser->m_path : nullptr;
        // The per-point lists are separate arrays whose lengths need not agree, so the index is
        // checked against each one read below. Edges take two entries per point: point 3 uses
        // entries 6 and 7, hence the test on 2 * i + 1.
        if (!p || i < 0 || i >= p->avPoints.GetNumItems() || i >= p->aiFirstAssociated.GetNumItems() ||
            i >= p->aiNumAssociatedPolygons.GetNumItems() || i >= p->aiNodeIndices.GetNumItems() ||
            2 * i + 1 >= p->aiEdgeIndices.GetNumItems())
            return;
        // Polygons and elements are parallel flat lists, and entry k of a point must exist in
        // both, so the shorter one sets the limit.
        const int iFlat = std::min(p->aiAssociatedPolygons.GetNumItems(), p->aiAssociatedElements.GetNumItems());
        iFirst = p->aiFirstAssociated[i];
        // A start equal to iFlat is accepted: the point is then valid with no polygons, and its
        // node and edge remain usable.
        if (iFirst < 0 || iFirst > iFlat)
            return;
        pPath = p;
        // Cuts the recorded count to what the flat lists hold. With 10 entries, a start of 8 and a
        // recorded count of 4, iCount is 2; a negative recorded count becomes 0.
        iCount = std::max(0, std::min(p->aiNumAssociatedPolygons[i], iFlat - iFirst));
        iNode = p->aiNodeIndices[i];
        iEdge0 = p->aiEdgeIndices[2 * i];
        iEdge1 = p->aiEdgeIndices[2 * i + 1];
        point = p->avPoints[i];
    }
    bool Valid() const { return pPath != nullptr; }
    // Start of this point's run of iCount elements in the flat list. Call it, Polygon() and
    // Element() only when Valid() holds, and with k below iCount, since none of them checks.
    const int* Elements() const { return pPath->aiAssociatedElements.GetDataPtr() + iFirst; }
    int Polygon(int k) const { return pPath->aiAssociatedPolygons[iFirst + k]; }
    int Element(int k) const { return pPath->aiAssociatedElements[iFirst + k]; }
};
} // namespace

// Appends exactly one item with weight 1, whatever the index; a node outside the part gets the
// user id -1. The edge and polygon versions count on that one entry when they adjust the last
// weight.
int KRSurfacePathUtil::NodalResultPartNode(const KRIFSTraverser* pTraverser, int iNode,
                                           KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRPathItemsPart part = KRPathItemsPartOf(pTraverser);
    // User ids come from GetNodes(), while the geometry helpers above read positions from
    // GetCurrentNodes().
    const KRNodes* pNodesWhereICanGetThoseIDsFrom = part.pPart ? part.pPart->GetNodes() : nullptr;
    ZVL_ASSERT(pNodesWhereICanGetThoseIDsFrom);
    const int iNodeID = pNodesWhereICanGetThoseIDsFrom && pNodesWhereICanGetThoseIDsFrom->IsValidNodeIdx(iNode)
                            ? pNodesWhereICanGetThoseIDsFrom->GetID(iNode)
                            : -1;
    KRPathItemsAdd(aGeoItems, afWeightingFactors, part.iPartID, iNode, iNodeID, KRFEMGeometryItem::NO_SUB_INDEX, 1.0);
    return 1;
}

int KRSurfacePathUtil::NodalResultPartEdge(const KRIFSTraverser* pTraverser, int iNodeA, int iNodeB,
                                           const KRVector& point, KRFEMGeometryItemArray& aGeoItems,
                                           KRRealArray& afWeightingFactors)
{
    // Without a part, or for an edge of no length, t is 0 and node A takes the whole weight.
    const double t = KRPathItemsEdgeParameter(pTraverser ? pTraverser->GetPart() : nullptr, iNodeA, iNodeB, point);
    NodalResultPartNode(pTraverser, iNodeA, aGeoItems, afWeightingFactors);
    // Each scaling has to follow its own append directly, because it acts on the last weight. For
    // t = 0.25 the pair ends as 0.75 and 0.25.
    KRPathItemsScaleLast(afWeightingFactors, 1, 1.0 - t);
    NodalResultPartNode(pTraverser, iNodeB, aGeoItems, afWeightingFactors);
    KRPathItemsScaleLast(afWeightingFactors, 1, t);
    return 2;
}

int KRSurfacePathUtil::NodalResultPartPolygon(const KRIFSTraverser* pTraverser, int iPolygon, const KRVector& point,
                                              KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    KRIntArray aiNodes;
    KRRealArray afBary;
    // The result is not tested: on failure both lists are empty, nothing is appended and 0 is
    // returned.
    KRPathItemsPolygonWeights(pTraverser ? pTraverser->GetPart() : nullptr, iPolygon, point, &aiNodes, &afBary);
    for (int k = 0; k < aiNodes.GetNumItems(); ++k)
    {
        NodalResultPartNode(pTraverser, aiNodes[k], aGeoItems, afWeightingFactors);
        // Replaces the weight 1 that NodalResultPartNode has just appended with this corner's
        // share.
        afWeightingFactors[afWeightingFactors.GetNumItems() - 1] = afBary[k];
    }
    // Compares whole arrays, not just this call's entries, so the caller must hand in items and
    // weights of equal length.
    ZVL_ASSERT(aGeoItems.GetSize() == afWeightingFactors.GetNumItems());
    return aiNodes.GetNumItems();
}

// The value at a node can differ from element to element, so this takes one item per listed
// element, with the node's position in that element as sub index, and averages them.
int KRSurfacePathUtil::ElementNodalResultPartNode(const KRIFSTraverser* pTraverser, int iNode, const int* piElements,
                                                  int iNumElements, KRFEMGeometryItemArray& aGeoItems,
                                                  KRRealArray& afWeightingFactors)
{
    const KRPathItemsPart part = KRPathItemsPartOf(pTraverser);
    int n = 0;
    for (int k = 0; k < iNumElements && piElements; ++k)
    {
        const int e = piElements[k];
        const int iElementLocalNodeIndex = KRPathItemsLocalNode(part, e, iNode);
        ZVL_ASSERT((iElementLocalNodeIndex >= 0) && (iElementLocalNodeIndex <= 255));
        // The sub index is stored in an unsigned char; position 256 would wrap to 0 and name
        // another node.
        if (iElementLocalNodeIndex < 0 || iElementLocalNodeIndex > 255)
            continue;
        KRPathItemsAdd(aGeoItems, afWeightingFactors, part.iPartID, e, KRPathItemsElementID(part, e),
                       static_cast<unsigned char>(iElementLocalNodeIndex), 0.0);
        // Counts accepted elements only, so the mean is taken over those: of four listed elements
        // with one rejected, the other three get 1/3 each.
        ++n;
    }
    KRPathItemsSpreadEvenly(afWeightingFactors, n);
    return n;
}

// Averages the elements at each end, then interpolates between the two means. With two elements at
// A, one at B and t = 0.25, the weights are 0.375, 0.375 and 0.25. A's group must be scaled before
// B's is appended, as the scaling works from the end of the array.
int KRSurfacePathUtil::ElementNodalResultPartEdge(const KRIFSTraverser* pTraverser, int iNodeA, int iNodeB,
                                                  const int* piElementsA, int iNumElementsA, const int* piElementsB,
                                                  int iNumElementsB, const KRVector& point,
                                                  KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const double t = KRPathItemsEdgeParameter(pTraverser ? pTraverser->GetPart() : nullptr, iNodeA, iNodeB, point);
    const int nA =
        ElementNodalResultPartNode(pTraverser, iNodeA, piElementsA, iNumElementsA, aGeoItems, afWeightingFactors);
    KRPathItemsScaleLast(afWeightingFactors, nA, 1.0 - t);
    const int nB =
        ElementNodalResultPartNode(pTraverser, iNodeB, piElementsB, iNumElementsB, aGeoItems, afWeightingFactors);
    KRPathItemsScaleLast(afWeightingFactors, nB, t);
    return nA + nB;
}

int KRSurfacePathUtil::ElementNodalResultPartPolygon(const KRIFSTraverser* pTraverser, int iPolygon,
                                                     const KRVector& point, KRFEMGeometryItemArray& aGeoItems,
                                                     KRRealArray& afWeightingFactors)
{
    const KRPathItemsPart part = KRPathItemsPartOf(pTraverser);
    KRIntArray aiNodes;
    KRRealArray afBary;
    KRPathItemsPolygonWeights(part.pPart, iPolygon, point, &aiNodes, &afBary);
    // The polygon's corners are looked up in this one element only, so no neighbour contributes to
    // a point inside the polygon.
    const int e = part.pPart ? part.pPart->GetSourceIndex(iPolygon) : -1;
    int n = 0;
    for (int k = 0; k < aiNodes.GetNumItems(); ++k)
    {
        const int iElementLocalNodeIndex = KRPathItemsLocalNode(part, e, aiNodes[k]);
        ZVL_ASSERT((iElementLocalNodeIndex >= 0) && (iElementLocalNodeIndex <= 255));
        if (iElementLocalNodeIndex < 0 || iElementLocalNodeIndex > 255)
            continue;
        KRPathItemsAdd(aGeoItems, afWeightingFactors, part.iPartID, e, KRPathItemsElementID(part, e),
                       static_cast<unsigned char>(iElementLocalNodeIndex), afBary[k]);
        ++n;
    }
    ZVL_ASSERT(aGeoItems.GetSize() == afWeightingFactors.GetNumItems());
    return n;
}

// One item per element surface that holds the node, all weighted alike. A hexahedron has three
// faces at a corner, so a single one gives three items of 1/3 and two of them give six of 1/6. An
// element with more faces at the node therefore counts for more in the mean.
int KRSurfacePathUtil::ElementSurfaceResultPartNode(const KRIFSTraverser* pTraverser, int iNode,
                                                    const int* piElements, int iNumElements,
                                                    KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRPathItemsPart part = KRPathItemsPartOf(pTraverser);
    KRIntArray aiSurface;
    int n = 0;
    for (int k = 0; k < iNumElements && piElements; ++k)
    {
        const int e = piElements[k];
        if (!KRPathItemsElementValid(part, e))
            continue;
        const int iNumSurfaces = part.pElements->GetNumElementSurfaces(e);
        // The bound keeps the surface number within the unsigned char used as sub index.
        for (int j = 0; j < iNumSurfaces && j < 255; ++j)
            if (KRPathItemsSurfaceHolds(part, e, j, iNode, -1, &aiSurface))
            {
                KRPathItemsAdd(aGeoItems, afWeightingFactors, part.iPartID, e, KRPathItemsElementID(part, e),
                               static_cast<unsigned char>(j), 0.0);
                ++n;
            }
    }
    KRPathItemsSpreadEvenly(afWeightingFactors, n);
    return n;
}

int KRSurfacePathUtil::ElementSurfaceResultPartEdge(const KRIFSTraverser* pTraverser, int iNodeA, int iNodeB,
                                                    const int* piElements, int iNumElements,
                                                    KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRPathItemsPart part = KRPathItemsPartOf(pTraverser);
    KRIntArray aiSurface;
    int n = 0;
    // A negative node B ends the loop at once. KRPathItemsSurfaceHolds reads it as "A alone is
    // enough" and would otherwise accept surfaces that merely touch node A.
    for (int k = 0; k < iNumElements && piElements && iNodeB >= 0; ++k)
    {
        const int e = piElements[k];
        if (!KRPathItemsElementValid(part, e))
            continue;
        const int iNumSurfaces = part.pElements->GetNumElementSurfaces(e);
        // Two faces of a hexahedron meet at an edge, so one such element yields two items, at 1/2
        // each if it is the only element listed.
        for (int j = 0; j < iNumSurfaces && j < 255; ++j)
            if (KRPathItemsSurfaceHolds(part, e, j, iNodeA, iNodeB, &aiSurface))
            {
                KRPathItemsAdd(aGeoItems, afWeightingFactors, part.iPartID, e, -1, static_cast<unsigned char>(j), 0.0);
                ++n;
            }
    }
    KRPathItemsSpreadEvenly(afWeightingFactors, n);
    return n;
}

int KRSurfacePathUtil::ElementSurfaceResultPartElementSurface(const KRIFSTraverser* pTraverser, int iElementSurface,
                                                              KRFEMGeometryItemArray& aGeoItems,
                                                              KRRealArray& afWeightingFactors)
{
    const KRPathItemsPart part = KRPathItemsPartOf(pTraverser);
    if (!part.pElements || iElementSurface < 0)
        return 0;
    // Starting with element -1 means that a lookup which leaves its outputs untouched is rejected
    // by the check below.
    int e = -1;
    unsigned char ubSurface = KRFEMGeometryItem::NO_SUB_INDEX;
    part.pElements->GetElementAndSurfaceFromElementSurfaceIndex(iElementSurface, &e, &ubSurface);
    // The element is tested first because the surface count may only be asked for a valid element.
    if (!KRPathItemsElementValid(part, e) || ubSurface >= part.pElements->GetNumElementSurfaces(e))
        return 0;
    KRPathItemsAdd(aGeoItems, afWeightingFactors, part.iPartID, e, -1, ubSurface, 1.0);
    return 1;
}

// Takes all surfaces of the polygon's element with equal weight and does not pick out the one the
// polygon lies on: an element with six surfaces gives six items of 1/6.
int KRSurfacePathUtil::ElementSurfaceResultPartPolygon(const KRIFSTraverser* pTraverser, int iPolygon,
                                                       KRFEMGeometryItemArray& aGeoItems,
                                                       KRRealArray& afWeightingFactors)
{
    const KRPathItemsPart part = KRPathItemsPartOf(pTraverser);
    const KRSP_IFS* pIFS = pTraverser ? pTraverser->GetIFS() : nullptr;
    const int e = pIFS ? pIFS->GetPartElementFromPolygon(iPolygon) : -1;
    if (!KRPathItemsElementValid(part, e))
        return 0;
    // The cap comes before the weights are formed, so 1/n still adds up to 1 over the items
    // appended. With n = 0 the loop and its division are skipped.
    const int n = std::min(part.pElements->GetNumElementSurfaces(e), 255);
    for (int i = 0; i < n; ++i)
        KRPathItemsAdd(aGeoItems, afWeightingFactors, part.iPartID, e, -1, static_cast<unsigned char>(i), 1.0 / n);
    return n;
}

// The whole element is the item, so it has no sub index and the full weight 1; ElementResultPNX
// rescales it when several elements share a point. The return value, 0 or 1, serves there as the
// count.
int KRSurfacePathUtil::ElementResultPartPoly(const KRIFSTraverser* pTraverser, int iPolygon,
                                             KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRSP_IFS* pIFS = pTraverser ? pTraverser->GetIFS() : nullptr;
    ZVL_ASSERT(pIFS);
    const KRPathItemsPart part = KRPathItemsPartOf(pTraverser);
    if (!pIFS || !part.pPart)
        return 0;
    const int e = pIFS->GetPartElementFromPolygon(iPolygon);
    if (!KRPathItemsElementValid(part, e))
        return 0;
    KRPathItemsAdd(aGeoItems, afWeightingFactors, part.iPartID, e, KRPathItemsElementID(part, e),
                   KRFEMGeometryItem::NO_SUB_INDEX, 1.0);
    return 1;
}

// The functions from here on read a point's place from the path record and pass it to the matching
// function above. They do not check that the variant fits: the caller chooses by where the point
// lies, and an index outside the record gives 0 items.
int KRSurfacePathUtil::NodalResultPNN(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                      KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRPathItemsAt at(pTraverser, iLocalPathNodeIndex);
    return at.Valid() ? NodalResultPartNode(pTraverser, at.iNode, aGeoItems, afWeightingFactors) : 0;
}

int KRSurfacePathUtil::NodalResultPNE(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                      KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRPathItemsAt at(pTraverser, iLocalPathNodeIndex);
    return at.Valid() ? NodalResultPartEdge(pTraverser, at.iEdge0, at.iEdge1, at.point, aGeoItems, afWeightingFactors)
                      : 0;
}

int KRSurfacePathUtil::NodalResultPNP(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                      KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRPathItemsAt at(pTraverser, iLocalPathNodeIndex);
    // Polygon(0) reads the flat list without a check, so an empty run has to be turned away first.
    if (!at.Valid() || at.iCount < 1)
        return 0;
    return NodalResultPartPolygon(pTraverser, at.Polygon(0), at.point, aGeoItems, afWeightingFactors);
}

int KRSurfacePathUtil::ElementNodalResultPNN(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                             KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRPathItemsAt at(pTraverser, iLocalPathNodeIndex);
    if (!at.Valid())
        return 0;
    // The run of elements recorded for the point serves as the list around its node; at.iCount is
    // the length already cut to the flat lists.
    return ElementNodalResultPartNode(pTraverser, at.iNode, at.Elements(), at.iCount, aGeoItems, afWeightingFactors);
}

int KRSurfacePathUtil::ElementNodalResultPNE(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                             KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRPathItemsAt at(pTraverser, iLocalPathNodeIndex);
    if (!at.Valid())
        return 0;
    // The record holds one element list per point, and for a point on an edge it serves both ends.
    // Each element that holds both nodes thus gives two items, one per end.
    return ElementNodalResultPartEdge(pTraverser, at.iEdge0, at.iEdge1, at.Elements(), at.iCount, at.Elements(),
                                      at.iCount, at.point, aGeoItems, afWeightingFactors);
}

int KRSurfacePathUtil::ElementNodalResultPNP(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                             KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRPathItemsAt at(pTraverser, iLocalPathNodeIndex);
    if (!at.Valid())
        return 0;
    // Tests the count as recorded, whereas at.iCount may have been cut to 0 by the flat lists, so
    // the check after it is needed as well. Reading m_path directly relies on the Valid() test
    // above.
    ZVL_ASSERT(pTraverser->m_path.aiNumAssociatedPolygons[iLocalPathNodeIndex] == 1);
    if (at.iCount < 1)
        return 0;
    return ElementNodalResultPartPolygon(pTraverser, at.Polygon(0), at.point, aGeoItems, afWeightingFactors);
}

int KRSurfacePathUtil::ElementSurfaceResultPNN(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                               KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRPathItemsAt at(pTraverser, iLocalPathNodeIndex);
    if (!at.Valid())
        return 0;
    return ElementSurfaceResultPartNode(pTraverser, at.iNode, at.Elements(), at.iCount, aGeoItems,
                                        afWeightingFactors);
}

int KRSurfacePathUtil::ElementSurfaceResultPNE(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                               KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRPathItemsAt at(pTraverser, iLocalPathNodeIndex);
    if (!at.Valid())
        return 0;
    // Only surfaces that contain both edge nodes are kept; the other faces of the listed elements
    // drop out.
    return ElementSurfaceResultPartEdge(pTraverser, at.iEdge0, at.iEdge1, at.Elements(), at.iCount, aGeoItems,
                                        afWeightingFactors);
}

int KRSurfacePathUtil::ElementSurfaceResultPNP(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                               KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRPathItemsAt at(pTraverser, iLocalPathNodeIndex);
    if (!at.Valid())
        return 0;
    ZVL_ASSERT(pTraverser->m_path.aiNumAssociatedPolygons[iLocalPathNodeIndex] == 1);
    if (at.iCount < 1)
        return 0;
    // The point itself is not passed on, because the element's surfaces are weighted evenly
    // wherever in the polygon it lies.
    return ElementSurfaceResultPartPolygon(pTraverser, at.Polygon(0), aGeoItems, afWeightingFactors);
}

int KRSurfacePathUtil::ElementSurfaceResultPNES(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                                KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRPathItemsAt at(pTraverser, iLocalPathNodeIndex);
    // KRPathItemsAt does not look at the element surface list, so its length is tested here before
    // it is indexed. A negative entry is turned away by the function called below.
    if (!at.Valid() || iLocalPathNodeIndex >= at.pPath->aiElementSurfaceIndices.GetNumItems())
        return 0;
    return ElementSurfaceResultPartElementSurface(pTraverser, at.pPath->aiElementSurfaceIndices[iLocalPathNodeIndex],
                                                  aGeoItems, afWeightingFactors);
}

int KRSurfacePathUtil::ElementResultPNX(const KRIFSTraverser* pTraverser, int iLocalPathNodeIndex,
                                        KRFEMGeometryItemArray& aGeoItems, KRRealArray& afWeightingFactors)
{
    const KRPathItemsAt at(pTraverser, iLocalPathNodeIndex);
    if (!at.Valid())
        return 0;
    const int iNumAssociatedPolygons = at.iCount;
    ZVL_ASSERT(iNumAssociatedPolygons > 0);
    // A point has a handful of polygons around it: a scan of the earlier
    // entries finds the repeated elements.
    int n = 0;
    // An element with several polygons at the point appears once per polygon in the record. For
    // elements {4, 4, 9} the entries k = 0 and k = 2 are used and both elements get 1/2; without
    // the scan element 4 would weigh 2/3.
    for (int k = 0; k < at.iCount; ++k)
    {
        bool bSeen = false;
        for (int j = 0; j < k && !bSeen; ++j)
            bSeen = at.Element(j) == at.Element(k);
        if (!bSeen)
            n += ElementResultPartPoly(pTraverser, at.Polygon(k), aGeoItems, afWeightingFactors);
    }
    // The items were appended with weight 1 each, so this factor turns them into a mean. Polygons
    // without a valid element add 0 to n, and with n = 0 there is nothing to scale and no
    // division.
    if (n > 0)
        KRPathItemsScaleLast(afWeightingFactors, n, 1.0 / n);
    return n;
}
