// Fills the function table through a loader (eglGetProcAddress for the
// contexts the kit makes) and forwards every entry to the entry point it
// found. A table that was never loaded, or an entry its driver lacks, calls
// nothing and answers zero.
#include "zvlOpenGLFunctions.h"

#include <string>

namespace zvl {

// Each entry point: its return type, name, parameters and the arguments
// that pass them on.
#define ZVL_GL_ENTRY_POINTS(X) \
    X(void, glEnable, (GLenum cap), (cap)) \
    X(void, glDisable, (GLenum cap), (cap)) \
    X(void, glDepthMask, (GLboolean flag), (flag)) \
    X(void, glDepthFunc, (GLenum func), (func)) \
    X(void, glBlendFuncSeparate, (GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha), (srcRGB, dstRGB, srcAlpha, dstAlpha)) \
    X(void, glLineWidth, (GLfloat width), (width)) \
    X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height)) \
    X(void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a)) \
    X(void, glClear, (GLbitfield mask), (mask)) \
    X(void, glPixelStorei, (GLenum pname, GLint param), (pname, param)) \
    X(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels), (x, y, width, height, format, type, pixels)) \
    X(GLenum, glGetError, (), ()) \
    X(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data)) \
    X(void, glGenBuffers, (GLsizei n, GLuint* buffers), (n, buffers)) \
    X(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers)) \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage), (target, size, data, usage)) \
    X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer)) \
    X(void, glEnableVertexAttribArray, (GLuint index), (index)) \
    X(void, glDisableVertexAttribArray, (GLuint index), (index)) \
    X(void, glVertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer), (index, size, type, normalized, stride, pointer)) \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count)) \
    X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices), (mode, count, type, indices)) \
    X(void, glDrawRangeElements, (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices), (mode, start, end, count, type, indices)) \
    X(GLuint, glCreateShader, (GLenum type), (type)) \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length), (shader, count, string, length)) \
    X(void, glCompileShader, (GLuint shader), (shader)) \
    X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params)) \
    X(void, glDeleteShader, (GLuint shader), (shader)) \
    X(GLuint, glCreateProgram, (), ()) \
    X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader)) \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name)) \
    X(void, glLinkProgram, (GLuint program), (program)) \
    X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params)) \
    X(void, glUseProgram, (GLuint program), (program)) \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name)) \
    X(void, glUniform1i, (GLint location, GLint v0), (location, v0)) \
    X(void, glUniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value)) \
    X(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value)) \
    X(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value)) \
    X(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value), (location, count, transpose, value)) \
    X(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures)) \
    X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture)) \
    X(void, glTexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels), (target, level, internalformat, width, height, border, format, type, pixels)) \
    X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param)) \
    X(void, glActiveTexture, (GLenum texture), (texture))

// Entries of the second table, in a list of their own because a context without the fixed-function
// pipeline has no such table. The columns match the list above, so the same macros can expand
// both. A new entry also needs its virtual declaration in the header with the same signature, or
// the definition made from its line does not compile.
#define ZVL_GL_ENTRY_POINTS_FF(X) \
    X(void, glBegin, (GLenum mode), (mode)) \
    X(void, glEnd, (), ()) \
    X(void, glVertex3fv, (const GLfloat* v), (v)) \
    X(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z)) \
    X(void, glNormal3fv, (const GLfloat* v), (v)) \
    X(void, glTexCoord2f, (GLfloat s, GLfloat t), (s, t)) \
    X(void, glColor3f, (GLfloat r, GLfloat g, GLfloat b), (r, g, b)) \
    X(void, glColor3fv, (const GLfloat* v), (v)) \
    X(void, glColor4fv, (const GLfloat* v), (v)) \
    X(void, glLineStipple, (GLint factor, GLushort pattern), (factor, pattern)) \
    X(void, glMatrixMode, (GLenum mode), (mode)) \
    X(void, glLoadMatrixd, (const GLdouble* m), (m)) \
    X(void, glMultMatrixf, (const GLfloat* m), (m)) \
    X(void, glPushMatrix, (), ()) \
    X(void, glPopMatrix, (), ()) \
    X(void, glColorMaterial, (GLenum face, GLenum mode), (face, mode))

// One typed pointer per line of the list. The header only declares this type, so the table object
// carries a single pointer and the list can stay in this source.
struct OpenGLEntryPoints
{
// For glClear this expands to a member void(APIENTRY* glClear)(GLbitfield mask) that starts as
// null. APIENTRY keeps the driver's calling convention in the type, and the null is what the
// forwarding functions test before they call.
#define ZVL_GL_ENTRY_POINTER(ret, name, params, args) ret(APIENTRY* name) params = nullptr;
    ZVL_GL_ENTRY_POINTS(ZVL_GL_ENTRY_POINTER)
};

struct OpenGLEntryPointsFF
{
    // Uses the pointer macro a second time, which is why it is undefined only after this struct.
    ZVL_GL_ENTRY_POINTS_FF(ZVL_GL_ENTRY_POINTER)
#undef ZVL_GL_ENTRY_POINTER
};

namespace {

// Looks one entry up; the name of one the loader does not find joins
// *missing, comma separated.
bool glTableLoadEntry(OpenGLFunctions::ProcAddressLoader loader, const char* name, OpenGLFunctions::ProcAddress* slot,
                      std::string* missing)
{
    *slot = loader(name);
    // The slot has been written by now in either case, so an entry that was not found is left null
    // and its forwarding function does nothing.
    if (*slot) return true;
    if (missing)
    {
        // The separator goes in only when a name is already there: glBegin and then glEnd give
        // "glBegin, glEnd".
        if (!missing->empty()) *missing += ", ";
        *missing += name;
    }
    return false;
}

} // namespace

// The entry struct is made at once, so m_entries is never null and the forwarding functions need
// to test only the single pointer inside it.
OpenGLFunctions::OpenGLFunctions() : m_fixedFunction(nullptr), m_entries(new OpenGLEntryPoints) {}

OpenGLFunctions::~OpenGLFunctions()
{
    // Only the entry struct belongs to the table. The fixed-function table given to
    // setFixedFunction is not deleted here; whoever made it must do that.
    delete m_entries;
}

// Loads this table alone; the fixed-function table has its own load. Names are appended to
// *missing, which is not cleared first, so one string passed to both loads collects one list. A
// second call overwrites each pointer, also with null where the new loader finds nothing.
bool OpenGLFunctions::load(ProcAddressLoader loader, std::string* missing)
{
    // Without a loader the pointers stay as they were and *missing gets no names.
    if (!loader) return false;
    bool all = true;
// The lookup stands to the left of && so that it still runs after an earlier entry was missing;
// with all first, the rest would be skipped, left unset and not named. #name makes the lookup
// string from the list, so string and member cannot differ. The loader returns a generic function
// pointer, which has to be cast back to the entry's real signature before it can be called.
#define ZVL_GL_LOAD_ENTRY(ret, name, params, args)                                                                     \
    {                                                                                                                  \
        OpenGLFunctions::ProcAddress found = nullptr;                                                                                \
        all = glTableLoadEntry(loader, #name, &found, missing) && all;                                     \
        m_entries->name = reinterpret_cast<ret(APIENTRY*) params>(found);                                              \
    }
    // One missing entry makes the result false but does not undo the others: those that were found
    // can be called.
    ZVL_GL_ENTRY_POINTS(ZVL_GL_LOAD_ENTRY)
    return all;
}

OpenGLFunctionsFF::OpenGLFunctionsFF() : m_entries(new OpenGLEntryPointsFF) {}

OpenGLFunctionsFF::~OpenGLFunctionsFF()
{
    // Can be deleted apart from the table that points to it through setFixedFunction, which does
    // not notice; clear or replace that pointer first if the table is still used.
    delete m_entries;
}

bool OpenGLFunctionsFF::load(OpenGLFunctions::ProcAddressLoader loader, std::string* missing)
{
    if (!loader) return false;
    bool all = true;
    // The macro relies on the names loader, missing, all and m_entries, which mean the same here
    // as in the load above; renaming one in either function breaks the expansion.
    ZVL_GL_ENTRY_POINTS_FF(ZVL_GL_LOAD_ENTRY)
#undef ZVL_GL_LOAD_ENTRY
    return all;
}

// Defines one member function per list entry. ret() is zero for entries that return a value and a
// valid empty return for void ones, so glGetError without a driver answers GL_NO_ERROR and a loop
// that reads until then ends. Arguments that point to results, such as the names of glGenBuffers,
// are left untouched when the entry is null. The args column brings its own parentheses, so it
// follows the pointer directly.
#define ZVL_GL_FORWARD(ret, name, params, args)                                                                        \
    ret OpenGLFunctions::name params                                                                                   \
    {                                                                                                                  \
        if (!m_entries->name) return ret();                                                                            \
        return m_entries->name args;                                                                                   \
    }
// These are the definitions of the virtual functions in the class; a derived table replaces them
// one by one, and what it does not override still comes through here.
ZVL_GL_ENTRY_POINTS(ZVL_GL_FORWARD)
#undef ZVL_GL_FORWARD

#define ZVL_GL_FORWARD_FF(ret, name, params, args)                                                                     \
    ret OpenGLFunctionsFF::name params                                                                                 \
    {                                                                                                                  \
        if (!m_entries->name) return ret();                                                                            \
        return m_entries->name args;                                                                                   \
    }
ZVL_GL_ENTRY_POINTS_FF(ZVL_GL_FORWARD_FF)
#undef ZVL_GL_FORWARD_FF

} // namespace zvl
