/*
 * Builds shader programs on demand from a constant table and caches one per row. Each goc method
 * passes a fixed row number to gocProgram, which feeds the row's snippets to a generator, attaches
 * default uniforms to the result and keeps it. The const getters read the same cache slots and
 * never build. Clipping, mode shape, ambient intensity and capabilities come in through the
 * constructor and shape the programs made later. Table position, row number and cache index are
 * one numbering, so they have to change together.
 */
#include "KROZvlShaderProgramFactory.h"

#include "zvlAssert.h"
#include "zvlShaderProgram.h"
#include "zvlShaderProgramGenerator.h"
#include "zvlShaderSourceProvider.h"
#include "zvlUniformFloat.h"
#include "zvlVector3.h"

namespace {

// Vertex entries below zero stand for the mode-shape dependent selectors.
enum KRZvlProgramVertexSelector : int
{
    // Unused array places must be written out with this value. An omitted element would become 0,
    // and 0 is an ident that the point rows really use.
    KRZVL_NO_SNIPPET = -100,
    // The selectors are resolved when a program is built, because the constant table serves
    // factories with and without mode shape. This one becomes ident 21 without it and 33 with it.
    KRZVL_VS_STANDARD = -1,
    KRZVL_VS_STANDARD_NO_TEXTURE = -2,
    KRZVL_VS_ENVIRONMENT_MAPPING = -3,
    KRZVL_VS_MINIMAL = -4,
    KRZVL_VS_MINIMAL_TEXTURE = -5
};

// Selects the generator setup made before any snippet is added. A row holds one value, so the two
// flat treatments exclude each other.
enum KRZvlProgramGeneratorOption : int
{
    KRZVL_OPTION_NONE,
    KRZVL_OPTION_FLAT,
    KRZVL_OPTION_FRAGMENT_FLAT
};

// One row of the program table: everything that makes a program. A
// specular intensity above zero marks a lit program and gives it the
// lighting defaults.
struct KRZvlProgramTableRow
{
    const char* name;
    KRZvlProgramGeneratorOption option;
    // Snippets are added in array order. The second place is needed by the point rows, which put
    // ident 0 ahead of a minimal selector.
    int vertex[2];
    // These entries are cast to idents as they stand, with only KRZVL_NO_SNIPPET skipped, so the
    // negative vertex selectors must not be used here.
    int fragment[3];
    float specularIntensity;
    // A request rather than a guarantee: the default is added only if the factory also has mode
    // shape on. The eight textured rows set it.
    bool modeShapeDefaults;
    // Set on the two vector rows, whose u_transformationMatrix and u_color are then taken out of
    // uniform tracking.
    bool untrackGlyphUniforms;
};

// clang-format off
const KRZvlProgramTableRow s_aKRZvlProgramTable[KRZvlShaderProgramFactory::NUM_PROGRAMS] = {
    {"ScalarFringesTriangles", KRZVL_OPTION_NONE,
     {KRZVL_VS_STANDARD, KRZVL_NO_SNIPPET}, {12, 19, 38}, 0.1f, false, false},
    {"ScalarFringesTrianglesNormalInterpolationFlat", KRZVL_OPTION_FLAT,
     {KRZVL_VS_STANDARD, KRZVL_NO_SNIPPET}, {12, 19, 38}, 0.1f, false, false},
    {"ScalarFringesTrianglesShaderComputedFlatNormals", KRZVL_OPTION_FRAGMENT_FLAT,
     {KRZVL_VS_STANDARD, KRZVL_NO_SNIPPET}, {12, 19, 38}, 0.1f, false, false},
    {"ScalarFringesTrianglesUnlit", KRZVL_OPTION_NONE,
     {KRZVL_VS_STANDARD, KRZVL_NO_SNIPPET}, {12, 40, KRZVL_NO_SNIPPET}, 0.0f, false, false},
    {"ScalarFringesLines", KRZVL_OPTION_NONE,
     {KRZVL_VS_MINIMAL_TEXTURE, KRZVL_NO_SNIPPET}, {11, 40, KRZVL_NO_SNIPPET}, 0.0f, false, false},
    {"ScalarFringesPoints", KRZVL_OPTION_NONE,
     {0, KRZVL_VS_MINIMAL_TEXTURE}, {11, 40, KRZVL_NO_SNIPPET}, 0.0f, false, false},
    {"NormalTriangles", KRZVL_OPTION_NONE,
     {KRZVL_VS_STANDARD_NO_TEXTURE, KRZVL_NO_SNIPPET}, {3, 19, 38}, 0.5f, false, false},
    {"NormalTrianglesNormalInterpolationFlat", KRZVL_OPTION_FLAT,
     {KRZVL_VS_STANDARD_NO_TEXTURE, KRZVL_NO_SNIPPET}, {3, 19, 38}, 0.5f, false, false},
    {"NormalTrianglesShaderComputedFlatNormals", KRZVL_OPTION_FRAGMENT_FLAT,
     {KRZVL_VS_STANDARD_NO_TEXTURE, KRZVL_NO_SNIPPET}, {3, 19, 38}, 0.5f, false, false},
    {"NormalTrianglesUnlit", KRZVL_OPTION_NONE,
     {KRZVL_VS_STANDARD_NO_TEXTURE, KRZVL_NO_SNIPPET}, {3, 40, KRZVL_NO_SNIPPET}, 0.0f, false, false},
    {"TwoSidedNormalTriangles", KRZVL_OPTION_NONE,
     {KRZVL_VS_STANDARD_NO_TEXTURE, KRZVL_NO_SNIPPET}, {4, 19, 38}, 0.5f, false, false},
    {"TwoSidedNormalTrianglesNormalInterpolationFlat", KRZVL_OPTION_FLAT,
     {KRZVL_VS_STANDARD_NO_TEXTURE, KRZVL_NO_SNIPPET}, {4, 19, 38}, 0.5f, false, false},
    {"TwoSidedNormalTrianglesShaderComputedFlatNormals", KRZVL_OPTION_FRAGMENT_FLAT,
     {KRZVL_VS_STANDARD_NO_TEXTURE, KRZVL_NO_SNIPPET}, {4, 19, 38}, 0.5f, false, false},
    {"TwoSidedNormalTrianglesUnlit", KRZVL_OPTION_NONE,
     {KRZVL_VS_STANDARD_NO_TEXTURE, KRZVL_NO_SNIPPET}, {4, 40, KRZVL_NO_SNIPPET}, 0.0f, false, false},
    {"NormalLines", KRZVL_OPTION_NONE,
     {KRZVL_VS_MINIMAL, KRZVL_NO_SNIPPET}, {3, 40, KRZVL_NO_SNIPPET}, 0.0f, false, false},
    {"NormalPoints", KRZVL_OPTION_NONE,
     {0, KRZVL_VS_MINIMAL}, {3, 40, KRZVL_NO_SNIPPET}, 0.0f, false, false},
    {"TexturedTriangles", KRZVL_OPTION_NONE,
     {KRZVL_VS_STANDARD, KRZVL_NO_SNIPPET}, {6, 19, 38}, 0.5f, true, false},
    {"TexturedTrianglesNormalInterpolationFlat", KRZVL_OPTION_FLAT,
     {KRZVL_VS_STANDARD, KRZVL_NO_SNIPPET}, {6, 19, 38}, 0.5f, true, false},
    {"TexturedTrianglesShaderComputedFlatNormals", KRZVL_OPTION_FRAGMENT_FLAT,
     {KRZVL_VS_STANDARD, KRZVL_NO_SNIPPET}, {6, 19, 38}, 0.5f, true, false},
    {"TexturedTrianglesUnlit", KRZVL_OPTION_NONE,
     {KRZVL_VS_STANDARD, KRZVL_NO_SNIPPET}, {6, 40, KRZVL_NO_SNIPPET}, 0.0f, true, false},
    {"TexturedTrianglesModulate", KRZVL_OPTION_NONE,
     {KRZVL_VS_STANDARD, KRZVL_NO_SNIPPET}, {10, 19, 38}, 0.5f, true, false},
    {"TexturedTrianglesModulateNormalInterpolationFlat", KRZVL_OPTION_FLAT,
     {KRZVL_VS_STANDARD, KRZVL_NO_SNIPPET}, {10, 19, 38}, 0.5f, true, false},
    {"TexturedTrianglesModulateShaderComputedFlatNormals", KRZVL_OPTION_FRAGMENT_FLAT,
     {KRZVL_VS_STANDARD, KRZVL_NO_SNIPPET}, {10, 19, 38}, 0.5f, true, false},
    {"TexturedTrianglesModulateUnlit", KRZVL_OPTION_NONE,
     {KRZVL_VS_STANDARD, KRZVL_NO_SNIPPET}, {10, 40, KRZVL_NO_SNIPPET}, 0.0f, true, false},
    {"EnvironmentMappingTriangles", KRZVL_OPTION_NONE,
     {KRZVL_VS_ENVIRONMENT_MAPPING, KRZVL_NO_SNIPPET}, {6, 19, 38}, 0.1f, false, false},
    {"EnvironmentMappingTrianglesNormalInterpolationFlat", KRZVL_OPTION_FLAT,
     {KRZVL_VS_ENVIRONMENT_MAPPING, KRZVL_NO_SNIPPET}, {6, 19, 38}, 0.1f, false, false},
    {"EnvironmentMappingTrianglesShaderComputedFlatNormals", KRZVL_OPTION_FRAGMENT_FLAT,
     {KRZVL_VS_ENVIRONMENT_MAPPING, KRZVL_NO_SNIPPET}, {6, 19, 38}, 0.1f, false, false},
    {"VectorDrawer_UnstructDisplay", KRZVL_OPTION_NONE,
     {26, KRZVL_NO_SNIPPET}, {45, KRZVL_NO_SNIPPET, KRZVL_NO_SNIPPET}, 0.0f, false, true},
    {"VectorSimple_UnstructDisplay", KRZVL_OPTION_NONE,
     {27, KRZVL_NO_SNIPPET}, {46, KRZVL_NO_SNIPPET, KRZVL_NO_SNIPPET}, 0.0f, false, true},
    {"DistanceScaledPoints", KRZVL_OPTION_NONE,
     {28, KRZVL_NO_SNIPPET}, {3, 48, KRZVL_NO_SNIPPET}, 0.0f, false, false},
    {"FringesDistanceScaledPoints", KRZVL_OPTION_NONE,
     {28, KRZVL_NO_SNIPPET}, {5, 48, KRZVL_NO_SNIPPET}, 0.0f, false, false},
    {"Comets", KRZVL_OPTION_NONE,
     {30, KRZVL_NO_SNIPPET}, {3, 50, KRZVL_NO_SNIPPET}, 0.0f, false, false},
    {"FringesComets", KRZVL_OPTION_NONE,
     {30, KRZVL_NO_SNIPPET}, {5, 50, KRZVL_NO_SNIPPET}, 0.0f, false, false},
    {"Arrows", KRZVL_OPTION_NONE,
     {29, KRZVL_NO_SNIPPET}, {3, 49, KRZVL_NO_SNIPPET}, 0.0f, false, false},
    {"FringesArrows", KRZVL_OPTION_NONE,
     {29, KRZVL_NO_SNIPPET}, {5, 49, KRZVL_NO_SNIPPET}, 0.0f, false, false},
};
// clang-format on

} // namespace

KRZvlShaderProgramFactory::KRZvlShaderProgramFactory(zvl::ShaderSourceProvider* shaderSourceProvider, bool clipping,
                                                     bool modeShape, float ambientIntensity,
                                                     const zvl::OpenGLCapabilities& capabilities)
    : m_shaderSourceProvider(shaderSourceProvider), m_clipping(clipping), m_modeShape(modeShape),
      m_capabilities(capabilities), m_ambientIntensity(ambientIntensity)
{
    // Checked at construction because the provider is first used when a program is built, which
    // may be long after the caller passed it in.
    ZVL_ASSERT(m_shaderSourceProvider.notNull());
}

KRZvlShaderProgramFactory::~KRZvlShaderProgramFactory() = default;

// Returns the program of one row, building it on the first request; iRow must lie in 0 to 34. For
// row 0 with clipping on and mode shape off, the generator gets vertex 1 and fragment 20, then
// vertex 21, then fragments 12, 19 and 38, and the program gets a specular default of 0.1. Callers
// asking for the same row share one object, so a default uniform changed by one of them is changed
// for all.
zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocProgram(int iRow)
{
    // This has to be a reference: the assignment to it further down is what fills the cache, and
    // with a copy each call would build a new program.
    zvl::ref<zvl::ShaderProgram>& cached = m_programs[iRow];
    // Returning here also means the defaults are set once, at build time, so a later request does
    // not reset them.
    if (cached.notNull())
        return cached;

    const KRZvlProgramTableRow& row = s_aKRZvlProgramTable[iRow];
    zvl::ShaderProgramGenerator generator(row.name, m_shaderSourceProvider.p(), m_capabilities);
    if (row.option == KRZVL_OPTION_FLAT)
        generator.setNormalInterpolationFlat();
    else if (row.option == KRZVL_OPTION_FRAGMENT_FLAT)
        generator.setFragmentShaderComputedFlatNormals();
    // Clipping goes in ahead of the row's own snippets, so it takes the same place in the sequence
    // for each program.
    if (m_clipping)
        setupClipping(&generator);
    for (int ident : row.vertex)
    {
        switch (ident)
        {
        case KRZVL_NO_SNIPPET: break;
        case KRZVL_VS_STANDARD: generator.addVertexCode(vs_Standard_Ident()); break;
        case KRZVL_VS_STANDARD_NO_TEXTURE: generator.addVertexCode(vs_Standard_NoTexture_Ident()); break;
        case KRZVL_VS_ENVIRONMENT_MAPPING: generator.addVertexCode(vs_EnvironmentMapping_Ident()); break;
        case KRZVL_VS_MINIMAL: generator.addVertexCode(vs_Minimal_Ident()); break;
        case KRZVL_VS_MINIMAL_TEXTURE: generator.addVertexCode(vs_MinimalTexture_Ident()); break;
        // Entries from zero up are repository idents already, so rows using 26 to 30 get the same
        // vertex code with mode shape on or off. A new negative selector needs its own case above,
        // or it would be cast to an ident here.
        default: generator.addVertexCode(zvl::ShaderSourceRepository::ShaderIdent(ident)); break;
        }
    }
    for (int ident : row.fragment)
    {
        if (ident != KRZVL_NO_SNIPPET)
            generator.addFragmentCode(zvl::ShaderSourceRepository::ShaderIdent(ident));
    }

    zvl::ref<zvl::ShaderProgram> program = generator.generate();
    if (row.modeShapeDefaults)
        addModeShapeDefaultUniforms(program.p());
    // Tracking is switched off on the generated program by exact uniform name, so this has to
    // follow generate(), and a renamed uniform must be renamed here too.
    if (row.untrackGlyphUniforms)
    {
        program->disableUniformTrackingForUniform("u_transformationMatrix");
        program->disableUniformTrackingForUniform("u_color");
    }
    cached = program;

    // In the table, the rows with a positive intensity are exactly those with fragments 19 and 38.
    // Keep the two in step when adding a row, since this test looks at the intensity and not at
    // the snippets.
    if (row.specularIntensity > 0.0f)
    {
        cached->setDefaultUniform(new zvl::UniformFloat("u_specularIntensity", row.specularIntensity));
        // The one lighting default taken from the factory; specular comes from the row, and the
        // other two are constants.
        cached->setDefaultUniform(new zvl::UniformFloat("u_ambientIntensity", m_ambientIntensity));
        cached->setDefaultUniform(new zvl::UniformFloat("u_emissiveColor", zvl::Vec3f(0.0f, 0.0f, 0.0f)));
        cached->setDefaultUniform(new zvl::UniformFloat("u_ecLightPosition", zvl::Vec3f(0.5f, 5.0f, 7.0f)));
    }
    return cached;
}

// The vertex and fragment snippets are added as a pair, so both stages of a program are set up for
// clipping or neither is.
void KRZvlShaderProgramFactory::setupClipping(zvl::ShaderProgramGenerator* generator)
{
    generator->addVertexCode(zvl::ShaderSourceRepository::ShaderIdent(1));
    generator->addFragmentCode(zvl::ShaderSourceRepository::ShaderIdent(20));
}

void KRZvlShaderProgramFactory::addModeShapeDefaultUniforms(zvl::ShaderProgram* program)
{
    // With mode shape off nothing is added, even for a row that asks for it. With it on, 1.0
    // applies until an effect supplies its own uniform of this name.
    if (m_modeShape)
        program->setDefaultUniform(new zvl::UniformFloat("u_modeShapeFactorScalar", 1.0f));
}

zvl::ShaderSourceRepository::ShaderIdent KRZvlShaderProgramFactory::vs_Standard_Ident() const
{
    return zvl::ShaderSourceRepository::ShaderIdent(m_modeShape ? 33 : 21);
}

// Without mode shape this gives the same ident 21 as vs_Standard_Ident; the two differ only with
// it on, 34 here against 33 there.
zvl::ShaderSourceRepository::ShaderIdent KRZvlShaderProgramFactory::vs_Standard_NoTexture_Ident() const
{
    return zvl::ShaderSourceRepository::ShaderIdent(m_modeShape ? 34 : 21);
}

zvl::ShaderSourceRepository::ShaderIdent KRZvlShaderProgramFactory::vs_EnvironmentMapping_Ident() const
{
    return zvl::ShaderSourceRepository::ShaderIdent(m_modeShape ? 35 : 22);
}

// Used by normal lines and normal points; in the point row it follows ident 0.
zvl::ShaderSourceRepository::ShaderIdent KRZvlShaderProgramFactory::vs_Minimal_Ident() const
{
    return zvl::ShaderSourceRepository::ShaderIdent(m_modeShape ? 36 : 24);
}

zvl::ShaderSourceRepository::ShaderIdent KRZvlShaderProgramFactory::vs_MinimalTexture_Ident() const
{
    return zvl::ShaderSourceRepository::ShaderIdent(m_modeShape ? 37 : 25);
}

// The number is the row's position in the table, and the compiler cannot check that they match. A
// row inserted in the middle shifts those after it, so the numbers in the goc methods and in the
// const getters would both need updating.
zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocScalarFringesTriangles()
{
    return gocProgram(0);
}

// Rows 1 and 2 use the same snippets as row 0; only the name and the generator option differ.
zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocScalarFringesTrianglesNormalInterpolationFlat()
{
    return gocProgram(1);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocScalarFringesTrianglesShaderComputedFlatNormals()
{
    return gocProgram(2);
}

// Replaces fragments 19 and 38 with 40, and with an intensity of 0 receives none of the four
// lighting defaults.
zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocScalarFringesTrianglesUnlit()
{
    return gocProgram(3);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocScalarFringesLines()
{
    return gocProgram(4);
}

// Takes the same fragments as the fringe lines, 11 and 40, but starts its vertex stage with ident
// 0.
zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocScalarFringesPoints()
{
    return gocProgram(5);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocNormalTriangles()
{
    return gocProgram(6);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocNormalTrianglesNormalInterpolationFlat()
{
    return gocProgram(7);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocNormalTrianglesShaderComputedFlatNormals()
{
    return gocProgram(8);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocNormalTrianglesUnlit()
{
    return gocProgram(9);
}

// The four two-sided rows match the four normal triangle rows except for their first fragment, 4
// instead of 3.
zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocTwoSidedNormalTriangles()
{
    return gocProgram(10);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocTwoSidedNormalTrianglesNormalInterpolationFlat()
{
    return gocProgram(11);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocTwoSidedNormalTrianglesShaderComputedFlatNormals()
{
    return gocProgram(12);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocTwoSidedNormalTrianglesUnlit()
{
    return gocProgram(13);
}

// Shares fragments 3 and 40 with the unlit normal triangles and differs in using the minimal
// vertex selector.
zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocNormalLines()
{
    return gocProgram(14);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocNormalPoints()
{
    return gocProgram(15);
}

// Goes back to the standard vertex selector used by the fringe triangles, so with mode shape on it
// gets ident 33, where normal triangles get 34.
zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocTexturedTriangles()
{
    return gocProgram(16);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocTexturedTrianglesNormalInterpolationFlat()
{
    return gocProgram(17);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocTexturedTrianglesShaderComputedFlatNormals()
{
    return gocProgram(18);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocTexturedTrianglesUnlit()
{
    return gocProgram(19);
}

// The modulate rows repeat the four textured rows with fragment 10 in place of 6.
zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocTexturedTrianglesModulate()
{
    return gocProgram(20);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocTexturedTrianglesModulateNormalInterpolationFlat()
{
    return gocProgram(21);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocTexturedTrianglesModulateShaderComputedFlatNormals()
{
    return gocProgram(22);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocTexturedTrianglesModulateUnlit()
{
    return gocProgram(23);
}

// This family has three rows and no unlit one, so a caller that wants unlit drawing has to choose
// a program from another family.
zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocEnvironmentMappingTriangles()
{
    return gocProgram(24);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocEnvironmentMappingTrianglesNormalInterpolationFlat()
{
    return gocProgram(25);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocEnvironmentMappingTrianglesShaderComputedFlatNormals()
{
    return gocProgram(26);
}

// Has a single fragment snippet, 45, and no lighting defaults.
zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocVectorDrawer()
{
    return gocProgram(27);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocVectorSimple()
{
    return gocProgram(28);
}

// From here on, plain and fringe rows come in pairs that share their vertex ident and last
// fragment. The first fragment is 3 for plain and 5 for fringes, so row 29 has 3 and 48 while row
// 30 has 5 and 48.
zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocDistanceScaledPoints()
{
    return gocProgram(29);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocFringesDistanceScaledPoints()
{
    return gocProgram(30);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocComets()
{
    return gocProgram(31);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocFringesComets()
{
    return gocProgram(32);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocArrows()
{
    return gocProgram(33);
}

zvl::ref<zvl::ShaderProgram> KRZvlShaderProgramFactory::gocFringesArrows()
{
    return gocProgram(34);
}

// Null until gocScalarFringesTriangles() has run on this factory. The result is a raw pointer to
// the cached program, so a caller that needs it beyond the factory's lifetime must take its own
// reference. The other const getters work the same way.
zvl::ShaderProgram* KRZvlShaderProgramFactory::scalarFringesTriangles() const
{
    return m_programs[0].p();
}

zvl::ShaderProgram* KRZvlShaderProgramFactory::scalarFringesTrianglesUnlit() const
{
    return m_programs[3].p();
}

zvl::ShaderProgram* KRZvlShaderProgramFactory::scalarFringesLines() const
{
    return m_programs[4].p();
}

// Gives the smooth program only; the flat variants in rows 7 and 8 have no const getter and are
// reached through their goc methods.
zvl::ShaderProgram* KRZvlShaderProgramFactory::normalTriangles() const
{
    return m_programs[6].p();
}

zvl::ShaderProgram* KRZvlShaderProgramFactory::normalTrianglesUnlit() const
{
    return m_programs[9].p();
}

zvl::ShaderProgram* KRZvlShaderProgramFactory::normalLines() const
{
    return m_programs[14].p();
}

// Needs gocDistanceScaledPoints() first; building the fringe version fills slot 30 and leaves this
// one empty.
zvl::ShaderProgram* KRZvlShaderProgramFactory::distanceScaledPoints() const
{
    return m_programs[29].p();
}

zvl::ShaderProgram* KRZvlShaderProgramFactory::fringesDistanceScaledPoints() const
{
    return m_programs[30].p();
}

zvl::ShaderProgram* KRZvlShaderProgramFactory::comets() const
{
    return m_programs[31].p();
}

zvl::ShaderProgram* KRZvlShaderProgramFactory::fringesComets() const
{
    return m_programs[32].p();
}

zvl::ShaderProgram* KRZvlShaderProgramFactory::arrows() const
{
    return m_programs[33].p();
}

// Slot 34 is the last row, so a row appended to the table leaves the existing numbers valid.
zvl::ShaderProgram* KRZvlShaderProgramFactory::fringesArrows() const
{
    return m_programs[34].p();
}
