/*
 * Turns a zvl::Effect into plain strings and float lists, so that a test can compare a whole
 * effect with expected text. EffectInputs supplies the legend, image and texture attributes an
 * effect is built from. The same object must then go to DescribeStates, which recognises the
 * legend's states and the image's texture by their addresses. The effect is only read, through its
 * uniform set and its render states.
 */
#pragma once

#include "../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "zvlEffect.h"
#include "zvlShaderProgram.h"
#include "zvlUniformFloat.h"
#include "zvlUniformSet.h"

#include <string>
#include <vector>

namespace effecttest {

using krtest::ExpectAssert;

// The float values of the named uniform in a set; empty when it is absent
// (or not a float uniform).
inline std::vector<float> UniformValues(const zvl::UniformSet& set, const char* name)
{
    // A dynamic_cast of a null pointer gives null, so a missing name and a uniform of another type
    // end in the same empty result. UniformNames tells the two apart.
    const zvl::UniformFloat* u = dynamic_cast<const zvl::UniformFloat*>(set.uniformByName(name));
    return u ? u->values() : std::vector<float>();
}

// The uniform names of a set in their order.
inline std::vector<std::string> UniformNames(const zvl::UniformSet& set)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < set.count(); ++i)
        names.push_back(set.uniform(i)->name());
    return names;
}

// The caller names the state twice, as the class State and as the enumerator. Null comes back when
// the effect has no state of that type, and also when the two do not belong together.
template <class State>
const State* StateOf(const zvl::Effect& eff, zvl::RenderState::Type type)
{
    return dynamic_cast<const State*>(eff.renderState(type));
}

} // namespace effecttest

#include "KROColorLegend.h"
#include "DataModel/KROImage.h"
#include "KROTextureAttributes.h"
#include "zvlRenderStateBlending.h"
#include "zvlRenderStateColorMask.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStateLighting_FF.h"
#include "zvlRenderStateLine.h"
#include "zvlRenderStateMaterial_FF.h"
#include "zvlRenderStatePoint.h"
#include "zvlRenderStateShadeModel_FF.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlRenderStateTextureMapping_FF.h"
#include "zvlSampler.h"
#include "zvlTexture2D_FF.h"

#include <algorithm>
#include <sstream>

namespace effecttest {

// What the creators are called with: a legend with its fringe texture and
// texture attributes on a small image.
struct EffectInputs
{
    EffectInputs()
    {
        legend = new KRColorLegend;
        image = new KRRGBImage;
        // The raw member pointer holds a reference of its own, given back in the destructor.
        image->addRef();
        // Two by two pixels of three bytes each, hence 12 values.
        const unsigned char rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
        EXPECT_TRUE(image->SetRGBData(rgb, 2, 2));
        texture.Enable(true);
        texture.SetImage(image);
    }
    ~EffectInputs()
    {
        // The members are destroyed only after this body, so the texture must let go of the image
        // before the reference held here is released.
        texture.SetImage(nullptr);
        image->release();
    }
    // A copy would share the raw image pointer and release the same reference a second time.
    EffectInputs(const EffectInputs&) = delete;
    EffectInputs& operator=(const EffectInputs&) = delete;

    zvl::ref<KRColorLegend> legend;
    KRRGBImage* image;
    KRTextureAttributes texture;
};

inline std::string FloatsText(const std::vector<float>& values)
{
    // The stream keeps its default six significant digits: 0.1f prints as 0.1, and values that
    // differ only beyond that give the same text. An empty list gives an empty string.
    std::ostringstream os;
    for (size_t i = 0; i < values.size(); ++i)
        os << (i ? "," : "") << values[i];
    return os.str();
}

inline std::string ColorText(const zvl::Color3f& c)
{
    return FloatsText({c.r(), c.g(), c.b()});
}

// Every uniform of the effect as "name=values", in the effect's order.
inline std::vector<std::string> DescribeUniforms(const zvl::Effect& eff)
{
    std::vector<std::string> out;
    const zvl::UniformSet& set = eff.uniformSet();
    for (size_t i = 0; i < set.count(); ++i)
    {
        // A uniform that holds no floats stays in the list as "name=?", so its presence and
        // position are still compared.
        const zvl::UniformFloat* u = dynamic_cast<const zvl::UniformFloat*>(set.uniform(i));
        out.push_back(set.uniform(i)->name() + "=" + (u ? FloatsText(u->values()) : std::string("?")));
    }
    return out;
}

// Every render state of the effect with its settings, sorted. Texture
// states say whose texture they carry: the legend's state itself, or the
// image's texture.
inline std::vector<std::string> DescribeStates(const zvl::Effect& eff, const EffectInputs& in)
{
    std::vector<std::string> out;
    // Walks the enumerator values from BLENDING to SHADE_MODEL_FF. A state type numbered outside
    // these two ends would not be described, so the bounds must follow the enum.
    for (int t = zvl::RenderState::BLENDING; t <= zvl::RenderState::SHADE_MODEL_FF; ++t)
    {
        const zvl::RenderState* s = eff.renderState(zvl::RenderState::Type(t));
        if (!s)
            continue;
        std::ostringstream os;
        // The class of the state picks the text, not the counter. Flags print as 0 or 1, so a
        // disabled blending state reads "blending 0", and a fixed point size of 3 reads "point
        // fixed 3".
        if (auto b = dynamic_cast<const zvl::RenderStateBlending*>(s))
            os << "blending " << b->isEnabled();
        else if (auto d = dynamic_cast<const zvl::RenderStateDepth*>(s))
            os << "depth test " << d->depthTest() << " func " << d->function() << " write " << d->enableDepthWrite();
        else if (auto l = dynamic_cast<const zvl::RenderStateLine*>(s))
            os << "line " << l->lineWidth();
        else if (auto p = dynamic_cast<const zvl::RenderStatePoint*>(s))
            os << "point "
               << (p->mode() == zvl::RenderStatePoint::PROGRAM_SIZE ? "program" : "fixed ") +
                      (p->mode() == zvl::RenderStatePoint::PROGRAM_SIZE ? std::string() : FloatsText({p->size()}));
        else if (auto c = dynamic_cast<const zvl::RenderStateColorMask*>(s))
            os << "colormask " << c->isRedEnabled() << c->isGreenEnabled() << c->isBlueEnabled() << c->isAlphaEnabled();
        else if (auto li = dynamic_cast<const zvl::RenderStateLighting_FF*>(s))
            os << "lighting " << li->isEnabled() << " twosided " << li->isTwoSided();
        else if (auto m = dynamic_cast<const zvl::RenderStateMaterial_FF*>(s))
            os << "material " << ColorText(m->frontAmbientAndDiffuse()) << " back "
               << ColorText(m->backAmbientAndDiffuse()) << " alpha " << m->alpha() << " emission "
               << ColorText(m->emission());
        else if (auto sm = dynamic_cast<const zvl::RenderStateShadeModel_FF*>(s))
            os << "shade " << (sm->mode() == zvl::RenderStateShadeModel_FF::FLAT ? "flat" : "smooth");
        else if (auto tb = dynamic_cast<const zvl::RenderStateTextureBindings*>(s))
        {
            // Compared by address: a separate state with the same settings as the legend's does
            // not count as the legend's. The binding count is tested before texture 0 is read.
            if (tb == in.legend->GetLegendTextureBindings())
                os << "bindings legend";
            else if (tb->bindingCount() == 1 && tb->texture(0) == in.image->gocTexture())
                os << "bindings image " << tb->samplerUniformName(0) << " wrap " << int(tb->sampler(0)->wrapModeS())
                   << int(tb->sampler(0)->wrapModeT()) << " filter " << int(tb->sampler(0)->minFilter())
                   << int(tb->sampler(0)->magFilter());
            else
                os << "bindings other";
        }
        else if (auto tm = dynamic_cast<const zvl::RenderStateTextureMapping_FF*>(s))
        {
            // The same test by address as for the bindings, here with the image's fixed-function
            // texture.
            if (tm == in.legend->GetLegendTextureMappingFF())
                os << "mapping legend";
            else if (tm->texture() == in.image->gocTexture2dFF())
                os << "mapping image env " << tm->environmentMapping() << " function " << int(tm->textureFunction())
                   << " wrap " << int(tm->texture()->wrapMode()) << " filter " << int(tm->texture()->minFilter())
                   << int(tm->texture()->magFilter());
            else
                os << "mapping other";
        }
        else
            os << "unknown " << t;
        out.push_back(os.str());
    }
    // Sorted by text, so expected lists are written alphabetically ("blending" before "depth") and
    // do not depend on the enumerator order.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace effecttest
