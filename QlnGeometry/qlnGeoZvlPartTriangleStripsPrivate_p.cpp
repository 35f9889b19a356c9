/*
 * Supplies the triangle strip kind by forwarding to the base class, which does the geometry, the
 * look and the face lookup for runs of consecutive vertices. Only the kind, the primitive type and
 * the part name are chosen here. The base's setupEffect asserts a drawable, so the geometry has to
 * be set up first.
 */
#include "qlnGeoZvlPartTriangleStripsPrivate_p.h"

namespace qln {
namespace geo {

ZvlPartTriangleStripsPrivate::ZvlPartTriangleStripsPrivate(const zvl::OpenGLCapabilities& capabilities, zvl::ShaderProgram* unlitProgram,
                                     zvl::ShaderProgram* unlitTwoSidedProgram, zvl::ShaderProgram* litProgram,
                                     zvl::ShaderProgram* litTwoSidedProgram, zvl::ShaderProgram* texturedProgram,
                                     zvl::ShaderProgram* texturedUnlitProgram, zvl::RenderState* clipPlanes)
    : ZvlPartTrianglesBase(TRIANGLE_STRIPS, capabilities, unlitProgram, unlitTwoSidedProgram, litProgram, litTwoSidedProgram,
                           texturedProgram, texturedUnlitProgram, clipPlanes)
{
    // Runs after the base constructor, so this name is the one that stays.
    setName("TriangleStrips part");
}

ZvlPartTriangleStripsPrivate::~ZvlPartTriangleStripsPrivate() = default;

void ZvlPartTriangleStripsPrivate::setupDrawableGeo(const std::vector<Vec3d>& vertices, const std::vector<Vec2f>& textureCoords,
                                         double)
{
    setupVertexRunDrawableGeo(vertices, textureCoords, zvl::PT_TRIANGLE_STRIP);
}

// A strip of 6 vertices draws 4 triangles, two fewer than its vertices, which is what the base's
// lookup assumes.
size_t ZvlPartTriangleStripsPrivate::partIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const
{
    return vertexRunPartIndex(primitiveIndex, itemIndex);
}

bool ZvlPartTriangleStripsPrivate::removeNqPart(size_t nqPartIndex)
{
    return vertexRunRemoveNqPart(nqPartIndex);
}

} // namespace geo
} // namespace qln
