#include "zvlVectorGlyphPlacement.h"

#include "zvlBoundingBox.h"
#include "zvlDrawableGeo.h"
#include "zvlMatrix4.h"
#include "zvlRay.h"
#include "zvlUniformFloat.h"

#include <cmath>

namespace zvl {

void VectorGlyphPlacement::glyphMatrix(const Vec3f& origin, const Vec3f& vector, float matrix[16])
{
    const float length = vector.length();

    // The rotation taking +Z onto the vector, as a quaternion: half-way
    // vector h = z + n gives (h x n, h . n). Straight down has no half-way
    // vector: a half turn about y. A zero vector keeps the identity (its
    // glyph has zero size).
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
    if (vector.z() < 0.0f && std::fabs(vector.x()) < 1e-10f && std::fabs(vector.y()) < 1e-10f)
    {
        y = 1.0f;
        w = 0.0f;
    }
    else if (length > 0.0f)
    {
        const Vec3f n = vector / length;
        const Vec3f h = Vec3f(0.0f, 0.0f, 1.0f) + n;
        const Vec3f c = h.cross(n);
        x = c.x();
        y = c.y();
        z = c.z();
        w = h.dot(n);
    }

    const float t = x * x + y * y + z * z + w * w;
    const float s = t > 0.0f ? 2.0f / t : 0.0f;
    const float xs = x * s, ys = y * s, zs = z * s;
    const float wx = w * xs, wy = w * ys, wz = w * zs;
    const float xx = x * xs, xy = x * ys, xz = x * zs;
    const float yy = y * ys, yz = y * zs, zz = z * zs;
    const float l = length;

    matrix[0] = l * (1.0f - (yy + zz));
    matrix[1] = l * (xy + wz);
    matrix[2] = l * (xz - wy);
    matrix[3] = 0.0f;
    matrix[4] = l * (xy - wz);
    matrix[5] = l * (1.0f - (xx + zz));
    matrix[6] = l * (yz + wx);
    matrix[7] = 0.0f;
    matrix[8] = l * (xz + wy);
    matrix[9] = l * (yz - wx);
    matrix[10] = l * (1.0f - (xx + yy));
    matrix[11] = 0.0f;
    matrix[12] = origin.x();
    matrix[13] = origin.y();
    matrix[14] = origin.z();
    matrix[15] = 1.0f;
}

Vec3f VectorGlyphPlacement::animatedOrigin(const Array<Vec3f>& origins, const Array<Vec3f>* undisplacedOrigins,
                                           const UniformFloat* displacementFactor, size_t i)
{
    const Vec3f P = origins[i];
    if (!undisplacedOrigins || !displacementFactor || i >= undisplacedOrigins->size() ||
        displacementFactor->valueCount() == 0)
        return P;
    const Vec3f U = (*undisplacedOrigins)[i];
    return U + (P - U) * displacementFactor->values()[0];
}

bool VectorGlyphPlacement::rayIntersectGlyph(const Ray& ray, const DrawableGeo& glyph, const BoundingBox& glyphBox,
                                             const float matrix[16], Vec3d* worldPoint)
{
    Mat4d M;
    for (int e = 0; e < 16; ++e) M.ptr()[e] = static_cast<double>(matrix[e]);
    if (!ray.boxIntersect(glyphBox.getTransformed(M))) return false;
    bool invertible = false;
    const Mat4d inverse = M.getInverted(&invertible);
    // A zero-length vector has a glyph of no size: nothing to hit.
    if (!invertible) return false;
    Vec3d localPoint;
    if (!glyph.rayIntersect(ray.getTransformed(inverse), &localPoint)) return false;
    if (worldPoint) *worldPoint = M.transformPoint(localPoint);
    return true;
}

} // namespace zvl
