// Tube and ribbon extrusion of a particle trace.
//
// Strategy: one ring of nodes per trace point, in the plane halfway between
// the segments before and after it, and two triangles per ring node joining
// it to the previous ring. The ring's first node follows an orientation that
// is carried along the path (projected into each new ring plane), so the
// rings do not twist; a trace's own orientations, where defined, override it.
// Points that coincide with the next one get no ring.
//
// Traces have thousands of points and a display has many traces, so every
// array is allocated once per trace at full size (vertices, normals) or
// reserved for the full count (indices, texture coordinates) and filled
// ring by ring through raw pointers; the mapper is asked once per ring.

#include "Algorithms/KROParticleTraceExtruder.h"

#include "Foundation/KROMath.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Foundation/KROPlane.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlDrawableGeo.h"
#include "zvlPrimitiveSet.h"
#include "zvlScalarMapper.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const int kTubeNodes = 12;
const int kRibbonNodes = 8;
// π/3 and 2π as single-precision values.
const double kMaxBendAngle = 1.0471975803375244;
const double kTwoPiFloat = 6.2831854820251465;
const double kHalfPi = 1.5707963267948966;

// Unit sum of two directions; false (and zero) when they cancel.
bool UnitSum(const KRVector& a, const KRVector& b, KRVector* pSum)
{
    *pSum = a + b;
    return pSum->Normalize();
}

// The orientation of the next ring: the trace's own where it has a usable
// one, else the carried one turned into the plane across the path.
KRVector NextOrientation(const KRVector& carried, const KRVector& prevDirection, const KRVector& curDirection,
                         const KRVector* pOwn)
{
    KRVector orientation = carried;
    if (pOwn && !pOwn->IsUndefined() && !pOwn->IsZero(false))
    {
        orientation = *pOwn;
    }
    else
    {
        KRVector across;
        UnitSum(curDirection, prevDirection, &across);
        if (!orientation.ProjectVectorOntoPlane(across))
            orientation = across.GetPerpendicularVector();
    }
    // A projection too short to normalise counts as parallel as well.
    if (!orientation.Normalize())
    {
        KRVector across;
        UnitSum(curDirection, prevDirection, &across);
        orientation = across.GetPerpendicularVector();
        orientation.Normalize();
    }
    return orientation;
}

} // namespace

KRParticleTraceExtruder::KRParticleTraceExtruder(KRParticleTraceData* pTraceData) : m_pTraceData(pTraceData)
{
    ZVL_ASSERT(pTraceData);
}

KRParticleTraceExtruder::~KRParticleTraceExtruder() = default;

bool KRParticleTraceExtruder::MakeCylinderExtrusion(float fRadius, const zvl::ScalarMapper* pScalarMapper)
{
    ZVL_ASSERT_RETURN(m_pTraceData, false);
    return InternalCreateExtrusion(true, fRadius, 0.0f, 0.0f, *m_pTraceData, pScalarMapper);
}

bool KRParticleTraceExtruder::MakeRibbonExtrusion(float fWidth, float fThickness,
                                                  const zvl::ScalarMapper* pScalarMapper)
{
    ZVL_ASSERT_RETURN(m_pTraceData, false);
    return InternalCreateExtrusion(false, 0.0f, fWidth, fThickness, *m_pTraceData, pScalarMapper);
}

bool KRParticleTraceExtruder::InternalCreateExtrusion(bool bTube, float fRadius, float fWidth, float fThickness,
                                                      const KRParticleTraceData& traceData,
                                                      const zvl::ScalarMapper* scalarMapper)
{
    ZVL_ASSERT_RETURN(m_vertices.isNull(), false);
    ZVL_ASSERT_RETURN(m_normals.isNull(), false);
    ZVL_ASSERT_RETURN(m_textureCoords.isNull(), false);
    ZVL_ASSERT_RETURN(m_triIndices.isNull(), false);

    const int iNumPoints = traceData.GetNumPoints();
    if (iNumPoints < 2)
        return true;
    const unsigned int N = bTube ? kTubeNodes : kRibbonNodes;
    ZVL_ASSERT_RETURN(static_cast<unsigned int>(iNumPoints) <= UINT_MAX / (6 * N), false);
    const size_t numNodes = static_cast<size_t>(iNumPoints) * N;
    const bool bHasMapScalars = traceData.HasMapScalars();
    const bool bHasOrientations = traceData.HasOrientations();

    m_vertices = new zvl::Array<zvl::Vec3f>(numNodes);
    m_normals = new zvl::Array<zvl::Vec3f>(numNodes);
    m_triIndices = new zvl::Array<unsigned int>;
    // Two triangles per tube node, per ribbon side.
    const size_t indicesPerJoint = bTube ? 6 * N : 3 * N;
    m_triIndices->reserve(static_cast<size_t>(iNumPoints - 1) * indicesPerJoint);
    if (bHasMapScalars && scalarMapper)
    {
        m_textureCoords = new zvl::Array<zvl::Vec2f>;
        m_textureCoords->reserve(numNodes);
    }
    m_tracePointStartConnectIdx.assign(static_cast<size_t>(iNumPoints), 0u);
    m_tracePointEndConnectIdx.assign(static_cast<size_t>(iNumPoints), UINT_MAX);

    const KRVector* pPositions = traceData.GetPositionArray().GetDataPtr();
    zvl::Vec3f* pNodes = m_vertices->ptr();
    zvl::Vec3f* pNormals = m_normals->ptr();
    KRVector orientation = KR_XAXIS_VEC;
    KRVector prevDirection(0.0, 0.0, 0.0);
    unsigned int uiRing = 0;       // first node of the next ring
    unsigned int uiPrevRing = 0;   // first node of the last ring written
    bool bHaveRing = false;

    for (int i = 0; i < iNumPoints; ++i)
    {
        const KRVector curDirection = i + 1 < iNumPoints ? pPositions[i + 1] - pPositions[i] : prevDirection;
        if (i == 0)
            prevDirection = curDirection;
        m_tracePointStartConnectIdx[static_cast<size_t>(i)] = uiRing;

        if (!curDirection.IsZero(false))
        {
            orientation = NextOrientation(orientation, prevDirection, curDirection,
                                          bHasOrientations ? &traceData.GetOrientation(i) : nullptr);
            // The joints fill the extrusion's own node arrays, which are
            // never null here.
            if (bTube)
                static_cast<void>(ComputeCylinderJointNodes(pPositions[i], orientation, prevDirection, curDirection,
                                                            kTubeNodes, pNodes + uiRing, pNormals + uiRing, true,
                                                            fRadius));
            else
                static_cast<void>(ComputeRibbonJointNodes(pPositions[i], orientation, prevDirection, curDirection,
                                                          pNodes + uiRing, pNormals + uiRing, fWidth, fThickness));

            if (m_textureCoords.notNull())
            {
                ZVL_ASSERT(bHasMapScalars && scalarMapper);
                const zvl::Vec2f textureCoord = scalarMapper->mapToTextureCoord(traceData.GetMapScalarValue(i));
                for (unsigned int k = 0; k < N; ++k)
                    m_textureCoords->add(textureCoord);
            }

            if (bHaveRing)
            {
                // Tube: every node pair of the ring; ribbon: every side's two nodes.
                const unsigned int C = uiRing;
                const unsigned int P = uiPrevRing;
                const unsigned int uiStep = bTube ? 1 : 2;
                for (unsigned int j = 0; j < N; j += uiStep)
                {
                    const unsigned int next = bTube ? (j + 1) % N : j + 1;
                    const unsigned int aTriangles[6] = {C + j, P + j, P + next, C + j, P + next, C + next};
                    for (unsigned int k = 0; k < 6; ++k)
                        m_triIndices->add(aTriangles[k]);
                }
            }
            bHaveRing = true;
            uiPrevRing = uiRing;
            prevDirection = curDirection;
            uiRing += N;
        }
        m_tracePointEndConnectIdx[static_cast<size_t>(i)] = static_cast<unsigned int>(m_triIndices->size()) - 1u;
    }

    m_vertices->resize(uiRing);
    m_normals->resize(uiRing);
    m_triIndices->squeeze();
    if (m_textureCoords.notNull())
        m_textureCoords->squeeze();
    return true;
}

bool KRParticleTraceExtruder::ComputeCylinderJointNodes(const KRVector& position, KRVector orientation,
                                                        KRVector prevDirection, KRVector curDirection, int iNumNodes,
                                                        zvl::Vec3f* pNodes, zvl::Vec3f* pNormals,
                                                        bool bProjectOrientation, const float& fRadius) const
{
    ZVL_ASSERT_RETURN(pNodes, false);
    KRVector normal;
    if (!UnitSum(prevDirection, curDirection, &normal))
        normal = KR_ZAXIS_VEC;

    if (bProjectOrientation)
    {
        if (KRVectorsParallell(orientation, normal))
            orientation = normal == KR_XAXIS_VEC ? KR_YAXIS_VEC : KR_XAXIS_VEC;
        KRPlane plane;
        plane.SetFromPointAndNormal(position, normal);
        KRVector projOrientation(0.0, 0.0, 0.0);
        // A failed projection leaves the zero vector, which the check below
        // reports.
        static_cast<void>(plane.ProjectVector(orientation, &projOrientation));
        ZVL_ASSERT(projOrientation.Length() > 0);
        orientation = projOrientation;
    }
    else
    {
        ZVL_ASSERT(KRFeq(KRVectorGetAngle(normal, orientation, false), kHalfPi, static_cast<double>(KR_FLOAT_TOLERANCE)));
    }

    // D is the bend axis (the orientation on a straight run), E lies in the
    // bend plane across the path; the ring is E·R·cos a + D·r·sin a.
    KRVector bendAxis = prevDirection ^ curDirection;
    if (bendAxis.IsZero(true))
        bendAxis = orientation;
    bendAxis.Normalize();
    const KRVector inBend = bendAxis ^ normal;

    const double fBend = std::min(KRVectorGetAngle(prevDirection, curDirection, false), kMaxBendAngle);
    const float fStretched = fRadius / static_cast<float>(std::cos(fBend / 2.0));
    const double fR = static_cast<double>(fStretched);
    const double fr = static_cast<double>(fRadius);

    // Start at the node that lies towards the orientation.
    double fAngle = KRVectorGetAngle(orientation, inBend, false);
    const KRVector firstNode = inBend * (fR * std::cos(fAngle)) + bendAxis * (fr * std::sin(fAngle));
    if (KRVectorGetAngle(firstNode, orientation, false) > 0.1)
        fAngle = -fAngle;

    const double fStep = kTwoPiFloat / iNumNodes;
    for (int i = 0; i < iNumNodes; ++i, fAngle += fStep)
    {
        const double c = static_cast<double>(static_cast<float>(std::cos(fAngle)));
        const double s = static_cast<double>(static_cast<float>(std::sin(fAngle)));
        pNodes[i] = KRZvlConvertApi::toVec3f(position + inBend * (fR * c) + bendAxis * (fr * s));
        if (pNormals)
        {
            KRVector nodeNormal = inBend * (fr * c) + bendAxis * (fR * s);
            nodeNormal.Normalize();
            pNormals[i] = KRZvlConvertApi::toVec3f(nodeNormal);
        }
    }
    return true;
}

bool KRParticleTraceExtruder::ComputeRibbonJointNodes(const KRVector& position, KRVector orientation,
                                                      KRVector prevDirection, KRVector curDirection,
                                                      zvl::Vec3f* pNodes, zvl::Vec3f* pNormals, float fWidth,
                                                      float fThickness) const
{
    ZVL_ASSERT_RETURN(pNodes, false);
    KRVector path;
    UnitSum(prevDirection, curDirection, &path);
    KRVector side = path ^ orientation;
    side.Normalize();

    const KRVector w = orientation * static_cast<double>(fWidth / 2.0f);
    const KRVector h = side * static_cast<double>(fThickness / 2.0f);
    const KRVector aNodes[kRibbonNodes] = {position + w + h, position - w + h, position - w + h, position - w - h,
                                           position - w - h, position + w - h, position + w - h, position + w + h};
    const KRVector aNormals[kRibbonNodes] = {side, side, -orientation, -orientation, -side, -side,
                                             orientation, orientation};
    for (int i = 0; i < kRibbonNodes; ++i)
    {
        pNodes[i] = KRZvlConvertApi::toVec3f(aNodes[i]);
        if (pNormals)
            pNormals[i] = KRZvlConvertApi::toVec3f(aNormals[i]);
    }
    return true;
}

zvl::ref<zvl::DrawableGeo> KRParticleTraceExtruder::CreateDrawableGeo() const
{
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    if (m_triIndices.isNull() || m_triIndices->empty())
        return geo;
    zvl::ref<zvl::PrimitiveSetIndexedUIntScoped> triangles = new zvl::PrimitiveSetIndexedUIntScoped(zvl::PT_TRIANGLES);
    triangles->setIndices(m_triIndices.p(), 0, m_triIndices->size());
    geo->addPrimitiveSet(triangles.p());
    geo->setVertexArray(m_vertices.p());
    geo->setNormalArray(m_normals.p());
    geo->setTextureCoordArray(m_textureCoords.p());
    return geo;
}

void KRParticleTraceExtruder::UpdateDrawableGeo(unsigned int uiStartTracePointIdx, unsigned int uiEndTracePointIdx,
                                                zvl::DrawableGeo* geo) const
{
    ZVL_ASSERT_RETURN(geo, );
    if (m_triIndices.isNull() || m_triIndices->empty())
        return;
    ZVL_ASSERT_RETURN(uiStartTracePointIdx <= uiEndTracePointIdx, );
    ZVL_ASSERT_RETURN(uiStartTracePointIdx < m_tracePointStartConnectIdx.size(), );
    ZVL_ASSERT_RETURN(uiEndTracePointIdx < m_tracePointStartConnectIdx.size(), );

    // The window starts behind the triangles emitted up to the start point
    // (none for point 0) and ends with those emitted up to the end point;
    // the end table's "none yet" (all bits set) wraps to a count of 0.
    const unsigned int first = m_tracePointEndConnectIdx[uiStartTracePointIdx] + 1u;
    const unsigned int last = m_tracePointEndConnectIdx[uiEndTracePointIdx];
    const size_t count = static_cast<unsigned int>(last - first + 1u);

    ZVL_ASSERT_RETURN(geo->vertexArray() == m_vertices, );
    ZVL_ASSERT_RETURN(geo->normalArray() == m_normals, );
    ZVL_ASSERT_RETURN(geo->textureCoordArray() == m_textureCoords, );
    ZVL_ASSERT_RETURN(geo->primitiveSetCount() == 1, );

    zvl::PrimitiveSet* pSet = geo->primitiveSet(0);
    if (auto* pUInt = dynamic_cast<zvl::PrimitiveSetIndexedUIntScoped*>(pSet))
        pUInt->setScope(first, count);
    else if (auto* pUShort = dynamic_cast<zvl::PrimitiveSetIndexedUShortScoped*>(pSet))
        pUShort->setScope(first, count);
    else
        ZVL_FAIL_MSG("Invalid drawable config");
}
