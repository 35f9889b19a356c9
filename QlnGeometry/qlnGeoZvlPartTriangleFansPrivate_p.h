#pragma once

// The drawable of a render class of triangle fans: one fan set per
// merged source part.

#include "qlnGeoZvlPartTrianglesBase_p.h"

namespace qln {
namespace geo {

class ZvlPartTriangleFansPrivate : public ZvlPartTrianglesBase
{
public:
    ZvlPartTriangleFansPrivate(const zvl::OpenGLCapabilities& capabilities, zvl::ShaderProgram* unlitProgram,
                      zvl::ShaderProgram* unlitTwoSidedProgram, zvl::ShaderProgram* litProgram,
                      zvl::ShaderProgram* litTwoSidedProgram, zvl::ShaderProgram* texturedProgram,
                      zvl::ShaderProgram* texturedUnlitProgram, zvl::RenderState* clipPlanes);
    ~ZvlPartTriangleFansPrivate() override;

    // Needs nq2zvlMapper filled first: it tells where each fan begins.
    void setupDrawableGeo(const std::vector<Vec3d>& vertices, const std::vector<Vec2f>& textureCoords, double);

    size_t partIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const override;
    // Only checks that the part is merged here; the drawable stays as it is.
    bool removeNqPart(size_t nqPartIndex) override;
};

} // namespace geo
} // namespace qln
