// Forwards every entry of the table to the OpenGL library the scene library
// links.
#define GL_GLEXT_PROTOTYPES 1
#include "zvlOpenGLFunctions.h"

namespace zvl {

OpenGLFunctions::~OpenGLFunctions() = default;

OpenGLFunctionsFF::~OpenGLFunctionsFF() = default;

void OpenGLFunctions::glEnable(GLenum cap)
{
    ::glEnable(cap);
}

void OpenGLFunctions::glDisable(GLenum cap)
{
    ::glDisable(cap);
}

void OpenGLFunctions::glDepthMask(GLboolean flag)
{
    ::glDepthMask(flag);
}

void OpenGLFunctions::glDepthFunc(GLenum func)
{
    ::glDepthFunc(func);
}

void OpenGLFunctions::glBlendFunc(GLenum sfactor, GLenum dfactor)
{
    ::glBlendFunc(sfactor, dfactor);
}

void OpenGLFunctions::glLineWidth(GLfloat width)
{
    ::glLineWidth(width);
}

void OpenGLFunctions::glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    ::glViewport(x, y, width, height);
}

void OpenGLFunctions::glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    ::glClearColor(r, g, b, a);
}

void OpenGLFunctions::glClear(GLbitfield mask)
{
    ::glClear(mask);
}

void OpenGLFunctions::glPixelStorei(GLenum pname, GLint param)
{
    ::glPixelStorei(pname, param);
}

void OpenGLFunctions::glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)
{
    ::glReadPixels(x, y, width, height, format, type, pixels);
}

GLenum OpenGLFunctions::glGetError()
{
    return ::glGetError();
}

void OpenGLFunctions::glBindBuffer(GLenum target, GLuint buffer)
{
    ::glBindBuffer(target, buffer);
}

void OpenGLFunctions::glEnableVertexAttribArray(GLuint index)
{
    ::glEnableVertexAttribArray(index);
}

void OpenGLFunctions::glDisableVertexAttribArray(GLuint index)
{
    ::glDisableVertexAttribArray(index);
}

void OpenGLFunctions::glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer)
{
    ::glVertexAttribPointer(index, size, type, normalized, stride, pointer);
}

void OpenGLFunctions::glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    ::glDrawArrays(mode, first, count);
}

void OpenGLFunctions::glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    ::glDrawElements(mode, count, type, indices);
}

GLuint OpenGLFunctions::glCreateShader(GLenum type)
{
    return ::glCreateShader(type);
}

void OpenGLFunctions::glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length)
{
    ::glShaderSource(shader, count, string, length);
}

void OpenGLFunctions::glCompileShader(GLuint shader)
{
    ::glCompileShader(shader);
}

void OpenGLFunctions::glGetShaderiv(GLuint shader, GLenum pname, GLint* params)
{
    ::glGetShaderiv(shader, pname, params);
}

void OpenGLFunctions::glDeleteShader(GLuint shader)
{
    ::glDeleteShader(shader);
}

GLuint OpenGLFunctions::glCreateProgram()
{
    return ::glCreateProgram();
}

void OpenGLFunctions::glAttachShader(GLuint program, GLuint shader)
{
    ::glAttachShader(program, shader);
}

void OpenGLFunctions::glBindAttribLocation(GLuint program, GLuint index, const GLchar* name)
{
    ::glBindAttribLocation(program, index, name);
}

void OpenGLFunctions::glLinkProgram(GLuint program)
{
    ::glLinkProgram(program);
}

void OpenGLFunctions::glGetProgramiv(GLuint program, GLenum pname, GLint* params)
{
    ::glGetProgramiv(program, pname, params);
}

void OpenGLFunctions::glUseProgram(GLuint program)
{
    ::glUseProgram(program);
}

GLint OpenGLFunctions::glGetUniformLocation(GLuint program, const GLchar* name)
{
    return ::glGetUniformLocation(program, name);
}

void OpenGLFunctions::glUniform1i(GLint location, GLint v0)
{
    ::glUniform1i(location, v0);
}

void OpenGLFunctions::glUniform1fv(GLint location, GLsizei count, const GLfloat* value)
{
    ::glUniform1fv(location, count, value);
}

void OpenGLFunctions::glUniform3fv(GLint location, GLsizei count, const GLfloat* value)
{
    ::glUniform3fv(location, count, value);
}

void OpenGLFunctions::glUniform4fv(GLint location, GLsizei count, const GLfloat* value)
{
    ::glUniform4fv(location, count, value);
}

void OpenGLFunctions::glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)
{
    ::glUniformMatrix4fv(location, count, transpose, value);
}

void OpenGLFunctions::glGenTextures(GLsizei n, GLuint* textures)
{
    ::glGenTextures(n, textures);
}

void OpenGLFunctions::glBindTexture(GLenum target, GLuint texture)
{
    ::glBindTexture(target, texture);
}

void OpenGLFunctions::glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels)
{
    ::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

void OpenGLFunctions::glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    ::glTexParameteri(target, pname, param);
}

void OpenGLFunctions::glActiveTexture(GLenum texture)
{
    ::glActiveTexture(texture);
}

void OpenGLFunctionsFF::glBegin(GLenum mode)
{
    ::glBegin(mode);
}

void OpenGLFunctionsFF::glEnd()
{
    ::glEnd();
}

void OpenGLFunctionsFF::glVertex3fv(const GLfloat* v)
{
    ::glVertex3fv(v);
}

void OpenGLFunctionsFF::glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    ::glVertex3f(x, y, z);
}

void OpenGLFunctionsFF::glTexCoord2f(GLfloat s, GLfloat t)
{
    ::glTexCoord2f(s, t);
}

void OpenGLFunctionsFF::glColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    ::glColor3f(r, g, b);
}

void OpenGLFunctionsFF::glColor3fv(const GLfloat* v)
{
    ::glColor3fv(v);
}

void OpenGLFunctionsFF::glColor4fv(const GLfloat* v)
{
    ::glColor4fv(v);
}

void OpenGLFunctionsFF::glLineStipple(GLint factor, GLushort pattern)
{
    ::glLineStipple(factor, pattern);
}

void OpenGLFunctionsFF::glMatrixMode(GLenum mode)
{
    ::glMatrixMode(mode);
}

void OpenGLFunctionsFF::glLoadMatrixd(const GLdouble* m)
{
    ::glLoadMatrixd(m);
}

void OpenGLFunctionsFF::glColorMaterial(GLenum face, GLenum mode)
{
    ::glColorMaterial(face, mode);
}

} // namespace zvl
