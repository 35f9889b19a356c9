#pragma once

// Puts a shader program together from numbered snippets of a source provider
// for the capabilities of a view. Snippets are kept in the order added,
// vertex and fragment code apart.

#include "zvlOpenGLCapabilities.h"
#include "zvlRef.h"
#include "zvlShaderSourceRepository.h"

#include <string>
#include <vector>

namespace zvl {

class ShaderProgram;
class ShaderSourceProvider;

class ShaderProgramGenerator
{
public:
    ShaderProgramGenerator(const char* programName, ShaderSourceProvider* provider,
                           const OpenGLCapabilities& capabilities);
    ~ShaderProgramGenerator();

    void addVertexCode(ShaderSourceRepository::ShaderIdent ident) { m_vertexSnippets.push_back(ident); }
    void addFragmentCode(ShaderSourceRepository::ShaderIdent ident) { m_fragmentSnippets.push_back(ident); }

    // A new program of the snippets added so far.
    ref<ShaderProgram> generate() const;

    const OpenGLCapabilities& capabilities() const { return m_capabilities; }

private:
    std::string m_name;
    ref<ShaderSourceProvider> m_provider;
    OpenGLCapabilities m_capabilities;
    std::vector<ShaderSourceRepository::ShaderIdent> m_vertexSnippets;
    std::vector<ShaderSourceRepository::ShaderIdent> m_fragmentSnippets;
};

} // namespace zvl
