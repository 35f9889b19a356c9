#pragma once

// A generated shader program: its name, the snippets it was put together
// from (vertex and fragment, each in the order added) and its default
// uniforms, at most one per name. A program that the resource manager has
// linked in a context also carries its OpenGL name and can be made current
// and given uniforms there.

#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlShaderSourceRepository.h"
#include "zvlUniformSet.h"

#include <string>
#include <vector>

#include <map>

namespace zvl {

class MatrixState;
class OpenGLContext;
class Uniform;

class ShaderProgram : public Object
{
public:
    ShaderProgram(const std::string& name, const std::vector<ShaderSourceRepository::ShaderIdent>& vertexSnippets,
                  const std::vector<ShaderSourceRepository::ShaderIdent>& fragmentSnippets);
    ~ShaderProgram() override;

    const std::string& programName() const { return m_name; }
    const std::vector<ShaderSourceRepository::ShaderIdent>& vertexSnippets() const { return m_vertexSnippets; }
    const std::vector<ShaderSourceRepository::ShaderIdent>& fragmentSnippets() const { return m_fragmentSnippets; }

    void setDefaultUniform(Uniform* uniform);
    // The generator options the program was made with.
    void setGeneratorOptions(bool normalInterpolationFlat, bool fragmentShaderComputedFlatNormals)
    {
        m_normalInterpolationFlat = normalInterpolationFlat;
        m_fragmentShaderComputedFlatNormals = fragmentShaderComputedFlatNormals;
    }
    bool normalInterpolationFlat() const { return m_normalInterpolationFlat; }
    bool fragmentShaderComputedFlatNormals() const { return m_fragmentShaderComputedFlatNormals; }
    // Takes the named uniform out of the tracking of loaded values: it is
    // loaded at every apply (for uniforms a drawable sets per glyph).
    void disableUniformTrackingForUniform(const char* name);
    bool isUniformTracked(const std::string& name) const;
    void setDefaultUniformsFromUniformSet(const UniformSet& uniformSet);
    const UniformSet& defaultUniforms() const { return *m_defaultUniforms; }

    unsigned int programOglId() const { return m_programOglId; }
    void setProgramOglId(unsigned int programOglId) { m_programOglId = programOglId; }

    // Makes the program current; false (and nothing changed) when it has no
    // OpenGL name or the context runs no programs.
    bool useProgram(OpenGLContext* oglContext) const;
    static void useNoProgram(OpenGLContext* oglContext);
    // Whether the program is the context's current one.
    bool isProgramUsed(OpenGLContext* oglContext) const;
    // The location of the named uniform (-1 when the program has none),
    // looked up once per name.
    int uniformLocation(OpenGLContext* oglContext, const std::string& name);
    static bool supportedOpenGL(OpenGLContext* oglContext);

    // Forgets which uniform values were loaded, so the next apply loads them.
    void clearUniformApplyTracking();
    // The projection and model-view matrices of the matrix state.
    void applyFixedUniforms(OpenGLContext* oglContext, const MatrixState& matrixState);
    // A float uniform of one to four components (or an array of single
    // values); a name the program does not use is skipped.
    void applyUniform(OpenGLContext* oglContext, const Uniform& uniform);

private:
    std::string m_name;
    std::vector<ShaderSourceRepository::ShaderIdent> m_vertexSnippets;
    std::vector<ShaderSourceRepository::ShaderIdent> m_fragmentSnippets;
    ref<UniformSet> m_defaultUniforms;
    unsigned int m_programOglId = 0;
    std::map<std::string, int> m_uniformLocations;
    std::map<std::string, std::vector<float>> m_appliedUniformValues;
    std::vector<std::string> m_untrackedUniforms;
    bool m_normalInterpolationFlat = false;
    bool m_fragmentShaderComputedFlatNormals = false;
};

} // namespace zvl
