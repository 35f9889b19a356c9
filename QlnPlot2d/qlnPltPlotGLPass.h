#pragma once

// The drawing machinery every line-drawing step of the plot shares: a camera
// over the step's viewport, depth off, and then either the fixed-function
// path (no program, colour material, no lighting, the camera's matrices,
// immediate mode) or the shader path (client-side vertex array at attribute
// 0, the unlit colour program with its colour in "u_color").
//
// On the fixed-function path a context without fixed-function entry points
// fails the assertion "!software || glff"; the pass is then not usable and
// the step draws nothing.

#include "zvlColor3.h"
#include "zvlColor4.h"
#include "zvlRef.h"
#include "zvlVector2.h"

namespace zvl {
class Camera;
class OpenGLContext;
class OpenGLFunctions;
class OpenGLFunctionsFF;
class ShaderProgram;
} // namespace zvl

namespace qln {
namespace plt {

class PlotGLPass
{
public:
    PlotGLPass(zvl::OpenGLContext* oglContext, bool software);
    ~PlotGLPass();

    [[nodiscard]] bool isUsable() const { return m_usable; }
    [[nodiscard]] bool software() const { return m_software; }
    zvl::OpenGLFunctions* gl() const { return m_gl; }
    zvl::OpenGLFunctionsFF* ff() const { return m_ff; }
    zvl::Camera* camera() const { return m_camera.p(); }

    // Camera viewport with the pixel-exact projection and identity view.
    void setupPixelCamera(const zvl::Vector2<int>& position, const zvl::Vector2<unsigned int>& size);
    // The same set-up for any camera, such as the text drawers' ones.
    static void configurePixelCamera(zvl::Camera* camera, const zvl::Vector2<int>& position,
                                     const zvl::Vector2<unsigned int>& size);
    // Depth test and writes off; the camera's viewport applied unless told not to.
    void applyDepthAndViewport(bool applyViewport);
    // Path set-up; on the shader path attribute 0 reads the given array.
    void prepare(const float* vertexArray);

    void setColor(const zvl::Color3f& color);
    void setColor(const zvl::Color4f& color);
    // Line width through the render state on the shader path and
    // glLineWidth on the fixed-function path.
    void setLineWidth(float width);
    // The vertices first..first+count-1 of the array given to prepare.
    void drawArrays(unsigned int mode, const float* vertexArray, int first, int count);

private:
    zvl::OpenGLContext* m_context;
    bool m_software;
    bool m_usable;
    zvl::OpenGLFunctions* m_gl;
    zvl::OpenGLFunctionsFF* m_ff;
    zvl::ref<zvl::Camera> m_camera;
    zvl::ShaderProgram* m_program;
};

} // namespace plt
} // namespace qln
