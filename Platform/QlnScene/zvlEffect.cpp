/*
 * Keeps a program, a uniform set and a short list of render states for one look. Uniforms are
 * passed straight to the set created in the constructor, which is why uniformSet() can return a
 * reference. States are found by a linear search on their type.
 */
#include "zvlEffect.h"

#include "zvlAssert.h"
#include "zvlShaderProgram.h"
#include "zvlUniform.h"
#include "zvlUniformSet.h"

namespace zvl {

Effect::Effect() : m_uniforms(new UniformSet)
{
}

Effect::~Effect() = default;

void Effect::setShaderProgram(ShaderProgram* program)
{
    m_program = program;
}

void Effect::setUniform(Uniform* uniform)
{
    m_uniforms->setUniform(uniform);
}

void Effect::setUniformsFromUniformSet(const UniformSet& uniformSet)
{
    m_uniforms->setUniformsFromUniformSet(uniformSet);
}

void Effect::setRenderState(RenderState* renderState)
{
    // Null is refused because its type is read below.
    ZVL_ASSERT_RETURN(renderState, );
    for (ref<RenderState>& held : m_renderStates)
    {
        if (held->type() == renderState->type())
        {
            // The loop variable is a reference, so this changes the list's own entry and the order
            // of states stays the same.
            held = renderState;
            return;
        }
    }
    m_renderStates.emplace_back(renderState);
}

void Effect::removeRenderState(RenderState::Type type)
{
    for (size_t i = 0; i < m_renderStates.size(); ++i)
    {
        if (m_renderStates[i]->type() == type)
        {
            m_renderStates.erase(m_renderStates.begin() + static_cast<std::ptrdiff_t>(i));
            // One removal is enough, as setRenderState() never adds a second state of a type.
            return;
        }
    }
}

const RenderState* Effect::renderState(RenderState::Type type) const
{
    for (const ref<RenderState>& held : m_renderStates)
    {
        if (held->type() == type) return held.p();
    }
    return nullptr;
}

} // namespace zvl
