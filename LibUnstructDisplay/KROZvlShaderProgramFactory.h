/*
 * Hands out shader programs through two families of methods over one shared array of refs. The goc
 * methods are non-const and return refs, so a caller shares ownership; the plain getters are const
 * and return raw pointers, for twelve of the 35 programs. A program therefore has to be requested
 * through its goc method before a read-only path asks its getter for it. The class offers no
 * setters, so a cached program cannot fall out of step with the settings it was built from.
 */
#pragma once

// KRZvlShaderProgramFactory: the named shader programs the display model
// draws with on the shader pipeline. Each program is put together on its
// first request from numbered snippets by the scene library's generator,
// gets its default uniforms once and stays cached for the factory's life.
// A factory is fixed at construction (clipping, shader-based mode-shape
// animation, ambient intensity, capabilities); a change means new factories.
//
// The getters read the cache and never create: they serve the read-only
// paths, whose programs are created beforehand.

#include "zvlObject.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlRef.h"
#include "zvlShaderSourceRepository.h"

namespace zvl {
// Forward declarations are enough here because these types appear only as pointers and refs.
// OpenGLCapabilities is stored by value and ShaderIdent is nested in its class, so those two need
// their full headers.
class ShaderProgram;
class ShaderProgramGenerator;
class ShaderSourceProvider;
} // namespace zvl

class KRZvlShaderProgramFactory : public zvl::Object
{
public:
    // The number of programs the factory knows.
    static constexpr int NUM_PROGRAMS = 35;

    KRZvlShaderProgramFactory(zvl::ShaderSourceProvider* shaderSourceProvider, bool clipping, bool modeShape,
                              float ambientIntensity, const zvl::OpenGLCapabilities& capabilities);
    // Defined out of line: the refs below hold types this header merely declares, and releasing
    // them needs the full definitions.
    ~KRZvlShaderProgramFactory() override;

    virtual zvl::ref<zvl::ShaderProgram> gocScalarFringesTriangles();
    virtual zvl::ref<zvl::ShaderProgram> gocScalarFringesTrianglesNormalInterpolationFlat();
    virtual zvl::ref<zvl::ShaderProgram> gocScalarFringesTrianglesShaderComputedFlatNormals();
    virtual zvl::ref<zvl::ShaderProgram> gocScalarFringesTrianglesUnlit();
    virtual zvl::ref<zvl::ShaderProgram> gocScalarFringesLines();
    virtual zvl::ref<zvl::ShaderProgram> gocScalarFringesPoints();
    virtual zvl::ref<zvl::ShaderProgram> gocNormalTriangles();
    virtual zvl::ref<zvl::ShaderProgram> gocNormalTrianglesNormalInterpolationFlat();
    virtual zvl::ref<zvl::ShaderProgram> gocNormalTrianglesShaderComputedFlatNormals();
    virtual zvl::ref<zvl::ShaderProgram> gocNormalTrianglesUnlit();
    virtual zvl::ref<zvl::ShaderProgram> gocTwoSidedNormalTriangles();
    virtual zvl::ref<zvl::ShaderProgram> gocTwoSidedNormalTrianglesNormalInterpolationFlat();
    virtual zvl::ref<zvl::ShaderProgram> gocTwoSidedNormalTrianglesShaderComputedFlatNormals();
    virtual zvl::ref<zvl::ShaderProgram> gocTwoSidedNormalTrianglesUnlit();
    virtual zvl::ref<zvl::ShaderProgram> gocNormalLines();
    virtual zvl::ref<zvl::ShaderProgram> gocNormalPoints();
    virtual zvl::ref<zvl::ShaderProgram> gocTexturedTriangles();
    virtual zvl::ref<zvl::ShaderProgram> gocTexturedTrianglesNormalInterpolationFlat();
    virtual zvl::ref<zvl::ShaderProgram> gocTexturedTrianglesShaderComputedFlatNormals();
    virtual zvl::ref<zvl::ShaderProgram> gocTexturedTrianglesUnlit();
    virtual zvl::ref<zvl::ShaderProgram> gocTexturedTrianglesModulate();
    virtual zvl::ref<zvl::ShaderProgram> gocTexturedTrianglesModulateNormalInterpolationFlat();
    virtual zvl::ref<zvl::ShaderProgram> gocTexturedTrianglesModulateShaderComputedFlatNormals();
    virtual zvl::ref<zvl::ShaderProgram> gocTexturedTrianglesModulateUnlit();
    // This family has no Unlit variant, unlike the other triangle families above.
    virtual zvl::ref<zvl::ShaderProgram> gocEnvironmentMappingTriangles();
    virtual zvl::ref<zvl::ShaderProgram> gocEnvironmentMappingTrianglesNormalInterpolationFlat();
    virtual zvl::ref<zvl::ShaderProgram> gocEnvironmentMappingTrianglesShaderComputedFlatNormals();
    virtual zvl::ref<zvl::ShaderProgram> gocVectorDrawer();
    virtual zvl::ref<zvl::ShaderProgram> gocVectorSimple();
    virtual zvl::ref<zvl::ShaderProgram> gocDistanceScaledPoints();
    virtual zvl::ref<zvl::ShaderProgram> gocFringesDistanceScaledPoints();
    virtual zvl::ref<zvl::ShaderProgram> gocComets();
    virtual zvl::ref<zvl::ShaderProgram> gocFringesComets();
    virtual zvl::ref<zvl::ShaderProgram> gocArrows();
    virtual zvl::ref<zvl::ShaderProgram> gocFringesArrows();

    // Being const, a getter cannot fall back on its non-const goc counterpart. The raw pointer
    // carries no ownership, so it must not outlive the factory unless the caller takes a ref of
    // its own.
    virtual zvl::ShaderProgram* scalarFringesTriangles() const;
    virtual zvl::ShaderProgram* scalarFringesTrianglesUnlit() const;
    virtual zvl::ShaderProgram* scalarFringesLines() const;
    virtual zvl::ShaderProgram* normalTriangles() const;
    virtual zvl::ShaderProgram* normalTrianglesUnlit() const;
    virtual zvl::ShaderProgram* normalLines() const;
    virtual zvl::ShaderProgram* distanceScaledPoints() const;
    virtual zvl::ShaderProgram* fringesDistanceScaledPoints() const;
    virtual zvl::ShaderProgram* comets() const;
    virtual zvl::ShaderProgram* fringesComets() const;
    virtual zvl::ShaderProgram* arrows() const;
    virtual zvl::ShaderProgram* fringesArrows() const;

private:
    zvl::ref<zvl::ShaderProgram> gocProgram(int iRow);
    // Works on the generator, so it must run before the program is generated; the uniform defaults
    // below need the finished program and come after.
    void setupClipping(zvl::ShaderProgramGenerator* generator);
    void addModeShapeDefaultUniforms(zvl::ShaderProgram* program);
    zvl::ShaderSourceRepository::ShaderIdent vs_Standard_Ident() const;
    zvl::ShaderSourceRepository::ShaderIdent vs_Standard_NoTexture_Ident() const;
    zvl::ShaderSourceRepository::ShaderIdent vs_EnvironmentMapping_Ident() const;
    zvl::ShaderSourceRepository::ShaderIdent vs_Minimal_Ident() const;
    zvl::ShaderSourceRepository::ShaderIdent vs_MinimalTexture_Ident() const;

    zvl::ref<zvl::ShaderSourceProvider> m_shaderSourceProvider;
    // Valid indexes run from 0 to 34, matching the 35 goc methods; a new program needs
    // NUM_PROGRAMS raised with it.
    zvl::ref<zvl::ShaderProgram> m_programs[NUM_PROGRAMS];
    bool m_clipping;
    bool m_modeShape;
    // A copy by value, so later changes to the caller's capabilities do not reach this factory.
    zvl::OpenGLCapabilities m_capabilities;
    float m_ambientIntensity;
};
