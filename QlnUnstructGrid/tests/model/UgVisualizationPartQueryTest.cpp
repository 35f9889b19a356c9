// The visible geometry of display parts after a model update: part 4 is a
// unit hexahedron (nodes 0 to 7) with a beam from node 0 to node 8 and a
// point element at node 9; part 5 is a quad. The scalar 1 per node is shown
// as fringes on request.

#include "UgModelTestSupport.h"

#include "qlnUgDataElements.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodes.h"
#include "qlnUgDataPart.h"
#include "qlnUgDataPartScalar.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgDataState.h"
#include "qlnUgElement.h"
#include "qlnUgVisualizationPartQuery.h"
#include "Query/qlnUgVisualizationPartQuery_p.h"

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "Foundation/KROMatrix4.h"

#include "qlnImage.h"

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace qln::ug;

namespace {

// Builds the one state the tests share. In each pass of the loop a part gets its nodes and
// elements and joins the geometry, and its values join the scalar. The values are given no part
// id, so they are added in the same order as the parts.
qln::PtrRef<DataState> ugVisState()
{
    qln::PtrRef<DataState> state = new DataState(1, 1);
    qln::PtrRef<DataGeometry> geometry = new DataGeometry;
    qln::PtrRef<DataResultScalar> scalar = new DataResultScalar(1, PER_NODE);
    for (int partId : {4, 5})
    {
        qln::PtrRef<DataPart> part = new DataPart(partId);
        qln::PtrRef<DataNodes> nodes = new DataNodes(false);
        std::vector<qln::Vec3d> positions;
        qln::PtrRef<DataElements> elements = new DataElements(false, 0);
        if (partId == 4)
        {
            // Integer division turns the index into corner bits, i = 4x + 2y + z. Node 6 gives 6 /
            // 4 = 1, (6 % 4) / 2 = 1 and 6 % 2 = 0, that is (1, 1, 0). Tests that compare
            // positions rebuild the corners with the same formula.
            for (int i = 0; i < 8; ++i) positions.push_back(qln::Vec3d(i / 4, (i % 4) / 2, i % 2));
            positions.push_back(qln::Vec3d(-1, 0, 0));
            positions.push_back(qln::Vec3d(-2, 0, 0));
            // The corners go around the face z = 0 (0, 4, 6, 2) and then around z = 1 in the same
            // sense (1, 5, 7, 3). Plain 0 to 7 would give twisted faces, since nodes 1 and 2 are
            // not neighbours. The order of the three calls also fixes the element indices the
            // tests expect: 0 hexahedron, 1 beam, 2 point.
            elements->addElement(Element::HEXAHEDRONS, {0, 4, 6, 2, 1, 5, 7, 3});
            elements->addElement(Element::BEAMS, {0, 8});
            elements->addElement(Element::POINTS, {9});
        }
        else
        {
            positions = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
            elements->addElement(Element::QUADS, {0, 1, 2, 3});
        }
        nodes->setNodes(positions);
        part->setNodes(nodes.p());
        part->setElements(elements.p());
        geometry->addPart(part.p());
        qln::PtrRef<DataPartScalar> values = new DataPartScalar;
        std::vector<double> v;
        // A per-node scalar needs one value for each node, so the loop follows the positions: ten
        // values for part 4 and four for part 5, each equal to its node index.
        for (size_t i = 0; i < positions.size(); ++i) v.push_back(static_cast<double>(i));
        values->setValues(v);
        scalar->addPart(values.p());
    }
    // Index 0 is the geometry index that the queries pass. The results are then asked for with
    // this same geometry.
    state->setGeometry(0, geometry.p());
    state->results(geometry.p())->addScalar(scalar.p());
    return state;
}

// Owns a data source and a model that has already been updated, so a test can query it at once.
// The checks are EXPECT because the ASSERT macros return from the function, which a constructor
// does not allow.
struct UgVisModel
{
    explicit UgVisModel(bool fringes) : source(new DataSourceMemory(6, 1)), model(new UnstructGridModel)
    {
        EXPECT_TRUE(source->addState(ugVisState().p()));
        // The directory is derived from the states the source holds, so this comes after addState
        // and before the model gets the source.
        source->updateDirectoryFromStates();
        model->setDataSource(source.p());
        // State 1 is the one added above. As it is the sole state selected, 0 is the sole valid
        // frame index in the queries.
        model->modelSpec().setStateId(1);
        if (fringes) model->modelSpec().setFringesResultId(1);
        EXPECT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
    }
    // Gives the display part of the first frame, so a test can change or inspect what the query
    // will read. The pointer is borrowed from the model's frame set and must not outlive the
    // model.
    KRPart* part(int partId)
    {
        return model->internal_krFrameSet()->GetFrame(0)->GetPartByID(KRPartInstanceID(-1, 0, -1, partId));
    }
    qln::PtrRef<DataSourceMemory> source;
    qln::PtrRef<UnstructGridModel> model;
};

// Turns a flat list of segment end points into a set of undirected edges by putting the smaller
// index first. The list 4, 0, 0, 4 gives the single edge (0, 4), so the size counts distinct
// edges. The condition i + 1 < size handles an empty list without wrapping below zero.
std::set<std::pair<unsigned int, unsigned int>> ugEdgeSet(const std::vector<unsigned int>& segments)
{
    std::set<std::pair<unsigned int, unsigned int>> edges;
    for (size_t i = 0; i + 1 < segments.size(); i += 2)
        edges.insert(std::make_pair(std::min(segments[i], segments[i + 1]), std::max(segments[i], segments[i + 1])));
    return edges;
}

} // namespace

// Uses part 4 because it has all three kinds of primitives, so the lists must merge what
// triangles, lines and points refer to.
TEST(UgVisualizationPartQuery, NodesAndElementsOfTrianglesLinesAndPointsOnceEachAscending)
{
    UgVisModel m(false);
    VisualizationPartQuery query(m.model.p(), 0, 0, 4);
    EXPECT_TRUE(query.hasTriangles());
    EXPECT_TRUE(query.hasLines());
    EXPECT_TRUE(query.hasPoints());
    // The 77 is a leftover that must vanish: visibleNodes replaces the content of its output.
    std::vector<size_t> nodes = {77};
    query.visibleNodes(&nodes);
    // Nodes 8 and 9 come in through the beam and the point. Node 0 belongs to both the hexahedron
    // and the beam and is still listed once.
    EXPECT_EQ((std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), nodes);
    std::vector<size_t> elements;
    query.visibleElements(&elements);
    EXPECT_EQ((std::vector<size_t>{0, 1, 2}), elements);

    std::vector<unsigned int> corners;
    query.visibleTriangles(&corners);
    EXPECT_EQ(36u, corners.size()) << "two triangles per hexahedron face";
    std::vector<unsigned int> indices;
    std::vector<qln::Vec3d> vertices;
    // The two calls number differently: visibleTriangles gives node indices of the part, while
    // these indices point into the returned vertices. Corner i must be the same position either
    // way, which is what the loop compares.
    query.visibleIndexedTriangles(&indices, &vertices);
    // An ASSERT, because the loop below indexes both lists with one counter.
    ASSERT_EQ(corners.size(), indices.size());
    const std::vector<qln::Vec3d> nodePositions = [] {
        std::vector<qln::Vec3d> p;
        for (int i = 0; i < 8; ++i) p.push_back(qln::Vec3d(i / 4, (i % 4) / 2, i % 2));
        return p;
    }();
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(nodePositions[corners[i]], vertices[indices[i]]) << "corner " << i;
    // The vectors still hold the triangles, so a count of 2 also shows that the output is
    // replaced. The single beam runs from node 0 to node 8, whose position is (-1, 0, 0).
    query.visibleIndexedLines(&indices, &vertices);
    ASSERT_EQ(2u, indices.size());
    EXPECT_EQ(qln::Vec3d(-1, 0, 0), vertices[indices[1]]);
    std::vector<qln::Vec3d> points;
    query.visiblePoints(&points);
    EXPECT_EQ((std::vector<qln::Vec3d>{{-2, 0, 0}}), points);
}

TEST(UgVisualizationPartQuery, ElementSurfacesBySurfaceThenElementAndAppended)
{
    UgVisModel m(false);
    VisualizationPartQuery query(m.model.p(), 0, 0, 4);
    std::vector<size_t> elements;
    std::vector<unsigned char> surfaces;
    // The six faces of element 0 come first with surfaces 0 to 5. The beam and the point have no
    // faces and carry 255, which sorts them to the end.
    query.visibleElementSurfaces(&elements, &surfaces);
    EXPECT_EQ((std::vector<size_t>{0, 0, 0, 0, 0, 0, 1, 2}), elements);
    EXPECT_EQ((std::vector<unsigned char>{0, 1, 2, 3, 4, 5, 255, 255}), surfaces);
    // Unlike visibleNodes, this query keeps what the lists hold: 8 pairs plus 8 pairs make 16, and
    // entry 8 is the start of the second run.
    query.visibleElementSurfaces(&elements, &surfaces);
    EXPECT_EQ(16u, elements.size()) << "a second call appends";
    EXPECT_EQ(16u, surfaces.size());
    EXPECT_EQ(0u, elements[8]);
}

// The distinct pairs straight from primitive lists, by surface then
// element, against sorting every primitive's pair: dense element indices (a
// word per element) and sparse ones (sorted keys), surfaces from 0 to 255
// (those past 62 outside the words), triangles past their surface list,
// lines and points, and output lists that already hold pairs.
TEST(UgVisualizationPartQuery, ElementSurfacePairsEqualSortingEveryPrimitive)
{
    // Copies the values into a reference-counted array, the form in which the function under test
    // takes its primitive lists. An empty input gives an empty array, not null.
    auto array = [](const std::vector<unsigned int>& values) {
        zvl::ref<zvl::Array<unsigned int>> a = new zvl::Array<unsigned int>;
        for (unsigned int v : values) a->add(v);
        return a;
    };
    // A fixed seed repeats the engine's sequence on each run. The distributions may map it
    // differently between standard libraries, so the expected pairs are computed and not written
    // down.
    std::mt19937 random(31);
    for (int r = 0; r < 60; ++r)
    {
        // One round in three is sparse. In the dense rounds 30 or more triangles share 40 element
        // indices, which makes repeated pairs likely; with a range of five million they are rare.
        const bool sparse = r % 3 == 2;
        const unsigned int elementRange = sparse ? 5000000u : 40u;
        std::uniform_int_distribution<unsigned int> element(0, elementRange - 1);
        // The picks crowd around 62 to 64, where the handling changes, and include 255 as a real
        // surface. That value is also given to primitives without one, so both sources must fold
        // into one pair.
        const unsigned int surfacePicks[] = {0, 1, 5, 61, 62, 63, 64, 100, 200, 254, 255};
        std::uniform_int_distribution<size_t> surfacePick(0, sizeof(surfacePicks) / sizeof(surfacePicks[0]) - 1);
        std::vector<unsigned int> triangleElements, lineElements, pointElements;
        zvl::ref<zvl::Array<unsigned char>> surfaces = new zvl::Array<unsigned char>;
        const int triangles = 30 + r;
        for (int t = 0; t < triangles; ++t)
        {
            triangleElements.push_back(element(random));
            // The last few triangles have no surface entry.
            if (t < triangles - 3) surfaces->add(static_cast<unsigned char>(surfacePicks[surfacePick(random)]));
        }
        for (int k = 0; k < r % 7; ++k) lineElements.push_back(element(random));
        for (int k = 0; k < r % 5; ++k) pointElements.push_back(element(random));
        // The references are held here for the whole round because the call below gets raw
        // pointers.
        const zvl::ref<zvl::Array<unsigned int>> tri = array(triangleElements), lines = array(lineElements),
                                                 points = array(pointElements);

        // In every fourth round the lines are passed as null, and then the expected pairs must
        // leave them out too.
        const bool withLines = r % 4 != 0;
        // The surface is the first member so that the default comparison of pairs sorts by surface
        // and then by element: (0, 9) comes before (1, 3).
        std::vector<std::pair<unsigned char, size_t>> bySurface;
        for (size_t t = 0; t < triangleElements.size(); ++t)
            bySurface.emplace_back(t < surfaces->size() ? (*surfaces)[t] : 255, triangleElements[t]);
        for (unsigned int e : lineElements)
            if (withLines) bySurface.emplace_back(255, e);
        for (unsigned int e : pointElements) bySurface.emplace_back(255, e);
        std::sort(bySurface.begin(), bySurface.end());
        // std::unique removes neighbours only, so the sort has to come first. A triangle without a
        // surface entry and a line on the same element 5 both give (255, 5) and become one pair.
        bySurface.erase(std::unique(bySurface.begin(), bySurface.end()), bySurface.end());
        // Starts with the pair the output lists already hold. It must stay in front, neither
        // sorted nor merged with the new ones. From here on the members are swapped to element
        // first.
        std::vector<std::pair<size_t, unsigned char>> expected = {{77, 9}};
        for (const auto& p : bySurface) expected.emplace_back(p.second, p.first);

        std::vector<size_t> elements = {77};
        std::vector<unsigned char> surfaceList = {9};
        ugVisAppendElementSurfaces(tri.p(), surfaces.p(), withLines ? lines.p() : nullptr, points.p(), &elements,
                                   &surfaceList);
        ASSERT_EQ(elements.size(), surfaceList.size()) << "case " << r;
        std::vector<std::pair<size_t, unsigned char>> got;
        for (size_t i = 0; i < elements.size(); ++i) got.emplace_back(elements[i], surfaceList[i]);
        EXPECT_EQ(expected, got) << "case " << r << (sparse ? " sparse" : " dense");
    }
    // With all four lists null there is nothing to append, and the call must return without
    // touching them.
    std::vector<size_t> elements;
    std::vector<unsigned char> surfaceList;
    ugVisAppendElementSurfaces(nullptr, nullptr, nullptr, nullptr, &elements, &surfaceList);
    EXPECT_TRUE(elements.empty());
}

// Reads the part before and after it is moved and compares. The positions must follow the part's
// matrix, while node indices and normals must not.
TEST(UgVisualizationPartQuery, TransformedPositionsLeaveNodesAndNormalsAlone)
{
    UgVisModel m(false);
    std::vector<unsigned int> corners, indices;
    std::vector<qln::Vec3d> before, normals;
    VisualizationPartQuery plain(m.model.p(), 0, 0, 4);
    plain.visibleTriangles(&corners);
    plain.visibleIndexedTriangles(&indices, &before);
    plain.visibleNodesNormals(&normals);
    ASSERT_FALSE(normals.empty());
    EXPECT_EQ(before.size(), normals.size()) << "one normal per surface vertex";

    KRMatrix4 translation;
    // Identity first, so that the one element set next is the whole difference. Element 12 is the
    // shift along x, as the expected (10, 0, 0) below shows.
    translation.LoadIdentity();
    translation.GetPtr()[12] = 10.0;
    m.part(4)->SetPartTransformationMatrix(&translation);
    VisualizationPartQuery moved(m.model.p(), 0, 0, 4);
    std::vector<unsigned int> movedCorners;
    std::vector<qln::Vec3d> after, movedNormals, lineVertices, points;
    moved.visibleTriangles(&movedCorners);
    moved.visibleIndexedTriangles(&indices, &after);
    moved.visibleNodesNormals(&movedNormals);
    moved.visibleIndexedLines(&indices, &lineVertices);
    moved.visiblePoints(&points);
    EXPECT_EQ(corners, movedCorners);
    // A shift does not change directions, so normals that had the translation added like positions
    // would fail here.
    EXPECT_EQ(normals, movedNormals);
    ASSERT_EQ(before.size(), after.size());
    // Exact equality holds because the coordinates are small whole numbers. The point element
    // likewise moves from x = -2 to 8.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i] + qln::Vec3d(10, 0, 0), after[i]);
    EXPECT_EQ((std::vector<qln::Vec3d>{{8, 0, 0}}), points);
    EXPECT_EQ(qln::Vec3d(10, 0, 0), lineVertices[0]);
}

TEST(UgVisualizationPartQuery, OutlineEdgesWithoutAnOutlineMeshFollowTheCreaseAngle)
{
    UgVisModel m(false);
    // A precondition: if the part had an outline mesh, the edges would not have to be derived from
    // the crease angle, and the rest would prove nothing.
    ASSERT_EQ(nullptr, m.part(4)->GetVizDataIFS()->outlineMeshIndices());
    VisualizationPartQuery query(m.model.p(), 0, 0, 4);
    std::vector<unsigned int> edges;
    query.outlineEdges(&edges);
    const auto cube = ugEdgeSet(edges);
    EXPECT_EQ(12u, cube.size()) << "the cube's edges meet at 90 degrees, above 60";
    // ugEdgeSet stores the smaller index first, so the pair has to be written as (0, 4) whichever
    // way the segment runs.
    EXPECT_TRUE(cube.count(std::make_pair(0u, 4u)));
    EXPECT_FALSE(cube.count(std::make_pair(0u, 7u))) << "face diagonals are no outline";

    // The angle is changed on the frame set and the existing query is asked again, without a model
    // update, so the query must read the angle at the time of the call. At 120 degrees the 90
    // degree edges drop out, and the old segments must be cleared.
    m.model->internal_krFrameSet()->GetAttributes().SetOutlineCreaseAngleDegrees(120.0);
    query.outlineEdges(&edges);
    EXPECT_TRUE(edges.empty()) << "a closed box has no edge above 120 degrees";

    // The limit of 120 degrees still applies. The quad's four sides belong to one triangle each,
    // so there is no angle to compare and they count as outline; the diagonal between its two
    // coplanar triangles does not.
    VisualizationPartQuery quad(m.model.p(), 0, 0, 5);
    quad.outlineEdges(&edges);
    EXPECT_EQ(4u, ugEdgeSet(edges).size()) << "boundary edges of the quad";
}

TEST(UgVisualizationPartQuery, FringeTextureCoordinatesAndLegendImage)
{
    UgVisModel m(true);
    VisualizationPartQuery query(m.model.p(), 0, 0, 5);
    std::vector<qln::Vec2f> coordinates;
    query.visibleNodesTextureCoordinates(&coordinates);
    std::vector<unsigned int> indices;
    std::vector<qln::Vec3d> vertices;
    query.visibleIndexedTriangles(&indices, &vertices);
    // The coordinates go with the vertices of visibleIndexedTriangles and are looked up by the
    // same indices, so there must be one per vertex.
    EXPECT_EQ(vertices.size(), coordinates.size());
    qln::Image image;
    query.fringesLegendTextureImage(&image);
    EXPECT_GT(image.width(), 0u);
    EXPECT_GT(image.height(), 0u);
}

TEST(UgVisualizationPartQuery, APartWithoutFringesHasNoLegendImage)
{
    UgVisModel m(false);
    VisualizationPartQuery query(m.model.p(), 0, 0, 5);
    // Starts with a 2 by 2 image so that an empty result shows the call cleared it and did not
    // just leave it alone.
    qln::Image image(2, 2);
    ugtest::ContinueAndRecord recorder;
    query.fringesLegendTextureImage(&image);
    EXPECT_UG_CHECK(recorder, "", "No scalar available");
    EXPECT_TRUE(image.isEmpty());
}

TEST(UgVisualizationPartQuery, AnUnknownPartAnswersNothing)
{
    UgVisModel m(false);
    ugtest::ContinueAndRecord recorder;
    // The constructor reports the missing part but still leaves an object that can be called. It
    // answers as a part without any geometry.
    VisualizationPartQuery query(m.model.p(), 0, 0, 99);
    EXPECT_UG_CHECK(recorder, "", "illegal parameters: cannot find the specified part");
    EXPECT_FALSE(query.hasTriangles());
    EXPECT_FALSE(query.hasLines());
    EXPECT_FALSE(query.hasPoints());
    std::vector<size_t> nodes = {1, 2};
    query.visibleNodes(&nodes);
    EXPECT_TRUE(nodes.empty());
    // The outputs differ here: the lists of nodes and normals are emptied, while the triangle list
    // keeps its old content. A caller that reuses a vector must not take leftover corners for an
    // answer.
    std::vector<unsigned int> corners = {3};
    query.visibleTriangles(&corners);
    EXPECT_EQ(std::vector<unsigned int>{3}, corners) << "untouched";
    std::vector<qln::Vec3d> normals = {{1, 1, 1}};
    query.visibleNodesNormals(&normals);
    EXPECT_TRUE(normals.empty());

    // Cleared before each new query so that the next check sees that query's message alone. A
    // wrong geometry index gives the same message as a wrong part id; a wrong frame index has its
    // own.
    recorder.clear();
    VisualizationPartQuery wrongGeometry(m.model.p(), 0, 1, 4);
    EXPECT_UG_CHECK(recorder, "", "illegal parameters: cannot find the specified part");
    recorder.clear();
    VisualizationPartQuery wrongFrame(m.model.p(), 3, 0, 4);
    EXPECT_UG_CHECK(recorder, "", "frameIndex out of bounds");
    EXPECT_FALSE(wrongFrame.hasTriangles());
}

TEST(UgVisualizationPartQuery, NullArgumentsAreRefused)
{
    UgVisModel m(false);
    ugtest::ContinueAndRecord recorder;
    VisualizationPartQuery none(nullptr, 0, 0, 4);
    EXPECT_UG_CHECK(recorder, "", "model cannot be NULL");
    VisualizationPartQuery query(m.model.p(), 0, 0, 4);
    // A table of calls with the message each must give. The lambdas hold the query by reference,
    // so it has to be declared before the table and outlive it.
    const struct
    {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { query.visibleNodes(nullptr); }, "visibleNodes cannot be NULL"},
        {[&] { query.visibleElements(nullptr); }, "elementIndices cannot be NULL"},
        {[&] {
             // The other list is a real one, so the message can come from the null argument alone.
             std::vector<unsigned char> s;
             query.visibleElementSurfaces(nullptr, &s);
         },
         "elementIndices cannot be NULL"},
        {[&] {
             std::vector<size_t> e;
             query.visibleElementSurfaces(&e, nullptr);
         },
         "surfaceIndices cannot be NULL"},
        {[&] { query.visibleTriangles(nullptr); }, "indices cannot be NULL"},
        {[&] { query.outlineEdges(nullptr); }, "edgeSegmentsNodeIndices cannot be NULL"},
        {[&] { query.visibleNodesNormals(nullptr); }, "normals cannot be NULL"},
        {[&] { query.visibleNodesTextureCoordinates(nullptr); }, "textureCoordinates cannot be NULL"},
        {[&] { query.fringesLegendTextureImage(nullptr); }, "image cannot be NULL"},
    };
    for (const auto& c : cases)
    {
        recorder.clear();
        c.call();
        EXPECT_UG_CHECK(recorder, "", c.message);
    }
}
