// Feature surface for the walker. Its triangles address the shared
// (unsplit) vertices so that neighbouring triangles share corners: the
// original triangle list once the result's vertices were split, else the
// triangle list itself, which then addresses the shared vertices. Indices may
// come from files: corners beyond the vertices make a polygon cornerless and
// a sample false, never a read out of bounds.

#include "DisplayQueries/KROSP_FeatureExtractionResultIFS.h"

#include "DataModel/KRODataScalarResult.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DisplayModel/KROFrame.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROPlane.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROShepard.h"
#include "DisplayQueries/KROSurfacePathQueryLegacyUtils.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace
{
// An absolute distance in the vertices' own units, about 1.19e-7. It bounds how far a sample point
// may lie off the triangle's plane and is also the tolerance handed to PointInTriangle.
constexpr double kFeatureSampleEps = static_cast<double>(FLT_EPSILON);
} // namespace

// Copies the vertices once, so the nodes keep the positions they had at construction. The triangle
// lists, source elements and scalars are read from the result again on each call.
KRSP_FeatureExtractionResultIFS::KRSP_FeatureExtractionResultIFS(const KRFeatureExtractionResult* pResult,
                                                                 const KRFrame* pFrame)
    : m_pExtractionResult(pResult), m_pFrame(pFrame)
{
    const zvl::Array<zvl::Vec3f>* pVertices = pResult ? pResult->vertexArray.p() : nullptr;
    // Node indices are ints, so a vertex count beyond INT_MAX is treated like a missing array: no
    // nodes, and Corners then refuses every polygon.
    const int iNum = pVertices && pVertices->size() <= static_cast<size_t>(INT_MAX) ? static_cast<int>(pVertices->size()) : 0;
    if (iNum == 0)
        return;
    m_avNodes.Alloc(iNum, -1, true);
    for (int i = 0; i < iNum; ++i)
        m_avNodes[i] = KRVector((*pVertices)[static_cast<size_t>(i)].x(), (*pVertices)[static_cast<size_t>(i)].y(),
                                (*pVertices)[static_cast<size_t>(i)].z());
}

KRSP_FeatureExtractionResultIFS::~KRSP_FeatureExtractionResultIFS() = default;

// iNode is not checked here. Indices taken from GetPolygonConnects are already within range.
const KRVector& KRSP_FeatureExtractionResultIFS::GetNode(int iNode) const
{
    return m_avNodes[iNode];
}

const KRVector* KRSP_FeatureExtractionResultIFS::GetNodePtr() const
{
    return m_avNodes.GetDataPtr();
}

int KRSP_FeatureExtractionResultIFS::GetNumNodes() const
{
    return m_avNodes.GetNumItems();
}

// Picks the list anew on each call. The count is zeroed first, so whenever null comes back the
// count is 0 and callers can test the count alone.
const unsigned int* KRSP_FeatureExtractionResultIFS::SharedTriangles(int* piNumIndices) const
{
    *piNumIndices = 0;
    if (!m_pExtractionResult)
        return nullptr;
    const zvl::Array<unsigned int>* pIndices = m_pExtractionResult->originalTrianglesIndices.p();
    if (!pIndices)
        pIndices = m_pExtractionResult->trianglesIndices.p();
    if (!pIndices || pIndices->size() > static_cast<size_t>(INT_MAX))
        return nullptr;
    *piNumIndices = static_cast<int>(pIndices->size());
    // An empty array has no element 0 whose address could be taken.
    return pIndices->size() ? &(*pIndices)[0] : nullptr;
}

int KRSP_FeatureExtractionResultIFS::GetNumPolygons() const
{
    int iNumIndices = 0;
    SharedTriangles(&iNumIndices);
    ZVL_ASSERT_AS(iNumIndices % 3 == 0, "m_pExtractionResult->originalTrianglesIndices->size()%3 == 0");
    // The division drops an incomplete last triangle: 7 indices give 2 polygons.
    return iNumIndices / 3;
}

// Gate for every vertex lookup by polygon. The result must be checked before piCorners is used,
// because a failure can leave it partly filled: with 10 vertices, the triangle 4, 9, 12 writes 4
// and 9 and then returns false.
bool KRSP_FeatureExtractionResultIFS::Corners(int iPolygon, int* piCorners) const
{
    int iNumIndices = 0;
    const unsigned int* puiIndices = SharedTriangles(&iNumIndices);
    ZVL_ASSERT(iPolygon >= 0 && iPolygon < GetNumPolygons());
    // Also covers a null index pointer, since the count is then 0 and no polygon number passes.
    if (iPolygon < 0 || iPolygon >= iNumIndices / 3)
        return false;
    for (int k = 0; k < 3; ++k)
    {
        const unsigned int ui = puiIndices[3 * iPolygon + k];
        // Compared as unsigned, so an index above INT_MAX is refused before the cast could turn it
        // negative.
        if (ui >= static_cast<unsigned int>(m_avNodes.GetNumItems()))
            return false;
        piCorners[k] = static_cast<int>(ui);
    }
    return true;
}

const KRMatrix4* KRSP_FeatureExtractionResultIFS::GetTransformationMatrix() const
{
    // One matrix serves all instances and is refilled on each call, so a caller that needs the
    // values beyond the next call, even one on another surface, must copy them.
    static KRMatrix4 s_featureSurfaceMatrix;
    if (m_pExtractionResult)
        s_featureSurfaceMatrix = KRZvlConvertApi::toKRMatrix4(m_pExtractionResult->transformationMatrix);
    else
        s_featureSurfaceMatrix.LoadIdentity();
    return &s_featureSurfaceMatrix;
}

// On this surface an element index is the polygon index itself. It is appended unchecked to
// whatever the array already holds.
bool KRSP_FeatureExtractionResultIFS::GetPolygonsFromElement(int iElement, KRIntArray* paiPolygons) const
{
    if (paiPolygons)
        paiPolygons->AddGrow(iElement);
    return true;
}

KRIntArray KRSP_FeatureExtractionResultIFS::GetPolygonConnects(int iPolygon) const
{
    KRIntArray aiConnects;
    int aiCorners[3];
    // A polygon refused by Corners yields an empty array.
    if (Corners(iPolygon, aiCorners))
        aiConnects.AddGrow(aiCorners, 3);
    return aiConnects;
}

KRVector KRSP_FeatureExtractionResultIFS::GetPolygonCentroid(int iPolygon) const
{
    int c[3];
    if (!Corners(iPolygon, c))
        return KR_UNDEFINED_VECTOR;
    return (m_avNodes[c[0]] + m_avNodes[c[1]] + m_avNodes[c[2]]) / 3.0;
}

const KRPart* KRSP_FeatureExtractionResultIFS::GetPart() const
{
    return m_pFrame && m_pExtractionResult ? m_pFrame->GetPartByID(m_pExtractionResult->partInstanceID) : nullptr;
}

int KRSP_FeatureExtractionResultIFS::GetPartElementFromPolygon(int iPolygon) const
{
    const zvl::Array<unsigned int>* pSources =
        m_pExtractionResult ? m_pExtractionResult->trianglesSourceElementIndices.p() : nullptr;
    if (!pSources || iPolygon < 0 || static_cast<size_t>(iPolygon) >= pSources->size())
        return -1;
    const unsigned int ui = (*pSources)[static_cast<size_t>(iPolygon)];
    // A source index that does not fit an int, such as 4294967295, is reported as -1, the same as
    // no source.
    return ui <= static_cast<unsigned int>(INT_MAX) ? static_cast<int>(ui) : -1;
}

// Succeeds only if the point lies on the polygon's plane and inside its triangle, and a value
// exists for the result's mapping. On false, *pfValue is left untouched.
bool KRSP_FeatureExtractionResultIFS::SampleFeatureExtractionScalarValue(double* pfValue, const KRVector& point,
                                                                         int iPolygon) const
{
    const KRFeatureExtractionResult* pExtResult = m_pExtractionResult;
    ZVL_ASSERT(pExtResult);
    if (!pExtResult)
        return false;
    const zvl::Array<zvl::Vec3f>* vertexArray = pExtResult->vertexArray.p();
    ZVL_ASSERT(vertexArray);
    int c[3];
    if (!vertexArray || !pExtResult->pDataScl || !Corners(iPolygon, c))
        return false;
    const KRRealArray* pafValues = pExtResult->pDataScl->GetResults();
    // Without values the count is 0, so the range check in each mapping below fails before
    // pafValues is dereferenced.
    const int iNumValues = pafValues ? pafValues->GetNumItems() : 0;
    const KRVector& a = m_avNodes[c[0]];
    const KRVector& b = m_avNodes[c[1]];
    const KRVector& cc = m_avNodes[c[2]];
    KRVectorArray aCorners;
    aCorners.AddGrow(a);
    aCorners.AddGrow(b);
    aCorners.AddGrow(cc);
    // The distance test below is written as a negated <= so that a NaN distance is refused too.
    KRPlane plane;
    // A degenerate triangle has no plane and contains nothing.
    if (!plane.SetFromPolygon(aCorners) || !(std::fabs(plane.GetDistance(point)) <= kFeatureSampleEps))
        return false;
    if (!KRSurfacePathUtil::PointInTriangle(a, b, cc, point, kFeatureSampleEps))
        return false;
    // The mapping decides how the values are indexed. For polygon 4 with corners 7, 2, 9, node
    // mapping reads values 7, 2 and 9, element mapping reads value 4, and element-node mapping
    // reads values 12, 13 and 14.
    switch (pExtResult->pDataScl->GetResultMapping())
    {
    case KRFEM_RESMAPPING_NODES:
    {
        if (c[0] >= iNumValues || c[1] >= iNumValues || c[2] >= iNumValues)
            return false;
        *pfValue = DBL_MAX;
        KRShepard3D(m_avNodes.GetDataPtr(), c, 3, pafValues->GetDataPtr(), nullptr, 1, &point, pfValue, nullptr);
        return true;
    }
    case KRFEM_RESMAPPING_ELEMENT:
        if (iPolygon >= iNumValues)
            return false;
        *pfValue = (*pafValues)[iPolygon];
        return true;
    case KRFEM_RESMAPPING_ELEMENT_NODES:
    {
        // Checking the last corner covers all three: polygon 4 needs at least 15 values.
        if (3 * iPolygon + 2 >= iNumValues)
            return false;
        const KRVector aCornerPos[3] = {a, b, cc};
        const double afCornerValues[3] = {(*pafValues)[3 * iPolygon], (*pafValues)[3 * iPolygon + 1],
                                          (*pafValues)[3 * iPolygon + 2]};
        // Values here belong to a triangle's corner, not to a vertex, so triangles sharing a
        // vertex may differ there. Positions and values are therefore gathered into local arrays
        // under the indices 0 to 2 instead of the node indices.
        const int aiLocal[3] = {0, 1, 2};
        KRShepard3D(aCornerPos, aiLocal, 3, afCornerValues, nullptr, 1, &point, pfValue, nullptr);
        return true;
    }
    default:
        return false;
    }
}
