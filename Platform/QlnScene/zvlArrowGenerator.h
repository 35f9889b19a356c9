#pragma once

// Builds a 3D vector glyph as a closed triangle mesh in the unit frame the
// vector drawables use (VectorGlyphPlacement): length 1 along +Z, head and
// shaft proportions relative to that length. The layouts are those of the
// simple line vectors (DrawableVectorsSimple), with solids instead of lines:
// - arrow: a shaft cylinder from z = 0 to 1 - L and a cone head from 1 - L
//   to the tip at 1;
// - symmetric arrow: two half-size arrows back to back, from -0.5 to 0.5,
//   heads of length L/2 and radius R/2 at both ends, shaft radius S/2;
// - reverse symmetric arrow: the same shaft with both half-size heads
//   standing on the ends and pointing inwards.
// Cones and cylinders come from GeometryUtils, each with its own closing
// disc, so the solids stay separate meshes (they need no welding to draw).

namespace zvl {

class GeometryBuilderTriangles;

class ArrowGenerator
{
public:
    ArrowGenerator();

    // Fewer than 3 slices build with 3. Relative sizes below 0 count as 0,
    // a head length above 1 as 1 (the head is then the whole arrow).
    void setNumSlices(unsigned int numSlices) { m_numSlices = numSlices; }
    void setHeadRelativeLength(float length) { m_headRelativeLength = length; }
    void setHeadRelativeRadius(float radius) { m_headRelativeRadius = radius; }
    void setShaftRelativeRadius(float radius) { m_shaftRelativeRadius = radius; }

    // Each appends its mesh to the builder.
    void generate(GeometryBuilderTriangles* builder);
    void generateSymmetric(GeometryBuilderTriangles* builder);
    void generateReverseSymmetric(GeometryBuilderTriangles* builder);

private:
    unsigned int slices() const;
    float headLength() const;
    float headRadius() const;
    float shaftRadius() const;
    // A solid made at the origin along +Z, appended turned about X by a half
    // turn when pointing down (a proper rotation keeps the winding) and
    // moved up by zBase.
    static void appendPlaced(const GeometryBuilderTriangles& piece, float zBase, bool pointingDown,
                             GeometryBuilderTriangles* builder);
    void appendShaft(float zFrom, float zTo, float radius, GeometryBuilderTriangles* builder);
    void appendHead(float zBase, bool pointingDown, float length, float radius, GeometryBuilderTriangles* builder);

    unsigned int m_numSlices;
    float m_headRelativeLength;
    float m_headRelativeRadius;
    float m_shaftRelativeRadius;
};

} // namespace zvl
