#pragma once

// The drawable of a render class of points: one point per merged vertex.

#include "qlnGeoZvlPart_p.h"
#include "qlnVector.h"
#include "zvlRef.h"

#include <vector>

namespace zvl {
class RenderState;
class ShaderProgram;
}

namespace qln {
namespace geo {

class PartSettings;

class ZvlPartPointsPrivate : public ZvlPart
{
public:
    ZvlPartPointsPrivate(const zvl::OpenGLCapabilities& capabilities, zvl::ShaderProgram* colorProgram,
                         zvl::ShaderProgram* textureProgram, zvl::RenderState* clipPlanes);
    ~ZvlPartPointsPrivate() override;

    void setupDrawableGeo(const std::vector<Vec3d>& vertices, const std::vector<Vec2f>& textureCoords);
    void setupEffect(PartSettings* settings);

    size_t partIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const override;
    // Not provided for this kind: reported, nothing changed, false.
    bool removeNqPart(size_t nqPartIndex) override;

private:
    zvl::ref<zvl::ShaderProgram> m_colorProgram;
    zvl::ref<zvl::ShaderProgram> m_textureProgram;
    zvl::ref<zvl::RenderState> m_clipPlanes;
};

} // namespace geo
} // namespace qln
