#pragma once

// What the OpenGL context of a view can do, as far as the kit asks: which
// rendering pipelines it offers. Headless, a default object offers neither;
// views and tests set what they need, flag by flag or from a desktop OpenGL
// version: shader programs from 2.0 on, the fixed-function pipeline before
// 3.1 or in a compatibility profile.

namespace zvl {

class OpenGLCapabilities
{
public:
    OpenGLCapabilities() = default;

    bool supportsShaderBasedPipeline() const { return m_shaderBased; }
    bool supportsFixedFunction() const { return m_fixedFunction; }
    void setSupportsShaderBasedPipeline(bool supports) { m_shaderBased = supports; }
    void setSupportsFixedFunction(bool supports) { m_fixedFunction = supports; }

    // The pipelines of a desktop context of that version; a compatibility
    // profile keeps the fixed-function pipeline at every version.
    void configureDesktopOpenGLSupport(int majorVersion, int minorVersion, bool compatibilityProfile)
    {
        const int version = majorVersion * 10 + minorVersion;
        m_shaderBased = version >= 20;
        m_fixedFunction = compatibilityProfile || version < 31;
    }

    friend bool operator==(const OpenGLCapabilities& a, const OpenGLCapabilities& b)
    {
        return a.m_shaderBased == b.m_shaderBased && a.m_fixedFunction == b.m_fixedFunction;
    }
    friend bool operator!=(const OpenGLCapabilities& a, const OpenGLCapabilities& b) { return !(a == b); }

private:
    bool m_shaderBased = false;
    bool m_fixedFunction = false;
};

} // namespace zvl
