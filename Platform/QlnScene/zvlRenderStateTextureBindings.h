#pragma once

// Textures bound for the shader pipeline: each binding is a texture, its
// sampler and the name of the sampler uniform, in the order added.

#include "zvlRef.h"
#include "zvlRenderState.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zvl {

class Sampler;
class Texture;

class RenderStateTextureBindings : public RenderState
{
public:
    RenderStateTextureBindings();
    ~RenderStateTextureBindings() override;

    void addBinding(Texture* texture, Sampler* sampler, const char* samplerUniformName);

    size_t bindingCount() const { return m_bindings.size(); }
    // Null (reported) past the end.
    const Texture* texture(size_t index) const;
    const Sampler* sampler(size_t index) const;
    std::string samplerUniformName(size_t index) const;

private:
    struct Binding
    {
        ref<Texture> texture;
        ref<Sampler> sampler;
        std::string uniformName;
    };
    std::vector<Binding> m_bindings;
};

} // namespace zvl
