// The sample grid of a display cutting plane.
//
// Everything works in a frame attached to the plane: move the plane's point
// nearest the origin to the origin, rotate the normal onto +Z (about X, then
// Y) and turn by the grid rotation about Z. There the cut lies in z = 0 and
// the grid's directions are x and y. The grid covers the plane's section
// through the box (the crossings of the twelve box edges), and each cut
// triangle is projected once into grid coordinates, where grid point (i, j)
// sits at (i + offsetI, j + offsetJ). A triangle tests only the grid points
// of its bounding rectangle, and a point that an earlier triangle already
// took is not tested again, so the work follows the triangles plus the
// points they cover rather than their product. Values are interpolated in
// the result's own coordinates (the cut may be moved by a transformation).
//
// Counts, spacings and value arrays may come from files or hosts: the grid's
// size is checked in double before it becomes an int, grid coordinates turn
// into columns and rows only when finite, and value arrays too short for
// their mapping count as missing.

#include "FeatureDisplay/KRODisplayCutPlane.h"

#include "Foundation/KROBoundingBox.h"
#include "DataModel/KROCutplaneGrid.h"
#include "Foundation/KROGeometryMath.h"
#include "Foundation/KROMath.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROShepard.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// The single-precision 1e30 and 1e-30 the extent and the crossing start from.
const double kCutGridHuge = static_cast<double>(1e30f);
const double kCutGridTiny = static_cast<double>(1e-30f);

// The plane frame: origin O and the cosines and sines of the three turns.
struct KRCutPlaneGridFrame
{
    KRVector origin;
    double cX, sX, cY, sY, cZ, sZ;

    KRVector ToPlane(KRVector v) const
    {
        v -= origin;
        KRRotateX(&v, cX, sX);
        KRRotateY(&v, cY, sY);
        KRRotateZ(&v, cZ, sZ);
        return v;
    }
    KRVector FromPlane(KRVector v) const
    {
        KRRotateZ(&v, cZ, -sZ);
        KRRotateY(&v, cY, -sY);
        KRRotateX(&v, cX, -sX);
        return v + origin;
    }
};

// The plane frame of the unit normal n through p, turned by fRotation.
KRCutPlaneGridFrame KRMakeCutPlaneGridFrame(const KRVector& p, const KRVector& n, double fRotation)
{
    KRCutPlaneGridFrame frame;
    if (KRFeqZero(n.y) && KRFeqZero(n.z))
    {
        frame.cX = 1.0;
        frame.sX = 0.0;
        frame.cY = 0.0;
        frame.sY = n.x > 0.0 ? -1.0 : 1.0;
    }
    else
    {
        frame.cX = n.z / std::sqrt(n.y * n.y + n.z * n.z);
        double aX = std::acos(std::max(-1.0, std::min(1.0, frame.cX)));
        if (n.y < 0.0)
            aX = -aX;
        frame.sX = std::sin(aX);
        const double d = n.y * frame.sX + n.z * frame.cX;
        frame.cY = d / std::sqrt(n.x * n.x + d * d);
        double aY = std::acos(std::max(-1.0, std::min(1.0, frame.cY)));
        if (n.x > 0.0)
            aY = -aY;
        frame.sY = std::sin(aY);
    }
    frame.cZ = std::cos(fRotation);
    frame.sZ = std::sin(fRotation);
    frame.origin = (n * p) * n;
    return frame;
}

// The point where the line through a and b meets the plane (p, n).
KRVector KRIntersectPlane(const KRVector& p, const KRVector& n, const KRVector& a, const KRVector& b)
{
    const KRVector e = b - a;
    double fDenominator = n * e;
    if (KRFeqZero(fDenominator))
        fDenominator = kCutGridTiny;
    const double t = (n * p - n * a) / fDenominator;
    return a + t * e;
}

// Widens the extent by the plane-frame crossing of segment a-b, if it crosses.
void KRIntersectAndTransformPlaneExtent(const KRVector& p, const KRVector& n, const KRVector& a, const KRVector& b,
                                        const KRCutPlaneGridFrame& frame, KRVector* pMin, KRVector* pMax)
{
    const double fPlane = n * p;
    if (KRSign(n * a - fPlane) == KRSign(n * b - fPlane))
        return;
    const KRVector hit = frame.ToPlane(KRIntersectPlane(p, n, a, b));
    for (int k = 0; k < 3; ++k)
    {
        (*pMin)[k] = std::min((*pMin)[k], hit[k]);
        (*pMax)[k] = std::max((*pMax)[k], hit[k]);
    }
}

// Widens the extent by the crossings of the plane with the box's twelve edges.
void KRGetRotatedPlaneMinMax(const KRVector& p, const KRVector& n, const KRVector& m, const KRVector& M,
                             const KRCutPlaneGridFrame& frame, KRVector* pMin, KRVector* pMax)
{
    const KRVector edges[12][2] = {
        {{m.x, m.y, m.z}, {M.x, m.y, m.z}}, {{m.x, m.y, m.z}, {m.x, M.y, m.z}}, {{m.x, m.y, m.z}, {m.x, m.y, M.z}},
        {{M.x, M.y, M.z}, {m.x, M.y, M.z}}, {{M.x, M.y, M.z}, {M.x, m.y, M.z}}, {{M.x, M.y, M.z}, {M.x, M.y, m.z}},
        {{M.x, m.y, m.z}, {M.x, M.y, m.z}}, {{M.x, m.y, m.z}, {M.x, m.y, M.z}}, {{m.x, m.y, M.z}, {M.x, m.y, M.z}},
        {{m.x, m.y, M.z}, {m.x, M.y, M.z}}, {{m.x, M.y, m.z}, {M.x, M.y, m.z}}, {{m.x, M.y, m.z}, {m.x, M.y, M.z}},
    };
    for (const auto& edge : edges) KRIntersectAndTransformPlaneExtent(p, n, edge[0], edge[1], frame, pMin, pMax);
}

KRVector KRCutGridToVector(const zvl::Vec3d& v) { return KRVector(v.x(), v.y(), v.z()); }
zvl::Vec3d KRCutGridToVec3d(const KRVector& v) { return zvl::Vec3d(v.x, v.y, v.z); }

// What one result offers for sampling: value arrays that are too short for
// their mapping count as missing (a stored cut may carry any counts).
struct KRCutGridSource
{
    const double* pfScalars = nullptr;
    const KRVector* pVectors = nullptr;
    int iScalarMapping = 99;
    int iVectorMapping = 99;
};

bool KRCutGridValuesFit(int iMapping, int iCount, int iNumVertices, int iNumTriangles)
{
    switch (iMapping)
    {
    case 1: return iCount >= iNumVertices;
    case 2: return iCount >= iNumTriangles;
    case 3: return static_cast<long long>(iCount) >= 3LL * iNumTriangles;
    default: return false;
    }
}

KRCutGridSource KRCutGridSourceOf(const KRFeatureExtractionResult& result, int iNumVertices, int iNumTriangles)
{
    KRCutGridSource source;
    if (result.pDataScl)
    {
        source.iScalarMapping = result.pDataScl->GetResultMapping();
        const KRRealArray* pafValues = result.pDataScl->GetResults();
        ZVL_ASSERT(pafValues);
        if (pafValues && pafValues->GetNumItems() > 0 &&
            KRCutGridValuesFit(source.iScalarMapping, pafValues->GetNumItems(), iNumVertices, iNumTriangles))
            source.pfScalars = pafValues->GetDataPtr();
    }
    if (result.pDataVec)
    {
        source.iVectorMapping = result.pDataVec->GetResultMapping();
        const KRVectorArray* paVectors = result.pDataVec->GetVectors();
        ZVL_ASSERT(paVectors);
        if (paVectors && paVectors->GetNumItems() > 0 &&
            KRCutGridValuesFit(source.iVectorMapping, paVectors->GetNumItems(), iNumVertices, iNumTriangles))
            source.pVectors = paVectors->GetDataPtr();
    }
    return source;
}

// The grid's layout in the plane frame.
struct KRCutGridLayout
{
    KRVector min;
    double fScaleI, fScaleJ;
    double fOffsetI, fOffsetJ;
    int iNumI, iNumJ;
};

// Samples one result into the grid's uncomputed points.
void KRSampleCutGridResult(const KRFeatureExtractionResult& result, const KRCutPlaneGridFrame& frame,
                           const KRCutGridLayout& layout, KRCutPlaneGrid* pGrid)
{
    const zvl::Array<unsigned int>* pIndices = result.trianglesIndices.p();
    const zvl::Array<zvl::Vec3f>* pVertices = result.vertexArray.p();
    if (!pIndices || !pVertices || pIndices->size() == 0 || pVertices->size() == 0)
        return;
    // Split vertices renumber the triangles; the grid reads shared ones only.
    const zvl::Array<zvl::Vec3f>* pSplit = result.splittedVertexArray.p();
    ZVL_ASSERT(!pSplit || pSplit->size() == 0);
    if (result.IsSplit() || (pSplit && pSplit->size() > 0))
        return;
    if (pVertices->size() > static_cast<size_t>(INT_MAX) || pIndices->size() / 3 > static_cast<size_t>(INT_MAX))
        return;
    const int nVertices = static_cast<int>(pVertices->size());
    const int nTriangles = static_cast<int>(pIndices->size() / 3);
    const KRCutGridSource source = KRCutGridSourceOf(result, nVertices, nTriangles);

    const zvl::Mat4d& M = result.transformationMatrix;
    const bool bMoved = !M.isIdentity();
    bool bInverted = true;
    zvl::Mat4d inverse = M.getInverted(&bInverted);
    if (!bInverted)
        inverse = M;

    // One projection per vertex into grid coordinates.
    std::vector<KRVector> projected(static_cast<size_t>(nVertices));
    for (int v = 0; v < nVertices; ++v)
    {
        const zvl::Vec3f& f = pVertices->get(static_cast<size_t>(v));
        KRVector pos(f.x(), f.y(), f.z());
        if (bMoved)
            pos = KRCutGridToVector(M.transformPoint(KRCutGridToVec3d(pos)));
        pos = frame.ToPlane(pos);
        projected[static_cast<size_t>(v)].Set((pos.x - layout.min.x) * layout.fScaleI,
                                              (pos.y - layout.min.y) * layout.fScaleJ, 0.0);
    }

    KRVectorArray& aNodes = pGrid->GetNodes();
    KRUbyteArray& aubComputed = pGrid->GetComputed();
    KRRealArray* pafGridScalars = pGrid->GetScalars();
    KRVectorArray* paGridVectors = pGrid->GetVectors();
    const bool bCorners = source.iScalarMapping == 3 || source.iVectorMapping == 3;
    const KRVector axisZ(0.0, 0.0, 1.0);
    const unsigned int* puiIndices = pIndices->ptr();

    for (int t = 0; t < nTriangles; ++t)
    {
        const unsigned int* puiTri = puiIndices + 3 * static_cast<size_t>(t);
        if (puiTri[0] >= static_cast<unsigned>(nVertices) || puiTri[1] >= static_cast<unsigned>(nVertices) ||
            puiTri[2] >= static_cast<unsigned>(nVertices))
            continue;
        const int aiTri[3] = {static_cast<int>(puiTri[0]), static_cast<int>(puiTri[1]), static_cast<int>(puiTri[2])};
        double uMin = kCutGridHuge, vMin = kCutGridHuge, uMax = -kCutGridHuge, vMax = -kCutGridHuge;
        for (int k = 0; k < 3; ++k)
        {
            const KRVector& w = projected[static_cast<size_t>(aiTri[k])];
            uMin = std::min(uMin, w.x);
            uMax = std::max(uMax, w.x);
            vMin = std::min(vMin, w.y);
            vMax = std::max(vMax, w.y);
        }
        // Clamp in double, then convert only finite, ordered bounds.
        const double fI0 = std::max(0.0, std::floor(uMin)), fI1 = std::min(layout.iNumI - 1.0, std::ceil(uMax));
        const double fJ0 = std::max(0.0, std::floor(vMin)), fJ1 = std::min(layout.iNumJ - 1.0, std::ceil(vMax));
        if (!(fI0 <= fI1) || !(fJ0 <= fJ1) || !std::isfinite(fI0) || !std::isfinite(fJ0))
            continue;
        const int i0 = static_cast<int>(fI0), i1 = static_cast<int>(fI1);
        const int j0 = static_cast<int>(fJ0), j1 = static_cast<int>(fJ1);

        for (int j = j0; j <= j1; ++j)
        {
            // Candidate rows and columns are whole cells around the triangle;
            // a point outside its exact extent cannot lie on it.
            const double v = j + layout.fOffsetJ;
            if (v < vMin || v > vMax)
                continue;
            for (int i = i0; i <= i1; ++i)
            {
                const double u = i + layout.fOffsetI;
                if (u < uMin || u > uMax)
                    continue;
                const int g = i + j * layout.iNumI;
                if (aubComputed[g])
                    continue;
                const KRVector gridPoint(u, v, 0.0);
                if (!KRPointInIndexedPolygonFast(axisZ, projected.data(), aiTri, 3, gridPoint))
                    continue;
                KRVector q = aNodes[g];
                if (bMoved)
                    q = KRCutGridToVector(inverse.transformPoint(KRCutGridToVec3d(q)));

                double fScalar = 0.0;
                KRVector vector(0.0, 0.0, 0.0);
                if (bCorners)
                {
                    KRVector corners[3], cornerVectors[3];
                    double afCorner[3] = {0.0, 0.0, 0.0};
                    static const int aiCorner[3] = {0, 1, 2};
                    for (int k = 0; k < 3; ++k)
                    {
                        const zvl::Vec3f& f = pVertices->get(static_cast<size_t>(aiTri[k]));
                        corners[k].Set(f.x(), f.y(), f.z());
                        const int iValue = source.iScalarMapping == 3 ? 3 * t + k : aiTri[k];
                        if (source.pfScalars && (source.iScalarMapping == 3 || source.iScalarMapping == 1))
                            afCorner[k] = source.pfScalars[iValue];
                        const int iVector = source.iVectorMapping == 3 ? 3 * t + k : aiTri[k];
                        if (source.pVectors && (source.iVectorMapping == 3 || source.iVectorMapping == 1))
                            cornerVectors[k] = source.pVectors[iVector];
                        else
                            cornerVectors[k].SetZero();
                    }
                    KRShepard3D(corners, aiCorner, 3, afCorner, cornerVectors, 1, &q, &fScalar, &vector);
                    if (pafGridScalars && (source.iScalarMapping == 3 || source.iScalarMapping == 1))
                        pafGridScalars->Set(static_cast<size_t>(g), fScalar);
                    if (paGridVectors && (source.iVectorMapping == 3 || source.iVectorMapping == 1))
                        paGridVectors->Set(static_cast<size_t>(g), vector);
                }
                else
                {
                    KRShepard3D(pVertices, puiTri, 3, source.iScalarMapping == 1 ? source.pfScalars : nullptr,
                                source.iVectorMapping == 1 ? source.pVectors : nullptr, 1, &q, &fScalar, &vector);
                    if (pafGridScalars && source.iScalarMapping == 1)
                        pafGridScalars->Set(static_cast<size_t>(g), fScalar);
                    if (paGridVectors && source.iVectorMapping == 1)
                        paGridVectors->Set(static_cast<size_t>(g), vector);
                }
                if (pafGridScalars && source.iScalarMapping == 2 && source.pfScalars)
                    pafGridScalars->Set(static_cast<size_t>(g), source.pfScalars[t]);
                if (paGridVectors && source.iVectorMapping == 2 && source.pVectors)
                    paGridVectors->Set(static_cast<size_t>(g), source.pVectors[t]);
                if (pafGridScalars && !source.pfScalars)
                    pafGridScalars->Set(static_cast<size_t>(g), KR_UNDEFINED_REAL);
                if (paGridVectors && result.pDataVec && !source.pVectors)
                    paGridVectors->Set(static_cast<size_t>(g), KRVector(0.0, 0.0, 0.0));
                aubComputed[g] = 1;
            }
        }
    }
}

} // namespace

bool KRDisplayCutPlane::ComputeGrid(const KRCutPlaneParameters& parameters, const KRBox& box)
{
    KRVector n = parameters.GetNormal();
    n.Normalize();
    const KRVector& p = parameters.GetPos();
    const KRCutPlaneGridFrame frame = KRMakeCutPlaneGridFrame(p, n, parameters.GetGridRotation());

    bool bScalars = false, bVectors = false;
    for (int r = 0; r < m_apResults.GetSize(); ++r)
    {
        const KRFeatureExtractionResult* pResult = m_apResults[r];
        bScalars = bScalars || (pResult && pResult->pDataScl);
        bVectors = bVectors || (pResult && pResult->pDataVec);
    }

    KRVector min(kCutGridHuge, kCutGridHuge, kCutGridHuge), max(-kCutGridHuge, -kCutGridHuge, -kCutGridHuge);
    KRGetRotatedPlaneMinMax(p, n, box.m_min, box.m_max, frame, &min, &max);
    const double fWidth = max.x - min.x;
    const double fHeight = max.y - min.y;
    const double fExtent = std::max(fWidth, fHeight);
    if (!(fExtent > 0.0))
        return false;
    double fSpacing = parameters.GetGridSpacing();
    if (parameters.GetRelativeGridSpacing())
        fSpacing *= fExtent;
    if (!(fSpacing > 0.0))
        return false;

    // A tiny spacing over a large section must not overflow the counts: the
    // drawn grid lines need 4 indices per point, and all of them must fit an
    // int before anything is converted.
    const double fQuotientI = fWidth / fSpacing;
    const double fQuotientJ = fHeight / fSpacing;
    if (!std::isfinite(fQuotientI) || !std::isfinite(fQuotientJ))
        return false;
    const double fNumI = std::trunc(fQuotientI) + 1.0;
    const double fNumJ = std::trunc(fQuotientJ) + 1.0;
    if (4.0 * fNumI * fNumJ > static_cast<double>(INT_MAX))
        return false;
    const int iNumI = static_cast<int>(fNumI);
    const int iNumJ = static_cast<int>(fNumJ);

    KRCutPlaneGrid* pGrid = new KRCutPlaneGrid(iNumI, iNumJ, bScalars, bVectors);
    SetGrid(pGrid);
    ZVL_ASSERT(pGrid->GetNodes().GetNumItems() == iNumI * iNumJ);
    ZVL_ASSERT(pGrid->GetComputed().GetNumItems() == iNumI * iNumJ);
    ZVL_ASSERT(!bScalars || pGrid->GetScalars());
    ZVL_ASSERT(!bVectors || pGrid->GetVectors());
    if (pGrid->GetNumI() != iNumI || pGrid->GetNumJ() != iNumJ)
        return true;

    KRCutGridLayout layout;
    layout.min = min;
    layout.iNumI = iNumI;
    layout.iNumJ = iNumJ;
    layout.fOffsetI = parameters.GetGridOffsetI();
    layout.fOffsetJ = parameters.GetGridOffsetJ();
    // A single column (or row) has no cell size of its own (a section of
    // zero length would make it 0/0): its points step by the spacing instead,
    // so they stay finite, and no triangle is sampled onto such a grid.
    layout.fScaleI = iNumI > 1 ? (iNumI - 1) / fWidth : 0.0;
    layout.fScaleJ = iNumJ > 1 ? (iNumJ - 1) / fHeight : 0.0;

    KRVectorArray& aNodes = pGrid->GetNodes();
    for (int j = 0; j < iNumJ; ++j)
    {
        for (int i = 0; i < iNumI; ++i)
        {
            const double u = i + layout.fOffsetI, v = j + layout.fOffsetJ;
            const KRVector planePoint((iNumI > 1 ? u / layout.fScaleI : u * fSpacing) + min.x,
                                      (iNumJ > 1 ? v / layout.fScaleJ : v * fSpacing) + min.y, 0.0);
            aNodes.Set(static_cast<size_t>(i + j * iNumI), frame.FromPlane(planePoint));
        }
    }
    if (iNumI == 1 || iNumJ == 1)
        return true;

    for (int r = 0; r < m_apResults.GetSize(); ++r)
    {
        const KRFeatureExtractionResult* pResult = m_apResults[r];
        if (pResult)
            KRSampleCutGridResult(*pResult, frame, layout, pGrid);
    }
    return true;
}
