// Element, node and edge queries of a display part: translations between
// the primitive numbering (triangles, segments, points), the edge numbering
// picking produces, the model's element and node indices and user ids, and
// the positions of single nodes, polygons and elements. Single lookups; the
// id lookups go through the elements' and nodes' own indexes.

#include "DisplayParts/KROPart.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "Foundation/KROFEMElement.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMath.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPartResults.h"
#include "DisplayModel/KROScalarSettings.h"
#include "zvlAssert.h"

int KRPart::GetNumElements() const
{
    // A part without model data or without elements counts as empty rather than failing, so
    // callers that check an index against this count reject it.
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    return pElements ? pElements->GetNumElements() : 0;
}

int KRPart::GetNumNodes() const
{
    return m_pNodes ? m_pNodes->GetNumNodes() : 0;
}

// Edges are numbered three per triangle first, then one per segment. With 10 triangles and 4
// segments, polygon 2 starts at edge 6, and polygon 11, the second segment, is edge 3 * 10 + 1 =
// 31. GetPolygonFromEdgeIndex and GetNodesFromEdgeIndex decode the same layout, so the three must
// change together.
int KRPart::GetPolygonStartEdgeIndex(int iPolygon) const
{
    ZVL_ASSERT_RETURN(m_pVizDataIFS.notNull() && iPolygon >= 0, -1);
    const int T = int(m_pVizDataIFS->triangleCount());
    const int L = int(m_pVizDataIFS->lineCount());
    if (iPolygon < T)
        return 3 * iPolygon;
    if (iPolygon < T + L)
        return 3 * T + (iPolygon - T);
    return 3 * T;
}

// Accepts any edge of a triangle, not just its first. With 10 triangles and 4 segments, edge 7
// gives triangle 7 / 3 = 2, edge 31 gives polygon 10 + 1 = 11, and edge 34 lies past the last
// segment and gives -1.
int KRPart::GetPolygonFromEdgeIndex(int iEdge) const
{
    ZVL_ASSERT_RETURN(iEdge >= 0 && m_pVizDataIFS.notNull(), -1);
    // The counts are widened before the multiplication so that 3 * T cannot overflow int on a
    // large mesh.
    const long long T = (long long)m_pVizDataIFS->triangleCount();
    const long long L = (long long)m_pVizDataIFS->lineCount();
    if (iEdge < 3 * T)
        return iEdge / 3;
    if (iEdge - 3 * T < L)
        return int(T + (iEdge - 3 * T));
    return -1;
}

// An edge past the last segment leaves both outputs untouched, so a caller that cannot rule this
// out has to preset them.
void KRPart::GetNodesFromEdgeIndex(int iEdge, int* piNode0, int* piNode1) const
{
    ZVL_ASSERT_RETURN(iEdge >= 0 && m_pVizDataIFS.notNull() && piNode0 && piNode1, );
    const long long T = (long long)m_pVizDataIFS->triangleCount();
    const long long L = (long long)m_pVizDataIFS->lineCount();
    if (iEdge < 3 * T)
    {
        const int t = iEdge / 3;
        // Edge k of a triangle runs from corner k to the next one, and the modulo closes the loop:
        // edge 8 is triangle 2 with k = 2 and joins corner 2 back to corner 0.
        const int k = iEdge % 3;
        *piNode0 = GetPolygonNode(t, k);
        *piNode1 = GetPolygonNode(t, (k + 1) % 3);
    }
    else if (iEdge - 3 * T < L)
    {
        const int p = int(T + (iEdge - 3 * T));
        *piNode0 = GetPolygonNode(p, 0);
        *piNode1 = GetPolygonNode(p, 1);
    }
}

// Scans all polygons of the part and appends the matches without clearing the list first. The
// return value is the length of the whole list, so a list that arrives with 2 entries and gains 3
// returns 5.
int KRPart::GetPolygonsFromElement(int iElement, KRIntArray* paiPolygons) const
{
    ZVL_ASSERT_RETURN(paiPolygons && iElement >= 0, paiPolygons ? paiPolygons->GetNumItems() : 0);
    const int iNumPolygons = GetNumPolygons();
    for (int p = 0; p < iNumPolygons; ++p)
    {
        if (GetSourceIndex(p) == iElement)
            paiPolygons->AddGrow(p);
    }
    return paiPolygons->GetNumItems();
}

int KRPart::GetElementFromID(int iID) const
{
    ZVL_ASSERT_RETURN(iID >= 0, -1);
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    // Without an id array no id resolves, not even the index-plus-one numbers that GetElementID
    // can hand out for such a part.
    if (!pElements || !pElements->GetIDArray())
        return -1;
    return pElements->Find(iID);
}

int KRPart::GetElementID(int iElement, bool bIndexPlusOne) const
{
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    if (!pElements)
        return -1;
    ZVL_ASSERT_RETURN(iElement >= 0 && iElement < pElements->GetNumElements(), -1);
    // An id array takes precedence over bIndexPlusOne. If it is shorter than the element list, the
    // elements past its end get -1.
    if (const KRIntArray* paiIDs = pElements->GetIDArray())
        return iElement < paiIDs->GetNumItems() ? paiIDs->Get(iElement) : -1;
    return bIndexPlusOne ? iElement + 1 : -1;
}

int KRPart::GetNodeFromID(int iID) const
{
    const KRNodes* pCurrent = GetCurrentNodes();
    if (!pCurrent)
        return -1;
    const int iIndex = pCurrent->Find(iID);
    if (iIndex >= 0 || !m_pNodes)
        return iIndex;
    // The current nodes may be a displaced set that lacks the id, so a miss is looked up again in
    // the part's own nodes.
    return m_pNodes->Find(iID);
}

int KRPart::GetNodeID(int iNode, bool bIndexPlusOne) const
{
    bool bDisplaced = false;
    const KRNodes* pNodes = GetCurrentNodes(&bDisplaced);
    if (!pNodes)
        return -1;
    // A displaced set may come without ids. It shares its indices with the part's own nodes, so
    // the id of iNode can be read there instead.
    if (bDisplaced && !pNodes->HasIDs())
    {
        ZVL_ASSERT_RETURN(m_pNodes, -1);
        pNodes = m_pNodes;
    }
    if (pNodes->HasIDs())
        return pNodes->IsValidNodeIdx(iNode) ? pNodes->GetID(iNode) : -1;
    return bIndexPlusOne ? iNode + 1 : -1;
}

bool KRPart::ComparePartOrigin(const KRPart& other) const
{
    return GetDataPartID() == other.GetDataPartID() && GetDataGeometryID() == other.GetDataGeometryID();
}

// Starts from the undisplaced node and moves it only when displacements are switched on and the
// displaced set has the same index. With bAsDisplayed false the scale used for drawing is taken
// out again. The mode shape interpolation applies to the displayed position only; otherwise such a
// frame is handled through the scale factor like the others.
KRVector KRPart::GetCurrentNode(int iNode, bool bAsDisplayed, bool bTransform) const
{
    ZVL_ASSERT_RETURN(m_pNodes && m_pNodes->IsValidNodeIdx(iNode), KR_UNDEFINED_VECTOR);
    const KRVector& u = m_pNodes->Get(iNode);
    KRVector position = u;
    const KRFrameSetPartAttributes* pAttributes = GetPartAttributes();
    const KRNodes* pDisplaced = GetDisplacedNodes();
    if (pAttributes && pAttributes->GetPartAttributes().GetDisplacements() && pDisplaced &&
        pDisplaced->IsValidNodeIdx(iNode))
    {
        const KRVector& d = pDisplaced->Get(iNode);
        if (m_pParentFrame && m_pParentFrame->GetFrameType() == KR_FRAME_TYPE_MODE_SHAPE && bAsDisplayed)
        {
            // Moves linearly between the undisplaced and the displaced position: with u = 1, d = 3
            // and f = 0.5 the coordinate becomes 1 + 2 * 0.5 = 2.
            const double f = double(m_pParentFrame->GetModeShapeInterpolationFactor());
            position = u + (d - u) * f;
        }
        else if (m_pDisplacements)
        {
            const KRDataPartDisplacements* pData = m_pDisplacements->GetDataPart();
            const double s = pData ? pData->GetCurrentScaleFactor() : 1.0;
            // The displaced nodes already contain the scale factor, so the unscaled position
            // divides it out: u = 1, d = 5 and s = 4 give 1 + 4 / 4 = 2. A factor of 1 needs no
            // correction, and a factor of 0 is kept away from the division.
            if (bAsDisplayed || KRFeq(s, 1.0, KR_DOUBLE_TOLERANCE) || KRFeqZero(s))
                position = d;
            else
                position = u + (d - u) * (1.0 / s);
        }
    }
    KRMatrix4 matrix;
    if (bTransform && GetCurrentTransformationMatrix(&matrix))
        position.TransformPoint(matrix);
    ZVL_ASSERT(position != KR_UNDEFINED_VECTOR);
    return position;
}

// The direction follows the corner order: corners (0,0,0), (1,0,0) and (0,1,0) give (0,0,1). It
// comes from the current nodes without the part's transformation. Segments, points, and triangles
// with an invalid node or no area give the zero vector, so callers have to expect a result that is
// not of unit length.
KRVector KRPart::GetPolygonNormal(int iPolygon) const
{
    if (GetNumPolygonVertices(iPolygon) != 3 || iPolygon < 0 || iPolygon >= GetNumPolygons())
        return KR_ZERO_VEC;
    const KRNodes* pNodes = GetCurrentNodes();
    int aiNodes[3];
    for (int k = 0; k < 3; ++k)
    {
        aiNodes[k] = GetPolygonNode(iPolygon, k);
        if (!pNodes || !pNodes->IsValidNodeIdx(aiNodes[k]))
            return KR_ZERO_VEC;
    }
    const KRVector& A = pNodes->Get(aiNodes[0]);
    KRVector normal = (pNodes->Get(aiNodes[1]) - A) ^ (pNodes->Get(aiNodes[2]) - A);
    if (!normal.Normalize())
        return KR_ZERO_VEC;
    return normal;
}

KRVector KRPart::GetPolygonCentroid(int iPolygon, bool bAsDisplayed) const
{
    ZVL_ASSERT_RETURN(iPolygon >= 0 && iPolygon < GetNumPolygons(), KR_ZERO_VEC);
    ZVL_ASSERT_RETURN(GetCurrentNodes(), KR_ZERO_VEC);
    const int iNumCorners = GetNumPolygonVertices(iPolygon);
    KRVector sum(0, 0, 0);
    for (int k = 0; k < iNumCorners; ++k)
    {
        const int iNode = GetPolygonNode(iPolygon, k);
        if (iNode < 0 || iNode >= GetNumNodes())
            return KR_ZERO_VEC;
        // The corners are fetched untransformed, so the centroid stays in the part's own
        // coordinates.
        sum += GetCurrentNode(iNode, bAsDisplayed, false);
    }
    return sum * (1.0 / iNumCorners);
}

// Averages the element's nodes in the part's own coordinates and transforms the mean once at the
// end, instead of every node. Failure is reported as the undefined vector, which GetItemPosition
// tests for.
KRVector KRPart::GetElementCentroid(int iElement, bool bAsDisplayed, bool bTransform) const
{
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    if (!pElements)
        return KR_UNDEFINED_VECTOR;
    ZVL_ASSERT_RETURN(iElement >= 0 && iElement < pElements->GetNumElements(), KR_UNDEFINED_VECTOR);
    ZVL_ASSERT_RETURN(GetCurrentNodes(), KR_UNDEFINED_VECTOR);
    const int* piNodes = pElements->GetElementNodes(iElement);
    const int iNumNodes = pElements->GetNumElementNodes(iElement);
    if (!piNodes || iNumNodes <= 0)
        return KR_UNDEFINED_VECTOR;
    KRVector sum(0, 0, 0);
    for (int i = 0; i < iNumNodes; ++i)
    {
        // Connectivity from a file may name a node the part lacks.
        if (piNodes[i] < 0 || piNodes[i] >= GetNumNodes())
            return KR_UNDEFINED_VECTOR;
        sum += GetCurrentNode(piNodes[i], bAsDisplayed, false);
    }
    KRVector centroid = sum * (1.0 / iNumNodes);
    KRMatrix4 matrix;
    if (bTransform && GetCurrentTransformationMatrix(&matrix))
        centroid.TransformPoint(matrix);
    return centroid;
}

bool KRPart::GetVisibleElementsBasedOnFiltering(KRIntArray* paiElements) const
{
    ZVL_ASSERT_RETURN(paiElements, false);
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    const KRDataPartScalarResult* pData = m_pScalarResult ? m_pScalarResult->GetDataScalarPart() : nullptr;
    if (!pElements || !pData)
        return false;
    const KRRealArray* pafValues = pData->GetResults();
    const int iNumElements = pElements->GetNumElements();
    const int iNumValues = pafValues ? pafValues->GetNumItems() : 0;
    // Having nothing to filter by counts as success and leaves the caller's list as it was, since
    // the list is cleared only after the scalar settings have been found.
    if (iNumElements == 0 || iNumValues == 0)
        return true;
    const KRFrameSet* pFrameSet = GetParentFrameSet();
    const KRScalarSettings* pSettings = pFrameSet ? pFrameSet->GetScalarSettings(m_pScalarResult->GetID()) : nullptr;
    ZVL_ASSERT_RETURN(pSettings, false);
    paiElements->Free();
    paiElements->ReserveCapacity(iNumElements);
    const KRRealRange& visible = pSettings->GetVisibleRange();
    const bool bInverted = pSettings->GetInvertedFiltering();
    const bool bFilterNoResult = pSettings->GetFilterPartsWithNoResult();
    const double* pdValues = pafValues->GetDataPtr();
    // A value index past the values counts as undefined.
    auto passes = [&](long long i) {
        // An undefined value is judged by the no-result setting alone and is not compared with the
        // visible range.
        const double d = i >= 0 && i < iNumValues ? pdValues[i] : KR_UNDEFINED_REAL;
        return KRIsUndefined(d) ? !bFilterNoResult : visible.ValueInRange(d);
    };
    const KRFEMResultMappingType mapping = pData->GetResultMapping();
    long long iRunning = 0;
    for (int e = 0; e < iNumElements; ++e)
    {
        bool bVisible = true;
        const int iNumElementNodes = pElements->GetNumElementNodes(e);
        switch (mapping)
        {
        case KRFEM_RESMAPPING_NODES:
        {
            bVisible = false;
            const int* piNodes = pElements->GetElementNodes(e);
            // One passing node is enough to show the element, so the search stops at the first. An
            // element without nodes has none and counts as hidden.
            for (int i = 0; piNodes && i < iNumElementNodes && !bVisible; ++i) bVisible = passes(piNodes[i]);
            break;
        }
        case KRFEM_RESMAPPING_ELEMENT:
            bVisible = passes(e);
            break;
        case KRFEM_RESMAPPING_ELEMENT_NODES:
        case KRFEM_RESMAPPING_ELEMENT_SURFACES:
        {
            const int iCount = mapping == KRFEM_RESMAPPING_ELEMENT_NODES
                                   ? iNumElementNodes
                                   : KRFEMGetNumElementSurfaces(pElements->GetElementType(e));
            bVisible = false;
            for (int i = 0; i < iCount; ++i) bVisible = passes(iRunning + i) || bVisible;
            // Values of these two mappings lie element after element, so the running index has to
            // advance by the full count of each element, shown or hidden. With elements of 4 and 8
            // nodes, the second one reads values 4 to 11.
            iRunning += iCount > 0 ? iCount : 0;
            break;
        }
        default:
            break;
        }
        // Inversion lists exactly the elements that failed the test. Under a mapping without a
        // case of its own, elements stay visible, so inverting leaves the list empty.
        if (bVisible != bInverted)
            paiElements->AddGrow(e);
    }
    return true;
}

// Uses the divergence theorem: a closed surface encloses one third of the sum, over its triangles,
// of centroid times area vector. For a unit cube with a corner at the origin, the faces at x = 1,
// y = 1 and z = 1 add 1 each and the three through the origin add 0, giving 3 / 3 = 1. The sign
// depends on the winding of the surface triangles, which has to be the same for all faces.
// Elements that are not volumes give 0.
double KRPart::GetElementVolume(int iElement, bool bAsDisplayed, bool bTransform) const
{
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    if (!pElements)
        return KR_UNDEFINED_REAL;
    ZVL_ASSERT_RETURN(iElement >= 0 && iElement < pElements->GetNumElements(), KR_UNDEFINED_REAL);
    ZVL_ASSERT_RETURN(GetCurrentNodes(), KR_UNDEFINED_REAL);
    const KRFEMElementType type = pElements->GetElementType(iElement);
    if (!KRFEMIsVolumeElement(type))
        return 0.0;
    int iNumFaces = 0;
    if (type == KRFEM_POLYHEDRONS)
    {
        const int iPolyhedron = pElements->GetPolyhedronIndexFromElementIndex(iElement);
        const std::vector<unsigned char>& faceCounts = pElements->GetPolyhedronFaceCounts();
        // The number of faces differs between polyhedrons and is kept in a table indexed by
        // polyhedron, not by element. An index outside the table gives no faces and so a volume of
        // 0.
        iNumFaces = iPolyhedron >= 0 && size_t(iPolyhedron) < faceCounts.size() ? faceCounts[size_t(iPolyhedron)] : 0;
    }
    else
    {
        iNumFaces = KRFEMGetNumElementSurfaces(type);
    }
    const int iNumNodes = GetNumNodes();
    double dSum = 0.0;
    for (int face = 0; face < iNumFaces; ++face)
    {
        // Sized to the face: polyhedron faces of up to 255 nodes fan into up
        // to 759 indices.
        KRIntArray* paiTriangles = pElements->GetElementSurfaceTriangles(iElement, (unsigned char)face);
        const int iNumIndices = paiTriangles ? paiTriangles->GetNumItems() : 0;
        for (int i = 0; i + 2 < iNumIndices; i += 3)
        {
            const int a = paiTriangles->Get(i), b = paiTriangles->Get(i + 1), c = paiTriangles->Get(i + 2);
            if (a < 0 || a >= iNumNodes || b < 0 || b >= iNumNodes || c < 0 || c >= iNumNodes)
                continue;
            const KRVector A = GetCurrentNode(a, bAsDisplayed, bTransform);
            const KRVector B = GetCurrentNode(b, bAsDisplayed, bTransform);
            const KRVector C = GetCurrentNode(c, bAsDisplayed, bTransform);
            // Half the cross product points along the triangle's normal and has the triangle's
            // area as its length.
            const KRVector N = ((B - A) ^ (C - A)) * 0.5;
            const KRVector G = (A + B + C) * (1.0 / 3.0);
            dSum += G * N;
        }
        // GetElementSurfaceTriangles hands over a separate array for each face, which is owned
        // here and has to be freed before the next one.
        delete paiTriangles;
    }
    return dSum / 3.0;
}

// Moves the given positions in place toward the element's centroid. A factor of 0 leaves them
// alone and 1 collapses them onto the centroid; a coordinate of 0 with the centroid at 4 and a
// factor of 0.25 becomes 1. The positions must be in the coordinates of the current nodes, without
// the part's transformation.
bool KRPart::ComputeShrunkenNodes(int iElement, KRVector* pPositions, int iNumPositions, float fFactor) const
{
    ZVL_ASSERT_RETURN(pPositions && iNumPositions > 0, false);
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    const KRNodes* pNodes = GetCurrentNodes();
    if (!pElements || !pNodes)
        return false;
    KRVector centroid;
    pElements->GetElementCentroid(iElement, pNodes, &centroid);
    for (int i = 0; i < iNumPositions; ++i) pPositions[i] += (centroid - pPositions[i]) * double(fFactor);
    return true;
}

// Picks, among the element's surfaces that have no neighbour, the one whose centroid lies nearest
// to the point. The point is compared with untransformed nodes, so it has to be in the part's own
// coordinates. If piNode is given, only surfaces containing that node compete. The value 255 means
// that no surface was found.
bool KRPart::GetClosestVisibleElementSurface(int iElement, const KRVector& point, unsigned char* pubSurface,
                                             int* piNode) const
{
    ZVL_ASSERT_RETURN(pubSurface, false);
    const KRNodes* pNodes = GetCurrentNodes();
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    // Answers for parts without render index data only, as the callers
    // have always had it.
    if (!pNodes || !pElements || m_pVizDataIFS.notNull())
        return false;
    if (iElement < 0 || iElement >= pElements->GetNumElements())
        return false;
    float fBest = 1e30f;
    *pubSurface = 255;
    const int iNumSurfaces = KRFEMGetNumElementSurfaces(pElements->GetElementType(iElement));
    KRIntArray aiSurfaceNodes;
    for (int i = 0; i < iNumSurfaces; ++i)
    {
        int iNeighbour = 0;
        // A neighbour of -1 marks an outer surface. Surfaces shared with another element, or whose
        // neighbour cannot be determined, are passed over.
        if (!pElements->GetNeighbour(iElement, i, &iNeighbour) || iNeighbour != -1)
            continue;
        if (piNode)
        {
            aiSurfaceNodes.Free();
            // A face it cannot name leaves the list empty, so the node is not found on it.
            static_cast<void>(pElements->GetElementSurface(iElement, (unsigned char)i, &aiSurfaceNodes));
            if (aiSurfaceNodes.Find(*piNode) < 0)
                continue;
        }
        KRVector centroid;
        pElements->GetElementSurfaceCentroid(iElement, (unsigned char)i, pNodes, &centroid, nullptr);
        const double dDistance = (centroid - point).Length();
        if (dDistance < fBest)
        {
            fBest = float(dDistance);
            *pubSurface = (unsigned char)i;
        }
    }
    return *pubSurface != 255;
}

bool KRPart::GetElementDrawPos(int iElement, const KRVector& point, KRVector* pPosition, bool bTransform) const
{
    ZVL_ASSERT_RETURN(pPosition, false);
    unsigned char ubSurface = 255;
    if (!GetNumElements() || !GetClosestVisibleElementSurface(iElement, point, &ubSurface, nullptr))
        return false;
    // The non-zero element count tested above proves that the data part and its elements exist, so
    // they are used here without another null test.
    m_pDataPart->GetElements()->GetElementSurfaceCentroid(iElement, ubSurface, GetCurrentNodes(), pPosition, nullptr);
    if (bTransform && m_pTransformationMatrix)
        pPosition->TransformPoint(*m_pTransformationMatrix);
    return true;
}

// Gives a position pulled from the node toward the inside of a surface, or of the whole element
// for beams, so that the same node gets different positions in different elements. The result is
// in the part's own coordinates; no transformation is applied.
bool KRPart::GetElementNodeDrawPos(int iElement, unsigned char ubLocalNode, const KRVector& point,
                                   KRVector* pPosition) const
{
    ZVL_ASSERT_RETURN(pPosition, false);
    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    const KRNodes* pNodes = GetCurrentNodes();
    if (!pElements || !pNodes || iElement < 0 || iElement >= pElements->GetNumElements() ||
        ubLocalNode >= pElements->GetNumElementNodes(iElement))
        return false;
    int iNode = pElements->GetElementNode(iElement, ubLocalNode);
    if (!pNodes->IsValidNodeIdx(iNode))
        return false;
    KRVector centre = KR_UNDEFINED_VECTOR;
    const KRFEMElementType type = pElements->GetElementType(iElement);
    if (type == KRFEM_BEAMS || type == KRFEM_BEAMS_3)
    {
        // Beams use the centre of the whole element and so do not depend on finding an outer
        // surface.
        pElements->GetElementCentroid(iElement, pNodes, &centre);
    }
    else
    {
        unsigned char ubSurface = 255;
        // Passing the node restricts the choice to surfaces that contain it, so the call fails for
        // a node that lies on no outer surface of the element.
        if (!GetClosestVisibleElementSurface(iElement, point, &ubSurface, &iNode))
            return false;
        pElements->GetElementSurfaceCentroid(iElement, ubSurface, pNodes, &centre, nullptr);
    }
    // The position lies a quarter of the way to the centre: a node at 0 and a centre at 4 give 1.
    // Without a defined centre it is the node itself.
    const KRVector& p = pNodes->Get(iNode);
    *pPosition = centre != KR_UNDEFINED_VECTOR ? p + (centre - p) * 0.25 : p;
    return true;
}
