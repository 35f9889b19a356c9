// Picking of a display part and point location in it. Picking runs in the
// part's own space: the ray goes in by the inverse of the part's current
// matrix, every primitive is tested against the geometry that is actually
// drawn (source index and vertex data, the render parts, or the mode-shape
// blend the shaders draw, recomputed per vertex on the fly), and hit points
// and normals go back out at the end. A part is first culled by its cached
// box (widened when the ray picks segments and points), except where the
// drawn geometry may leave that box (shader animation, expanded elements).
//
// The primitive loops allocate nothing per primitive: hits are gathered in
// one small list and turned into items afterwards. Every corner index is
// checked against the vertex array it reads, since index and vertex data of
// a part are shared and replaced separately. Render parts are picked through
// their drawables, where a search tree over the faces (KRDrawableFaceTree,
// built at the first pick) spares testing every face.

#include "DisplayParts/KROPart.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KROAABBFEMElementsTree.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayParts/KRODrawableFaceTree.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KROGeometryMath.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRONodes.h"
#include "DataModel/KROSelection.h"
#include "Foundation/KROSort.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"
#include "zvlBoundingBox.h"
#include "zvlDrawableGeo.h"
#include "zvlPart.h"
#include "zvlRay.h"

#include <memory>
#include <vector>

namespace {

using PartPickVertexArray = zvl::Array<zvl::Vec3f>;
using PartPickIndexArray = zvl::Array<unsigned int>;

struct PartPickHit
{
    zvl::Vec3d point;
    zvl::Vec3d normal;
    int iPolygon;
};

zvl::Vec3d PartPickVec3d(const zvl::Vec3f& v)
{
    return zvl::Vec3d(v.x(), v.y(), v.z());
}

// Tests the primitives of one kind (N corners each: 3 triangles, 2 segments,
// 1 point) and appends the hits. vertexAt(i) gives corner vertex i; corners
// at or past iNumVertices are skipped with their primitive.
template <int N, class VertexAt>
void PartPickPrimitives(const zvl::Ray& ray, const PartPickIndexArray& indices, size_t iNumVertices,
                        int iPolygonBase, VertexAt vertexAt, std::vector<PartPickHit>* pHits)
{
    const size_t iNumPrimitives = indices.size() / N;
    const unsigned int* pIndices = indices.ptr();
    for (size_t p = 0; p < iNumPrimitives; ++p)
    {
        const unsigned int* c = pIndices + N * p;
        bool bInside = true;
        for (int k = 0; k < N; ++k)
            bInside = bInside && c[k] < iNumVertices;
        if (!bInside)
            continue;
        PartPickHit hit;
        bool bHit = false;
        if (N == 3)
            bHit = ray.triangleIntersect_sphereRejectTest(vertexAt(c[0]), vertexAt(c[1]), vertexAt(c[N - 1]),
                                                          &hit.point, &hit.normal);
        else if (N == 2)
            bHit = ray.lineIntersect(vertexAt(c[0]), vertexAt(c[N - 1]), &hit.point);
        else
            bHit = ray.pointIntersect(vertexAt(c[0]), &hit.point);
        if (!bHit)
            continue;
        if (N != 3)
            hit.normal = zvl::Vec3d(0.0, 0.0, 0.0);
        hit.iPolygon = iPolygonBase + int(p);
        pHits->push_back(hit);
    }
}

// One item per hit, in hit order: point, normal, polygon, element, nearest
// node and edge, and the distance from the ray origin (rounded to single
// precision when bRoundDistance, else as given in pafDistances or computed).
void PartPickAddItems(const KRPart& part, const zvl::Ray& ray, const std::vector<PartPickHit>& hits,
                      const std::vector<double>* pafDistances, bool bRoundDistance, KRPickResult* pPickResult)
{
    for (size_t i = 0; i < hits.size(); ++i)
    {
        const PartPickHit& hit = hits[i];
        KRPickItem item;
        item.intersectionPoint = KRZvlConvertApi::toKRVector(hit.point);
        item.intersectionNormal = KRZvlConvertApi::toKRVector(hit.normal);
        item.iPolygonIdx = hit.iPolygon;
        item.element.iIdx = part.GetElementFromPolygon(hit.iPolygon);
        part.FindClosestNodeAndEdge(hit.iPolygon, item.intersectionPoint, &item.node.iIdx, &item.iPolygonEdgeIdx);
        const double fDistance = pafDistances ? (*pafDistances)[i] : (hit.point - ray.origin()).length();
        item.fDistance = bRoundDistance ? double(float(fDistance)) : fDistance;
        pPickResult->Add(item);
    }
}

// Nearest first; a single-hit pick keeps only the first.
void PartPickOrder(KRPickResult* pPickResult, bool bMultipleHits)
{
    pPickResult->SortByDistance();
    if (!bMultipleHits)
        pPickResult->DeleteAllButFirst();
}

// The one source picker: the primitives of index array pIndices over the
// vertex array pVertices, numbered from iPolygonBase.
template <int N>
bool PartPickSource(const KRPart& part, const zvl::Ray& ray, const PartPickIndexArray* pIndices,
                    const PartPickVertexArray* pVertices, int iPolygonBase, KRPickResult* pPickResult,
                    bool bMultipleHits)
{
    if (!pIndices || !pVertices)
        return false;
    std::vector<PartPickHit> hits;
    const PartPickVertexArray& vertices = *pVertices;
    PartPickPrimitives<N>(ray, *pIndices, vertices.size(), iPolygonBase,
                          [&vertices](unsigned int i) { return PartPickVec3d(vertices[i]); }, &hits);
    if (hits.empty())
        return false;
    PartPickAddItems(part, ray, hits, nullptr, true, pPickResult);
    PartPickOrder(pPickResult, bMultipleHits);
    return true;
}

// Where the part's polygon numbering starts for a render part's primitives.
int PartPickPolygonOffset(const KRVizDataIFS& ifs, KRVizPartBundle::PartType eType)
{
    switch (eType)
    {
    case KRVizPartBundle::LINES:
        return int(ifs.triangleCount());
    case KRVizPartBundle::POINTS:
        return int(ifs.triangleCount() + ifs.lineCount());
    default:
        return 0;
    }
}

// Position of a value in a list, 255 when absent or past what a byte holds.
unsigned char PartPickLocalIndex(const int* piList, int iNumItems, int iValue)
{
    const int iPosition = piList ? KRFindInt(piList, iNumItems, iValue, 1) : -1;
    return iPosition < 0 || iPosition > 254 ? 255 : (unsigned char)iPosition;
}

} // namespace

bool KRPart::Pick(const zvl::Ray& ray, KRPickResult* pPickResult, bool bMultipleHits) const
{
    ZVL_ASSERT_RETURN(pPickResult, false);
    pPickResult->DeleteAll();
    const KRFrameSetPartAttributes* pAttributes = m_pVizDataIFS.notNull() ? GetPartAttributes() : nullptr;
    if (!pAttributes || !pAttributes->GetPartAttributes().GetVisible() ||
        !pAttributes->GetPartAttributes().GetIntersectable())
        return false;

    const KRDataFEMElements* pElements = m_pDataPart ? m_pDataPart->GetElements() : nullptr;
    zvl::Ray localRay(ray);
    KRMatrix4 matrix;
    const bool bTransformed = GetCurrentTransformationMatrix(&matrix);
    if (bTransformed)
        localRay.transform(KRZvlConvertApi::toMat4d(matrix.GetInverse()));

    const bool bExpanded =
        pElements && pElements->GetExpansionManager() && pAttributes->GetPartAttributes().GetExpandElements();
    const KRFrameSet* pFrameSet = GetParentFrameSet();
    const bool bShaderAnimated = pFrameSet && pFrameSet->GetShaderBasedModeShapeAnimationActive();
    if (!bExpanded && !bShaderAnimated)
    {
        KRBox localBox;
        if (!GetBoundingBox(&localBox, true, true) || !localBox.IsValid())
            return false;
        zvl::BoundingBox box = KRZvlConvertApi::toBoundingBox(localBox);
        if (localRay.pointLineData())
            localRay.expandBoundingBoxForPointLinePicking(&box);
        if (!localRay.boxIntersect(box))
            return false;
    }

    bool bHit = DoPickZvlParts(localRay, pPickResult, bMultipleHits);
    if (bExpanded)
        bHit = PickExpandedElements(localRay, pPickResult) || bHit;
    if (!bHit)
        return false;
    ZVL_ASSERT_RETURN(pPickResult->GetNumItems() > 0, false);

    pPickResult->SetPart(KRIndexID(m_iPartIndex, GetDataPartID()));
    pPickResult->SetGeometryID(m_partID.iGeometryID);
    pPickResult->SetFEMModelID(m_partID.iModelID);
    const int iNumElements = pElements ? pElements->GetNumElements() : 0;
    const zvl::Array<unsigned char>* pFaces = m_pVizDataIFS->trianglesSourceElementSurfaceLocalIndices.p();
    for (int i = 0; i < pPickResult->GetNumItems(); ++i)
    {
        KRPickItem* pItem = pPickResult->GetItem(i);
        pItem->ubPartType = 0;
        const int iElement = pItem->element.iIdx;
        const int iNode = pItem->node.iIdx;
        if (pElements && iElement >= 0 && iElement < iNumElements)
        {
            pItem->element.iID = pElements->GetElementID(iElement);
            if (iNode >= 0)
            {
                const int* piNodes = pElements->GetElementNodes(iElement);
                ZVL_ASSERT(piNodes);
                pItem->ubElementNode = PartPickLocalIndex(piNodes, pElements->GetNumElementNodes(iElement), iNode);
                if (pElements->GetNumElementSurfaces(iElement) > 0)
                {
                    const int iPolygon = pItem->iPolygonIdx;
                    ZVL_ASSERT(pFaces && iPolygon >= 0 && size_t(iPolygon) < pFaces->size());
                    if (pFaces && iPolygon >= 0 && size_t(iPolygon) < pFaces->size())
                    {
                        pItem->ubElementFace = (*pFaces)[size_t(iPolygon)];
                        KRIntArray aiFaceNodes;
                        if (pElements->GetElementSurface(iElement, pItem->ubElementFace, &aiFaceNodes))
                            pItem->ubElementFaceNode = PartPickLocalIndex(aiFaceNodes.GetDataPtr(),
                                                                          aiFaceNodes.GetNumItems(), iNode);
                    }
                }
            }
        }
        if (m_pNodes && iNode >= 0 && iNode < m_pNodes->GetNumNodes() && pItem->node.iID < 0)
            pItem->node.iID = m_pNodes->GetID(iNode);
        if (bTransformed)
        {
            pItem->intersectionPoint.TransformPoint(matrix);
            pItem->intersectionNormal.TransformVector(matrix);
        }
    }
    return true;
}

bool KRPart::DoPickZvlParts(const zvl::Ray& ray, KRPickResult* pPickResult, bool bMultipleHits) const
{
    ZVL_ASSERT_RETURN(m_pVizDataIFS.notNull(), false);
    ZVL_ASSERT_RETURN(pPickResult, false);
    const KRFrameSet* pFrameSet = GetParentFrameSet();
    if (pFrameSet && pFrameSet->GetShaderBasedModeShapeAnimationActive())
        return PickShaderBasedModeShapePart(ray, pPickResult, bMultipleHits);

    const KRFrameSetPartAttributes* pAttributes = GetPartAttributes();
    const bool bSurface = !pAttributes || pAttributes->GetPartAttributes().GetDrawStyle() == KR_DRAWSTYLE_SURFACE;
    if ((pFrameSet && pFrameSet->GetOptimizeZvlParts()) || !bSurface)
    {
        // All three run: each leaves the shared result ordered (and trimmed
        // in single-hit mode), so the last leaves the nearest of them all.
        const bool bTriangles = DoPickSourceTriangles(ray, pPickResult, bMultipleHits);
        const bool bLines = DoPickSourceLines(ray, pPickResult, bMultipleHits);
        const bool bPoints = DoPickSourcePoints(ray, pPickResult, bMultipleHits);
        return bTriangles || bLines || bPoints;
    }

    bool bHit = false;
    for (size_t i = 0; i < m_vizPartBundle.partCount(); ++i)
    {
        const KRVizPartBundle::PartType eType = m_vizPartBundle.partType(i);
        if (eType != KRVizPartBundle::TRIANGLES && eType != KRVizPartBundle::LINES && eType != KRVizPartBundle::POINTS)
            continue;
        const zvl::Part* pPart = m_vizPartBundle.part(i);
        const zvl::DrawableGeo* pGeo = pPart ? pPart->drawable() : nullptr;
        if (PickDrawableGeo(ray, pGeo, eType, pPickResult, bMultipleHits))
            bHit = true;
    }
    return bHit;
}

bool KRPart::PickExpandedElements(const zvl::Ray&, KRPickResult*) const
{
    return false;
}

bool KRPart::PickShaderBasedModeShapePart(const zvl::Ray& ray, KRPickResult* pPickResult, bool bMultipleHits) const
{
    ZVL_ASSERT_RETURN(m_pVizDataIFS.notNull() && m_pVizDataVertices.notNull(), false);
    ZVL_ASSERT_RETURN(pPickResult, false);
    const KRFrame* pFrame = GetParentFrame();
    const float fFactor = pFrame ? pFrame->GetModeShapeInterpolationFactor() : 1.0f;
    const KRVizDataIFS& ifs = *m_pVizDataIFS;
    const KRVizDataVertices& vertices = *m_pVizDataVertices;

    // The shaders draw U + f (D - U) in single precision; so does this.
    std::vector<PartPickHit> hits;
    auto pickKind = [&](auto kind, const PartPickIndexArray* pIndices, const PartPickVertexArray* pDisplaced,
                        const PartPickVertexArray* pUndisplaced, int iPolygonBase) {
        if (!pIndices || !pDisplaced || !pUndisplaced)
            return;
        const PartPickVertexArray& D = *pDisplaced;
        const PartPickVertexArray& U = *pUndisplaced;
        const size_t iNumVertices = D.size() < U.size() ? D.size() : U.size();
        auto blended = [&D, &U, fFactor](unsigned int i) { return PartPickVec3d(U[i] + (D[i] - U[i]) * fFactor); };
        PartPickPrimitives<decltype(kind)::value>(ray, *pIndices, iNumVertices, iPolygonBase, blended, &hits);
    };
    const int T = int(ifs.triangleCount());
    const int L = int(ifs.lineCount());
    pickKind(std::integral_constant<int, 3>(), ifs.trianglesIndices(), vertices.trianglesVertexArray(),
             vertices.undisplacedTrianglesVertexArray.p(), 0);
    pickKind(std::integral_constant<int, 2>(), ifs.linesIndices.p(), vertices.linesVertexArray.p(),
             vertices.undisplacedLinesVertexArray.p(), T);
    pickKind(std::integral_constant<int, 1>(), ifs.pointsIndices.p(), vertices.pointsVertexArray.p(),
             vertices.undisplacedPointsVertexArray.p(), T + L);
    if (hits.empty())
        return false;
    PartPickAddItems(*this, ray, hits, nullptr, true, pPickResult);
    PartPickOrder(pPickResult, bMultipleHits);
    return true;
}

bool KRPart::DoPickSourceTriangles(const zvl::Ray& ray, KRPickResult* pPickResult, bool bMultipleHits) const
{
    ZVL_ASSERT_RETURN(m_pVizDataIFS.notNull() && m_pVizDataVertices.notNull(), false);
    ZVL_ASSERT_RETURN(pPickResult, false);
    return PartPickSource<3>(*this, ray, m_pVizDataIFS->trianglesIndices(), m_pVizDataVertices->trianglesVertexArray(),
                             0, pPickResult, bMultipleHits);
}

bool KRPart::DoPickSourceLines(const zvl::Ray& ray, KRPickResult* pPickResult, bool bMultipleHits) const
{
    ZVL_ASSERT_RETURN(m_pVizDataIFS.notNull() && m_pVizDataVertices.notNull(), false);
    ZVL_ASSERT_RETURN(pPickResult, false);
    return PartPickSource<2>(*this, ray, m_pVizDataIFS->linesIndices.p(), m_pVizDataVertices->linesVertexArray.p(),
                             int(m_pVizDataIFS->triangleCount()), pPickResult, bMultipleHits);
}

bool KRPart::DoPickSourcePoints(const zvl::Ray& ray, KRPickResult* pPickResult, bool bMultipleHits) const
{
    ZVL_ASSERT_RETURN(m_pVizDataIFS.notNull() && m_pVizDataVertices.notNull(), false);
    ZVL_ASSERT_RETURN(pPickResult, false);
    return PartPickSource<1>(*this, ray, m_pVizDataIFS->pointsIndices.p(), m_pVizDataVertices->pointsVertexArray.p(),
                             int(m_pVizDataIFS->triangleCount() + m_pVizDataIFS->lineCount()), pPickResult,
                             bMultipleHits);
}

bool KRPart::PickDrawableGeo(const zvl::Ray& ray, const zvl::DrawableGeo* pGeo, KRVizPartBundle::PartType eType,
                             KRPickResult* pPickResult, bool bMultipleHits) const
{
    ZVL_ASSERT_RETURN(m_pVizDataIFS.notNull() && pPickResult, false);
    if (!pGeo)
        return false;
    // The first pick of a large drawable builds its search tree; later picks
    // (of this part and of every part sharing the drawable) use it.
    KRDrawableFaceTree::AttachTo(*pGeo);
    const int iOffset = PartPickPolygonOffset(*m_pVizDataIFS, eType);
    std::vector<PartPickHit> hits;
    std::vector<double> afDistances;
    if (!bMultipleHits)
    {
        PartPickHit hit;
        size_t iFace = 0;
        if (!pGeo->rayIntersect(ray, &hit.point, &hit.normal, &iFace))
            return false;
        hit.iPolygon = iOffset + int(iFace);
        hits.push_back(hit);
    }
    else
    {
        std::vector<zvl::Vec3d> points, normals;
        std::vector<size_t> faces;
        if (!pGeo->rayIntersectAllHits(ray, &points, &normals, &faces, &afDistances))
            return false;
        hits.resize(faces.size());
        for (size_t i = 0; i < faces.size(); ++i)
            hits[i] = PartPickHit{points[i], normals[i], iOffset + int(faces[i])};
    }
    // Render-part hits keep the full double distance.
    PartPickAddItems(*this, ray, hits, bMultipleHits ? &afDistances : nullptr, false, pPickResult);
    PartPickOrder(pPickResult, bMultipleHits);
    return true;
}

void KRPart::FindClosestNodeAndEdge(int iPolygon, const KRVector& point, int* piNode, int* piEdge) const
{
    ZVL_ASSERT_RETURN(piNode && piEdge, );
    const std::unique_ptr<KRIntArray> connects(GetPolygonConnects(iPolygon));
    const int n = connects ? connects->GetNumItems() : 0;
    if (n == 0)
        return;
    const int* piConnects = connects->GetDataPtr();

    const KRFrame* pFrame = GetParentFrame();
    const KRFrameSetPartAttributes* pAttributes = GetPartAttributes();
    const KRNodes* pDisplaced = GetDisplacedNodes();
    if (pFrame && pFrame->GetFrameType() == KR_FRAME_TYPE_MODE_SHAPE && pAttributes &&
        pAttributes->GetPartAttributes().GetDisplacements() && pDisplaced && m_pNodes)
    {
        ZVL_ASSERT_RETURN(n <= 3, );
        const double fFactor = pFrame->GetModeShapeInterpolationFactor();
        KRVector positions[3];
        for (int k = 0; k < n; ++k)
        {
            const int iNode = piConnects[k];
            if (!m_pNodes->IsValidNodeIdx(iNode) || !pDisplaced->IsValidNodeIdx(iNode))
                return;
            const KRVector& u = m_pNodes->Get(iNode);
            positions[k] = u + (pDisplaced->Get(iNode) - u) * fFactor;
        }
        const int iLocal = KRFindClosestNode(positions, n, point);
        if (iLocal < 0 || iLocal >= n)
            return;
        *piNode = piConnects[iLocal];
        if (n >= 2)
        {
            static const int aiLocal[3] = {0, 1, 2};
            *piEdge = GetPolygonStartEdgeIndex(iPolygon) + KRFindClosestEdge(aiLocal, n, positions, point);
        }
        return;
    }

    const KRNodes* pNodes = GetCurrentNodes();
    if (!pNodes)
        return;
    // Corners come from the shared index data: each must name a node here.
    for (int k = 0; k < n; ++k)
        if (!pNodes->IsValidNodeIdx(piConnects[k]))
            return;
    const KRVector* pPositions = pNodes->GetNodePtr();
    *piNode = KRFindClosestNode(piConnects, n, pPositions, point);
    if (n >= 2)
        *piEdge = GetPolygonStartEdgeIndex(iPolygon) + KRFindClosestEdge(piConnects, n, pPositions, point);
}

bool KRPart::FindElementFromPoint(const KRVector& point, int* piElementIndex, int* piSurfaceIndex, double fTolerance,
                                  double* pfDistance, bool bUseSearchTree) const
{
    ZVL_ASSERT_RETURN(piElementIndex, false);
    ZVL_ASSERT_RETURN(piSurfaceIndex, false);
    ZVL_ASSERT_RETURN(m_pDataPart, false);
    const KRDataFEMElements* pElements = m_pDataPart->GetElements();
    const KRNodes* pNodes = GetCurrentNodes();
    if (!pElements || !pNodes)
        return false;
    KRVector local = point;
    KRMatrix4 matrix;
    if (GetCurrentTransformationMatrix(&matrix))
        local.TransformPoint(matrix.GetInverse());

    const KRAABBFEMElementsTree* pTree = m_pDataPart->GetSearchTree();
    if (!bUseSearchTree || !pTree)
        return pElements->FindElementFromPoint(local, pNodes, piElementIndex, piSurfaceIndex, fTolerance, pfDistance);

    int iElement = -1;
    if (!pTree->FindElement(local, &iElement, fTolerance))
        return false;
    *piElementIndex = iElement;
    // The tree's answer stands; the inside test only names the face. It
    // runs only when every node of the element is a current node.
    const int* piNodes = iElement >= 0 && iElement < pElements->GetNumElements() ? pElements->GetElementNodes(iElement)
                                                                                 : nullptr;
    const int iNumNodes = piNodes ? pElements->GetNumElementNodes(iElement) : 0;
    bool bNodesInside = piNodes != nullptr;
    for (int k = 0; k < iNumNodes && bNodesInside; ++k)
        bNodesInside = pNodes->IsValidNodeIdx(piNodes[k]);
    if (bNodesInside)
        static_cast<void>(pElements->CheckPointInsideElementBox(local, pNodes->GetNodePtr(), piNodes, iNumNodes,
                                                                pElements->GetElementType(iElement), iElement,
                                                                piSurfaceIndex, fTolerance, pfDistance));
    return true;
}
