// Gives a program an OpenGL context without a window: EGL opens a surfaceless display and all
// drawing goes to a framebuffer object with a colour and a depth renderbuffer. Creation makes the
// context current, allocates the buffers, then loads the function tables that the OpenGLContext is
// built on. Drawing, resizing and reading back all work on the calling thread's current context,
// so makeCurrent comes first after any switch. The define has to precede the includes, because the
// GL extension header declares its function prototypes only when it is set.
#define GL_GLEXT_PROTOTYPES 1
#include "zvlHeadlessOpenGLContext.h"

#include "zvlOpenGLCapabilities.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"

#include "qlnImageIoPng.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace zvl {

// Every handle starts out empty, so the destructor can run after any failed step of create and
// releases just what exists by then.
HeadlessOpenGLContext::HeadlessOpenGLContext()
    : m_width(0), m_height(0), m_display(nullptr), m_eglContext(nullptr), m_framebuffer(0), m_colorBuffer(0),
      m_depthBuffer(0), m_functions(nullptr), m_fixedFunction(nullptr)
{
}

// Records what the calling thread has bound, so that restore can bring it back. The API belongs to
// the record because EGL reports the current context for the API bound at that moment.
HeadlessOpenGLContext::ThreadBinding HeadlessOpenGLContext::ThreadBinding::current()
{
    ThreadBinding binding;
    binding.display = eglGetCurrentDisplay();
    binding.drawSurface = eglGetCurrentSurface(EGL_DRAW);
    binding.readSurface = eglGetCurrentSurface(EGL_READ);
    binding.context = eglGetCurrentContext();
    binding.api = static_cast<unsigned int>(eglQueryAPI());
    return binding;
}

void HeadlessOpenGLContext::ThreadBinding::restore() const
{
    // The API goes back first, since EGL releases and reports contexts for whichever API is bound.
    // A value of 0 means there is none to bring back.
    if (api != 0) eglBindAPI(static_cast<EGLenum>(api));
    if (context != EGL_NO_CONTEXT && display != EGL_NO_DISPLAY)
    {
        eglMakeCurrent(static_cast<EGLDisplay>(display), static_cast<EGLSurface>(drawSurface),
                       static_cast<EGLSurface>(readSurface), static_cast<EGLContext>(context));
        return;
    }
    // Nothing was current: whatever is now is released.
    EGLDisplay now = eglGetCurrentDisplay();
    if (now != EGL_NO_DISPLAY) eglMakeCurrent(now, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

HeadlessOpenGLContext::~HeadlessOpenGLContext()
{
    EGLDisplay display = static_cast<EGLDisplay>(m_display);
    if (m_eglContext)
    {
        // Deleting the buffers needs this context current; the thread's own
        // comes back after.
        ThreadBinding before = ThreadBinding::current();
        // If this context is itself the current one, the record is swapped for a default one;
        // restoring it would bind a context that has just been destroyed.
        if (before.context == m_eglContext) before = ThreadBinding();
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(m_eglContext));
        if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
        if (m_colorBuffer) glDeleteRenderbuffers(1, &m_colorBuffer);
        if (m_depthBuffer) glDeleteRenderbuffers(1, &m_depthBuffer);
        // Released before it is destroyed, because EGL puts off destroying a context for as long
        // as it is current on a thread.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(m_eglContext));
        before.restore();
    }
    // The order follows who points to whom: the OpenGLContext was built on m_functions, and
    // m_functions was given m_fixedFunction. The EGL display is not terminated, as asking for it
    // again yields the same display and other contexts may live on it.
    m_context = nullptr;
    delete m_functions;
    delete m_fixedFunction;
}

ref<HeadlessOpenGLContext> HeadlessOpenGLContext::create(unsigned int width, unsigned int height,
                                                         std::string* errorMessage)
{
    // Every failure ends in a null reference. The text is copied into the caller's string, so a
    // short-lived message such as why.c_str() will do, and a null errorMessage just drops it.
    auto fail = [errorMessage](const char* message) {
        if (errorMessage) *errorMessage = message;
        return ref<HeadlessOpenGLContext>();
    };
    if (width == 0 || height == 0 || width > MAX_SIZE || height > MAX_SIZE) return fail("Invalid framebuffer size");

    // This is an extension function, so it is looked up at run time and may be absent.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail("EGL has no eglGetPlatformDisplayEXT");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return fail("No surfaceless EGL display");
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) return fail("eglInitialize failed");
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("eglBindAPI(EGL_OPENGL_API) failed");

    // Neither colour nor depth sizes are asked for, as the pixel formats are set by the
    // renderbuffers. Finding no config is not a failure either: the context is then created with
    // EGL_NO_CONFIG_KHR.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    eglChooseConfig(display, configAttributes, &config, 1, &configCount);
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext eglContext = eglCreateContext(display, configCount > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                             contextAttributes);
    if (eglContext == EGL_NO_CONTEXT) return fail("eglCreateContext failed");

    // From here on the reference owns the EGL context. Display and context are stored before the
    // next step that can fail, so an early return lets the destructor clean up.
    ref<HeadlessOpenGLContext> headless = new HeadlessOpenGLContext;
    headless->m_display = display;
    headless->m_eglContext = eglContext;
    headless->m_width = width;
    headless->m_height = height;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext)) return fail("eglMakeCurrent failed");

    // The three names are generated once; allocateFramebuffer only gives them storage, which is
    // why a resize can call it again.
    glGenFramebuffers(1, &headless->m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, headless->m_framebuffer);
    glGenRenderbuffers(1, &headless->m_colorBuffer);
    glGenRenderbuffers(1, &headless->m_depthBuffer);
    std::string why;
    if (!headless->allocateFramebuffer(width, height, &why)) return fail(why.c_str());

    // The tables are filled from the driver that made the context; the
    // compatibility profile offers the fixed-function pipeline too.
    auto loader = reinterpret_cast<OpenGLFunctions::ProcAddressLoader>(&eglGetProcAddress);
    headless->m_functions = new OpenGLFunctions;
    headless->m_fixedFunction = new OpenGLFunctionsFF;
    std::string missing;
    if (!headless->m_functions->load(loader, &missing) || !headless->m_fixedFunction->load(loader, &missing))
    {
        if (errorMessage) *errorMessage = "OpenGL entry points missing: " + missing;
        return ref<HeadlessOpenGLContext>();
    }
    headless->m_functions->setFixedFunction(headless->m_fixedFunction);
    headless->m_context = new OpenGLContext(headless->m_functions);
    OpenGLCapabilities capabilities;
    capabilities.setSupportsShaderBasedPipeline(true);
    capabilities.setSupportsFixedFunction(true);
    headless->m_context->setCapabilities(capabilities);
    // On success the new context is still current on the calling thread, with its framebuffer
    // bound.
    return headless;
}

// Gives the existing renderbuffers storage of the new size and attaches them. The context must be
// current. A refusal by the size limit changes nothing, but a later failure may already have
// replaced the old storage, which resize has to make up for.
bool HeadlessOpenGLContext::allocateFramebuffer(unsigned int width, unsigned int height, std::string* errorMessage)
{
    // The driver's limit may lie below ours.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // A limit of 0 means the query gave no answer, and the check is skipped.
    if (maxSize > 0 && (width > static_cast<unsigned int>(maxSize) || height > static_cast<unsigned int>(maxSize)))
    {
        if (errorMessage) *errorMessage = "Framebuffer larger than the driver's " + std::to_string(maxSize) + " pixels";
        return false;
    }
    // Errors of earlier calls are not this allocation's.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(width),
                          static_cast<GLsizei>(height));
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    // Running out of memory shows up in the error flag, so it is tested besides completeness.
    // Older errors were read away above, in at most 16 tries so that a context which keeps
    // reporting errors cannot hang the loop.
    if (glGetError() == GL_OUT_OF_MEMORY || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        if (errorMessage) *errorMessage = "Framebuffer incomplete";
        return false;
    }
    // The size is recorded only after success, since clear and readPixels take their extent from
    // it.
    m_width = width;
    m_height = height;
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    return true;
}

bool HeadlessOpenGLContext::resize(unsigned int width, unsigned int height, std::string* errorMessage)
{
    if (width == 0 || height == 0 || width > MAX_SIZE || height > MAX_SIZE)
    {
        if (errorMessage) *errorMessage = "Invalid framebuffer size";
        return false;
    }
    // Comes before the comparison of sizes, so even a call that changes nothing leaves this
    // context current and its framebuffer bound. An invalid size returns earlier and leaves the
    // thread's binding alone.
    makeCurrent();
    if (width == m_width && height == m_height) return true;
    const unsigned int oldWidth = m_width;
    const unsigned int oldHeight = m_height;
    if (allocateFramebuffer(width, height, errorMessage)) return true;
    // Back to the size it had, which the driver made before.
    static_cast<void>(allocateFramebuffer(oldWidth, oldHeight, nullptr));
    return false;
}

bool HeadlessOpenGLContext::isCurrent() const
{
    // Without the null test, an object with no context would count as current on a thread that has
    // none, as both sides would be null.
    return m_eglContext && eglGetCurrentContext() == static_cast<EGLContext>(m_eglContext);
}

OpenGLFunctions* HeadlessOpenGLContext::functions() const
{
    return m_functions;
}

void HeadlessOpenGLContext::makeCurrent()
{
    eglMakeCurrent(static_cast<EGLDisplay>(m_display), EGL_NO_SURFACE, EGL_NO_SURFACE,
                   static_cast<EGLContext>(m_eglContext));
    // There is no surface and so no default framebuffer to draw to; binding ours also undoes any
    // other binding made in this context.
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
}

void HeadlessOpenGLContext::doneCurrent()
{
    // Has to run before the release, as GL calls need a current context.
    glFinish();
    eglMakeCurrent(static_cast<EGLDisplay>(m_display), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void HeadlessOpenGLContext::clear(float r, float g, float b, float a)
{
    // glClear does not depend on the viewport; it is reset for the drawing that follows.
    glViewport(0, 0, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height));
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<unsigned char> HeadlessOpenGLContext::readPixels() const
{
    // Widening to size_t first keeps the product from overflowing 32 bits; 800 by 600 gives
    // 1920000 bytes.
    std::vector<unsigned char> pixels(static_cast<size_t>(m_width) * m_height * 4);
    readPixels(pixels.data());
    return pixels;
}

// The caller's buffer must hold width * height * 4 bytes. Rows arrive bottom row first, as OpenGL
// counts them, and without padding. The pixels come from the framebuffer bound for reading, so
// this context must be current.
void HeadlessOpenGLContext::readPixels(unsigned char* rgba) const
{
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(m_width), static_cast<GLsizei>(m_height), GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

std::string HeadlessOpenGLContext::rendererName() const
{
    const GLubyte* name = glGetString(GL_RENDERER);
    // glGetString returns null on an error, and a std::string must not be built from null.
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool HeadlessOpenGLContext::writePng(const std::string& filePath, const std::vector<unsigned char>& rgbaBottomUp,
                                     unsigned int width, unsigned int height, std::string* errorText)
{
    // saveRgba gets a bare pointer, so the length has to be checked here; a 2 by 2 picture needs
    // exactly 16 bytes.
    if (rgbaBottomUp.size() != static_cast<size_t>(width) * height * 4)
    {
        if (errorText) *errorText = "the pixels do not fill the picture";
        return false;
    }
    qln::Str reason;
    if (qln::ImageIoPng::saveRgba(qln::Str(filePath), rgbaBottomUp.data(), width, height, true, &reason)) return true;
    if (errorText) *errorText = reason.toStdString();
    return false;
}

} // namespace zvl
