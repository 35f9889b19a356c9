/*
 * Draws merged polylines as separate line segments and maps a hit segment back to its source part.
 * setupDrawableGeo builds the vertices, the index pairs and the table of segment starts.
 * setupEffect needs the drawable, so it runs after that. partIndex uses the table to turn a
 * segment number into a polyline number before the base class scan looks up the part.
 */
#include "qlnGeoZvlPartIndexedPolylinesPrivate_p.h"

#include "qlnGeoDrawableArrays_p.h"
#include "qlnGeoEffect.h"
#include "qlnGeoZvlPartPointOrLineLook_p.h"
#include "zvlAssert.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlRenderStateLine.h"
#include "zvlShaderProgram.h"

#include <algorithm>

namespace qln {
namespace geo {

ZvlPartIndexedPolylinesPrivate::ZvlPartIndexedPolylinesPrivate(const zvl::OpenGLCapabilities& capabilities,
                                                               zvl::ShaderProgram* colorProgram,
                                                               zvl::ShaderProgram* textureProgram,
                                                               zvl::RenderState* clipPlanes)
    : ZvlPart(INDEXED_POLYLINES, capabilities),
      m_colorProgram(colorProgram),
      m_textureProgram(textureProgram),
      m_clipPlanes(clipPlanes)
{
    setName("IndexedPolylines part");
    setPriority(100000);
}

ZvlPartIndexedPolylinesPrivate::~ZvlPartIndexedPolylinesPrivate() = default;

void ZvlPartIndexedPolylinesPrivate::setupDrawableGeo(const std::vector<Vec3d>& vertices,
                                                      const std::vector<Vec2f>& textureCoords,
                                                      const std::vector<std::vector<unsigned int>>& polylinesIndices)
{
    ZVL_ASSERT_MSG(vertices.size() > 0, "No polylines vertices to be added");
    ZVL_ASSERT_MSG(polylinesIndices.size() > 0, "No polylines indices to be added");
    const size_t numVertices = vertices.size();
    ZVL_ASSERT_MSG(numVertices > 1, "Too few coordinates to build up a polyline");

    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setRenderMode(zvl::DrawableGeo::BUFFER_OBJECT);
    geo->setVertexArray(geoDrawableVertexArray(vertices).p());
    // Coordinates are used only when there is exactly one per vertex; with any other count the
    // geometry gets none.
    if (!textureCoords.empty() && textureCoords.size() == numVertices)
        geo->setTextureCoordArray(geoDrawableTextureCoordArray(textureCoords).p());

    // A running sum with one extra entry for the total. Polylines of 3, 1 and 4 indices have 2, 0
    // and 3 segments, which gives the starts 0, 2, 2, 5.
    m_segmentStarts.assign(polylinesIndices.size() + 1, 0);
    for (size_t p = 0; p < polylinesIndices.size(); ++p)
    {
        const size_t k = polylinesIndices[p].size();
        // The test on k keeps the unsigned k - 1 from wrapping around for an empty polyline.
        m_segmentStarts[p + 1] = m_segmentStarts[p] + (k >= 2 ? k - 1 : 0);
    }
    const size_t segmentCount = m_segmentStarts.back();

    // Flatten to (a, b) pairs: segment j at entries 2j and 2j + 1.
    std::vector<unsigned int> pairs;
    pairs.reserve(2 * segmentCount);
    for (const std::vector<unsigned int>& polyline : polylinesIndices)
    {
        // Starting at 1 pairs each index with the one before it: 4, 5, 6 becomes 4, 5, 5, 6.
        // Polylines of fewer than two indices add nothing, in step with the starts counted above.
        for (size_t i = 1; i < polyline.size(); ++i)
        {
            pairs.push_back(polyline[i - 1]);
            pairs.push_back(polyline[i]);
        }
    }
    const unsigned int* in = pairs.data();
    geo->addPrimitiveSet(
        geoDrawablePrimitiveSet(zvl::PT_LINES, numVertices, pairs.size(), [in](size_t i) { return in[i]; }).p());
    setDrawable(geo.p());
}

void ZvlPartIndexedPolylinesPrivate::setupEffect(PartSettings* settings)
{
    ZVL_ASSERT_RETURN(settings, );
    ZVL_ASSERT_RETURN(drawable(), );
    unsigned int width = 1;
    zvl::ref<zvl::Effect> effect = geoPointOrLineLook(this, settings, capabilities(), Effect::LINE_WIDTH,
                                                      m_colorProgram.p(), m_textureProgram.p(), m_clipPlanes.p(),
                                                      &width);
    zvl::ref<zvl::RenderStateLine> line = new zvl::RenderStateLine(1.0f);
    line->setWidth(static_cast<float>(width));
    effect->setRenderState(line.p());
    setEffect(effect.p());
}

size_t ZvlPartIndexedPolylinesPrivate::partIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const
{
    // The polyline holding the segment: the last whose first segment is at
    // or before it (polylines without segments are passed over).
    unsigned long long polyline = primitiveIndex;
    if (m_segmentStarts.size() > 1)
    {
        // The closing total is left out of the search, so a number past the last segment still
        // lands on the last polyline. With the starts 0, 2, 2, 5, segment 2 takes the search to
        // position 3, and 3 - 1 gives polyline 2, passing over the empty polyline 1. The first
        // start is 0, so the subtraction cannot go below zero.
        auto after = std::upper_bound(m_segmentStarts.begin(), m_segmentStarts.end() - 1,
                                      static_cast<size_t>(primitiveIndex));
        polyline = static_cast<unsigned long long>(after - m_segmentStarts.begin()) - 1;
    }
    // The source map counts polylines, as the number passed here does, so its starts need no
    // scaling.
    return scanPartIndex(static_cast<unsigned long>(polyline), itemIndex,
                         [](unsigned long long start, size_t) { return start; });
}

bool ZvlPartIndexedPolylinesPrivate::removeNqPart(size_t)
{
    ZVL_FAIL_MSG("TBD");
    return false;
}

} // namespace geo
} // namespace qln
