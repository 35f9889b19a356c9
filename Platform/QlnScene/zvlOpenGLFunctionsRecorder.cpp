/*
 * Turns OpenGL calls into short texts that go to addCall, and keeps the little state that can be
 * asked for later: switched capabilities, line width, current program and the number of vertices
 * drawn. Calls that must return something get plausible answers, such as fresh object names and
 * successful compile and link states, so drawing code runs on as it would with a driver. The
 * fixed-function recorder keeps nothing itself but writes to its owner, so calls through both
 * tables form one sequence in the order issued. Texts leave out some arguments, so equal texts do
 * not prove equal calls.
 */
#include "zvlOpenGLFunctionsRecorder.h"

#include <cstdio>
#include <cstring>

namespace zvl {

namespace {

// Joins n numbers with commas and no spaces: 1 and 0.5 become "1,0.5", and n of zero gives an
// empty string. %g keeps six significant digits, so values that differ only beyond them read the
// same.
std::string glRecFloats(const GLfloat* v, int n)
{
    std::string s;
    char buf[32];
    for (int i = 0; i < n; ++i)
    {
        std::snprintf(buf, sizeof(buf), "%s%g", i ? "," : "", static_cast<double>(v[i]));
        s += buf;
    }
    return s;
}

// Uses %g rather than std::to_string, which would write a width of 2 as "2.000000" instead of "2".
std::string glRecNumber(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%g", v);
    return buf;
}

} // namespace

// Names start at 1 because OpenGL keeps 0 for "no object". The line width of 1 and program 0 are
// the values a new context starts with.
OpenGLFunctionsRecorder::OpenGLFunctionsRecorder(bool withFixedFunction, bool withShaderPrograms)
    : m_ffRecorder(withFixedFunction ? new OpenGLFunctionsFFRecorder(this) : nullptr),
      m_withShaderPrograms(withShaderPrograms), m_keepCalls(true), m_lineWidth(1.0f), m_currentProgram(0),
      m_nextName(1), m_drawnVertexCount(0)
{
    // Without fixed function this passes null, so code that asks fixedFunction() sees a context
    // that lacks it.
    setFixedFunction(m_ffRecorder);
}

OpenGLFunctionsRecorder::~OpenGLFunctionsRecorder()
{
    // The base class does not delete the table it was given, so the recorder does; deleting null
    // is harmless when there is none.
    delete m_ffRecorder;
}

bool OpenGLFunctionsRecorder::isEnabled(GLenum cap) const
{
    // find does not insert, as operator[] would, so asking leaves the map unchanged. A capability
    // that was never switched through this table counts as off.
    auto it = m_enabled.find(cap);
    return it != m_enabled.end() && it->second;
}

// Small numbers are shared between OpenGL enums: 1 is GL_LINES here but also GL_ONE. Use this only
// for arguments where the names listed are the right reading; blend factors have their own
// function below. A second name for a number already listed would not compile.
std::string OpenGLFunctionsRecorder::enumName(GLenum value)
{
    switch (value)
    {
    case GL_POINTS: return "GL_POINTS";
    case GL_LINES: return "GL_LINES";
    case GL_LINE_LOOP: return "GL_LINE_LOOP";
    case GL_LINE_STRIP: return "GL_LINE_STRIP";
    case GL_TRIANGLES: return "GL_TRIANGLES";
    case GL_TRIANGLE_FAN: return "GL_TRIANGLE_FAN";
    case GL_QUADS: return "GL_QUADS";
    case GL_BLEND: return "GL_BLEND";
    case GL_DEPTH_TEST: return "GL_DEPTH_TEST";
    case GL_LINE_STIPPLE: return "GL_LINE_STIPPLE";
    case GL_LIGHTING: return "GL_LIGHTING";
    case GL_COLOR_MATERIAL: return "GL_COLOR_MATERIAL";
    case GL_TEXTURE_2D: return "GL_TEXTURE_2D";
    case GL_ARRAY_BUFFER: return "GL_ARRAY_BUFFER";
    case GL_ELEMENT_ARRAY_BUFFER: return "GL_ELEMENT_ARRAY_BUFFER";
    case GL_NORMALIZE: return "GL_NORMALIZE";
    case GL_TRIANGLE_STRIP: return "GL_TRIANGLE_STRIP";
    case GL_FLOAT: return "GL_FLOAT";
    case GL_UNSIGNED_INT: return "GL_UNSIGNED_INT";
    case GL_UNSIGNED_SHORT: return "GL_UNSIGNED_SHORT";
    case GL_SRC_ALPHA: return "GL_SRC_ALPHA";
    case GL_ONE_MINUS_SRC_ALPHA: return "GL_ONE_MINUS_SRC_ALPHA";
    case GL_PROJECTION: return "GL_PROJECTION";
    case GL_MODELVIEW: return "GL_MODELVIEW";
    // Unlisted values appear in decimal, so a text may change when a name is added to the list.
    default: return std::to_string(value);
    }
}

void OpenGLFunctionsRecorder::glEnable(GLenum cap)
{
    // Sets the state isEnabled reads. Switching on what is already on is still passed to addCall,
    // so redundant state changes show up in the sequence.
    m_enabled[cap] = true;
    addCall("glEnable(" + enumName(cap) + ")");
}

void OpenGLFunctionsRecorder::glDisable(GLenum cap)
{
    m_enabled[cap] = false;
    addCall("glDisable(" + enumName(cap) + ")");
}

void OpenGLFunctionsRecorder::glDepthMask(GLboolean flag)
{
    addCall(std::string("glDepthMask(") + (flag ? "1" : "0") + ")");
}

void OpenGLFunctionsRecorder::glDepthFunc(GLenum func)
{
    // The comparison is written as its number: GL_LEQUAL gives "glDepthFunc(515)".
    addCall("glDepthFunc(" + std::to_string(func) + ")");
}

namespace {

// Blend factors share their numbers with other enums (GL_ONE is GL_LINES).
std::string glRecBlendFactor(GLenum factor)
{
    switch (factor)
    {
    case GL_ZERO: return "GL_ZERO";
    case GL_ONE: return "GL_ONE";
    case GL_SRC_ALPHA: return "GL_SRC_ALPHA";
    case GL_ONE_MINUS_SRC_ALPHA: return "GL_ONE_MINUS_SRC_ALPHA";
    default: return std::to_string(factor);
    }
}

} // namespace

void OpenGLFunctionsRecorder::glBlendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha)
{
    addCall("glBlendFuncSeparate(" + glRecBlendFactor(srcRGB) + "," + glRecBlendFactor(dstRGB) + "," +
            glRecBlendFactor(srcAlpha) + "," + glRecBlendFactor(dstAlpha) + ")");
}

void OpenGLFunctionsRecorder::glLineWidth(GLfloat width)
{
    m_lineWidth = width;
    addCall("glLineWidth(" + glRecNumber(width) + ")");
}

void OpenGLFunctionsRecorder::glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    addCall("glViewport(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
            std::to_string(height) + ")");
}

void OpenGLFunctionsRecorder::glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    const GLfloat c[4] = {r, g, b, a};
    addCall("glClearColor(" + glRecFloats(c, 4) + ")");
}

void OpenGLFunctionsRecorder::glClear(GLbitfield mask)
{
    // The mask is written as one decimal sum: colour and depth together, 16384 and 256, give
    // "glClear(16640)".
    addCall("glClear(" + std::to_string(mask) + ")");
}

void OpenGLFunctionsRecorder::glPixelStorei(GLenum pname, GLint param)
{
    addCall("glPixelStorei(" + std::to_string(pname) + "," + std::to_string(param) + ")");
}

// Takes four bytes per pixel, so the caller's memory must hold width * height * 4 bytes; 2 by 3
// pixels clear 24. The text has no arguments.
void OpenGLFunctionsRecorder::glReadPixels(GLint, GLint, GLsizei width, GLsizei height, GLenum, GLenum, void* pixels)
{
    // Nothing is drawn: the pixels read back are zero.
    if (pixels && width > 0 && height > 0) std::memset(pixels, 0, static_cast<size_t>(width) * height * 4);
    addCall("glReadPixels");
}

void OpenGLFunctionsRecorder::glBindBuffer(GLenum target, GLuint buffer)
{
    addCall("glBindBuffer(" + enumName(target) + "," + std::to_string(buffer) + ")");
}

void OpenGLFunctionsRecorder::glGenBuffers(GLsizei n, GLuint* buffers)
{
    // Buffers, textures, shaders and programs draw from the same counter, so a number stands for
    // one object whatever its kind: two buffers get 1 and 2, a texture made next gets 3. Making
    // names adds no call text.
    for (GLsizei i = 0; i < n; ++i) buffers[i] = m_nextName++;
}

void OpenGLFunctionsRecorder::glDeleteBuffers(GLsizei n, const GLuint* buffers)
{
    // Writes one text per name, so deleting three buffers in one call reads like three calls.
    for (GLsizei i = 0; i < n; ++i) addCall("glDeleteBuffers(" + std::to_string(buffers[i]) + ")");
}

void OpenGLFunctionsRecorder::glBufferData(GLenum target, GLsizeiptr size, const void*, GLenum)
{
    // Only the target and the size in bytes are kept; the data is not read.
    addCall("glBufferData(" + enumName(target) + "," + std::to_string(size) + ")");
}

void OpenGLFunctionsRecorder::glEnableVertexAttribArray(GLuint index)
{
    addCall("glEnableVertexAttribArray(" + std::to_string(index) + ")");
}

void OpenGLFunctionsRecorder::glDisableVertexAttribArray(GLuint index)
{
    addCall("glDisableVertexAttribArray(" + std::to_string(index) + ")");
}

void OpenGLFunctionsRecorder::glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean, GLsizei,
                                                    const void*)
{
    // Normalization, stride and pointer are left out, so a change in vertex layout alone does not
    // show.
    addCall("glVertexAttribPointer(" + std::to_string(index) + "," + std::to_string(size) + "," + enumName(type) + ")");
}

void OpenGLFunctionsRecorder::glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    m_drawnVertexCount += static_cast<size_t>(count);
    addCall("glDrawArrays(" + enumName(mode) + "," + std::to_string(first) + "," + std::to_string(count) + ")");
}

void OpenGLFunctionsRecorder::glDrawElements(GLenum mode, GLsizei count, GLenum type, const void*)
{
    // Counts indices, not distinct vertices: two triangles that share an edge add 6, though they
    // use 4 vertices.
    m_drawnVertexCount += static_cast<size_t>(count);
    addCall("glDrawElements(" + enumName(mode) + "," + std::to_string(count) + "," + enumName(type) + ")");
}

void OpenGLFunctionsRecorder::glDrawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type,
                                                  const void* indices)
{
    m_drawnVertexCount += static_cast<size_t>(count);
    // The last number is the indices argument itself. With an element buffer bound it is a byte
    // offset, 12 for the fourth 32-bit index; with indices in client memory it is an address,
    // which can differ from run to run.
    addCall("glDrawRangeElements(" + enumName(mode) + "," + std::to_string(start) + "," + std::to_string(end) + "," +
            std::to_string(count) + "," + enumName(type) + "," +
            std::to_string(reinterpret_cast<size_t>(indices)) + ")");
}

GLuint OpenGLFunctionsRecorder::glCreateShader(GLenum)
{
    return m_nextName++;
}

void OpenGLFunctionsRecorder::glGetShaderiv(GLuint, GLenum, GLint* params)
{
    // The answer ignores what is asked: a compile status reads as success, and a query for the log
    // length reads 1.
    if (params) *params = GL_TRUE;
}

GLuint OpenGLFunctionsRecorder::glCreateProgram()
{
    return m_nextName++;
}

void OpenGLFunctionsRecorder::glGetProgramiv(GLuint, GLenum, GLint* params)
{
    if (params) *params = GL_TRUE;
}

void OpenGLFunctionsRecorder::glUseProgram(GLuint program)
{
    m_currentProgram = program;
    addCall("glUseProgram(" + std::to_string(program) + ")");
}

// A location is the position of the name in the list of names asked for so far: the first name
// gets 0, the next new one 1, and the first asked again 0. The program is ignored, so a name has
// one location across programs, and an unknown name is added rather than answered with -1.
GLint OpenGLFunctionsRecorder::glGetUniformLocation(GLuint, const GLchar* name)
{
    const std::string uniformName(name ? name : "");
    for (size_t i = 0; i < m_uniformNames.size(); ++i)
        if (m_uniformNames[i] == uniformName) return static_cast<GLint>(i);
    m_uniformNames.push_back(uniformName);
    return static_cast<GLint>(m_uniformNames.size() - 1);
}

void OpenGLFunctionsRecorder::glUniform1i(GLint location, GLint v0)
{
    // Like OpenGL, ignores location -1 silently; a location that was never handed out is ignored
    // too, as it has no name to write.
    if (location >= 0 && static_cast<size_t>(location) < m_uniformNames.size())
        addCall("uniform " + m_uniformNames[location] + "=" + std::to_string(v0));
}

void OpenGLFunctionsRecorder::glUniform1fv(GLint location, GLsizei count, const GLfloat* value)
{
    if (location >= 0 && static_cast<size_t>(location) < m_uniformNames.size())
        addCall("uniform " + m_uniformNames[location] + "=(" + glRecFloats(value, count) + ")");
}

void OpenGLFunctionsRecorder::glUniform3fv(GLint location, GLsizei count, const GLfloat* value)
{
    // count is the number of vectors, not floats: a count of 2 writes 6 numbers.
    if (location >= 0 && static_cast<size_t>(location) < m_uniformNames.size())
        addCall("uniform " + m_uniformNames[location] + "=(" + glRecFloats(value, 3 * count) + ")");
}

void OpenGLFunctionsRecorder::glUniform4fv(GLint location, GLsizei count, const GLfloat* value)
{
    if (location >= 0 && static_cast<size_t>(location) < m_uniformNames.size())
        addCall("uniform " + m_uniformNames[location] + "=(" + glRecFloats(value, 4 * count) + ")");
}

void OpenGLFunctionsRecorder::glUniformMatrix4fv(GLint location, GLsizei, GLboolean, const GLfloat*)
{
    // Records that the matrix was set but not its values.
    if (location >= 0 && static_cast<size_t>(location) < m_uniformNames.size())
        addCall("uniform " + m_uniformNames[location]);
}

void OpenGLFunctionsRecorder::glGenTextures(GLsizei n, GLuint* textures)
{
    for (GLsizei i = 0; i < n; ++i) textures[i] = m_nextName++;
}

void OpenGLFunctionsRecorder::glBindTexture(GLenum target, GLuint texture)
{
    addCall("glBindTexture(" + enumName(target) + "," + std::to_string(texture) + ")");
}

void OpenGLFunctionsRecorder::glTexImage2D(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum, GLenum,
                                           const void*)
{
    addCall("glTexImage2D(" + std::to_string(width) + "," + std::to_string(height) + ")");
}

void OpenGLFunctionsRecorder::glActiveTexture(GLenum texture)
{
    // Writes the unit's index: GL_TEXTURE2 becomes "glActiveTexture(2)".
    addCall("glActiveTexture(" + std::to_string(texture - GL_TEXTURE0) + ")");
}

void OpenGLFunctionsFFRecorder::glBegin(GLenum mode)
{
    m_owner->addCall("glBegin(" + OpenGLFunctionsRecorder::enumName(mode) + ")");
}

void OpenGLFunctionsFFRecorder::glEnd()
{
    m_owner->addCall("glEnd");
}

void OpenGLFunctionsFFRecorder::glVertex3fv(const GLfloat* v)
{
    // Adds to the same count as the array draw calls, so immediate mode and arrays can be compared
    // by vertices drawn.
    ++m_owner->m_drawnVertexCount;
    m_owner->addCall("glVertex3fv(" + glRecFloats(v, 3) + ")");
}

void OpenGLFunctionsFFRecorder::glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    const GLfloat v[3] = {x, y, z};
    // Goes through glVertex3fv so that the vertex is counted once and both forms give the same
    // text.
    glVertex3fv(v);
}

// Texture coordinates leave no text.
void OpenGLFunctionsFFRecorder::glTexCoord2f(GLfloat, GLfloat) {}

void OpenGLFunctionsFFRecorder::glColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    const GLfloat c[3] = {r, g, b};
    // The colour calls share the name glColor; only three or four numbers tell whether an alpha
    // was given.
    m_owner->addCall("glColor(" + glRecFloats(c, 3) + ")");
}

void OpenGLFunctionsFFRecorder::glColor3fv(const GLfloat* v)
{
    m_owner->addCall("glColor(" + glRecFloats(v, 3) + ")");
}

void OpenGLFunctionsFFRecorder::glColor4fv(const GLfloat* v)
{
    m_owner->addCall("glColor(" + glRecFloats(v, 4) + ")");
}

void OpenGLFunctionsFFRecorder::glLineStipple(GLint factor, GLushort pattern)
{
    // The pattern is written in decimal, so 0x00FF appears as 255.
    m_owner->addCall("glLineStipple(" + std::to_string(factor) + "," + std::to_string(pattern) + ")");
}

void OpenGLFunctionsFFRecorder::glMatrixMode(GLenum mode)
{
    m_owner->addCall("glMatrixMode(" + OpenGLFunctionsRecorder::enumName(mode) + ")");
}

void OpenGLFunctionsFFRecorder::glLoadMatrixd(const GLdouble*)
{
    // Leaves the values out, unlike glMultMatrixf below, which writes its 16 numbers in the order
    // they lie in memory.
    m_owner->addCall("glLoadMatrixd");
}

void OpenGLFunctionsFFRecorder::glMultMatrixf(const GLfloat* m)
{
    m_owner->addCall("glMultMatrixf(" + glRecFloats(m, 16) + ")");
}

void OpenGLFunctionsFFRecorder::glPushMatrix()
{
    m_owner->addCall("glPushMatrix");
}

void OpenGLFunctionsFFRecorder::glPopMatrix()
{
    m_owner->addCall("glPopMatrix");
}

void OpenGLFunctionsFFRecorder::glColorMaterial(GLenum, GLenum)
{
    m_owner->addCall("glColorMaterial");
}

} // namespace zvl
