/*
 * Makes a linked program current and loads its uniforms, while avoiding repeated lookups and
 * loads. The OpenGL name comes from outside through setProgramOglId; while it is 0, the methods
 * that need it do nothing or report failure. Call useProgram before applyFixedUniforms or
 * applyUniform, since OpenGL writes uniforms to the current program. Two maps back this up: one
 * remembers locations by name, the other the values last loaded.
 */
#include "zvlShaderProgram.h"

#include "zvlMatrixState.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLFunctions.h"
#include "zvlUniform.h"
#include "zvlUniformFloat.h"

namespace zvl {

ShaderProgram::ShaderProgram(const std::string& name,
                             const std::vector<ShaderSourceRepository::ShaderIdent>& vertexSnippets,
                             const std::vector<ShaderSourceRepository::ShaderIdent>& fragmentSnippets)
    : m_name(name), m_vertexSnippets(vertexSnippets), m_fragmentSnippets(fragmentSnippets),
      m_defaultUniforms(new UniformSet)
{
}

ShaderProgram::~ShaderProgram() = default;

void ShaderProgram::setDefaultUniform(Uniform* uniform)
{
    m_defaultUniforms->setUniform(uniform);
}

void ShaderProgram::setDefaultUniformsFromUniformSet(const UniformSet& uniformSet)
{
    for (size_t i = 0; i < uniformSet.count(); ++i)
    {
        // The set hands out const pointers while setUniform takes a mutable one, hence the cast. A
        // uniform whose name is already present replaces the earlier default.
        m_defaultUniforms->setUniform(const_cast<Uniform*>(uniformSet.uniform(i)));
    }
}

bool ShaderProgram::useProgram(OpenGLContext* oglContext) const
{
    if (m_programOglId == 0 || !supportedOpenGL(oglContext)) return false;
    oglContext->functions()->glUseProgram(m_programOglId);
    return true;
}

void ShaderProgram::useNoProgram(OpenGLContext* oglContext)
{
    if (supportedOpenGL(oglContext)) oglContext->functions()->glUseProgram(0);
}

bool ShaderProgram::isProgramUsed(OpenGLContext* oglContext) const
{
    if (m_programOglId == 0 || !supportedOpenGL(oglContext)) return false;
    GLint current = 0;
    // The context is asked rather than a remembered flag, because other code can change the
    // current program at any time.
    oglContext->functions()->glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    return static_cast<unsigned int>(current) == m_programOglId;
}

bool ShaderProgram::supportedOpenGL(OpenGLContext* oglContext)
{
    // The order matters: each test guards the pointer that the next one uses. Callers rely on a
    // true result to use functions() without checking again.
    return oglContext && oglContext->functions() && oglContext->functions()->supportsShaderPrograms();
}

void ShaderProgram::clearUniformApplyTracking()
{
    m_appliedUniformValues.clear();
}

int ShaderProgram::uniformLocation(OpenGLContext* oglContext, const std::string& name)
{
    if (m_programOglId == 0 || !supportedOpenGL(oglContext)) return -1;
    auto it = m_uniformLocations.find(name);
    if (it != m_uniformLocations.end()) return it->second;
    const int location = oglContext->functions()->glGetUniformLocation(m_programOglId, name.c_str());
    // A result of -1 is remembered too, so a name the program lacks is also looked up only once.
    m_uniformLocations[name] = location;
    return location;
}

void ShaderProgram::applyFixedUniforms(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    if (m_programOglId == 0 || !supportedOpenGL(oglContext)) return;
    const int projection = uniformLocation(oglContext, "u_projectionMatrix");
    const int modelView = uniformLocation(oglContext, "u_modelViewMatrix");
    // The matrix state holds doubles, while glUniformMatrix4fv reads floats, so both matrices are
    // converted first.
    const Mat4f projectionMatrix(matrixState.projectionMatrix());
    // The view matrix alone serves as model-view, so vertices must already be in world
    // coordinates.
    const Mat4f modelViewMatrix(matrixState.viewMatrix());
    if (projection >= 0) oglContext->functions()->glUniformMatrix4fv(projection, 1, GL_FALSE, projectionMatrix.ptr());
    if (modelView >= 0) oglContext->functions()->glUniformMatrix4fv(modelView, 1, GL_FALSE, modelViewMatrix.ptr());
}

void ShaderProgram::applyUniform(OpenGLContext* oglContext, const Uniform& uniform)
{
    if (m_programOglId == 0 || !supportedOpenGL(oglContext)) return;
    const UniformFloat* floatUniform = dynamic_cast<const UniformFloat*>(&uniform);
    // Uniforms of other types are skipped without a report.
    if (!floatUniform) return;
    const int location = uniformLocation(oglContext, uniform.name());
    if (location < 0) return;
    const std::vector<float>& values = floatUniform->values();
    auto applied = m_appliedUniformValues.find(uniform.name());
    const bool tracked = isUniformTracked(uniform.name());
    // A program keeps its uniform values between uses, so equal values need no second load. This
    // holds only while every load goes through here; after a load by other means, call
    // clearUniformApplyTracking.
    if (tracked && applied != m_appliedUniformValues.end() && applied->second == values) return;
    OpenGLFunctions* gl = oglContext->functions();
    const GLsizei count = static_cast<GLsizei>(values.size());
    switch (values.size())
    {
    case 3: gl->glUniform3fv(location, 1, values.data()); break;
    case 4: gl->glUniform4fv(location, 1, values.data()); break;
    default: gl->glUniform1fv(location, count, values.data()); break;
    }
    // Recorded only after the load, so a uniform skipped above for want of a location never counts
    // as loaded.
    if (tracked) m_appliedUniformValues[uniform.name()] = values;
}

void ShaderProgram::disableUniformTrackingForUniform(const char* name)
{
    const std::string uniformName(name ? name : "");
    // The test keeps a name from entering the list twice.
    if (isUniformTracked(uniformName)) m_untrackedUniforms.push_back(uniformName);
    // The remembered value goes as well, since it would no longer be kept up to date.
    m_appliedUniformValues.erase(uniformName);
}

bool ShaderProgram::isUniformTracked(const std::string& name) const
{
    for (const std::string& untracked : m_untrackedUniforms)
        if (untracked == name) return false;
    return true;
}

} // namespace zvl
