#pragma once

// Partitioners decide whether geometry lies in a region of space.
// KRPartitioner is the abstract classifier; KRPartitionerPlanes describes the
// region by partition planes, each saying which side of it counts as a match
// (positive side, on the plane, negative side, as bits of a mask), whether an
// object must match it, and how many planes must match in all. It answers for
// points, point sets, segments, polygons, elements, boxes and spheres, and
// builds the six planes of a view frustum from a rectangle in eye space.
//
// Distances to a partition plane are A·x + B·y + C·z + D with the plane's
// coefficients as stored (not divided by the normal's length); a point is on
// the plane only when that value is zero by KRFeqZero.

#include "Foundation/KROPlane.h"
#include "Foundation/KROTemplateArray.h"

class KRBox;
class KRDataFEMElements;
class KRFloatRect;
class KRMatrix4;
class KRVector;
class KRVectorArray;

class KRPartitionPlane
{
public:
    // Position classes of a point or a point set, bits of a position mask.
    enum : unsigned char
    {
        POSITIVE = 1,
        ON = 2,
        NEGATIVE = 4,
    };

    KRPartitionPlane() = default;
    KRPartitionPlane(const KRPartitionPlane&) = default;
    KRPartitionPlane& operator=(const KRPartitionPlane&) = default;

    void SetID(int iID) { m_iID = iID; }
    int GetID() const { return m_iID; }
    void SetPlane(const KRPlane& plane) { m_plane = plane; }
    const KRPlane* GetPlane() const { return &m_plane; }
    void SetPositionMask(unsigned char ubPositionMask) { m_ubPositionMask = ubPositionMask; }
    unsigned char GetPositionMask() const { return m_ubPositionMask; }
    void SetRequireMatch(bool bRequireMatch) { m_bRequireMatch = bRequireMatch; }
    [[nodiscard]] bool GetRequireMatch() const { return m_bRequireMatch; }
    void Transform(const KRMatrix4& m);

    // Whether the class of the point is in the mask.
    [[nodiscard]] bool Evaluate(const KRVector& point) const;
    // Whether the class of the point set is in the mask: ON when a point is
    // on the plane or points lie on both sides, else POSITIVE when a point
    // is on the positive side, else NEGATIVE.
    [[nodiscard]] bool Evaluate(const KRVectorArray& aCoords) const;
    // The same over the points at the given indices; false for no index or
    // an index outside the points.
    [[nodiscard]] bool Evaluate(const KRVectorArray& aCoords, const int* piIndices, int iNumIndices) const;

private:
    int m_iID = -1;
    KRPlane m_plane = KR_XY_PLANE;
    unsigned char m_ubPositionMask = 0;
    bool m_bRequireMatch = false;
};

class KRPartitionPlaneArray : public KROArray<KRPartitionPlane, const KRPartitionPlane&>
{
};

class KRPartitioner
{
public:
    KRPartitioner() = default;
    KRPartitioner(const KRPartitioner&) = delete;
    KRPartitioner& operator=(const KRPartitioner&) = delete;
    virtual ~KRPartitioner() = default;

    // A new partitioner of the same kind, owned by the caller.
    virtual KRPartitioner* Clone() const = 0;
    virtual void Transform(const KRMatrix4& m) = 0;
    [[nodiscard]] virtual bool Evaluate(const KRVector& point) const = 0;
    [[nodiscard]] virtual bool Evaluate(const KRVectorArray& aCoords) const = 0;
    [[nodiscard]] virtual bool Evaluate(const KRVectorArray& aCoords, const int* piIndices, int iNumIndices) const = 0;
    [[nodiscard]] virtual bool EvaluatePolygon(const KRVectorArray& aCoords, const int* piIndices,
                                               int iNumIndices) const = 0;
};

class KRPartitionerPlanes : public KRPartitioner
{
public:
    KRPartitionerPlanes() = default;
    ~KRPartitionerPlanes() override = default;

    KRPartitioner* Clone() const override;

    int GetNumPlanes() const { return m_aPlanes.GetSize(); }
    // Appends a copy; its index.
    int AddPlane(const KRPartitionPlane& plane);
    const KRPartitionPlane* GetPlane(int iIndex) const;
    KRPartitionPlane* GetPlane(int iIndex);
    // The first plane with the id: its index (-1), the plane (null).
    int GetPlaneIndex(int iID) const;
    KRPartitionPlane* GetPlaneByID(int iID);
    const KRPartitionPlane* GetPlaneID(int iID) const;
    void DeletePlane(int iIndex);
    // Removes the first plane with the id; false when none has it.
    bool DeletePlaneByID(int iID);
    void ClearPlanes() { m_aPlanes.RemoveAll(); }
    // The number of matching planes that accepts an object; -1: all planes.
    void SetMinNumMatches(int iMinNumMatches) { m_iMinNumMatches = iMinNumMatches; }
    int GetMinNumMatches() const { return m_iMinNumMatches; }

    void Transform(const KRMatrix4& m) override;
    // Moves every plane by the distance against its normal: with the
    // positive sides facing inwards the region grows on every side.
    void Expand(float fDistance);

    [[nodiscard]] bool Evaluate(const KRVector& point) const override;
    [[nodiscard]] bool Evaluate(const KRVectorArray& aCoords) const override;
    [[nodiscard]] bool Evaluate(const KRVectorArray& aCoords, const int* piIndices, int iNumIndices) const override;
    // The corners in order; enough planes match the corner set and an edge
    // passes the segment test.
    [[nodiscard]] bool EvaluatePolygon(const KRVectorArray& aCoords, const int* piIndices,
                                       int iNumIndices) const override;
    // Both end points pass, or the segment crosses a plane at a point that
    // the other planes accept.
    [[nodiscard]] bool EvaluateLine(const KRVector& p0, const KRVector& p1) const;
    // As the polygon test over the element's nodes and edges; the
    // coordinates are indexed by node index.
    [[nodiscard]] bool EvaluateElement(const KRDataFEMElements* pElements, int iElementIndex,
                                       const KRVectorArray& aCoords) const;
    // The corners pass the point-set test, or a face the polygon test. Every
    // plane must accept ON.
    [[nodiscard]] bool EvaluateIntersectWith(const KRBox& box) const;
    // False only when the sphere lies wholly on the negative side of a plane.
    [[nodiscard]] bool EvaluateSphere(const KRVector& centre, float fRadius) const;

    // Appends the six planes of the view frustum through the rectangle
    // (x1, y1, x2, y2) on the plane z = -near of eye space, with inward
    // positive sides, transforms every plane into world space by the
    // inverse of the view matrix, and accepts points inside all six. False,
    // and nothing changed, for a near distance of 0 or a view matrix without
    // inverse.
    [[nodiscard]] bool SetupFromViewSpec(const KRFloatRect& rect, float fNear, float fFar, KRMatrix4 viewMatrix);

private:
    // The number of matches that accepts an object.
    int RequiredMatches() const { return m_iMinNumMatches >= 0 ? m_iMinNumMatches : GetNumPlanes(); }
    // The walk of the point-set and polygon tests: whether enough planes
    // match (a required plane that does not match rejects at once).
    template <class Classify>
    [[nodiscard]] bool EnoughPlanesMatch(const Classify& classify) const;
    // Whether any of the edges passes the segment test; edgeAt(k, &a, &b)
    // gives the coordinate indices of edge k, false to skip it.
    template <class EdgeAt>
    [[nodiscard]] bool AnyEdgeCrosses(const KRVectorArray& aCoords, int iNumEdges, const EdgeAt& edgeAt) const;

    KRPartitionPlaneArray m_aPlanes;
    int m_iMinNumMatches = -1;
};

// Pointers to plane partitioners. The array does not delete them: whoever
// fills it owns them and deletes them.
class KRPartitionerPlanesArray : public KROArray<KRPartitionerPlanes*, KRPartitionerPlanes*>
{
};
