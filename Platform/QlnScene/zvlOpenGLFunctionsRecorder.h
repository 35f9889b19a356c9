/*
 * Stands in for the OpenGL function table so that drawing code can run with no driver behind it.
 * Requests come in through the virtual overrides, and addCall() stores a line only while keeping
 * is on. The tracked state sits in members of its own, so a test can read it without parsing text.
 * The fixed-function entry points form a second table that points back to the first recorder, so
 * both kinds of call can land in one list.
 */
#pragma once

// A function table that records the calls instead of issuing them, for tests
// that pin what a drawing step asks of OpenGL and for benchmarks of the kit's
// own work without a driver. Each call becomes one line of text, its
// arguments in order; uniform values are written with the uniform's name.
// The recorder also tracks the state the calls leave behind (line width,
// enabled capabilities, the current program), and counts what was drawn.
// The fixed-function entry points are offered unless switched off.

#include "zvlOpenGLFunctions.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace zvl {

// Declared ahead because the recorder holds a pointer to this class and befriends it before its
// definition.
class OpenGLFunctionsFFRecorder;

class OpenGLFunctionsRecorder : public OpenGLFunctions
{
public:
    explicit OpenGLFunctionsRecorder(bool withFixedFunction = true, bool withShaderPrograms = true);
    ~OpenGLFunctionsRecorder() override;

    // Keep no call lines (state and counters are still kept): for benchmarks.
    void setKeepCalls(bool keep) { m_keepCalls = keep; }
    // The reference is to the live list: later calls add to it and clearCalls() empties it, so
    // copy it to compare two moments.
    const std::vector<std::string>& calls() const { return m_calls; }
    // Drops the lines only; line width, capabilities, current program and vertex count stay as
    // they are.
    void clearCalls() { m_calls.clear(); }
    // The text is already built when it gets here, so switching keeping off saves the storage but
    // not the formatting done by the caller.
    void addCall(const std::string& call)
    {
        if (m_keepCalls) m_calls.push_back(call);
    }

    float lineWidth() const { return m_lineWidth; }
    bool isEnabled(GLenum cap) const;
    GLuint currentProgram() const { return m_currentProgram; }
    size_t drawnVertexCount() const { return m_drawnVertexCount; }

    // When this is false, resMgrLinkProgram returns a null reference before it creates any shader,
    // so a test can drive the path without programs.
    bool supportsShaderPrograms() const override { return m_withShaderPrograms; }

    void glEnable(GLenum cap) override;
    void glDisable(GLenum cap) override;
    void glDepthMask(GLboolean flag) override;
    void glDepthFunc(GLenum func) override;
    void glBlendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha) override;
    void glLineWidth(GLfloat width) override;
    void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) override;
    void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override;
    void glClear(GLbitfield mask) override;
    void glPixelStorei(GLenum pname, GLint param) override;
    void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) override;
    // Code that polls until GL_NO_ERROR stops at its first query.
    GLenum glGetError() override { return GL_NO_ERROR; }
    // Answers GL_CURRENT_PROGRAM; anything else reads 0.
    void glGetIntegerv(GLenum pname, GLint* data) override
    {
        *data = pname == GL_CURRENT_PROGRAM ? static_cast<GLint>(m_currentProgram) : 0;
    }

    void glGenBuffers(GLsizei n, GLuint* buffers) override;
    void glDeleteBuffers(GLsizei n, const GLuint* buffers) override;
    void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) override;
    void glBindBuffer(GLenum target, GLuint buffer) override;
    void glEnableVertexAttribArray(GLuint index) override;
    void glDisableVertexAttribArray(GLuint index) override;
    void glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                               const void* pointer) override;
    void glDrawArrays(GLenum mode, GLint first, GLsizei count) override;
    void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override;
    void glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
                             const void* indices) override;

    // The resource manager treats a returned 0 as a shader that failed, so a usable name has to be
    // non-zero.
    GLuint glCreateShader(GLenum type) override;
    // The empty bodies in this group leave neither a line nor state: shader source, compiling,
    // attaching and linking do not show up in calls().
    void glShaderSource(GLuint, GLsizei, const GLchar* const*, const GLint*) override {}
    void glCompileShader(GLuint) override {}
    // resMgrCompileShader starts from GL_FALSE and keeps the shader only if GL_TRUE is written
    // here for GL_COMPILE_STATUS.
    void glGetShaderiv(GLuint shader, GLenum pname, GLint* params) override;
    void glDeleteShader(GLuint) override {}
    GLuint glCreateProgram() override;
    void glAttachShader(GLuint, GLuint) override {}
    void glBindAttribLocation(GLuint, GLuint, const GLchar*) override {}
    void glLinkProgram(GLuint) override {}
    void glGetProgramiv(GLuint program, GLenum pname, GLint* params) override;
    void glUseProgram(GLuint program) override;
    // The glUniform calls carry a location but no name, so this lookup is where a name and its
    // location meet.
    GLint glGetUniformLocation(GLuint program, const GLchar* name) override;
    void glUniform1i(GLint location, GLint v0) override;
    void glUniform1fv(GLint location, GLsizei count, const GLfloat* value) override;
    void glUniform3fv(GLint location, GLsizei count, const GLfloat* value) override;
    void glUniform4fv(GLint location, GLsizei count, const GLfloat* value) override;
    void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) override;

    void glGenTextures(GLsizei n, GLuint* textures) override;
    void glBindTexture(GLenum target, GLuint texture) override;
    void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                      GLenum format, GLenum type, const void* pixels) override;
    void glTexParameteri(GLenum, GLenum, GLint) override {}
    void glActiveTexture(GLenum texture) override;

    // The name of a known enumeration value ("GL_LINES"), else its number.
    static std::string enumName(GLenum value);

private:
    friend class OpenGLFunctionsFFRecorder;

    OpenGLFunctionsFFRecorder* m_ffRecorder;
    bool m_withShaderPrograms;
    // Read at the moment a line is added: switching it off keeps the lines already stored.
    bool m_keepCalls;
    std::vector<std::string> m_calls;
    float m_lineWidth;
    // isEnabled() is const and so cannot use operator[], which would insert an entry; a capability
    // without one has to be handled there.
    std::map<GLenum, bool> m_enabled;
    GLuint m_currentProgram;
    GLuint m_nextName;
    std::vector<std::string> m_uniformNames;
    size_t m_drawnVertexCount;
};

// Holds its owner by plain pointer, so the owning recorder must outlive it. Friendship gives it
// access to the owner's private members as well as addCall().
class OpenGLFunctionsFFRecorder : public OpenGLFunctionsFF
{
public:
    explicit OpenGLFunctionsFFRecorder(OpenGLFunctionsRecorder* owner) : m_owner(owner) {}

    void glBegin(GLenum mode) override;
    void glEnd() override;
    void glVertex3fv(const GLfloat* v) override;
    void glVertex3f(GLfloat x, GLfloat y, GLfloat z) override;
    // Normals are swallowed without a line, so a test cannot see them in calls().
    void glNormal3fv(const GLfloat*) override {}
    void glTexCoord2f(GLfloat s, GLfloat t) override;
    void glColor3f(GLfloat r, GLfloat g, GLfloat b) override;
    void glColor3fv(const GLfloat* v) override;
    void glColor4fv(const GLfloat* v) override;
    void glLineStipple(GLint factor, GLushort pattern) override;
    void glMatrixMode(GLenum mode) override;
    void glLoadMatrixd(const GLdouble* m) override;
    void glMultMatrixf(const GLfloat* m) override;
    void glPushMatrix() override;
    void glPopMatrix() override;
    void glColorMaterial(GLenum face, GLenum mode) override;

private:
    OpenGLFunctionsRecorder* m_owner;
};

} // namespace zvl
