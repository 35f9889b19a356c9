/*
 * Puts arrows together from a cylinder and cones. Each public method works out where the pieces
 * go, appendShaft and appendHead build them at the origin, and appendPlaced turns, shifts and
 * appends them to the caller's builder. Settings are limited when read, not when stored, so
 * geometry code has to go through the getters and not the members.
 */
#include "zvlArrowGenerator.h"

#include "zvlAssert.h"
#include "zvlGeometryBuilderTriangles.h"
#include "zvlGeometryUtils.h"

namespace zvl {

ArrowGenerator::ArrowGenerator()
    : m_numSlices(20), m_headRelativeLength(0.2f), m_headRelativeRadius(0.07f), m_shaftRelativeRadius(0.025f)
{
}

unsigned int ArrowGenerator::slices() const
{
    return m_numSlices < 3 ? 3u : m_numSlices;
}

float ArrowGenerator::headLength() const
{
    const float L = m_headRelativeLength;
    // A NaN fails both comparisons and ends up as 0.
    return L > 1.0f ? 1.0f : (L > 0.0f ? L : 0.0f);
}

float ArrowGenerator::headRadius() const
{
    return m_headRelativeRadius > 0.0f ? m_headRelativeRadius : 0.0f;
}

float ArrowGenerator::shaftRadius() const
{
    return m_shaftRelativeRadius > 0.0f ? m_shaftRelativeRadius : 0.0f;
}

void ArrowGenerator::appendPlaced(const GeometryBuilderTriangles& piece, float zBase, bool pointingDown,
                                  GeometryBuilderTriangles* builder)
{
    const size_t numVertices = piece.vertexCount();
    builder->reserve(builder->vertexCount() + numVertices, builder->triangleCount() + piece.triangleCount());
    const float s = pointingDown ? -1.0f : 1.0f;
    const Array<Vec3f>& vertices = piece.vertices();
    // Taken before any vertex is added: the piece counts its vertices from 0, so in a builder that
    // already holds 40, its index 2 becomes 42.
    unsigned int first = static_cast<unsigned int>(builder->vertexCount());
    for (size_t i = 0; i < numVertices; ++i)
    {
        const Vec3f& v = vertices[i];
        builder->addVertex(Vec3f(v.x(), s * v.y(), zBase + s * v.z()));
    }
    const Array<unsigned int>& triangles = piece.triangles();
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        builder->addTriangle(first + triangles[t], first + triangles[t + 1], first + triangles[t + 2]);
}

void ArrowGenerator::appendShaft(float zFrom, float zTo, float radius, GeometryBuilderTriangles* builder)
{
    // The negated comparisons turn away NaN as well. A head length of 1 makes zTo equal zFrom, and
    // the arrow then has no shaft.
    if (!(zTo > zFrom) || !(radius > 0.0f)) return;
    GeometryBuilderTriangles piece;
    GeometryUtils::createObliqueCylinder(radius, radius, zTo - zFrom, 0.0f, 0.0f, slices(), true, true, true, 1,
                                         &piece);
    appendPlaced(piece, zFrom, false, builder);
}

void ArrowGenerator::appendHead(float zBase, bool pointingDown, float length, float radius,
                                GeometryBuilderTriangles* builder)
{
    if (!(length > 0.0f) || !(radius > 0.0f)) return;
    GeometryBuilderTriangles piece;
    GeometryUtils::createCone(radius, length, slices(), true, true, true, &piece);
    appendPlaced(piece, zBase, pointingDown, builder);
}

void ArrowGenerator::generate(GeometryBuilderTriangles* builder)
{
    ZVL_ASSERT_RETURN(builder, );
    const float L = headLength();
    appendShaft(0.0f, 1.0f - L, shaftRadius(), builder);
    appendHead(1.0f - L, false, L, headRadius(), builder);
}

void ArrowGenerator::generateSymmetric(GeometryBuilderTriangles* builder)
{
    ZVL_ASSERT_RETURN(builder, );
    // With the default length of 0.2, l is 0.1: the shaft runs from -0.4 to 0.4 and the heads
    // reach on to -0.5 and 0.5.
    const float l = headLength() / 2.0f;
    const float r = headRadius() / 2.0f;
    appendShaft(l - 0.5f, 0.5f - l, shaftRadius() / 2.0f, builder);
    appendHead(0.5f - l, false, l, r, builder);
    appendHead(l - 0.5f, true, l, r, builder);
}

void ArrowGenerator::generateReverseSymmetric(GeometryBuilderTriangles* builder)
{
    ZVL_ASSERT_RETURN(builder, );
    const float l = headLength() / 2.0f;
    const float r = headRadius() / 2.0f;
    appendShaft(-0.5f, 0.5f, shaftRadius() / 2.0f, builder);
    // The cone's base sits at 0.5 and its tip points back to 0.4 by default, so the shaft keeps
    // its full length.
    appendHead(0.5f, true, l, r, builder);
    appendHead(-0.5f, false, l, r, builder);
}

} // namespace zvl
