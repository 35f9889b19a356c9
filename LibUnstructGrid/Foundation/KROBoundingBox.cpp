// Bounding boxes. Every query works on the stack on fixed corner arrays: the
// axis-aligned box is tested per axis (slabs for rays, the leading corner for
// plane sets), the oriented box through its six side planes and, for box
// pairs, the 15-axis separating-axis test.

#include "Foundation/KROBoundingBox.h"

#include "Foundation/KROCoordSystem.h"
#include "Foundation/KROGeometryMath.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Face-set numbering: the side of each axis (-1 low, +1 high) per corner.
const int kiCornerSignX[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
// Read down one column of the three tables for a corner: corner 6 is (1, 1, -1), so high x, high
// y, low z. FaceSetCorner is the inverse of these tables and must be changed together with them.
const int kiCornerSignY[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
const int kiCornerSignZ[8] = {1, 1, -1, -1, 1, 1, -1, -1};

// Face-set corner on the given side of each axis.
int FaceSetCorner(bool bHighX, bool bHighY, bool bHighZ)
{
    // With y and z fixed, z high gives x low, high as 0, 1 and z low gives x low, high as 3, 2. So
    // all sides low gives 3 and all sides high gives 4 + 1 = 5.
    const int iBase = bHighY ? 4 : 0;
    if (bHighZ)
        return iBase + (bHighX ? 1 : 0);
    return iBase + (bHighX ? 2 : 3);
}

// Four corners per side, wound so that the right-hand rule gives the outward normal. Both tables
// list the same sides in the same winding; they differ only in the corner that sides 3 and 4 start
// from. The order of the sides has to match kiSideAxis and kfSideSign.
const int kiBoxFaceIndices[24] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 3, 7, 6, 2, 0, 4, 7, 3, 1, 2, 6, 5};
const int kiObbSideIndices[24] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 3, 0, 4, 7, 1, 2, 6, 5};

// Per side: the basis vector of its outward normal and that normal's sign;
// the same vector's extent component is the side's distance from the centre.
const int kiSideAxis[6] = {1, 1, 2, 2, 0, 0};
const double kfSideSign[6] = {-1.0, 1.0, 1.0, -1.0, -1.0, 1.0};
// A corner on each side, for the plane constants.
const int kiSidePlaneCorner[6] = {0, 4, 0, 2, 3, 1};

// Where a corner lands when the extent along one axis changes sign.
const int kiFlipX[8] = {1, 0, 3, 2, 5, 4, 7, 6};
// Each flip table is its own inverse: corner 1 (low y) maps to 5 (high y) and 5 maps back to 1.
const int kiFlipY[8] = {4, 5, 6, 7, 0, 1, 2, 3};
const int kiFlipZ[8] = {3, 2, 1, 0, 7, 6, 5, 4};

// Grid of points start + i·a0 + j·a1 + l·a2 with x fastest; an axis with one
// point stays at the start, otherwise the start moves to the low side and the
// step divides the full edge.
void FillGrid(KRVector start, KRVector const* pFullEdges, int const* piCounts, KRVectorArray* pNodeArray)
{
    ZVL_ASSERT(pNodeArray);
    if (!pNodeArray)
        return;
    std::int64_t iCount = 1;
    // Once a count is zero or negative the product stays 0, so that counts such as -2, -3, 4 are
    // refused instead of multiplying to 24.
    for (int i = 0; i < 3; ++i)
        iCount = piCounts[i] > 0 ? iCount * piCounts[i] : 0;
    if (iCount > INT_MAX)
        iCount = 0;
    const int iNumPoints = static_cast<int>(iCount);
    ZVL_ASSERT(iNumPoints > 0);
    if (iNumPoints <= 0)
        return;
    KRVector steps[3] = {pFullEdges[0], pFullEdges[1], pFullEdges[2]};
    for (int i = 0; i < 3; ++i)
    {
        // The start has to move by half the full edge before the step is divided. An edge of 8
        // with 5 points moves the start by -4 and leaves a step of 2, giving -4, -2, 0, 2, 4 about
        // the centre. The test for more than one point also keeps the divisor from being zero.
        if (piCounts[i] > 1)
        {
            start -= steps[i] / 2.0;
            steps[i] /= static_cast<double>(piCounts[i] - 1);
        }
    }
    pNodeArray->Alloc(iNumPoints, -1, true);
    // The counts are all positive here, so the loops write exactly iNumPoints values through this
    // pointer.
    KRVector* pOut = pNodeArray->GetDataPtr();
    // Summed as start + i·a0 + j·a1 + l·a2 for every point, so each point is
    // the same to the last bit whatever the loop order.
    for (int l = 0; l < piCounts[2]; ++l)
    {
        const KRVector stepZ = static_cast<double>(l) * steps[2];
        for (int j = 0; j < piCounts[1]; ++j)
        {
            const KRVector stepY = static_cast<double>(j) * steps[1];
            for (int i = 0; i < piCounts[0]; ++i)
                *pOut++ = start + static_cast<double>(i) * steps[0] + stepY + stepZ;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------
// KRBox

bool KRBox::Add(KRBox const& box)
{
    bool bChanged = false;
    for (int i = 0; i < 3; ++i)
    {
        // Minimum is compared with minimum and maximum with maximum, so adding a reset box
        // (minimum 1e30, maximum -1e30) moves nothing in a box whose coordinates lie within that
        // range.
        if (box.m_min[i] < m_min[i])
        {
            m_min[i] = box.m_min[i];
            bChanged = true;
        }
        if (box.m_max[i] > m_max[i])
        {
            m_max[i] = box.m_max[i];
            bChanged = true;
        }
    }
    return bChanged;
}

bool KRBox::Add(KRVectorArray const& aPoints)
{
    return Add(aPoints.GetDataPtr(), aPoints.GetNumItems());
}

bool KRBox::Add(KRVector const* pPoints, int iNumPoints)
{
    // Tested before the pointer, so an empty array may come with null data and simply reports no
    // change.
    if (iNumPoints <= 0)
        return false;
    ZVL_ASSERT(pPoints);
    if (!pPoints)
        return false;
    // As Add(point) for each point, taking a coordinate only when strictly
    // beyond (a NaN is never taken), in two independent running bounds held
    // in registers, one over the even points and one over the odd, so that
    // the comparisons of one point need not wait for the last. Each bound
    // holds the first value of its points that reached it; of two equal
    // bounds the walk point by point keeps the earlier, which matters only
    // for zeros of opposite signs: then that coordinate is walked again in
    // order. The box changed when a bound moved, as bounds only ever move
    // outwards.
    const auto lower = [](double v, double m) { return v < m ? v : m; };
    const auto upper = [](double v, double m) { return v > m ? v : m; };
    // Named members, not an array: the six bounds stay in registers.
    struct Bounds
    {
        double x, y, z, X, Y, Z;
        // Minimum and maximum are tested separately, without an else, because the first point put
        // into a reset box has to move both.
        void Take(const KRVector& p)
        {
            x = p.x < x ? p.x : x;
            y = p.y < y ? p.y : y;
            z = p.z < z ? p.z : z;
            X = p.x > X ? p.x : X;
            Y = p.y > Y ? p.y : Y;
            Z = p.z > Z ? p.z : Z;
        }
        double Get(int b) const { return b == 0 ? x : b == 1 ? y : b == 2 ? z : b == 3 ? X : b == 4 ? Y : Z; }
    };
    Bounds even{m_min.x, m_min.y, m_min.z, m_max.x, m_max.y, m_max.z};
    // Both halves start from the box's present bounds, so merging them cannot lose the old box.
    // With a single point the odd half stays at those bounds and has no effect on the merge.
    Bounds odd = even;
    int i = 0;
    for (; i + 2 <= iNumPoints; i += 2)
    {
        even.Take(pPoints[i]);
        odd.Take(pPoints[i + 1]);
    }
    if (i < iNumPoints)
        even.Take(pPoints[i]);
    double aBound[6];
    for (int b = 0; b < 6; ++b)
    {
        const bool bMin = b < 3;
        const double e = even.Get(b), o = odd.Get(b);
        aBound[b] = bMin ? lower(o, e) : upper(o, e);
        // Equal values of different sign can only be +0 and -0. Take a minimum of 5 and the
        // coordinates 3, +0, -0: the even half ends at -0 and the odd half at +0, and the merge
        // keeps -0, while a walk in order meets +0 first and keeps it.
        if (!(e == o && std::signbit(e) != std::signbit(o)))
            continue;
        // Zeros of both signs: the first point holding one wins.
        double m = bMin ? m_min[b] : m_max[b - 3];
        for (int k = 0; k < iNumPoints; ++k)
            m = bMin ? lower(pPoints[k][b], m) : upper(pPoints[k][b - 3], m);
        aBound[b] = m;
    }
    const KRVector newMin(aBound[0], aBound[1], aBound[2]);
    const KRVector newMax(aBound[3], aBound[4], aBound[5]);
    // Compared with the old corners, so this must come before they are overwritten. The walk for
    // zeros above also relies on m_min and m_max still holding the old values.
    const bool bChanged = newMin.x < m_min.x || newMin.y < m_min.y || newMin.z < m_min.z || newMax.x > m_max.x ||
                          newMax.y > m_max.y || newMax.z > m_max.z;
    m_min = newMin;
    m_max = newMax;
    return bChanged;
}

bool KRBox::Add(KRVectorArray const& aPoints, KRIntArray const& aiIndices)
{
    const KRVector* pPoints = aPoints.GetDataPtr();
    bool bChanged = false;
    for (int i = 0; i < aiIndices.GetNumItems(); ++i)
    {
        ZVL_ASSERT((aiIndices[i] >= 0) && (aiIndices[i] < aPoints.GetNumItems()));
        // Add stands to the left of || so that it runs even when bChanged is already true; the
        // other way round, points after the first change would be skipped.
        if ((aiIndices[i] >= 0) && (aiIndices[i] < aPoints.GetNumItems()))
            bChanged = Add(pPoints[aiIndices[i]]) || bChanged;
    }
    return bChanged;
}

bool KRBox::Add(KRVector const* pPoints, int const* piIndices, int iNumIndices)
{
    if (iNumIndices <= 0)
        return false;
    ZVL_ASSERT(pPoints);
    ZVL_ASSERT(piIndices);
    if (!pPoints || !piIndices)
        return false;
    bool bChanged = false;
    for (int i = 0; i < iNumIndices; ++i)
    {
        ZVL_ASSERT(piIndices[i] >= 0);
        // The number of points is not known here, so only a negative index can be caught. The
        // caller has to ensure that the others lie within the points.
        if (piIndices[i] >= 0)
            bChanged = Add(pPoints[piIndices[i]]) || bChanged;
    }
    return bChanged;
}

void KRBox::BoxFromPointAndExtent(KRVector const& center, KRVector const& extent)
{
    // Half the extent goes to each side: centre 0 and extent 4 give -2 to 2. A negative extent
    // component yields an invalid box, as nothing is reordered.
    m_min = center - 0.5 * extent;
    m_max = center + 0.5 * extent;
}

void KRBox::ScaleExtent(double fSX, double fSY, double fSZ)
{
    // The extent is taken once, before either corner moves, so both sides grow by the same amount.
    // An edge from 0 to 2 with factor 0.5 becomes -1 to 3, twice as long; factor 0 leaves it
    // alone.
    const KRVector e = Extent();
    const KRVector grow(e.x * fSX, e.y * fSY, e.z * fSZ);
    m_min -= grow;
    m_max += grow;
}

void KRBox::Expand(double fDist)
{
    // A negative distance shrinks the box and can turn it over: an edge from 0 to 1 with -1
    // becomes 1 to 0, for which IsValid is false.
    m_min.Add(-fDist, -fDist, -fDist);
    m_max.Add(fDist, fDist, fDist);
}

void KRBox::Transform(KRMatrix4 const& m)
{
    // The corners of a reset box mix +1e30 and -1e30. A box built around them would be huge and
    // valid, so an empty box would stop being empty.
    if (!IsValid())
        return;
    KRVector corners[8];
    GetCornerPoints(corners);
    KRBox result;
    // Without the reset the result would start as the zero box and take in the origin. Its dirty
    // flag, set on construction, reaches this box through the assignment at the end.
    result.Reset();
    for (KRVector& corner : corners)
    {
        // All eight corners are needed, since after a rotation the extremes may come from corners
        // other than the old minimum and maximum.
        corner.TransformPoint(m);
        result.Add(corner);
    }
    *this = result;
}

int KRBox::LargestExtentAxis() const
{
    const KRVector e = Extent();
    if (e.x > e.y && e.x > e.z)
        return 0;
    if (e.y > e.x && e.y > e.z)
        return 1;
    // Only ties for the largest edge get this far. If x and y share it, x exceeds z and the answer
    // is 0; if z shares it, as in (2, 1, 2) or (3, 3, 3), the answer is 2.
    if (e.x > e.z)
        return 0;
    return 2;
}

void KRBox::GetCornerPoints(KRVector* pCornerPoints) const
{
    ZVL_ASSERT(pCornerPoints);
    if (!pCornerPoints)
        return;
    // Not interchangeable with the face-set numbering: the all-low corner is 0 here and 3 there,
    // so these points must not be used with the index tables of GetFaceSet.
    pCornerPoints[0].Set(m_min.x, m_min.y, m_min.z);
    pCornerPoints[1].Set(m_max.x, m_min.y, m_min.z);
    pCornerPoints[2].Set(m_max.x, m_max.y, m_min.z);
    pCornerPoints[3].Set(m_min.x, m_max.y, m_min.z);
    pCornerPoints[4].Set(m_min.x, m_min.y, m_max.z);
    pCornerPoints[5].Set(m_max.x, m_min.y, m_max.z);
    pCornerPoints[6].Set(m_max.x, m_max.y, m_max.z);
    pCornerPoints[7].Set(m_min.x, m_max.y, m_max.z);
}

void KRBox::GetFaceSet(KRVector* pCornerPoints, int* piFaceIndices, KRVector* pNormals) const
{
    ZVL_ASSERT(pCornerPoints);
    if (!pCornerPoints)
        return;
    for (int i = 0; i < 8; ++i)
    {
        pCornerPoints[i].Set(kiCornerSignX[i] < 0 ? m_min.x : m_max.x, kiCornerSignY[i] < 0 ? m_min.y : m_max.y,
                             kiCornerSignZ[i] < 0 ? m_min.z : m_max.z);
    }
    if (piFaceIndices)
    {
        for (int i = 0; i < 24; ++i)
            piFaceIndices[i] = kiBoxFaceIndices[i];
    }
    if (pNormals)
    {
        for (int s = 0; s < 6; ++s)
        {
            pNormals[s].SetZero();
            // The side's axis serves directly as a component index because the box lies along the
            // coordinate axes; the oriented box uses the same number to choose a basis vector.
            pNormals[s][kiSideAxis[s]] = kfSideSign[s];
        }
    }
}

void KRBox::GetPointsFromBox(int iNumX, int iNumY, int iNumZ, KRVectorArray* pNodeArray) const
{
    ZVL_ASSERT(pNodeArray);
    if (!pNodeArray)
        return;
    KROrientedBoundingBox obb;
    // SetFromMinMax makes the extents non-negative, so the grid runs from the low to the high side
    // even if the corners of this box are swapped.
    obb.SetFromMinMax(*this);
    obb.GetPointsFromBox(iNumX, iNumY, iNumZ, pNodeArray);
}

bool KRBox::RayIntersect(KRVector const& origin, KRVector const& dir, double* pfT, KRVector* pHit) const
{
    double candidate[3] = {0.0, 0.0, 0.0};
    bool bInSlab[3];
    bool bInside = true;
    for (int i = 0; i < 3; ++i)
    {
        bInSlab[i] = false;
        // On each axis where the origin lies outside the slab, the only plane through which the
        // ray can enter is the one on the origin's side.
        if (origin[i] < m_min[i])
            candidate[i] = m_min[i];
        else if (origin[i] > m_max[i])
            candidate[i] = m_max[i];
        else
            bInSlab[i] = true;
        bInside = bInside && bInSlab[i];
    }
    if (bInside)
    {
        if (pHit)
            *pHit = origin;
        if (pfT)
            *pfT = 0.0;
        return true;
    }

    double fParam[3];
    // -1 marks an axis with no plane to reach, either because the origin is already within the
    // slab or because the ray runs parallel to it. A parallel ray outside its slab is rejected
    // below, where its coordinate stays out of range.
    for (int i = 0; i < 3; ++i)
        fParam[i] = (bInSlab[i] || dir[i] == 0.0) ? -1.0 : (candidate[i] - origin[i]) / dir[i];
    // The ray is in the box only once it has passed all near planes, so the largest parameter is
    // the entry. For the box 0 to 1, origin (-1, -2, 0.5) and direction (1, 2.5, 0), x gives 1 and
    // y gives 0.8; at t = 1 the ray is at (0, 0.5, 0.5), a hit.
    int iAxis = 0;
    for (int i = 1; i < 3; ++i)
    {
        if (fParam[i] > fParam[iAxis])
            iAxis = i;
    }
    if (fParam[iAxis] < 0.0)
        return false;

    KRVector hit;
    for (int i = 0; i < 3; ++i)
    {
        if (i == iAxis)
        {
            // Copied from the plane and not computed, so the hit lies exactly on the side without
            // rounding error.
            hit[i] = candidate[i];
            continue;
        }
        hit[i] = origin[i] + fParam[iAxis] * dir[i];
        if (hit[i] < m_min[i] || hit[i] > m_max[i])
            return false;
    }
    if (pHit)
        *pHit = hit;
    if (pfT)
        *pfT = fParam[iAxis];
    return true;
}

double KRBox::FindClosestNode(KRVector const& point, KRVector* pCorner) const
{
    KRVector corners[8];
    GetFaceSet(corners, nullptr, nullptr);
    int iBest = 0;
    double fBest = KRPointL2Dist(point, corners[0]);
    for (int i = 1; i < 8; ++i)
    {
        const double fDist = KRPointL2Dist(point, corners[i]);
        if (fDist < fBest)
        {
            fBest = fDist;
            iBest = i;
        }
    }
    if (pCorner)
        *pCorner = corners[iBest];
    return fBest;
}

double KRBox::GetPointL2Dist(KRVector const& point, KRVector* pNearest) const
{
    const KRVector half = (m_max - m_min) / 2.0;
    const KRVector center = m_min + half;
    KRVector d = point - center;
    double fSum = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        // The offset from the centre is clamped to the half edges, and the squared excess is added
        // before the offset is overwritten. For a box from 0 to 2 and the point (4, 1, -1) the
        // offset is (3, 0, -2): the sum is 4 + 1 = 5 and the nearest point is (2, 1, 0).
        if (d[i] < -half[i])
        {
            fSum += (d[i] + half[i]) * (d[i] + half[i]);
            d[i] = -half[i];
        }
        else if (d[i] > half[i])
        {
            fSum += (d[i] - half[i]) * (d[i] - half[i]);
            d[i] = half[i];
        }
    }
    if (pNearest)
        *pNearest = center + d;
    return fSum;
}

double KRBox::GetPointDist(KRVector const& point, KRVector* pNearest) const
{
    return std::sqrt(GetPointL2Dist(point, pNearest));
}

KRRealRange KRBox::PlaneMinMaxDist(KRPlane const& plane) const
{
    KRRealRange range;
    range.SetInvalid();
    if (!IsValid())
        return range;
    KRVector corners[8];
    GetCornerPoints(corners);
    for (KRVector const& corner : corners)
        range.Update(plane.GetDistance(corner), true);
    return range;
}

int KRBox::PlanesBoxIntersect(KRVector4 const* pPlanes, int iNumPlanes, bool bFullTest) const
{
    // Without planes nothing excludes the box.
    ZVL_ASSERT(iNumPlanes > 0);
    ZVL_ASSERT(pPlanes || iNumPlanes <= 0);
    if (iNumPlanes <= 0 || !pPlanes)
        return 1;
    int iStraddles = 0;
    for (int p = iNumPlanes - 1; p >= 0; --p)
    {
        KRVector4 const& plane = pPlanes[p];
        const double coef[3] = {plane.x, plane.y, plane.z};
        KRVector lead, trail;
        for (int i = 0; i < 3; ++i)
        {
            // The lead corner is the one farthest along the plane's normal, the trail corner the
            // one farthest against it. With normal (1, 0, 0) and w = 5, a box with x from 2 to 4
            // leads at -1 and is outside; x from 4 to 7 gives 2 and -1 and straddles.
            const bool bPositive = coef[i] > 0.0;
            lead[i] = bPositive ? m_max[i] : m_min[i];
            trail[i] = bPositive ? m_min[i] : m_max[i];
        }
        // Summed as a·x + b·y + c·z first and w subtracted last: a corner
        // exactly on the plane then gives 0 and counts as inside.
        const double fLead = coef[0] * lead.x + coef[1] * lead.y + coef[2] * lead.z - plane.w;
        const double fTrail = coef[0] * trail.x + coef[1] * trail.y + coef[2] * trail.z - plane.w;
        // One plane with the whole box behind it settles the answer. A box that misses the convex
        // set without lying wholly behind a single plane is not recognised as outside: it gives 0
        // in the full test and 1 otherwise.
        if (fLead < 0.0)
            return -1;
        if (bFullTest && fTrail < 0.0)
            ++iStraddles;
    }
    return iStraddles > 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------
// KROrientedBoundingBox

KROrientedBoundingBox::KROrientedBoundingBox()
    : m_center(0.0, 0.0, 0.0),
      m_basis{KR_XAXIS_VEC, KR_YAXIS_VEC, KR_ZAXIS_VEC},
      m_extent(0.0, 0.0, 0.0),
      m_iMinVertex(-1),
      m_iMaxVertex(-1),
      m_bDirty(true)
{
}

KROrientedBoundingBox::KROrientedBoundingBox(KROrientedBoundingBox const& other)
    : m_center(other.m_center),
      m_basis{other.m_basis[0], other.m_basis[1], other.m_basis[2]},
      m_extent(other.m_extent),
      m_minMaxBox(other.m_minMaxBox),
      m_iMinVertex(other.m_iMinVertex),
      m_iMaxVertex(other.m_iMaxVertex),
      m_bDirty(true)
{
}

void KROrientedBoundingBox::SetCenter(double fX, double fY, double fZ)
{
    // The members are public, so code that writes one directly has to call FlagDirty itself;
    // otherwise CalcPlanesAndMinMax keeps the planes and box of the old shape.
    m_center.Set(fX, fY, fZ);
    FlagDirty();
}

void KROrientedBoundingBox::SetExtent(double fX, double fY, double fZ)
{
    m_extent.Set(fX, fY, fZ);
    FlagDirty();
}

void KROrientedBoundingBox::SetBasis(KRVector const& b0, KRVector const& b1, KRVector const& b2)
{
    m_basis[0] = b0;
    m_basis[1] = b1;
    m_basis[2] = b2;
    FlagDirty();
}

void KROrientedBoundingBox::SetFromMinMax(KRBox const& box)
{
    SetFromMinMax(box.m_min, box.m_max);
}

void KROrientedBoundingBox::SetFromMinMax(KRVector const& a, KRVector const& b)
{
    m_center.Set((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
    m_basis[0] = KR_XAXIS_VEC;
    m_basis[1] = KR_YAXIS_VEC;
    m_basis[2] = KR_ZAXIS_VEC;
    // The extent is negative where a lies above b. The corner numbers are therefore worked out
    // from the points themselves, and Reorient then only has to make the extent positive. With a =
    // (3, 0, 0) and b = (1, 2, 2), a becomes corner 2 and b corner 4.
    m_extent = (b - a) * 0.5;
    SetVertexNumbersFromPoints(a, b);
    Reorient(-1);
    FlagDirty();
}

void KROrientedBoundingBox::SetVertexNumbersFromPoints(KRVector const& a, KRVector const& b)
{
    // Equal coordinates put a on the high side and b on the low side.
    const bool bHighX = !(a.x < b.x);
    const bool bHighY = !(a.y < b.y);
    const bool bHighZ = !(a.z < b.z);
    // The sides of b are the negation of those of a, so the two numbers are opposite corners even
    // when the points coincide.
    m_iMinVertex = FaceSetCorner(bHighX, bHighY, bHighZ);
    m_iMaxVertex = FaceSetCorner(!bHighX, !bHighY, !bHighZ);
}

void KROrientedBoundingBox::Transform(KRMatrix4 const& m)
{
    m_center.TransformPoint(m);
    // The extent is left alone, so any change of length stays in the basis vectors until Normalize
    // moves it into the extent.
    for (KRVector& b : m_basis)
        b.TransformVector(m);
    FlagDirty();
}

void KROrientedBoundingBox::MoveCenterAlongBasis(double fU, double fV, double fW)
{
    m_center += fU * m_basis[0] + fV * m_basis[1] + fW * m_basis[2];
    FlagDirty();
}

void KROrientedBoundingBox::ScaleExtent(double fSX, double fSY, double fSZ)
{
    // The factor is the new size over the old, so 1 keeps the box, unlike KRBox::ScaleExtent,
    // where 0 does.
    SetExtent(m_extent.x * fSX, m_extent.y * fSY, m_extent.z * fSZ);
}

void KROrientedBoundingBox::Expand(double fDist)
{
    SetExtent(m_extent.x + fDist, m_extent.y + fDist, m_extent.z + fDist);
}

void KROrientedBoundingBox::Normalize()
{
    for (int i = 0; i < 3; ++i)
    {
        // The length has to be read before the vector is normalized. A basis vector of length 3
        // with extent 2 becomes a unit vector with extent 6, which spans the same edge.
        m_extent[i] *= m_basis[i].Length();
        m_basis[i].Normalize();
    }
    FlagDirty();
}

int KROrientedBoundingBox::Reorient(int iCorner)
{
    if (iCorner < 0 || iCorner > 7)
        iCorner = -1;
    const int* const apFlips[3] = {kiFlipX, kiFlipY, kiFlipZ};
    for (int i = 0; i < 3; ++i)
    {
        // A corner lies at its sign times the extent, so negating the extent keeps the shape but
        // mirrors the numbers. With x extent -1, corner 0 lies at +1 along the axis; after the
        // change that place belongs to corner 1.
        if (m_extent[i] < 0.0)
        {
            m_extent[i] = -m_extent[i];
            if (iCorner >= 0)
                iCorner = apFlips[i][iCorner];
        }
    }
    FlagDirty();
    return iCorner;
}

int KROrientedBoundingBox::Resize(int iCorner, KRVector const* pNewPos, bool bHoldX, bool bHoldY, bool bHoldZ)
{
    if (iCorner < 0 || iCorner > 7)
        return iCorner;
    ZVL_ASSERT(pNewPos);
    if (!pNewPos)
        return iCorner;
    const KRVector corner = Corner(iCorner);
    const KRVector delta = *pNewPos - corner;
    const bool bHold[3] = {bHoldX, bHoldY, bHoldZ};
    double h[3];
    // Half of the drag along each axis goes to the centre and half to the extent, which is what
    // holds the opposite corner in place. The projection relies on orthonormal basis vectors.
    for (int i = 0; i < 3; ++i)
        h[i] = bHold[i] ? 0.0 : (m_basis[i] * delta) / 2.0;
    // Taken before the centre moves, because the sign test below needs the side on which the
    // corner lay originally.
    const KRVector r = corner - m_center;
    MoveCenterAlongBasis(h[0], h[1], h[2]);
    for (int i = 0; i < 3; ++i)
    {
        // For a corner on the negative side, outward movement is a negative shift, so its sign is
        // turned before it is added to the extent. Dragging corner 1 of a box with centre 0 and
        // extent 1 from x = 1 to -5 gives a shift of -3 and extent -2; Reorient makes that 2 and
        // returns corner 0.
        if (m_basis[i] * r < 0.0)
            h[i] = -h[i];
    }
    m_extent.Add(h[0], h[1], h[2]);
    FlagDirty();
    return Reorient(iCorner);
}

KRVector KROrientedBoundingBox::Corner(int iCorner) const
{
    // The number indexes the sign tables unchecked, so callers have to pass 0 to 7. A negative
    // extent is allowed, which Reorient and Resize depend on.
    return m_center + (kiCornerSignX[iCorner] * m_extent.x) * m_basis[0] +
           (kiCornerSignY[iCorner] * m_extent.y) * m_basis[1] + (kiCornerSignZ[iCorner] * m_extent.z) * m_basis[2];
}

void KROrientedBoundingBox::ComputeCorners(KRVector* pCorners) const
{
    for (int i = 0; i < 8; ++i)
        pCorners[i] = Corner(i);
}

void KROrientedBoundingBox::GetFaceSet(KRVector* pCornerPoints, int* piFaceIndices, KRVector* pNormals) const
{
    ZVL_ASSERT(pCornerPoints);
    if (!pCornerPoints)
        return;
    ComputeCorners(pCornerPoints);
    if (piFaceIndices)
    {
        for (int i = 0; i < 24; ++i)
            piFaceIndices[i] = kiObbSideIndices[i];
    }
    if (pNormals)
    {
        // Not normalized here: these are unit normals only if the basis vectors are, whereas
        // CalcPlanesAndMinMax normalizes its own.
        for (int s = 0; s < 6; ++s)
            pNormals[s] = kfSideSign[s] * m_basis[kiSideAxis[s]];
    }
}

void KROrientedBoundingBox::CalcPlanesAndMinMax()
{
    if (!m_bDirty)
        return;
    KRVector corners[8];
    ComputeCorners(corners);
    // Started from a real corner and not from a reset box, so the result does not depend on
    // coordinates staying within the reset value.
    m_minMaxBox.m_min = corners[0];
    m_minMaxBox.m_max = corners[0];
    for (int i = 1; i < 8; ++i)
        m_minMaxBox.Add(corners[i]);
    for (int s = 0; s < 6; ++s)
    {
        KRVector normal = kfSideSign[s] * m_basis[kiSideAxis[s]];
        normal.Normalize();
        // The constant is the negated projection of a corner on the side, so outside is positive:
        // a top side at y = 3 has constant -3 and y = 5 gives +2. PlanesBoxIntersect uses the
        // opposite convention, with w subtracted and the inside positive.
        m_planes[s] = KRPlane(normal.x, normal.y, normal.z, -(normal * corners[kiSidePlaneCorner[s]]));
    }
    m_bDirty = false;
}

void KROrientedBoundingBox::GetMinMax(KRVector* pMin, KRVector* pMax, bool bAxisAligned)
{
    if (bAxisAligned || m_iMinVertex < 0 || m_iMaxVertex < 0 || m_iMinVertex > 7 || m_iMaxVertex > 7)
    {
        CalcPlanesAndMinMax();
        if (pMin)
            *pMin = m_minMaxBox.m_min;
        if (pMax)
            *pMax = m_minMaxBox.m_max;
        return;
    }
    // These are the places of the two original points as the box now stands, not sorted extremes.
    // They can exceed each other per axis, so a KRBox filled from them may fail IsValid.
    if (pMin)
        *pMin = Corner(m_iMinVertex);
    if (pMax)
        *pMax = Corner(m_iMaxVertex);
}

void KROrientedBoundingBox::GetMinMax(KRBox* pBox, bool bAxisAligned)
{
    ZVL_ASSERT(pBox);
    if (pBox)
        GetMinMax(&pBox->m_min, &pBox->m_max, bAxisAligned);
}

KRPlane* KROrientedBoundingBox::GetSidePlanes(int iSide, KRPlane* pPlanes)
{
    CalcPlanesAndMinMax();
    if (iSide == -1)
    {
        if (pPlanes)
        {
            for (int s = 0; s < 6; ++s)
                pPlanes[s] = m_planes[s];
        }
        // The returned pointer refers to the box's own planes: it lives no longer than the box,
        // and the values behind it change at the next recalculation. Pass pPlanes to keep a copy.
        return m_planes;
    }
    if (iSide < 0 || iSide > 5)
        return nullptr;
    if (pPlanes)
        *pPlanes = m_planes[iSide];
    return &m_planes[iSide];
}

bool KROrientedBoundingBox::GetSideMidpoints(KRVector* pMidpoints)
{
    if (!pMidpoints)
        return false;
    CalcPlanesAndMinMax();
    for (int s = 0; s < 6; ++s)
    {
        const KRVector normal(m_planes[s].A, m_planes[s].B, m_planes[s].C);
        // The plane normal already carries the sign of the side, so the extent is added without
        // one.
        pMidpoints[s] = m_center + normal * m_extent[kiSideAxis[s]];
    }
    return true;
}

bool KROrientedBoundingBox::GetTransformationMatrix(KROrientedBoundingBox const* pSource, KRMatrix4* pMatrix) const
{
    ZVL_ASSERT(pMatrix);
    if (!pMatrix)
        return false;
    // Without a source the default box stands in: centre at the origin and basis along the
    // coordinate axes. The extents of both boxes play no part in the matrix.
    const KROrientedBoundingBox defaultBox;
    KROrientedBoundingBox const& source = pSource ? *pSource : defaultBox;
    KRGetCoordSystemTransformation(source.m_basis, m_basis, nullptr, nullptr, pMatrix);
    pMatrix->Translate(m_center - source.m_center);
    return true;
}

void KROrientedBoundingBox::GetPointsFromBox(int iNumX, int iNumY, int iNumZ, KRVectorArray* pNodeArray) const
{
    const KRVector fullEdges[3] = {m_basis[0] * (2.0 * m_extent.x), m_basis[1] * (2.0 * m_extent.y),
                                   m_basis[2] * (2.0 * m_extent.z)};
    const int counts[3] = {iNumX, iNumY, iNumZ};
    FillGrid(m_center, fullEdges, counts, pNodeArray);
}

bool KROrientedBoundingBox::RayIntersect(KRVector const& origin, KRVector const& dir, double* pfT,
                                         int* piClosestCorner, int* piSide, KRVector* pHit) const
{
    KRVector corners[8];
    int sideIndices[24];
    KRVector normals[6];
    GetFaceSet(corners, sideIndices, normals);
    double fBest = KR_BOX_RESET_VALUE;
    bool bFound = false;
    for (int s = 0; s < 6; ++s)
    {
        int const* piSide4 = sideIndices + 4 * s;
        KRVector hit;
        double fT = 0.0;
        if (!KRPlaneRayIntersect(normals[s], corners[piSide4[0]], origin, dir, &hit, &fT) || fT < 0.0)
            continue;
        if (!KRPointInIndexedPolygonFast(normals[s], corners, piSide4, 4, hit))
            continue;
        bFound = true;
        // Strictly less, so a ray through an edge or corner that meets two sides at the same
        // parameter reports the lower side number.
        if (fT < fBest)
        {
            fBest = fT;
            if (piClosestCorner)
                *piClosestCorner = KRFindClosestNode(piSide4, 4, corners, hit);
            if (piSide)
                *piSide = s;
            if (pHit)
                *pHit = hit;
        }
    }
    if (pfT)
        *pfT = fBest;
    return bFound;
}

bool KROrientedBoundingBox::BoxIntersect(KROrientedBoundingBox const& other) const
{
    KRVector const* A = m_basis;
    KRVector const* B = other.m_basis;
    const KRVector T = other.m_center - m_center;
    double R[3][3];
    double Ta[3];
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            R[i][j] = A[i] * B[j];
        Ta[i] = T * A[i];
    }
    KRVector const& a = m_extent;
    KRVector const& b = other.m_extent;

    for (int i = 0; i < 3; ++i)
    {
        const double fRadius =
            std::fabs(a[i]) + std::fabs(b[0] * R[i][0]) + std::fabs(b[1] * R[i][1]) + std::fabs(b[2] * R[i][2]);
        // The boxes are apart on an axis when the centre distance exceeds the sum of both
        // projected half-widths. Two aligned boxes of half-width 1 with centres 2 apart give 2 >
        // 2, which is false, so touching counts as intersecting.
        if (std::fabs(Ta[i]) > fRadius)
            return false;
    }
    for (int j = 0; j < 3; ++j)
    {
        const double fRadius =
            std::fabs(a[0] * R[0][j]) + std::fabs(a[1] * R[1][j]) + std::fabs(a[2] * R[2][j]) + std::fabs(b[j]);
        if (std::fabs(T * B[j]) > fRadius)
            return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        const int k = (i + 1) % 3;
        const int l = (i + 2) % 3;
        for (int j = 0; j < 3; ++j)
        {
            const int m = (j + 1) % 3;
            const int n = (j + 2) % 3;
            // The distance along the cross product of A[i] and B[j], written with the entries
            // already in R and Ta. When the two edges are exactly parallel the axis vanishes and
            // both sides are 0, so the strict comparison keeps it from separating the boxes.
            const double fDist = std::fabs(Ta[l] * R[k][j] - Ta[k] * R[l][j]);
            const double fRadius = std::fabs(a[k] * R[l][j]) + std::fabs(a[l] * R[k][j]) +
                                   std::fabs(b[m] * R[i][n]) + std::fabs(b[n] * R[i][m]);
            if (fDist > fRadius)
                return false;
        }
    }
    return true;
}

bool KROrientedBoundingBox::PointInBox(KRVector const& point)
{
    CalcPlanesAndMinMax();
    // A cheap rejection before the six planes. The tolerance widens this test only; the side
    // planes below are applied without one.
    if (!m_minMaxBox.PointInBox(point, KR_REAL_TOLERANCE))
        return false;
    for (KRPlane const& plane : m_planes)
    {
        if (plane.GetDistanceSignOnly(point) > 0.0)
            return false;
    }
    return true;
}

double KROrientedBoundingBox::GetPointL2Dist(KRVector const& point, KRVector* pNearest) const
{
    const KRVector d = point - m_center;
    double fSum = 0.0;
    KRVector nearest = m_center;
    for (int i = 0; i < 3; ++i)
    {
        double q = d * m_basis[i];
        const double e = m_extent[i];
        // The clamp expects a non-negative extent, as Reorient leaves it. With extent 1 and q = 3
        // the excess adds 4 and q becomes 1; a q within the extent adds nothing and goes into the
        // nearest point unchanged.
        if (q < -e)
        {
            fSum += (q + e) * (q + e);
            q = -e;
        }
        else if (q > e)
        {
            fSum += (q - e) * (q - e);
            q = e;
        }
        nearest += q * m_basis[i];
    }
    if (pNearest)
        *pNearest = nearest;
    return fSum;
}

double KROrientedBoundingBox::GetPointDist(KRVector const& point, KRVector* pNearest) const
{
    return std::sqrt(GetPointL2Dist(point, pNearest));
}
