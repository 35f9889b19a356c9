#pragma once

// The render-class key of a part: its data kind and the effects that matter
// for drawing or picking, condensed into two 64-bit words of bit fields.
// Parts whose words are equal share one drawable. Once encoded, keys compare
// as two numbers and never consult an effect again.

#include <vector>

namespace qln {
namespace geo {

class Data;
class EffectColor;
class EffectFrontAndBackColor;
class EffectFrontAndBackOpacity;
class EffectLighting;
class EffectLineWidth;
class EffectOpacity;
class EffectPointSize;
class EffectTexture;
class PartSettings;

const unsigned long long QLN_GEO_PARTCLASSIFICATION_VALUE_1 = 1ULL;
const unsigned long long QLN_GEO_PARTCLASSIFICATION_0_ATTRIBUTE_LIGHTING = 48ULL;
const unsigned long long QLN_GEO_PARTCLASSIFICATION_0_INTERSECTABLE = 49ULL;
const unsigned long long QLN_GEO_PARTCLASSIFICATION_0_EFFECT_POINTS = 56ULL;
const unsigned long long QLN_GEO_PARTCLASSIFICATION_0_EFFECT_LINE_SEGMENTS = 57ULL;
const unsigned long long QLN_GEO_PARTCLASSIFICATION_0_EFFECT_INDEXED_POLYLINES = 58ULL;
const unsigned long long QLN_GEO_PARTCLASSIFICATION_0_EFFECT_INDEXED_TRIANGLES = 59ULL;
const unsigned long long QLN_GEO_PARTCLASSIFICATION_0_EFFECT_TRIANGLE_FAN = 60ULL;
const unsigned long long QLN_GEO_PARTCLASSIFICATION_0_EFFECT_TRIANGLE_STRIP = 61ULL;

class PartClassificationPrivate
{
public:
    PartClassificationPrivate();
    PartClassificationPrivate(PartSettings* settings, Data* data);

    void encode(PartSettings* settings, Data* data);

    bool operator<(const PartClassificationPrivate& other) const
    {
        if (m_encoded[0] != other.m_encoded[0]) return m_encoded[0] < other.m_encoded[0];
        return m_encoded[1] < other.m_encoded[1];
    }
    bool operator==(const PartClassificationPrivate& other) const
    {
        return m_encoded[0] == other.m_encoded[0] && m_encoded[1] == other.m_encoded[1];
    }
    bool operator!=(const PartClassificationPrivate& other) const { return !(*this == other); }

    bool isPointPrimitive() const { return bit0(QLN_GEO_PARTCLASSIFICATION_0_EFFECT_POINTS); }
    bool isLineSegmentPrimitive() const { return bit0(QLN_GEO_PARTCLASSIFICATION_0_EFFECT_LINE_SEGMENTS); }
    bool isIndexedPolylinePrimitive() const { return bit0(QLN_GEO_PARTCLASSIFICATION_0_EFFECT_INDEXED_POLYLINES); }
    bool isIndexedTrianglePrimitive() const { return bit0(QLN_GEO_PARTCLASSIFICATION_0_EFFECT_INDEXED_TRIANGLES); }
    bool isTriangleFanPrimitive() const { return bit0(QLN_GEO_PARTCLASSIFICATION_0_EFFECT_TRIANGLE_FAN); }
    bool isTriangleStripPrimitive() const { return bit0(QLN_GEO_PARTCLASSIFICATION_0_EFFECT_TRIANGLE_STRIP); }
    bool isIntersectable() const { return bit0(QLN_GEO_PARTCLASSIFICATION_0_INTERSECTABLE); }

    std::vector<unsigned long long> encodedValue() const;
    void setEncodedValue(const std::vector<unsigned long long>& values);

    // Field writers of encode(). Every field stays inside its bits: values
    // out of range are reported, then clamped (a NaN byte counts as 0).
    void applyPointsPrimitiveEffects(PartSettings* settings);
    void applyIndexedPolylinesPrimitiveEffects(PartSettings* settings);
    void applyIndexedTrianglesPrimitiveEffects(PartSettings* settings);
    void applyTriangleFanPrimitiveEffects(PartSettings* settings);
    void applyTriangleStripPrimitiveEffects(PartSettings* settings);
    void applyTrianglePrimitivesEffects(PartSettings* settings);
    void applyColorEffect(EffectColor* effect);
    void applyFrontAndBackColorEffect(EffectFrontAndBackColor* effect);
    void applyOpacityEffect(EffectOpacity* effect);
    void applyFrontAndBackOpacityEffect(EffectFrontAndBackOpacity* effect);
    void applyTextureEffect(EffectTexture* effect);
    void applyLightingEffect(EffectLighting* effect);
    void applyPointSizeEffect(EffectPointSize* effect);
    void applyLineWidthEffect(EffectLineWidth* effect);
    void applyHaloEffect();
    void applyEyeLiftEffect();
    void applyPolygonOffsetEffect();
    void applyDefaultColor();
    void applyIntersectable(bool intersectable);
    void applyTrianglePrimitive(const unsigned long long& primitiveType);
    void applyLinePrimitive(const unsigned long long& primitiveType);
    void applyPointPrimitive();

private:
    bool bit0(unsigned long long position) const
    {
        return (m_encoded[0] & (QLN_GEO_PARTCLASSIFICATION_VALUE_1 << position)) != 0;
    }
    // The shared walk of the points and polyline kinds: colour group, eye
    // lift, halo and the size effect of the kind.
    void applyPointOrLineEffects(PartSettings* settings, bool points);
    void applyColorBytes(float red, float green, float blue, float ambient, float specular);

    unsigned long long m_encoded[2];
};

} // namespace geo
} // namespace qln
