/*
 * Holds a table of what each program factory method should build and walks it for the four pairs
 * of clipping and mode-shape flags. Each pair gets a fresh factory, whose getters must give null
 * until the matching goc method has run. That method must then return a program with the expected
 * snippets, options, default uniforms and tracking, and return the same object when called again.
 * Two shorter tests cover separate factories and a null source provider.
 */
#include "EffectTestSupport.h"

#include "KROZvlShaderProgramFactory.h"
#include "zvlShaderSourceProvider.h"
#include "zvlUniformFloat.h"

#include <gtest/gtest.h>

#include <set>

using namespace effecttest;

namespace {

using ProgramGoc = zvl::ref<zvl::ShaderProgram> (KRZvlShaderProgramFactory::*)();
using ProgramGetter = zvl::ShaderProgram* (KRZvlShaderProgramFactory::*)() const;

// The program table as the display model relies on it: vertex snippets
// after the clipping pair without and with mode shape, fragment snippets,
// the specular default of lit programs (0 for none), the mode-shape default
// of textured programs, the untracked glyph uniforms and the getter.
struct ExpectedProgramRow
{
    // Called through a member pointer, twice per row: once to make the program and once to show
    // that it is kept.
    ProgramGoc goc;
    const char* name;
    int option; // 1 flat interpolation, 2 fragment flat normals
    // Listed without the clipping snippet, which the test puts in front when the flag is set. The
    // same holds for fragment.
    std::vector<int> vertex;
    // Equal to vertex in the glyph rows at the end of the table, where the mode-shape flag changes
    // nothing in the snippets.
    std::vector<int> vertexModeShape;
    std::vector<int> fragment;
    // Also serves as the lit flag: any value above 0 makes the test expect four lighting uniforms
    // among the defaults.
    float specular;
    // Counts only when the factory has mode shape on; with the flag off the uniform must be
    // absent.
    bool modeShapeDefault;
    // When true, both u_transformationMatrix and u_color must be untracked.
    bool untracked;
    // Null where the row has no getter to check; the test then skips both getter checks.
    ProgramGetter getter;
};

// A new program needs a row here, because the test compares the table size with NUM_PROGRAMS.
// Snippet order matters too, since the lists are compared element by element. Rows with a specular
// value end their fragment list in 19, 38 and the rows without one never do, so a change of
// lighting touches both columns.
const std::vector<ExpectedProgramRow>& ExpectedProgramTable()
{
    using PF = KRZvlShaderProgramFactory;
    // clang-format off
    static const std::vector<ExpectedProgramRow> table = {
        {&PF::gocScalarFringesTriangles, "ScalarFringesTriangles", 0,
         {21}, {33}, {12, 19, 38}, 0.1f, false, false, &PF::scalarFringesTriangles},
        {&PF::gocScalarFringesTrianglesNormalInterpolationFlat, "ScalarFringesTrianglesNormalInterpolationFlat", 1,
         {21}, {33}, {12, 19, 38}, 0.1f, false, false, nullptr},
        {&PF::gocScalarFringesTrianglesShaderComputedFlatNormals, "ScalarFringesTrianglesShaderComputedFlatNormals", 2,
         {21}, {33}, {12, 19, 38}, 0.1f, false, false, nullptr},
        {&PF::gocScalarFringesTrianglesUnlit, "ScalarFringesTrianglesUnlit", 0,
         {21}, {33}, {12, 40}, 0.0f, false, false, &PF::scalarFringesTrianglesUnlit},
        {&PF::gocScalarFringesLines, "ScalarFringesLines", 0,
         {25}, {37}, {11, 40}, 0.0f, false, false, &PF::scalarFringesLines},
        {&PF::gocScalarFringesPoints, "ScalarFringesPoints", 0,
         {0, 25}, {0, 37}, {11, 40}, 0.0f, false, false, nullptr},
        {&PF::gocNormalTriangles, "NormalTriangles", 0,
         {21}, {34}, {3, 19, 38}, 0.5f, false, false, &PF::normalTriangles},
        {&PF::gocNormalTrianglesNormalInterpolationFlat, "NormalTrianglesNormalInterpolationFlat", 1,
         {21}, {34}, {3, 19, 38}, 0.5f, false, false, nullptr},
        {&PF::gocNormalTrianglesShaderComputedFlatNormals, "NormalTrianglesShaderComputedFlatNormals", 2,
         {21}, {34}, {3, 19, 38}, 0.5f, false, false, nullptr},
        {&PF::gocNormalTrianglesUnlit, "NormalTrianglesUnlit", 0,
         {21}, {34}, {3, 40}, 0.0f, false, false, &PF::normalTrianglesUnlit},
        {&PF::gocTwoSidedNormalTriangles, "TwoSidedNormalTriangles", 0,
         {21}, {34}, {4, 19, 38}, 0.5f, false, false, nullptr},
        {&PF::gocTwoSidedNormalTrianglesNormalInterpolationFlat, "TwoSidedNormalTrianglesNormalInterpolationFlat", 1,
         {21}, {34}, {4, 19, 38}, 0.5f, false, false, nullptr},
        {&PF::gocTwoSidedNormalTrianglesShaderComputedFlatNormals, "TwoSidedNormalTrianglesShaderComputedFlatNormals", 2,
         {21}, {34}, {4, 19, 38}, 0.5f, false, false, nullptr},
        {&PF::gocTwoSidedNormalTrianglesUnlit, "TwoSidedNormalTrianglesUnlit", 0,
         {21}, {34}, {4, 40}, 0.0f, false, false, nullptr},
        {&PF::gocNormalLines, "NormalLines", 0,
         {24}, {36}, {3, 40}, 0.0f, false, false, &PF::normalLines},
        {&PF::gocNormalPoints, "NormalPoints", 0,
         {0, 24}, {0, 36}, {3, 40}, 0.0f, false, false, nullptr},
        {&PF::gocTexturedTriangles, "TexturedTriangles", 0,
         {21}, {33}, {6, 19, 38}, 0.5f, true, false, nullptr},
        {&PF::gocTexturedTrianglesNormalInterpolationFlat, "TexturedTrianglesNormalInterpolationFlat", 1,
         {21}, {33}, {6, 19, 38}, 0.5f, true, false, nullptr},
        {&PF::gocTexturedTrianglesShaderComputedFlatNormals, "TexturedTrianglesShaderComputedFlatNormals", 2,
         {21}, {33}, {6, 19, 38}, 0.5f, true, false, nullptr},
        {&PF::gocTexturedTrianglesUnlit, "TexturedTrianglesUnlit", 0,
         {21}, {33}, {6, 40}, 0.0f, true, false, nullptr},
        {&PF::gocTexturedTrianglesModulate, "TexturedTrianglesModulate", 0,
         {21}, {33}, {10, 19, 38}, 0.5f, true, false, nullptr},
        {&PF::gocTexturedTrianglesModulateNormalInterpolationFlat, "TexturedTrianglesModulateNormalInterpolationFlat", 1,
         {21}, {33}, {10, 19, 38}, 0.5f, true, false, nullptr},
        {&PF::gocTexturedTrianglesModulateShaderComputedFlatNormals, "TexturedTrianglesModulateShaderComputedFlatNormals", 2,
         {21}, {33}, {10, 19, 38}, 0.5f, true, false, nullptr},
        {&PF::gocTexturedTrianglesModulateUnlit, "TexturedTrianglesModulateUnlit", 0,
         {21}, {33}, {10, 40}, 0.0f, true, false, nullptr},
        {&PF::gocEnvironmentMappingTriangles, "EnvironmentMappingTriangles", 0,
         {22}, {35}, {6, 19, 38}, 0.1f, false, false, nullptr},
        {&PF::gocEnvironmentMappingTrianglesNormalInterpolationFlat, "EnvironmentMappingTrianglesNormalInterpolationFlat", 1,
         {22}, {35}, {6, 19, 38}, 0.1f, false, false, nullptr},
        {&PF::gocEnvironmentMappingTrianglesShaderComputedFlatNormals, "EnvironmentMappingTrianglesShaderComputedFlatNormals", 2,
         {22}, {35}, {6, 19, 38}, 0.1f, false, false, nullptr},
        {&PF::gocVectorDrawer, "VectorDrawer_UnstructDisplay", 0,
         {26}, {26}, {45}, 0.0f, false, true, nullptr},
        {&PF::gocVectorSimple, "VectorSimple_UnstructDisplay", 0,
         {27}, {27}, {46}, 0.0f, false, true, nullptr},
        {&PF::gocDistanceScaledPoints, "DistanceScaledPoints", 0,
         {28}, {28}, {3, 48}, 0.0f, false, false, &PF::distanceScaledPoints},
        {&PF::gocFringesDistanceScaledPoints, "FringesDistanceScaledPoints", 0,
         {28}, {28}, {5, 48}, 0.0f, false, false, &PF::fringesDistanceScaledPoints},
        {&PF::gocComets, "Comets", 0,
         {30}, {30}, {3, 50}, 0.0f, false, false, &PF::comets},
        {&PF::gocFringesComets, "FringesComets", 0,
         {30}, {30}, {5, 50}, 0.0f, false, false, &PF::fringesComets},
        {&PF::gocArrows, "Arrows", 0,
         {29}, {29}, {3, 49}, 0.0f, false, false, &PF::arrows},
        {&PF::gocFringesArrows, "FringesArrows", 0,
         {29}, {29}, {5, 49}, 0.0f, false, false, &PF::fringesArrows},
    };
    // clang-format on
    return table;
}

// Turns the idents into plain ints in their original order, so they can be compared with the lists
// in the table.
std::vector<int> Idents(const std::vector<zvl::ShaderSourceRepository::ShaderIdent>& idents)
{
    return std::vector<int>(idents.begin(), idents.end());
}

// Sets only the shader-based flag, which is enough for the factory to build every program in the
// table.
zvl::OpenGLCapabilities ShaderCapabilities()
{
    zvl::OpenGLCapabilities caps;
    caps.setSupportsShaderBasedPipeline(true);
    return caps;
}

} // namespace

TEST(ShaderProgramFactory, TableWalkedForAllFourFlagPairs)
{
    // Stops at once on a mismatch. Otherwise a program added to the factory without a row would go
    // unchecked.
    ASSERT_EQ(size_t(KRZvlShaderProgramFactory::NUM_PROGRAMS), ExpectedProgramTable().size());
    // Bit 0 is clipping and bit 1 is mode shape, so 0 to 3 covers neither, clipping, mode shape
    // and both.
    for (int flags = 0; flags < 4; ++flags)
    {
        const bool clipping = (flags & 1) != 0;
        const bool modeShape = (flags & 2) != 0;
        SCOPED_TRACE(testing::Message() << "clipping " << clipping << " mode shape " << modeShape);
        // A new factory for each pair, since the null checks below hold only while nothing has
        // been made. The 0.25 comes back as u_ambientIntensity further down.
        zvl::ref<KRZvlShaderProgramFactory> factory = new KRZvlShaderProgramFactory(
            zvl::ShaderSourceProvider::instance(), clipping, modeShape, 0.25f, ShaderCapabilities());
        // This pass has to finish before the first goc call, as each of those calls fills what a
        // getter returns.
        for (const ExpectedProgramRow& row : ExpectedProgramTable())
        {
            if (row.getter)
            {
                EXPECT_EQ(nullptr, ((*factory).*row.getter)()) << row.name;
            }
        }

        // Raw pointers are enough: the factory keeps its programs alive, so an address cannot be
        // used again for a later row.
        std::set<const zvl::ShaderProgram*> distinct;
        for (const ExpectedProgramRow& row : ExpectedProgramTable())
        {
            SCOPED_TRACE(row.name);
            zvl::ref<zvl::ShaderProgram> prog = ((*factory).*row.goc)();
            ASSERT_TRUE(prog.notNull());
            EXPECT_EQ(row.name, prog->programName());
            distinct.insert(prog.p());

            // Copies, because the table is shared by the four rounds. For NormalPoints with both
            // flags, {0, 36} becomes {1, 0, 36} and the fragment list {3, 40} becomes {20, 3, 40}.
            std::vector<int> vertex = modeShape ? row.vertexModeShape : row.vertex;
            std::vector<int> fragment = row.fragment;
            if (clipping)
            {
                vertex.insert(vertex.begin(), 1);
                fragment.insert(fragment.begin(), 20);
            }
            EXPECT_EQ(vertex, Idents(prog->vertexSnippets()));
            EXPECT_EQ(fragment, Idents(prog->fragmentSnippets()));
            // Option 0 requires both flags to be off, and options 1 and 2 each require the other
            // flag to be off.
            EXPECT_EQ(row.option == 1, prog->normalInterpolationFlat());
            EXPECT_EQ(row.option == 2, prog->fragmentShaderComputedFlatNormals());

            // Collects the expected default names in the order the program should hold them. With
            // mode shape on, TexturedTriangles gets five names with the scalar factor first,
            // TexturedTrianglesUnlit gets that one alone, and NormalLines gets none.
            std::vector<std::string> names;
            const zvl::UniformSet& defaults = prog->defaultUniforms();
            if (row.modeShapeDefault && modeShape)
            {
                names.push_back("u_modeShapeFactorScalar");
                EXPECT_EQ(std::vector<float>{1.0f}, UniformValues(defaults, "u_modeShapeFactorScalar"));
            }
            if (row.specular > 0.0f)
            {
                names.insert(names.end(),
                             {"u_specularIntensity", "u_ambientIntensity", "u_emissiveColor", "u_ecLightPosition"});
                // Exact float comparison works here because the values are expected to be stored
                // as given, with no arithmetic on them.
                EXPECT_EQ(std::vector<float>{row.specular}, UniformValues(defaults, "u_specularIntensity"));
                EXPECT_EQ(std::vector<float>{0.25f}, UniformValues(defaults, "u_ambientIntensity"));
                EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 0.0f}), UniformValues(defaults, "u_emissiveColor"));
                EXPECT_EQ((std::vector<float>{0.5f, 5.0f, 7.0f}), UniformValues(defaults, "u_ecLightPosition"));
            }
            // Compares the whole list, so a missing uniform, an extra one or a changed order
            // fails.
            EXPECT_EQ(names, UniformNames(defaults));
            EXPECT_EQ(!row.untracked, prog->isUniformTracked("u_transformationMatrix"));
            EXPECT_EQ(!row.untracked, prog->isUniformTracked("u_color"));

            // Cached: the same object again, with nothing added to it.
            EXPECT_EQ(prog.p(), ((*factory).*row.goc)().p());
            // If the second call added the defaults again, the count would exceed the number of
            // names.
            EXPECT_EQ(names.size(), prog->defaultUniforms().count());
            if (row.getter)
            {
                // The getter that gave null before now has to return this very program.
                EXPECT_EQ(prog.p(), ((*factory).*row.getter)());
            }
        }
        // Catches two goc methods that hand out the same program: one shared object would leave
        // the set one short.
        EXPECT_EQ(size_t(KRZvlShaderProgramFactory::NUM_PROGRAMS), distinct.size());
    }
}

TEST(ShaderProgramFactory, FactoriesShareNoProgram)
{
    // Both factories get equal arguments, so the comparison shows that programs are kept per
    // factory and not per configuration.
    zvl::ref<KRZvlShaderProgramFactory> a =
        new KRZvlShaderProgramFactory(zvl::ShaderSourceProvider::instance(), false, false, 0.2f, ShaderCapabilities());
    zvl::ref<KRZvlShaderProgramFactory> b =
        new KRZvlShaderProgramFactory(zvl::ShaderSourceProvider::instance(), false, false, 0.2f, ShaderCapabilities());
    // The temporary refs live until the end of the statement, so both programs exist while their
    // addresses are compared.
    EXPECT_NE(a->gocNormalTriangles().p(), b->gocNormalTriangles().p());
}

// The provider is checked during construction, so a null one is reported before any program is
// asked for.
TEST(ShaderProgramFactory, RejectsNullSourceProvider)
{
    ExpectAssert(
        [] {
            // Held in a ref so that the object would be released if the constructor returned
            // normally.
            zvl::ref<KRZvlShaderProgramFactory> f =
                new KRZvlShaderProgramFactory(nullptr, false, false, 0.2f, ShaderCapabilities());
        },
        "m_shaderSourceProvider.notNull()");
}
