#pragma once

// KRZvlEffectOptions: the switches of one effect request (highlight,
// transparency with its alpha, lighting, how lit triangles treat normals),
// built on the stack by the caller and passed by const reference.

class KRZvlEffectOptions
{
public:
    enum TriangleNormalMode : int
    {
        // Normals interpolated over each triangle.
        NORMAL_INTERPOLATION_SMOOTH = 0,
        // One vertex normal shades the whole triangle.
        NORMAL_INTERPOLATION_FLAT = 1,
        // Flat normals computed per fragment; only the shader factory tells
        // this from smooth.
        SHADER_COMPUTED_FLAT_NORMALS = 2
    };

    KRZvlEffectOptions() = default;

    void setHighlight(bool highlight) { m_highlight = highlight; }
    bool highlight() const { return m_highlight; }
    void setTransparent(bool transparent, float alpha)
    {
        m_transparent = transparent;
        m_alpha = alpha;
    }
    bool transparent() const { return m_transparent; }
    // As stored, also when the options are opaque.
    float alpha() const { return m_alpha; }
    void setLighting(bool lighting) { m_lighting = lighting; }
    bool lighting() const { return m_lighting; }
    void setTriangleNormalMode(TriangleNormalMode mode) { m_triangleNormalMode = mode; }
    TriangleNormalMode triangleNormalMode() const { return m_triangleNormalMode; }

private:
    bool m_highlight = false;
    bool m_transparent = false;
    float m_alpha = 1.0f;
    bool m_lighting = true;
    TriangleNormalMode m_triangleNormalMode = NORMAL_INTERPOLATION_SMOOTH;
};
