#pragma once

// What the three triangle drawable kinds share: the six programs and the
// fixed-function clip-plane state their looks choose from, and the look
// itself (setupEffect), built once from the render class's settings.

#include "qlnGeoZvlPart_p.h"
#include "qlnVector.h"
#include "zvlPrimitiveSet.h"
#include "zvlRef.h"

#include <vector>

namespace zvl {
class RenderState;
class ShaderProgram;
}

namespace qln {
namespace geo {

class PartSettings;

class ZvlPartTrianglesBase : public ZvlPart
{
public:
    ZvlPartTrianglesBase(Primitives primitives, const zvl::OpenGLCapabilities& capabilities,
                         zvl::ShaderProgram* unlitProgram, zvl::ShaderProgram* unlitTwoSidedProgram,
                         zvl::ShaderProgram* litProgram, zvl::ShaderProgram* litTwoSidedProgram,
                         zvl::ShaderProgram* texturedProgram, zvl::ShaderProgram* texturedUnlitProgram,
                         zvl::RenderState* clipPlanes);
    ~ZvlPartTrianglesBase() override;

    // Gives the part its look: at most one effect per group, the one added
    // last winning; shader-based when the capabilities allow, else fixed
    // function, else only placement and transparency.
    void setupEffect(PartSettings* settings);

protected:
    // Fans and strips: each source part one run of consecutive vertices,
    // starting where nq2zvlMapper says; one primitive set of `type` per
    // part, added in increasing key order so faces number part by part.
    void setupVertexRunDrawableGeo(const std::vector<Vec3d>& vertices, const std::vector<Vec2f>& textureCoords,
                                   zvl::PrimitiveType type);
    // A run of n vertices draws n - 2 triangles, so the k runs before an
    // entry used 2k vertices more than triangles.
    size_t vertexRunPartIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const;
    // Fans and strips cannot cut a part out; the model rebuilds instead.
    bool vertexRunRemoveNqPart(size_t nqPartIndex);

private:
    zvl::ref<zvl::ShaderProgram> m_unlitProgram;
    zvl::ref<zvl::ShaderProgram> m_unlitTwoSidedProgram;
    zvl::ref<zvl::ShaderProgram> m_litProgram;
    zvl::ref<zvl::ShaderProgram> m_litTwoSidedProgram;
    zvl::ref<zvl::ShaderProgram> m_texturedProgram;
    zvl::ref<zvl::ShaderProgram> m_texturedUnlitProgram;
    zvl::ref<zvl::RenderState> m_clipPlanes;
};

} // namespace geo
} // namespace qln
