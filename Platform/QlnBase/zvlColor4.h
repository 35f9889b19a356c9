/*
 * Provides a float colour and a byte colour with matching interfaces, each storing red, green,
 * blue and opacity in that order. Conversions between the two, and from the three-component
 * colours, are explicit, so a change of precision or an added opacity shows at the call. Values
 * are stored unchecked; clamping happens only on the way from float to byte.
 */
#pragma once

// Colours with opacity: four floats meant to lie in 0 to 1, or four bytes.
// Default construction gives opaque black. Byte to float divides by 255; float
// to byte multiplies by 255, truncates toward zero and clamps to 0..255 (1.0
// gives 255, 0.5 gives 127, 1.2 gives 255), as the three-component colours do.
// A three-component colour becomes opaque unless an opacity is given.

#include "zvlColor3.h"

namespace zvl {

// Declared ahead because Color4f has a constructor taking it; the body of that constructor has to
// wait until Color4ub is complete.
class Color4ub;

class Color4f
{
public:
    Color4f() { set(0.0f, 0.0f, 0.0f, 1.0f); }
    Color4f(float r, float g, float b, float a) { set(r, g, b, a); }
    explicit Color4f(const Color4ub& c);
    explicit Color4f(const Color3f& rgb, float a = 1.0f) { set(rgb.r(), rgb.g(), rgb.b(), a); }

    // Keeps values outside 0 to 1 as they are, so 1.2 survives here until it is converted to
    // bytes.
    void set(float r, float g, float b, float a) { m_rgba[0] = r; m_rgba[1] = g; m_rgba[2] = b; m_rgba[3] = a; }

    float& r() { return m_rgba[0]; }
    float& g() { return m_rgba[1]; }
    float& b() { return m_rgba[2]; }
    float& a() { return m_rgba[3]; }
    float r() const { return m_rgba[0]; }
    float g() const { return m_rgba[1]; }
    float b() const { return m_rgba[2]; }
    float a() const { return m_rgba[3]; }
    // Four consecutive floats inside the object; the pointer is good only while the object lives.
    const float* ptr() const { return m_rgba; }
    float* ptr() { return m_rgba; }

    // Exact comparison with no tolerance; a colour with a NaN component is unequal even to itself.
    friend bool operator==(const Color4f& x, const Color4f& y)
    {
        return x.m_rgba[0] == y.m_rgba[0] && x.m_rgba[1] == y.m_rgba[1] && x.m_rgba[2] == y.m_rgba[2] && x.m_rgba[3] == y.m_rgba[3];
    }
    friend bool operator!=(const Color4f& x, const Color4f& y) { return !(x == y); }

private:
    float m_rgba[4];
};

class Color4ub
{
public:
    Color4ub() { set(0, 0, 0, 255); }
    Color4ub(unsigned char r, unsigned char g, unsigned char b, unsigned char a) { set(r, g, b, a); }
    // Loses precision: an opacity of 0.5 becomes 127, which converts back to about 0.498.
    explicit Color4ub(const Color4f& c)
    {
        set(toByte(c.r()), toByte(c.g()), toByte(c.b()), toByte(c.a()));
    }
    // The opacity is a byte here, not a fraction as in Color4f: passing 1 gives an almost
    // transparent colour.
    explicit Color4ub(const Color3ub& rgb, unsigned char a = 255) { set(rgb.r(), rgb.g(), rgb.b(), a); }

    void set(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
    {
        m_rgba[0] = r; m_rgba[1] = g; m_rgba[2] = b; m_rgba[3] = a;
    }

    unsigned char& r() { return m_rgba[0]; }
    unsigned char& g() { return m_rgba[1]; }
    unsigned char& b() { return m_rgba[2]; }
    unsigned char& a() { return m_rgba[3]; }
    unsigned char r() const { return m_rgba[0]; }
    unsigned char g() const { return m_rgba[1]; }
    unsigned char b() const { return m_rgba[2]; }
    unsigned char a() const { return m_rgba[3]; }
    const unsigned char* ptr() const { return m_rgba; }
    unsigned char* ptr() { return m_rgba; }

    friend bool operator==(const Color4ub& x, const Color4ub& y)
    {
        return x.m_rgba[0] == y.m_rgba[0] && x.m_rgba[1] == y.m_rgba[1] && x.m_rgba[2] == y.m_rgba[2] && x.m_rgba[3] == y.m_rgba[3];
    }
    friend bool operator!=(const Color4ub& x, const Color4ub& y) { return !(x == y); }

private:
    // Shares the helper of Color3ub, so a component converts to the same byte in both classes, and
    // NaN gives 0.
    static unsigned char toByte(float v) { return internal::truncatedColorByte(v); }

    unsigned char m_rgba[4];
};

// The float divisor matters: 128 / 255.0f is about 0.502, while an integer division would give 0.
inline Color4f::Color4f(const Color4ub& c)
{
    set(c.r() / 255.0f, c.g() / 255.0f, c.b() / 255.0f, c.a() / 255.0f);
}

} // namespace zvl
