#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "RenderPartTestSupport.h"
#include "zvlDrawableGeo.h"
#include "zvlPart.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>

using namespace renderparttest;

namespace {

// A value that no vertex may show: the undefined colour's coordinate.
constexpr double kTcUndefined = DBL_MAX;

struct TexCoordFixture : RenderPartFixture
{
    KRColorLegend* pLegend = nullptr;
    // Vertex v4 is drawn by no primitive.
    zvl::ref<zvl::Array<unsigned int>> vertexNodes = RenderUIntArray({0, 1, 2, 3, 4});

    explicit TexCoordFixture(const std::vector<double>& values, KRFEMResultMappingType mapping)
    {
        pLegend = AddFringes(KRResultID(4, -1), values, mapping);
        dataPart->GetElements()->ComputeNeighbourInformation();
    }

    zvl::ref<zvl::Array<zvl::Vector2<float>>> Coordinates(KRFEMResultMappingType mapping, unsigned long ulVertices = 5)
    {
        return pPart->CreateResultVertexTextureCoordinates(
            frameSet.p(), mapping, ulVertices, *pLegend, *pPart->GetScalarResult(), *ifs->trianglesIndices(), 3,
            *vertexNodes, ifs->trianglesSourceElementIndices.p(), ifs->trianglesSourceElementSurfaceLocalIndices.p());
    }

    // The legend's coordinate of each expected value, undefined for kTcUndefined.
    void ExpectValues(const std::vector<double>& expected, const zvl::Array<zvl::Vector2<float>>& coords,
                      const char* what) const
    {
        ASSERT_EQ(expected.size(), coords.size()) << what;
        for (size_t v = 0; v < expected.size(); ++v)
        {
            float s = 0.0f, t = 0.0f;
            if (expected[v] == kTcUndefined)
                pLegend->GetTextureCoordinates(static_cast<unsigned short>(0), &s, &t);
            else
                pLegend->GetTextureCoordinates(expected[v], &s, &t);
            EXPECT_FLOAT_EQ(s, coords[v].x()) << what << " vertex " << v;
            EXPECT_FLOAT_EQ(t, coords[v].y()) << what << " vertex " << v;
        }
    }
};

} // namespace

TEST(FringeTextureCoordinates, EachMappingPutsItsValuesOnTheDrawnVertices)
{
    const double U = kTcUndefined;
    struct Case
    {
        const char* what;
        KRFEMResultMappingType mapping;
        std::vector<double> values;
        // v0..v3 on n0..n3; v4 drawn by no primitive.
        std::vector<double> expected;
    };
    // Triangle 0 (v0 v1 v2) from element 0 (n0 n1 n2), triangle 1 (v0 v2
    // v3) from element 1 (n0 n2 n3); the later triangle wins a shared vertex.
    const Case cases[] = {
        {"nodes", KRFEM_RESMAPPING_NODES, {0.5, 1.5, 2.5, 3.5, 4.5}, {0.5, 1.5, 2.5, 3.5, 4.5}},
        {"nodes, short values", KRFEM_RESMAPPING_NODES, {0.5, 1.5}, {0.5, 1.5, U, U, U}},
        {"elements", KRFEM_RESMAPPING_ELEMENT, {2, 7, 9}, {7, 2, 7, 7, U}},
        {"elements, short values", KRFEM_RESMAPPING_ELEMENT, {2}, {2, 2, 2, U, U}},
        {"element nodes",
         KRFEM_RESMAPPING_ELEMENT_NODES,
         {0.1, 1.1, 2.1, 3.1, 4.1, 5.1, 6.1, 7.1},
         {3.1, 1.1, 4.1, 5.1, U}},
        {"element nodes, short values", KRFEM_RESMAPPING_ELEMENT_NODES, {0.1, 1.1, 2.1, 3.1}, {3.1, 1.1, 2.1, U, U}},
        {"element surfaces", KRFEM_RESMAPPING_ELEMENT_SURFACES, {3, 6, 8}, {6, 3, 6, 6, U}},
        {"element surfaces, short values", KRFEM_RESMAPPING_ELEMENT_SURFACES, {3}, {3, 3, 3, U, U}},
        {"undefined values stay undefined", KRFEM_RESMAPPING_ELEMENT, {U, 7}, {7, U, 7, 7, U}},
    };
    for (const Case& c : cases)
    {
        TexCoordFixture f(c.values, c.mapping);
        f.ExpectValues(c.expected, *f.Coordinates(c.mapping), c.what);
    }
}

TEST(FringeTextureCoordinates, NodeValuesOfAnElementResultComeFromItsNodeAverages)
{
    TexCoordFixture f({2, 7, 9}, KRFEM_RESMAPPING_ELEMENT);
    // Without node averages every vertex shows undefined.
    f.ExpectValues({kTcUndefined, kTcUndefined, kTcUndefined, kTcUndefined, kTcUndefined},
                   *f.Coordinates(KRFEM_RESMAPPING_NODES), "no averages");
    KRRealArray* pAverages = new KRRealArray;
    for (double d : {1.0, 2.0, 3.0, 4.0, 5.0})
        pAverages->AddGrow(d);
    f.pPart->GetScalarResult()->GetDataScalarPart()->SetNodeAverageResult(pAverages);
    f.ExpectValues({1, 2, 3, 4, 5}, *f.Coordinates(KRFEM_RESMAPPING_NODES), "averages");
}

// Indices from the render data or the topology that fall outside the values
// or the output read and write nothing (mended: they were read unchecked).
TEST(FringeTextureCoordinates, IndicesOutsideTheValuesOrVerticesGiveUndefined)
{
    const double U = kTcUndefined;
    {
        // Without neighbour information the surface start is -1.
        TexCoordFixture f({3, 6, 8}, KRFEM_RESMAPPING_ELEMENT_SURFACES);
        f.dataPart->GetElements()->DeleteNeighbourInformation();
        f.ExpectValues({U, U, U, U, U}, *f.Coordinates(KRFEM_RESMAPPING_ELEMENT_SURFACES), "surface start -1");
    }
    {
        // A beam face of 255, and a source element past the elements.
        TexCoordFixture f({3, 6, 8}, KRFEM_RESMAPPING_ELEMENT_SURFACES);
        const unsigned char aubSurfaces[] = {255, 0};
        f.ifs->trianglesSourceElementSurfaceLocalIndices = new zvl::Array<unsigned char>(aubSurfaces, 2);
        f.ifs->trianglesSourceElementIndices = RenderUIntArray({0, 17});
        f.ExpectValues({U, U, U, U, U}, *f.Coordinates(KRFEM_RESMAPPING_ELEMENT_SURFACES), "face 255, element 17");
    }
    {
        // A vertex on a node its element does not hold; a vertex index past
        // the output; a node index past the values.
        TexCoordFixture f({0.1, 1.1, 2.1, 3.1, 4.1, 5.1}, KRFEM_RESMAPPING_ELEMENT_NODES);
        f.vertexNodes = RenderUIntArray({0, 4, 2, 3, 4});
        f.ExpectValues({3.1, U, 4.1, 5.1, U}, *f.Coordinates(KRFEM_RESMAPPING_ELEMENT_NODES), "node not in element");
        f.ExpectValues({3.1, U, 4.1}, *f.Coordinates(KRFEM_RESMAPPING_ELEMENT_NODES, 3), "three vertices");
    }
    {
        TexCoordFixture f({0.5, 1.5, 2.5}, KRFEM_RESMAPPING_NODES);
        f.vertexNodes = RenderUIntArray({0, 0xFFFFFFFFu, 2});
        f.ExpectValues({0.5, U, 2.5, U, U}, *f.Coordinates(KRFEM_RESMAPPING_NODES), "undefined node index");
    }
}

TEST(FringeTextureCoordinates, NoVerticesGiveAnEmptyArray)
{
    TexCoordFixture f({0.5, 1.5, 2.5, 3.5, 4.5}, KRFEM_RESMAPPING_NODES);
    EXPECT_EQ(0u, f.Coordinates(KRFEM_RESMAPPING_NODES, 0)->size());
}

TEST(FringeTextureCoordinates, ModeShapeFramesScaleDefinedValuesByTheFactorsMagnitude)
{
    struct Case
    {
        bool bInterpolate;
        KRFrameType type;
        double dExpected;
    };
    const Case cases[] = {
        {true, KR_FRAME_TYPE_MODE_SHAPE, 5.0},
        {false, KR_FRAME_TYPE_MODE_SHAPE, 10.0},
        {true, KR_FRAME_TYPE_STATE, 10.0},
    };
    for (const Case& c : cases)
    {
        TexCoordFixture f({10.0, kTcUndefined, 10.0, 10.0, 10.0}, KRFEM_RESMAPPING_NODES);
        f.frameSet->GetGenerator()->SetModeShapeInterpolateScalars(c.bInterpolate);
        f.pFrame->SetFrameType(c.type);
        f.pFrame->SetModeShapeInterpolationFactor(-0.5f);
        f.ExpectValues({c.dExpected, kTcUndefined, c.dExpected, c.dExpected, c.dExpected},
                       *f.Coordinates(KRFEM_RESMAPPING_NODES), "mode shape");
    }
}

TEST(FringeTextureCoordinates, CallerErrorsAreRefusedByAssertion)
{
    TexCoordFixture f({2, 7, 9}, KRFEM_RESMAPPING_ELEMENT);
    const zvl::Array<unsigned int>& indices = *f.ifs->trianglesIndices();
    const KRPartScalarResult& result = *f.pPart->GetScalarResult();
    krtest::ExpectAssert(
        [&] {
            f.pPart->CreateResultVertexTextureCoordinates(f.frameSet.p(), KRFEM_RESMAPPING_ELEMENT, 5, *f.pLegend,
                                                          result, indices, 4, *f.vertexNodes,
                                                          f.ifs->trianglesSourceElementIndices.p(), nullptr);
        },
        "k > 0 && indices.size() % k == 0");
    // A primitive size of 0 is refused too (it would divide by zero).
    krtest::ExpectAssert(
        [&] {
            f.pPart->CreateResultVertexTextureCoordinates(f.frameSet.p(), KRFEM_RESMAPPING_ELEMENT, 5, *f.pLegend,
                                                          result, indices, 0, *f.vertexNodes,
                                                          f.ifs->trianglesSourceElementIndices.p(), nullptr);
        },
        "k > 0 && indices.size() % k == 0");
    krtest::ExpectAssert(
        [&] {
            f.pPart->CreateResultVertexTextureCoordinates(f.frameSet.p(), KRFEM_RESMAPPING_ELEMENT, 5, *f.pLegend,
                                                          result, indices, 3, *f.vertexNodes, nullptr, nullptr);
        },
        "primitiveSourceElementIndices");
    TexCoordFixture surfaces({3, 6, 8}, KRFEM_RESMAPPING_ELEMENT_SURFACES);
    krtest::ExpectAssert(
        [&] {
            surfaces.pPart->CreateResultVertexTextureCoordinates(
                surfaces.frameSet.p(), KRFEM_RESMAPPING_ELEMENT_SURFACES, 5, *surfaces.pLegend,
                *surfaces.pPart->GetScalarResult(), indices, 3, *surfaces.vertexNodes,
                surfaces.ifs->trianglesSourceElementIndices.p(), nullptr);
        },
        "primitiveSourceElementSurfaceLocalIndices");
    // Values kept under a mapping no vertex set can take.
    TexCoordFixture other({2, 7, 9}, KRFEMResultMappingType(7));
    zvl::ref<zvl::Array<zvl::Vector2<float>>> coords;
    try
    {
        coords = other.Coordinates(KRFEMResultMappingType(7));
        ADD_FAILURE() << "no assertion";
    }
    catch (const std::logic_error& e)
    {
        EXPECT_EQ(0u, std::string(e.what()).find("Unsupported result mapping type")) << e.what();
    }
}

TEST(FringeTextureCoordinates, RenderPartsMapTrianglesLinesPointsAndMeshes)
{
    // Node values 0.5 .. 4.5 over elements; the line vertices sit on n3 n4,
    // the point vertex on n4.
    TexCoordFixture f({0.5, 1.5, 2.5, 3.5, 4.5}, KRFEM_RESMAPPING_NODES);
    f.General().SetDrawStyle(KR_DRAWSTYLE_HIDDEN_LINES);
    f.General().SetMesh(true);
    ASSERT_TRUE(f.Update());
    for (const char* name : {"trianglesPart", "trianglesAsLinesPart"})
    {
        const zvl::Part* pPart = f.Find(name);
        ASSERT_TRUE(pPart && pPart->drawable()->textureCoordArray().notNull()) << name;
        f.ExpectValues({0.5, 1.5, 2.5, 3.5}, *pPart->drawable()->textureCoordArray(), name);
    }
    f.ExpectValues({3.5, 4.5}, *f.Find("linesPart")->drawable()->textureCoordArray(), "lines");
    f.ExpectValues({4.5}, *f.Find("pointsPart")->drawable()->textureCoordArray(), "points");

    // Points made from vertices map node values too.
    f.General().SetDrawStyle(KR_DRAWSTYLE_POINTS);
    ASSERT_TRUE(f.Update());
    f.ExpectValues({0.5, 1.5, 2.5, 3.5}, *f.Find("trianglesAsPointsPart")->drawable()->textureCoordArray(),
                   "triangle vertices");
    f.ExpectValues({3.5, 4.5}, *f.Find("linesAsPointsPart")->drawable()->textureCoordArray(), "line vertices");
}

// Values are mapped a chunk at a time; every vertex must still get exactly
// the legend's own coordinate of its value: on even levels, on uneven
// levels (interpolated within a level), logarithmic, across chunk ends,
// on level bounds, outside the range and undefined.
TEST(FringeTextureCoordinates, ChunkedMappingGivesTheLegendsCoordinateOfEveryValue)
{
    const int n = 3001;
    std::vector<double> values(n);
    for (int i = 0; i < n; ++i)
        values[size_t(i)] = i % 97 == 0 ? kTcUndefined : -1.0 + 12.0 * i / (n - 1);
    values[5] = 0.0;
    values[6] = 10.0;
    values[7] = 5.0;
    for (int legendKind = 0; legendKind < 3; ++legendKind)
    {
        TexCoordFixture f(values, KRFEM_RESMAPPING_NODES);
        if (legendKind == 1)
        {
            f.pLegend->SetContourLevel(1.0);
            f.pLegend->SetContourLevel(2.5);
        }
        else if (legendKind == 2)
        {
            f.pLegend->SetRange(KRRealRange(0.5, 10.0), true);
            f.pLegend->SetLogarithmic(true, true);
        }
        f.pLegend->Generate();
        if (legendKind < 2)
        {
            EXPECT_EQ(legendKind == 0, f.pLegend->HasEvenSpacedLevels());
        }
        std::vector<unsigned int> nodes(n);
        for (int i = 0; i < n; ++i)
            nodes[size_t(i)] = unsigned(i);
        f.vertexNodes = new zvl::Array<unsigned int>(nodes.data(), nodes.size());
        f.ExpectValues(values, *f.Coordinates(KRFEM_RESMAPPING_NODES, n), legendKind == 0   ? "even"
                                                                          : legendKind == 1 ? "uneven"
                                                                                            : "logarithmic");
    }
}
