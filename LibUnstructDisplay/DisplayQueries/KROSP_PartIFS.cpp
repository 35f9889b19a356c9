// Display part view of the walker: the weld runs once over the render
// triangles at construction; every other answer comes from the part.

#include "DisplayQueries/KROSP_PartIFS.h"

#include "Foundation/KROBoundingBox.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayQueries/KROSP_PartIFSWeld.h"

#include "zvlAssert.h"

#include <memory>

// Joins two sources behind one face-set view of a part: a weld of the render triangles' corners,
// made here once, and the part itself, asked afresh on each call. GetPolygonConnects and
// OrigToWeldedIndex read the weld lists and use the part's own numbering when the lists are empty
// or a polygon lies past them; the other queries go to the part. The part is held by plain pointer
// and not owned, so it has to outlive the view.
KRSP_PartIFS::KRSP_PartIFS(const KRPart* pPart) : m_pPart(pPart)
{
    ZVL_ASSERT(m_pPart);
    if (!m_pPart)
        return;
    KRBox box;
    // A hundredth of the box radius: a radius of 50 gives cells of 0.5. Without a valid box the
    // size is 0.0.
    const double fCellSize = PartBoundingBox(m_pPart, &box) ? box.Radius() / 100.0 : 0.0;
    const KRVizDataIFS* pVizDataIFS = m_pPart->GetVizDataIFS();
    const KRVizDataVertices* pVizDataVertics = m_pPart->GetVizDataVertices();
    ZVL_ASSERT_AS(pVizDataIFS && pVizDataVertics, "pVizDataIFS && pVizDataVertics");
    if (!pVizDataIFS || !pVizDataVertics)
        return;
    const zvl::Array<unsigned int>* pTriangles = pVizDataIFS->trianglesIndices();
    const zvl::Array<unsigned int>* pVertexToNode = pVizDataIFS->trianglesVertexOrigIndices.p();
    const KRVizDataVertices::VertexArray* pVertices = pVizDataVertics->trianglesVertexArray();
    const KRNodes* pNodes = m_pPart->GetNodes();
    // Returning here leaves both weld lists empty, which sends later connectivity queries to the
    // part and makes OrigToWeldedIndex the identity.
    if (!pTriangles || !pVertexToNode || !pVertices || !pNodes)
        return;
    KRSP_PartIFSWeld::WeldCorners(*pVertices, *pTriangles, *pVertexToNode, pNodes->GetNumNodes(), fCellSize,
                                  &m_aiWeldedCorners, &m_aiNodeToWelded);
}

KRSP_PartIFS::~KRSP_PartIFS() = default;

bool KRSP_PartIFS::PartBoundingBox(const KRPart* pPart, KRBox* pBox)
{
    if (!pPart)
        return false;
    const bool bStale = pPart->GetStoredBoundingBox().IsDirty();
    return pPart->GetBoundingBox(pBox, false, !bStale) && pBox->IsValid();
}

const KRVector& KRSP_PartIFS::GetNode(int iNode) const
{
    // The answer is a reference, so a missing node needs an object that outlives the call.
    static const KRVector s_partViewNoNode = KR_UNDEFINED_VECTOR;
    const KRNodes* pNodes = m_pPart ? m_pPart->GetCurrentNodes() : nullptr;
    if (!pNodes || !pNodes->IsValidNodeIdx(iNode))
        return s_partViewNoNode;
    return pNodes->GetNodePtr()[iNode];
}

const KRVector* KRSP_PartIFS::GetNodePtr() const
{
    const KRNodes* pNodes = m_pPart ? m_pPart->GetCurrentNodes() : nullptr;
    return pNodes ? pNodes->GetNodePtr() : nullptr;
}

int KRSP_PartIFS::GetNumNodes() const
{
    const KRNodes* pNodes = m_pPart ? m_pPart->GetCurrentNodes() : nullptr;
    return pNodes ? pNodes->GetNumNodes() : 0;
}

int KRSP_PartIFS::GetNumPolygons() const
{
    return m_pPart ? m_pPart->GetNumPolygons() : 0;
}

const KRMatrix4* KRSP_PartIFS::GetTransformationMatrix() const
{
    return m_pPart ? m_pPart->GetPartTransformationMatrix() : nullptr;
}

bool KRSP_PartIFS::GetPolygonsFromElement(int iElement, KRIntArray* paiPolygons) const
{
    if (!m_pPart || !paiPolygons || iElement < 0)
        return false;
    // Success is judged against the count on entry: a list that came in with 4 items needs a
    // returned count above 4.
    const int iBefore = paiPolygons->GetNumItems();
    return m_pPart->GetPolygonsFromElement(iElement, paiPolygons) > iBefore;
}

KRIntArray KRSP_PartIFS::GetPolygonConnects(int iPolygon) const
{
    KRIntArray aiConnects;
    // Corners lie three to a triangle, so polygon 2 reads entries 6 to 8. With 12 corners,
    // polygons 0 to 3 are answered here and polygon 4 onwards by the part.
    if (m_bWelded && iPolygon >= 0 && iPolygon < m_aiWeldedCorners.GetNumItems() / 3)
    {
        aiConnects.AddGrow(m_aiWeldedCorners.GetDataPtr() + 3 * iPolygon, 3);
        return aiConnects;
    }
    if (!m_pPart)
        return aiConnects;
    const std::unique_ptr<KRIntArray> paiConnects(m_pPart->GetPolygonConnects(iPolygon));
    if (paiConnects)
        aiConnects.AddGrow(*paiConnects);
    return aiConnects;
}

KRVector KRSP_PartIFS::GetPolygonCentroid(int iPolygon) const
{
    return m_pPart ? m_pPart->GetPolygonCentroid(iPolygon, true) : KR_UNDEFINED_VECTOR;
}

int KRSP_PartIFS::GetElementFromPolygon(int iPolygon) const
{
    return m_pPart ? m_pPart->GetElementFromPolygon(iPolygon) : -1;
}

int KRSP_PartIFS::OrigToWeldedIndex(int iNode) const
{
    if (!m_bWelded || m_aiNodeToWelded.GetNumItems() == 0)
        return iNode;
    // A -1, from here or from the list, tells ComputeSegmentEnds that no walk can start at the
    // node.
    if (iNode < 0 || iNode >= m_aiNodeToWelded.GetNumItems())
        return -1;
    return m_aiNodeToWelded[iNode];
}

bool KRSP_PartIFS::SampleFeatureExtractionScalarValue(double*, const KRVector&, int) const
{
    ZVL_FAIL_MSG("No implemented");
    return false;
}
