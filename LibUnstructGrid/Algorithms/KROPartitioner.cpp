// Plane partitioners.
//
// Strategy: every test walks the planes in order and stops at the first
// decisive one (a required plane that does not match rejects, enough matches
// accept), so typical rejections cost one plane. Classifying a point set
// stops as soon as the set is known to straddle the plane. Segments and the
// edges of polygons and elements are tested only when the corner sets alone
// have matched enough planes; their crossing points are checked against the
// other planes point by point. Nothing allocates but the box test's corner
// array.
//
// Index lists (polygon corners, element connectivity) may come from files:
// an index outside the coordinates is reported and the object does not
// match, instead of being read.

#include "Algorithms/KROPartitioner.h"

#include "DataModel/KRODataFEMElements.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROCoord2D.h"
#include "Foundation/KROMath.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"

#include "zvlAssert.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives one bit, meant to be ANDed with a position mask. Values within the zero tolerance count as
// ON, so a point that rounding has pushed slightly off the plane is not assigned to a side.
unsigned char PointClass(const KRPlane& plane, const KRVector& point)
{
    const double fDistance = plane.GetDistanceSignOnly(point);
    if (KRFeqZero(fDistance))
        return KRPartitionPlane::ON;
    return fDistance > 0.0 ? KRPartitionPlane::POSITIVE : KRPartitionPlane::NEGATIVE;
}

// The class of a point set from the classes of its points, taken one by one
// until the set is known to be ON.
class SetClassifier
{
public:
    // False once the class is decided.
    bool Add(unsigned char ubClass)
    {
        // Classes are gathered as bits. For points POSITIVE, NEGATIVE, POSITIVE the second already
        // completes both side bits, so the set is ON and the third need not be looked at.
        m_ubSeen |= ubClass;
        return !IsOn();
    }
    unsigned char Class() const
    {
        if (IsOn())
            return KRPartitionPlane::ON;
        // At most one side has been seen here. With nothing added the answer is NEGATIVE, so a
        // caller must bring at least one point.
        return (m_ubSeen & KRPartitionPlane::POSITIVE) ? KRPartitionPlane::POSITIVE : KRPartitionPlane::NEGATIVE;
    }

private:
    bool IsOn() const
    {
        const unsigned char ubBothSides = KRPartitionPlane::POSITIVE | KRPartitionPlane::NEGATIVE;
        // A single point on the plane is enough for ON, even when the others share one side;
        // otherwise both side bits must be present.
        return (m_ubSeen & KRPartitionPlane::ON) || (m_ubSeen & ubBothSides) == ubBothSides;
    }

    unsigned char m_ubSeen = 0;
};

// Whether every index lies inside the coordinates; reports once when not.
bool IndicesInside(const KRVectorArray& aCoords, const int* piIndices, int iNumIndices)
{
    const unsigned int uiNumCoords = static_cast<unsigned int>(aCoords.GetNumItems());
    for (int i = 0; i < iNumIndices; ++i)
    {
        // The cast turns a negative index into a large number, -1 into 4294967295, so one
        // comparison catches both ends of the range.
        if (static_cast<unsigned int>(piIndices[i]) >= uiNumCoords)
        {
            ZVL_ASSERT_AS(false, "piIndices[i] < aCoords.GetNumItems()");
            return false;
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// KRPartitionPlane

void KRPartitionPlane::Transform(const KRMatrix4& m)
{
    m_plane.Transform(m);
}

bool KRPartitionPlane::Evaluate(const KRVector& point) const
{
    ZVL_ASSERT(m_ubPositionMask != 0);
    return (PointClass(m_plane, point) & m_ubPositionMask) != 0;
}

bool KRPartitionPlane::Evaluate(const KRVectorArray& aCoords) const
{
    ZVL_ASSERT(aCoords.GetNumItems() > 0);
    SetClassifier classifier;
    const KRVector* pCoords = aCoords.GetDataPtr();
    const int iNumCoords = aCoords.GetNumItems();
    for (int i = 0; i < iNumCoords && classifier.Add(PointClass(m_plane, pCoords[i])); ++i)
    {
    }
    return (classifier.Class() & m_ubPositionMask) != 0;
}

bool KRPartitionPlane::Evaluate(const KRVectorArray& aCoords, const int* piIndices, int iNumIndices) const
{
    if (iNumIndices < 1)
        return false;
    ZVL_ASSERT_RETURN(piIndices, false);
    ZVL_ASSERT_RETURN(aCoords.GetNumItems() > 0, false);
    // The whole list is checked up front, because the loop below can stop early and would leave a
    // bad later index unnoticed.
    if (!IndicesInside(aCoords, piIndices, iNumIndices))
        return false;
    SetClassifier classifier;
    const KRVector* pCoords = aCoords.GetDataPtr();
    for (int i = 0; i < iNumIndices && classifier.Add(PointClass(m_plane, pCoords[piIndices[i]])); ++i)
    {
    }
    return (classifier.Class() & m_ubPositionMask) != 0;
}

// ---------------------------------------------------------------------------
// KRPartitionerPlanes: planes

KRPartitioner* KRPartitionerPlanes::Clone() const
{
    KRPartitionerPlanes* pClone = new KRPartitionerPlanes;
    pClone->m_iMinNumMatches = m_iMinNumMatches;
    const int iNumPlanes = GetNumPlanes();
    for (int i = 0; i < iNumPlanes; ++i)
        pClone->m_aPlanes.Add(m_aPlanes.GetAt(i));
    return pClone;
}

int KRPartitionerPlanes::AddPlane(const KRPartitionPlane& plane)
{
    return m_aPlanes.Add(plane);
}

const KRPartitionPlane* KRPartitionerPlanes::GetPlane(int iIndex) const
{
    return m_aPlanes.GetData(iIndex);
}

KRPartitionPlane* KRPartitionerPlanes::GetPlane(int iIndex)
{
    return m_aPlanes.GetData(iIndex);
}

// Index and ID are separate: the first plane with the ID wins, and a result of -1 means not found.
// IDs need not be unique; the six planes from SetupFromViewSpec all carry -1, and a search for
// that ID finds only the first plane carrying it.
int KRPartitionerPlanes::GetPlaneIndex(int iID) const
{
    const int iNumPlanes = GetNumPlanes();
    for (int i = 0; i < iNumPlanes; ++i)
        if (m_aPlanes.GetData(i)->GetID() == iID)
            return i;
    return -1;
}

KRPartitionPlane* KRPartitionerPlanes::GetPlaneByID(int iID)
{
    const int iIndex = GetPlaneIndex(iID);
    return iIndex >= 0 ? GetPlane(iIndex) : nullptr;
}

const KRPartitionPlane* KRPartitionerPlanes::GetPlaneID(int iID) const
{
    const int iIndex = GetPlaneIndex(iID);
    return iIndex >= 0 ? GetPlane(iIndex) : nullptr;
}

void KRPartitionerPlanes::DeletePlane(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < GetNumPlanes(), );
    m_aPlanes.RemoveAt(iIndex);
}

bool KRPartitionerPlanes::DeletePlaneByID(int iID)
{
    const int iIndex = GetPlaneIndex(iID);
    if (iIndex < 0)
        return false;
    m_aPlanes.RemoveAt(iIndex);
    return true;
}

void KRPartitionerPlanes::Transform(const KRMatrix4& m)
{
    const int iNumPlanes = GetNumPlanes();
    for (int i = 0; i < iNumPlanes; ++i)
        m_aPlanes.GetData(i)->Transform(m);
}

// Pushes each plane against its normal, which widens the positive side for a positive distance and
// narrows it for a negative one. With normal (0,0,1) through z = 5, a distance of 2 moves the
// plane to z = 3.
void KRPartitionerPlanes::Expand(float fDistance)
{
    const int iNumPlanes = GetNumPlanes();
    for (int i = 0; i < iNumPlanes; ++i)
    {
        KRPartitionPlane* pPlane = m_aPlanes.GetData(i);
        KRPlane plane = *pPlane->GetPlane();
        KRVector normal;
        KRVector point;
        plane.GetNormal(&normal);
        plane.GetPoint(&point);
        plane.SetFromPointAndNormal(point - normal * static_cast<double>(fDistance), normal);
        pPlane->SetPlane(plane);
    }
}

// ---------------------------------------------------------------------------
// KRPartitionerPlanes: tests

template <class Classify>
bool KRPartitionerPlanes::EnoughPlanesMatch(const Classify& classify) const
{
    // Planes are tried in list order. With two matches required, a match, an optional miss and a
    // match give true at the third plane. An empty list never enters the loop and gives false.
    const int iNumPlanes = GetNumPlanes();
    const int iRequired = RequiredMatches();
    int iNumMatches = 0;
    for (int i = 0; i < iNumPlanes; ++i)
    {
        const KRPartitionPlane* pPlane = GetPlane(i);
        ZVL_ASSERT_RETURN(pPlane, false);
        const bool bMatch = classify(*pPlane);
        if (pPlane->GetRequireMatch() && !bMatch)
            return false;
        if (bMatch)
            ++iNumMatches;
        if (iNumMatches >= iRequired)
            return true;
    }
    return false;
}

bool KRPartitionerPlanes::Evaluate(const KRVector& point) const
{
    return EnoughPlanesMatch([&point](const KRPartitionPlane& plane) { return plane.Evaluate(point); });
}

bool KRPartitionerPlanes::Evaluate(const KRVectorArray& aCoords) const
{
    return EnoughPlanesMatch([&aCoords](const KRPartitionPlane& plane) { return plane.Evaluate(aCoords); });
}

bool KRPartitionerPlanes::Evaluate(const KRVectorArray& aCoords, const int* piIndices, int iNumIndices) const
{
    return EnoughPlanesMatch([&](const KRPartitionPlane& plane) { return plane.Evaluate(aCoords, piIndices, iNumIndices); });
}

// Tests whether part of the segment lies where enough planes match, by trying its ends and then
// the point where it meets each plane. A segment can pass through the region with one or both ends
// outside, and its crossing points then show it.
bool KRPartitionerPlanes::EvaluateLine(const KRVector& p0, const KRVector& p1) const
{
    if (Evaluate(p0) && Evaluate(p1))
        return true;
    const KRVector direction = p1 - p0;
    const int iNumPlanes = GetNumPlanes();
    const int iRequired = RequiredMatches();
    for (int i = 0; i < iNumPlanes; ++i)
    {
        const KRPartitionPlane* pPlane = GetPlane(i);
        ZVL_ASSERT_RETURN(pPlane, false);
        const KRPlane& plane = *pPlane->GetPlane();
        const double fDenominator = plane.A * direction.x + plane.B * direction.y + plane.C * direction.z;
        // Parallel to the plane: no crossing.
        if (fDenominator == 0.0)
            continue;
        // The plane's value runs linearly from p0 to p1. For the plane x = 0, p0.x = -1 and p1.x =
        // 3 the denominator is 4 and t is 0.25, which puts the crossing at x = 0.
        const double t = -plane.GetDistanceSignOnly(p0) / fDenominator;
        // Written as a negated range test so that NaN is skipped as well.
        if (!(t >= 0.0 && t <= 1.0))
            continue;
        const KRVector crossing = p0 + direction * t;
        // The crossed plane counts as matched; a later required plane that
        // the crossing point misses still rejects it.
        int iNumMatches = 0;
        bool bAccepted = false;
        for (int k = 0; k < iNumPlanes; ++k)
        {
            const KRPartitionPlane* pOther = GetPlane(k);
            ZVL_ASSERT_RETURN(pOther, false);
            // The crossing lies on plane i by construction; testing it again would let rounding
            // decide.
            if (k == i)
            {
                ++iNumMatches;
            }
            else
            {
                const bool bMatch = pOther->Evaluate(crossing);
                if (pOther->GetRequireMatch() && !bMatch)
                {
                    bAccepted = false;
                    break;
                }
                if (bMatch)
                    ++iNumMatches;
            }
            if (iNumMatches >= iRequired)
                bAccepted = true;
        }
        if (bAccepted)
            return true;
    }
    return false;
}

template <class EdgeAt>
bool KRPartitionerPlanes::AnyEdgeCrosses(const KRVectorArray& aCoords, int iNumEdges, const EdgeAt& edgeAt) const
{
    // Coordinates are read here without a range check, so callers verify their indices first. An
    // edgeAt that returns false makes the edge be skipped.
    const KRVector* pCoords = aCoords.GetDataPtr();
    for (int k = 0; k < iNumEdges; ++k)
    {
        int iA = 0;
        int iB = 0;
        if (edgeAt(k, &iA, &iB) && EvaluateLine(pCoords[iA], pCoords[iB]))
            return true;
    }
    return false;
}

// The corner set is the cheap filter. A match there is not sufficient, since different corners may
// satisfy different planes; an edge must also have a place where enough planes match together.
bool KRPartitionerPlanes::EvaluatePolygon(const KRVectorArray& aCoords, const int* piIndices, int iNumIndices) const
{
    if (!EnoughPlanesMatch([&](const KRPartitionPlane& plane) { return plane.Evaluate(aCoords, piIndices, iNumIndices); }))
        return false;
    // The corner set matched, so the indices were checked against the
    // coordinates, unless no plane had to look at them.
    if (iNumIndices < 1 || !piIndices || !IndicesInside(aCoords, piIndices, iNumIndices))
        return false;
    // The last corner pairs with the first to close the outline: with four indices, k = 3 joins
    // corners 3 and 0. A single index gives a segment of zero length, which EvaluateLine decides
    // by its end point alone.
    return AnyEdgeCrosses(aCoords, iNumIndices, [&](int k, int* piA, int* piB) {
        *piA = piIndices[k];
        *piB = piIndices[k + 1 < iNumIndices ? k + 1 : 0];
        return true;
    });
}

bool KRPartitionerPlanes::EvaluateElement(const KRDataFEMElements* pElements, int iElementIndex,
                                          const KRVectorArray& aCoords) const
{
    ZVL_ASSERT_RETURN(pElements, false);
    ZVL_ASSERT_RETURN(iElementIndex >= 0 && iElementIndex < pElements->GetNumElements(), false);
    // The element's node list, checked against the connectivity (its start
    // and count come from files).
    const int iStart = pElements->GetElementStart(iElementIndex);
    const int iNumNodes = pElements->GetNumElementNodes(iElementIndex);
    const int iNumConnects = pElements->GetNumElementNodes(-1);
    // Adding in 64 bits matters: a start of 2147483647 with 8 nodes would overflow an int and
    // might slip past the bound.
    const bool bInside = iStart >= 0 && iNumNodes >= 0 && static_cast<long long>(iStart) + iNumNodes <= iNumConnects;
    ZVL_ASSERT_AS(bInside, "element nodes inside the connectivity");
    if (!bInside)
        return false;
    const int* piNodes = pElements->GetElementNodes().GetDataPtr() + iStart;
    if (!EnoughPlanesMatch([&](const KRPartitionPlane& plane) { return plane.Evaluate(aCoords, piNodes, iNumNodes); }))
        return false;
    if (iNumNodes < 1 || !IndicesInside(aCoords, piNodes, iNumNodes))
        return false;
    // Edge numbers are bytes.
    const int iNumEdges = std::min(pElements->GetNumElementEdges(iElementIndex), 256);
    // Edge ends are positions in the element's node list, not coordinate indices. With nodes 10,
    // 11, 12 an edge (0, 2) becomes coordinates 10 and 12.
    return AnyEdgeCrosses(aCoords, iNumEdges, [&](int k, int* piA, int* piB) {
        unsigned char ubA = 0;
        unsigned char ubB = 0;
        // An edge naming a node the element does not have is skipped.
        if (!pElements->GetElementEdge(iElementIndex, static_cast<unsigned char>(k), &ubA, &ubB) ||
            ubA >= iNumNodes || ubB >= iNumNodes)
            return false;
        *piA = piNodes[ubA];
        *piB = piNodes[ubB];
        return true;
    });
}

bool KRPartitionerPlanes::EvaluateIntersectWith(const KRBox& box) const
{
    const int iNumPlanes = GetNumPlanes();
    // A box cut by a plane classifies as ON, so with a mask lacking that bit a plane passing
    // through the box would not match.
    for (int i = 0; i < iNumPlanes; ++i)
        ZVL_ASSERT(GetPlane(i)->GetPositionMask() & KRPartitionPlane::ON);
    KRVectorArray aCorners;
    aCorners.Alloc(8, -1, true);
    int aiFaces[24];
    // Fills the eight corners through the raw pointer, so the array must have its size beforehand;
    // aiFaces receives four corner indices for each of six faces.
    box.GetFaceSet(aCorners.GetDataPtr(), aiFaces, nullptr);
    if (Evaluate(aCorners))
        return true;
    for (int f = 0; f < 6; ++f)
        if (EvaluatePolygon(aCorners, aiFaces + 4 * f, 4))
            return true;
    return false;
}

// Rejects a sphere lying wholly on the negative side of a plane. Masks, require flags and the
// match count play no part here. True means that no single plane excludes the sphere, which near a
// corner of the region is weaker than an overlap.
bool KRPartitionerPlanes::EvaluateSphere(const KRVector& centre, float fRadius) const
{
    const int iNumPlanes = GetNumPlanes();
    for (int i = 0; i < iNumPlanes; ++i)
    {
        const KRPartitionPlane* pPartPlane = GetPlane(i);
        ZVL_ASSERT_RETURN(pPartPlane, false);
        const KRPlane* pP = pPartPlane->GetPlane();
        ZVL_ASSERT_RETURN(pP, false);
        const double fDistance = pP->GetDistanceSignOnly(centre);
        if (fDistance >= 0.0)
            continue;
        const float fA = static_cast<float>(pP->A);
        const float fB = static_cast<float>(pP->B);
        const float fC = static_cast<float>(pP->C);
        const float fLength = std::sqrt(fA * fA + fB * fB + fC * fC);
        // The plane value grows with the length of the normal, so that length is divided out: the
        // plane 2x = 0 and a centre at x = -3 give -6 / 2, a distance of 3, which rejects radius 2
        // but not 4. A zero normal has no distance and is passed over.
        if (fLength > 0.0f && std::fabs(fDistance / fLength) > fRadius)
            return false;
    }
    return true;
}

// Builds the six planes of a perspective view volume, looking along -z, from a rectangle on the
// near plane, and takes them to world space.
bool KRPartitionerPlanes::SetupFromViewSpec(const KRFloatRect& rect, float fNear, float fFar, KRMatrix4 viewMatrix)
{
    if (fNear == 0.0f)
        return false;
    // A view matrix without inverse gives nothing to carry the planes into
    // world space by: refused before anything is added.
    KRMatrix4 inverse;
    if (!KRMatrixInverse(viewMatrix, &inverse))
        return false;

    const float x1 = rect.left;
    const float y1 = rect.top;
    const float x2 = rect.right;
    const float y2 = rect.bottom;
    // Rays from the eye through the near corners reach the far plane scaled by fFar / fNear: near
    // 1, far 10 and x = 0.5 give x = 5 at z = -10.
    const float fX1 = x1 * fFar / fNear;
    const float fX2 = x2 * fFar / fNear;
    const float fY1 = y1 * fFar / fNear;
    const float fY2 = y2 * fFar / fNear;
    const KRVector p11(x1, y1, -fNear);
    const KRVector p21(x2, y1, -fNear);
    const KRVector p12(x1, y2, -fNear);
    const KRVector p22(x2, y2, -fNear);
    const KRVector f11(fX1, fY1, -fFar);
    const KRVector f21(fX2, fY1, -fFar);
    const KRVector f12(fX1, fY2, -fFar);
    const KRVector f22(fX2, fY2, -fFar);
    // The order of the three points fixes which side of a plane is positive; swapping two of them
    // would turn the plane round.
    const KRVector* const apPlanePoints[6][3] = {
            {&p11, &f11, &f12},   // x1 side
            {&p22, &f22, &f21},   // x2 side
            {&p22, &p12, &f12},   // y2 side
            {&p11, &p21, &f21},   // y1 side
            {&p21, &p11, &p12},   // near plane
            {&f22, &f12, &f11},   // far plane
    };
    for (const auto& points : apPlanePoints)
    {
        KRPlane plane;
        plane.SetFromPoints(*points[0], *points[1], *points[2]);
        KRPartitionPlane partitionPlane;
        partitionPlane.SetID(-1);
        partitionPlane.SetPlane(plane);
        // POSITIVE alone means that a point on one of these planes, or a set straddling it, does
        // not match.
        partitionPlane.SetPositionMask(KRPartitionPlane::POSITIVE);
        partitionPlane.SetRequireMatch(true);
        AddPlane(partitionPlane);
    }
    Transform(inverse);
    m_iMinNumMatches = 6;
    return true;
}
