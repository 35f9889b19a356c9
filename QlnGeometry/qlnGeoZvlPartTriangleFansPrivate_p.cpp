/*
 * Supplies the triangle fan kind as a thin layer: the base class builds the geometry, the look and
 * the face lookup, and this code gives it the fan kind, the primitive type and a part name. The
 * drawable has to be set up before the look, as the base asserts.
 */
#include "qlnGeoZvlPartTriangleFansPrivate_p.h"

namespace qln {
namespace geo {

ZvlPartTriangleFansPrivate::ZvlPartTriangleFansPrivate(const zvl::OpenGLCapabilities& capabilities, zvl::ShaderProgram* unlitProgram,
                                     zvl::ShaderProgram* unlitTwoSidedProgram, zvl::ShaderProgram* litProgram,
                                     zvl::ShaderProgram* litTwoSidedProgram, zvl::ShaderProgram* texturedProgram,
                                     zvl::ShaderProgram* texturedUnlitProgram, zvl::RenderState* clipPlanes)
    : ZvlPartTrianglesBase(TRIANGLE_FANS, capabilities, unlitProgram, unlitTwoSidedProgram, litProgram, litTwoSidedProgram,
                           texturedProgram, texturedUnlitProgram, clipPlanes)
{
    // Replaces the name that the base constructor has already set.
    setName("TriangleFans part");
}

ZvlPartTriangleFansPrivate::~ZvlPartTriangleFansPrivate() = default;

void ZvlPartTriangleFansPrivate::setupDrawableGeo(const std::vector<Vec3d>& vertices, const std::vector<Vec2f>& textureCoords,
                                         double)
{
    setupVertexRunDrawableGeo(vertices, textureCoords, zvl::PT_TRIANGLE_FAN);
}

// A fan of 5 vertices draws 3 triangles, so the base's correction of two per run holds.
size_t ZvlPartTriangleFansPrivate::partIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const
{
    return vertexRunPartIndex(primitiveIndex, itemIndex);
}

bool ZvlPartTriangleFansPrivate::removeNqPart(size_t nqPartIndex)
{
    return vertexRunRemoveNqPart(nqPartIndex);
}

} // namespace geo
} // namespace qln
