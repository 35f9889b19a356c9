/*
 * Provides the blending and depth states that a factory adds to an effect when a part is drawn
 * see-through.
 */
#include "KROZvlEffectFactory.h"

#include "zvlAssert.h"
#include "zvlEffect.h"
#include "zvlRenderStateBlending.h"
#include "zvlRenderStateDepth.h"

namespace {

// The depth-test comparison "less" in the depth state's numbering.
const int KRZVL_EFFECT_FACTORY_DEPTH_LESS = 1;

} // namespace

KRZvlEffectFactory::~KRZvlEffectFactory() = default;

void KRZvlEffectFactory::addRenderStatesForTransparent(zvl::Effect* eff)
{
    ZVL_ASSERT_RETURN(eff, );
    zvl::ref<zvl::RenderStateBlending> blending = new zvl::RenderStateBlending;
    blending->configureTransparencyBlending();
    eff->setRenderState(blending.p());
    // With depth writes off, a transparent surface does not hide what is drawn behind it
    // afterwards.
    eff->setRenderState(new zvl::RenderStateDepth(true, KRZVL_EFFECT_FACTORY_DEPTH_LESS, false));
}
