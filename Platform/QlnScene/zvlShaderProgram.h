#pragma once

// A generated shader program: its name, the snippets it was put together
// from (vertex and fragment, each in the order added) and its default
// uniforms, at most one per name. Headless, nothing is compiled.

#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlShaderSourceRepository.h"
#include "zvlUniformSet.h"

#include <string>
#include <vector>

namespace zvl {

class Uniform;

class ShaderProgram : public Object
{
public:
    ShaderProgram(const std::string& name, const std::vector<ShaderSourceRepository::ShaderIdent>& vertexSnippets,
                  const std::vector<ShaderSourceRepository::ShaderIdent>& fragmentSnippets);
    ~ShaderProgram() override;

    const std::string& programName() const { return m_name; }
    const std::vector<ShaderSourceRepository::ShaderIdent>& vertexSnippets() const { return m_vertexSnippets; }
    const std::vector<ShaderSourceRepository::ShaderIdent>& fragmentSnippets() const { return m_fragmentSnippets; }

    void setDefaultUniform(Uniform* uniform);
    void setDefaultUniformsFromUniformSet(const UniformSet& uniformSet);
    const UniformSet& defaultUniforms() const { return *m_defaultUniforms; }

private:
    std::string m_name;
    std::vector<ShaderSourceRepository::ShaderIdent> m_vertexSnippets;
    std::vector<ShaderSourceRepository::ShaderIdent> m_fragmentSnippets;
    ref<UniformSet> m_defaultUniforms;
};

} // namespace zvl
