#pragma once

// What the OpenGL context of a view can do, as far as the kit asks: which
// rendering pipelines it offers. Headless, a default object offers neither;
// views and tests set what they need.

namespace zvl {

class OpenGLCapabilities
{
public:
    OpenGLCapabilities() = default;

    bool supportsShaderBasedPipeline() const { return m_shaderBased; }
    bool supportsFixedFunction() const { return m_fixedFunction; }
    void setSupportsShaderBasedPipeline(bool supports) { m_shaderBased = supports; }
    void setSupportsFixedFunction(bool supports) { m_fixedFunction = supports; }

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
