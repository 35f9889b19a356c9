#pragma once

// The look of a drawable part: a shader program (or none on the
// fixed-function pipeline), uniforms with at most one per name, and render
// states with at most one per kind.

#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlRenderState.h"

#include <cstddef>
#include <vector>

namespace zvl {

class ShaderProgram;
class Uniform;
class UniformSet;

class Effect : public Object
{
public:
    Effect();
    ~Effect() override;

    void setShaderProgram(ShaderProgram* program);
    ShaderProgram* shaderProgram() const { return m_program.p(); }

    void setUniform(Uniform* uniform);
    // Takes every uniform of the set, the very objects: later changes to
    // them (clipping planes following the camera) reach this effect too.
    void setUniformsFromUniformSet(const UniformSet& uniformSet);
    const UniformSet& uniformSet() const { return *m_uniforms; }

    // Replaces a state of the same kind in its place.
    void setRenderState(RenderState* renderState);
    void removeRenderState(RenderState::Type type);
    // Null when the effect has no state of that kind.
    const RenderState* renderState(RenderState::Type type) const;
    size_t renderStateCount() const { return m_renderStates.size(); }

private:
    ref<ShaderProgram> m_program;
    ref<UniformSet> m_uniforms;
    std::vector<ref<RenderState>> m_renderStates;
};

} // namespace zvl
