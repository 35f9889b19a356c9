// Beam segments as solids of their profile.
//
// Strategy: each profile only describes its solid (DescribeSolid: the wall
// boxes of the flat-walled kinds, radii and slices of the round ones); one
// routine per family builds it. Flat-walled kinds place their boxes directly
// in a frame derived from the segment and the orientation vector, so their
// vertices come out of the generator in model coordinates. Round kinds are
// generated along +Z in local coordinates and placed with one matrix, which
// also carries them onto the segment.
//
// The frame generator calls this for every segment of every beam of a model,
// millions of times, so nothing is allocated per segment: the solid is built
// in one builder per thread that is cleared and reused (its storage stays),
// and the caller's lists grow geometrically and are written in place. The
// vertices are exactly those a fresh builder gives: reuse changes only where
// the storage comes from.
//
// Node numbers are assigned by vertex position, which relies on the
// generators' documented vertex order (zvlGeometryUtils.h).

#include "Algorithms/KROBeamCrossSection.h"

#include "Foundation/KROVector.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlGeometryBuilderTriangles.h"
#include "zvlGeometryUtils.h"
#include "zvlMatrix4.h"
#include "zvlVector3.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

using SolidDescription = KRBeamCrossSection::SolidDescription;

struct OutputLists
{
    std::vector<unsigned int>* pTriangleIndices;
    std::vector<zvl::Vec3f>* pVertices;
    std::vector<unsigned int>* pVertexNodes;
    unsigned int uiStartNode;
    unsigned int uiEndNode;
};

zvl::GeometryBuilderTriangles& ClearedScratchBuilder()
{
    static thread_local zvl::GeometryBuilderTriangles builder;
    builder.clear();
    return builder;
}

// Room for `extra` more items; the storage at least doubles, so a run of
// segments appended one by one stays linear.
template <class T>
void Reserve(std::vector<T>* pList, size_t extra)
{
    const size_t size = pList->size();
    if (size + extra > pList->capacity())
        pList->reserve(std::max(size + extra, 2 * pList->capacity()));
}

// Makes `extra` more indices at the end of the list and returns the first.
// (Integers are cleared by one memset; vertices, whose default constructor
// runs per element, are appended instead.)
unsigned int* Extend(std::vector<unsigned int>* pList, size_t extra)
{
    Reserve(pList, extra);
    const size_t size = pList->size();
    pList->resize(size + extra);
    return pList->data() + size;
}

// Appends the builder's triangles behind the caller's vertices. Triangles
// from firstReversed (a triangle number) up to lastReversed are appended
// with their winding turned round.
bool AppendTriangles(const zvl::GeometryBuilderTriangles& builder, const OutputLists& out, size_t firstReversed = 0,
                     size_t lastReversed = 0)
{
    const size_t base = out.pVertices->size();
    ZVL_ASSERT_RETURN(base <= static_cast<size_t>(UINT_MAX) - builder.vertexCount(), false);
    const unsigned int uiBase = static_cast<unsigned int>(base);
    const unsigned int* pTriangles = builder.triangles().ptr();
    const size_t numIndices = builder.triangles().size();
    unsigned int* pOut = Extend(out.pTriangleIndices, numIndices);
    for (size_t i = 0; i < numIndices; ++i)
        pOut[i] = pTriangles[i] + uiBase;
    for (size_t t = firstReversed; t < lastReversed; ++t)
        std::swap(pOut[3 * t + 1], pOut[3 * t + 2]);
    return true;
}

// ---------------------------------------------------------------------------
// Flat-walled profiles

struct SegmentFrame
{
    KRVector p0, p1;
    KRVector z;        // height axis
    KRVector y;        // width axis
    KRVector offset;   // the profile's offset from the beam axis
};

// A vector of squared length at most 1e-60 normalises to zero (the engine's
// rule); no fallback axis is made up, so an orientation vector along the
// beam collapses the profile onto the axis.
SegmentFrame MakeSegmentFrame(const KRVector& p0, const KRVector& p1, const KRVector& direction, float fOffsetY,
                              float fOffsetZ)
{
    SegmentFrame frame;
    frame.p0 = p0;
    frame.p1 = p1;
    KRVector x = p1 - p0;
    x.Normalize();
    frame.y = direction ^ x;
    frame.y.Normalize();
    frame.z = x ^ frame.y;
    frame.offset = static_cast<double>(fOffsetY) * frame.y + static_cast<double>(fOffsetZ) * frame.z;
    return frame;
}

KRVector ProfilePoint(const SegmentFrame& frame, const KRVector& end, const float* pfCorner)
{
    return end + static_cast<double>(pfCorner[0]) * frame.z + static_cast<double>(pfCorner[1]) * frame.y -
           frame.offset;
}

void AddBoxSolid(const SolidDescription& solid, const SegmentFrame& frame, const OutputLists& out)
{
    zvl::GeometryBuilderTriangles& builder = ClearedScratchBuilder();
    // Each end face passed in order around its outline: c1, c2, c4, c3.
    static const int kOutlineOrder[4] = {0, 1, 3, 2};
    for (int b = 0; b < solid.iNumBoxes; ++b)
    {
        zvl::Vec3f corners[8];
        for (int k = 0; k < 4; ++k)
        {
            const float* pfCorner = solid.aafBoxCorners[b][kOutlineOrder[k]];
            corners[k] = KRZvlConvertApi::toVec3f(ProfilePoint(frame, frame.p0, pfCorner));
            corners[4 + k] = KRZvlConvertApi::toVec3f(ProfilePoint(frame, frame.p1, pfCorner));
        }
        zvl::GeometryUtils::createBox(corners, &builder);
    }

    if (!AppendTriangles(builder, out))
        return;
    const size_t numVertices = builder.vertexCount();
    Reserve(out.pVertices, numVertices);
    out.pVertices->insert(out.pVertices->end(), builder.vertices().begin(), builder.vertices().end());

    // Per box: the quad at the start, the quad at the end, then four sides
    // whose vertices run end, start, start, end.
    const unsigned int s = out.uiStartNode;
    const unsigned int e = out.uiEndNode;
    const unsigned int aBoxNodes[24] = {s, s, s, s, e, e, e, e, e, s, s, e, e, s, s, e, e, s, s, e, e, s, s, e};
    unsigned int* pNodes = Extend(out.pVertexNodes, numVertices);
    for (size_t i = 0; i < numVertices; ++i)
        pNodes[i] = aBoxNodes[i % 24];
}

// ---------------------------------------------------------------------------
// Round profiles

// M = T·R in single precision: R turns +Z onto the segment's direction d
// about the axis +Z × d, T moves to the segment's start.
zvl::Mat4f PlacementMatrix(const KRVector& p0, const KRVector& p1)
{
    KRVector dir = p1 - p0;
    dir.Normalize();
    const zvl::Vec3f d = KRZvlConvertApi::toVec3f(dir);
    const zvl::Vec3f zAxis(0.0f, 0.0f, 1.0f);
    zvl::Vec3f axis = zAxis.cross(d);
    axis.normalize();   // a zero axis stays zero
    const float fCosArg = std::min(1.0f, std::max(-1.0f, zAxis.dot(d)));
    const float fAngle = std::acos(fCosArg);
    // Mended fault: along -Z the zero axis left only cos(angle)·I, the
    // negated identity, a point reflection that turned every triangle inside
    // out. Half a turn about X is the proper rotation onto -Z.
    if (axis.isZero() && d.z() < 0.0f)
        axis.set(1.0f, 0.0f, 0.0f);

    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    const float t = 1.0f - c;
    const float x = axis.x(), y = axis.y(), z = axis.z();
    zvl::Mat4f m(t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0.0f,
                 t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0.0f,
                 t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0.0f,
                 0.0f, 0.0f, 0.0f, 1.0f);
    m.setTranslation(KRZvlConvertApi::toVec3f(p0));
    return m;
}

// Whether vertex i of a round solid belongs to the segment's start, by the
// generators' vertex order: rings at z = 0 first, facets' first two vertices
// at z = 0, cone base ring before the apex.
bool IsStartVertex(SolidDescription::Kind kind, bool bFlatShading, size_t n, size_t i)
{
    switch (kind)
    {
    case SolidDescription::CYLINDER:
        return bFlatShading ? i % 4 < 2 : i < n;
    case SolidDescription::PIPE:
        if (bFlatShading)
            return i < 8 * n ? i % 4 < 2 : i < 10 * n;
        return i < 4 * n ? (i / n) % 2 == 0 : i < 6 * n;
    case SolidDescription::CONE:
        return i < n;
    default:
        return false;
    }
}

void AddRoundSolid(const SolidDescription& solid, const KRVector& p0, const KRVector& p1, bool bFlatShading,
                   const OutputLists& out)
{
    const float fLength = static_cast<float>((p1 - p0).Length());
    const unsigned int n = solid.uiNumSlices;
    zvl::GeometryBuilderTriangles& builder = ClearedScratchBuilder();
    auto addMantle = [&](float fRadius, bool bOutwards) {
        if (bFlatShading)
            zvl::GeometryUtils::createObliqueCylinderFlatShading(fRadius, fRadius, fLength, 0.0f, 0.0f, n, bOutwards,
                                                                 false, false, 1, &builder);
        else
            zvl::GeometryUtils::createObliqueCylinder(fRadius, fRadius, fLength, 0.0f, 0.0f, n, bOutwards, false,
                                                      false, 1, &builder);
    };

    // Vertices from movedFrom on belong to the end annulus of a pipe; the
    // triangles of the start annulus are turned to face -Z.
    size_t movedFrom = SIZE_MAX;
    size_t firstReversed = 0, lastReversed = 0;
    switch (solid.kind)
    {
    case SolidDescription::CYLINDER:
        addMantle(solid.fRadius, true);
        break;
    case SolidDescription::PIPE:
        addMantle(solid.fRadius, true);
        // Mended fault: the inner wall was generated outward-facing too,
        // which turned it into the wall's material; it faces the axis.
        addMantle(solid.fInnerRadius, false);
        // Mended fault: both annuli came out facing +Z, so the one at the
        // start faced into the pipe; it is turned round to face -Z.
        firstReversed = builder.triangleCount();
        zvl::GeometryUtils::createDisc(solid.fRadius, solid.fInnerRadius, n, &builder);
        lastReversed = builder.triangleCount();
        movedFrom = builder.vertexCount();
        zvl::GeometryUtils::createDisc(solid.fRadius, solid.fInnerRadius, n, &builder);
        break;
    case SolidDescription::CONE:
        zvl::GeometryUtils::createCone(solid.fRadius, fLength, n, true, false, false, &builder);
        break;
    default:
        return;
    }

    if (!AppendTriangles(builder, out, firstReversed, lastReversed))
        return;
    const zvl::Mat4f m = PlacementMatrix(p0, p1);
    const zvl::Vec3f endShift(0.0f, 0.0f, fLength);
    const zvl::Vec3f* pLocal = builder.vertices().ptr();
    const size_t numVertices = builder.vertexCount();
    Reserve(out.pVertices, numVertices);
    unsigned int* pNodes = Extend(out.pVertexNodes, numVertices);
    for (size_t i = 0; i < numVertices; ++i)
    {
        out.pVertices->push_back(m.transformPoint(i >= movedFrom ? pLocal[i] + endShift : pLocal[i]));
        pNodes[i] = IsStartVertex(solid.kind, bFlatShading, n, i) ? out.uiStartNode : out.uiEndNode;
    }
}

} // namespace

// ---------------------------------------------------------------------------

void KRBeamCrossSection::SolidDescription::AddBox(float z1, float y1, float z2, float y2, float z3, float y3,
                                                   float z4, float y4)
{
    ZVL_ASSERT_RETURN(iNumBoxes < kMaxBoxes, );
    const float corners[4][2] = {{z1, y1}, {z2, y2}, {z3, y3}, {z4, y4}};
    for (int k = 0; k < 4; ++k)
    {
        aafBoxCorners[iNumBoxes][k][0] = corners[k][0];
        aafBoxCorners[iNumBoxes][k][1] = corners[k][1];
    }
    kind = BOXES;
    ++iNumBoxes;
}

void KRBeamCrossSection::AddTessellation(const KRVector& start, const KRVector& end, const KRVector& direction,
                                         const KRVector& startEccentricity, const KRVector& endEccentricity,
                                         float eccentricityScale, int startNode, int endNode,
                                         std::vector<unsigned int>* triangleIndices,
                                         std::vector<zvl::Vector3<float>>* vertices,
                                         std::vector<unsigned int>* vertexNodes, bool flatShading) const
{
    SolidDescription solid;
    if (!DescribeSolid(&solid))
        return;
    ZVL_ASSERT_RETURN(triangleIndices && vertices && vertexNodes, );

    const double fScale = static_cast<double>(eccentricityScale);
    const KRVector p0 = start + fScale * startEccentricity;
    const KRVector p1 = end + fScale * endEccentricity;
    const OutputLists out = {triangleIndices, vertices, vertexNodes, static_cast<unsigned int>(startNode),
                             static_cast<unsigned int>(endNode)};
    if (solid.kind == SolidDescription::BOXES)
    {
        const float fOffsetY = solid.bFlipOffsetY ? -m_fOffsetY : m_fOffsetY;
        AddBoxSolid(solid, MakeSegmentFrame(p0, p1, direction, fOffsetY, m_fOffsetZ), out);
    }
    else
    {
        AddRoundSolid(solid, p0, p1, flatShading, out);
    }
}

bool KRBeamCrossSection::DescribeSolid(SolidDescription*) const
{
    return false;
}

// ---------------------------------------------------------------------------
// The profiles' walls. h is half the height; every halving and difference is
// taken in single precision, as the profile's parameters are.

bool KRBeamCrossSectionBar::DescribeSolid(SolidDescription* pSolid) const
{
    const float h = m_fHeight / 2.0f;
    pSolid->AddBox(-h, m_fWidthBottom / 2.0f, -h, -m_fWidthBottom / 2.0f, h, m_fWidthTop / 2.0f, h, -m_fWidthTop / 2.0f);
    return true;
}

bool KRBeamCrossSectionIORH::DescribeSolid(SolidDescription* pSolid) const
{
    const float h = m_fHeight / 2.0f;
    const float bottomInner = -(h - m_fThicknessBottom);
    const float topInner = h - m_fThicknessTop;
    const float wb = m_fWidthBottom / 2.0f;
    const float wt = m_fWidthTop / 2.0f;
    const float tw = m_fThicknessWeb / 2.0f;
    pSolid->AddBox(-h, wb, -h, -wb, bottomInner, wb, bottomInner, -wb);
    pSolid->AddBox(topInner, wt, topInner, -wt, h, wt, h, -wt);
    pSolid->AddBox(-h, tw, -h, -tw, h, tw, h, -tw);
    return true;
}

bool KRBeamCrossSectionBox::DescribeSolid(SolidDescription* pSolid) const
{
    const float h = m_fHeight / 2.0f;
    const float w = m_fWidth / 2.0f;
    const float wi = w - m_fThicknessWebs;
    const float topInner = h - m_fThicknessTop;
    const float bottomInner = m_fThicknessBottom - h;
    pSolid->AddBox(-h, w, -h, wi, h, w, h, wi);
    pSolid->AddBox(-h, -wi, -h, -w, h, -wi, h, -w);
    pSolid->AddBox(topInner, wi, topInner, -wi, h, wi, h, -wi);
    pSolid->AddBox(-h, wi, -h, -wi, bottomInner, wi, bottomInner, -wi);
    return true;
}

bool KRBeamCrossSectionL::DescribeSolid(SolidDescription* pSolid) const
{
    const float h = m_fHeight / 2.0f;
    const float w = m_fWidth / 2.0f;
    const float wi = w - m_fThicknessWeb;
    const float t = h - m_fThicknessFlange;
    if (m_iOrientation == 1)
    {
        pSolid->AddBox(-h, w, -h, wi, h, w, h, wi);
        pSolid->AddBox(-t, wi, -t, -w, -h, wi, -h, -w);
    }
    else
    {
        pSolid->AddBox(-h, -wi, -h, -w, h, -wi, h, -w);
        pSolid->AddBox(-t, w, -t, -wi, -h, w, -h, -wi);
    }
    return true;
}

bool KRBeamCrossSectionChannel::DescribeSolid(SolidDescription* pSolid) const
{
    const float h = m_fHeight / 2.0f;
    const float w = m_fWidth / 2.0f;
    const float wi = w - m_fThicknessWeb;
    const float t = h - m_fThicknessFlange;
    const float topInner = h - m_fThicknessFlange;
    if (m_iOrientation == 1)
    {
        pSolid->AddBox(-h, w, -h, wi, h, w, h, wi);
        pSolid->AddBox(topInner, wi, topInner, -w, h, wi, h, -w);
        pSolid->AddBox(-h, wi, -h, -w, -t, wi, -t, -w);
    }
    else
    {
        pSolid->AddBox(-h, -w, -h, -wi, h, -w, h, -wi);
        pSolid->AddBox(topInner, w, topInner, -wi, h, w, h, -wi);
        pSolid->AddBox(-h, w, -h, -wi, -t, w, -t, -wi);
    }
    return true;
}

bool KRBeamCrossSectionUnsymmetricI::DescribeSolid(SolidDescription* pSolid) const
{
    const float h = m_fHeight / 2.0f;
    const float bn = m_fWidthBottom - m_fWidthBottomPos;
    const float tn = m_fWidthTop - m_fWidthTopPos;
    const float bottomInner = -h + m_fThicknessBottom;
    const float topInner = h - m_fThicknessTop;
    const float tw = m_fThicknessWeb / 2.0f;
    pSolid->AddBox(-h, m_fWidthBottomPos, -h, -bn, bottomInner, m_fWidthBottomPos, bottomInner, -bn);
    pSolid->AddBox(h, m_fWidthTopPos, h, -tn, topInner, m_fWidthTopPos, topInner, -tn);
    pSolid->AddBox(-h, tw, -h, -tw, h, tw, h, -tw);
    // Its flange widths are measured from the other side.
    pSolid->bFlipOffsetY = true;
    return true;
}

bool KRBeamCrossSectionCylinder::DescribeSolid(SolidDescription* pSolid) const
{
    pSolid->kind = SolidDescription::CYLINDER;
    pSolid->fRadius = m_fOuterDiameter * 0.5f;
    pSolid->uiNumSlices = m_uiNumSlices;
    return true;
}

bool KRBeamCrossSectionPipe::DescribeSolid(SolidDescription* pSolid) const
{
    pSolid->kind = SolidDescription::PIPE;
    pSolid->fRadius = m_fOuterDiameter * 0.5f;
    pSolid->fInnerRadius = pSolid->fRadius - m_fThickness;
    pSolid->uiNumSlices = m_uiNumSlices;
    return true;
}

bool KRBeamCrossSectionCone::DescribeSolid(SolidDescription* pSolid) const
{
    // OuterDiameter2 shapes nothing: the cone narrows to a point.
    pSolid->kind = SolidDescription::CONE;
    pSolid->fRadius = m_fOuterDiameter1 * 0.5f;
    pSolid->uiNumSlices = m_uiNumSlices;
    return true;
}
