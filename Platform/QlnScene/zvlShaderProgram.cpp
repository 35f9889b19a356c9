#include "zvlShaderProgram.h"

#include "zvlUniform.h"

namespace zvl {

ShaderProgram::ShaderProgram(const std::string& name,
                             const std::vector<ShaderSourceRepository::ShaderIdent>& vertexSnippets,
                             const std::vector<ShaderSourceRepository::ShaderIdent>& fragmentSnippets)
    : m_name(name), m_vertexSnippets(vertexSnippets), m_fragmentSnippets(fragmentSnippets),
      m_defaultUniforms(new UniformSet)
{
}

ShaderProgram::~ShaderProgram() = default;

void ShaderProgram::setDefaultUniform(Uniform* uniform)
{
    m_defaultUniforms->setUniform(uniform);
}

void ShaderProgram::setDefaultUniformsFromUniformSet(const UniformSet& uniformSet)
{
    for (size_t i = 0; i < uniformSet.count(); ++i)
    {
        m_defaultUniforms->setUniform(const_cast<Uniform*>(uniformSet.uniform(i)));
    }
}

} // namespace zvl
