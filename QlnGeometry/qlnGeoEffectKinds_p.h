#pragma once

// One home for the walk from an effect's kind code to its class: checks
// that the object is of the class its code names (reported with the class's
// cast as condition) and hands the typed pointer to the caller. Unknown
// codes and mismatched classes reach nobody.

#include "qlnGeoEffect.h"
#include "qlnGeoEffectColor.h"
#include "qlnGeoEffectColor_p.h"
#include "qlnGeoEffectEyeLift.h"
#include "qlnGeoEffectEyeLift_p.h"
#include "qlnGeoEffectFrontAndBackColor.h"
#include "qlnGeoEffectFrontAndBackColor_p.h"
#include "qlnGeoEffectFrontAndBackOpacity.h"
#include "qlnGeoEffectFrontAndBackOpacity_p.h"
#include "qlnGeoEffectHalo.h"
#include "qlnGeoEffectHalo_p.h"
#include "qlnGeoEffectLighting.h"
#include "qlnGeoEffectLighting_p.h"
#include "qlnGeoEffectLineWidth.h"
#include "qlnGeoEffectLineWidth_p.h"
#include "qlnGeoEffectOpacity.h"
#include "qlnGeoEffectOpacity_p.h"
#include "qlnGeoEffectPointSize.h"
#include "qlnGeoEffectPointSize_p.h"
#include "qlnGeoEffectPolygonOffset.h"
#include "qlnGeoEffectPolygonOffset_p.h"
#include "qlnGeoEffectTexture.h"
#include "qlnGeoEffectTexture_p.h"
#include "zvlAssert.h"

namespace qln {
namespace geo {

#define QLN_GEO_EFFECT_KIND_CASE(code, Class)                                   \
    case Effect::code:                                                           \
    {                                                                            \
        Class* typed = dynamic_cast<Class*>(effect);                             \
        ZVL_ASSERT_AS(typed, "dynamic_cast<" #Class "*>(effect)");               \
        if (!typed) return false;                                                \
        visit(typed);                                                            \
        return true;                                                             \
    }

template <typename Visitor>
bool visitGeoEffectKind(Effect* effect, Visitor&& visit)
{
    switch (effect->type())
    {
        QLN_GEO_EFFECT_KIND_CASE(COLOR, EffectColor)
        QLN_GEO_EFFECT_KIND_CASE(OPACITY, EffectOpacity)
        QLN_GEO_EFFECT_KIND_CASE(FRONT_AND_BACK_COLOR, EffectFrontAndBackColor)
        QLN_GEO_EFFECT_KIND_CASE(FRONT_AND_BACK_OPACITY, EffectFrontAndBackOpacity)
        QLN_GEO_EFFECT_KIND_CASE(TEXTURE, EffectTexture)
        QLN_GEO_EFFECT_KIND_CASE(EYE_LIFT, EffectEyeLift)
        QLN_GEO_EFFECT_KIND_CASE(POLYGON_OFFSET, EffectPolygonOffset)
        QLN_GEO_EFFECT_KIND_CASE(HALO, EffectHalo)
        QLN_GEO_EFFECT_KIND_CASE(LIGHTING, EffectLighting)
        QLN_GEO_EFFECT_KIND_CASE(LINE_WIDTH, EffectLineWidth)
        QLN_GEO_EFFECT_KIND_CASE(POINT_SIZE, EffectPointSize)
    default:
        return false;
    }
}

#undef QLN_GEO_EFFECT_KIND_CASE

} // namespace geo
} // namespace qln
