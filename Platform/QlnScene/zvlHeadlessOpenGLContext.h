#pragma once

// An OpenGL context without a window, for views, tests and tools that draw
// and read the pixels back: EGL on Mesa's surfaceless platform (llvmpipe renders on
// the CPU), the compatibility profile (programs and the fixed-function
// pipeline both), drawing into a framebuffer object with colour and depth,
// of the size it was made with until it is resized. The context is current
// on the creating thread from creation on. A thread's current context is a
// thread's own: ThreadBinding keeps one to put back later, so that code
// drawing off screen on a host's thread can leave the host's context as it
// found it.

#include "zvlObject.h"
#include "zvlRef.h"

#include <string>
#include <vector>

namespace zvl {

class OpenGLContext;
class OpenGLFunctions;
class OpenGLFunctionsFF;

class HeadlessOpenGLContext : public Object
{
public:
    // The largest width and height of a framebuffer.
    static constexpr unsigned int MAX_SIZE = 8192;

    // What is current on the calling thread: the display, the draw and
    // read surfaces, the context and the client API bound. Taken before a
    // headless context is made current and given back with restore().
    struct ThreadBinding
    {
        void* display = nullptr;
        void* drawSurface = nullptr;
        void* readSurface = nullptr;
        void* context = nullptr;
        unsigned int api = 0;

        static ThreadBinding current();
        // Makes the binding current again (releases the thread's context
        // when there was none).
        void restore() const;
    };

    // Null, with the reason in *errorMessage, when no context can be made
    // (also for a width or height of 0 or above MAX_SIZE).
    static ref<HeadlessOpenGLContext> create(unsigned int width, unsigned int height, std::string* errorMessage);
    // Leaves the thread's current context as it was (unless it was this one,
    // which is then released).
    ~HeadlessOpenGLContext() override;

    OpenGLContext* context() const { return m_context.p(); }
    OpenGLFunctions* functions() const;
    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }

    void makeCurrent();
    // Whether this context is current on the calling thread.
    bool isCurrent() const;
    // Makes the framebuffer width x height (its pixels undefined), the
    // context current; false, with the reason, and the size as it was, for
    // a size create() refuses or a framebuffer the driver cannot make.
    [[nodiscard]] bool resize(unsigned int width, unsigned int height, std::string* errorMessage);
    // Releases the context from the calling thread, so that another thread
    // can make it current (a context is current on one thread at a time):
    // a program can make its context while it loads its data.
    void doneCurrent();
    void clear(float r, float g, float b, float a);
    // RGBA, bottom row first.
    std::vector<unsigned char> readPixels() const;
    // The same into width() * height() * 4 bytes.
    void readPixels(unsigned char* rgba) const;
    // The pixels as a PNG file (qlnImageIoPng.h); false with the reason in
    // *errorText when given.
    static bool writePng(const std::string& filePath, const std::vector<unsigned char>& rgbaBottomUp, unsigned int width,
                         unsigned int height, std::string* errorText = nullptr);
    // The renderer's name (GL_RENDERER).
    std::string rendererName() const;

private:
    HeadlessOpenGLContext();
    // The renderbuffers' storage at the size, the framebuffer complete; the
    // context current.
    [[nodiscard]] bool allocateFramebuffer(unsigned int width, unsigned int height, std::string* errorMessage);

    unsigned int m_width;
    unsigned int m_height;
    void* m_display;
    void* m_eglContext;
    unsigned int m_framebuffer;
    unsigned int m_colorBuffer;
    unsigned int m_depthBuffer;
    OpenGLFunctions* m_functions;
    OpenGLFunctionsFF* m_fixedFunction;
    ref<OpenGLContext> m_context;
};

} // namespace zvl
