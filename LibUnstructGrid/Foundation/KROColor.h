#pragma once

// The engine's colours: three floats (KRRGBColor), four floats with opacity
// (KRRGBAColor), three bytes (KRByteColor) with the named colours, and the
// conversions of a float colour to and from HSV and HSL.
//
// Plain values: no virtual functions, no heap memory, channels uninitialised
// by the default constructors. Float channels are meant to lie in 0 to 1 but
// are stored as given; CheckRanges reports those that do not. Every float to
// byte conversion clamps to 0..255, so an over-bright or negative channel
// (lighting sums, interpolated legends) saturates instead of wrapping around
// to an unrelated byte.

class KRByteColor;

class KRRGBColor
{
public:
    float r, g, b;

    KRRGBColor() {}
    constexpr KRRGBColor(float fR, float fG, float fB) : r(fR), g(fG), b(fB) {}
    // Each byte / 255, divided in double precision.
    KRRGBColor(KRByteColor const& color);
    KRRGBColor(KRRGBColor const&) = default;
    KRRGBColor& operator=(KRRGBColor const&) = default;

    // Exact comparison; a NaN channel is never equal.
    bool operator==(KRRGBColor const& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(KRRGBColor const& o) const { return !(*this == o); }

    void Set(float fR, float fG, float fB)
    {
        r = fR;
        g = fG;
        b = fB;
    }

    // All channels in [0, 1], ends included.
    [[nodiscard]] bool CheckRanges() const;
    // Each channel becomes 1 - channel.
    void Invert();
    // Perceived brightness 0.2125 r + 0.7154 g + 0.0721 b.
    float GetBrightness() const;
    // Black on colours brighter than 0.5, else white.
    KRRGBColor GetContrastColor() const;

    // Hue in degrees (see KRHSVToRGB and KRHSLToRGB).
    [[nodiscard]] bool SetFromHSV(float fHue, float fSaturation, float fValue);
    void GetAsHSV(float* pfHue, float* pfSaturation, float* pfValue) const;
    [[nodiscard]] bool SetFromHSL(float fHue, float fSaturation, float fLightness);
    void GetAsHSL(float* pfHue, float* pfSaturation, float* pfLightness) const;
};

class KRRGBAColor
{
public:
    float r, g, b, a;   // a is the opacity, 1 opaque

    KRRGBAColor() {}
    constexpr KRRGBAColor(float fR, float fG, float fB, float fA) : r(fR), g(fG), b(fB), a(fA) {}
    // The channels as for KRRGBColor; opaque.
    KRRGBAColor(KRByteColor const& color);
    KRRGBAColor(KRRGBAColor const&) = default;
    KRRGBAColor& operator=(KRRGBAColor const&) = default;

    bool operator==(KRRGBAColor const& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(KRRGBAColor const& o) const { return !(*this == o); }

    void Set(float fR, float fG, float fB, float fA)
    {
        r = fR;
        g = fG;
        b = fB;
        a = fA;
    }

    // All four channels in [0, 1].
    [[nodiscard]] bool CheckRanges() const;
    // Each channel, opacity included, becomes 1 - channel.
    void Invert();
};

class KRByteColor
{
public:
    unsigned char r, g, b;

    KRByteColor() {}
    constexpr KRByteColor(unsigned char uR, unsigned char uG, unsigned char uB) : r(uR), g(uG), b(uB) {}
    // Channel * 255 rounded to one decimal, then truncated: a product of
    // 127.96 gives 128, 127.5 gives 127. Clamped to 0..255.
    KRByteColor(KRRGBColor const& color);
    // Channel * 255 truncated, clamped to 0..255; the opacity is dropped.
    KRByteColor(KRRGBAColor const& color);
    KRByteColor(KRByteColor const&) = default;
    KRByteColor& operator=(KRByteColor const&) = default;

    bool operator==(KRByteColor const& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(KRByteColor const& o) const { return !(*this == o); }

    void Set(unsigned char uR, unsigned char uG, unsigned char uB)
    {
        r = uR;
        g = uG;
        b = uB;
    }
    // Each value * 255 truncated and clamped, as from a KRRGBAColor.
    void SetFromFloat(float fR, float fG, float fB);

    unsigned char Red() const { return r; }
    unsigned char Green() const { return g; }
    unsigned char Blue() const { return b; }

    // Every channel within iTolerance of the other's (exact for 0).
    [[nodiscard]] bool IsEqual(KRByteColor const& other, int iTolerance) const;
    // Each channel becomes 255 - channel.
    void Invert();
    // Each channel * fFactor, limited to 0..255 and truncated.
    void Scale(float fFactor);

    static const KRByteColor RED;
    static const KRByteColor GREEN;
    static const KRByteColor BLUE;
    static const KRByteColor YELLOW;
    static const KRByteColor CYAN;
    static const KRByteColor MAGENTA;
    static const KRByteColor WHITE;
    static const KRByteColor BLACK;
    static const KRByteColor LIGHTGRAY;
    static const KRByteColor GRAY;
    static const KRByteColor DARKGRAY;
    static const KRByteColor BROWN;
    static const KRByteColor CRIMSON;
    static const KRByteColor DARKBLUE;
    static const KRByteColor DARKCYAN;
    static const KRByteColor DARKGREEN;
    static const KRByteColor DARKMAGENTA;
    static const KRByteColor DARKORANGE;
    static const KRByteColor DARKRED;
    static const KRByteColor DARKVIOLET;
    static const KRByteColor DEEPPINK;
    static const KRByteColor FORESTGREEN;
    static const KRByteColor GOLD;
    static const KRByteColor GREENYELLOW;
    static const KRByteColor INDIGO;
    static const KRByteColor OLIVE;
    static const KRByteColor ORANGE;
    static const KRByteColor ORANGERED;
    static const KRByteColor ORCHID;
    static const KRByteColor PINK;
    static const KRByteColor PURPLE;
    static const KRByteColor SEAGREEN;
    static const KRByteColor SKYBLUE;
    static const KRByteColor VIOLET;
    static const KRByteColor YELLOWGREEN;
};

// Hue in degrees [0, 360), or -1 for grey; saturation and value in 0 to 1.
// Null outputs are skipped.
void KRRGBToHSV(KRRGBColor const& rgb, float* pfHue, float* pfSaturation, float* pfValue);
// Saturation and value are clamped to [0, 1]. A grey (saturation 0) is
// written whatever the hue; otherwise a negative or not finite hue answers
// false and leaves the target unchanged. Hues from 360 up wrap around.
[[nodiscard]] bool KRHSVToRGB(float fHue, float fSaturation, float fValue, KRRGBColor* pRGB);

// Hue in degrees (pure red gives 360, not 0), saturation and lightness.
// Null outputs are skipped.
void KRRGBToHSL(KRRGBColor const& rgb, float* pfHue, float* pfSaturation, float* pfLightness);
// Saturation and lightness are clamped to [0, 1]. A grey is written whatever
// the hue; otherwise a hue outside [-360, 360] answers false and leaves the
// target unchanged.
[[nodiscard]] bool KRHSLToRGB(float fHue, float fSaturation, float fLightness, KRRGBColor* pRGB);
// One channel of the HSL conversion: the hue (degrees, wrapped into
// [0, 360]) picks between m1 and m2 along the colour wheel.
float KRHueToRGBValue(float fM1, float fM2, float fHue);
