/*
 * Tests how a KRFeatureExtractionResult turns its cut triangles and segments into drawables, and
 * how it picks and samples them. Most tests lay the same two-triangle unit square into a result,
 * hang scalar values on it, ask for a drawable and read the values back from the texture
 * coordinates, where a test mapper has put them unchanged. The crinkle-cut tests also need an
 * element block and nodes, since there the surface comes from whole elements and not from the cut.
 * Values and source elements are looked up by polygon position, triangles first and segments after
 * them, and many expected numbers rest on that layout. Order matters too: scalars and flags are
 * set before a drawable is made, because making one may split the shared vertices.
 */
#include "Algorithms/KROFeatureExtractionResult.h"

#include "../DataModel/ElementBlockTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "Foundation/KROBaseTypes.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "DataModel/KROSelection.h"
#include "Foundation/KROVectorArray.h"
#include "zvlDrawableGeo.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"
#include "zvlScalarMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using krtest::BlockRef;
using krtest::ExpectAssert;

// Texture coordinate s = the value, so tests read the value back; the
// undefined value maps to -1.
class ValueAsTextureMapper : public zvl::ScalarMapper
{
public:
    // The small whole numbers used as values are exact in a float, so the tests can compare whole
    // vectors of coordinates with EXPECT_EQ.
    zvl::Vec2f mapToTextureCoord(double v) const override
    {
        // The comparison is >= and not ==, so anything from the undefined value upwards also
        // becomes -1, a number no test uses as a defined value.
        return zvl::Vec2f(v >= KR_UNDEFINED_REAL ? -1.0f : static_cast<float>(v), 0.0f);
    }
};

// An empty vector gives an array object of size 0, not a null reference. Tests that mean "no array
// at all" assign nullptr themselves, as the two cases are distinct inputs for the result.
zvl::ref<zvl::Array<unsigned int>> DrawUInts(const std::vector<unsigned int>& values)
{
    return new zvl::Array<unsigned int>(values.data(), values.size());
}

// Returns a raw pointer the caller must place. The tests that put it in pDataScl never delete it,
// while those that pass it as a separate part result free it themselves.
KRDataPartScalarResult* DrawScalars(KRFEMResultMappingType mapping, const std::vector<double>& values)
{
    KRDataPartScalarResult* pResult = new KRDataPartScalarResult;
    pResult->SetResultMapping(mapping);
    KRRealArray* pValues = new KRRealArray;
    // With no values the copy is skipped, as data() of an empty vector may be null; the result
    // then still has a values array, just one nothing was copied into.
    if (!values.empty())
        pValues->CopyData(values.data(), static_cast<int>(values.size()));
    pResult->SetResults(pValues);
    return pResult;
}

// Two triangles over the unit square in z = 0, from elements 0 and 1.
void FillSquare(KRFeatureExtractionResult* pResult)
{
    // The corners run counterclockwise seen from +z. Both triangles share the diagonal 0 - 2, so
    // points with y < x lie in triangle 0 and points with y > x in triangle 1; the rays and sample
    // points below are chosen by this.
    std::vector<zvl::Vec3f> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    pResult->SetVertexArray(new zvl::Array<zvl::Vec3f>(v.data(), v.size()));
    pResult->trianglesIndices = DrawUInts({0, 1, 2, 0, 2, 3});
    pResult->trianglesSourceElementIndices = DrawUInts({0, 1});
}

// Returns one s per vertex in vertex order. A drawable without texture coordinates gives an empty
// vector, because the loop condition tests the pointer before asking for the size.
std::vector<float> TextureS(const zvl::DrawableGeo& geo)
{
    std::vector<float> s;
    const zvl::Array<zvl::Vec2f>* coords = geo.textureCoordArray().p();
    for (size_t i = 0; coords && i < coords->size(); ++i)
        s.push_back(coords->get(i).x());
    return s;
}

// The vertex count shows whether corners were shared. Values per element need a vertex per corner,
// 2 * 3 = 6, as corners 0 and 2 would otherwise need two colours at once; values per node leave
// the 4 shared vertices.
TEST(KRFeatureExtractionResultDrawables, SurfaceTextureCoordinatesByMapping)
{
    struct Case
    {
        const char* name;
        KRFEMResultMappingType mapping;
        std::vector<double> values;
        // Marks the scalars as all equal before drawing. Then the first value colours everything,
        // so {9, 3} gives 9 at all 4 vertices and no corner has to be split, even with one value
        // per element.
        bool allEqual;
        size_t vertexCount;
        std::vector<float> s;
    };
    const std::vector<Case> cases = {
        {"per element: each triangle its own value", KRFEM_RESMAPPING_ELEMENT, {5, 7}, false, 6, {5, 5, 5, 7, 7, 7}},
        {"per node on a flat cut: shared vertices", KRFEM_RESMAPPING_NODES, {1, 2, 3, 4}, false, 4, {1, 2, 3, 4}},
        {"all equal: the first value", KRFEM_RESMAPPING_ELEMENT, {9, 3}, true, 4, {9, 9, 9, 9}},
        // Too few values: the missing ones read as undefined, nothing past the array.
        {"per element, one value short", KRFEM_RESMAPPING_ELEMENT, {5}, false, 6, {5, 5, 5, -1, -1, -1}},
        {"per node, two values short", KRFEM_RESMAPPING_NODES, {1, 2}, false, 4, {1, 2, -1, -1}},
    };
    ValueAsTextureMapper mapper;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh result for each case, since making a drawable splits the nodes and that state
        // would leak into the next case.
        KRFeatureExtractionResult result;
        FillSquare(&result);
        result.pDataScl = DrawScalars(c.mapping, c.values);
        // Has to come before the drawable is made: the flag decides both the splitting and the
        // value that is mapped.
        if (c.allEqual)
            result.SetMapScalarResultAllEqual();
        // The last argument chooses the render mode: true gives BUFFER_OBJECT here, false gives
        // VERTEX_ARRAY in the line test below.
        zvl::ref<zvl::DrawableGeo> geo = result.CreateTrianglesDrawableGeo(&mapper, true);
        ASSERT_TRUE(geo.notNull());
        EXPECT_EQ(c.vertexCount, geo->vertexCount());
        EXPECT_EQ(2u, geo->triangleCount());
        EXPECT_EQ(zvl::DrawableGeo::BUFFER_OBJECT, geo->renderMode());
        EXPECT_TRUE(geo->normalArray().notNull());
        // With at most 6 vertices every index fits in 16 bits, and the drawable is expected to use
        // the short index type.
        EXPECT_NE(nullptr, dynamic_cast<const zvl::PrimitiveSetIndexedUShort*>(geo->primitiveSet(0)));
        EXPECT_EQ(c.s, TextureS(*geo));
    }
}

// The single segment is polygon 2, after triangles 0 and 1, so its value is the third one, 11.
// Taking the segment's own index 0 would give 5, the first triangle's value.
TEST(KRFeatureExtractionResultDrawables, LineDrawableColoursSegmentsAfterTriangleValues)
{
    KRFeatureExtractionResult result;
    FillSquare(&result);
    result.linesIndices = DrawUInts({1, 3});
    result.linesSourceElementIndices = DrawUInts({2});
    result.pDataScl = DrawScalars(KRFEM_RESMAPPING_ELEMENT, {5, 7, 11});
    ValueAsTextureMapper mapper;
    zvl::ref<zvl::DrawableGeo> geo = result.CreateLinesDrawableGeo(&mapper, false);
    ASSERT_TRUE(geo.notNull());
    EXPECT_EQ(zvl::DrawableGeo::VERTEX_ARRAY, geo->renderMode());
    const zvl::PrimitiveSet* set = geo->primitiveSet(0);
    ASSERT_EQ(2u, set->indexCount());
    const std::vector<float> s = TextureS(*geo);
    // The ends are found through the primitive set's indices, so the check does not depend on
    // where the segment's vertices stand in the vertex array.
    EXPECT_FLOAT_EQ(11.0f, s[set->index(0)]);
    EXPECT_FLOAT_EQ(11.0f, s[set->index(1)]);
}

// The two triangles have 6 sides, and the diagonal is a side of both, so there are 5 distinct
// edges. A mesh line is left out when the triangles on both sides come from the same source
// element; the outline drops the diagonal even between different elements, because the surface is
// flat there.
TEST(KRFeatureExtractionResultDrawables, MeshAndOutlineEdges)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned int> sources;  // empty: no source elements
        bool outline;
        size_t segments;
    };
    const std::vector<Case> cases = {
        {"one face fanned into two triangles: its 4 outer edges", {3, 3}, false, 4},
        {"no source elements: all 5 edges", {}, false, 5},
        {"two source elements: the diagonal too", {3, 4}, false, 5},
        {"outline of a flat cut: its boundary", {3, 4}, true, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRFeatureExtractionResult result;
        FillSquare(&result);
        // An empty list becomes a null array, which stands for a result without source elements.
        // The diagonal then cannot be told to be inside one element and is kept.
        result.trianglesSourceElementIndices = c.sources.empty() ? nullptr : DrawUInts(c.sources);
        zvl::ref<zvl::DrawableGeo> geo =
            c.outline ? result.CreateOutlineMeshLinesDrawableGeo() : result.CreateMeshLinesDrawableGeo();
        ASSERT_TRUE(geo.notNull());
        // A face of this drawable is one line segment, so faceCount is the number of edges kept.
        EXPECT_EQ(c.segments, geo->faceCount());
        EXPECT_EQ(result.vertexArray.p(), geo->vertexArray().p());  // the result's own vertices
    }
}

// A result without vertices or polygons must answer with a null reference from each of these
// creators, so callers have to test for null before using the drawable.
TEST(KRFeatureExtractionResultDrawables, NothingToDrawGivesNoDrawable)
{
    KRFeatureExtractionResult result;
    ValueAsTextureMapper mapper;
    EXPECT_TRUE(result.CreateTrianglesDrawableGeo(&mapper, false).isNull());
    EXPECT_TRUE(result.CreateLinesDrawableGeo(&mapper, false).isNull());
    EXPECT_TRUE(result.CreateMeshLinesDrawableGeo().isNull());
    EXPECT_TRUE(result.CreateOutlineMeshLinesDrawableGeo().isNull());
    // The block, nodes and part result may be null here, as there are no cut triangles whose
    // elements would have to be looked up.
    EXPECT_TRUE(result.CreateCrinkleCutTrianglesDrawableGeo(nullptr, nullptr, nullptr, &mapper, false).isNull());
    EXPECT_TRUE(result.CreateCrinkleCutMeshLinesDrawableGeo(nullptr, nullptr).isNull());
}

// Each call breaks one precondition, and the second argument of ExpectAssert is the text of the
// assertion meant to fire. The drawables are picked so that the other conditions hold and do not
// hide the one under test.
TEST(KRFeatureExtractionResultDrawables, TextureCoordinateAssertions)
{
    KRFeatureExtractionResult result;
    FillSquare(&result);
    result.pDataScl = DrawScalars(KRFEM_RESMAPPING_ELEMENT, {1, 2});
    // Mesh lines hold no triangles, so this drawable passes the triangle check of the line-style
    // function and gets as far as the missing node averages.
    zvl::ref<zvl::DrawableGeo> geo = result.CreateMeshLinesDrawableGeo();
    ExpectAssert([&] { result.CreateTextureCoordinates(nullptr, geo.p()); }, "pScalarMapper");
    ValueAsTextureMapper mapper;
    // Fails because ComputeNodeAverageValues has not been called; line-style colouring takes its
    // values from those averages.
    ExpectAssert([&] { result.CreateTextureCoordinatesDrawStyleLineOrOutline(&mapper, geo.p()); },
                 "nodeAvgResultArray");
    // A null mapper is accepted when a surface is made. The surface has triangles, which the
    // line-style function refuses.
    zvl::ref<zvl::DrawableGeo> surface = result.CreateTrianglesDrawableGeo(nullptr, false);
    ExpectAssert([&] { result.CreateTextureCoordinatesDrawStyleLineOrOutline(&mapper, surface.p()); },
                 "drawableGeo->triangleCount() == 0");
    // The mapping is changed after the surface exists, so the assertion comes from
    // CreateTextureCoordinates and not from making the drawable.
    result.pDataScl->SetResultMapping(KRFEM_RESMAPPING_ELEMENT_SURFACES);
    ExpectAssert([&] { result.CreateTextureCoordinates(&mapper, surface.p()); },
                 "Cut/iso: Unsupported result mapping");
}

// Lines are coloured by averages at the original nodes, not by split corners. With 2 and 4 on the
// triangles, vertices 0 and 2 get (2 + 4) / 2 = 3, vertex 1 gets 2 and vertex 3 gets 4.
TEST(KRFeatureExtractionResultDrawables, DrawStyleLinesTakeNodeAverages)
{
    KRFeatureExtractionResult result;
    FillSquare(&result);
    result.trianglesSourceElementIndices = nullptr;
    result.pDataScl = DrawScalars(KRFEM_RESMAPPING_ELEMENT, {2, 4});
    result.CreateTrianglesDrawableGeo(nullptr, false);  // splits the result
    // Must come before the line drawable, which needs the averages. It runs on a split result
    // here, so the corners have to be traced back to the 4 original vertices.
    result.ComputeNodeAverageValues();
    ValueAsTextureMapper mapper;
    zvl::ref<zvl::DrawableGeo> geo = result.CreateDrawStyleLinesDrawableGeo(&mapper);
    ASSERT_TRUE(geo.notNull());
    // Four vertices and not six: the drawable uses the original vertices although the result is
    // split by now.
    EXPECT_EQ(4u, geo->vertexCount());
    // Vertices 0 and 2 touch both triangles, 1 only the first, 3 only the second.
    EXPECT_EQ(std::vector<float>({3, 2, 3, 4}), TextureS(*geo));
}

// A pyramid whose base is one polyhedron face of 90 nodes, and its apex.
KRDataFEMElements* MakeBigFacePyramid(KRNodes* pNodes)
{
    // A fan over n nodes has n - 2 triangles, so 90 nodes give 88 triangles and 264 corner
    // entries, more than 255. The value must stay small enough for base + 1 to fit in an unsigned
    // char, as the face count and the local node numbers are stored in one.
    const int base = 90;
    std::vector<int> elementNodes;
    for (int i = 0; i < base; ++i)
    {
        // Spreads the nodes 4 degrees apart, counterclockwise seen from the apex side.
        const double a = 2.0 * 3.14159265358979 * i / base;
        pNodes->AddGrow(KRVector(std::cos(a), std::sin(a), 0.0));
        elementNodes.push_back(i);
    }
    pNodes->AddGrow(KRVector(0.0, 0.0, 1.0));
    // The apex comes last, so its node index and its local number are both 90.
    elementNodes.push_back(base);
    KRDataFEMElements* pBlock = new KRDataFEMElements;
    EXPECT_TRUE(pBlock->Allocate(1, base + 1, true, false, false, 0, true));
    pBlock->SetElementStart(0, 0);
    pBlock->SetElementType(0, KRFEM_POLYHEDRONS);
    pBlock->SetElementNodes(0, base + 1, elementNodes.data());
    pBlock->SetNumElements(1);
    pBlock->SetNumPolyhedrons(1);
    // 91 faces: the base and one triangle for each of its 90 edges.
    pBlock->SetPolyhedronFaceCounts({static_cast<unsigned char>(base + 1)});
    std::vector<unsigned char> local;
    // The face node counts and the local nodes are parallel lists in face order. The base comes
    // first with 90 nodes, then 90 sides with 3 each, 360 local nodes in all; a different order in
    // one list would cut the other at the wrong places.
    std::vector<unsigned char> counts = {static_cast<unsigned char>(base)};
    // The base is listed backwards so that its normal points down, away from the apex; the sides
    // below, wound i, i + 1, apex, face outwards as well.
    for (int i = base - 1; i >= 0; --i)
        local.push_back(static_cast<unsigned char>(i));
    for (int i = 0; i < base; ++i)
    {
        // The modulo closes the ring: the side at i = 89 joins node 89 to node 0.
        local.insert(local.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>((i + 1) % base),
                                   static_cast<unsigned char>(base)});
        counts.push_back(3);
    }
    pBlock->SetElementPolyhedronIndex(0, 0);
    pBlock->SetPolyhedronFaceLocalNodes(local);
    pBlock->SetPolyhedronFaceNodeCounts(counts);
    // Called once the counts, the local nodes and the polyhedron index are all in place, as the
    // derived data is computed from them.
    EXPECT_TRUE(pBlock->ComputeDerivedPolyhedronData());
    return pBlock;
}

// The face buffer used to be fixed at 255 entries, so a face of 88 or more
// nodes lost its last triangles.
TEST(KRFeatureExtractionResultDrawables, CrinkleCutKeepsEveryTriangleOfABigPolyhedronFace)
{
    KRNodes nodes(false, false);
    BlockRef block(MakeBigFacePyramid(&nodes));
    KRFeatureExtractionResult result;
    FillSquare(&result);
    // Both cut triangles name element 0. Its faces must still be put out once, not once per cut
    // triangle.
    result.trianglesSourceElementIndices = DrawUInts({0, 0});
    std::vector<zvl::Vec3f> vertices;
    std::vector<unsigned int> sources;
    std::vector<double> values;
    result.GetCrinkleCutGeometry(block.get(), &nodes, nullptr, &vertices, &sources, &values);
    // 88 triangles from the base fan and 90 sides make 178, hence 534 vertices, as the corners are
    // not shared.
    const size_t triangles = 88 + 90;
    EXPECT_EQ(3 * triangles, vertices.size());
    EXPECT_EQ(std::vector<unsigned int>(triangles, 0u), sources);
    EXPECT_TRUE(values.empty());  // no scalar on the result
}

// The crinkle-cut output against the element table asked face by face, for
// elements of several types (a hexahedron short of nodes first, which the
// table refuses, then whole ones, one type twice, a polyhedron and a quad
// without faces), appended behind what the outputs held, for each value
// mapping.
TEST(KRFeatureExtractionResultDrawables, CrinkleCutMatchesTheElementTableFaceByFace)
{
    KRNodes nodes(false, false);
    // x equals the node index, so no two nodes coincide and a wrong corner shows up in the vertex
    // comparison.
    for (int i = 0; i < 12; ++i)
        nodes.AddGrow(KRVector(i, i * i % 5, i % 3));
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, {0, 1, 2, 3}},
                                          {KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}},
                                          {KRFEM_TETRAHEDRONS, {8, 9, 10, 11}},
                                          {KRFEM_PENTAHEDRONS, {0, 1, 2, 3, 4, 5}},
                                          {KRFEM_PYRAMIDS, {4, 5, 6, 7, 8}},
                                          {KRFEM_POLYHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}},
                                          {KRFEM_QUADS, {0, 1, 2, 3}},
                                          {KRFEM_HEXAHEDRONS, {4, 5, 6, 7, 8, 9, 10, 11}}}));
    const int numElements = block->GetNumElements();
    // Node values start at 100 and corner values at 1000, while element values are 10 to 17, so a
    // value looked up by the wrong mapping cannot match by chance.
    std::vector<double> nodeValues;
    for (int i = 0; i < 12; ++i)
        nodeValues.push_back(100 + i);
    std::vector<double> cornerValues;
    // The last element is a hexahedron, so its start plus 8 is the number of corner positions
    // needed for one value per element node.
    for (long long i = 0; i < block->GetElementStart(numElements - 1) + 8; ++i)
        cornerValues.push_back(1000 + static_cast<double>(i));
    const struct
    {
        KRFEMResultMappingType mapping;
        std::vector<double> values;
    } aCases[] = {{KRFEM_RESMAPPING_ELEMENT, {10, 11, 12, 13, 14, 15, 16, 17}},
                  {KRFEM_RESMAPPING_NODES, nodeValues},
                  {KRFEM_RESMAPPING_ELEMENT_NODES, cornerValues}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.mapping);
        KRFeatureExtractionResult result;
        FillSquare(&result);
        // Every element cut, some twice, out of order.
        result.trianglesSourceElementIndices = DrawUInts({7, 0, 3, 1, 2, 3, 4, 5, 6});
        // Holds the same mapping but other values, 1 and 2. The expected values come from the part
        // result, so reading the result's own scalars would show.
        result.pDataScl = DrawScalars(c.mapping, {1, 2});
        // The part result is held by the test and freed at the end of each pass;
        // GetCrinkleCutGeometry gets a plain pointer.
        std::unique_ptr<KRDataPartScalarResult> part(DrawScalars(c.mapping, c.values));

        // Both the expected and the actual lists start with one marker entry. This checks that the
        // call appends and neither clears nor overwrites what the outputs held.
        std::vector<zvl::Vec3f> expectedVertices = {zvl::Vec3f(-1, -1, -1)};
        std::vector<unsigned int> expectedSources = {99};
        std::vector<double> expectedValues = {-5};
        // Walks the elements in ascending order, each once, although the source list is unsorted
        // and names element 3 twice; the output must follow the same order.
        for (int e = 0; e < numElements; ++e)
        {
            const int* elementNodes = block->GetElementNodes(e);
            for (int f = 0; f < block->GetNumElementSurfaces(e); ++f)
            {
                // Room for 21 triangles per face, far more than the faces in this block need.
                int corners[64];
                int n = 0;
                // A face the table refuses adds nothing, which is how the short hexahedron drops
                // out of the expectation.
                if (!block->GetElementSurfaceTriangles(e, static_cast<unsigned char>(f), corners, 64, &n))
                    continue;
                for (int k = 0; k < n; ++k)
                {
                    const KRVector& v = nodes.GetNodePtr()[corners[k]];
                    expectedVertices.emplace_back(static_cast<float>(v.x), static_cast<float>(v.y),
                                                  static_cast<float>(v.z));
                    // Finds the corner's place in the element's own node list, needed for values
                    // per element node. The search ends because a face corner is one of the
                    // element's nodes.
                    int local = 0;
                    while (elementNodes[local] != corners[k])
                        ++local;
                    // Values per element are indexed by the element, values per node by the global
                    // node, and values per element node by the element's start plus the local
                    // place.
                    const long long position = c.mapping == KRFEM_RESMAPPING_ELEMENT ? e
                                               : c.mapping == KRFEM_RESMAPPING_NODES
                                                   ? corners[k]
                                                   : block->GetElementStart(e) + local;
                    expectedValues.push_back(c.values[static_cast<size_t>(position)]);
                }
                // Vertices and values are stored per corner but sources per triangle, so a face
                // with n = 6 corners adds 6 vertices, 6 values and 2 sources.
                expectedSources.insert(expectedSources.end(), static_cast<size_t>(n / 3), static_cast<unsigned int>(e));
            }
        }
        // The short hexahedron gives none, the quad its one face.
        ASSERT_EQ(expectedSources.size(), 1u + 0 + 12 + 4 + 8 + 6 + 12 + 2 + 12);

        std::vector<zvl::Vec3f> vertices = {zvl::Vec3f(-1, -1, -1)};
        std::vector<unsigned int> sources = {99};
        std::vector<double> values = {-5};
        result.GetCrinkleCutGeometry(block.get(), &nodes, part.get(), &vertices, &sources, &values);
        EXPECT_EQ(expectedVertices, vertices);
        EXPECT_EQ(expectedSources, sources);
        EXPECT_EQ(expectedValues, values);
    }
}

// Follows one cube through the surface, its mesh lines and picking. 6 faces with 2 triangles each
// give 12 triangles and 36 unshared corners.
TEST(KRFeatureExtractionResultDrawables, CrinkleCutOfOneHexahedron)
{
    KRNodes nodes(false, false);
    for (const KRVector& v : {KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(1, 1, 0), KRVector(0, 1, 0),
                              KRVector(0, 0, 1), KRVector(1, 0, 1), KRVector(1, 1, 1), KRVector(0, 1, 1)})
        nodes.AddGrow(v);
    BlockRef block(krtest::MakeMixedBlock({{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}));
    KRFeatureExtractionResult result;
    FillSquare(&result);
    result.trianglesSourceElementIndices = DrawUInts({0, 0});
    // The cut's own values are 1, the part's value is 42, so the texture check shows which of the
    // two colours the crinkle surface.
    result.pDataScl = DrawScalars(KRFEM_RESMAPPING_ELEMENT, {1, 1});
    KRDataPartScalarResult* pPart = DrawScalars(KRFEM_RESMAPPING_ELEMENT, {42});
    ValueAsTextureMapper mapper;
    zvl::ref<zvl::DrawableGeo> surface =
        result.CreateCrinkleCutTrianglesDrawableGeo(block.get(), &nodes, pPart, &mapper, false);
    ASSERT_TRUE(surface.notNull());
    EXPECT_EQ(36u, surface->vertexCount());
    ASSERT_TRUE(result.crinkleCutSourceElementIndices.notNull());
    EXPECT_EQ(12u, result.crinkleCutSourceElementIndices->size());
    EXPECT_EQ(std::vector<float>(36, 42.0f), TextureS(*surface));

    zvl::ref<zvl::DrawableGeo> lines = result.CreateCrinkleCutMeshLinesDrawableGeo(block.get(), &nodes);
    ASSERT_TRUE(lines.notNull());
    // Each of the 6 faces gives its 4 edges, with no merging between faces: the cube's 12 edges
    // appear twice, each with its own 2 vertices. The diagonals inside the faces are left out.
    EXPECT_EQ(24u, lines->faceCount());
    EXPECT_EQ(48u, lines->vertexCount());

    // Picking the crinkle-cut surface reports its element; after the plain
    // surface is made again, the cut triangle's source element.
    KRPickResult picks;
    // Looks straight down at a point with y < x. It meets the cube's top first and, on the plain
    // square, triangle 0 at a distance of 5.
    const zvl::Ray down(zvl::Vec3d(0.75, 0.25, 5.0), zvl::Vec3d(0, 0, -1));
    ASSERT_TRUE(result.Pick(surface.p(), down, &picks, 2, 10));
    EXPECT_EQ(0, picks.GetItem(0)->element.iIdx);
    // New source numbers that differ from the cube's element 0, so the second pick shows which
    // source array was read.
    result.trianglesSourceElementIndices = DrawUInts({5, 6});
    // Making the plain surface again switches picking back from the crinkle-cut sources to the
    // triangle sources.
    zvl::ref<zvl::DrawableGeo> plain = result.CreateTrianglesDrawableGeo(nullptr, false);
    ASSERT_TRUE(result.Pick(plain.p(), down, &picks, 2, 10));
    // Item 1, because the second pick adds to the same list and leaves the first item in place.
    EXPECT_EQ(5, picks.GetItem(1)->element.iIdx);
    // The last argument of Pick is an offset added to the face index: 10 + 0 for triangle 0.
    EXPECT_EQ(10, picks.GetItem(1)->iPolygonIdx);
    EXPECT_NEAR(5.0, picks.GetItem(1)->fDistance, 1e-6);
    // The part result was never handed over to the extraction result, so the test frees it.
    delete pPart;
}

// Pick used to read the first source array present at the face index,
// whatever the face and however long the array.
TEST(KRFeatureExtractionResultPicking, PickReadsTheArrayOfTheFaceKindInsideIt)
{
    struct Case
    {
        const char* name;
        bool lines;
        std::vector<unsigned int> triangleSources;
        std::vector<unsigned int> lineSources;
        // Expected source element, where -1 means none is known. The triangle ray hits triangle 1,
        // so {7, 8} gives 8, while {7} ends before index 1 and gives -1.
        int element;
    };
    const std::vector<Case> cases = {
        {"triangle hit: triangle source", false, {7, 8}, {9}, 8},
        {"triangle hit, source array too short", false, {7}, {9}, -1},
        {"segment hit: segment source, not the triangles'", true, {7, 8}, {9}, 9},
        {"segment hit, no segment sources", true, {7, 8}, {}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRFeatureExtractionResult result;
        FillSquare(&result);
        // The segment lies on the square's right edge, x = 1 from y = 0 to y = 1, so the ray at y
        // = 0.5 meets its middle.
        result.linesIndices = DrawUInts({1, 2});
        result.trianglesSourceElementIndices = DrawUInts(c.triangleSources);
        result.linesSourceElementIndices = c.lineSources.empty() ? nullptr : DrawUInts(c.lineSources);
        zvl::ref<zvl::DrawableGeo> geo =
            c.lines ? result.CreateLinesDrawableGeo(nullptr, false) : result.CreateTrianglesDrawableGeo(nullptr, false);
        // The ray has to suit the drawable: the first hits the segment, the second a point with y
        // > x, in triangle 1.
        zvl::Ray ray = c.lines ? zvl::Ray(zvl::Vec3d(1.0, 0.5, 5.0), zvl::Vec3d(0, 0, -1))
                               : zvl::Ray(zvl::Vec3d(0.25, 0.75, 5.0), zvl::Vec3d(0, 0, -1));
        KRPickResult picks;
        ASSERT_TRUE(result.Pick(geo.p(), ray, &picks, 3, 0));
        EXPECT_EQ(c.element, picks.GetItem(0)->element.iIdx);
    }
}

// The ray starts at z = 5 and meets the triangles at z = 1 after 4 and the one at z = 0 after 5.
// Just one item is reported, the nearest, and its index is the offset 100 plus triangle 1.
TEST(KRFeatureExtractionResultPicking, SourceTrianglesNearestFirstAndTransformed)
{
    KRFeatureExtractionResult result;
    // Two overlapping triangles at z = 0 and z = 1, and a copy at z = 1.
    std::vector<zvl::Vec3f> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    result.SetVertexArray(new zvl::Array<zvl::Vec3f>(v.data(), v.size()));
    result.trianglesIndices = DrawUInts({0, 1, 2, 3, 4, 5, 3, 4, 5});
    result.trianglesSourceElementIndices = DrawUInts({4, 5, 6});
    result.partIndex = 2;
    // The vertices stay in local coordinates and the matrix shifts them by 10 in x. The ray and
    // the reported point are in shifted coordinates, so x = 10.2 meets local x = 0.2.
    result.transformationMatrix.setTranslation(zvl::Vec3d(10, 0, 0));
    KRPickResult picks;
    EXPECT_TRUE(result.PickSourceTriangles(zvl::Ray(zvl::Vec3d(10.2, 0.2, 5), zvl::Vec3d(0, 0, -1)), &picks, 3, 100));
    ASSERT_EQ(1, picks.GetNumItems());
    const KRPickItem& item = *picks.GetItem(0);
    EXPECT_EQ(101, item.iPolygonIdx);  // the first of the two equally near
    EXPECT_EQ(5, item.element.iIdx);
    EXPECT_EQ(2, item.part.iIdx);
    EXPECT_NEAR(4.0, item.fDistance, 1e-6);
    EXPECT_NEAR(10.2, item.intersectionPoint.x, 1e-9);
    // The same ray without the shift would hit the raw vertices, but it lies at local x = -9.8 and
    // misses, which shows the matrix is applied.
    EXPECT_FALSE(result.PickSourceTriangles(zvl::Ray(zvl::Vec3d(0.2, 0.2, 5), zvl::Vec3d(0, 0, -1)), &picks, 3, 0));
}

// A polygon of 0 or more names the triangle to sample, -1 has it searched for by the point.
// Whatever cannot be answered gives the undefined value instead of failing.
TEST(KRFeatureExtractionResultSampling, ScalarSamplingTable)
{
    struct Case
    {
        const char* name;
        KRFEMResultMappingType mapping;
        std::vector<double> values;
        KRVector point;
        int polygon;
        double tolerance;
        double expected;
    };
    const double U = KR_UNDEFINED_REAL;
    // The mean of triangle 0's corners: x = (0 + 1 + 1) / 3 and y = (0 + 0 + 1) / 3.
    const KRVector centroid(2.0 / 3.0, 1.0 / 3.0, 0.0);
    const std::vector<Case> cases = {
        {"per node at a vertex", KRFEM_RESMAPPING_NODES, {0, 0, 3, 9}, KRVector(1, 1, 0), 0, 1e-6, 3},
        // Weights 1/d^2 at the centroid: 9/5, 9/2, 9/5, so 3 * (9/5) / (81/10).
        {"per node at the centroid", KRFEM_RESMAPPING_NODES, {0, 0, 3, 9}, centroid, -1, 1e-6, 2.0 / 3.0},
        {"per element anywhere in the triangle", KRFEM_RESMAPPING_ELEMENT, {5, 7}, KRVector(0.1, 0.5, 0), -1, 1e-6, 7},
        {"1e-6 off the plane, tolerance 1e-7", KRFEM_RESMAPPING_ELEMENT, {5, 7}, KRVector(0.1, 0.5, 1e-6), -1, 1e-7, U},
        {"1e-6 off the plane, tolerance 1e-5", KRFEM_RESMAPPING_ELEMENT, {5, 7}, KRVector(0.1, 0.5, 1e-6), -1, 1e-5, 7},
        {"outside every triangle", KRFEM_RESMAPPING_ELEMENT, {5, 7}, KRVector(3, 3, 0), -1, 1e-6, U},
        {"mapping 4", KRFEM_RESMAPPING_ELEMENT_SURFACES, {5, 7}, centroid, 0, 1e-6, U},
        // Indices past the triangles or values: undefined, nothing read past an array.
        {"triangle index past the triangles", KRFEM_RESMAPPING_ELEMENT, {5, 7}, centroid, 2, 1e-6, U},
        {"per element, value missing", KRFEM_RESMAPPING_ELEMENT, {5}, centroid, 1, 1e-6, U},
        {"per node, corner value missing", KRFEM_RESMAPPING_NODES, {0, 0}, centroid, 0, 1e-6, U},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KRFeatureExtractionResult result;
        FillSquare(&result);
        result.pDataScl = DrawScalars(c.mapping, c.values);
        // Sampling runs on the split result here, so values per node have to be found through the
        // original vertex indices wherever corners were split.
        result.splitNodes();
        // The undefined value can be compared this way too, since the difference of two equal
        // numbers is 0.
        EXPECT_NEAR(c.expected, result.SampleScalarValue(c.point, c.polygon, c.tolerance), 1e-9);
    }
}

TEST(KRFeatureExtractionResultSampling, VectorSampling)
{
    KRFeatureExtractionResult result;
    FillSquare(&result);
    KRDataPartVectorResult* pVec = new KRDataPartVectorResult;
    pVec->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
    KRVectorArray* pVectors = new KRVectorArray;
    // One vector per triangle, told apart by direction and length: y = 2 can only come from
    // triangle 1, where the point with y > x lies.
    const KRVector vectors[2] = {KRVector(1, 0, 0), KRVector(0, 2, 0)};
    pVectors->CopyData(vectors, 2);
    pVec->SetVectors(pVectors);
    result.pDataVec = pVec;
    result.splitNodes();
    const KRVector inSecond = result.SampleVectorValue(KRVector(0.1, 0.5, 0), -1);
    EXPECT_EQ(2.0, inSecond.y);
    // Triangle index 7 is past the two triangles. The point itself would be inside, so an
    // undefined answer shows that the given index is not replaced by a search.
    EXPECT_TRUE(result.SampleVectorValue(KRVector(0.1, 0.5, 0), 7).IsUndefined());
    EXPECT_TRUE(result.SampleVectorValue(KRVector(5, 5, 0), -1).IsUndefined());
}

} // namespace

namespace {

// Sampling without a triangle index finds it through a grid built on first
// use; it must name the triangle the scan names (the first that holds the
// point), also after the triangles are replaced.
TEST(KRFeatureExtractionResultSampling, LookupAgreesWithTheScan)
{
    KRFeatureExtractionResult result;
    // A 20 x 20 strip of unit squares (two triangles each) in z = 0, then a
    // second copy of the whole strip, so every point lies in two triangles.
    std::vector<zvl::Vec3f> v;
    // The second copy repeats the indices over the same vertices, so triangle t and triangle t +
    // 800 coincide and the lower index must win.
    std::vector<unsigned int> tri;
    const int n = 20;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            v.emplace_back(static_cast<float>(i), static_cast<float>(j), 0.0f);
    for (int copy = 0; copy < 2; ++copy)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                // A row has n + 1 = 21 vertices, so a + 21 is the vertex above a and a + 22 the
                // one diagonally above. Square (i, j) gets triangles 2 * (20j + i) and the one
                // after it.
                const unsigned int a = static_cast<unsigned int>(j * (n + 1) + i);
                tri.insert(tri.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
            }
    result.SetVertexArray(new zvl::Array<zvl::Vec3f>(v.data(), v.size()));
    result.trianglesIndices = DrawUInts(tri);
    std::vector<double> values(tri.size() / 3);
    // The value of a triangle is its own index, so a sampled value tells which triangle the lookup
    // chose.
    for (size_t t = 0; t < values.size(); ++t)
        values[t] = static_cast<double>(t);
    result.pDataScl = DrawScalars(KRFEM_RESMAPPING_ELEMENT, values);
    result.splitNodes();
    // Starts before the strip and runs past its far side, so points outside are compared as well.
    // They lie 1e-8 off the plane, within the tolerance of 1e-6.
    for (double x = -0.5; x < n + 1; x += 0.37)
        for (double y = -0.5; y < n + 1; y += 0.41)
        {
            const KRVector p(x, y, 1e-8);
            const int scan = result.polygonFromPoint(p, 1e-6);
            const double sampled = result.SampleScalarValue(p, -1, 1e-6);
            EXPECT_EQ(scan < 0 ? KR_UNDEFINED_REAL : static_cast<double>(scan), sampled) << x << " " << y;
        }
    // A triangle too small for a normal is tested by its projection along x
    // and so holds points far off its box: the lookup finds it where the
    // scan does (a lookup by box centre alone missed it). Its value is the
    // strip's triangle count; at x = 10.3 it comes before the strip's.
    {
        std::vector<zvl::Vec3f> w = v;
        std::vector<unsigned int> tiny = tri;
        const unsigned int first = static_cast<unsigned int>(w.size());
        w.emplace_back(0.0f, 0.0f, 0.0f);
        w.emplace_back(0.0f, 1e-16f, 0.0f);
        w.emplace_back(0.0f, 0.0f, 1e-16f);
        // Put at the front, the tiny triangle has index 0 and moves the strip's triangles up by
        // one; the values are shifted back below, so the strip keeps its old numbers.
        tiny.insert(tiny.begin(), {first, first + 1, first + 2});
        KRFeatureExtractionResult withTiny;
        withTiny.SetVertexArray(new zvl::Array<zvl::Vec3f>(w.data(), w.size()));
        withTiny.trianglesIndices = DrawUInts(tiny);
        std::vector<double> tinyValues(tiny.size() / 3);
        for (size_t t = 0; t < tinyValues.size(); ++t)
            tinyValues[t] = t == 0 ? static_cast<double>(values.size()) : static_cast<double>(t - 1);
        withTiny.pDataScl = DrawScalars(KRFEM_RESMAPPING_ELEMENT, tinyValues);
        withTiny.splitNodes();
        // Seen along x, the point (2e-17, 2e-17) lies inside a triangle whose legs are 1e-16 long,
        // although it is 10.3 away in x.
        const KRVector far(10.3, 2e-17, 2e-17);
        ASSERT_EQ(0, withTiny.polygonFromPoint(far, 1e-6));
        EXPECT_EQ(static_cast<double>(values.size()), withTiny.SampleScalarValue(far, -1, 1e-6));
        // With y = 0.5 the point is outside the tiny triangle's projection. In square 10 of the
        // first row 0.5 > 0.3 picks the upper triangle, 2 * 10 + 1 = 21.
        EXPECT_EQ(21.0, withTiny.SampleScalarValue(KRVector(10.3, 0.5, 0.0), -1, 1e-6));
    }
    // Only the first square's two triangles remain, on fresh vertices.
    result.SetVertexArray(new zvl::Array<zvl::Vec3f>(v.data(), v.size()));
    result.trianglesIndices = DrawUInts(std::vector<unsigned int>(tri.begin(), tri.begin() + 6));
    EXPECT_EQ(1.0, result.SampleScalarValue(KRVector(0.2, 0.7, 0), -1, 1e-6));
    // Before the change this point lay in triangle 11. A grid kept from the old triangles would
    // still lead there, so the undefined answer shows that the lookup follows the new ones.
    EXPECT_EQ(KR_UNDEFINED_REAL, result.SampleScalarValue(KRVector(5.2, 0.7, 0), -1, 1e-6));
}

} // namespace
