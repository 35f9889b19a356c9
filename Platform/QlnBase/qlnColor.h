/*
 * Keeps colour components in a plain float array that accessors, ptr() and comparisons share.
 * Constructors, set() and the reference accessors store any value unchecked; only isValid() tests
 * the range, so callers that need it must ask.
 */
#pragma once

// Public colours with float components, red, green, blue (and alpha) in 0..1.

namespace qln {

class Color3f
{
public:
    Color3f() : m_rgb{0.0f, 0.0f, 0.0f} {}
    Color3f(float r, float g, float b) : m_rgb{r, g, b} {}

    float r() const { return m_rgb[0]; }
    float g() const { return m_rgb[1]; }
    float b() const { return m_rgb[2]; }
    // The reference leads straight into the array, so a write shows at once through ptr().
    float& r() { return m_rgb[0]; }
    float& g() { return m_rgb[1]; }
    float& b() { return m_rgb[2]; }
    void set(float r, float g, float b) { m_rgb[0] = r; m_rgb[1] = g; m_rgb[2] = b; }
    // Three consecutive floats inside the object; the pointer is good only while this colour
    // lives.
    const float* ptr() const { return m_rgb; }

    // Every component within 0..1 (a NaN component is not valid).
    bool isValid() const
    {
        // Written as a negated "inside" test because NaN fails both comparisons; c < 0 || c > 1
        // would let it pass.
        for (float c : m_rgb)
            if (!(c >= 0.0f && c <= 1.0f)) return false;
        return true;
    }

    // Exact comparison without tolerance; a colour with a NaN component differs even from itself.
    bool operator==(const Color3f& o) const { return r() == o.r() && g() == o.g() && b() == o.b(); }
    bool operator!=(const Color3f& o) const { return !(*this == o); }

private:
    float m_rgb[3];
};

class Color4f
{
public:
    // Opaque black by default.
    Color4f() : m_rgba{0.0f, 0.0f, 0.0f, 1.0f} {}
    Color4f(float r, float g, float b, float a) : m_rgba{r, g, b, a} {}
    // Explicit, so a three-component colour never turns opaque by silent conversion.
    explicit Color4f(const Color3f& rgb, float a = 1.0f) : m_rgba{rgb.r(), rgb.g(), rgb.b(), a} {}

    float r() const { return m_rgba[0]; }
    float g() const { return m_rgba[1]; }
    float b() const { return m_rgba[2]; }
    float a() const { return m_rgba[3]; }
    float& r() { return m_rgba[0]; }
    float& g() { return m_rgba[1]; }
    float& b() { return m_rgba[2]; }
    float& a() { return m_rgba[3]; }
    void set(float r, float g, float b, float a) { m_rgba[0] = r; m_rgba[1] = g; m_rgba[2] = b; m_rgba[3] = a; }
    // Alpha is dropped, not multiplied in: (1, 0, 0, 0.5) gives (1, 0, 0).
    Color3f toColor3f() const { return Color3f(r(), g(), b()); }
    const float* ptr() const { return m_rgba; }

    bool isValid() const
    {
        // Alpha is held to the same range as the colour components.
        for (float c : m_rgba)
            if (!(c >= 0.0f && c <= 1.0f)) return false;
        return true;
    }

    bool operator==(const Color4f& o) const { return r() == o.r() && g() == o.g() && b() == o.b() && a() == o.a(); }
    bool operator!=(const Color4f& o) const { return !(*this == o); }

private:
    float m_rgba[4];
};

} // namespace qln
