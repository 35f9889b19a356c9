// Highlights and labels of picked elements read back from the markup
// model, over the picked-part scene (UgPickedPartSupport.h).

#include "UgPickedPartSupport.h"

#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgElementHighlighter.h"
#include "qlnUgPartInfo.h"

using namespace qln::ug;
using qln::vis::MarkupModel;
using qln::vis::MarkupPart;
using qln::vis::MarkupPartLabels;
using ugtest::hlPositions;
using ugtest::hlState;

namespace {

// One state of the picked-part scene, shown and ready to highlight. The four switches choose the
// fringe result (-1 for none), the displacement of 10 in z, element ids carried by the state, and
// a transformation that moves the scene by 100 in x.
struct HlModel
{
    explicit HlModel(int fringesResultId = 1, bool displaced = true, bool elementIds = false, bool transformed = false)
        : source(new DataSourceMemory(8, 1)), model(new UnstructGridModel), markup(new MarkupModel)
    {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(source->addState(hlState(elementIds, transformed).p()));
        source->updateDirectoryFromStates();
        // Part id 4 is the one that hlItem names, and "Hexes" is the name expected in the labels.
        source->directory()->setPartInfo(0, PartInfo(4, "Hexes"));
        model->setDataSource(source.p());
        model->modelSpec().setStateId(1);
        model->modelSpec().setFringesResultId(fringesResultId);
        if (displaced) model->modelSpec().setDisplacementResultId(3);
        model->modelSpec().setTransformationResult(transformed);
        // Builds the frame and geometry that the hit items point into by index, so it has to
        // follow the settings above.
        EXPECT_TRUE(model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));
        highlighter.reset(new ElementHighlighter(model.p(), markup.p()));
    }
    qln::PtrRef<DataSourceMemory> source;
    qln::PtrRef<UnstructGridModel> model;
    qln::PtrRef<MarkupModel> markup;
    // Declared last and therefore destroyed first, while the model and the markup model it was
    // given are still held. It is created in the constructor body, after the scene is ready.
    std::unique_ptr<ElementHighlighter> highlighter;
};

// An item as a pick on the first frame would give it. The element index counts from 0 within the
// part: 0 is the hexahedron, 1 the tetrahedron, 2 the line and 3 the point. A surface of 255 means
// that no surface was hit.
HitItem hlItem(size_t element, size_t surface = 255)
{
    HitItem item;
    item.setStateId(1);
    item.setFrameIndex(0);
    item.setGeometryIndex(0);
    item.setPartId(4);
    item.setItemIndex(0);
    item.setElementIndex(element);
    item.setElementLocalSurfaceIndex(surface);
    return item;
}

// Where a node is drawn when the displacement is on: its data position raised by 10 in z.
qln::Vec3d hlShown(size_t node, double dz = 10)
{
    return hlPositions()[node] + qln::Vec3d(0, 0, dz);
}

std::string hlText(const MarkupPart* part)
{
    // The kind is checked ahead of the static_cast, which does no checking of its own.
    EXPECT_EQ(MarkupPart::LABELS, part->kind());
    return static_cast<const MarkupPartLabels*>(part)->text().toStdString();
}

void hlNear(const qln::Vec3d& expected, const qln::Vec3d& got, const std::string& what)
{
    EXPECT_NEAR(expected.x(), got.x(), 1e-9) << what;
    EXPECT_NEAR(expected.y(), got.y(), 1e-9) << what;
    EXPECT_NEAR(expected.z(), got.z(), 1e-9) << what;
}

} // namespace

TEST(UgElementHighlighter, HexahedronWithOutlineAtTheShownPositions)
{
    HlModel m;
    const qln::Color3f face(1, 0, 0), edge(0, 0, 1);
    m.highlighter->addElementHighlight(hlItem(0), face, edge);
    // The faces come first and the outline second; the indices below depend on that order.
    ASSERT_EQ(2u, m.markup->partCount());
    const MarkupPart* triangles = m.markup->part(0);
    EXPECT_EQ(MarkupPart::TRIANGLES, triangles->kind());
    // Six quads, each split into two triangles of three vertices: 6 * 2 * 3 = 36.
    EXPECT_EQ(36u, triangles->vertices().size()) << "12 triangles";
    EXPECT_EQ(face, triangles->color());
    EXPECT_EQ((std::vector<float>{1.0f, 0.0f, 0.1f}), triangles->floatArguments());
    // The cube spans z from 0 to 1 in the data, so after the shift of 10 a corner can lie at 10 or
    // 11 and nowhere else.
    for (const qln::Vec3d& v : triangles->vertices()) EXPECT_TRUE(v.z() == 10 || v.z() == 11) << "displaced";
    const MarkupPart* lines = m.markup->part(1);
    EXPECT_EQ(MarkupPart::LINES, lines->kind());
    ASSERT_EQ(24u, lines->vertices().size()) << "12 edges";
    EXPECT_EQ(edge, lines->color());
    EXPECT_EQ((std::vector<float>{1.0f, 0.2f}), lines->floatArguments());
    EXPECT_EQ(std::vector<bool>{false}, lines->boolArguments());
    // The lines are stored as separate pairs of end points, 12 * 2 = 24, so the step is 2. A
    // diagonal among them would give a length above 1.
    for (size_t i = 0; i < 24; i += 2)
        EXPECT_NEAR(1.0, (lines->vertices()[i + 1] - lines->vertices()[i]).length(), 1e-12) << "a unit edge";

    m.markup->removeAllParts();
    m.highlighter->addElementHighlight(hlItem(1), face);
    ASSERT_EQ(1u, m.markup->partCount()) << "no outline";
    // A tetrahedron has four triangular faces, 4 * 3 = 12 vertices.
    EXPECT_EQ(12u, m.markup->part(0)->vertices().size());
}

TEST(UgElementHighlighter, QuadFaceWithAClosedOutline)
{
    HlModel m;
    m.highlighter->addElementSurfaceHighlight(hlItem(0, 0), qln::Color3f(0, 1, 0), qln::Color3f(1, 1, 1));
    ASSERT_EQ(2u, m.markup->partCount());
    EXPECT_EQ(6u, m.markup->part(0)->vertices().size()) << "two triangles";
    const std::vector<qln::Vec3d>& loop = m.markup->part(1)->vertices();
    ASSERT_EQ(8u, loop.size()) << "four segments";
    // Compares the end of each segment with the start of the next, for i = 0, 2 and 4. The last
    // segment has no successor; its end is checked against the very first point below.
    for (size_t i = 0; i + 2 < loop.size(); i += 2) EXPECT_EQ(loop[i + 1], loop[i + 2]) << "segments join";
    EXPECT_EQ(loop.front(), loop.back()) << "the loop closes";
    m.highlighter->addElementSurfaceHighlight(hlItem(0, 0), qln::Color3f(0, 1, 0));
    // Without an edge colour just the face is added, so the count goes from 2 to 3.
    EXPECT_EQ(3u, m.markup->partCount());
}

TEST(UgElementHighlighter, PointsStayAtTheDataPositionLinesAreDisplaced)
{
    HlModel m;
    const qln::Color3f face(0.5f, 0.5f, 0.5f);
    // An edge colour is given, but a point has no outline to draw, so one part is all that
    // appears.
    m.highlighter->addElementHighlight(hlItem(3), face, qln::Color3f(1, 1, 1));
    ASSERT_EQ(1u, m.markup->partCount());
    EXPECT_EQ(MarkupPart::POINTS, m.markup->part(0)->kind());
    EXPECT_EQ(std::vector<qln::Vec3d>{hlPositions()[10]}, m.markup->part(0)->vertices());
    EXPECT_EQ((std::vector<float>{5.0f, 0.0f}), m.markup->part(0)->floatArguments());
    m.highlighter->addElementHighlight(hlItem(2), face);
    ASSERT_EQ(2u, m.markup->partCount());
    // The two end nodes of the line, 0 and 9, both raised by the displacement, unlike the point
    // above.
    EXPECT_EQ((std::vector<qln::Vec3d>{hlShown(0), hlShown(9)}), m.markup->part(1)->vertices());
    EXPECT_EQ((std::vector<float>{5.0f, 0.0f}), m.markup->part(1)->floatArguments());
    EXPECT_EQ(face, m.markup->part(1)->color());
}

TEST(UgElementHighlighter, LabelTexts)
{
    struct Case
    {
        const char* name;
        int fringes;
        // With ids in the state the label shows that id as it is, such as 17. Without them it
        // shows the index plus one after a "#", so element 0 becomes "#1".
        bool ids;
        size_t element;
        size_t surface;
        bool surfaceLabel;
        std::string text;
    };
    // The per-node value 5.75 equals the mean of 4, 6, 5 and 8, the node indices of the
    // tetrahedron, and is marked as interpolated. Surfaces are counted from 1 in the text, so
    // surface 0 ends in ": 1". Without a fringe result the last line is left out, while an
    // undefined value keeps the line and says so.
    const Case cases[] = {
            {"per element", 1, false, 0, 255, false, "Element: #1\nPart: Hexes\nScl: 2.5"},
            {"undefined", 1, false, 2, 255, false, "Element: #3\nPart: Hexes\nScl: Undefined"},
            {"per node", 2, false, 1, 255, false, "Element: #2\nPart: Hexes\nScl: 5.75 (interpolated)"},
            {"no fringes", -1, false, 0, 255, false, "Element: #1\nPart: Hexes"},
            {"surface with ids", 1, true, 0, 0, true, "Element surface: 17 : 1\nPart: Hexes\nScl: 2.5"},
            {"element with ids", 1, true, 3, 255, false, "Element: 20\nPart: Hexes\nScl: 5"},
    };
    for (const Case& c : cases)
    {
        HlModel m(c.fringes, true, c.ids);
        if (c.surfaceLabel)
            m.highlighter->addElementSurfaceLabel(hlItem(c.element, c.surface), MarkupPartLabels::ON_TOP, nullptr);
        else
            m.highlighter->addElementLabel(hlItem(c.element, c.surface), MarkupPartLabels::ON_TOP, nullptr);
        ASSERT_EQ(1u, m.markup->partCount()) << c.name;
        EXPECT_EQ(c.text, hlText(m.markup->part(0))) << c.name;
        EXPECT_EQ(MarkupPartLabels::ON_TOP, static_cast<const MarkupPartLabels*>(m.markup->part(0))->drawMode());
    }
}

TEST(UgElementHighlighter, LabelPositionsAndFonts)
{
    HlModel m;
    // The unit cube's centre is at 0.5 in each direction, plus 10 in z. The bottom face lies at z
    // = 0 in the data, so its centre is at 10.
    hlNear({0.5, 0.5, 10.5}, m.highlighter->elementLabelPosition(hlItem(0)), "element centroid");
    hlNear({0.5, 0.5, 10}, m.highlighter->elementLabelPosition(hlItem(0, 0)), "bottom face centroid");
    // An undefined element gives the undefined vector, which callers can tell from a real
    // position.
    EXPECT_EQ(qln::UNDEFINED_VECTOR, m.highlighter->elementLabelPosition(hlItem(qln::UNDEFINED_SIZE_T)));
    qln::PtrRef<qln::vis::Font> font = qln::vis::Font::createNormalFont();
    m.highlighter->addElementLabel(hlItem(0), MarkupPartLabels::DEPTH_TESTED, font.p());
    ASSERT_EQ(1u, m.markup->partCount());
    const MarkupPartLabels* label = static_cast<const MarkupPartLabels*>(m.markup->part(0));
    EXPECT_EQ(font.p(), label->font());
    // A label without a surface sits exactly at the position that elementLabelPosition gives for
    // the same item.
    EXPECT_EQ(m.highlighter->elementLabelPosition(hlItem(0)), label->vertices()[0]);

    // Displacement off and transformation on, so a change in position can come from the
    // transformation alone.
    HlModel moved(1, false, false, true);
    hlNear({100.5, 0.5, 0.5}, moved.highlighter->elementLabelPosition(hlItem(0)), "moved by the transformation");
    moved.highlighter->addElementHighlight(hlItem(2), qln::Color3f());
    // The same two line nodes as before, now moved by 100 in x, so highlights follow the
    // transformation as the labels do.
    EXPECT_EQ((std::vector<qln::Vec3d>{{100, 0, 0}, {99, 0, 0}}), moved.markup->part(0)->vertices());
}

TEST(UgElementHighlighter, NodeLabelsOfATetrahedronAFifthTowardsTheCentroid)
{
    HlModel m;
    m.highlighter->addElementNodeLabels(hlItem(1), MarkupPartLabels::ON_TOP, nullptr);
    ASSERT_EQ(4u, m.markup->partCount());
    // In the order in which the element lists its nodes; the labels come out in that order, not
    // sorted by number.
    const std::vector<size_t> nodes = {4, 6, 5, 8};
    qln::Vec3d centroid(0, 0, 0);
    for (size_t n : nodes) centroid = centroid + hlShown(n) * 0.25;
    for (size_t i = 0; i < 4; ++i)
    {
        const qln::Vec3d node = hlShown(nodes[i]);
        // Each label lies at 0.8 * node + 0.2 * centroid. Pulled inwards like this, labels of
        // neighbouring elements at a shared node do not fall on one spot.
        hlNear(node + (centroid - node) * 0.2, m.markup->part(i)->vertices()[0], "label " + std::to_string(i));
        EXPECT_EQ("#" + std::to_string(nodes[i] + 1), hlText(m.markup->part(i)));
    }
    m.markup->removeAllParts();
    m.highlighter->addElementSurfaceNodeLabels(hlItem(0, 0), MarkupPartLabels::ON_TOP, nullptr);
    EXPECT_EQ(4u, m.markup->partCount()) << "the four nodes of the bottom face";
}

TEST(UgElementHighlighter, ItemsThatNameNothingAddNothing)
{
    HlModel m;
    // Four items, each with one thing wrong: a state that is not shown, no geometry, no item, and
    // part 5 where the geometry belongs to part 4.
    HitItem stranger = hlItem(0);
    stranger.setStateId(9);
    HitItem noGeometry = hlItem(0);
    noGeometry.setGeometryIndex(qln::UNDEFINED_SIZE_T);
    HitItem noItem = hlItem(0);
    noItem.setItemIndex(qln::UNDEFINED_SIZE_T);
    HitItem otherPart = hlItem(0);
    otherPart.setPartId(5);
    for (const HitItem& item : {stranger, noGeometry, noItem, otherPart})
    {
        m.highlighter->addElementHighlight(item, qln::Color3f(), qln::Color3f());
        m.highlighter->addElementSurfaceHighlight(item, qln::Color3f());
        m.highlighter->addElementLabel(item, MarkupPartLabels::ON_TOP, nullptr);
        m.highlighter->addElementSurfaceLabel(item, MarkupPartLabels::ON_TOP, nullptr);
        m.highlighter->addElementNodeLabels(item, MarkupPartLabels::ON_TOP, nullptr);
        // The lookups answer with the undefined vector or null, so their callers must test the
        // result before using it.
        EXPECT_EQ(qln::UNDEFINED_VECTOR, m.highlighter->elementLabelPosition(item));
        EXPECT_EQ(nullptr, m.highlighter->elementsFromHitItem(item));
        EXPECT_EQ(nullptr, m.highlighter->nodesFromHitItem(item));
    }
    EXPECT_EQ(0u, m.markup->partCount());
    // Everything but the element is valid here, so the item is found and the element index is what
    // stops the highlight.
    m.highlighter->addElementHighlight(hlItem(qln::UNDEFINED_SIZE_T), qln::Color3f());
    EXPECT_EQ(0u, m.markup->partCount());
    ASSERT_NE(nullptr, m.highlighter->elementsFromHitItem(hlItem(0)));
    // The hexahedron, tetrahedron, line and point are the 4 elements, and the nodes run from 0 to
    // 10, which makes 11.
    EXPECT_EQ(4u, m.highlighter->elementsFromHitItem(hlItem(0))->elementCount());
    EXPECT_EQ(11u, m.highlighter->nodesFromHitItem(hlItem(0))->nodeCount());
}

TEST(UgElementHighlighter, MisuseIsReported)
{
    HlModel m;
    // Comes after the scene is built, so a check that fails during set-up is not recorded as an
    // expected one.
    ugtest::ContinueAndRecord recorder;
    ElementHighlighter noModel(nullptr, m.markup.p());
    EXPECT_UG_CHECK(recorder, "model", "model cannot be NULL");
    ElementHighlighter noMarkup(m.model.p(), nullptr);
    EXPECT_UG_CHECK(recorder, "markupModel", "markupModel cannot be NULL");
    // The failed check did not stop the constructor, so the object exists without a markup model,
    // and a highlight on it has to come back without using one.
    noMarkup.addElementHighlight(hlItem(0), qln::Color3f());

    recorder.clear();
    // Element 2 is a line and has no surface 0. The call reports that and leaves the markup empty.
    m.highlighter->addElementSurfaceHighlight(hlItem(2, 0), qln::Color3f());
    EXPECT_UG_CHECK(recorder, "", "Should not get here");
    EXPECT_EQ(0u, m.markup->partCount());

    // Only 255 means no surface: the default index names a surface.
    recorder.clear();
    HitItem unset = hlItem(0);
    unset.setElementLocalSurfaceIndex(qln::UNDEFINED_SIZE_T);
    m.highlighter->addElementNodeLabels(unset, MarkupPartLabels::ON_TOP, nullptr);
    EXPECT_UG_CHECK(recorder, "", "Element surface index out of range");

    recorder.clear();
    HitItem pastFrames = hlItem(0);
    // One state is shown, so 0 is the only frame index; 4 has to be reported before a frame is
    // read with it.
    pastFrames.setFrameIndex(4);
    m.highlighter->addElementHighlight(pastFrames, qln::Color3f());
    EXPECT_UG_CHECK(recorder, "", "frameIndex out of range");
}
