#pragma once

// An OpenGL context as the kit's drawing code sees it: the function table to
// issue calls through, what the context can do, and the resource manager
// that keeps the programs and buffer objects made for it. The context does
// not own the table; whoever made the context (a view, a headless test
// context, a recorder) keeps it alive.

#include "zvlObject.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlRef.h"

namespace zvl {

class OpenGLFunctions;
class OpenGLResourceManager;

class OpenGLContext : public Object
{
public:
    explicit OpenGLContext(OpenGLFunctions* functions);
    ~OpenGLContext() override;

    OpenGLFunctions* functions() const { return m_functions; }
    OpenGLResourceManager* resourceManager() const { return m_resourceManager.p(); }

    // Offers neither pipeline until its maker says otherwise.
    const OpenGLCapabilities* capabilities() const { return &m_capabilities; }
    void setCapabilities(const OpenGLCapabilities& capabilities) { m_capabilities = capabilities; }

private:
    OpenGLFunctions* m_functions;
    ref<OpenGLResourceManager> m_resourceManager;
    OpenGLCapabilities m_capabilities;
};

} // namespace zvl
