#include "Foundation/KROColor.h"

#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROMath.h"

#include "zvlAssert.h"
#include "zvlMath.h"

#include <cmath>

// Named colours: constant-initialised (constexpr constructor), so they hold
// their values before any other static initialiser of the library runs.
const KRByteColor KRByteColor::RED(255, 0, 0);
const KRByteColor KRByteColor::GREEN(0, 255, 0);
const KRByteColor KRByteColor::BLUE(0, 0, 255);
const KRByteColor KRByteColor::YELLOW(255, 255, 0);
const KRByteColor KRByteColor::CYAN(0, 255, 255);
const KRByteColor KRByteColor::MAGENTA(255, 0, 255);
const KRByteColor KRByteColor::WHITE(255, 255, 255);
const KRByteColor KRByteColor::BLACK(0, 0, 0);
const KRByteColor KRByteColor::LIGHTGRAY(192, 192, 192);
const KRByteColor KRByteColor::GRAY(128, 128, 128);
const KRByteColor KRByteColor::DARKGRAY(64, 64, 64);
const KRByteColor KRByteColor::BROWN(165, 42, 42);
const KRByteColor KRByteColor::CRIMSON(220, 20, 60);
const KRByteColor KRByteColor::DARKBLUE(0, 0, 139);
const KRByteColor KRByteColor::DARKCYAN(0, 139, 139);
const KRByteColor KRByteColor::DARKGREEN(0, 100, 0);
const KRByteColor KRByteColor::DARKMAGENTA(139, 0, 139);
const KRByteColor KRByteColor::DARKORANGE(255, 140, 0);
const KRByteColor KRByteColor::DARKRED(139, 0, 0);
const KRByteColor KRByteColor::DARKVIOLET(148, 0, 211);
const KRByteColor KRByteColor::DEEPPINK(255, 20, 147);
const KRByteColor KRByteColor::FORESTGREEN(34, 139, 34);
const KRByteColor KRByteColor::GOLD(255, 215, 0);
const KRByteColor KRByteColor::GREENYELLOW(173, 255, 47);
const KRByteColor KRByteColor::INDIGO(75, 0, 130);
const KRByteColor KRByteColor::OLIVE(128, 128, 0);
const KRByteColor KRByteColor::ORANGE(255, 165, 0);
const KRByteColor KRByteColor::ORANGERED(255, 69, 0);
const KRByteColor KRByteColor::ORCHID(218, 112, 214);
const KRByteColor KRByteColor::PINK(255, 192, 203);
const KRByteColor KRByteColor::PURPLE(128, 0, 128);
const KRByteColor KRByteColor::SEAGREEN(46, 139, 87);
const KRByteColor KRByteColor::SKYBLUE(135, 206, 235);
const KRByteColor KRByteColor::VIOLET(238, 130, 238);
const KRByteColor KRByteColor::YELLOWGREEN(154, 205, 50);

namespace {

// A byte-scale value truncated toward zero and limited to 0..255; NaN gives 0.
// Converting a float beyond the byte range straight to unsigned char would be
// undefined and in practice wraps (1.2 * 255 = 306 became 50).
unsigned char ClampedByte(float fValue)
{
    if (!(fValue > 0.0f))
        return 0;
    if (fValue >= 255.0f)
        return 255;
    return static_cast<unsigned char>(fValue);
}

float ByteToFloat(unsigned char uValue)
{
    return static_cast<float>(uValue / 255.0);
}

float Max3(float a, float b, float c)
{
    const float m = a > b ? a : b;
    return m > c ? m : c;
}

float Min3(float a, float b, float c)
{
    const float m = a < b ? a : b;
    return m < c ? m : c;
}

// Writes hue, saturation and level (value or lightness) to the outputs that
// are given.
void WriteOutputs(float* pfHue, float fHue, float* pfSaturation, float fSaturation, float* pfLevel, float fLevel)
{
    if (pfHue)
        *pfHue = fHue;
    if (pfSaturation)
        *pfSaturation = fSaturation;
    if (pfLevel)
        *pfLevel = fLevel;
}

// The common start of the HSV and HSL conversions: clamps the saturation and
// the level (value or lightness) to [0, 1] and, for saturation 0, writes the
// grey of that level whatever the hue. True when the grey was written.
bool ClampAndSetGrey(float* pfSaturation, float* pfLevel, KRRGBColor* pRGB)
{
    KRClampValue(pfSaturation, 0.0f, 1.0f);
    KRClampValue(pfLevel, 0.0f, 1.0f);
    if (*pfSaturation != 0.0f)
        return false;
    pRGB->Set(*pfLevel, *pfLevel, *pfLevel);
    return true;
}

} // namespace

// ---- KRRGBColor ------------------------------------------------------------

KRRGBColor::KRRGBColor(KRByteColor const& color)
    : r(ByteToFloat(color.r)), g(ByteToFloat(color.g)), b(ByteToFloat(color.b))
{
}

bool KRRGBColor::CheckRanges() const
{
    return KRValueInRange(r, 0.0f, 1.0f) && KRValueInRange(g, 0.0f, 1.0f) && KRValueInRange(b, 0.0f, 1.0f);
}

void KRRGBColor::Invert()
{
    Set(1.0f - r, 1.0f - g, 1.0f - b);
}

float KRRGBColor::GetBrightness() const
{
    return 0.2125f * r + 0.7154f * g + 0.0721f * b;
}

KRRGBColor KRRGBColor::GetContrastColor() const
{
    return GetBrightness() > 0.5f ? KRRGBColor(0.0f, 0.0f, 0.0f) : KRRGBColor(1.0f, 1.0f, 1.0f);
}

bool KRRGBColor::SetFromHSV(float fHue, float fSaturation, float fValue)
{
    return KRHSVToRGB(fHue, fSaturation, fValue, this);
}

void KRRGBColor::GetAsHSV(float* pfHue, float* pfSaturation, float* pfValue) const
{
    KRRGBToHSV(*this, pfHue, pfSaturation, pfValue);
}

bool KRRGBColor::SetFromHSL(float fHue, float fSaturation, float fLightness)
{
    return KRHSLToRGB(fHue, fSaturation, fLightness, this);
}

void KRRGBColor::GetAsHSL(float* pfHue, float* pfSaturation, float* pfLightness) const
{
    KRRGBToHSL(*this, pfHue, pfSaturation, pfLightness);
}

// ---- KRRGBAColor -----------------------------------------------------------

KRRGBAColor::KRRGBAColor(KRByteColor const& color)
    : r(ByteToFloat(color.r)), g(ByteToFloat(color.g)), b(ByteToFloat(color.b)), a(1.0f)
{
}

bool KRRGBAColor::CheckRanges() const
{
    return KRRGBColor(r, g, b).CheckRanges() && KRValueInRange(a, 0.0f, 1.0f);
}

void KRRGBAColor::Invert()
{
    Set(1.0f - r, 1.0f - g, 1.0f - b, 1.0f - a);
}

// ---- KRByteColor -----------------------------------------------------------

KRByteColor::KRByteColor(KRRGBColor const& color)
{
    // Rounding to one decimal first lets products like 127.96 (a byte that
    // went through float) come back as 128.
    r = ClampedByte(KRRound(color.r * 255.0f, 1));
    g = ClampedByte(KRRound(color.g * 255.0f, 1));
    b = ClampedByte(KRRound(color.b * 255.0f, 1));
}

KRByteColor::KRByteColor(KRRGBAColor const& color)
{
    SetFromFloat(color.r, color.g, color.b);
}

void KRByteColor::SetFromFloat(float fR, float fG, float fB)
{
    r = ClampedByte(fR * 255.0f);
    g = ClampedByte(fG * 255.0f);
    b = ClampedByte(fB * 255.0f);
}

bool KRByteColor::IsEqual(KRByteColor const& other, int iTolerance) const
{
    if (iTolerance == 0)
        return *this == other;
    return std::abs(r - other.r) <= iTolerance && std::abs(g - other.g) <= iTolerance &&
           std::abs(b - other.b) <= iTolerance;
}

void KRByteColor::Invert()
{
    Set(static_cast<unsigned char>(255 - r), static_cast<unsigned char>(255 - g), static_cast<unsigned char>(255 - b));
}

void KRByteColor::Scale(float fFactor)
{
    r = ClampedByte(fFactor * r);
    g = ClampedByte(fFactor * g);
    b = ClampedByte(fFactor * b);
}

// ---- HSV -------------------------------------------------------------------

void KRRGBToHSV(KRRGBColor const& rgb, float* pfHue, float* pfSaturation, float* pfValue)
{
    const float fMax = Max3(rgb.r, rgb.g, rgb.b);
    const float fMin = Min3(rgb.r, rgb.g, rgb.b);
    const float fDelta = fMax - fMin;
    const float fSaturation = fMax != 0.0f ? fDelta / fMax : 0.0f;

    float fHue = -1.0f;   // grey has no hue
    if (fSaturation != 0.0f)
    {
        ZVL_ASSERT(fDelta > 0);
        fHue = 0.0f;
        if (rgb.r == fMax)
            fHue = (rgb.g - rgb.b) / fDelta;
        else if (rgb.g == fMax)
            fHue = 2.0f + (rgb.b - rgb.r) / fDelta;
        else if (rgb.b == fMax)
            fHue = 4.0f + (rgb.r - rgb.g) / fDelta;
        fHue *= 60.0f;
        if (fHue < 0.0f)
            fHue += 360.0f;
    }

    WriteOutputs(pfHue, fHue, pfSaturation, fSaturation, pfValue, fMax);
}

bool KRHSVToRGB(float fHue, float fSaturation, float fValue, KRRGBColor* pRGB)
{
    ZVL_ASSERT_RETURN(pRGB, false);
    float s = fSaturation;
    float v = fValue;
    if (ClampAndSetGrey(&s, &v, pRGB))
        return true;
    if (fHue < 0.0f)
        return false;

    const float h = zvl::Math::fmod(fHue, 360.0f) / 60.0f;
    // An infinite or NaN hue leaves no sector to pick; its truncation to int
    // would be undefined.
    if (!std::isfinite(h))
        return false;
    const int i = static_cast<int>(h);
    const float f = h - static_cast<float>(i);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (i)
    {
    case 0: pRGB->Set(v, t, p); break;
    case 1: pRGB->Set(q, v, p); break;
    case 2: pRGB->Set(p, v, t); break;
    case 3: pRGB->Set(p, q, v); break;
    case 4: pRGB->Set(t, p, v); break;
    case 5: pRGB->Set(v, p, q); break;
    default: break;
    }
    return true;
}

// ---- HSL -------------------------------------------------------------------

void KRRGBToHSL(KRRGBColor const& rgb, float* pfHue, float* pfSaturation, float* pfLightness)
{
    const float fMax = Max3(rgb.r, rgb.g, rgb.b);
    const float fMin = Min3(rgb.r, rgb.g, rgb.b);
    const float fLightness = (fMax + fMin) / 2.0f;

    float fHue = 0.0f;
    float fSaturation = 0.0f;
    if (fMax != fMin)
    {
        const float fDelta = fMax - fMin;
        fSaturation = fLightness <= 0.5f ? fDelta / (fMax + fMin) : fDelta / (2.0f - fMax - fMin);
        const float dr = (fMax - rgb.r) / fDelta;
        const float dg = (fMax - rgb.g) / fDelta;
        const float db = (fMax - rgb.b) / fDelta;
        if (rgb.r == fMax)
            fHue = 60.0f * (6.0f + db - dg);
        if (rgb.g == fMax)
            fHue = 60.0f * (2.0f + dr - db);
        if (rgb.b == fMax)
            fHue = 60.0f * (4.0f + dg - dr);
        if (fHue > 360.0f)
            fHue -= 360.0f;
        else if (fHue < 0.0f)
            fHue += 360.0f;
    }

    WriteOutputs(pfHue, fHue, pfSaturation, fSaturation, pfLightness, fLightness);
}

bool KRHSLToRGB(float fHue, float fSaturation, float fLightness, KRRGBColor* pRGB)
{
    ZVL_ASSERT_RETURN(pRGB, false);
    float s = fSaturation;
    float l = fLightness;
    if (ClampAndSetGrey(&s, &l, pRGB))
        return true;
    const float m2 = l <= 0.5f ? l + l * s : l + s - l * s;
    const float m1 = 2.0f * l - m2;
    // Written as "not inside" so that a NaN hue is refused as well.
    if (!(fHue >= -360.0f && fHue <= 360.0f))
        return false;
    pRGB->Set(KRHueToRGBValue(m1, m2, fHue + 120.0f), KRHueToRGBValue(m1, m2, fHue),
              KRHueToRGBValue(m1, m2, fHue - 120.0f));
    return true;
}

float KRHueToRGBValue(float fM1, float fM2, float fHue)
{
    if (fHue > 360.0f)
        fHue -= 360.0f;
    else if (fHue < 0.0f)
        fHue += 360.0f;
    // Accepted hues below -240 reach -480 for the blue channel; one turn is
    // not enough there, and a hue left negative would push the channel
    // outside [m1, m2] (-300 gave blue -1 instead of the 0 of its twin, 60).
    if (fHue < 0.0f || fHue > 360.0f)
    {
        fHue = zvl::Math::fmod(fHue, 360.0f);
        if (fHue < 0.0f)
            fHue += 360.0f;
    }

    if (fHue < 60.0f)
        return fM1 + (fM2 - fM1) * fHue / 60.0f;
    if (fHue < 180.0f)
        return fM2;
    if (fHue < 240.0f)
        return fM1 + (fM2 - fM1) * (240.0f - fHue) / 60.0f;
    return fM1;
}
