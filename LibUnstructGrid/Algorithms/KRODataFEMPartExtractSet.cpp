// Element sets inside a partitioner's region.
//
// Strategy: for a plane partitioner one test of the node set's box (with
// every plane also accepting ON, on a copy) rejects a whole part outside the
// region before any element is visited. Then every node is classified once
// per plane into a bit code (KRPartitionerNodeCodes), and each element's
// point-set classification comes from OR-ing its nodes' codes: that answers
// the fast solid test outright and decides the first stage of the polygon
// and exact element tests, whose edge tests run only for the few elements
// that pass it. Partitioners of other kinds test solids face by face from a
// fixed buffer of face nodes. Elements whose node lists do not fit the data
// go to the partitioner itself, which reports them.
//
// Members of KRDataFEMPart, defined here beside the partitioners that they
// drive, which stand above the data model.

#include "DataModel/KRODataFEMPart.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataSets.h"
#include "Foundation/KRONodes.h"
#include "Algorithms/KROPartitioner.h"
#include "Algorithms/KROPartitionerNodeCodes.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <memory>
#include <typeinfo>

namespace {

// Face nodes of one element face: a polyhedron face lists up to 255 nodes (its
// count is a byte), so the buffer holds 256 and no face is cut short.
constexpr int kMaxExtractFaceNodes = 256;

// Element e's node list when it lies inside the connectivity, else null.
const int* ElementNodes(const KRDataFEMElements& block, int e, int* piNumNodes)
{
    const int iStart = block.GetElementStart(e);
    const int iNumNodes = block.GetNumElementNodes(e);
    if (iStart < 0 || iNumNodes < 0 ||
        static_cast<long long>(iStart) + iNumNodes > static_cast<long long>(block.GetNumElementNodes()))
        return nullptr;
    *piNumNodes = iNumNodes;
    return block.GetElementNodes().GetDataPtr() + iStart;
}

// Whether the node set's box touches the region of the plane partitioner
// widened to accept ON on every plane. True when the nodes give no box.
bool BoxTouchesRegion(const KRPartitionerPlanes& planes, const KRNodes& nodes)
{
    KRBox box;
    if (!nodes.IsBoundingBoxDirty())
    {
        if (!nodes.GetBoundingBox(&box))
            return true;
    }
    else
    {
        // The caller's nodes stay untouched: their box is worked out here.
        const KRVectorArray* paCoords = nodes.GetNodeArray();
        box.Reset();
        if (!paCoords || !box.Add(*paCoords) || !box.IsValid())
            return true;
    }
    std::unique_ptr<KRPartitioner> pCopy(planes.Clone());
    KRPartitionerPlanes* pCopyPlanes = dynamic_cast<KRPartitionerPlanes*>(pCopy.get());
    if (!pCopyPlanes)
        return true;
    const int iNumPlanes = pCopyPlanes->GetNumPlanes();
    for (int i = 0; i < iNumPlanes; ++i)
    {
        KRPartitionPlane* pPlane = pCopyPlanes->GetPlane(i);
        pPlane->SetPositionMask(static_cast<unsigned char>(pPlane->GetPositionMask() | KRPartitionPlane::ON));
    }
    return pCopyPlanes->EvaluateIntersectWith(box);
}

bool AnyPlaneAcceptsOn(const KRPartitionerPlanes& planes)
{
    const int iNumPlanes = planes.GetNumPlanes();
    for (int i = 0; i < iNumPlanes; ++i)
        if (planes.GetPlane(i)->GetPositionMask() & KRPartitionPlane::ON)
            return true;
    return false;
}

// Whether the element's first edge names two of its nodes (the edge test
// skips an edge that does not).
bool HasFirstEdge(const KRDataFEMElements& block, int e, int iNumNodes)
{
    unsigned char ubA = 0;
    unsigned char ubB = 0;
    return block.GetNumElementEdges(e) > 0 && block.GetElementEdge(e, 0, &ubA, &ubB) && ubA < iNumNodes &&
           ubB < iNumNodes;
}

// The face test of partitioners that are not plane partitioners: the first
// face whose node list passes the polygon test decides.
bool AnyFacePasses(const KRPartitioner& partitioner, const KRDataFEMElements& block, int e, int iNumSurfaces,
                   const KRVectorArray& aCoords)
{
    int aiFaceNodes[kMaxExtractFaceNodes];
    for (int s = 0; s < iNumSurfaces && s < 255; ++s)
    {
        int iNumFaceNodes = 0;
        if (!block.GetElementSurface(e, static_cast<unsigned char>(s), aiFaceNodes, kMaxExtractFaceNodes, &iNumFaceNodes,
                                     false))
            continue;
        if (partitioner.EvaluatePolygon(aCoords, aiFaceNodes, iNumFaceNodes))
            return true;
    }
    return false;
}

} // namespace

bool KRDataFEMPart::ExtractSet(const KRPartitioner* pPartitioner, KRDataSet* pSet, const unsigned char* pubFlags,
                               unsigned char ubMask, unsigned char ubCriterion, const KRNodes* pNodes) const
{
    ZVL_ASSERT_RETURN(pPartitioner && pSet, true);
    if (!pNodes)
        pNodes = m_pNodes;
    if (!m_pElements || !pNodes || !pNodes->GetNodeArray())
        return true;
    ZVL_ASSERT_RETURN(pSet->GetType() == KR_ITEM_ELEMENT, true);

    const KRDataFEMElements& block = *m_pElements;
    const KRVectorArray& aCoords = *pNodes->GetNodeArray();
    KRDataSetItem item(GetPartID(), 0);

    const KRPartitionerPlanes* pPlanes = dynamic_cast<const KRPartitionerPlanes*>(pPartitioner);
    bool bExactElementTest = false;
    // Node codes answer only for the plane partitioner itself: a class
    // derived from it may test differently.
    KRPartitionerNodeCodes codes;
    bool bCodes = false;
    if (pPlanes)
    {
        if (!BoxTouchesRegion(*pPlanes, *pNodes))
            return true;
        bExactElementTest = AnyPlaneAcceptsOn(*pPlanes);
        bCodes = typeid(*pPlanes) == typeid(KRPartitionerPlanes) && codes.Setup(*pPlanes, aCoords);
    }

    const int iNumElements = block.GetNumElements();
    for (int e = 0; e < iNumElements; ++e)
    {
        if (pubFlags && (pubFlags[e] & ubMask) != ubCriterion)
            continue;
        int iNumNodes = 0;
        const int* piNodes = ElementNodes(block, e, &iNumNodes);
        const KRFEMElementType type = block.GetElementType(e);
        const int iNumSurfaces = type == KRFEM_POLYHEDRONS ? block.GetNumElementSurfaces(e, type)
                                                            : KRFEMGetNumElementSurfaces(type);
        // The point-set stage of the plane tests, from the node codes.
        const KRPartitionerNodeCodes::Answer stage =
                bCodes ? codes.Evaluate(piNodes, iNumNodes) : KRPartitionerNodeCodes::UNDECIDED;
        if (stage == KRPartitionerNodeCodes::REJECTED)
            continue;

        // Elements wholly inside pass the edge stage by their first edge.
        auto everyNodeInside = [&]() {
            return stage == KRPartitionerNodeCodes::ACCEPTED && codes.EveryPointAccepted(piNodes, iNumNodes);
        };
        bool bPasses = false;
        if (iNumSurfaces <= 1)
            bPasses = everyNodeInside() || pPartitioner->EvaluatePolygon(aCoords, piNodes, piNodes ? iNumNodes : 0);
        else if (pPlanes && !bExactElementTest)
            bPasses = stage == KRPartitionerNodeCodes::ACCEPTED ||
                      pPartitioner->Evaluate(aCoords, piNodes, piNodes ? iNumNodes : 0);
        else if (pPlanes)
            bPasses = (everyNodeInside() && HasFirstEdge(block, e, iNumNodes)) ||
                      pPlanes->EvaluateElement(&block, e, aCoords);
        else
            bPasses = AnyFacePasses(*pPartitioner, block, e, iNumSurfaces, aCoords);
        if (!bPasses)
            continue;
        item.SetElementIndex(e);
        pSet->AddUniqueSortLater(item);
    }
    return true;
}
