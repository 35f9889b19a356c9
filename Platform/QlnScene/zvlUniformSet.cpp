/*
 * A vector searched linearly by name; setUniform keeps names unique, and the bulk copy goes
 * through it to keep that rule.
 */
#include "zvlUniformSet.h"

#include "zvlAssert.h"

#include <cstring>

namespace zvl {

UniformSet::UniformSet() = default;

UniformSet::~UniformSet() = default;

void UniformSet::setUniform(Uniform* uniform)
{
    ZVL_ASSERT_RETURN(uniform, );
    for (ref<Uniform>& held : m_uniforms)
    {
        if (held->name() == uniform->name())
        {
            // Replacing in place keeps the index of this and the other uniforms.
            held = uniform;
            return;
        }
    }
    m_uniforms.emplace_back(uniform);
}

void UniformSet::setUniformsFromUniformSet(const UniformSet& other)
{
    if (&other == this) return;
    // New names are appended in the other set's order; on a shared name the other set's uniform
    // wins.
    for (const ref<Uniform>& held : other.m_uniforms) setUniform(held.p());
}

const Uniform* UniformSet::uniform(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_uniforms.size(), nullptr);
    return m_uniforms[index].p();
}

const Uniform* UniformSet::uniformByName(const char* name) const
{
    if (!name) return nullptr;
    for (const ref<Uniform>& held : m_uniforms)
    {
        if (held->name() == name) return held.p();
    }
    return nullptr;
}

} // namespace zvl
