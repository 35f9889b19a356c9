#pragma once

// The programs a context shares among everything that draws in it, built
// and linked on first request: the unlit colour program (positions from
// vertex attribute 0, the fixed matrix uniforms, every fragment in the
// four-component "u_color") and the text program (the same, with texture
// coordinates from attribute 1 and the glyph texture's alpha). It also makes
// and keeps the buffer objects of the drawables drawn in the context.

#include "zvlObject.h"
#include "zvlRef.h"

#include <cstddef>
#include <vector>

namespace zvl {

class BufferObjectManaged;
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

    // A program linked from the given GLSL, positions bound to attribute
    // 0 as "a_vertex"; null when it does not compile or link.
    static ref<ShaderProgram> linkShaderProgram(OpenGLContext* oglContext, const char* name, const char* vertexSource,
                                                const char* fragmentSource);

    // A new buffer object for the target (GL_ARRAY_BUFFER or
    // GL_ELEMENT_ARRAY_BUFFER) holding the given bytes, left bound; null
    // for no bytes or no function table.
    ref<BufferObjectManaged> getOrCreateManagedBufferObject(OpenGLContext* oglContext, unsigned int target,
                                                            size_t sizeInBytes, const void* data);
    // Deletes the OpenGL buffers that no holder references any more (the
    // context current); returns how many.
    size_t deleteOrphanedManagedBufferObjects(OpenGLContext* oglContext);
    size_t managedBufferObjectCount() const { return m_bufferObjects.size(); }

private:
    std::vector<ref<BufferObjectManaged>> m_bufferObjects;
    ref<ShaderProgram> m_unlitColorProgram;
    ref<ShaderProgram> m_textProgram;
    bool m_unlitColorTried;
    bool m_textTried;
};

} // namespace zvl
