#pragma once

// The programs a context shares among everything that draws in it, built
// and linked on first request: the unlit colour program (positions from
// vertex attribute 0, the fixed matrix uniforms, every fragment in the
// four-component "u_color") and the text program (the same, with texture
// coordinates from attribute 1 and the glyph texture's alpha).

#include "zvlObject.h"
#include "zvlRef.h"

namespace zvl {

class OpenGLContext;
class ShaderProgram;

class OpenGLResourceManager : public Object
{
public:
    OpenGLResourceManager();
    ~OpenGLResourceManager() override;

    // Null when the context runs no programs or the program failed to link.
    ShaderProgram* getLinkedUnlitColorShaderProgram(OpenGLContext* oglContext);
    ShaderProgram* getLinkedTextShaderProgram(OpenGLContext* oglContext);

private:
    ref<ShaderProgram> m_unlitColorProgram;
    ref<ShaderProgram> m_textProgram;
    bool m_unlitColorTried;
    bool m_textTried;
};

} // namespace zvl
