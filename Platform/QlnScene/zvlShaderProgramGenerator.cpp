/*
 * Gathers snippet numbers and hands them, with the name, to a new ShaderProgram. Nothing is
 * compiled or linked here.
 */
#include "zvlShaderProgramGenerator.h"

#include "zvlShaderProgram.h"
#include "zvlShaderSourceProvider.h"

namespace zvl {

ShaderProgramGenerator::ShaderProgramGenerator(const char* programName, ShaderSourceProvider* provider,
                                               const OpenGLCapabilities& capabilities)
    : m_name(programName ? programName : ""), m_provider(provider), m_capabilities(capabilities)
{
}

ShaderProgramGenerator::~ShaderProgramGenerator() = default;

ref<ShaderProgram> ShaderProgramGenerator::generate() const
{
    // The lists are copied and the generator keeps its own, so more snippets can be added and
    // generate called again for a longer program.
    return ref<ShaderProgram>(new ShaderProgram(m_name, m_vertexSnippets, m_fragmentSnippets));
}

} // namespace zvl
