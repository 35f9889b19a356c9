/*
 * Sets up OpenGL state for the plot's lines and quads and draws them in immediate mode or through
 * a shader program, as the software flag given at construction decides. Callers check isUsable
 * first, because the other methods use the function pointers unchecked. They then place the
 * camera, apply depth and viewport, call prepare, and only after that set colours and draw. On the
 * shader path OpenGL reads the caller's array at draw time, so that array must outlive the draws.
 */
#include "qlnPltPlotGLPass.h"

#include "zvlAssert.h"
#include "zvlCamera.h"
#include "zvlMatrixState.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"
#include "zvlOpenGLResourceManager.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStateLighting_FF.h"
#include "zvlRenderStateLine.h"
#include "zvlRenderStateMaterial_FF.h"
#include "zvlShaderProgram.h"
#include "zvlUniformFloat.h"
#include "zvlViewport.h"

namespace qln {
namespace plt {

PlotGLPass::PlotGLPass(zvl::OpenGLContext* oglContext, bool software)
    : m_context(oglContext), m_software(software), m_usable(false), m_gl(nullptr), m_ff(nullptr),
      m_camera(new zvl::Camera), m_program(nullptr)
{
    m_gl = oglContext ? oglContext->functions() : nullptr;
    if (!m_gl) return;
    m_ff = m_gl->fixedFunction();
    const bool glff = m_ff != nullptr;
    ZVL_ASSERT_AS(!software || glff, "!software || glff");
    m_usable = !software || glff;
}

// Defined here because the header only forward-declares Camera, and releasing the ref member needs
// the complete class.
PlotGLPass::~PlotGLPass() = default;

void PlotGLPass::setupPixelCamera(const zvl::Vector2<int>& position, const zvl::Vector2<unsigned int>& size)
{
    m_camera->setViewport(position.x(), position.y(), size.x(), size.y());
    m_camera->setProjectionAsPixelExact2D();
    m_camera->setViewMatrix(zvl::Mat4d());
}

void PlotGLPass::applyDepthAndViewport(bool applyViewport)
{
    zvl::RenderStateDepth(false, 1, false).applyOpenGL(m_context);
    if (applyViewport) m_camera->viewport()->applyOpenGL(m_context, zvl::Viewport::DO_NOT_CLEAR);
}

void PlotGLPass::prepare(const float* vertexArray)
{
    if (m_software)
    {
        if (zvl::ShaderProgram::supportedOpenGL(m_context)) zvl::ShaderProgram::useNoProgram(m_context);
        zvl::RenderStateMaterial_FF material;
        material.enableColorMaterial(true);
        material.applyOpenGL(m_context);
        zvl::RenderStateLighting_FF(false).applyOpenGL(m_context);
        m_camera->applyOpenGL(m_context);
        return;
    }
    // With no buffer bound, the last argument of glVertexAttribPointer is a client memory address;
    // with one bound it would be taken as an offset into that buffer.
    m_gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_gl->glEnableVertexAttribArray(0);
    m_gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, vertexArray);
    zvl::ShaderProgram* program = m_context->resourceManager()->getLinkedUnlitColorShaderProgram(m_context);
    // m_program stays null if the program can't be had or used, and setColor then does nothing on
    // this path.
    if (program && program->useProgram(m_context))
    {
        m_program = program;
        zvl::MatrixState matrixState(*m_camera);
        program->clearUniformApplyTracking();
        program->applyFixedUniforms(m_context, matrixState);
    }
}

void PlotGLPass::setColor(const zvl::Color3f& color)
{
    if (m_software)
    {
        m_ff->glColor3fv(color.ptr());
        return;
    }
    setColor(zvl::Color4f(color, 1.0f));
}

void PlotGLPass::setColor(const zvl::Color4f& color)
{
    if (m_software)
    {
        m_ff->glColor4fv(color.ptr());
        return;
    }
    if (m_program) m_program->applyUniform(m_context, zvl::UniformFloat("u_color", color));
}

void PlotGLPass::setLineWidth(float width)
{
    if (m_software) m_gl->glLineWidth(width);
    else zvl::RenderStateLine(width).applyOpenGL(m_context);
}

void PlotGLPass::drawArrays(unsigned int mode, const float* vertexArray, int first, int count)
{
    // The shader path ignores vertexArray and draws from the array given to prepare, so callers
    // pass the same pointer to both.
    if (count <= 0) return;
    if (m_software)
    {
        m_ff->glBegin(mode);
        for (int i = first; i < first + count; ++i) m_ff->glVertex3fv(vertexArray + 3 * static_cast<size_t>(i));
        m_ff->glEnd();
        return;
    }
    m_gl->glDrawArrays(mode, first, count);
}

} // namespace plt
} // namespace qln
