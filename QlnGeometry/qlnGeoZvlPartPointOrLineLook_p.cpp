/*
 * Turns the settings of a point or polyline part into one unlit effect. The settings are walked
 * from the effect added last to the first, and the first hit for a slot is kept, so a later effect
 * beats an earlier one. Colour, halo and size are settled next; the halo hint and the transform go
 * straight onto the part, and the rest goes into a new effect for shaders or fixed function. The
 * size only goes back as a number, from which the caller makes its own size state.
 */
#include "qlnGeoZvlPartPointOrLineLook_p.h"

#include "qlnGeoEffectKinds_p.h"
#include "qlnGeoPartSettings.h"
#include "zvlAssert.h"
#include "zvlColor3.h"
#include "zvlColor4.h"
#include "zvlEffect.h"
#include "zvlPart.h"
#include "zvlRenderStateLighting_FF.h"
#include "zvlRenderStateMaterial_FF.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlRenderStateTextureMapping_FF.h"
#include "zvlShaderProgram.h"
#include "zvlTransform.h"
#include "zvlUniformFloat.h"

namespace qln {
namespace geo {

// The settings and size pointers are used without a check, so neither may be null; clipPlanes may
// be null and is then left out.
zvl::ref<zvl::Effect> geoPointOrLineLook(zvl::Part* part, PartSettings* settings,
                                         const zvl::OpenGLCapabilities& capabilities, int sizeEffectType,
                                         zvl::ShaderProgram* colorProgram, zvl::ShaderProgram* textureProgram,
                                         zvl::RenderState* clipPlanes, unsigned int* size)
{
    EffectColor* color = nullptr;
    EffectTexture* texture = nullptr;
    bool eyeLift = false;
    bool halo = false;
    bool sizeTaken = false;
    unsigned int sizeValue = 1;

    // Counting down with i-- > 0 visits count - 1 to 0 and skips the loop for a count of 0, which
    // an unsigned index needs.
    for (size_t i = settings->effectCount(); i-- > 0;)
    {
        if (sizeTaken && (color || texture) && halo && eyeLift) break;
        Effect* effect = settings->effect(i);
        ZVL_ASSERT(effect);
        if (!effect) continue;
        const int type = effect->type();
        // Colour and texture share one slot, so the one added last shuts out the other: COLOR
        // followed by TEXTURE gives a textured look.
        if (type == Effect::COLOR && !color && !texture)
        {
            color = dynamic_cast<EffectColor*>(effect);
            ZVL_ASSERT_AS(color, "dynamic_cast<EffectColor*>(effect)");
        }
        else if (type == Effect::TEXTURE && !color && !texture)
        {
            texture = dynamic_cast<EffectTexture*>(effect);
            ZVL_ASSERT_AS(texture, "dynamic_cast<EffectTexture*>(effect)");
        }
        else if (type == Effect::EYE_LIFT && !eyeLift)
        {
            eyeLift = dynamic_cast<EffectEyeLift*>(effect) != nullptr;
            ZVL_ASSERT_AS(eyeLift, "dynamic_cast<EffectEyeLift*>(effect)");
        }
        else if (type == Effect::HALO && !halo)
        {
            halo = dynamic_cast<EffectHalo*>(effect) != nullptr;
            ZVL_ASSERT_AS(halo, "dynamic_cast<EffectHalo*>(effect)");
        }
        else if (type == sizeEffectType && !sizeTaken)
        {
            // The caller's kind code picks the cast: anything but LINE_WIDTH is read as a point
            // size. A size effect of the other kind is passed over.
            if (type == Effect::LINE_WIDTH)
            {
                EffectLineWidth* width = dynamic_cast<EffectLineWidth*>(effect);
                ZVL_ASSERT_AS(width, "dynamic_cast<EffectLineWidth*>(effect)");
                sizeTaken = width != nullptr;
                if (width) sizeValue = width->width();
            }
            else
            {
                EffectPointSize* pointSize = dynamic_cast<EffectPointSize*>(effect);
                ZVL_ASSERT_AS(pointSize, "dynamic_cast<EffectPointSize*>(effect)");
                sizeTaken = pointSize != nullptr;
                if (pointSize) sizeValue = pointSize->size();
            }
        }
    }

    zvl::Color3f drawColor;
    if (!texture)
    {
        const Color3f c = color ? color->color() : QLN_GEO_DEFAULT_COLOR;
        drawColor = zvl::Color3f(c.r(), c.g(), c.b());
    }
    // Has to follow the colour and size choices, since it replaces the one and adds to the other:
    // a size of 3 becomes 5, and the default 1 becomes 3.
    if (halo)
    {
        part->setVisualHintFlag(zvl::Part::HALO, true);
        drawColor = zvl::Color3f(1.0f, 1.0f, 1.0f);
        sizeValue += 2;
    }
    if (eyeLift)
    {
        zvl::ref<zvl::Transform> transform = new zvl::Transform;
        transform->setEyeLiftFactor(1.0);
        part->setTransform(transform.p());
    }

    zvl::ref<zvl::Effect> effect = new zvl::Effect;
    // Shaders win when both pipelines are supported. With neither, the effect goes back empty and
    // only the part's hint and transform are set.
    const bool shaderBased = capabilities.supportsShaderBasedPipeline();
    const bool fixedFunction = !shaderBased && capabilities.supportsFixedFunction();
    if (texture && texture->image())
    {
        if (shaderBased)
        {
            effect->setShaderProgram(textureProgram);
            zvl::RenderState* bindings = texture->m_pimpl->renderStateTextureBindings();
            if (bindings) effect->setRenderState(bindings);
        }
        else if (fixedFunction)
        {
            // The false asks for an unlit mapping; the triangle drawables pass their lit flag
            // here.
            zvl::RenderState* mapping = texture->m_pimpl->renderStateTextureMapping_FF(false);
            if (mapping) effect->setRenderState(mapping);
            effect->setRenderState(new zvl::RenderStateMaterial_FF(0));
        }
    }
    else if (shaderBased)
    {
        // Alpha is fixed at 1 because opacity effects are not read for points and lines.
        effect->setUniform(new zvl::UniformFloat("u_color", zvl::Color4f(drawColor, 1.0f)));
        effect->setShaderProgram(colorProgram);
    }
    else if (fixedFunction)
    {
        effect->setRenderState(new zvl::RenderStateMaterial_FF(drawColor));
        effect->setRenderState(new zvl::RenderStateLighting_FF(false));
        if (clipPlanes) effect->setRenderState(clipPlanes);
    }

    *size = sizeValue;
    return effect;
}

} // namespace geo
} // namespace qln
