#pragma once

// The engine's bounding boxes: the axis-aligned KRBox, the extent currency of
// nodes, elements, parts and search trees, and the oriented
// KROrientedBoundingBox used for interactive boxes (clip boxes, probes) that
// can be moved, turned and resized by dragging a corner.
//
// Both are plain values without heap memory. Two corner numberings exist:
// GetCornerPoints walks the face z = min counter-clockwise, then z = max; the
// face-set numbering (GetFaceSet, FindClosestNode and the oriented box) puts
// corners 0 to 3 on y = min and 4 to 7 on y = max.

#include "Foundation/KROPlane.h"
#include "Foundation/KROVector.h"

class KRIntArray;
class KRMatrix4;
class KRRealRange;
class KRVectorArray;

// Corner value of the empty (reset) box: the single-precision 1e30 widened to
// double, exactly 1.0000000150474662e30.
constexpr double KR_BOX_RESET_VALUE = static_cast<double>(1e30f);

class KRBox
{
public:
    // Stale mark for the box's owner; the geometry operations never read it.
    bool m_bDirty;
    KRVector m_min;
    KRVector m_max;

    // The zero box (valid). Callers that accumulate points call Reset first.
    KRBox() : m_bDirty(true), m_min(0.0, 0.0, 0.0), m_max(0.0, 0.0, 0.0) {}
    // Corners stored as given, neither reordered nor checked.
    KRBox(KRVector const& min, KRVector const& max) : m_bDirty(true), m_min(min), m_max(max) {}
    KRBox(double fMinX, double fMinY, double fMinZ, double fMaxX, double fMaxY, double fMaxZ)
        : m_bDirty(true), m_min(fMinX, fMinY, fMinZ), m_max(fMaxX, fMaxY, fMaxZ)
    {
    }
    // A copy is dirty whatever the source's flag; assignment carries the flag.
    KRBox(KRBox const& other) : m_bDirty(true), m_min(other.m_min), m_max(other.m_max) {}
    KRBox& operator=(KRBox const& other) = default;

    // Corners only; the dirty flag is not compared.
    bool operator==(KRBox const& other) const { return m_min == other.m_min && m_max == other.m_max; }
    bool operator!=(KRBox const& other) const { return !(*this == other); }

    [[nodiscard]] bool IsValid() const { return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z; }
    void Reset()
    {
        m_min.Set(KR_BOX_RESET_VALUE, KR_BOX_RESET_VALUE, KR_BOX_RESET_VALUE);
        m_max.Set(-KR_BOX_RESET_VALUE, -KR_BOX_RESET_VALUE, -KR_BOX_RESET_VALUE);
    }
    void SetZero()
    {
        m_min.SetZero();
        m_max.SetZero();
    }
    void SetDirty(bool bDirty) { m_bDirty = bDirty; }
    [[nodiscard]] bool IsDirty() const { return m_bDirty; }

    // Growing: true when any coordinate of either corner changed. The minimum
    // and the maximum are updated independently, so the first point added to
    // a reset box becomes both corners.
    bool Add(KRVector const& point)
    {
        bool bChanged = false;
        for (int i = 0; i < 3; ++i)
        {
            if (point[i] < m_min[i])
            {
                m_min[i] = point[i];
                bChanged = true;
            }
            if (point[i] > m_max[i])
            {
                m_max[i] = point[i];
                bChanged = true;
            }
        }
        return bChanged;
    }
    bool Add(KRBox const& box);
    bool Add(KRVectorArray const& aPoints);
    bool Add(KRVector const* pPoints, int iNumPoints);
    // Indexed forms: an index outside the points is asserted and skipped.
    bool Add(KRVectorArray const& aPoints, KRIntArray const& aiIndices);
    bool Add(KRVector const* pPoints, int const* piIndices, int iNumIndices);

    // Shaping. The extent is the full edge length per axis; ScaleExtent moves
    // each side outward by the factor times the old extent on that axis.
    void BoxFromPointAndExtent(KRVector const& center, KRVector const& extent);
    void ScaleExtent(double fSX, double fSY, double fSZ);
    void Expand(double fDist);
    // The box around the transformed corners; an invalid box stays as it is.
    // A transformed box is dirty.
    void Transform(KRMatrix4 const& m);

    KRVector Center() const { return m_min + Extent() / 2.0; }
    KRVector Extent() const { return m_max - m_min; }
    double LargestExtent() const { return Extent().MaxComponent(); }
    // Ties go to an axis of largest extent: (2, 2, 1) gives 0, (1, 2, 2) gives 2.
    int LargestExtentAxis() const;
    // Half the diagonal.
    double Radius() const { return 0.5 * Extent().Length(); }

    // 8 corners: z = min counter-clockwise from +z, then z = max.
    void GetCornerPoints(KRVector* pCornerPoints) const;
    // 8 corners in the face-set numbering (required), optionally the 24
    // corner indices of the 6 faces and their 6 outward unit normals.
    void GetFaceSet(KRVector* pCornerPoints, int* piFaceIndices, KRVector* pNormals) const;
    // Regular grid of nx·ny·nz points, x fastest; one point on an axis lies
    // at the centre.
    void GetPointsFromBox(int iNumX, int iNumY, int iNumZ, KRVectorArray* pNodeArray) const;

    // Boundary points are inside.
    [[nodiscard]] bool PointInBox(KRVector const& point, double const& fTolerance) const
    {
        for (int i = 0; i < 3; ++i)
        {
            if (m_min[i] > point[i] + fTolerance || m_max[i] < point[i] - fTolerance)
                return false;
        }
        return true;
    }
    // Boxes that only touch intersect.
    [[nodiscard]] bool BoxIntersect(KRBox const& other) const
    {
        for (int i = 0; i < 3; ++i)
        {
            if (m_max[i] < other.m_min[i] || m_min[i] > other.m_max[i])
                return false;
        }
        return true;
    }
    // Entry point of the ray origin + t·dir (t >= 0); an origin inside gives
    // t = 0 and itself. Outputs optional and written only on a hit.
    [[nodiscard]] bool RayIntersect(KRVector const& origin, KRVector const& dir, double* pfT, KRVector* pHit) const;
    // Squared distance to the nearest corner (face-set numbering, the lower
    // number on ties); the corner is written when asked for.
    double FindClosestNode(KRVector const& point, KRVector* pCorner) const;
    // Squared distance from the point to the box (0 inside) and the nearest
    // point of the box; GetPointDist returns the distance itself.
    double GetPointL2Dist(KRVector const& point, KRVector* pNearest) const;
    double GetPointDist(KRVector const& point, KRVector* pNearest) const;
    // Range of signed corner distances from the plane; invalid for an
    // invalid box or a plane without a normal.
    KRRealRange PlaneMinMaxDist(KRPlane const& plane) const;
    // Box against a convex set of planes (a, b, c, w), inner side
    // a·x + b·y + c·z - w >= 0: -1 outside, 0 straddling (full test only),
    // 1 inside.
    int PlanesBoxIntersect(KRVector4 const* pPlanes, int iNumPlanes, bool bFullTest) const;
};

class KROrientedBoundingBox
{
public:
    KRVector m_center;
    // Taken as orthonormal by the queries; nothing enforces it.
    KRVector m_basis[3];
    // Half-extents along the basis vectors.
    KRVector m_extent;
    // Derived while not dirty: outward side planes with unit normals and the
    // axis-aligned box of the corners.
    KRPlane m_planes[6];
    KRBox m_minMaxBox;
    // Face-set corners of the two points the box was made from, -1 when none.
    int m_iMinVertex;
    int m_iMaxVertex;
    bool m_bDirty;

    KROrientedBoundingBox();
    // The derived planes are not copied: the copy is dirty.
    KROrientedBoundingBox(KROrientedBoundingBox const& other);
    KROrientedBoundingBox& operator=(KROrientedBoundingBox const& other) = default;

    void SetCenter(double fX, double fY, double fZ);
    void SetExtent(double fX, double fY, double fZ);
    void SetBasis(KRVector const& b0, KRVector const& b1, KRVector const& b2);
    void FlagDirty() { m_bDirty = true; }
    // Axis-aligned box with a at one corner and b at the opposite one; both
    // are remembered as corner numbers so GetMinMax gives them back later.
    void SetFromMinMax(KRBox const& box);
    void SetFromMinMax(KRVector const& a, KRVector const& b);
    void SetVertexNumbersFromPoints(KRVector const& a, KRVector const& b);

    void Transform(KRMatrix4 const& m);
    void MoveCenterAlongBasis(double fU, double fV, double fW);
    // Extent multiplied per component (the new size ratio).
    void ScaleExtent(double fSX, double fSY, double fSZ);
    // Each side moves out by the distance.
    void Expand(double fDist);
    // Unit basis vectors, extent scaled so the shape stays.
    void Normalize();
    // Makes every extent component non-negative and returns where the given
    // corner now lies (-1 for a corner outside 0..7).
    int Reorient(int iCorner);
    // Moves one corner to the new position, axes flagged held excepted; the
    // opposite corner stays. Returns the dragged corner's number after flips.
    int Resize(int iCorner, KRVector const* pNewPos, bool bHoldX, bool bHoldY, bool bHoldZ);

    KRVector const& GetCenter() const { return m_center; }
    KRVector const* GetBasis() const { return m_basis; }
    void GetFaceSet(KRVector* pCornerPoints, int* piFaceIndices, KRVector* pNormals) const;
    // The axis-aligned extremes, or the remembered corners when both are known
    // and the axis-aligned form is not asked for.
    void GetMinMax(KRVector* pMin, KRVector* pMax, bool bAxisAligned);
    void GetMinMax(KRBox* pBox, bool bAxisAligned);
    // Side -1: all six (internal array returned); 0..5: that one; else null.
    KRPlane* GetSidePlanes(int iSide, KRPlane* pPlanes);
    [[nodiscard]] bool GetSideMidpoints(KRVector* pMidpoints);
    [[nodiscard]] bool GetTransformationMatrix(KROrientedBoundingBox const* pSource, KRMatrix4* pMatrix) const;
    // Regular grid of nx·ny·nz points spanning the box, x fastest.
    void GetPointsFromBox(int iNumX, int iNumY, int iNumZ, KRVectorArray* pNodeArray) const;

    // Nearest side hit at t >= 0; the parameter output receives
    // KR_BOX_RESET_VALUE when nothing is hit.
    [[nodiscard]] bool RayIntersect(KRVector const& origin, KRVector const& dir, double* pfT, int* piClosestCorner,
                                    int* piSide, KRVector* pHit) const;
    // Separating-axis test; touching boxes intersect.
    [[nodiscard]] bool BoxIntersect(KROrientedBoundingBox const& other) const;
    // Points on a side plane are inside.
    [[nodiscard]] bool PointInBox(KRVector const& point);
    double GetPointL2Dist(KRVector const& point, KRVector* pNearest) const;
    double GetPointDist(KRVector const& point, KRVector* pNearest) const;

    // Recomputes the planes and the axis-aligned box when dirty.
    void CalcPlanesAndMinMax();

private:
    void ComputeCorners(KRVector* pCorners) const;
    KRVector Corner(int iCorner) const;
};
