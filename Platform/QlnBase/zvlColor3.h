#pragma once

// Colours of three components: Color3f holds floats meant to lie in 0 to 1,
// Color3ub holds bytes. Both default to black and store what they are given
// without a range check. Byte to float divides by 255. Float to byte has two
// forms: the Color3ub conversion truncates (0.5 gives 127) and rByte() and its
// siblings round (0.5 gives 128); both clamp to 0..255, so an over-bright or
// negative component never wraps around to an unrelated byte.

namespace zvl {

class Color3
{
public:
    // The named colours; values 0 to 36.
    enum ColorIdent : int
    {
        RED, GREEN, BLUE, YELLOW, CYAN, MAGENTA, WHITE, BLACK,
        LIGHT_GRAY, GRAY, DARK_GRAY, BROWN, CRIMSON,
        DARK_BLUE, DARK_YELLOW, DARK_CYAN, DARK_GREEN, DARK_MAGENTA, DARK_ORANGE, DARK_RED, DARK_VIOLET,
        DEEP_PINK, FOREST_GREEN, GOLD, GREEN_YELLOW, INDIGO, OLIVE, ORANGE, ORANGE_RED, ORCHID,
        PINK, PURPLE, SEA_GREEN, SKY_BLUE, VIOLET, YELLOW_GREEN, GREYISH_TEAL
    };
};

namespace internal {

// value * 255 truncated toward zero and clamped to 0..255; NaN gives 0.
inline unsigned char truncatedColorByte(float value)
{
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<unsigned char>(scaled);
}

} // namespace internal

class Color3ub;

class Color3f
{
public:
    Color3f() { set(0.0f, 0.0f, 0.0f); }
    Color3f(float r, float g, float b) { set(r, g, b); }
    // An unknown identifier is reported and gives black.
    explicit Color3f(Color3::ColorIdent colorIdent);
    explicit Color3f(const Color3ub& other);

    static Color3f fromByteColor(unsigned char r, unsigned char g, unsigned char b);

    Color3f& operator=(Color3::ColorIdent colorIdent) { return *this = Color3f(colorIdent); }

    // Exact comparison; a NaN component equals nothing.
    friend bool operator==(const Color3f& x, const Color3f& y)
    {
        return x.m_rgb[0] == y.m_rgb[0] && x.m_rgb[1] == y.m_rgb[1] && x.m_rgb[2] == y.m_rgb[2];
    }
    friend bool operator!=(const Color3f& x, const Color3f& y) { return !(x == y); }

    float& r() { return m_rgb[0]; }
    float& g() { return m_rgb[1]; }
    float& b() { return m_rgb[2]; }
    float r() const { return m_rgb[0]; }
    float g() const { return m_rgb[1]; }
    float b() const { return m_rgb[2]; }
    void set(float r, float g, float b) { m_rgb[0] = r; m_rgb[1] = g; m_rgb[2] = b; }
    const float* ptr() const { return m_rgb; }
    float* ptr() { return m_rgb; }

    // Every component in 0 to 1, both ends included.
    bool isValid() const;

    // 255 * component + 0.5 truncated toward zero, clamped to 0..255.
    unsigned char rByte() const { return roundedByte(m_rgb[0]); }
    unsigned char gByte() const { return roundedByte(m_rgb[1]); }
    unsigned char bByte() const { return roundedByte(m_rgb[2]); }

private:
    static unsigned char roundedByte(float value)
    {
        const float scaled = 255.0f * value + 0.5f;
        if (!(scaled > 0.0f)) return 0;
        if (scaled >= 255.0f) return 255;
        return static_cast<unsigned char>(scaled);
    }

    float m_rgb[3];
};

class Color3ub
{
public:
    Color3ub() { set(0, 0, 0); }
    Color3ub(unsigned char r, unsigned char g, unsigned char b) { set(r, g, b); }
    // An unknown identifier is reported and gives black.
    explicit Color3ub(Color3::ColorIdent colorIdent);
    // Each component * 255 truncated toward zero, clamped to 0..255.
    explicit Color3ub(const Color3f& other)
    {
        set(internal::truncatedColorByte(other.r()), internal::truncatedColorByte(other.g()),
            internal::truncatedColorByte(other.b()));
    }

    Color3ub& operator=(Color3::ColorIdent colorIdent) { return *this = Color3ub(colorIdent); }

    friend bool operator==(const Color3ub& x, const Color3ub& y)
    {
        return x.m_rgb[0] == y.m_rgb[0] && x.m_rgb[1] == y.m_rgb[1] && x.m_rgb[2] == y.m_rgb[2];
    }
    friend bool operator!=(const Color3ub& x, const Color3ub& y) { return !(x == y); }

    unsigned char& r() { return m_rgb[0]; }
    unsigned char& g() { return m_rgb[1]; }
    unsigned char& b() { return m_rgb[2]; }
    unsigned char r() const { return m_rgb[0]; }
    unsigned char g() const { return m_rgb[1]; }
    unsigned char b() const { return m_rgb[2]; }
    void set(unsigned char r, unsigned char g, unsigned char b) { m_rgb[0] = r; m_rgb[1] = g; m_rgb[2] = b; }
    const unsigned char* ptr() const { return m_rgb; }
    unsigned char* ptr() { return m_rgb; }

private:
    unsigned char m_rgb[3];
};

inline Color3f::Color3f(const Color3ub& other)
{
    *this = fromByteColor(other.r(), other.g(), other.b());
}

inline Color3f Color3f::fromByteColor(unsigned char r, unsigned char g, unsigned char b)
{
    return Color3f(r / 255.0f, g / 255.0f, b / 255.0f);
}

} // namespace zvl
