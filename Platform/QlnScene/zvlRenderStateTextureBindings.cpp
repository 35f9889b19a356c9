/*
 * Collects texture bindings in a list and reads them back by index, with each accessor checking
 * the index before it touches the list.
 */
#include "zvlRenderStateTextureBindings.h"

#include "zvlAssert.h"
#include "zvlSampler.h"
#include "zvlTexture.h"

namespace zvl {

RenderStateTextureBindings::RenderStateTextureBindings() : RenderState(TEXTURE_BINDINGS)
{
}

RenderStateTextureBindings::~RenderStateTextureBindings() = default;

void RenderStateTextureBindings::addBinding(Texture* texture, Sampler* sampler, const char* samplerUniformName)
{
    // A std::string must not be built from a null pointer, so a null name is stored as an empty
    // one. Adding does not look for duplicates.
    m_bindings.push_back(Binding{texture, sampler, samplerUniformName ? samplerUniformName : ""});
}

const Texture* RenderStateTextureBindings::texture(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_bindings.size(), nullptr);
    // The pointer is borrowed; the binding keeps its own reference.
    return m_bindings[index].texture.p();
}

const Sampler* RenderStateTextureBindings::sampler(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_bindings.size(), nullptr);
    return m_bindings[index].sampler.p();
}

std::string RenderStateTextureBindings::samplerUniformName(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_bindings.size(), std::string());
    return m_bindings[index].uniformName;
}

} // namespace zvl
