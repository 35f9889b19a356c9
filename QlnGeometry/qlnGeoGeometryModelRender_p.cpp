// The render resources a geometry model shares among all its drawable parts:
// eight shader programs from numbered snippets, the clipping state of both
// pipelines, and an 8-bit id and one texture per image. The program set is a
// table walked as data, so the clipped and unclipped variants come from one
// description and regeneration can re-point existing drawables by field.

#include "qlnGeoEffectKinds_p.h"
#include "qlnGeoGeometryModelPrivateBoundingBox_p.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartSettings.h"
#include "qlnGeoPartSettings_p.h"
#include "qlnImage.h"
#include "qlnPtrRef.h"
#include "qlnStr.h"
#include "zvlAssert.h"
#include "zvlClipPlaneSet.h"
#include "zvlClippingUniformSetController.h"
#include "zvlEffect.h"
#include "zvlLogger.h"
#include "zvlPart.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlShaderProgram.h"
#include "zvlShaderProgramGenerator.h"
#include "zvlShaderSourceProvider.h"
#include "zvlTexture.h"
#include "zvlTextureImage.h"
#include "zvlUniformFloat.h"

#include <type_traits>

namespace qln {
namespace geo {

namespace {

// Snippets every program gets in front of its own when views clip.
const int kGeoClipVertexSnippet = 1;
const int kGeoClipFragmentSnippet = 20;

// One row of the program table. The counts say how many array entries are used, because a zero
// entry can't mark the end: 0 is itself a snippet number, the first vertex snippet of both point
// programs.
struct GeoProgramSpec
{
    // Index into m_programs where the result is stored, so the position of a row in the table does
    // not matter.
    GeometryModelPrivate::ProgramSlot slot;
    const char* name;
    int vertexSnippets[2];
    int vertexSnippetCount;
    int fragmentSnippets[3];
    int fragmentSnippetCount;
    // Gives the program a default u_alpha of 1.0, so it has a value before a drawable sets its
    // own.
    bool alphaUniform;
    bool lightingUniforms;
};

// In generation order.
const GeoProgramSpec kGeoProgramTable[GeometryModelPrivate::PROGRAM_COUNT] = {
    {GeometryModelPrivate::LIT_PROGRAM, "nqgeoGeometryModelTriangleShader", {21}, 1, {3, 19, 38}, 3, false, true},
    {GeometryModelPrivate::LIT_TWO_SIDED_PROGRAM, "nqgeo_smoothShaderTwoSided", {21}, 1, {4, 19, 38}, 3, false, true},
    {GeometryModelPrivate::UNLIT_PROGRAM, "nqgeo_unlitShader", {24}, 1, {3, 40}, 2, false, false},
    {GeometryModelPrivate::UNLIT_TWO_SIDED_PROGRAM, "nqgeo_unlitShaderTwoSided", {24}, 1, {4, 40}, 2, false, false},
    {GeometryModelPrivate::TEXTURED_PROGRAM, "TexturedTriangles", {21}, 1, {6, 19, 38}, 3, true, true},
    {GeometryModelPrivate::TEXTURED_UNLIT_PROGRAM, "TexturedTrianglesUnlit", {21}, 1, {6, 40}, 2, true, false},
    {GeometryModelPrivate::POINTS_COLOR_PROGRAM, "nqgeo_unlitPointsColor", {0, 24}, 2, {3, 40}, 2, false, false},
    {GeometryModelPrivate::POINTS_TEXTURE_PROGRAM, "nqgeo_unlitPointsTexture", {0, 24}, 2, {6, 40}, 2, true, false},
};

// Sets the starting values of the lighting uniforms. Each regeneration creates new program
// objects, so setupShaders() has to call this again for every lit row.
void setGeoLightingDefaults(zvl::ShaderProgram* program)
{
    program->setDefaultUniform(new zvl::UniformFloat("u_specularIntensity", 0.5f));
    program->setDefaultUniform(new zvl::UniformFloat("u_ambientIntensity", 0.2f));
    program->setDefaultUniform(new zvl::UniformFloat("u_emissiveColor", zvl::Vector3<float>(0.0f, 0.0f, 0.0f)));
    program->setDefaultUniform(new zvl::UniformFloat("u_ecLightPosition", zvl::Vector3<float>(0.5f, 5.0f, 7.0f)));
}

using GeoIdent = zvl::ShaderSourceRepository::ShaderIdent;

} // namespace

// Generates all programs from the table, then moves existing drawables from the old programs to
// the new ones. It reads m_viewCapabilities and m_viewClippingActive, so callers must store new
// values in them first.
void GeometryModelPrivate::setupShaders()
{
    // These references keep the old programs alive until the drawables have been switched. Without
    // them an old program could be freed while its slot is overwritten, and the pointer comparison
    // below would have nothing reliable to match.
    zvl::ref<zvl::ShaderProgram> previous[PROGRAM_COUNT];
    for (int i = 0; i < PROGRAM_COUNT; ++i) previous[i] = m_programs[i];

    for (const GeoProgramSpec& spec : kGeoProgramTable)
    {
        zvl::ShaderProgramGenerator generator(spec.name, zvl::ShaderSourceProvider::instance(), m_viewCapabilities);
        // With clipping active, the lit program is built from vertex snippets 1, 21 and fragment
        // snippets 20, 3, 19, 38; without it, from 21 and 3, 19, 38.
        if (m_viewClippingActive)
        {
            generator.addVertexCode(GeoIdent(kGeoClipVertexSnippet));
            generator.addFragmentCode(GeoIdent(kGeoClipFragmentSnippet));
        }
        for (int i = 0; i < spec.vertexSnippetCount; ++i) generator.addVertexCode(GeoIdent(spec.vertexSnippets[i]));
        for (int i = 0; i < spec.fragmentSnippetCount; ++i) generator.addFragmentCode(GeoIdent(spec.fragmentSnippets[i]));

        zvl::ref<zvl::ShaderProgram> program = generator.generate();
        m_programs[spec.slot] = program;
        if (spec.alphaUniform) program->setDefaultUniform(new zvl::UniformFloat("u_alpha", 1.0f));
        if (spec.lightingUniforms) setGeoLightingDefaults(program.p());
        // Only programs with the clipping snippets need these uniforms, so they are added under
        // the same condition as the snippets.
        if (m_viewClippingActive) program->setDefaultUniformsFromUniformSet(*m_clippingUniforms->uniformSet());
    }

    // Existing drawables switch to the regenerated programs without a rebuild.
    std::lock_guard<std::mutex> lock(m_displayModelMutex);
    for (size_t p = 0; p < m_zvlModel->partCount(); ++p)
    {
        zvl::Part* part = m_zvlModel->part(p);
        ZVL_ASSERT(part);
        // A part without an effect, or an effect without a shader program, has nothing to switch.
        if (!part || !part->effect()) continue;
        zvl::ShaderProgram* used = part->effect()->shaderProgram();
        if (!used) continue;
        for (int i = 0; i < PROGRAM_COUNT; ++i)
        {
            // Matches by program identity: slot i of the old set maps to slot i of the new one.
            // Slots that were still empty, as on the first run, are skipped, and a drawable whose
            // program is not from this set keeps it.
            if (previous[i].notNull() && previous[i].p() == used)
            {
                part->effect()->setShaderProgram(m_programs[i].p());
                break;
            }
        }
    }
}

// Returns null for a slot outside the table; PROGRAM_COUNT itself is already outside.
zvl::ShaderProgram* GeometryModelPrivate::shaderProgram(ProgramSlot slot) const
{
    if (slot < 0 || slot >= PROGRAM_COUNT) return nullptr;
    return m_programs[slot].p();
}

// Unchanged capabilities return early, which avoids regenerating every program. The new value is
// stored before setupShaders(), which hands it to the generator.
void GeometryModelPrivate::setViewCapabilities(const zvl::OpenGLCapabilities& capabilities, bool)
{
    if (!(capabilities != m_viewCapabilities)) return;
    m_viewCapabilities = capabilities;
    setupShaders();
    m_dirtyMask = VIEW_CAPABILITIES;
}

// Returns true only when the state changed. The flag is set before setupShaders() because that
// call reads it to decide on the clipping snippets. Without a shader pipeline no programs are
// regenerated.
bool GeometryModelPrivate::setViewClippingActive(bool active)
{
    if (active == m_viewClippingActive) return false;
    m_viewClippingActive = active;
    if (m_viewCapabilities.supportsShaderBasedPipeline()) setupShaders();
    return true;
}

// Replaces the planes of both pipelines. Both are emptied first, so neither keeps planes from an
// earlier call, even when clipping is now off. Call setViewClippingActive() beforehand, since an
// inactive state ends here with no planes. The shader pipeline is preferred when both are
// supported.
void GeometryModelPrivate::setViewClippingPlanes(const zvl::ClipPlaneSet* clipPlaneSet, const zvl::Plane* extraPlane)
{
    m_clipPlanesFF->removeAllPlanes();
    m_clippingUniforms->clear();
    if (!m_viewClippingActive) return;

    if (m_viewCapabilities.supportsShaderBasedPipeline())
    {
        if (clipPlaneSet) m_clippingUniforms->setFromClipPlaneSet(*clipPlaneSet);
        // When a point must be behind all planes to be clipped, one more plane would shrink the
        // clipped region instead of enlarging it, so the extra plane is left out. The mode is
        // asked for after the set has been loaded.
        if (extraPlane && !m_clippingUniforms->mustBeBehindAllPlanesToClip()) m_clippingUniforms->addPlane(*extraPlane);
        return;
    }
    if (m_viewCapabilities.supportsFixedFunction())
    {
        if (clipPlaneSet)
        {
            for (size_t i = 0; i < clipPlaneSet->planeCount(); ++i) m_clipPlanesFF->addPlane(clipPlaneSet->plane(i));
        }
        if (extraPlane) m_clipPlanesFF->addPlane(*extraPlane);
    }
}

// Refreshes the clipping uniforms for the given camera; the fixed-function planes are not touched
// here.
void GeometryModelPrivate::applyCameraTransformationToClippingPlanes(const zvl::Camera& camera)
{
    m_clippingUniforms->updateUniformSet(camera);
}

// Returns the image's id, assigning the next one on first sight. Images are told apart by pointer,
// so two images with equal pixels get two ids.
unsigned char GeometryModelPrivate::textureId(const Image* image)
{
    std::lock_guard<std::mutex> lock(m_textureMutex);
    auto found = m_textureToIdMap.find(image);
    if (found != m_textureToIdMap.end()) return found->second;

    ZVL_ASSERT_MSG(m_textureToIdMap.size() < 254, "More than 253 unique textures detected. This is not supported!");
    // Ids are 8 bits and 0 means untextured: after 1 to 254, one more image
    // gets 255; images beyond that get no id and are drawn untextured. A
    // wrapped-around count would hand out 0 or an id already in use.
    if (m_textureToIdMap.size() >= 255) return 0;

    // Ids stay dense because entries are never removed singly, only all together in
    // clearTextureTracking(). With three images known, the fourth gets 4.
    const unsigned char newId = static_cast<unsigned char>(m_textureToIdMap.size() + 1);
    // The level is checked first so that the message is not formatted when nobody will see it.
    if (m_logger->isDebugEnabled())
    {
        const Str text = Str("Assigning new texture ID = %1 (%2)")
                             .arg(static_cast<unsigned int>(newId))
                             .arg(static_cast<unsigned long long>(m_textureToIdMap.size() + 1));
        m_logger->debug(zvl::String(text.toUtf8()), zvl::CodeLocation(__FILE__, __func__, "", __LINE__));
    }
    for (auto it = m_textureToIdMap.begin(); it != m_textureToIdMap.end(); ++it)
    {
        ZVL_ASSERT_MSG(it->second != newId, "Texture ID already exist!");
    }
    m_textureToIdMap[image] = newId;
    return newId;
}

// Creates the texture on first request and returns the same one afterwards. textureId() must have
// registered the image before; one that got no id there yields null. The map holds the reference
// to the texture, so a caller that needs it beyond clearTextureTracking() must hold its own.
zvl::Texture* GeometryModelPrivate::zvlTexture(const Image* image)
{
    std::lock_guard<std::mutex> lock(m_textureMutex);
    ZVL_ASSERT(m_textureToIdMap.find(image) != m_textureToIdMap.end());
    if (!image || m_textureToIdMap.find(image) == m_textureToIdMap.end()) return nullptr;

    auto found = m_textureMap.find(image);
    if (found != m_textureMap.end()) return found->second.p();

    zvl::ref<zvl::TextureImage> textureImage = new zvl::TextureImage;
    textureImage->setData(image->rawPointer(), image->width(), image->height());
    zvl::ref<zvl::Texture> texture = new zvl::Texture(textureImage.p());
    texture->enableMipmapGeneration(true);
    m_textureMap[image] = texture;
    return texture.p();
}

// Empties both maps under one lock, so no texture remains for an image without an id. Numbering
// restarts at 1, which makes ids handed out earlier meaningless.
void GeometryModelPrivate::clearTextureTracking()
{
    debugLog("Clearing texture tracking");
    std::lock_guard<std::mutex> lock(m_textureMutex);
    m_textureToIdMap.clear();
    m_textureMap.clear();
}

// Brings the effects of the processed parts up to date and leaves them clean. The visitor calls
// the lambda with the concrete effect type, so the branch for each kind is chosen at compile time.
void GeometryModelPrivate::resetDirtyFlags()
{
    for (const PtrRef<Part>& part : m_partsProcessed)
    {
        for (const PtrRef<Effect>& effect : part->settings()->m_pimpl->effects())
        {
            ZVL_ASSERT(effect);
            if (!effect) continue;
            visitGeoEffectKind(effect.p(), [](auto* typed) {
                using Kind = std::remove_pointer_t<decltype(typed)>;
                // An effect shared by several parts is handled at the first visit; later visits
                // find it clean and stop here.
                if (!typed->m_pimpl->dirty()) return;
                if constexpr (std::is_same_v<Kind, EffectEyeLift> || std::is_same_v<Kind, EffectPolygonOffset> ||
                              std::is_same_v<Kind, EffectHalo>)
                {
                    // Nothing of theirs is applied: the drawables read them.
                    typed->m_pimpl->setDirty(false);
                }
                else
                {
                    // apply() is expected to clear the dirty flag itself, which the assertion
                    // below checks.
                    typed->m_pimpl->apply();
                    ZVL_ASSERT_AS(!typed->m_pimpl->dirty(), "effect->m_pimpl->dirty() == false");
                }
            });
        }
    }
}

// Shared check behind the updateEffect() overloads: the effect must exist and already be marked
// dirty when it is reported. The change itself is carried out later, in resetDirtyFlags().
template <typename EffectKind>
void GeometryModelPrivate::checkEffectForUpdate(EffectKind* effect)
{
    ZVL_ASSERT(effect);
    if (!effect) return;
    ZVL_ASSERT(effect->m_pimpl->dirty());
}

// The overloads differ only in effect type, so each call resolves statically and m_pimpl is
// reached through the concrete class.
void GeometryModelPrivate::updateEffect(EffectColor* effect)
{
    checkEffectForUpdate(effect);
}

void GeometryModelPrivate::updateEffect(EffectOpacity* effect)
{
    checkEffectForUpdate(effect);
}

void GeometryModelPrivate::updateEffect(EffectFrontAndBackColor* effect)
{
    checkEffectForUpdate(effect);
}

void GeometryModelPrivate::updateEffect(EffectFrontAndBackOpacity* effect)
{
    checkEffectForUpdate(effect);
}

void GeometryModelPrivate::updateEffect(EffectTexture* effect)
{
    checkEffectForUpdate(effect);
}

void GeometryModelPrivate::updateEffect(EffectEyeLift* effect)
{
    checkEffectForUpdate(effect);
}

void GeometryModelPrivate::updateEffect(EffectPolygonOffset* effect)
{
    checkEffectForUpdate(effect);
}

void GeometryModelPrivate::updateEffect(EffectHalo* effect)
{
    checkEffectForUpdate(effect);
}

void GeometryModelPrivate::updateEffect(EffectLighting* effect)
{
    checkEffectForUpdate(effect);
}

void GeometryModelPrivate::updateEffect(EffectLineWidth* effect)
{
    checkEffectForUpdate(effect);
}

void GeometryModelPrivate::updateEffect(EffectPointSize* effect)
{
    checkEffectForUpdate(effect);
}

// Expects the EFFECT bit to be clear already and updates nothing itself.
void GeometryModelPrivate::updateDirtyEffects()
{
    ZVL_ASSERT((m_dirtyMask & EFFECT) == 0);
}

} // namespace geo
} // namespace qln
