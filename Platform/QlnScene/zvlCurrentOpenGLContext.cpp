/*
 * Wraps the EGL context current on the calling thread in a function table and an OpenGLContext.
 * Loading the main table comes first and must succeed; the version and profile then decide whether
 * a fixed-function table is tried, and the resulting capabilities are given to the context last.
 * The wrapper owns both tables.
 */
#include "zvlCurrentOpenGLContext.h"

#include "zvlOpenGLCapabilities.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"

#include <EGL/egl.h>

#include <cstdio>

namespace zvl {

CurrentOpenGLContext::CurrentOpenGLContext() : m_nativeContext(nullptr), m_functions(nullptr), m_fixedFunction(nullptr) {}

CurrentOpenGLContext::~CurrentOpenGLContext()
{
    // The context was built over the table, so this reference to it is dropped before the tables
    // are deleted.
    m_context = nullptr;
    delete m_functions;
    delete m_fixedFunction;
}

ref<CurrentOpenGLContext> CurrentOpenGLContext::fromCurrent(std::string* why)
{
    EGLContext native = eglGetCurrentContext();
    if (native == EGL_NO_CONTEXT)
    {
        if (why) *why = "No OpenGL context is current on this thread";
        return ref<CurrentOpenGLContext>();
    }
    ref<CurrentOpenGLContext> current = new CurrentOpenGLContext;
    current->m_nativeContext = native;
    auto loader = reinterpret_cast<OpenGLFunctions::ProcAddressLoader>(&eglGetProcAddress);
    current->m_functions = new OpenGLFunctions;
    std::string missing;
    if (!current->m_functions->load(loader, &missing))
    {
        if (why) *why = "OpenGL entry points missing: " + missing;
        // Returning here drops the half-built object; its destructor copes, as deleting a null
        // table does nothing.
        return ref<CurrentOpenGLContext>();
    }

    // What the context offers, from its version and, from 3.2 on, its
    // profile; a context without the fixed-function entry points has no
    // fixed-function table.
    int major = 1;
    // Version 1.0 stands if the string is null or does not start with a number.
    int minor = 0;
    const GLubyte* version = glGetString(GL_VERSION);
    if (version) std::sscanf(reinterpret_cast<const char*>(version), "%d.%d", &major, &minor);
    // Profiles exist from 3.2 on: 3.1 gives 31 and counts as compatible outright, while 3.2 gives
    // 32 and has its profile mask queried.
    bool compatibility = major * 10 + minor < 32;
    if (!compatibility)
    {
        GLint profile = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        compatibility = (profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) != 0;
    }
    OpenGLCapabilities capabilities;
    capabilities.configureDesktopOpenGLSupport(major, minor, compatibility);
    if (capabilities.supportsFixedFunction())
    {
        current->m_fixedFunction = new OpenGLFunctionsFF;
        if (current->m_fixedFunction->load(loader, &missing))
        {
            current->m_functions->setFixedFunction(current->m_fixedFunction);
        }
        else
        {
            // A missing fixed-function entry point is no failure of the whole: the capability is
            // withdrawn and the main table serves alone.
            capabilities.setSupportsFixedFunction(false);
        }
    }
    current->m_context = new OpenGLContext(current->m_functions);
    current->m_context->setCapabilities(capabilities);
    return current;
}

bool CurrentOpenGLContext::isCurrent() const
{
    // Compares handles on the calling thread, so another thread gets false unless this context is
    // current there.
    return m_nativeContext && eglGetCurrentContext() == static_cast<EGLContext>(m_nativeContext);
}

} // namespace zvl
