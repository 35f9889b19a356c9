/*
 * Checks the bulk statistics of parts and cutting planes: region detection and triangle area on
 * bare arrays first, then whole parts, then cuts. The part tests work on a floor model whose
 * values can be worked out by hand, and a randomised test compares the sums bit for bit with a
 * reference built on ordered maps. The cut tests extend the same model with a handmade cut of two
 * patches. Refusals are checked as well: the message is returned and logged, and the caller's
 * output stays as it was. The calculation object is bound to a frame set and a frame index, so a
 * test that needs another frame makes another object.
 */
#include "SurfacePathValuesTestSupport.h"

#include "AssertTestSupport.h"
#include "DisplayQueries/KROBulkCalculation.h"
#include "DisplayQueries/KROBulkValues.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "Foundation/KROString.h"
#include "Features/KROCutPlaneManager.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// Puts vertex n at (n, 0, 0). The positions give triangles without area, which does not matter
// because regions depend on the indices alone. Without original indices the member is left unset,
// so the corners of the cut itself decide.
void BulkCut(KRFeatureExtractionResult& r, int iNumVertices, const std::vector<unsigned int>& tri,
             const std::vector<unsigned int>& original = {})
{
    std::vector<zvl::Vec3f> v;
    for (int n = 0; n < iNumVertices; ++n)
        v.emplace_back(static_cast<float>(n), 0.0f, 0.0f);
    r.vertexArray = new zvl::Array<zvl::Vec3f>(v.data(), v.size());
    r.trianglesIndices = new zvl::Array<unsigned int>(tri.data(), tri.size());
    if (!original.empty())
        r.originalTrianglesIndices = new zvl::Array<unsigned int>(original.data(), original.size());
}

TEST(BulkCalculation, RegionsJoinThroughSharedNodesNumberedByTheirLowestTriangle)
{
    struct Case { const char* name; int vertices; std::vector<unsigned int> tri; std::vector<unsigned int> original;
                  size_t count; std::vector<size_t> regions; };
    // The expected list holds one region number per triangle. In "joined late" the last triangle
    // (2 3 6) meets the first at vertex 2, the second at 6 and the third at 3, so three separate
    // regions collapse into region 0. In "interleaved patches" triangles 0 and 2 share vertex 1,
    // and triangles 1 and 3 share 6 and 8, hence 0, 1, 0, 1.
    const Case cases[] = {
        {"one triangle", 3, {0, 1, 2}, {}, 1, {0}},
        {"touching at one node", 5, {0, 1, 2, 2, 3, 4}, {}, 1, {0, 0}},
        {"two patches", 6, {0, 1, 2, 3, 4, 5}, {}, 2, {0, 1}},
        // Triangle 2 joins triangles 0 and 1 only after both were seen.
        {"joined late", 9, {0, 1, 2, 6, 7, 8, 3, 4, 5, 2, 3, 6}, {}, 1, {0, 0, 0, 0}},
        {"interleaved patches", 9, {0, 1, 2, 6, 7, 8, 3, 4, 1, 5, 6, 8}, {}, 2, {0, 1, 0, 1}},
        // The shared vertices decide, not the split corners.
        {"original triangles", 6, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 2, 3, 4}, 1, {0, 0}},
        {"no triangles", 3, {}, {}, 0, {}},
    };
    // No frame set is needed, since detectRegions gets its input through the cut passed to it.
    KRBulkCalculation calc(nullptr, 0);
    for (const Case& c : cases)
    {
        KRFeatureExtractionResult r;
        BulkCut(r, c.vertices, c.tri, c.original);
        // The leftover 99 shows that the output is replaced and not appended to; with no triangles
        // it must come back empty.
        std::vector<size_t> regions = {99};
        EXPECT_EQ(c.count, calc.detectRegions(r, &regions)) << c.name;
        EXPECT_EQ(c.regions, regions) << c.name;
    }
}

// Mended: a corner beyond the vertices was asserted and then used as an
// index into the node regions; the cut now has no regions.
TEST(BulkCalculation, CornerBeyondTheVerticesGivesNoRegions)
{
    KRBulkCalculation calc(nullptr, 0);
    struct Case { unsigned int corner; size_t count; };
    // With three vertices, 2 is the last valid index and 3 the first one beyond, so the pair tests
    // both sides of the limit.
    for (const Case& c : {Case{2, 1}, Case{3, 0}})
    {
        KRFeatureExtractionResult r;
        BulkCut(r, 3, {0, 1, c.corner});
        // Lets execution continue past a failed assertion and counts it, so the return value
        // behind the assertion can be checked too.
        asserttest::ContinueOnAssert asserts;
        std::vector<size_t> regions;
        EXPECT_EQ(c.count, calc.detectRegions(r, &regions)) << c.corner;
        EXPECT_EQ(c.count, regions.size()) << c.corner;
        // The text must match the asserted condition in the calculation. It names v3 because the
        // bad index is the third corner of the triangle.
        EXPECT_EQ(c.count == 0 ? 1u : 0u, asserts.countOf("v3 < nodeCount")) << c.corner;
    }
}

TEST(BulkCalculation, TriangleAreaInSinglePrecision)
{
    const std::vector<zvl::Vector3<float>> v = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {1, 1, 0}};
    // Triangle 0 has legs 2 and 3 and so area 3; triangle 1 has base 2 and height 1 and so area 1.
    // Triangle 2 repeats vertex 0, triangle 3 names vertex 7 of four, and index 4 lies just past
    // the four triangles. The results are small whole numbers, exact in single precision, so they
    // can be compared with EXPECT_EQ.
    const std::vector<unsigned int> tri = {0, 1, 2, 0, 1, 3, 0, 0, 1, 0, 1, 7};
    const zvl::Array<zvl::Vector3<float>> vertices(v.data(), v.size());
    const zvl::Array<unsigned int> indices(tri.data(), tri.size());
    struct Case { size_t t; double area; };
    // Degenerate, a corner beyond the vertices and a triangle beyond the list: 0.
    for (const Case& c : {Case{0, 3.0}, Case{1, 1.0}, Case{2, 0.0}, Case{3, 0.0}, Case{4, 0.0}})
        EXPECT_EQ(c.area, KRBulkCalculation::triangleArea(indices, vertices, c.t)) << c.t;
}

TEST(BulkCalculation, ValuesStartUndefined)
{
    // DBL_MAX marks a statistic that was not computed, while counts start at 0 and the index at
    // -1. Later tests rely on this to tell a missing statistic from a real value of 0.
    const KRBulkValues values;
    for (double f : {values.fSurfaceMin, values.fSurfaceIntegral, values.fVolumeNodeAverage, values.fSurfaceArea,
                     values.fVolume})
        EXPECT_EQ(DBL_MAX, f);
    EXPECT_EQ(-1, values.iGeometryIndex);
    EXPECT_EQ(0, values.iNumElements);
    EXPECT_EQ(KR_UNDEFINED_VECTOR, values.vBoxCenter);
    EXPECT_EQ(0, values.avTriangleVertices.GetNumItems());
}

TEST(BulkCalculation, LoadedResultIsPresentAndAMissingOneIsLoadedOrRefused)
{
    partfeattest::PartFeatModel model("bulk-load");
    KRBulkCalculation calc(model.frameSet.p(), 0);
    EXPECT_TRUE(calc.makeSureResultIsLoaded(KRFEM_RESTYPE_SCALAR, KRResultID(1, -1)));
    EXPECT_TRUE(calc.makeSureResultIsLoaded(KRFEM_RESTYPE_VECTOR, KRResultID(3, -1)));
    EXPECT_TRUE(calc.makeSureResultIsLoaded(KRFEM_RESTYPE_DISPLACEMENT, KRResultID(4, -1)));
    // No such result in the file: the load fails.
    EXPECT_FALSE(calc.makeSureResultIsLoaded(KRFEM_RESTYPE_SCALAR, KRResultID(42, -1)));
    // A frame that does not exist has no state.
    KRBulkCalculation outside(model.frameSet.p(), 3);
    // The missing state trips an assertion before the function returns false, so the assertion has
    // to be let through to see the result.
    asserttest::ContinueOnAssert asserts;
    EXPECT_FALSE(outside.makeSureResultIsLoaded(KRFEM_RESTYPE_SCALAR, KRResultID(1, -1)));
    EXPECT_EQ(1u, asserts.countOf("state"));
}

// The floor model: two unit hexahedra drawn by their floor (face 0 of each),
// node scalar 1 = 10 + n, node vector 3 = (1, n, 0).
struct BulkFloor : surfacepathtest::FloorPathModel
{
    BulkFloor()
    {
        // The floor has four triangles, two per hexahedron, and each needs the local face it lies
        // on. Surface values are gathered by element and face, so the two triangles of a
        // hexahedron become one surface item.
        const std::vector<unsigned char> faces = {0, 0, 0, 0};
        model.pPart->GetVizDataIFS()->trianglesSourceElementSurfaceLocalIndices =
            new zvl::Array<unsigned char>(faces.data(), faces.size());
    }
};

TEST(BulkCalculation, PartValuesOverTheSurfaceAndTheVolume)
{
    BulkFloor m;
    KRBulkCalculation calc(m.model.frameSet.p(), 0);
    const KRPartInstanceID id = m.model.pPart->GetID();
    KRBulkValues v;
    KRString message;
    ASSERT_TRUE(calc.getPartValues(id, KRFEM_RESTYPE_SCALAR, KRResultID(1, -1), &v, &message));
    // The geometry index is filled from the model ID of the part instance, not from its part
    // index.
    EXPECT_EQ(id.iModelID, v.iGeometryIndex);
    EXPECT_EQ(id.iID, v.iPartID);
    // Floor faces: nodes (0 1 4 3) and (1 2 5 4), each of area 1.
    struct Row { const char* name; double actual; double expected; };
    // Face 0 averages 10, 11, 14 and 13 to 12, and the second face averages 11, 12, 15 and 14 to
    // 13. With unit areas the integral is 12 + 13 = 25. The nodal rows take single nodes: 0..5 on
    // the floor give 10..15, and 0..11 in the volume give 10..21. Element values 15 and 16 over
    // unit volumes integrate to 31.
    const Row rows[] = {
        {"surface min", v.fSurfaceMin, 12},       {"surface max", v.fSurfaceMax, 13},
        {"surface average", v.fSurfaceAverage, 12.5}, {"surface integral", v.fSurfaceIntegral, 25},
        {"surface area", v.fSurfaceArea, 2},      {"surface node min", v.fSurfaceNodeMin, 10},
        {"surface node max", v.fSurfaceNodeMax, 15}, {"surface node average", v.fSurfaceNodeAverage, 12.5},
        // Element values are the means of their eight nodes: 15 and 16.
        {"volume", v.fVolume, 2},                 {"volume min", v.fVolumeMin, 15},
        {"volume max", v.fVolumeMax, 16},         {"volume average", v.fVolumeAverage, 15.5},
        {"volume integral", v.fVolumeIntegral, 31}, {"volume node min", v.fVolumeNodeMin, 10},
        {"volume node max", v.fVolumeNodeMax, 21}, {"volume node average", v.fVolumeNodeAverage, 15.5},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(r.expected, r.actual, 1e-12) << r.name;
    // Surface items are element faces, not triangles: four triangles give two items.
    EXPECT_EQ(2, v.iNumSurfaceItems);
    EXPECT_EQ(12, v.iNumNodes);
    EXPECT_EQ(2, v.iNumElements);
    // The box encloses the drawn floor, so its upper z is 0 although the hexahedra are one unit
    // high.
    EXPECT_EQ(KRVector(0, 0, 0), v.vBoxMin);
    EXPECT_EQ(KRVector(2, 1, 0), v.vBoxMax);
    EXPECT_EQ(KRVector(1, 0.5, 0), v.vBoxCenter);
}

// A vector counts along the surface normal on the surface and by its length
// in the volume.
TEST(BulkCalculation, VectorValuesAlongTheNormalAndByLength)
{
    BulkFloor m;
    KRBulkCalculation calc(m.model.frameSet.p(), 0);
    KRBulkValues v;
    // The message argument may be null when the caller does not want the text.
    ASSERT_TRUE(calc.getPartValues(m.model.pPart->GetID(), KRFEM_RESTYPE_VECTOR, KRResultID(3, -1), &v, nullptr));
    EXPECT_NEAR(0.0, v.fSurfaceMin, 1e-12); // (1, n, 0) lies in the floor
    EXPECT_NEAR(0.0, v.fSurfaceMax, 1e-12);
    EXPECT_NEAR(std::sqrt(26.0), v.fVolumeMin, 1e-12); // means (1, 5, 0) and (1, 6, 0)
    EXPECT_NEAR(std::sqrt(37.0), v.fVolumeMax, 1e-12);
    EXPECT_EQ(DBL_MAX, v.fSurfaceNodeMin); // nodal statistics are for scalars
    EXPECT_EQ(DBL_MAX, v.fVolumeNodeMin);
}

TEST(BulkCalculation, UndefinedSurfaceValueAddsOnlyItsArea)
{
    BulkFloor m;
    // Changes the values of the already loaded result in place, so the calculation below works on
    // them without loading again.
    KRDataPartScalarResult* pScalar = m.model.pState->GetScalarPart(m.model.pPart->GetID(), KRResultID(1, -1));
    // The second floor face (nodes 1 2 5 4) has no defined node; the first keeps 0 and 3.
    for (int n : {1, 2, 4, 5})
        (*pScalar->GetResults())[n] = DBL_MAX;
    KRBulkCalculation calc(m.model.frameSet.p(), 0);
    KRBulkValues v;
    ASSERT_TRUE(calc.getPartValues(m.model.pPart->GetID(), KRFEM_RESTYPE_SCALAR, KRResultID(1, -1), &v, nullptr));
    EXPECT_NEAR(2.0, v.fSurfaceArea, 1e-12);
    EXPECT_EQ(2, v.iNumSurfaceItems);
    // The first face averages its remaining nodes, (10 + 13) / 2 = 11.5. The second face has no
    // value, so it is left out of the average, maximum and integral, yet its area and its item
    // still count. Dividing by both items would give 5.75 instead.
    EXPECT_NEAR(11.5, v.fSurfaceAverage, 1e-12);
    EXPECT_NEAR(11.5, v.fSurfaceMax, 1e-12);
    EXPECT_NEAR(11.5, v.fSurfaceIntegral, 1e-12);
}

namespace {

// Running statistics of the reference below, added in the order given.
struct BulkReferenceStats
{
    // The limits start far outside the value range of the tests, so the first defined value
    // replaces both of them.
    double fMin = 1e300, fMax = -1e300, fSum = 0.0;
    int iCount = 0;
    // Tells the caller whether the value counted, so that an area or volume weighted integral can
    // skip the same items as the sum.
    bool Add(double f)
    {
        // DBL_MAX, about 1.8e308, marks an undefined value and fails this comparison. Writing it
        // as a negated less-than rejects NaN as well.
        if (!(f < 1e308))
            return false;
        fMin = std::min(fMin, f);
        fMax = std::max(fMax, f);
        fSum += f;
        ++iCount;
        return true;
    }
};

// A random small part on the floor model: a block of 1..3 hexahedra per
// direction with jittered nodes and random node values, drawn by random
// triangles, each naming a random element and face and three of its nodes
// (one render vertex per node).
void MakeRandomBulkPart(BulkFloor& m, std::mt19937& rng)
{
    std::uniform_int_distribution<int> dim(1, 3);
    // Grid nodes are one unit apart, so a shift of at most 0.3 on either side leaves neighbours at
    // least 0.4 apart along their axis and the hexahedra cannot collapse.
    std::uniform_real_distribution<double> jitter(-0.3, 0.3), value(-50.0, 50.0);
    // Braces evaluate from left to right, so the three sizes are drawn from the generator in a
    // fixed order.
    const krtest::HexGrid grid{dim(rng), dim(rng), dim(rng)};
    const int iNumNodes = (grid.nx + 1) * (grid.ny + 1) * (grid.nz + 1);
    KRVectorArray* pPositions = new KRVectorArray;
    std::vector<zvl::Vector3<float>> vertices;
    KRRealArray afValues;
    for (int n = 0; n < iNumNodes; ++n)
    {
        // Splits the node number with x running fastest. For nx = 2 and ny = 1, node 7 gives i = 7
        // % 3 = 1, j = (7 / 3) % 2 = 0 and k = 7 / 6 = 1.
        const int i = n % (grid.nx + 1), j = (n / (grid.nx + 1)) % (grid.ny + 1), k = n / ((grid.nx + 1) * (grid.ny + 1));
        const KRVector p(i + jitter(rng), j + jitter(rng), k + jitter(rng));
        pPositions->AddGrow(p);
        // The drawn vertices are the nodes rounded to single precision. Surface areas come from
        // these and volumes from the double positions, so the reference must take each from the
        // same source.
        vertices.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
        afValues.AddGrow(value(rng));
    }
    zvl::ref<KRNodes> nodes(new KRNodes(pPositions, nullptr, nullptr));
    nodes->ComputeBoundingBox();
    zvl::ref<KRDataFEMElements> hexes(krtest::MakeHexBlock(grid));
    KRPart* pPart = m.model.pPart;
    // Elements, nodes and values are exchanged together. The data part and the display part both
    // get the new nodes, because one left with those of the floor would not fit the new element
    // numbers.
    pPart->GetDataPart()->SetElements(hexes.p());
    pPart->GetDataPart()->SetNodes(nodes.p());
    pPart->SetNodes(nodes.p());
    m.model.pState->GetScalarPart(pPart->GetID(), KRResultID(1, -1))->CopyResults(afValues);

    // Corners are drawn independently, so a triangle may repeat a node and have no area, and its
    // named face need not contain its corners. That is enough here, as the test is about the order
    // of adding. At least one triangle is drawn, so the reference averages have something to
    // divide by.
    std::uniform_int_distribution<int> element(0, grid.NumElements() - 1), face(0, 5), corner(0, 7),
        count(1, 40);
    std::vector<unsigned int> tri, src, orig;
    std::vector<unsigned char> faces;
    const int iNumTriangles = count(rng);
    for (int t = 0; t < iNumTriangles; ++t)
    {
        const int e = element(rng);
        const int* piNodes = hexes->GetElementNodes(e);
        for (int k = 0; k < 3; ++k)
            tri.push_back(static_cast<unsigned int>(piNodes[corner(rng)]));
        src.push_back(static_cast<unsigned int>(e));
        faces.push_back(static_cast<unsigned char>(face(rng)));
    }
    // Render vertex n stands for node n, so the corner numbers taken from the elements serve
    // directly as triangle indices.
    for (int n = 0; n < iNumNodes; ++n)
        orig.push_back(static_cast<unsigned int>(n));
    zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
    ifs->setTriangleIndices(new zvl::Array<unsigned int>(tri.data(), tri.size()),
                            static_cast<unsigned int>(iNumNodes - 1));
    ifs->trianglesVertexOrigIndices = new zvl::Array<unsigned int>(orig.data(), orig.size());
    ifs->trianglesSourceElementIndices = new zvl::Array<unsigned int>(src.data(), src.size());
    ifs->trianglesSourceElementSurfaceLocalIndices = new zvl::Array<unsigned char>(faces.data(), faces.size());
    pPart->SetVizDataIFS(ifs.p());
    zvl::ref<KRVizDataVertices> vizVertices = new KRVizDataVertices;
    vizVertices->setTrianglesVertexArray(new KRVizDataVertices::VertexArray(vertices.data(), vertices.size()));
    pPart->SetVizDataVertices(vizVertices.p());
    // The box is computed last, once the new nodes and render vertices are in place.
    pPart->ComputeBoundingBox(true);
}

} // namespace

// The flat sorted keys must add exactly as ordered maps and sets would: each
// element surface's triangle areas in triangle order, the surfaces by
// ascending (face, element), the nodes ascending. Compared bit for bit.
TEST(BulkCalculation, PartValuesAddInAscendingKeyOrderLikeOrderedMaps)
{
    // The fixed seed repeats the same cases from run to run with the same standard library, so the
    // case number in a failure message can be looked up again.
    std::mt19937 rng(57);
    for (int iCase = 0; iCase < 25; ++iCase)
    {
        BulkFloor m;
        MakeRandomBulkPart(m, rng);
        const KRPart* pPart = m.model.pPart;
        const KRDataFEMElements* pElements = pPart->GetDataPart()->GetElements();
        const KRNodes* pNodes = pPart->GetCurrentNodes();
        const KRDataPartScalarResult* pScalar = m.model.Scalar(1);
        const KRVizDataIFS* pIFS = pPart->GetVizDataIFS();
        const zvl::Array<unsigned int>& src = *pIFS->trianglesSourceElementIndices;
        const zvl::Array<unsigned char>& faces = *pIFS->trianglesSourceElementSurfaceLocalIndices;

        // The key has the face first, so (0, 5) comes before (1, 0). A new key starts at 0.0, and
        // the areas of its triangles are then added in triangle order.
        std::map<std::pair<unsigned char, unsigned int>, double> surfaceAreas;
        std::set<int> surfaceNodes;
        for (size_t t = 0; t < src.size(); ++t)
        {
            surfaceAreas[{faces[t], src[t]}] += KRBulkCalculation::triangleArea(
                *pIFS->trianglesIndices(), *pPart->GetVizDataVertices()->trianglesVertexArray(), t);
            // Corners are translated to nodes before they go into the set, so a node shared by
            // several triangles enters the nodal statistics once.
            for (int k = 0; k < 3; ++k)
                surfaceNodes.insert(pPart->GetPolygonNode(static_cast<int>(t), k));
        }
        BulkReferenceStats surface, surfaceNode, volume, volumeNode;
        double fArea = 0.0, fSurfaceIntegral = 0.0, fVolume = 0.0, fVolumeIntegral = 0.0;
        // Rounding makes floating-point sums depend on their order: (0.1 + 0.2) + 0.3 and 0.1 +
        // (0.2 + 0.3) differ in the last bit. The loop must therefore follow the map's order for
        // an exact comparison to hold.
        for (const auto& entry : surfaceAreas)
        {
            // The area is added before the value is tested, so a surface without a value still
            // contributes its area.
            fArea += entry.second;
            const double f = pScalar->GetElementSurfaceValue(static_cast<int>(entry.first.second), entry.first.first,
                                                              pElements, nullptr);
            if (surface.Add(f))
                fSurfaceIntegral += entry.second * f;
        }
        for (int n : surfaceNodes)
            surfaceNode.Add(pScalar->GetValue(n));
        // Collected over the eight corners of the hexahedra and evaluated in ascending order after
        // the loop, so a node shared by up to eight elements counts once.
        std::set<int> volumeNodes;
        for (int e = 0; e < pElements->GetNumElements(); ++e)
        {
            const double fElementVolume = pElements->GetElementVolume(e, pNodes);
            fVolume += fElementVolume;
            const double f = pScalar->GetElementValue(e, pElements, nullptr, KR_INTERPOLATION_AVERAGE, nullptr);
            if (volume.Add(f))
                fVolumeIntegral += fElementVolume * f;
            for (int k = 0; k < 8; ++k)
                volumeNodes.insert(pElements->GetElementNodes(e)[k]);
        }
        for (int n : volumeNodes)
            volumeNode.Add(pScalar->GetValue(n));

        KRBulkCalculation calc(m.model.frameSet.p(), 0);
        KRBulkValues v;
        ASSERT_TRUE(calc.getPartValues(pPart->GetID(), KRFEM_RESTYPE_SCALAR, KRResultID(1, -1), &v, nullptr));
        struct Row { const char* name; double actual; double expected; };
        // These rows are compared with EXPECT_EQ, not with a tolerance. A change that sums in
        // another order, for instance by element before face, can fail here although its results
        // look the same when printed.
        const Row rows[] = {
            {"surface area", v.fSurfaceArea, fArea},
            {"surface min", v.fSurfaceMin, surface.fMin},
            {"surface max", v.fSurfaceMax, surface.fMax},
            {"surface average", v.fSurfaceAverage, surface.fSum / surface.iCount},
            {"surface integral", v.fSurfaceIntegral, fSurfaceIntegral},
            {"surface node min", v.fSurfaceNodeMin, surfaceNode.fMin},
            {"surface node max", v.fSurfaceNodeMax, surfaceNode.fMax},
            {"surface node average", v.fSurfaceNodeAverage, surfaceNode.fSum / surfaceNode.iCount},
            {"volume", v.fVolume, fVolume},
            {"volume min", v.fVolumeMin, volume.fMin},
            {"volume max", v.fVolumeMax, volume.fMax},
            {"volume average", v.fVolumeAverage, volume.fSum / volume.iCount},
            {"volume integral", v.fVolumeIntegral, fVolumeIntegral},
            {"volume node average", v.fVolumeNodeAverage, volumeNode.fSum / volumeNode.iCount},
        };
        for (const Row& r : rows)
            EXPECT_EQ(r.expected, r.actual) << r.name << " in case " << iCase;
        // The count must equal the number of distinct pairs of face and element, however many
        // triangles fall on one pair.
        EXPECT_EQ(static_cast<int>(surfaceAreas.size()), v.iNumSurfaceItems) << iCase;
    }
}

TEST(BulkCalculation, PartValuesRefuseWithTheirMessage)
{
    BulkFloor m;
    const KRPartInstanceID id = m.model.pPart->GetID();
    KRPartInstanceID missing = id;
    missing.iID = 999;
    struct Case { int frame; KRPartInstanceID part; int result; bool stripRender; const char* message; };
    // The last case strips the render vertices from the model shared by the cases, and they are
    // not restored. A new case that needs a drawable part has to go before it.
    const Case cases[] = {
        {1, id, 1, false, "Illegal frame index specified: 1. Num frames: 1"},
        {0, missing, 1, false, "Part not found."},
        {0, id, 42, false, "Error loading result. Does the result with id: 42 exist?"},
        {0, id, 1, true, "Part empty."},
    };
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    for (const Case& c : cases)
    {
        if (c.stripRender)
            m.model.pPart->SetVizDataVertices(nullptr);
        KRBulkCalculation calc(m.model.frameSet.p(), c.frame);
        KRBulkValues v;
        // A recognisable value that a refused call must leave alone; it is checked at the end of
        // the loop.
        v.iNumNodes = 7;
        KRString message;
        EXPECT_FALSE(calc.getPartValues(c.part, KRFEM_RESTYPE_SCALAR, KRResultID(c.result, -1), &v, &message));
        EXPECT_EQ(KRString(c.message), message) << c.message;
        // The text has to be the last one logged, since loading may log messages of its own before
        // it.
        EXPECT_EQ(c.message, log.messages().back());
        EXPECT_EQ(7, v.iNumNodes); // untouched
    }
}

// Plane 10 cuts the floor model at z = 0.5 in two patches: a unit square
// over hexahedron 0 (x 0..1) and a half-unit strip over hexahedron 1
// (x 1.5..2), each as two triangles, with the cut's own node scalar 100 + v.
// Plane 20 clips behind x = 1.25 when asked to.
struct BulkCutFloor : BulkFloor
{
    // Handed to the frame's cut plane list in the constructor and kept here so that a test can
    // reach the extraction results.
    KRDisplayCutPlane* pPlane = new KRDisplayCutPlane;

    explicit BulkCutFloor(bool bClipping)
    {
        KRCutPlaneManager* pManager = model.frameSet->GetCutPlaneManager();
        // The manager is addressed by the index that Add returns, while the tests ask for the
        // plane by its ID 10.
        const int iIndex = pManager->Add(10, false);
        pManager->SetPos(iIndex, KRVector(0, 0, 0.5));
        pManager->SetNormal(iIndex, KRVector(0, 0, 2));
        // The cut carries node values for this scalar alone. Nodal statistics are expected when
        // this result is requested and stay undefined for another one.
        pManager->GetParameters(iIndex)->SetMapScalarID(KRResultID(1, -1));
        const int iClip = pManager->Add(20, false);
        // The plane stands in the gap between the patches, which end at x = 1 and start at x =
        // 1.5, so no triangle is split by it. With the normal along +x, the square lies behind the
        // plane and the strip in front.
        pManager->SetPos(iClip, KRVector(1.25, 0, 0));
        pManager->SetNormal(iClip, KRVector(1, 0, 0));
        pManager->GetAttributes(iClip)->SetUseClipping(bClipping);
        // The frame gets one display plane per manager entry, in the same order, so the list
        // position agrees with the manager index.
        model.pFrame->GetCutPlaneList()->Add(pPlane);
        model.pFrame->GetCutPlaneList()->Add(new KRDisplayCutPlane);
        // Taken after the mapped scalar has been set, so that the display plane's computed
        // parameters name it too.
        pPlane->SetComputedParameters(*pManager->GetParameters(iIndex));
        KRFeatureExtractionResult* pResult = new KRFeatureExtractionResult;
        const std::vector<zvl::Vec3f> v = {{0, 0, 0.5f}, {1, 0, 0.5f}, {1, 1, 0.5f}, {0, 1, 0.5f},
                                           {1.5f, 0, 0.5f}, {2, 0, 0.5f}, {2, 1, 0.5f}, {1.5f, 1, 0.5f}};
        // Vertices 0..3 are the square and 4..7 the strip. The triangles alternate between them,
        // starting with the strip, so the strip becomes region 0 although its vertices and its
        // element have the higher numbers. The source elements below follow the same alternation.
        const std::vector<unsigned int> tri = {4, 5, 6, 0, 1, 2, 4, 6, 7, 0, 2, 3};
        const std::vector<unsigned int> src = {1, 0, 1, 0};
        pResult->vertexArray = new zvl::Array<zvl::Vec3f>(v.data(), v.size());
        pResult->trianglesIndices = new zvl::Array<unsigned int>(tri.data(), tri.size());
        pResult->trianglesSourceElementIndices = new zvl::Array<unsigned int>(src.data(), src.size());
        pResult->partInstanceID = model.pPart->GetID();
        pResult->partIndex = model.pPart->GetPartIndex();
        KRDataPartScalarResult* pScl = new KRDataPartScalarResult;
        pScl->SetResultMapping(KRFEM_RESMAPPING_NODES);
        KRRealArray* pValues = new KRRealArray;
        // Values from 100 upwards cannot be mistaken for the part's own 10..21, so the nodal rows
        // prove that the cut's values were used.
        for (int n = 0; n < 8; ++n)
            pValues->AddGrow(100.0 + n);
        pScl->SetResults(pValues);
        pResult->pDataScl = pScl;
        pPlane->AddFeatureExtractionResults(pResult);
    }
};

TEST(BulkCalculation, CutRegionsGetOneRecordEach)
{
    BulkCutFloor m(false);
    KRBulkCalculation calc(m.model.frameSet.p(), 0);
    // One record is there beforehand, so the two regions must land at positions 1 and 2.
    std::vector<KRBulkValues> records(1); // appended to
    ASSERT_TRUE(calc.getCutplaneValues(10, KRFEM_RESTYPE_SCALAR, KRResultID(1, -1), true, &records, nullptr));
    ASSERT_EQ(3u, records.size());
    // Region 0 holds the lowest triangle: the strip over hexahedron 1 (value 16).
    struct Row { double value, area, volume, nodeMin, nodeMax, nodeAverage; KRVector boxMin, boxMax; };
    // The surface value is the mean of the cut hexahedron, so the strip integrates to 16 * 0.5 =
    // 8. The volume is that of the whole hexahedron, 1, not the share covered by the cut. The
    // nodal average runs over triangle corners and counts the diagonal twice: 632 / 6 is about
    // 105.33 for the strip, where its four vertices taken once would give 105.5.
    const Row rows[] = {
        {16, 0.5, 1, 104, 107, (104 + 105 + 106 + 104 + 106 + 107) / 6.0, {1.5, 0, 0.5}, {2, 1, 0.5}},
        {15, 1, 1, 100, 103, (100 + 101 + 102 + 100 + 102 + 103) / 6.0, {0, 0, 0.5}, {1, 1, 0.5}},
    };
    for (int i = 0; i < 2; ++i)
    {
        const KRBulkValues& v = records[static_cast<size_t>(i) + 1];
        const Row& r = rows[i];
        EXPECT_EQ(m.model.pPart->GetID().iID, v.iPartID) << i;
        EXPECT_EQ(m.model.pPart->GetID().iModelID, v.iGeometryIndex) << i;
        EXPECT_NEAR(r.value, v.fSurfaceMin, 1e-12) << i;
        EXPECT_NEAR(r.value, v.fSurfaceMax, 1e-12) << i;
        EXPECT_NEAR(r.value, v.fSurfaceAverage, 1e-12) << i;
        EXPECT_NEAR(r.value * r.area, v.fSurfaceIntegral, 1e-12) << i;
        EXPECT_NEAR(r.area, v.fSurfaceArea, 1e-12) << i;
        EXPECT_NEAR(r.volume, v.fVolume, 1e-12) << i;
        EXPECT_NEAR(r.nodeMin, v.fSurfaceNodeMin, 1e-12) << i;
        EXPECT_NEAR(r.nodeMax, v.fSurfaceNodeMax, 1e-12) << i;
        EXPECT_NEAR(r.nodeAverage, v.fSurfaceNodeAverage, 1e-12) << i;
        EXPECT_EQ(r.boxMin, v.vBoxMin) << i;
        EXPECT_EQ(r.boxMax, v.vBoxMax) << i;
        EXPECT_EQ(4, v.iNumNodes) << i;
        EXPECT_EQ(1, v.iNumElements) << i;
        EXPECT_EQ(1, v.iNumSurfaceItems) << i;
        // Two triangles with three corners each, filled because the call passed true for the
        // triangle vertices; the call with false below leaves the array empty.
        EXPECT_EQ(6, v.avTriangleVertices.GetNumItems()) << i;
    }
    // Another result than the plane maps: no nodal statistics.
    std::vector<KRBulkValues> vectors;
    ASSERT_TRUE(calc.getCutplaneValues(10, KRFEM_RESTYPE_VECTOR, KRResultID(3, -1), false, &vectors, nullptr));
    ASSERT_EQ(2u, vectors.size());
    EXPECT_EQ(DBL_MAX, vectors[0].fSurfaceNodeMin);
    EXPECT_NEAR(0.0, vectors[0].fSurfaceMax, 1e-12); // (1, n, 0) along the normal z
    EXPECT_EQ(0, vectors[0].avTriangleVertices.GetNumItems());
}

// Left open and decided: a region whose triangles are all clipped keeps its
// record, with no area and an undefined box.
TEST(BulkCalculation, ClippingPlaneDropsTheTrianglesBehindIt)
{
    for (bool bClipping : {false, true})
    {
        BulkCutFloor m(bClipping);
        KRBulkCalculation calc(m.model.frameSet.p(), 0);
        std::vector<KRBulkValues> records;
        ASSERT_TRUE(calc.getCutplaneValues(10, KRFEM_RESTYPE_SCALAR, KRResultID(1, -1), false, &records, nullptr));
        // Both runs must give two records, so position 0 remains the strip and position 1 the
        // square whether or not clipping is on.
        ASSERT_EQ(2u, records.size());
        // The unit square over hexahedron 0 lies behind x = 1.25.
        const KRBulkValues& square = records[1];
        // When clipped, the square has no area, no element and an undefined box. This shows that
        // the element is counted through the triangles that remain, not through the region's
        // original list.
        EXPECT_NEAR(bClipping ? 0.0 : 1.0, square.fSurfaceArea, 1e-12) << bClipping;
        EXPECT_EQ(bClipping ? 0 : 1, square.iNumElements) << bClipping;
        EXPECT_EQ(bClipping ? KR_UNDEFINED_VECTOR : KRVector(0.5, 0.5, 0.5), square.vBoxCenter) << bClipping;
        EXPECT_NEAR(0.5, records[0].fSurfaceArea, 1e-12) << bClipping; // a plane never clips its own cut
    }
}

TEST(BulkCalculation, CutValuesRefuseWithTheirMessage)
{
    BulkCutFloor m(false);
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    struct Case { int frame; int plane; int result; const char* message; };
    const Case cases[] = {
        {2, 10, 1, "Illegal frame index specified: 2. Num frames: 1"},
        {0, 30, 1, "Cutting plane not found."},
        {0, 10, 42, "Error loading result. Does the result with id: 42 exist?"},
    };
    // The frame index is fixed when the calculation is constructed, so each case makes its own.
    // The refusal must leave the list empty, without a half-filled record.
    for (const Case& c : cases)
    {
        KRBulkCalculation calc(m.model.frameSet.p(), c.frame);
        std::vector<KRBulkValues> records;
        KRString message;
        EXPECT_FALSE(calc.getCutplaneValues(c.plane, KRFEM_RESTYPE_SCALAR, KRResultID(c.result, -1), false, &records,
                                            &message));
        EXPECT_EQ(KRString(c.message), message) << c.message;
        EXPECT_EQ(c.message, log.messages().back());
        EXPECT_TRUE(records.empty());
    }
}

// Mended: a cut whose corners name vertices it does not have gives no record.
TEST(BulkCalculation, CutWithACornerBeyondItsVerticesGivesNoRecord)
{
    BulkCutFloor m(false);
    // Entry 4 is the second corner of triangle 1, which is why the expected assertion names v2.
    // The cut has eight vertices, so 99 is far outside.
    KRFeatureExtractionResult* pResult = m.pPlane->GetFeatureExtractionResults(0);
    (*pResult->trianglesIndices)[4] = 99;
    KRBulkCalculation calc(m.model.frameSet.p(), 0);
    std::vector<KRBulkValues> records;
    asserttest::ContinueOnAssert asserts;
    // The call still succeeds: the plane exists and the result is loaded, and a cut without
    // regions just adds nothing. An empty list alone therefore does not mean a refusal; the return
    // value tells the two apart.
    EXPECT_TRUE(calc.getCutplaneValues(10, KRFEM_RESTYPE_SCALAR, KRResultID(1, -1), false, &records, nullptr));
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(1u, asserts.countOf("v2 < nodeCount"));
}

} // namespace
