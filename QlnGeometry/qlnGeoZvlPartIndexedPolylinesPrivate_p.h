#pragma once

// The drawable of a render class of polylines, drawn as separate line
// segments (one per pair of consecutive polyline indices). The source map
// counts polylines while the drawable's faces are segments, so the part
// keeps where each merged polyline's segments begin: a hit segment maps to
// its polyline, the polyline to its source part, and the item is the
// polyline's number within that part.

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

class ZvlPartIndexedPolylinesPrivate : public ZvlPart
{
public:
    ZvlPartIndexedPolylinesPrivate(const zvl::OpenGLCapabilities& capabilities, zvl::ShaderProgram* colorProgram,
                                   zvl::ShaderProgram* textureProgram, zvl::RenderState* clipPlanes);
    ~ZvlPartIndexedPolylinesPrivate() override;

    void setupDrawableGeo(const std::vector<Vec3d>& vertices, const std::vector<Vec2f>& textureCoords,
                          const std::vector<std::vector<unsigned int>>& polylinesIndices);
    void setupEffect(PartSettings* settings);

    size_t partIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const override;
    // Not provided for this kind: reported, nothing changed, false.
    bool removeNqPart(size_t nqPartIndex) override;

private:
    zvl::ref<zvl::ShaderProgram> m_colorProgram;
    zvl::ref<zvl::ShaderProgram> m_textureProgram;
    zvl::ref<zvl::RenderState> m_clipPlanes;
    // Entry p: segments of the merged polylines before polyline p.
    std::vector<size_t> m_segmentStarts;
};

} // namespace geo
} // namespace qln
