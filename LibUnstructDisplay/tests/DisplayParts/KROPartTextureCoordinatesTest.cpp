#include "../../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "RenderPartTestSupport.h"
#include "Foundation/KROSort.h"
#include "zvlDrawableGeo.h"
#include "zvlPart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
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
        // A beam face of 255 on element 0, and a source element past the
        // elements. Element 0's surfaces start at 0 and there are 256 values,
        // so the value at 0 + 255 exists: only the face check refuses it.
        std::vector<double> values(256, 6.0);
        values[255] = 8.0;
        TexCoordFixture f(values, KRFEM_RESMAPPING_ELEMENT_SURFACES);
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

namespace {

// A grid of nx x ny quad elements on its own nodes, for texture coordinates
// of many vertices: several chunks, many colour indices and level searches.
struct TexCoordGridFixture : RenderPartFixture
{
    int nx = 0;
    int ny = 0;
    KRDataFEMElements* pElements = nullptr;

    TexCoordGridFixture(int iNx, int iNy) : nx(iNx), ny(iNy)
    {
        pElements = new KRDataFEMElements;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
            {
                const int a = j * (nx + 1) + i;
                const int aiQuad[] = {a, a + 1, a + 2 + nx, a + 1 + nx};
                EXPECT_TRUE(pElements->AddElement(KRFEM_QUADS, aiQuad, 4, -1, -1));
            }
        dataPart->SetElements(pElements);
        pElements->ComputeNeighbourInformation();
    }

    int NumElements() const { return nx * ny; }
    int NumNodes() const { return (nx + 1) * (ny + 1); }
};

// The drawn triangles of a grid: the index list, each vertex's node, each
// triangle's source element and face, and the vertex count.
struct TexCoordLayout
{
    const char* what = "";
    std::vector<unsigned int> indices;
    std::vector<unsigned int> vertexNodes;
    std::vector<unsigned int> sources;
    std::vector<unsigned char> surfaces;
    size_t nVertices = 0;
};

// Layouts: each triangle on its own next three vertices (flat, in order,
// with undrawn vertices after them); vertices shared through the nodes
// (smooth); in order for a while and then off it (primitives reversed, one
// pointing back at an earlier vertex, one past the output), with sources
// past the elements, faces of 255 and one primitive without a source.
std::vector<TexCoordLayout> TexCoordLayouts(const TexCoordGridFixture& f)
{
    static const int kCorners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    const int nTriangles = 2 * f.NumElements();
    const int* piNodes = f.pElements->GetElementNodes().GetDataPtr();
    std::vector<TexCoordLayout> layouts(3);
    TexCoordLayout& flat = layouts[0];
    TexCoordLayout& smooth = layouts[1];
    TexCoordLayout& broken = layouts[2];
    flat.what = "flat";
    smooth.what = "smooth";
    broken.what = "in order, then off";
    for (int t = 0; t < nTriangles; ++t)
    {
        const int e = t / 2;
        for (int c = 0; c < 3; ++c)
        {
            const unsigned int node = unsigned(piNodes[4 * e + kCorners[t % 2][c]]);
            flat.indices.push_back(unsigned(3 * t + c));
            flat.vertexNodes.push_back(node);
            smooth.indices.push_back(node);
        }
        for (TexCoordLayout* p : {&flat, &smooth, &broken})
        {
            p->sources.push_back(unsigned(e));
            p->surfaces.push_back(0);
        }
    }
    flat.nVertices = flat.vertexNodes.size() + 5;
    // Two vertices without a node.
    flat.vertexNodes.resize(flat.vertexNodes.size() + 3, 0);
    smooth.nVertices = size_t(f.NumNodes());
    for (int n = 0; n < f.NumNodes(); ++n)
        smooth.vertexNodes.push_back(unsigned(n));

    broken.indices = flat.indices;
    broken.vertexNodes = flat.vertexNodes;
    broken.nVertices = flat.nVertices;
    const int nInOrder = nTriangles * 3 / 4;
    for (int t = nInOrder; t < nTriangles; ++t)
        for (int c = 0; c < 3; ++c)
            broken.indices[size_t(3 * t + c)] = unsigned(3 * (nTriangles - 1 - (t - nInOrder)) + c);
    broken.indices[size_t(3 * (nInOrder + 2))] = 4;
    broken.indices[size_t(3 * (nInOrder + 3) + 1)] = unsigned(broken.nVertices + 7);
    broken.sources[5] = unsigned(f.NumElements() + 3);
    broken.sources[size_t(nInOrder + 5)] = unsigned(f.NumElements());
    broken.surfaces[7] = 255;
    broken.surfaces[size_t(nInOrder + 6)] = 255;
    broken.surfaces[9] = 1;
    broken.sources.pop_back();
    return layouts;
}

// The values: every level bound of the legend, one step either side of it,
// the range ends, values just outside within and beyond the tolerance,
// below, above, undefined, NaN and signed zeros, between a smooth sweep.
std::vector<double> TexCoordValuesFor(const KRColorLegend& legend, size_t n)
{
    std::vector<double> special;
    const KRRealRange range = legend.GetRange();
    for (double d : {range.min, range.max})
    {
        special.push_back(d);
        special.push_back(d * (1.0 + 1e-13));
        special.push_back(d * (1.0 - 1e-13));
    }
    for (int i = 0; i < legend.GetNumLevels(); ++i)
    {
        const KRRealRange& r = legend.GetLevel(i).GetRange();
        for (double d : {r.min, r.max})
        {
            special.push_back(d);
            special.push_back(std::nextafter(d, -DBL_MAX));
            special.push_back(std::nextafter(d, DBL_MAX));
        }
    }
    const double dNaN = std::nan("");
    for (double d : {range.min - 1.0, range.max + 1.0, -DBL_MAX, KR_UNDEFINED_REAL, 1e308, dNaN, 0.0, -0.0, 1e-300})
        special.push_back(d);
    std::vector<double> values(n);
    for (size_t i = 0; i < n; ++i)
    {
        const double dSweep = range.min - 0.1 * (range.max - range.min) +
                              1.2 * (range.max - range.min) * double((i * 37) % 1001) / 1000.0;
        values[i] = i % 3 == 0 ? special[(i / 3) % special.size()] : dSweep;
    }
    return values;
}

// Vertex by vertex, the legend's coordinate of the value the mapping puts
// at each vertex; a later primitive wins a shared vertex.
std::vector<zvl::Vector2<float>> TexCoordReference(const KRColorLegend& legend, KRFEMResultMappingType mapping,
                                                   const std::vector<double>& values, double dScale,
                                                   const TexCoordLayout& layout, const KRDataFEMElements& elements)
{
    auto coordinate = [&](size_t i) {
        double v = values[i];
        if (!KRIsUndefined(v))
            v *= dScale;
        float s = 0.0f, t = 0.0f;
        legend.GetTextureCoordinates(v, &s, &t);
        return zvl::Vector2<float>(s, t);
    };
    float fS = 0.0f, fT = 0.0f;
    legend.GetTextureCoordinates(static_cast<unsigned short>(0), &fS, &fT);
    std::vector<zvl::Vector2<float>> out(layout.nVertices, zvl::Vector2<float>(fS, fT));
    if (mapping == KRFEM_RESMAPPING_NODES)
    {
        for (size_t v = 0; v < out.size() && v < layout.vertexNodes.size(); ++v)
            if (layout.vertexNodes[v] < values.size())
                out[v] = coordinate(layout.vertexNodes[v]);
        return out;
    }
    const size_t nPrimitives = std::min(layout.indices.size() / 3, layout.sources.size());
    for (size_t p = 0; p < nPrimitives; ++p)
    {
        const int e = int(layout.sources[p]);
        for (size_t j = 0; j < 3; ++j)
        {
            const unsigned int v = layout.indices[3 * p + j];
            long long i = -1;
            if (mapping == KRFEM_RESMAPPING_ELEMENT)
                i = e;
            else if (mapping == KRFEM_RESMAPPING_ELEMENT_SURFACES && e < elements.GetNumElements() &&
                     layout.surfaces[p] != 255 && elements.GetElementSurfaceStart(e) >= 0)
                i = elements.GetElementSurfaceStart(e) + layout.surfaces[p];
            else if (mapping == KRFEM_RESMAPPING_ELEMENT_NODES && e < elements.GetNumElements() &&
                     v < layout.vertexNodes.size())
            {
                const int iStart = elements.GetElementStart(e);
                const int iLocal = KRFindInt(elements.GetElementNodes().GetDataPtr() + iStart,
                                             elements.GetNumElementNodes(e), int(layout.vertexNodes[v]), 1);
                if (iLocal >= 0)
                    i = iStart + iLocal;
            }
            if (v < out.size() && i >= 0 && size_t(i) < values.size())
                out[v] = coordinate(size_t(i));
        }
    }
    return out;
}

} // namespace

// Every mapping over every layout and legend kind (even levels, uneven
// levels, the interpolated ramp, logarithmic), plain and mode-shape scaled:
// each vertex gets bit for bit the coordinate the straightforward
// vertex-by-vertex walk gives. The large grid (even levels) has more than
// eight vertices per colour index, so every mapping keeps an index table
// in the output's last entries, which the flat layout's writes reach and
// the broken layout leaves early.
TEST(FringeTextureCoordinates, FastPathsGiveTheVertexByVertexCoordinatesBitForBit)
{
    const KRFEMResultMappingType mappings[] = {KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_ELEMENT,
                                               KRFEM_RESMAPPING_ELEMENT_NODES, KRFEM_RESMAPPING_ELEMENT_SURFACES};
    const char* legendKinds[] = {"even", "uneven", "interpolated", "logarithmic"};
    for (bool bLarge : {false, true})
        for (KRFEMResultMappingType mapping : mappings)
            for (int iLegend = 0; iLegend < 4; ++iLegend)
                for (bool bScaled : {false, true})
                {
                    if (bLarge && (iLegend != 0 || bScaled))
                        continue;
                    TexCoordGridFixture f(bLarge ? 170 : 40, bLarge ? 170 : 30);
                    const KRResultID id(4, -1);
                    KRColorLegend* pLegend = f.AddFringes(id, {1.0}, mapping);
                    if (iLegend == 1)
                    {
                        pLegend->SetContourLevel(1.0);
                        pLegend->SetContourLevel(2.5);
                    }
                    else if (iLegend == 2)
                        pLegend->SetMode(KR_LEGEND_INTERPOLATED);
                    else if (iLegend == 3)
                    {
                        pLegend->SetRange(KRRealRange(0.5, 10.0), true);
                        pLegend->SetLogarithmic(true, true);
                    }
                    pLegend->Generate();
                    ASSERT_EQ(iLegend == 0, pLegend->HasEvenSpacedLevels()) << legendKinds[iLegend];
                    // Values for every node, element node or face; the short
                    // array leaves the last indices without a value.
                    const size_t nValues = mapping == KRFEM_RESMAPPING_NODES   ? size_t(f.NumNodes())
                                           : mapping == KRFEM_RESMAPPING_ELEMENT_NODES ? size_t(4 * f.NumElements())
                                                                                      : size_t(f.NumElements());
                    const std::vector<double> values = TexCoordValuesFor(*pLegend, nValues - 9);
                    f.pPart->SetScalarResult(ScalarResultOf(id, values, mapping));
                    double dScale = 1.0;
                    if (bScaled)
                    {
                        f.frameSet->GetGenerator()->SetModeShapeInterpolateScalars(true);
                        f.pFrame->SetFrameType(KR_FRAME_TYPE_MODE_SHAPE);
                        f.pFrame->SetModeShapeInterpolationFactor(-0.75f);
                        dScale = 0.75;
                    }
                    for (const TexCoordLayout& layout : TexCoordLayouts(f))
                    {
                        const zvl::ref<zvl::Array<unsigned int>> indices =
                            new zvl::Array<unsigned int>(layout.indices.data(), layout.indices.size());
                        const zvl::ref<zvl::Array<unsigned int>> vertexNodes =
                            new zvl::Array<unsigned int>(layout.vertexNodes.data(), layout.vertexNodes.size());
                        const zvl::ref<zvl::Array<unsigned int>> sources =
                            new zvl::Array<unsigned int>(layout.sources.data(), layout.sources.size());
                        const zvl::ref<zvl::Array<unsigned char>> surfaces =
                            new zvl::Array<unsigned char>(layout.surfaces.data(), layout.surfaces.size());
                        const zvl::ref<zvl::Array<zvl::Vector2<float>>> coords =
                            f.pPart->CreateResultVertexTextureCoordinates(
                                f.frameSet.p(), mapping, layout.nVertices, *pLegend, *f.pPart->GetScalarResult(),
                                *indices, 3, *vertexNodes, sources.p(), surfaces.p());
                        const std::vector<zvl::Vector2<float>> expected =
                            TexCoordReference(*pLegend, mapping, values, dScale, layout, *f.pElements);
                        ASSERT_EQ(expected.size(), coords->size());
                        size_t nDifferent = 0;
                        for (size_t v = 0; v < expected.size(); ++v)
                        {
                            if (std::memcmp(&expected[v], coords->ptr(v), sizeof(expected[v])) == 0)
                                continue;
                            if (++nDifferent <= 3)
                                ADD_FAILURE() << "mapping " << int(mapping) << ", " << legendKinds[iLegend]
                                              << (bScaled ? ", scaled, " : ", ") << layout.what << ": vertex " << v
                                              << " is (" << coords->get(v).x() << ", " << coords->get(v).y()
                                              << "), expected (" << expected[v].x() << ", " << expected[v].y() << ")";
                        }
                        EXPECT_EQ(0u, nDifferent) << int(mapping) << " " << legendKinds[iLegend] << " " << layout.what;
                    }
                }
}

// A call of at least eight times as many vertices as the legend has colour
// indices keeps the index coordinates in the output's last entries while it
// maps the vertices before them: every vertex, those entries' own included,
// still gets the legend's coordinate bit for bit.
TEST(FringeTextureCoordinates, LargeNodeCallsGiveTheVertexByVertexCoordinatesBitForBit)
{
    TexCoordFixture f({1.0}, KRFEM_RESMAPPING_NODES);
    const size_t nColors = size_t(KR_LEGEND_START_IDX) + size_t(f.pLegend->GetNumLevelColors());
    const std::vector<double> values = TexCoordValuesFor(*f.pLegend, 5000);
    f.pPart->SetScalarResult(ScalarResultOf(KRResultID(4, -1), values, KRFEM_RESMAPPING_NODES));
    for (size_t nVertices : {8 * nColors - 1, 8 * nColors + 4001})
    {
        // Nodes past the values here and there; the last vertices without
        // a node.
        std::vector<unsigned int> nodes(nVertices - 3);
        for (size_t v = 0; v < nodes.size(); ++v)
            nodes[v] = unsigned((v * 7919) % (values.size() + 40));
        f.vertexNodes = new zvl::Array<unsigned int>(nodes.data(), nodes.size());
        const zvl::ref<zvl::Array<zvl::Vector2<float>>> coords = f.Coordinates(KRFEM_RESMAPPING_NODES, nVertices);
        TexCoordLayout layout;
        layout.vertexNodes = nodes;
        layout.nVertices = nVertices;
        const std::vector<zvl::Vector2<float>> expected =
            TexCoordReference(*f.pLegend, KRFEM_RESMAPPING_NODES, values, 1.0, layout, *f.dataPart->GetElements());
        ASSERT_EQ(expected.size(), coords->size());
        size_t nDifferent = 0;
        for (size_t v = 0; v < expected.size(); ++v)
            if (std::memcmp(&expected[v], coords->ptr(v), sizeof(expected[v])) != 0 && ++nDifferent <= 3)
                ADD_FAILURE() << nVertices << " vertices: vertex " << v << " differs";
        EXPECT_EQ(0u, nDifferent) << nVertices << " vertices";
    }
}
