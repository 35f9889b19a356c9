#pragma once

// The OpenGL context a host made current on the calling thread, as the
// kit's drawing code takes it: a function table loaded for it (through EGL,
// as every context of this stand-in is reached) and an OpenGLContext over
// the table that says what the context offers, read from its version and
// profile. One is made for one context: a view keeps it while that context
// stays current and makes another when the thread's context changes.

#include "zvlObject.h"
#include "zvlRef.h"

#include <string>

namespace zvl {

class OpenGLContext;
class OpenGLFunctions;
class OpenGLFunctionsFF;

class CurrentOpenGLContext : public Object
{
public:
    // Null, with the reason in *why when given, when no context is current
    // on the thread or its functions cannot be loaded.
    static ref<CurrentOpenGLContext> fromCurrent(std::string* why);
    ~CurrentOpenGLContext() override;

    // Whether the thread's current context is the one this was made for.
    bool isCurrent() const;
    OpenGLContext* context() const { return m_context.p(); }

private:
    CurrentOpenGLContext();
    CurrentOpenGLContext(const CurrentOpenGLContext&) = delete;
    CurrentOpenGLContext& operator=(const CurrentOpenGLContext&) = delete;

    void* m_nativeContext;
    OpenGLFunctions* m_functions;
    OpenGLFunctionsFF* m_fixedFunction;
    ref<OpenGLContext> m_context;
};

} // namespace zvl
