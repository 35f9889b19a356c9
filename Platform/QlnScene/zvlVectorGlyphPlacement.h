#pragma once

// Where a vector glyph goes: every vector drawable builds one glyph in a
// unit frame along +Z (length 1) and draws it once per vector through a 4x4
// matrix that turns +Z onto the vector, scales by the vector's length and
// moves it to the vector's origin. The simple line vectors and the 3D arrow
// glyphs share these steps, so that both place, animate and pick a glyph
// alike.

#include "zvlArray.h"
#include "zvlVector3.h"

#include <cstddef>

namespace zvl {

class BoundingBox;
class DrawableGeo;
class Ray;
class UniformFloat;

class VectorGlyphPlacement
{
public:
    VectorGlyphPlacement() = delete;

    // The glyph matrix of one vector, 16 floats column by column. A zero
    // vector gives a matrix of no size (nothing to draw or hit).
    static void glyphMatrix(const Vec3f& origin, const Vec3f& vector, float matrix[16]);

    // Origin i as drawn: origins[i], or U + (P - U) f when undisplaced
    // origins hold an entry i and the factor uniform has a first value f.
    static Vec3f animatedOrigin(const Array<Vec3f>& origins, const Array<Vec3f>* undisplacedOrigins,
                                const UniformFloat* displacementFactor, size_t i);

    // The hit of the ray with one glyph placed by the matrix, in world
    // coordinates; glyphBox is the glyph's own box (a cheap first test).
    static bool rayIntersectGlyph(const Ray& ray, const DrawableGeo& glyph, const BoundingBox& glyphBox,
                                  const float matrix[16], Vec3d* worldPoint);
};

} // namespace zvl
