/*
 * Builds the look of the triangle drawables, and the geometry and face lookup of those made of
 * vertex runs. For the look, the settings are first reduced to at most one effect per group, then
 * turned into colours, alphas and flags, and finally into render states, uniforms and a program.
 * The geometry has to exist before that, because setupEffect changes the drawable's render mode.
 * The run geometry and the lookup both read nq2zvlMapper, so it has to be filled beforehand and
 * stay in step with the vertices.
 */
#include "qlnGeoZvlPartTrianglesBase_p.h"

#include "qlnGeoDrawableArrays_p.h"
#include "qlnGeoEffectKinds_p.h"
#include "qlnGeoPartSettings.h"
#include "qlnImage.h"
#include "zvlAssert.h"
#include "zvlColor3.h"
#include "zvlColor4.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlRenderStateBlending.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStateLighting_FF.h"
#include "zvlRenderStateMaterial_FF.h"
#include "zvlRenderStatePolygonOffset.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlRenderStateTextureMapping_FF.h"
#include "zvlShaderProgram.h"
#include "zvlTransform.h"
#include "zvlUniformFloat.h"

namespace qln {
namespace geo {

namespace {

// An alpha at or above this counts as opaque.
const float kGeoOpaqueAlpha = 0.999f;
// Takes the place of the constructor's priority of 10 once a look turns out to be transparent.
const int kGeoTransparentTrianglePriority = 500099;

zvl::Color3f geoZvlColor(const Color3f& c)
{
    return zvl::Color3f(c.r(), c.g(), c.b());
}

// The effects a triangle look is built from, at most one per slot.
struct GeoTriangleLookEffects
{
    // A null pointer means the slot is still free. The pointers are borrowed from the settings and
    // are used only while setupEffect runs.
    EffectColor* color = nullptr;
    EffectOpacity* opacity = nullptr;
    EffectFrontAndBackColor* frontAndBackColor = nullptr;
    EffectFrontAndBackOpacity* frontAndBackOpacity = nullptr;
    EffectTexture* texture = nullptr;
    EffectEyeLift* eyeLift = nullptr;
    EffectPolygonOffset* polygonOffset = nullptr;
    EffectHalo* halo = nullptr;
    EffectLighting* lighting = nullptr;

    // The members of a group exclude each other: once one is taken, the others are refused. The
    // later if/else chains rely on this, so their order decides nothing.
    bool colorGroupTaken() const { return color || frontAndBackColor || texture; }
    bool opacityGroupTaken() const { return opacity || frontAndBackOpacity; }
    bool placementTaken() const { return eyeLift || polygonOffset; }
    // Lets the search stop early, once no remaining effect could change the result.
    bool complete() const
    {
        return lighting && halo && colorGroupTaken() && placementTaken() && opacityGroupTaken();
    }
};

// Checks that the effect's class matches its kind code. A failed cast gives null, which leaves the
// slot free for an effect added earlier.
template <typename Kind>
Kind* geoTakeTriangleEffect(Effect* effect, const char* castText)
{
    Kind* typed = dynamic_cast<Kind*>(effect);
    ZVL_ASSERT_AS(typed, castText);
    return typed;
}

// Goes from the effect added last to the first, so the newest of a group wins. With COLOR,
// OPACITY, TEXTURE added in that order, the texture is taken first, then the opacity, and the
// colour is refused because its group is taken.
GeoTriangleLookEffects geoSelectTriangleLookEffects(PartSettings* settings)
{
    GeoTriangleLookEffects taken;
    for (size_t i = settings->effectCount(); i-- > 0 && !taken.complete();)
    {
        Effect* effect = settings->effect(i);
        ZVL_ASSERT(effect);
        if (!effect) continue;
        switch (effect->type())
        {
        case Effect::COLOR:
            if (!taken.colorGroupTaken())
                taken.color = geoTakeTriangleEffect<EffectColor>(effect, "dynamic_cast<EffectColor*>(effect)");
            break;
        case Effect::FRONT_AND_BACK_COLOR:
            if (!taken.colorGroupTaken())
                taken.frontAndBackColor = geoTakeTriangleEffect<EffectFrontAndBackColor>(
                    effect, "dynamic_cast<EffectFrontAndBackColor*>(effect)");
            break;
        case Effect::TEXTURE:
            if (!taken.colorGroupTaken())
                taken.texture = geoTakeTriangleEffect<EffectTexture>(effect, "dynamic_cast<EffectTexture*>(effect)");
            break;
        case Effect::OPACITY:
            if (!taken.opacityGroupTaken())
                taken.opacity = geoTakeTriangleEffect<EffectOpacity>(effect, "dynamic_cast<EffectOpacity*>(effect)");
            break;
        case Effect::FRONT_AND_BACK_OPACITY:
            if (!taken.opacityGroupTaken())
                taken.frontAndBackOpacity = geoTakeTriangleEffect<EffectFrontAndBackOpacity>(
                    effect, "dynamic_cast<EffectFrontAndBackOpacity*>(effect)");
            break;
        case Effect::EYE_LIFT:
            if (!taken.placementTaken())
                taken.eyeLift = geoTakeTriangleEffect<EffectEyeLift>(effect, "dynamic_cast<EffectEyeLift*>(effect)");
            break;
        case Effect::POLYGON_OFFSET:
            if (!taken.placementTaken())
                taken.polygonOffset =
                    geoTakeTriangleEffect<EffectPolygonOffset>(effect, "dynamic_cast<EffectPolygonOffset*>(effect)");
            break;
        case Effect::HALO:
            if (!taken.halo) taken.halo = geoTakeTriangleEffect<EffectHalo>(effect, "dynamic_cast<EffectHalo*>(effect)");
            break;
        case Effect::LIGHTING:
            if (!taken.lighting)
                taken.lighting = geoTakeTriangleEffect<EffectLighting>(effect, "dynamic_cast<EffectLighting*>(effect)");
            break;
        default: break;
        }
    }
    return taken;
}

} // namespace

// The programs and the clip planes are held by reference for the part's whole life, since
// setupEffect picks among them only later.
ZvlPartTrianglesBase::ZvlPartTrianglesBase(Primitives primitives, const zvl::OpenGLCapabilities& capabilities,
                                           zvl::ShaderProgram* unlitProgram, zvl::ShaderProgram* unlitTwoSidedProgram,
                                           zvl::ShaderProgram* litProgram, zvl::ShaderProgram* litTwoSidedProgram,
                                           zvl::ShaderProgram* texturedProgram,
                                           zvl::ShaderProgram* texturedUnlitProgram, zvl::RenderState* clipPlanes)
    : ZvlPart(primitives, capabilities),
      m_unlitProgram(unlitProgram),
      m_unlitTwoSidedProgram(unlitTwoSidedProgram),
      m_litProgram(litProgram),
      m_litTwoSidedProgram(litTwoSidedProgram),
      m_texturedProgram(texturedProgram),
      m_texturedUnlitProgram(texturedUnlitProgram),
      m_clipPlanes(clipPlanes)
{
    setName("Triangles base part");
    // Holds for opaque looks; setupEffect raises it for transparent ones.
    setPriority(10);
}

ZvlPartTrianglesBase::~ZvlPartTrianglesBase() = default;

void ZvlPartTrianglesBase::setupEffect(PartSettings* settings)
{
    ZVL_ASSERT_RETURN(settings, );
    ZVL_ASSERT_RETURN(drawable(), );

    const GeoTriangleLookEffects taken = geoSelectTriangleLookEffects(settings);

    // Colours and intensities.
    zvl::Color3f frontColor;
    // Reaches the effect only when twoSided is true; otherwise the front colour serves both sides.
    zvl::Color3f backColor;
    // These intensities stay in force when the settings hold neither a colour nor a texture
    // effect.
    float specularIntensity = 0.5f;
    float ambientIntensity = 0.2f;
    bool twoSided = false;
    if (taken.texture)
    {
        specularIntensity = taken.texture->specularIntensity();
        ambientIntensity = taken.texture->ambientIntensity();
    }
    else if (taken.color)
    {
        frontColor = backColor = geoZvlColor(taken.color->color());
        specularIntensity = taken.color->specularIntensity();
        ambientIntensity = taken.color->ambientIntensity();
    }
    else if (taken.frontAndBackColor)
    {
        frontColor = geoZvlColor(taken.frontAndBackColor->frontColor());
        backColor = geoZvlColor(taken.frontAndBackColor->backColor());
        specularIntensity = taken.frontAndBackColor->specularIntensity();
        ambientIntensity = taken.frontAndBackColor->ambientIntensity();
        // Equal front and back colours need no two-sided program, so the simpler one is kept
        // unless the alphas differ below.
        twoSided = taken.frontAndBackColor->frontColor() != taken.frontAndBackColor->backColor();
    }
    else
    {
        frontColor = backColor = geoZvlColor(QLN_GEO_DEFAULT_COLOR);
    }

    // Without a lighting effect the part is lit.
    const bool lit = taken.lighting ? taken.lighting->lighting() : true;
    float frontAlpha = 1.0f;
    float backAlpha = 1.0f;
    if (taken.opacity)
    {
        frontAlpha = taken.opacity->opacity();
    }
    else if (taken.frontAndBackOpacity)
    {
        frontAlpha = taken.frontAndBackOpacity->frontOpacity();
        backAlpha = taken.frontAndBackOpacity->backOpacity();
        // Alphas of 0.5 in front and 1.0 behind need the two-sided path even with a single colour.
        // That works because the single-colour branches above fill backColor too.
        if (frontAlpha != backAlpha) twoSided = true;
    }

    zvl::ref<zvl::Effect> effect = new zvl::Effect;

    // Placement and halo.
    if (taken.halo) setVisualHintFlag(zvl::Part::HALO, true);
    if (taken.eyeLift)
    {
        zvl::ref<zvl::Transform> transform = new zvl::Transform;
        transform->setEyeLiftFactor(1.0);
        setTransform(transform.p());
    }
    else if (taken.polygonOffset)
    {
        // Only filled faces are offset. In OpenGL a positive factor and units push them away from
        // the viewer, so lines drawn at the same depth can show in front.
        zvl::ref<zvl::RenderStatePolygonOffset> offset = new zvl::RenderStatePolygonOffset;
        offset->enableFillMode(true);
        offset->enableLineMode(false);
        offset->enablePointMode(false);
        offset->setFactor(1.0f);
        offset->setUnits(1.0f);
        effect->setRenderState(offset.p());
    }

    const bool shaderBased = capabilities().supportsShaderBasedPipeline();
    // At most one of the two flags is true, so a part never gets both shader and fixed-function
    // states.
    const bool fixedFunction = !shaderBased && capabilities().supportsFixedFunction();
    zvl::DrawableGeo* geo = drawable();
    const Image* image = taken.texture ? taken.texture->image() : nullptr;

    if (image)
    {
        if (shaderBased)
        {
            // Textured looks have no two-sided program, so a single alpha goes to the shader, the
            // front one.
            effect->setUniform(new zvl::UniformFloat("u_alpha", frontAlpha));
            if (lit)
            {
                effect->setUniform(new zvl::UniformFloat("u_ambientIntensity", ambientIntensity));
                effect->setUniform(new zvl::UniformFloat("u_specularIntensity", specularIntensity));
            }
            effect->setShaderProgram(lit ? m_texturedProgram.p() : m_texturedUnlitProgram.p());
            zvl::RenderState* bindings = taken.texture->m_pimpl->renderStateTextureBindings();
            if (bindings) effect->setRenderState(bindings);
            // Textured and lit shader looks switch the drawable to buffer objects; an unlit look
            // without a texture leaves the mode as it was.
            geo->setRenderMode(zvl::DrawableGeo::BUFFER_OBJECT);
        }
        else if (fixedFunction)
        {
            zvl::RenderState* mapping = taken.texture->m_pimpl->renderStateTextureMapping_FF(lit);
            if (mapping) effect->setRenderState(mapping);
            effect->setRenderState(new zvl::RenderStateMaterial_FF(0));
            // Clip planes go in as a render state only on the fixed-function paths.
            if (m_clipPlanes.notNull()) effect->setRenderState(m_clipPlanes.p());
        }
    }
    else if (shaderBased)
    {
        effect->setUniform(new zvl::UniformFloat("u_color", zvl::Color4f(frontColor, frontAlpha)));
        if (lit)
        {
            effect->setUniform(new zvl::UniformFloat("u_ambientIntensity", ambientIntensity));
            effect->setUniform(new zvl::UniformFloat("u_specularIntensity", specularIntensity));
        }
        // Sent only together with a two-sided program, which the same flag selects just below.
        if (twoSided) effect->setUniform(new zvl::UniformFloat("u_backColor", zvl::Color4f(backColor, backAlpha)));
        if (lit)
        {
            effect->setShaderProgram(twoSided ? m_litTwoSidedProgram.p() : m_litProgram.p());
            geo->setRenderMode(zvl::DrawableGeo::BUFFER_OBJECT);
        }
        else
        {
            effect->setShaderProgram(twoSided ? m_unlitTwoSidedProgram.p() : m_unlitProgram.p());
        }
    }
    else if (fixedFunction)
    {
        zvl::ref<zvl::RenderStateMaterial_FF> material;
        // Fixed function has no program to switch, so the two sides are told apart in the material
        // instead.
        if (twoSided)
        {
            material = new zvl::RenderStateMaterial_FF;
            material->setFrontAndBackAmbientAndDiffuse(frontColor, backColor);
            material->setFrontAndBackAlpha(frontAlpha, backAlpha);
        }
        else
        {
            material = new zvl::RenderStateMaterial_FF(frontColor);
            material->setAlpha(frontAlpha);
        }
        effect->setRenderState(material.p());
        // Set for unlit looks as well, so that lighting is switched off explicitly and not left to
        // whatever state applies otherwise.
        zvl::ref<zvl::RenderStateLighting_FF> lighting = new zvl::RenderStateLighting_FF(lit);
        // Depends on lit and not on twoSided: back faces are to be lit properly even when both
        // sides share one material.
        if (lit) lighting->enableTwoSided(true);
        effect->setRenderState(lighting.p());
        if (m_clipPlanes.notNull()) effect->setRenderState(m_clipPlanes.p());
    }

    // Transparency.
    bool transparentTexture = false;
    if (taken.texture)
    {
        // A texture can let the background through by its own pixels or, when clamped to its
        // border, by a border colour with an alpha of, say, 0.5. The border counts even if there
        // is no image.
        transparentTexture = (image && image->hasTransparentPixels()) ||
                             (taken.texture->samplerWrapMode() == EffectTexture::CLAMP_TO_BORDER &&
                              taken.texture->borderColor().a() < kGeoOpaqueAlpha);
    }
    // One see-through side is enough to treat the whole part as transparent. An alpha of 0.99
    // counts as transparent, 0.9995 as opaque.
    if (frontAlpha < kGeoOpaqueAlpha || backAlpha < kGeoOpaqueAlpha || transparentTexture)
    {
        zvl::ref<zvl::RenderStateBlending> blending = new zvl::RenderStateBlending;
        blending->configureTransparencyBlending();
        effect->setRenderState(blending.p());
        effect->setRenderState(new zvl::RenderStateDepth(true, 1, false));
        // The hint and the priority belong with the blending and depth states above; all four are
        // set together or not at all.
        setVisualHintFlag(zvl::Part::TRANSPARENCY, true);
        setPriority(kGeoTransparentTrianglePriority);
    }

    setEffect(effect.p());
}

// The mapper gives only where a run starts; its end follows from the start of the next one. Starts
// therefore have to increase with the key, and the runs together have to cover the vertices
// without gaps.
void ZvlPartTrianglesBase::setupVertexRunDrawableGeo(const std::vector<Vec3d>& vertices,
                                                     const std::vector<Vec2f>& textureCoords, zvl::PrimitiveType type)
{
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    const size_t numVertices = vertices.size();
    ZVL_ASSERT(numVertices > 2);
    zvl::ref<zvl::Array<zvl::Vec3f>> vertexArray = geoDrawableVertexArray(vertices);
    zvl::ref<zvl::Array<zvl::Vec2f>> textureArray;
    // The array stays null unless there is exactly one coordinate per vertex.
    if (!textureCoords.empty() && textureCoords.size() == numVertices)
        textureArray = geoDrawableTextureCoordArray(textureCoords);

    // Walk from the last run down, then add the sets in key order.
    std::vector<zvl::ref<zvl::PrimitiveSet>> sets;
    sets.reserve(nq2zvlMapper.size());
    // The last vertex not yet given to a run. It is signed because it drops to -1 once the run
    // starting at vertex 0 is done.
    long long last = static_cast<long long>(numVertices) - 1;
    // With 9 vertices and starts 0 and 4, the first pass takes vertices 4 to 8, which is 5
    // indices, and sets last to 3. The second takes 0 to 3, which is 4 indices.
    for (auto it = nq2zvlMapper.rbegin(); it != nq2zvlMapper.rend(); ++it)
    {
        const long long start = static_cast<long long>(it->second);
        const long long numIndices = last - start + 1;
        ZVL_ASSERT(numIndices > 2);
        // A start beyond last would give a count of zero or less. It is clamped to an empty set,
        // as a negative number would turn into a huge size_t.
        const size_t count = numIndices > 0 ? static_cast<size_t>(numIndices) : 0;
        // Copied so that the lambda holds the run's own start and not the moving iterator. Index i
        // of the run becomes vertex first + i.
        const unsigned long long first = it->second;
        sets.push_back(geoDrawablePrimitiveSet(type, numVertices, count,
                                               [first](size_t i) { return first + i; }));
        last -= numIndices > 0 ? numIndices : 0;
    }
    // The sets were collected from last to first, so reading them backwards restores key order.
    // vertexRunPartIndex counts faces in that order and would name the wrong part otherwise.
    for (auto it = sets.rbegin(); it != sets.rend(); ++it) geo->addPrimitiveSet(it->p());

    geo->setVertexArray(vertexArray.p());
    geo->setTextureCoordArray(textureArray.p());
    // Has to come after the primitive sets and the vertex array, because the normals are worked
    // out from both.
    geo->computeNormals();
    setDrawable(geo.p());
}

// Turns each run's first vertex into its first triangle. With starts 0, 4 and 9, the runs begin at
// triangles 0, 4 - 2 = 2 and 9 - 4 = 5, which fits the 2 and 3 triangles drawn by the first two
// runs.
size_t ZvlPartTrianglesBase::vertexRunPartIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const
{
    ZVL_ASSERT_MSG(nq2zvlMapper.size() > 0, "No parts available");
    return scanPartIndex(primitiveIndex, itemIndex, [](unsigned long long start, size_t position) {
        const unsigned long long used = 2ULL * position;
        // Stops at 0 because the subtraction is unsigned and would wrap round to a huge number if
        // a start were smaller than the correction.
        return start >= used ? start - used : 0ULL;
    });
}

// The mapper entry stays as well, so lookups go on matching the unchanged drawable until it is
// rebuilt.
bool ZvlPartTrianglesBase::vertexRunRemoveNqPart(size_t nqPartIndex)
{
    ZVL_ASSERT_AS(nq2zvlMapper.find(nqPartIndex) != nq2zvlMapper.end(), "nq2zvlIt != nq2zvlMapper.end()");
    return true;
}

} // namespace geo
} // namespace qln
