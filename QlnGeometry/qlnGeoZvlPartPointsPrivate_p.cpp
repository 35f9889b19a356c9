/*
 * Draws each merged vertex as one point and gives the points their look. setupDrawableGeo has to
 * come first, because setupEffect asserts that a drawable is there. Colour, texture, halo and eye
 * lift come from geoPointOrLineLook, which also hands back the size that setupEffect turns into a
 * point state. Points and vertices number alike, so partIndex needs no conversion.
 */
#include "qlnGeoZvlPartPointsPrivate_p.h"

#include "qlnGeoDrawableArrays_p.h"
#include "qlnGeoEffect.h"
#include "qlnGeoZvlPartPointOrLineLook_p.h"
#include "zvlAssert.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlRenderStatePoint.h"
#include "zvlShaderProgram.h"
#include "zvlUniformFloat.h"

namespace qln {
namespace geo {

ZvlPartPointsPrivate::ZvlPartPointsPrivate(const zvl::OpenGLCapabilities& capabilities,
                                           zvl::ShaderProgram* colorProgram, zvl::ShaderProgram* textureProgram,
                                           zvl::RenderState* clipPlanes)
    : ZvlPart(POINTS, capabilities),
      m_colorProgram(colorProgram),
      m_textureProgram(textureProgram),
      m_clipPlanes(clipPlanes)
{
    setName("Points part");
    setPriority(100010);
}

ZvlPartPointsPrivate::~ZvlPartPointsPrivate() = default;

void ZvlPartPointsPrivate::setupDrawableGeo(const std::vector<Vec3d>& vertices, const std::vector<Vec2f>& textureCoords)
{
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    ZVL_ASSERT_MSG(vertices.size() > 0, "No points to be added");
    const size_t n = vertices.size();
    geo->setVertexArray(geoDrawableVertexArray(vertices).p());
    // Coordinates are used only when there is exactly one per vertex: 4 vertices with 3
    // coordinates give a drawable without texture coordinates.
    if (!textureCoords.empty() && textureCoords.size() == n)
        geo->setTextureCoordArray(geoDrawableTextureCoordArray(textureCoords).p());
    // Index i names vertex i, so n vertices need n indices and keep their order.
    geo->addPrimitiveSet(geoDrawablePrimitiveSet(zvl::PT_POINTS, n, n, [](size_t i) { return i; }).p());
    setDrawable(geo.p());
}

void ZvlPartPointsPrivate::setupEffect(PartSettings* settings)
{
    ZVL_ASSERT_RETURN(settings, );
    ZVL_ASSERT_RETURN(drawable(), );
    unsigned int size = 1;
    zvl::ref<zvl::Effect> effect = geoPointOrLineLook(this, settings, capabilities(), Effect::POINT_SIZE,
                                                      m_colorProgram.p(), m_textureProgram.p(), m_clipPlanes.p(),
                                                      &size);
    // With shaders the program sets the point size, so the number travels as a uniform. Otherwise
    // the state itself carries it, even if fixed function is not supported either.
    if (capabilities().supportsShaderBasedPipeline())
    {
        effect->setRenderState(new zvl::RenderStatePoint(zvl::RenderStatePoint::PROGRAM_SIZE));
        effect->setUniform(new zvl::UniformFloat("u_pointSize", static_cast<float>(size)));
    }
    else
    {
        zvl::ref<zvl::RenderStatePoint> point = new zvl::RenderStatePoint(zvl::RenderStatePoint::FIXED_SIZE);
        point->setSize(static_cast<float>(size));
        effect->setRenderState(point.p());
    }
    setEffect(effect.p());
}

// A part that starts at vertex 5 also starts at point 5, so the start is handed back unchanged and
// the entry's position is ignored.
size_t ZvlPartPointsPrivate::partIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const
{
    return scanPartIndex(primitiveIndex, itemIndex, [](unsigned long long start, size_t) { return start; });
}

bool ZvlPartPointsPrivate::removeNqPart(size_t)
{
    ZVL_FAIL_MSG("TBD");
    return false;
}

} // namespace geo
} // namespace qln
