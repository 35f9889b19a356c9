#pragma once

// The drawable of a render class of triangle strips: one strip set per
// merged source part.

#include "qlnGeoZvlPartTrianglesBase_p.h"

namespace qln {
namespace geo {

class ZvlPartTriangleStripsPrivate : public ZvlPartTrianglesBase
{
public:
    ZvlPartTriangleStripsPrivate(const zvl::OpenGLCapabilities& capabilities, zvl::ShaderProgram* unlitProgram,
                      zvl::ShaderProgram* unlitTwoSidedProgram, zvl::ShaderProgram* litProgram,
                      zvl::ShaderProgram* litTwoSidedProgram, zvl::ShaderProgram* texturedProgram,
                      zvl::ShaderProgram* texturedUnlitProgram, zvl::RenderState* clipPlanes);
    ~ZvlPartTriangleStripsPrivate() override;

    // Needs nq2zvlMapper filled first: it tells where each strip begins.
    void setupDrawableGeo(const std::vector<Vec3d>& vertices, const std::vector<Vec2f>& textureCoords, double);

    size_t partIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const override;
    // Only checks that the part is merged here; the drawable stays as it is.
    bool removeNqPart(size_t nqPartIndex) override;
};

} // namespace geo
} // namespace qln
