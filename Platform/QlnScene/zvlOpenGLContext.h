#pragma once

// An OpenGL context as the kit's drawing code sees it: the function table to
// issue calls through, what the context can do, and the resource manager
// that keeps the programs and buffer objects made for it. The context does
// not own the table; whoever made the context (a view, a headless test
// context, a recorder) keeps it alive.
//
// Each context carries an id no other context of the process has had, so
// that what was made for one context (a font's glyph texture) is not taken
// for another's when the second happens to live where the first one did.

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
    // Never 0, and never the id of another context of this process.
    unsigned long long uniqueId() const { return m_uniqueId; }

    // Offers neither pipeline until its maker says otherwise.
    const OpenGLCapabilities* capabilities() const { return &m_capabilities; }
    void setCapabilities(const OpenGLCapabilities& capabilities) { m_capabilities = capabilities; }

private:
    OpenGLFunctions* m_functions;
    ref<OpenGLResourceManager> m_resourceManager;
    OpenGLCapabilities m_capabilities;
    unsigned long long m_uniqueId;
};

} // namespace zvl
