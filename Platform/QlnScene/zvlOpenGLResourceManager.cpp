/*
 * Compiles and links the shared shader programs and creates and frees the buffer objects used in a
 * context. The shared programs are linked on the first request and the outcome is kept, while
 * linkShaderProgram() links anew at each call. Buffers are held by the manager and by whoever
 * asked for them, and the reference count later tells which ones only the manager still holds. The
 * OpenGL calls go through the context's function table, so that context must be current.
 */
#include "zvlOpenGLResourceManager.h"

#include "zvlBufferObjectManaged.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"
#include "zvlShaderProgram.h"

namespace zvl {

namespace {

// GLSL 1.20 runs on every compatibility context the kit meets.
const char* const g_unlitColorVertexSource =
    "#version 120\n"
    "attribute vec3 a_vertex;\n"
    "uniform mat4 u_projectionMatrix;\n"
    "uniform mat4 u_modelViewMatrix;\n"
    "void main() { gl_Position = u_projectionMatrix * u_modelViewMatrix * vec4(a_vertex, 1.0); }\n";
// The whole primitive gets one colour, so changing colour between draws means setting u_color
// again.
const char* const g_unlitColorFragmentSource =
    "#version 120\n"
    "uniform vec4 u_color;\n"
    "void main() { gl_FragColor = u_color; }\n";
const char* const g_textVertexSource =
    "#version 120\n"
    "attribute vec3 a_vertex;\n"
    "attribute vec2 a_texCoord;\n"
    "uniform mat4 u_projectionMatrix;\n"
    "uniform mat4 u_modelViewMatrix;\n"
    "varying vec2 v_texCoord;\n"
    "void main() { v_texCoord = a_texCoord; gl_Position = u_projectionMatrix * u_modelViewMatrix * vec4(a_vertex, 1.0); }\n";
// Only the texture's alpha is used: a text alpha of 0.5 over a glyph texel of alpha 0.5 gives
// 0.25, and the texel's own colour is ignored.
const char* const g_textFragmentSource =
    "#version 120\n"
    "uniform vec4 u_color;\n"
    "uniform sampler2D u_texture2D;\n"
    "varying vec2 v_texCoord;\n"
    "void main() { gl_FragColor = vec4(u_color.rgb, u_color.a * texture2D(u_texture2D, v_texCoord).a); }\n";

// Returns the shader's name, or 0 after deleting a shader that did not compile; the caller owns
// the name it gets.
GLuint resMgrCompileShader(OpenGLFunctions* gl, GLenum type, const char* source)
{
    GLuint shader = gl->glCreateShader(type);
    gl->glShaderSource(shader, 1, &source, nullptr);
    gl->glCompileShader(shader);
    GLint ok = GL_FALSE;
    gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        gl->glDeleteShader(shader);
        return 0;
    }
    return shader;
}

ref<ShaderProgram> resMgrLinkProgram(OpenGLContext* oglContext, const char* name, const char* vertexSource,
                                     const char* fragmentSource, bool withTexCoords)
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl || !gl->supportsShaderPrograms()) return ref<ShaderProgram>();
    const GLuint vs = resMgrCompileShader(gl, GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = resMgrCompileShader(gl, GL_FRAGMENT_SHADER, fragmentSource);
    if (vs == 0 || fs == 0) return ref<ShaderProgram>();
    const GLuint program = gl->glCreateProgram();
    gl->glAttachShader(program, vs);
    gl->glAttachShader(program, fs);
    // Attribute locations take effect at link time, so these bindings must come before
    // glLinkProgram.
    gl->glBindAttribLocation(program, 0, "a_vertex");
    if (withTexCoords) gl->glBindAttribLocation(program, 1, "a_texCoord");
    gl->glLinkProgram(program);
    // An attached shader is only marked for deletion here and goes away with the program, so the
    // linked program stays usable.
    gl->glDeleteShader(vs);
    gl->glDeleteShader(fs);
    GLint ok = GL_FALSE;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) return ref<ShaderProgram>();
    ref<ShaderProgram> shaderProgram = new ShaderProgram(name, {}, {});
    shaderProgram->setProgramOglId(program);
    return shaderProgram;
}

} // namespace

OpenGLResourceManager::OpenGLResourceManager() : m_unlitColorTried(false), m_textTried(false) {}

OpenGLResourceManager::~OpenGLResourceManager() = default;

ShaderProgram* OpenGLResourceManager::getLinkedUnlitColorShaderProgram(OpenGLContext* oglContext)
{
    if (!m_unlitColorTried)
    {
        // Set before linking so that a failure is remembered too: later calls return the same null
        // instead of compiling again, whatever context they pass.
        m_unlitColorTried = true;
        m_unlitColorProgram = resMgrLinkProgram(oglContext, "UnlitColor", g_unlitColorVertexSource,
                                                g_unlitColorFragmentSource, false);
    }
    // The caller gets a plain pointer; the manager's reference is what keeps the program alive.
    return m_unlitColorProgram.p();
}

ShaderProgram* OpenGLResourceManager::getLinkedTextShaderProgram(OpenGLContext* oglContext)
{
    if (!m_textTried)
    {
        m_textTried = true;
        m_textProgram = resMgrLinkProgram(oglContext, "Text", g_textVertexSource, g_textFragmentSource, true);
    }
    return m_textProgram.p();
}

ref<ShaderProgram> OpenGLResourceManager::linkShaderProgram(OpenGLContext* oglContext, const char* name,
                                                            const char* vertexSource, const char* fragmentSource)
{
    if (!name || !vertexSource || !fragmentSource) return ref<ShaderProgram>();
    // Without texture coordinates only a_vertex has a fixed location; the linker picks the others.
    return resMgrLinkProgram(oglContext, name, vertexSource, fragmentSource, false);
}

ref<BufferObjectManaged> OpenGLResourceManager::getOrCreateManagedBufferObject(OpenGLContext* oglContext,
                                                                               unsigned int target, size_t sizeInBytes,
                                                                               const void* data)
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    // Checked before a name is generated, so a refused request leaves no OpenGL object behind.
    // Despite the method's name, existing buffers are not searched: each successful call makes a
    // new one.
    if (!gl || sizeInBytes == 0 || !data) return ref<BufferObjectManaged>();
    GLuint name = 0;
    gl->glGenBuffers(1, &name);
    if (name == 0) return ref<BufferObjectManaged>();
    gl->glBindBuffer(target, name);
    gl->glBufferData(target, static_cast<GLsizeiptr>(sizeInBytes), data, GL_STATIC_DRAW);
    ref<BufferObjectManaged> buffer = new BufferObjectManaged(target, name, sizeInBytes);
    // This second reference keeps the object alive after its user lets go, until the orphan sweep
    // can delete the OpenGL buffer.
    m_bufferObjects.push_back(buffer);
    return buffer;
}

size_t OpenGLResourceManager::deleteOrphanedManagedBufferObjects(OpenGLContext* oglContext)
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    if (!gl) return 0;
    size_t deleted = 0;
    size_t kept = 0;
    for (size_t i = 0; i < m_bufferObjects.size(); ++i)
    {
        ref<BufferObjectManaged>& buffer = m_bufferObjects[i];
        // A count of 1 means that only m_bufferObjects holds the buffer. Taking another reference
        // in this loop before the test would hide orphans.
        if (buffer->refCount() == 1)
        {
            gl->glDeleteBuffers(1, &buffer->m_bufferOglId);
            buffer->m_bufferOglId = 0;
            ++deleted;
            continue;
        }
        // Survivors slide down over the gaps in their old order. With three buffers and the middle
        // one orphaned, the third moves to slot 1, kept ends at 2 and the resize drops the last
        // slot.
        if (kept != i) m_bufferObjects[kept] = buffer;
        ++kept;
    }
    m_bufferObjects.resize(kept);
    return deleted;
}

} // namespace zvl
