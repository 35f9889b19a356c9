#pragma once

// Extrudes one particle trace into a triangle mesh around its path: a tube of
// 12 nodes per ring or a flat ribbon of 8 (four sides of two nodes each, so
// every side is shaded flat), with a normal per node and, for fringes, a
// texture coordinate per node from a scalar mapper. The mesh is handed out as
// a drawable whose index window can be narrowed to the part of the trace up
// to a point, so a trace can grow while an animation runs.
//
// One extruder makes one extrusion. Ends are left open.

#include "zvlObject.h"
#include "zvlRef.h"

#include <vector>

class KRParticleTraceData;
class KRVector;

namespace zvl {
class DrawableGeo;
class ScalarMapper;
template <typename T> class Array;
template <typename T> class Vector2;
template <typename T> class Vector3;
} // namespace zvl

class KRParticleTraceExtruder : public zvl::Object
{
public:
    // Holds a reference to the trace.
    explicit KRParticleTraceExtruder(KRParticleTraceData* pTraceData);
    ~KRParticleTraceExtruder() override;

    // A tube of the radius; with a mapper, fringe texture coordinates of the
    // trace's mapped scalars (when it has them).
    [[nodiscard]] bool MakeCylinderExtrusion(float fRadius, const zvl::ScalarMapper* pScalarMapper);
    // A ribbon whose width lies along the trace's orientation.
    [[nodiscard]] bool MakeRibbonExtrusion(float fWidth, float fThickness, const zvl::ScalarMapper* pScalarMapper);
    // The extrusion of the trace; a trace of fewer than two points makes none.
    [[nodiscard]] bool InternalCreateExtrusion(bool bTube, float fRadius, float fWidth, float fThickness,
                                               const KRParticleTraceData& traceData,
                                               const zvl::ScalarMapper* scalarMapper);

    // One tube ring of iNumNodes nodes at the position, around the axis
    // halfway between the previous and the current direction. The first node
    // lies in the direction of the orientation (projected into the ring's
    // plane when bProjectOrientation). At a bend the ring is stretched in the
    // bend plane by 1 / cos(bend / 2), the bend capped at 60 degrees, so that
    // neighbouring segments meet in the ring's plane. Normals may be null.
    [[nodiscard]] bool ComputeCylinderJointNodes(const KRVector& position, KRVector orientation, KRVector prevDirection,
                                                 KRVector curDirection, int iNumNodes, zvl::Vector3<float>* pNodes,
                                                 zvl::Vector3<float>* pNormals, bool bProjectOrientation,
                                                 const float& fRadius) const;
    // One ribbon ring of 8 nodes: width along the orientation, thickness
    // across it and the path. Normals may be null.
    [[nodiscard]] bool ComputeRibbonJointNodes(const KRVector& position, KRVector orientation, KRVector prevDirection,
                                               KRVector curDirection, zvl::Vector3<float>* pNodes,
                                               zvl::Vector3<float>* pNormals, float fWidth, float fThickness) const;

    // A new drawable over the extrusion's arrays, with one scoped set of all
    // its triangles; empty when the extrusion has no triangles.
    zvl::ref<zvl::DrawableGeo> CreateDrawableGeo() const;
    // Narrows a drawable made by CreateDrawableGeo to the trace between two
    // of its points: the triangles joining the rings from the start point's
    // up to the end point's. Start and end equal draw nothing.
    void UpdateDrawableGeo(unsigned int uiStartTracePointIdx, unsigned int uiEndTracePointIdx,
                           zvl::DrawableGeo* geo) const;

private:
    zvl::ref<KRParticleTraceData> m_pTraceData;
    zvl::ref<zvl::Array<zvl::Vector3<float>>> m_vertices;
    zvl::ref<zvl::Array<zvl::Vector3<float>>> m_normals;
    zvl::ref<zvl::Array<zvl::Vector2<float>>> m_textureCoords;
    zvl::ref<zvl::Array<unsigned int>> m_triIndices;
    // Per trace point: the first node of its ring (of the next ring for a
    // skipped point), and the number of triangle indices emitted up to and
    // including it, minus one (all bits set while none is).
    std::vector<unsigned int> m_tracePointStartConnectIdx;
    std::vector<unsigned int> m_tracePointEndConnectIdx;
};
