// The generators compute every ring point from its slice angle directly (no
// table), so a call allocates nothing beyond what the builder grows by, and
// reserve the builder's room up front: a caller that reuses one builder for
// many solids reaches a steady state without allocations.

#include "zvlGeometryUtils.h"

#include "zvlAssert.h"
#include "zvlGeometryBuilderTriangles.h"
#include "zvlVector3.h"

#include <cmath>

namespace zvl {

namespace {

const double kTwoPi = 6.283185307179586;

// Slice 0 lies at +X; with 4 slices, slice 1 is a quarter turn on, at (offsetX, offsetY + radius).
// The angle is worked out in double and only its cosine and sine are narrowed to float.
Vec3f RingPoint(float radius, float offsetX, float offsetY, float z, unsigned int slice, unsigned int numSlices)
{
    const double angle = kTwoPi * static_cast<double>(slice) / static_cast<double>(numSlices);
    return Vec3f(radius * static_cast<float>(std::cos(angle)) + offsetX,
                 radius * static_cast<float>(std::sin(angle)) + offsetY, z);
}

// Adds a ring; returns the index of its first vertex.
unsigned int AddRing(GeometryBuilderTriangles* builder, float radius, float offsetX, float offsetY, float z,
                     unsigned int numSlices)
{
    // Read before the loop, because each addVertex raises the count. Slice i of the ring is then
    // vertex first + i.
    const unsigned int first = static_cast<unsigned int>(builder->vertexCount());
    for (unsigned int i = 0; i < numSlices; ++i)
        builder->addVertex(RingPoint(radius, offsetX, offsetY, z, i, numSlices));
    return first;
}

// A quad whose corners run counterclockwise seen from its front side; with
// bFront false it is wound to face the other way.
void AddQuadFacing(GeometryBuilderTriangles* builder, unsigned int a, unsigned int b, unsigned int c, unsigned int d,
                   bool bFront)
{
    // Both orders start at a, so the quad is split along the diagonal a to c whichever way it
    // faces; only the winding changes.
    if (bFront)
        builder->addQuad(a, b, c, d);
    else
        builder->addQuad(a, d, c, b);
}

// A closing disc of its own ring and centre; faces +Z when bUp, else -Z.
void AddClosingDisc(GeometryBuilderTriangles* builder, float radius, float offsetX, float offsetY, float z,
                    unsigned int numSlices, bool bUp)
{
    // The ring goes in before the centre because callers rely on the documented vertex order. The
    // disc shares no vertex with the mantle, which keeps the edge between them sharp.
    const unsigned int ring = AddRing(builder, radius, offsetX, offsetY, z, numSlices);
    const unsigned int centre = builder->addVertex(Vec3f(offsetX, offsetY, z));
    for (unsigned int i = 0; i < numSlices; ++i)
    {
        // The modulo closes the fan: with 8 slices, i = 7 gives (7 + 1) % 8 = 0, the first ring
        // vertex.
        const unsigned int next = ring + (i + 1) % numSlices;
        if (bUp)
            builder->addTriangle(centre, ring + i, next);
        else
            builder->addTriangle(centre, next, ring + i);
    }
}

// Describes a mantle by its two ends and works out any ring between them. Callers fill it with a
// brace list in the order of the fields, so reordering the fields or adding a constructor affects
// both cylinder generators. Both counts must be above zero, which the generators check first.
struct CylinderShape
{
    float bottomRadius, topRadius, height, topOffsetX, topOffsetY;
    unsigned int numSlices, numSegments;

    // Ring k of numSegments + 1, interpolated linearly from bottom to top;
    // the end rings take the end values exactly.
    float Radius(unsigned int k) const { return Lerp(bottomRadius, topRadius, k); }
    float OffsetX(unsigned int k) const { return Lerp(0.0f, topOffsetX, k); }
    float OffsetY(unsigned int k) const { return Lerp(0.0f, topOffsetY, k); }
    float Z(unsigned int k) const { return Lerp(0.0f, height, k); }
    Vec3f Point(unsigned int k, unsigned int slice) const
    {
        // The modulo lets callers ask for slice + 1 on the last facet. Slice numSlices becomes
        // slice 0 and gives exactly the same floats, where the sine of a full turn would come out
        // slightly off zero.
        return RingPoint(Radius(k), OffsetX(k), OffsetY(k), Z(k), slice % numSlices, numSlices);
    }

private:
    float Lerp(float atBottom, float atTop, unsigned int k) const
    {
        if (k == 0)
            return atBottom;
        // Returning the end value avoids the rounding of atBottom + (atTop - atBottom), so the
        // last ring meets the closing disc, which uses the top values directly.
        if (k >= numSegments)
            return atTop;
        // From radius 2 to radius 1 over 4 segments, ring 1 gets 2 + (1 - 2) * 0.25 = 1.75.
        return atBottom + (atTop - atBottom) * (static_cast<float>(k) / static_cast<float>(numSegments));
    }
};

// Called after the mantle is complete, so the closing vertices come last, bottom before top. The
// discs take no notice of normalsOutwards: the bottom faces -Z and the top +Z either way.
void AddCylinderEnds(GeometryBuilderTriangles* builder, const CylinderShape& shape, bool closedBot, bool closedTop)
{
    if (closedBot)
        AddClosingDisc(builder, shape.bottomRadius, 0.0f, 0.0f, 0.0f, shape.numSlices, false);
    if (closedTop)
        AddClosingDisc(builder, shape.topRadius, shape.topOffsetX, shape.topOffsetY, shape.height, shape.numSlices,
                       true);
}

unsigned int ClosingVertexCount(unsigned int numSlices, bool closedBot, bool closedTop)
{
    // Each disc has a ring and one centre: with 32 slices, one closed end needs 33 vertices, two
    // need 66 and none needs 0.
    return (numSlices + 1) * ((closedBot ? 1u : 0u) + (closedTop ? 1u : 0u));
}

} // namespace

void GeometryUtils::createBox(const Vec3f corners[8], GeometryBuilderTriangles* builder)
{
    ZVL_ASSERT_RETURN(corners && builder, );

    // Outward when the first face's winding normal points away from the
    // second face; a collapsed box has no inside and keeps the given winding.
    const Vec3f n0 = (corners[2] - corners[0]).cross(corners[3] - corners[1]);
    const Vec3f towardsSecond = (corners[4] + corners[5] + corners[6] + corners[7]) -
                                (corners[0] + corners[1] + corners[2] + corners[3]);
    // For a unit box with corners 0 to 3 counterclockwise at z = 0 and the others at z = 1, n0 is
    // (0, 0, 2) and towardsSecond is (0, 0, 4). Their product 8 is positive, so the first face
    // would look into the box and every face is turned round. Negating the comparison puts a
    // product of 0 on the side of the given winding.
    const bool bAsGiven = !(n0.dot(towardsSecond) > 0.0f);

    Vec3f quads[24];
    for (int i = 0; i < 8; ++i)
        quads[i] = corners[i];
    for (int k = 0; k < 4; ++k)
    {
        // Side k spans the outline edge from corner k to corner next; side 3 wraps round to corner
        // 0. For k = 0 the quad is made of corners 5, 1, 0 and 4. Corners are copied for each face
        // so that no two faces share a vertex.
        const int next = (k + 1) % 4;
        quads[8 + 4 * k + 0] = corners[4 + next];
        quads[8 + 4 * k + 1] = corners[next];
        quads[8 + 4 * k + 2] = corners[k];
        quads[8 + 4 * k + 3] = corners[4 + k];
    }
    builder->reserve(builder->vertexCount() + 24, builder->triangleCount() + 12);
    const unsigned int v = builder->addVertices(quads, 24);

    // The first face and the sides follow the outline's winding; the second
    // face runs its outline the other way round.
    AddQuadFacing(builder, v, v + 1, v + 2, v + 3, bAsGiven);
    // Only the index order is reversed here; the vertices stay stored as corners 4 to 7, which the
    // documented layout needs.
    AddQuadFacing(builder, v + 4, v + 7, v + 6, v + 5, bAsGiven);
    for (unsigned int k = 0; k < 4; ++k)
    {
        const unsigned int q = v + 8 + 4 * k;
        AddQuadFacing(builder, q, q + 1, q + 2, q + 3, bAsGiven);
    }
}

void GeometryUtils::createObliqueCylinder(float bottomRadius, float topRadius, float height, float topOffsetX,
                                          float topOffsetY, unsigned int numSlices, bool normalsOutwards,
                                          bool closedBot, bool closedTop, unsigned int numPolysZDir,
                                          GeometryBuilderTriangles* builder)
{
    ZVL_ASSERT_RETURN(builder, );
    ZVL_ASSERT_RETURN(numSlices > 0 && numPolysZDir > 0, );
    const CylinderShape shape = {bottomRadius, topRadius, height, topOffsetX, topOffsetY, numSlices, numPolysZDir};

    // The request is for totals, so what the builder already holds is added in. With 8 slices, 2
    // segments and both ends closed, the solid needs 24 + 18 = 42 vertices and 32 + 16 = 48
    // triangles. The last term leaves room for two discs even when an end is open.
    builder->reserve(builder->vertexCount() + (numPolysZDir + 1) * numSlices +
                             ClosingVertexCount(numSlices, closedBot, closedTop),
                     builder->triangleCount() + 2 * numPolysZDir * numSlices + 2 * numSlices);
    const unsigned int first = static_cast<unsigned int>(builder->vertexCount());
    // Runs up to and including numPolysZDir, as n segments lie between n + 1 rings.
    for (unsigned int k = 0; k <= numPolysZDir; ++k)
        AddRing(builder, shape.Radius(k), shape.OffsetX(k), shape.OffsetY(k), shape.Z(k), numSlices);
    for (unsigned int k = 0; k < numPolysZDir; ++k)
    {
        // The rings lie one behind the other, so ring k starts k * numSlices after the first and
        // the ring above it follows directly. This holds only while nothing else is added between
        // the rings.
        const unsigned int lower = first + k * numSlices;
        const unsigned int upper = lower + numSlices;
        for (unsigned int i = 0; i < numSlices; ++i)
        {
            const unsigned int next = (i + 1) % numSlices;
            // Seen from outside, with positive radii and height, this order runs counterclockwise:
            // along the lower edge, up, then back along the upper edge.
            AddQuadFacing(builder, lower + i, lower + next, upper + next, upper + i, normalsOutwards);
        }
    }
    AddCylinderEnds(builder, shape, closedBot, closedTop);
}

void GeometryUtils::createObliqueCylinderFlatShading(float bottomRadius, float topRadius, float height,
                                                     float topOffsetX, float topOffsetY, unsigned int numSlices,
                                                     bool normalsOutwards, bool closedBot, bool closedTop,
                                                     unsigned int numPolysZDir, GeometryBuilderTriangles* builder)
{
    ZVL_ASSERT_RETURN(builder, );
    ZVL_ASSERT_RETURN(numSlices > 0 && numPolysZDir > 0, );
    const CylinderShape shape = {bottomRadius, topRadius, height, topOffsetX, topOffsetY, numSlices, numPolysZDir};

    // Each mantle quad brings four vertices: 8 slices and 2 segments make 64, and two closed ends
    // add 18.
    builder->reserve(builder->vertexCount() + 4 * numPolysZDir * numSlices +
                             ClosingVertexCount(numSlices, closedBot, closedTop),
                     builder->triangleCount() + 2 * numPolysZDir * numSlices + 2 * numSlices);
    for (unsigned int k = 0; k < numPolysZDir; ++k)
    {
        for (unsigned int i = 0; i < numSlices; ++i)
        {
            // Neighbouring facets compute their common corners from the same arguments, so the
            // copies match exactly and no gap opens. Facet i of segment k starts 4 * (k *
            // numSlices + i) vertices into the solid; with 8 slices, facet 2 of segment 1 starts
            // at 40.
            const Vec3f facet[4] = {shape.Point(k, i), shape.Point(k, i + 1), shape.Point(k + 1, i + 1),
                                    shape.Point(k + 1, i)};
            const unsigned int v = builder->addVertices(facet, 4);
            AddQuadFacing(builder, v, v + 1, v + 2, v + 3, normalsOutwards);
        }
    }
    AddCylinderEnds(builder, shape, closedBot, closedTop);
}

void GeometryUtils::createDisc(float outerRadius, float innerRadius, unsigned int numSlices,
                               GeometryBuilderTriangles* builder)
{
    ZVL_ASSERT_RETURN(builder, );
    ZVL_ASSERT_RETURN(numSlices > 0, );
    builder->reserve(builder->vertexCount() + 2 * numSlices, builder->triangleCount() + 2 * numSlices);
    const unsigned int outer = AddRing(builder, outerRadius, 0.0f, 0.0f, 0.0f, numSlices);
    const unsigned int inner = AddRing(builder, innerRadius, 0.0f, 0.0f, 0.0f, numSlices);
    for (unsigned int i = 0; i < numSlices; ++i)
    {
        const unsigned int next = (i + 1) % numSlices;
        // With an inner radius of 0 the second triangle of each quad has no area, but it is still
        // added. The counts thus depend on numSlices alone: 8 slices give 16 vertices and 16
        // triangles.
        builder->addQuad(outer + i, outer + next, inner + next, inner + i);
    }
}

void GeometryUtils::createCone(float bottomRadius, float height, unsigned int numSlices, bool normalsOutwards,
                               bool closedBot, bool singleTopNode, GeometryBuilderTriangles* builder)
{
    ZVL_ASSERT_RETURN(builder, );
    ZVL_ASSERT_RETURN(numSlices > 0, );
    const unsigned int numApex = singleTopNode ? 1 : numSlices;
    // With 8 slices, separate apex vertices and a closed base this comes to 8 + 8 + 9 = 25
    // vertices. The triangles are 8 for the mantle and 8 for the base, the latter reserved even
    // when the base is open.
    builder->reserve(builder->vertexCount() + numSlices + numApex + (closedBot ? numSlices + 1 : 0),
                     builder->triangleCount() + 2 * numSlices);
    const unsigned int base = AddRing(builder, bottomRadius, 0.0f, 0.0f, 0.0f, numSlices);
    // Taken after the base ring and before the apex vertices, so it names the first of them.
    const unsigned int apex = static_cast<unsigned int>(builder->vertexCount());
    for (unsigned int i = 0; i < numApex; ++i)
        builder->addVertex(Vec3f(0.0f, 0.0f, height));
    for (unsigned int i = 0; i < numSlices; ++i)
    {
        const unsigned int next = base + (i + 1) % numSlices;
        // Separate apex vertices coincide in position but differ in index, so callers can attach
        // different data to the tip of each facet. The base ring stays shared between neighbours.
        const unsigned int top = singleTopNode ? apex : apex + i;
        if (normalsOutwards)
            builder->addTriangle(base + i, next, top);
        else
            builder->addTriangle(base + i, top, next);
    }
    if (closedBot)
        AddClosingDisc(builder, bottomRadius, 0.0f, 0.0f, 0.0f, numSlices, false);
}

} // namespace zvl
