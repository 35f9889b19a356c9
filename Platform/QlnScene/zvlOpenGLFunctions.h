#pragma once

// The OpenGL function table a context hands out. Libraries above the scene
// library issue their OpenGL calls through it and import no OpenGL function
// themselves. The table is filled through a loader, the context's
// eglGetProcAddress, so nothing links against a particular OpenGL library.
// The fixed-function entry points (immediate mode, colours, line stipple,
// matrices) live in a second table that a context without fixed-function
// support does not have.
//
// Every entry is virtual so that a recording table can stand in for the
// driver (see OpenGLFunctionsRecorder): tests pin call sequences and
// benchmarks measure the kit's own work without a driver.

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace zvl {

class OpenGLFunctionsFF;
struct OpenGLEntryPoints;
struct OpenGLEntryPointsFF;

class OpenGLFunctions
{
public:
    typedef void (*ProcAddress)();
    typedef ProcAddress (*ProcAddressLoader)(const char* name);

    // An empty table: every entry calls nothing and answers zero until the
    // table is loaded.
    OpenGLFunctions();
    virtual ~OpenGLFunctions();
    OpenGLFunctions(const OpenGLFunctions&) = delete;
    OpenGLFunctions& operator=(const OpenGLFunctions&) = delete;

    // Looks every entry point up through the loader (its context current).
    // False when some are missing; their names go to *missing.
    bool load(ProcAddressLoader loader, std::string* missing);

    // The fixed-function entry points, or null.
    OpenGLFunctionsFF* fixedFunction() const { return m_fixedFunction; }
    void setFixedFunction(OpenGLFunctionsFF* fixedFunction) { m_fixedFunction = fixedFunction; }

    // Whether the context runs shader programs at all.
    virtual bool supportsShaderPrograms() const { return true; }

    virtual void glEnable(GLenum cap);
    virtual void glDisable(GLenum cap);
    virtual void glDepthMask(GLboolean flag);
    virtual void glDepthFunc(GLenum func);
    virtual void glBlendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha);
    virtual void glLineWidth(GLfloat width);
    virtual void glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
    virtual void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    virtual void glClear(GLbitfield mask);
    virtual void glPixelStorei(GLenum pname, GLint param);
    virtual void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
    virtual GLenum glGetError();
    virtual void glGetIntegerv(GLenum pname, GLint* data);
    virtual void glGenBuffers(GLsizei n, GLuint* buffers);
    virtual void glDeleteBuffers(GLsizei n, const GLuint* buffers);
    virtual void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
    virtual void glBindBuffer(GLenum target, GLuint buffer);
    virtual void glEnableVertexAttribArray(GLuint index);
    virtual void glDisableVertexAttribArray(GLuint index);
    virtual void glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer);
    virtual void glDrawArrays(GLenum mode, GLint first, GLsizei count);
    virtual void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
    virtual void glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices);
    virtual GLuint glCreateShader(GLenum type);
    virtual void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length);
    virtual void glCompileShader(GLuint shader);
    virtual void glGetShaderiv(GLuint shader, GLenum pname, GLint* params);
    virtual void glDeleteShader(GLuint shader);
    virtual GLuint glCreateProgram();
    virtual void glAttachShader(GLuint program, GLuint shader);
    virtual void glBindAttribLocation(GLuint program, GLuint index, const GLchar* name);
    virtual void glLinkProgram(GLuint program);
    virtual void glGetProgramiv(GLuint program, GLenum pname, GLint* params);
    virtual void glUseProgram(GLuint program);
    virtual GLint glGetUniformLocation(GLuint program, const GLchar* name);
    virtual void glUniform1i(GLint location, GLint v0);
    virtual void glUniform1fv(GLint location, GLsizei count, const GLfloat* value);
    virtual void glUniform3fv(GLint location, GLsizei count, const GLfloat* value);
    virtual void glUniform4fv(GLint location, GLsizei count, const GLfloat* value);
    virtual void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
    virtual void glGenTextures(GLsizei n, GLuint* textures);
    virtual void glBindTexture(GLenum target, GLuint texture);
    virtual void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels);
    virtual void glTexParameteri(GLenum target, GLenum pname, GLint param);
    virtual void glActiveTexture(GLenum texture);

private:
    OpenGLFunctionsFF* m_fixedFunction;
    OpenGLEntryPoints* m_entries;
};

class OpenGLFunctionsFF
{
public:
    OpenGLFunctionsFF();
    virtual ~OpenGLFunctionsFF();
    OpenGLFunctionsFF(const OpenGLFunctionsFF&) = delete;
    OpenGLFunctionsFF& operator=(const OpenGLFunctionsFF&) = delete;

    bool load(OpenGLFunctions::ProcAddressLoader loader, std::string* missing);

    virtual void glBegin(GLenum mode);
    virtual void glEnd();
    virtual void glVertex3fv(const GLfloat* v);
    virtual void glVertex3f(GLfloat x, GLfloat y, GLfloat z);
    virtual void glNormal3fv(const GLfloat* v);
    virtual void glTexCoord2f(GLfloat s, GLfloat t);
    virtual void glColor3f(GLfloat r, GLfloat g, GLfloat b);
    virtual void glColor3fv(const GLfloat* v);
    virtual void glColor4fv(const GLfloat* v);
    virtual void glLineStipple(GLint factor, GLushort pattern);
    virtual void glMatrixMode(GLenum mode);
    virtual void glLoadMatrixd(const GLdouble* m);
    virtual void glMultMatrixf(const GLfloat* m);
    virtual void glPushMatrix();
    virtual void glPopMatrix();
    virtual void glColorMaterial(GLenum face, GLenum mode);

private:
    OpenGLEntryPointsFF* m_entries;
};

} // namespace zvl
