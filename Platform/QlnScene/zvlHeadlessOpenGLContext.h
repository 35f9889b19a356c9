#pragma once

// An OpenGL context without a window, for tests and tools that draw and read
// the pixels back: EGL on Mesa's surfaceless platform (llvmpipe renders on
// the CPU), the compatibility profile (programs and the fixed-function
// pipeline both), drawing into a framebuffer object of a fixed size with
// colour and depth. The context is current on the creating thread from
// creation on.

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
    // Null, with the reason in *errorMessage, when no context can be made.
    static ref<HeadlessOpenGLContext> create(unsigned int width, unsigned int height, std::string* errorMessage);
    ~HeadlessOpenGLContext() override;

    OpenGLContext* context() const { return m_context.p(); }
    OpenGLFunctions* functions() const;
    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }

    void makeCurrent();
    // Releases the context from the calling thread, so that another thread
    // can make it current (a context is current on one thread at a time):
    // a program can make its context while it loads its data.
    void doneCurrent();
    void clear(float r, float g, float b, float a);
    // RGBA, bottom row first.
    std::vector<unsigned char> readPixels() const;
    // The pixels as a PNG file (qlnImageIoPng.h); false with the reason in
    // *errorText when given.
    static bool writePng(const std::string& filePath, const std::vector<unsigned char>& rgbaBottomUp, unsigned int width,
                         unsigned int height, std::string* errorText = nullptr);
    // The renderer's name (GL_RENDERER).
    std::string rendererName() const;

private:
    HeadlessOpenGLContext();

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
