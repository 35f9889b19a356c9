/*
 * Condenses a part's settings and data kind into two 64-bit words. encode() clears both words and
 * picks a walk by data kind; the walk reads the effect list from the back, so the last effect of a
 * group wins, and then fills in defaults for colour and for size or lighting. The field writers OR
 * bits in and never clear one, so they need zeroed words and at most one writer per group. Word 0
 * holds intensities, sampler modes, sizes and flag bits; word 1 holds the front colour or texture
 * border in its lower half and the back colour in its upper half.
 */
#include "qlnGeoPartClassification_p.h"

#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoDataTriangleFan.h"
#include "qlnGeoDataTriangleStrip.h"
#include "qlnGeoEffectKinds_p.h"
#include "qlnGeoPartSettings.h"
#include "zvlAssert.h"

#include <cmath>
#include <type_traits>

namespace qln {
namespace geo {

namespace {

// Has to be 64 bits wide: the flag bits start at 48, and shifting a 32-bit one that far would be
// undefined.
const unsigned long long kGeoClassOne = QLN_GEO_PARTCLASSIFICATION_VALUE_1;

// A colour, opacity or intensity value as a byte: times 255 in single
// precision, truncated toward zero. A value past the byte is reported under
// its field's condition; whatever the value, the byte stays in 0 to 255 (a
// NaN or negative value gives 0) so it never spills into the next field.
unsigned long long geoClassificationByte(float value, const char* condition)
{
    // 1.0 gives 255; 0.5 gives 127.5, which ends as 127.
    const float scaled = value * 255.0f;
    // Written as a negated test because comparisons with NaN are false: scaled < 0 would let a NaN
    // through to the integer cast, which is undefined for it.
    if (!(scaled >= 0.0f)) return 0; // negative or NaN
    // The limit is 256, not 255, because truncation still brings 255.51 (from 1.002) down to 255;
    // 1.01 gives 257.55 and is reported. Infinity ends here too.
    if (scaled >= 256.0f)
    {
        ZVL_ASSERT_AS(false, condition);
        return 255;
    }
    return static_cast<unsigned long long>(scaled);
}

// An unsigned field of `bits` bits; larger values are reported and clamped.
unsigned long long geoClassificationField(unsigned long long value, unsigned int bits, const char* condition,
                                          const char* message)
{
    // Three bits give a limit of 7, so a 9 is stored as 7. A negative value cast to unsigned by
    // the caller is huge and ends at the limit as well.
    const unsigned long long limit = (kGeoClassOne << bits) - 1;
    if (value > limit)
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, condition, message);
        return limit;
    }
    return value;
}

// Which groups of the effect scan are settled.
struct GeoClassificationGroups
{
    // COLOR, TEXTURE and FRONT_AND_BACK_COLOR share this flag because they write the same bits of
    // word 1, which two writers would mix.
    bool color = false;
    bool opacity = false;
    bool eyeLift = false;
    bool polygonOffset = false;
    bool halo = false;
    bool lighting = false;
    // Used by the point and polyline walk; the triangle walk has no size group.
    bool size = false;
};

// Whether the part data, of the type its tag names, holds any item; a tag
// that does not match the object fails the assertion and counts as empty.
template <class DataT>
bool geoClassifiedDataHasItems(Data* data, const char* castText, size_t (DataT::*itemCount)() const)
{
    const DataT* typed = dynamic_cast<DataT*>(data);
    ZVL_ASSERT_AS(typed, castText);
    // The null test has to come first: after a failed cast there is no object to ask for its
    // count.
    return typed && (typed->*itemCount)() > 0;
}

} // namespace

// With both words zero, each primitive test and isIntersectable() answer false until encode() or
// setEncodedValue() fills the key.
PartClassificationPrivate::PartClassificationPrivate() : m_encoded{0, 0} {}

PartClassificationPrivate::PartClassificationPrivate(PartSettings* settings, Data* data) : m_encoded{0, 0}
{
    encode(settings, data);
}

void PartClassificationPrivate::encode(PartSettings* settings, Data* data)
{
    // Reset before anything else: the writers only add bits, so a key encoded a second time would
    // keep those of its former part. It also leaves the key at zero when settings or data are
    // missing.
    m_encoded[0] = 0;
    m_encoded[1] = 0;
    if (!settings)
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "settings", "Missing part settings");
        return;
    }
    if (!data)
    {
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "data", "Missing part data");
        return;
    }

    // Empty data and unlisted kinds get neither a primitive bit nor effect bits, so the keys of
    // two such parts can differ only in the intersectable bit set after the switch.
    switch (data->type())
    {
    case Data::INDEXED_TRIANGLES:
        if (geoClassifiedDataHasItems<DataIndexedTriangles>(data, "dynamic_cast<DataIndexedTriangles*>(data)", &DataIndexedTriangles::triangleCount)) applyIndexedTrianglesPrimitiveEffects(settings);
        break;
    case Data::TRIANGLE_FAN:
        if (geoClassifiedDataHasItems<DataTriangleFan>(data, "dynamic_cast<DataTriangleFan*>(data)", &DataTriangleFan::triangleCount)) applyTriangleFanPrimitiveEffects(settings);
        break;
    case Data::TRIANGLE_STRIP:
        if (geoClassifiedDataHasItems<DataTriangleStrip>(data, "dynamic_cast<DataTriangleStrip*>(data)", &DataTriangleStrip::triangleCount)) applyTriangleStripPrimitiveEffects(settings);
        break;
    case Data::INDEXED_POLYLINES:
        if (geoClassifiedDataHasItems<DataIndexedPolylines>(data, "dynamic_cast<DataIndexedPolylines*>(data)", &DataIndexedPolylines::polylineCount)) applyIndexedPolylinesPrimitiveEffects(settings);
        break;
    case Data::POINTS:
        if (geoClassifiedDataHasItems<DataPoints>(data, "dynamic_cast<DataPoints*>(data)", &DataPoints::pointCount)) applyPointsPrimitiveEffects(settings);
        break;
    default: break;
    }

    applyIntersectable(settings->intersectable());
}

std::vector<unsigned long long> PartClassificationPrivate::encodedValue() const
{
    return std::vector<unsigned long long>{m_encoded[0], m_encoded[1]};
}

// Expects exactly two words, in the order encodedValue() returns them, and takes them as they are
// without checking any field.
void PartClassificationPrivate::setEncodedValue(const std::vector<unsigned long long>& values)
{
    ZVL_ASSERT_RETURN(values.size() == 2, );
    m_encoded[0] = values[0];
    m_encoded[1] = values[1];
}

void PartClassificationPrivate::applyPointsPrimitiveEffects(PartSettings* settings)
{
    applyPointOrLineEffects(settings, true);
}

void PartClassificationPrivate::applyIndexedPolylinesPrimitiveEffects(PartSettings* settings)
{
    applyPointOrLineEffects(settings, false);
}

void PartClassificationPrivate::applyPointOrLineEffects(PartSettings* settings, bool points)
{
    const char* const unsupported =
        points ? "Effect not supported by Point primitive" : "Effect not supported by Polyline primitive";
    // The size effect of the other kind finds no group below, so a line width never reaches the
    // key of a points part.
    const int sizeType = points ? Effect::POINT_SIZE : Effect::LINE_WIDTH;
    GeoClassificationGroups groups;

    // The test comes before the decrement, so the unsigned index runs from count - 1 down to 0 and
    // an empty list never enters the loop. With a COLOR followed by a TEXTURE, the texture settles
    // the colour group and the COLOR is then skipped.
    for (size_t i = settings->effectCount(); i-- > 0;)
    {
        // Once all four groups are settled, entries nearer the front cannot change the key. They
        // are not looked at, so an unsupported effect among them goes unreported.
        if (groups.color && groups.eyeLift && groups.halo && groups.size) break;
        Effect* effect = settings->effect(i);
        ZVL_ASSERT(effect);
        if (!effect) continue;
        const int type = effect->type();
        // Types outside 0 to POINT_SIZE are passed over silently; those inside it without a group
        // here are reported below.
        if (type < 0 || type > Effect::POINT_SIZE) continue;

        bool* group = nullptr;
        if (type == Effect::COLOR || type == Effect::TEXTURE) group = &groups.color;
        else if (type == Effect::EYE_LIFT) group = &groups.eyeLift;
        else if (type == Effect::HALO) group = &groups.halo;
        else if (type == sizeType) group = &groups.size;
        if (!group)
        {
            ZVL_FAIL_MSG(unsupported);
            continue;
        }
        // A second write to a settled group would OR two values together: sizes 1 and 2 would read
        // as 3.
        if (*group) continue;
        *group = true;
        // The lambda is instantiated for each effect type the visitor passes, so the branches must
        // be if constexpr: applyColorEffect() would not compile with a pointer to another type.
        visitGeoEffectKind(effect, [this](auto* typed) {
            using Kind = std::remove_pointer_t<decltype(typed)>;
            if constexpr (std::is_same_v<Kind, EffectColor>) applyColorEffect(typed);
            else if constexpr (std::is_same_v<Kind, EffectTexture>) applyTextureEffect(typed);
            else if constexpr (std::is_same_v<Kind, EffectEyeLift>) applyEyeLiftEffect();
            else if constexpr (std::is_same_v<Kind, EffectHalo>) applyHaloEffect();
            else if constexpr (std::is_same_v<Kind, EffectPointSize>) applyPointSizeEffect(typed);
            else if constexpr (std::is_same_v<Kind, EffectLineWidth>) applyLineWidthEffect(typed);
        });
    }

    // The default is written out as 1 rather than left at 0, so a part without a size effect gets
    // the same key as one that sets size 1.
    if (!groups.size)
    {
        if (points) applyPointSizeEffect(nullptr);
        else applyLineWidthEffect(nullptr);
    }
    if (!groups.color) applyDefaultColor();
    if (points) applyPointPrimitive();
    else applyLinePrimitive(QLN_GEO_PARTCLASSIFICATION_0_EFFECT_INDEXED_POLYLINES);
}

// The three triangle kinds share one effect walk and differ in a single primitive bit, so a fan
// and a strip with equal settings still get different keys.
void PartClassificationPrivate::applyIndexedTrianglesPrimitiveEffects(PartSettings* settings)
{
    applyTrianglePrimitivesEffects(settings);
    applyTrianglePrimitive(QLN_GEO_PARTCLASSIFICATION_0_EFFECT_INDEXED_TRIANGLES);
}

void PartClassificationPrivate::applyTriangleFanPrimitiveEffects(PartSettings* settings)
{
    applyTrianglePrimitivesEffects(settings);
    applyTrianglePrimitive(QLN_GEO_PARTCLASSIFICATION_0_EFFECT_TRIANGLE_FAN);
}

void PartClassificationPrivate::applyTriangleStripPrimitiveEffects(PartSettings* settings)
{
    applyTrianglePrimitivesEffects(settings);
    applyTrianglePrimitive(QLN_GEO_PARTCLASSIFICATION_0_EFFECT_TRIANGLE_STRIP);
}

void PartClassificationPrivate::applyTrianglePrimitivesEffects(PartSettings* settings)
{
    ZVL_ASSERT_RETURN(settings, );
    GeoClassificationGroups groups;

    // Walks back to front like applyPointOrLineEffects(), with six groups. An OPACITY listed after
    // a FRONT_AND_BACK_OPACITY replaces it entirely, so the back opacity byte stays 0.
    for (size_t i = settings->effectCount(); i-- > 0;)
    {
        if (groups.color && groups.opacity && groups.eyeLift && groups.polygonOffset && groups.halo && groups.lighting)
            break;
        Effect* effect = settings->effect(i);
        ZVL_ASSERT(effect);
        if (!effect) continue;
        const int type = effect->type();
        if (type < 0 || type > Effect::POINT_SIZE) continue;

        bool* group = nullptr;
        switch (type)
        {
        case Effect::COLOR:
        case Effect::FRONT_AND_BACK_COLOR:
        case Effect::TEXTURE: group = &groups.color; break;
        case Effect::OPACITY:
        case Effect::FRONT_AND_BACK_OPACITY: group = &groups.opacity; break;
        case Effect::EYE_LIFT: group = &groups.eyeLift; break;
        case Effect::POLYGON_OFFSET: group = &groups.polygonOffset; break;
        case Effect::HALO: group = &groups.halo; break;
        case Effect::LIGHTING: group = &groups.lighting; break;
        // POINT_SIZE and LINE_WIDTH have no group on triangles.
        default: break;
        }
        if (!group)
        {
            ZVL_FAIL_MSG("Effect not supported by triangle based primitives");
            continue;
        }
        if (*group) continue;
        *group = true;
        visitGeoEffectKind(effect, [this](auto* typed) {
            using Kind = std::remove_pointer_t<decltype(typed)>;
            if constexpr (std::is_same_v<Kind, EffectColor>) applyColorEffect(typed);
            else if constexpr (std::is_same_v<Kind, EffectFrontAndBackColor>) applyFrontAndBackColorEffect(typed);
            else if constexpr (std::is_same_v<Kind, EffectTexture>) applyTextureEffect(typed);
            else if constexpr (std::is_same_v<Kind, EffectOpacity>) applyOpacityEffect(typed);
            else if constexpr (std::is_same_v<Kind, EffectFrontAndBackOpacity>) applyFrontAndBackOpacityEffect(typed);
            else if constexpr (std::is_same_v<Kind, EffectEyeLift>) applyEyeLiftEffect();
            else if constexpr (std::is_same_v<Kind, EffectPolygonOffset>) applyPolygonOffsetEffect();
            else if constexpr (std::is_same_v<Kind, EffectHalo>) applyHaloEffect();
            else if constexpr (std::is_same_v<Kind, EffectLighting>) applyLightingEffect(typed);
        });
    }

    // Lighting counts as on unless an effect turns it off, so its absence must be written. Eye
    // lift, polygon offset and halo need no such step, as their absence is the zero bit already
    // there.
    if (!groups.lighting) applyLightingEffect(nullptr);
    if (!groups.color) applyDefaultColor();
}

// Word 1 takes blue at bits 8 to 15, green at 16 to 23 and red at 24 to 31, leaving the lowest
// byte to opacity. Red 1, green 0.5 and blue 0 give 0xFF7F0000. The intensities take the two
// lowest bytes of word 0.
void PartClassificationPrivate::applyColorBytes(float red, float green, float blue, float ambient, float specular)
{
    m_encoded[1] |= geoClassificationByte(blue, "frontBlue < 256") << 8;
    m_encoded[1] |= geoClassificationByte(green, "frontGreen < 256") << 16;
    m_encoded[1] |= geoClassificationByte(red, "frontRed < 256") << 24;
    m_encoded[0] |= geoClassificationByte(ambient, "ambientIntensity < 256") << 8;
    m_encoded[0] |= geoClassificationByte(specular, "specularIntensity < 256");
}

void PartClassificationPrivate::applyColorEffect(EffectColor* effect)
{
    ZVL_ASSERT_RETURN(effect, );
    const Color3f& c = effect->color();
    applyColorBytes(c.r(), c.g(), c.b(), effect->ambientIntensity(), effect->specularIntensity());
}

void PartClassificationPrivate::applyFrontAndBackColorEffect(EffectFrontAndBackColor* effect)
{
    ZVL_ASSERT_RETURN(effect, );
    const Color3f& front = effect->frontColor();
    applyColorBytes(front.r(), front.g(), front.b(), effect->ambientIntensity(), effect->specularIntensity());
    // The back colour repeats the front layout 32 bits higher: 8, 16 and 24 become 40, 48 and 56.
    const Color3f& back = effect->backColor();
    m_encoded[1] |= geoClassificationByte(back.b(), "backBlue < 256") << 40;
    m_encoded[1] |= geoClassificationByte(back.g(), "backGreen < 256") << 48;
    m_encoded[1] |= geoClassificationByte(back.r(), "backRed < 256") << 56;
}

void PartClassificationPrivate::applyOpacityEffect(EffectOpacity* effect)
{
    ZVL_ASSERT_RETURN(effect, );
    // Uses the byte applyColorBytes() leaves free, so colour and opacity can be written in either
    // order.
    m_encoded[1] |= geoClassificationByte(effect->opacity(), "frontOpacity < 256");
}

void PartClassificationPrivate::applyFrontAndBackOpacityEffect(EffectFrontAndBackOpacity* effect)
{
    ZVL_ASSERT_RETURN(effect, );
    m_encoded[1] |= geoClassificationByte(effect->frontOpacity(), "frontOpacity < 256");
    // Sits 32 bits above the front opacity, just under back blue at bit 40.
    m_encoded[1] |= geoClassificationByte(effect->backOpacity(), "backOpacity < 256") << 32;
}

void PartClassificationPrivate::applyTextureEffect(EffectTexture* effect)
{
    ZVL_ASSERT_RETURN(effect, );
    // Marks that bits 8 to 31 of word 1 hold a border colour, which keeps a textured part apart
    // from a plain one whose colour bytes happen to match.
    m_encoded[0] |= kGeoClassOne << 52;

    const unsigned long long id = effect->m_pimpl->id(true);
    if (id == 0)
        zvl::Assert::handleFailedAssert(__FILE__, __LINE__, "id > 0",
                                        "0 is reserved for internal usage in the future (when no texture is enabled)");
    m_encoded[0] |= id << 24;
    // The sampler modes fill the gap between ambient intensity, which ends at bit 15, and the
    // texture id at bit 24: wrap takes bits 22 to 23, the minifying filter 19 to 21 and the
    // magnification filter 16 to 18. Clamping keeps a larger mode from changing its neighbour.
    m_encoded[0] |= geoClassificationField(static_cast<unsigned long long>(effect->samplerWrapMode()), 2, "wrap < 4",
                                           "Illegal texture wrap, not enough space in encoding")
                    << 22;
    m_encoded[0] |= geoClassificationField(static_cast<unsigned long long>(effect->samplerMinifyingFilter()), 3,
                                           "minFilter < 8", "Illegal texture minFilter, not enough space in encoding")
                    << 19;
    m_encoded[0] |= geoClassificationField(static_cast<unsigned long long>(effect->samplerMagnificationFilter()), 3,
                                           "magFilter < 8", "Illegal texture magFilter, not enough space in encoding")
                    << 16;

    // Here red is the lowest colour byte and blue the highest, the reverse of applyColorBytes();
    // code that unpacks the word must look at the texture bit first.
    const Color4f border = effect->borderColor();
    m_encoded[1] |= geoClassificationByte(border.r(), "borderRed < 256") << 8;
    m_encoded[1] |= geoClassificationByte(border.g(), "borderGreen < 256") << 16;
    m_encoded[1] |= geoClassificationByte(border.b(), "borderBlue < 256") << 24;
    m_encoded[1] |= geoClassificationByte(border.a(), "borderOpacity < 256");
    // Same places as in applyColorBytes(), which does not run for a textured part because both
    // belong to the colour group.
    m_encoded[0] |= geoClassificationByte(effect->ambientIntensity(), "ambientIntensity < 256") << 8;
    m_encoded[0] |= geoClassificationByte(effect->specularIntensity(), "specularIntensity < 256");
}

void PartClassificationPrivate::applyLightingEffect(EffectLighting* effect)
{
    // Null stands for no lighting effect and gives the same bit as an effect with lighting on.
    // Points and polylines never come here, so their bit stays 0.
    if (!effect || effect->lighting())
    {
        m_encoded[0] |= kGeoClassOne << QLN_GEO_PARTCLASSIFICATION_0_ATTRIBUTE_LIGHTING;
        return;
    }
    // Lighting off is expressed by leaving the bit alone, which holds only if nothing has set it
    // since encode() cleared the words.
    ZVL_ASSERT_AS((m_encoded[0] & (kGeoClassOne << QLN_GEO_PARTCLASSIFICATION_0_ATTRIBUTE_LIGHTING)) == 0,
                  "(m_encoded[0] & (QLN_GEO_PARTCLASSIFICATION_VALUE_1 << "
                  "QLN_GEO_PARTCLASSIFICATION_0_ATTRIBUTE_LIGHTING)) == 0");
}

void PartClassificationPrivate::applyPointSizeEffect(EffectPointSize* effect)
{
    const unsigned long long size = effect ? effect->size() : 1;
    // Occupies bits 40 to 47; a size of 300 is reported and stored as 255.
    m_encoded[0] |= geoClassificationField(size, 8, "pointSize < 256", nullptr) << 40;
}

void PartClassificationPrivate::applyLineWidthEffect(EffectLineWidth* effect)
{
    const unsigned long long width = effect ? effect->width() : 1;
    // Occupies bits 32 to 39, right below the point size. A walk writes at most one of the two, so
    // the other byte stays 0.
    m_encoded[0] |= geoClassificationField(width, 8, "lineWidth < 256", nullptr) << 32;
}

void PartClassificationPrivate::applyHaloEffect()
{
    // Halo, eye lift and polygon offset enter the key as one bit each, at 53, 54 and 55. The
    // effect object is not passed in, so two parts whose halo effects differ still get the same
    // bit.
    m_encoded[0] |= kGeoClassOne << 53;
}

void PartClassificationPrivate::applyEyeLiftEffect()
{
    m_encoded[0] |= kGeoClassOne << 54;
}

void PartClassificationPrivate::applyPolygonOffsetEffect()
{
    m_encoded[0] |= kGeoClassOne << 55;
}

void PartClassificationPrivate::applyDefaultColor()
{
    // Goes through the ordinary writer, so a part without a colour effect gets the same bits as
    // one holding a default-constructed EffectColor.
    EffectColor defaultColor;
    applyColorEffect(&defaultColor);
}

void PartClassificationPrivate::applyIntersectable(bool intersectable)
{
    // As with lighting, false writes nothing and depends on the bit still being clear from the
    // reset.
    if (intersectable)
    {
        m_encoded[0] |= kGeoClassOne << QLN_GEO_PARTCLASSIFICATION_0_INTERSECTABLE;
        return;
    }
    ZVL_ASSERT_AS((m_encoded[0] & (kGeoClassOne << QLN_GEO_PARTCLASSIFICATION_0_INTERSECTABLE)) == 0,
                  "(m_encoded[0] & (QLN_GEO_PARTCLASSIFICATION_VALUE_1 << "
                  "QLN_GEO_PARTCLASSIFICATION_0_INTERSECTABLE)) == 0");
}

void PartClassificationPrivate::applyTrianglePrimitive(const unsigned long long& primitiveType)
{
    // The argument is a bit position, not a mask: 59 sets bit 59, which
    // isIndexedTrianglePrimitive() then reads.
    const bool triangleKind = primitiveType == QLN_GEO_PARTCLASSIFICATION_0_EFFECT_INDEXED_TRIANGLES ||
                              primitiveType == QLN_GEO_PARTCLASSIFICATION_0_EFFECT_TRIANGLE_FAN ||
                              primitiveType == QLN_GEO_PARTCLASSIFICATION_0_EFFECT_TRIANGLE_STRIP;
    ZVL_ASSERT_AS(triangleKind, "(primitiveType == QLN_GEO_PARTCLASSIFICATION_0_EFFECT_INDEXED_TRIANGLES) || "
                                "(primitiveType == QLN_GEO_PARTCLASSIFICATION_0_EFFECT_TRIANGLE_FAN) || "
                                "(primitiveType == QLN_GEO_PARTCLASSIFICATION_0_EFFECT_TRIANGLE_STRIP)");
    // A shift past the word would be undefined; a wrong constant sets nothing.
    if (primitiveType < 64) m_encoded[0] |= kGeoClassOne << primitiveType;
}

void PartClassificationPrivate::applyLinePrimitive(const unsigned long long& primitiveType)
{
    // Also a bit position: 57 for line segments, 58 for the indexed polylines that the polyline
    // walk passes.
    const bool lineKind = primitiveType == QLN_GEO_PARTCLASSIFICATION_0_EFFECT_LINE_SEGMENTS ||
                          primitiveType == QLN_GEO_PARTCLASSIFICATION_0_EFFECT_INDEXED_POLYLINES;
    ZVL_ASSERT_AS(lineKind, "(primitiveType == QLN_GEO_PARTCLASSIFICATION_0_EFFECT_LINE_SEGMENTS) || "
                            "(primitiveType == QLN_GEO_PARTCLASSIFICATION_0_EFFECT_INDEXED_POLYLINES)");
    if (primitiveType < 64) m_encoded[0] |= kGeoClassOne << primitiveType;
}

void PartClassificationPrivate::applyPointPrimitive()
{
    m_encoded[0] |= kGeoClassOne << QLN_GEO_PARTCLASSIFICATION_0_EFFECT_POINTS;
}

} // namespace geo
} // namespace qln
