#pragma once

// Generators of simple solids, written into a triangle builder. Each appends
// its vertices behind those already in the builder and indexes only its own.
// Round solids stand along +Z from z = 0, their slices starting at +X and
// running counterclockwise seen from +Z. Vertices carry no normals: where a
// solid is meant to look faceted its facets get vertices of their own, where
// it is meant to look smooth neighbouring facets share them.
//
// The vertex order documented per generator is a contract: callers attach
// data (node numbers) to vertices by position.
//
// Beside the solids: face normals of quads and polygons and the compaction of
// an index array to the vertices it uses, for the mesh helpers.

#include <cstddef>

namespace zvl {

class GeometryBuilderTriangles;
template <typename T> class Vector3;
template <typename T> class ValueArray;
template <typename T> class Array;

class GeometryUtils
{
public:
    GeometryUtils() = delete;

    // A hexahedron from its corners: 0 to 3 outline one end face in order
    // around it, 4 to 7 the other end face, corner 4 + k opposite corner k.
    // Adds 24 vertices, six quads of four: the face of corners 0 to 3, the
    // face of corners 4 to 7, then side k = 0 to 3 as the corners
    // 4 + (k+1)%4, (k+1)%4, k, 4 + k. Every face is wound to face out of the
    // box, whichever way round the outline runs.
    static void createBox(const Vector3<float> corners[8], GeometryBuilderTriangles* builder);
    // The axis-aligned box between two corners: the hexahedron above with
    // corners 0 to 3 the face at min z (counterclockwise from min seen from
    // +Z) and 4 to 7 the face at max z.
    static void createBox(const Vector3<float>& min, const Vector3<float>& max, GeometryBuilderTriangles* builder);

    // A sphere of the radius around the origin, smooth: the north pole
    // (+Z), then numStacks - 1 rings of numSlices vertices from north to
    // south, then the south pole; triangles face outwards. Fewer than 3
    // slices or 2 stacks add nothing.
    static void createSphere(float radius, unsigned int numSlices, unsigned int numStacks,
                             GeometryBuilderTriangles* builder);

    // The mantle of a cylinder or truncated cone from radius bottomRadius at
    // z = 0 to topRadius at z = height, the top centre moved by (topOffsetX,
    // topOffsetY), cut into numPolysZDir segments along the axis. Adds
    // numPolysZDir + 1 rings of numSlices vertices, the ring at z = 0 first;
    // then, for each closed end, a ring of its own and a centre vertex
    // (bottom before top). With normalsOutwards the mantle faces away from the
    // axis, else towards it; closing discs face away from the solid.
    static void createObliqueCylinder(float bottomRadius, float topRadius, float height, float topOffsetX,
                                      float topOffsetY, unsigned int numSlices, bool normalsOutwards, bool closedBot,
                                      bool closedTop, unsigned int numPolysZDir, GeometryBuilderTriangles* builder);

    // The same solid with four vertices of its own per facet: per axial
    // segment (the lowest first) and facet, the facet's lower edge in slice
    // order, then its upper edge in reverse. Closing discs as above.
    static void createObliqueCylinderFlatShading(float bottomRadius, float topRadius, float height, float topOffsetX,
                                                 float topOffsetY, unsigned int numSlices, bool normalsOutwards,
                                                 bool closedBot, bool closedTop, unsigned int numPolysZDir,
                                                 GeometryBuilderTriangles* builder);

    // A flat ring in the plane z = 0 facing +Z: numSlices vertices on the
    // outer radius, then numSlices on the inner one (an inner radius of 0
    // gives a full disc whose inner ring collapses onto the centre).
    static void createDisc(float outerRadius, float innerRadius, unsigned int numSlices,
                           GeometryBuilderTriangles* builder);

    // A cone of radius bottomRadius at z = 0 with its apex at z = height:
    // the numSlices base-ring vertices, then the apex as one vertex
    // (singleTopNode) or one per facet; then, when closedBot, a base ring of
    // its own and a centre vertex, facing -Z.
    static void createCone(float bottomRadius, float height, unsigned int numSlices, bool normalsOutwards,
                           bool closedBot, bool singleTopNode, GeometryBuilderTriangles* builder);

    // The unit normal of the quad p0 p1 p2 p3 (counterclockwise seen from
    // the side it faces): the cross product of its diagonals, which weighs
    // all four corners alike and so suits quads that are not quite planar.
    // The zero vector for a quad that has no area.
    static Vector3<float> quadNormal(const Vector3<float>& p0, const Vector3<float>& p1, const Vector3<float>& p2,
                                     const Vector3<float>& p3);

    // The unit normal of the polygon whose corners are the vertices at
    // indices[0 .. numIndices - 1], in order (Newell's sum, exact for planar
    // polygons, the best-fit plane's normal otherwise). The zero vector for
    // fewer than 3 corners, a polygon without area, or an index outside the
    // vertex array (asserted).
    static Vector3<float> polygonNormal(const ValueArray<Vector3<float>>& vertices, const unsigned int* indices,
                                        size_t numIndices);

    // Renumbers the indices to the vertices they use. newIndices gets one
    // entry per input index and newToOldMapping one entry per distinct vertex
    // used, in order of first use, holding that vertex's input index; new
    // index k names the kept vertex whose mapping entry is input index k.
    // An input index at or beyond maxVertexCount is a caller error (asserted):
    // it gets UNDEFINED_UINT and keeps no vertex. Both outputs are replaced.
    static void removeUnusedVertices(const ValueArray<unsigned int>& indices, Array<unsigned int>* newIndices,
                                     Array<unsigned int>* newToOldMapping, unsigned int maxVertexCount);
};

} // namespace zvl
