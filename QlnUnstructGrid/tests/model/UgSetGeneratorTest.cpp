// Element and node sets against brute force over the pick scene's parts:
// random rectangles and polygons (convex, L-shaped and star-shaped) with and
// without partial containment, planes with every position mask, a part
// moved by a transformation result, a hidden part (60) and a part that is
// not intersectable (70), and the frame that is not there.

#include "UgPickTestSupport.h"

#include "qlnUgDataElementSetGenerator.h"
#include "qlnUgDataGeometry.h"
#include "qlnUgDataNodeSetGenerator.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataState.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"

#include <cmath>
#include <random>
#include <set>
#include <tuple>

using namespace qln::ug;
using ugtest::UgPickBox;
using ugtest::UgPickPart;

namespace {

// Holds geometry id, part id and element or node index, in that order. Being a set, it makes
// comparisons independent of the order in which a generator lists its items, and it swallows
// duplicates, which is why setGenCollect compares counts as well.
typedef std::set<std::tuple<int, int, size_t>> SetGenAnswer;

// The outer list is one entry per geometry, the inner one its parts: id, x, y, cells in x, cells
// in y, cell size, z and shift. Part 10 thus spans 5.25 to 23.25 in x and 5.25 to 17.25 in y. Cell
// sizes and shifts are whole numbers, so every shown node lies at a quarter past an integer in x
// and y. Rectangles with integer corners therefore cannot touch a node exactly; keep the .25 when
// adding parts.
std::vector<std::vector<UgPickPart>> setGenParts()
{
    return {{UgPickPart{10, 5.25, 5.25, 6, 4, 3.0, 0.0, qln::Vec3d()},
             UgPickPart{20, 30.25, 5.25, 3, 3, 5.0, 2.0, qln::Vec3d()},
             UgPickPart{30, 55.25, 8.25, 8, 8, 4.0, -2.0, qln::Vec3d(0, -3, 0)},
             UgPickPart{40, 5.25, 40.25, 10, 5, 2.0, 0.0, qln::Vec3d()},
             UgPickPart{60, 70.25, 50.25, 3, 3, 4.0, 0.0, qln::Vec3d()},
             UgPickPart{70, 5.25, 75.25, 3, 3, 5.0, 0.0, qln::Vec3d()}},
            {UgPickPart{11, 60.25, 75.25, 5, 4, 4.0, 0.0, qln::Vec3d()}}};
}

struct SetGenFixture
{
    SetGenFixture() : scene(setGenParts())
    {
        // The hidden part drops out of the expected elements, while the part that is not
        // intersectable stays in them: elements() skips 60 only.
        ugtest::ugPickHideAndFence(scene.model.p(), 60, 70);
    }
    // Set items carry the geometry's id, whereas the scene and createAllElementsInPart count
    // geometries by index, so expected answers have to go through this mapping.
    int geometryId(size_t g) const
    {
        return scene.model->dataSource()->currentState(scene.model.p())->geometry(g)->id();
    }
    // The shown elements (every part but the hidden one) that accept
    // their box.
    template <class Accept>
    SetGenAnswer elements(Accept accept) const
    {
        SetGenAnswer answer;
        for (size_t g = 0; g < scene.reader->geometries.size(); ++g)
            for (const UgPickPart& p : scene.reader->geometries[g])
                if (p.id != 60)
                    for (int e = 0; e < p.nx * p.ny; ++e)
                        if (accept(p, ugtest::ugPickElementBox(p, e)))
                            answer.insert(std::make_tuple(geometryId(g), p.id, size_t(e)));
        return answer;
    }
    // The nodes of every part, shown or not, whose shown position passes.
    template <class Accept>
    SetGenAnswer nodes(Accept accept) const
    {
        SetGenAnswer answer;
        for (size_t g = 0; g < scene.reader->geometries.size(); ++g)
            for (const UgPickPart& p : scene.reader->geometries[g])
            {
                size_t n = 0;
                // Mirrors the node numbering: x fastest, then y, then the two layers one unit
                // apart in z, restarting at 0 for each part. Part 10 has 7 * 5 = 35 nodes per
                // layer, so the node at i = 1, j = 1, k = 1 is 35 + 7 + 1 = 43.
                for (int k = 0; k < 2; ++k)
                    for (int j = 0; j <= p.ny; ++j)
                        for (int i = 0; i <= p.nx; ++i, ++n)
                        {
                            // The shift is added here because selection works on shown positions:
                            // part 30 starts at y = 8.25 but is expected from 5.25 on.
                            const qln::Vec3d at(p.x + i * p.cell + p.shift.x(), p.y + j * p.cell + p.shift.y(),
                                                p.z + k + p.shift.z());
                            if (accept(at)) answer.insert(std::make_tuple(geometryId(g), p.id, n));
                        }
            }
        return answer;
    }
    ugtest::UgPickScene scene;
};

// Turns a generated set into a comparable answer and checks its id. A null set fails the test even
// where nothing is expected, so a selection that matches nothing has to come back as an empty set.
// EXPECT is used since ASSERT cannot return from a function with a result.
SetGenAnswer setGenCollect(const DataElementSet* set, int setId)
{
    SetGenAnswer answer;
    EXPECT_TRUE(set);
    if (!set) return answer;
    EXPECT_EQ(setId, set->id());
    for (size_t i = 0; i < set->itemCount(); ++i)
    {
        const DataElementSetItem item = set->item(i);
        answer.insert(std::make_tuple(item.geometryId(), item.partId(), item.elementIndex()));
    }
    // A duplicate item would vanish in the answer and leave it smaller than the item count, which
    // the comparison of answers alone would miss.
    EXPECT_EQ(set->itemCount(), answer.size());
    return answer;
}

// Same conversion for node sets, with one more rule: items must be strictly ascending. Comparing
// neighbours is enough for that. The overload for elements makes no demand on order.
SetGenAnswer setGenCollect(const DataNodeSet* set, int setId)
{
    SetGenAnswer answer;
    EXPECT_TRUE(set);
    if (!set) return answer;
    EXPECT_EQ(setId, set->id());
    for (size_t i = 0; i < set->itemCount(); ++i)
    {
        const DataNodeSetItem item = set->item(i);
        answer.insert(std::make_tuple(item.geometryId(), item.partId(), item.nodeIndex()));
        if (i > 0)
        {
            EXPECT_TRUE(set->item(i - 1) < item) << "items kept sorted, at " << i;
        }
    }
    EXPECT_EQ(set->itemCount(), answer.size());
    return answer;
}

// A star of the given number of corners around a centre, alternating two
// radii: concave everywhere.
std::vector<qln::Vec2f> setGenStar(std::mt19937& random, int corners)
{
    // With centres from 30 to 70 and radii up to 28, the stars stay between 2 and 98 in both
    // directions.
    std::uniform_int_distribution<int> centre(30, 70), outer(18, 28);
    const double cx = centre(random), cy = centre(random), r = outer(random);
    std::vector<qln::Vec2f> star;
    for (int k = 0; k < corners; ++k)
    {
        const double angle = k * 2.0 * 3.14159265358979 / corners;
        // Even corners are tips and odd ones notches. The number of corners must be even, or the
        // last and the first corner would both be tips.
        const double radius = k % 2 ? r * 0.45 : r;
        // Rounding to integers gives the caller a known position to nudge the corners away from.
        star.push_back(qln::Vec2f(float(std::lround(cx + radius * std::cos(angle))),
                                  float(std::lround(cy + radius * std::sin(angle)))));
    }
    return star;
}

} // namespace

TEST(UgSetGenerator, RandomRectanglesMatchBruteForce)
{
    SetGenFixture f;
    // One generator of each kind serves all rounds, so state left over from an earlier selection
    // would show up as a mismatch in a later one.
    DataElementSetGenerator elements(*f.scene.model, 0);
    DataNodeSetGenerator nodes(*f.scene.model, 0);
    // The fixed seed repeats the same cases from run to run with a given standard library, so a
    // failing rectangle can be reproduced.
    std::mt19937 random(142);
    // An extent of at least 1 rules out empty rectangles. The far edge can reach 90 + 60 = 150,
    // well past the last part edge at 91.25, so selections that run beyond the parts are covered
    // too.
    std::uniform_int_distribution<int> corner(0, 90), extent(1, 60);
    for (int r = 0; r < 40; ++r)
    {
        const int x = corner(random), y = corner(random);
        const unsigned int w = static_cast<unsigned int>(extent(random)), h = static_cast<unsigned int>(extent(random));
        const double x1 = x + static_cast<double>(w), y1 = y + static_cast<double>(h);
        for (bool partial : {false, true})
        {
            // Region coordinates are compared with model coordinates directly. This relies on the
            // scene's view showing one model unit per pixel; another camera would need a
            // conversion here.
            const SetGenAnswer expected = f.elements([&](const UgPickPart&, const UgPickBox& b) {
                return partial ? ugtest::regionPickOverlaps(b, x, y, x1, y1) : ugtest::regionPickInside(b, x, y, x1, y1);
            });
            EXPECT_EQ(expected, setGenCollect(elements.createFromRegion(5, x, y, w, h, *f.scene.view, partial).p(), 5))
                    << "rectangle " << x << " " << y << " " << w << " " << h << " partial " << partial;
        }
        // Nodes have no partial mode, so one comparison per rectangle is enough. The hidden part's
        // nodes are expected here, although its elements are not.
        const SetGenAnswer expectedNodes = f.nodes(
                [&](const qln::Vec3d& p) { return p.x() >= x && p.x() <= x1 && p.y() >= y && p.y() <= y1; });
        EXPECT_EQ(expectedNodes, setGenCollect(nodes.createFromRegion(6, x, y, w, h, *f.scene.view).p(), 6))
                << "rectangle " << x << " " << y << " " << w << " " << h;
    }
}

TEST(UgSetGenerator, RandomConcavePolygonsMatchBruteForce)
{
    SetGenFixture f;
    DataElementSetGenerator elements(*f.scene.model, 0);
    DataNodeSetGenerator nodes(*f.scene.model, 0);
    std::mt19937 random(144);
    for (int r = 0; r < 30; ++r)
    {
        // Three kinds of polygon take turns, ten rounds each. Stars come at r = 2, 5, 8, 11 and so
        // on with 14, 12, 10, 16 corners: for r = 5 that is 10 + 2 * (5 % 4) = 12.
        std::vector<qln::Vec2f> polygon =
                r % 3 == 2 ? setGenStar(random, 10 + 2 * (r % 4)) : ugtest::polygonPickRandom(random, r % 3 == 1);
        // Off the integers, so that no slanted edge runs exactly through an
        // element corner (a tie that brute force and the planes may break
        // differently).
        for (qln::Vec2f& p : polygon) p = qln::Vec2f(p.x() + 0.1f, p.y() + 0.05f);
        for (bool partial : {false, true})
        {
            const SetGenAnswer expected = f.elements([&](const UgPickPart&, const UgPickBox& b) {
                return partial ? ugtest::polygonPickOverlaps(polygon, b) : ugtest::polygonPickContains(polygon, b);
            });
            EXPECT_EQ(expected, setGenCollect(elements.createFromPolygon(7, polygon, *f.scene.view, partial).p(), 7))
                    << "polygon " << r << " partial " << partial << ugtest::ugPolygonText(polygon);
        }
        // Uses the nudged polygon, the same float corners the generator receives, so that both
        // sides decide on identical edges.
        const SetGenAnswer expectedNodes =
                f.nodes([&](const qln::Vec3d& p) { return ugtest::polygonPickInsidePolygon(polygon, p.x(), p.y()); });
        EXPECT_EQ(expectedNodes, setGenCollect(nodes.createFromPolygon(8, polygon, *f.scene.view).p(), 8))
                << "polygon " << r;
    }
}

// Planes x = c and y = c (the latter through the part moved by -3 in y) at
// random positions off the node grid, and planes through a column of nodes.
TEST(UgSetGenerator, PlanesWithEveryMaskMatchBruteForce)
{
    SetGenFixture f;
    DataElementSetGenerator elements(*f.scene.model, 0);
    DataNodeSetGenerator nodes(*f.scene.model, 0);
    std::mt19937 random(145);
    std::uniform_real_distribution<double> at(0.0, 100.0);
    // The fixed planes run through nodes: x = 8.25 through part 10's second column, x = 55.25
    // along part 30's left face. y = 9.25 meets nodes of part 30 only because of its shift (8.25 +
    // 4 - 3), so ignoring the transformation would fail there.
    std::vector<std::pair<int, double>> planes = {{0, 8.25}, {1, 9.25}, {0, 55.25}};
    for (int r = 0; r < 6; ++r) planes.push_back(std::make_pair(r % 2, at(random)));
    for (const std::pair<int, double>& axis : planes)
    {
        const double c = axis.second;
        // For x = 8.25 this is (1, 0, 0, -8.25): the normal points towards larger coordinates,
        // which makes that side the front.
        const qln::Plane plane(axis.first == 0 ? 1 : 0, axis.first == 1 ? 1 : 0, 0, -c);
        const auto low = [&](const UgPickBox& b) { return axis.first == 0 ? b.x0 : b.y0; };
        const auto high = [&](const UgPickBox& b) { return axis.first == 0 ? b.x1 : b.y1; };
        // The bits are 1 for in front, 2 for on or cut and 4 for behind. Masks 1 to 7 cover each
        // non-empty combination, and 7 accepts everything.
        for (int mask = 1; mask < 8; ++mask)
        {
            const SetGenAnswer expected = f.elements([&](const UgPickPart&, const UgPickBox& b) {
                // Both comparisons are strict, so an element that merely touches the plane counts
                // as cut. At c = 8.25 part 10's first column (5.25 to 8.25) and second column
                // (8.25 to 11.25) are both class 2.
                const int cls = low(b) > c ? 1 : high(b) < c ? 4 : 2;
                return (cls & mask) != 0;
            });
            // The extra bit 0x100 lies outside the three position bits and is left out of the
            // expected answer: the generator has to ignore it.
            EXPECT_EQ(expected, setGenCollect(elements.createFromPlane(9, plane, mask | 0x100).p(), 9))
                    << "axis " << axis.first << " at " << c << " mask " << mask;
            const SetGenAnswer expectedNodes = f.nodes([&](const qln::Vec3d& p) {
                const double d = axis.first == 0 ? p.x() - c : p.y() - c;
                // The exact comparison with zero holds because quarters are represented exactly in
                // a double. Node positions that need rounding would call for a tolerance.
                const int cls = d == 0.0 ? 2 : d > 0 ? 1 : 4;
                return (cls & mask) != 0;
            });
            EXPECT_EQ(expectedNodes, setGenCollect(nodes.createFromPlane(10, plane, mask).p(), 10))
                    << "axis " << axis.first << " at " << c << " mask " << mask;
        }
    }
}

TEST(UgSetGenerator, ANodeOnThePlaneMakesItsElementCut)
{
    SetGenFixture f;
    DataElementSetGenerator elements(*f.scene.model, 0);
    // x = 5.25 is the left face of part 10's and part 40's first column.
    const qln::Plane plane(1, 0, 0, -5.25);
    // Element 0 spans 5.25 to 8.25. All of it lies at or ahead of the plane, yet its nodes on the
    // plane keep it out of the front set.
    const SetGenAnswer front = setGenCollect(elements.createFromPlane(1, plane, DataElementSetGenerator::FRONT).p(), 1);
    const SetGenAnswer on = setGenCollect(elements.createFromPlane(1, plane, DataElementSetGenerator::ON).p(), 1);
    EXPECT_EQ(0u, front.count(std::make_tuple(f.geometryId(0), 10, size_t(0))));
    EXPECT_EQ(1u, on.count(std::make_tuple(f.geometryId(0), 10, size_t(0))));
    EXPECT_EQ(1u, on.count(std::make_tuple(f.geometryId(0), 10, size_t(6)))) << "second row, first column";
    // Element 1 starts at 8.25, clear of the plane.
    EXPECT_EQ(0u, on.count(std::make_tuple(f.geometryId(0), 10, size_t(1))));
}

TEST(UgSetGenerator, GroupsOfPlanesTakeWhatEveryPlaneAccepts)
{
    SetGenFixture f;
    DataElementSetGenerator elements(*f.scene.model, 0);
    // The second plane faces backwards, -x + 40 > 0, so the fronts of both together leave 10 < x <
    // 40. Part 20's first column (30.25 to 35.25) passes, its second (35.25 to 40.25) is cut by x
    // = 40 and drops out.
    const std::vector<qln::Plane> slab = {qln::Plane(1, 0, 0, -10), qln::Plane(-1, 0, 0, 40)};
    const SetGenAnswer expected = f.elements(
            [](const UgPickPart&, const UgPickBox& b) { return b.x0 > 10 && b.x1 < 40; });
    EXPECT_EQ(expected, setGenCollect(elements.createFromPlanes(3, slab, DataElementSetGenerator::FRONT).p(), 3));
}

TEST(UgSetGenerator, AllVisibleElementsAllElementsOfAPartAllNodes)
{
    SetGenFixture f;
    DataElementSetGenerator elements(*f.scene.model, 0);
    const SetGenAnswer shown = f.elements([](const UgPickPart&, const UgPickBox&) { return true; });
    EXPECT_EQ(shown, setGenCollect(elements.createAllVisibleElements(11).p(), 11)) << "all but the hidden part";

    // Written out by hand because elements() leaves part 60 out. Asking for a part by id returns
    // its 3 * 3 elements even while it is hidden.
    SetGenAnswer hidden;
    for (size_t e = 0; e < 9; ++e) hidden.insert(std::make_tuple(f.geometryId(0), 60, e));
    EXPECT_EQ(hidden, setGenCollect(elements.createAllElementsInPart(12, 0, 60).p(), 12));
    SetGenAnswer second;
    for (size_t e = 0; e < 20; ++e) second.insert(std::make_tuple(f.geometryId(1), 11, e));
    EXPECT_EQ(second, setGenCollect(elements.createAllElementsInPart(13, 1, 11).p(), 13));
    // A part or geometry that is not found gives null, unlike a selection that matches nothing.
    EXPECT_FALSE(elements.createAllElementsInPart(14, 0, 11)) << "part 11 is in the second geometry";
    EXPECT_FALSE(elements.createAllElementsInPart(14, 5, 10)) << "no geometry 5";

    DataNodeSetGenerator nodes(*f.scene.model, 0);
    const SetGenAnswer all = f.nodes([](const qln::Vec3d&) { return true; });
    EXPECT_EQ(all, setGenCollect(nodes.createAllNodes(15).p(), 15)) << "the hidden part's nodes too";
}

TEST(UgSetGenerator, ARectangleInsideOneElementTakesItOnlyWhenPartial)
{
    // Four cells of 30 units: element 1 covers 40.25 to 70.25 in x and 10.25 to 40.25 in y. The
    // rectangle from (45, 15) to (50, 20) lies wholly inside it and holds none of its corners, so
    // a test of nodes alone would overlook the element.
    ugtest::UgPickScene s({{UgPickPart{1, 10.25, 10.25, 2, 2, 30.0, 0.0, qln::Vec3d()}}});
    DataElementSetGenerator elements(*s.model, 0);
    EXPECT_EQ(0u, elements.createFromRegion(2, 45, 15, 5, 5, *s.view, false)->itemCount());
    const qln::PtrRef<DataElementSet> partial = elements.createFromRegion(2, 45, 15, 5, 5, *s.view, true);
    ASSERT_EQ(1u, partial->itemCount());
    EXPECT_EQ(1u, partial->item(0).elementIndex());
}

// An L-shaped lasso around a part lying across the triangulation's inner
// diagonal: the part's elements stay without partial containment.
TEST(UgSetGenerator, AnInnerTriangulationEdgeKeepsWholeElements)
{
    ugtest::UgPickScene s({{UgPickPart{1, 12.25, 12.25, 4, 4, 4.0, 0.0, qln::Vec3d()}}});
    DataElementSetGenerator elements(*s.model, 0);
    // The part spans 12.25 to 28.25 both ways, inside the square from 10 to 30 that both arms of
    // the L share. All 4 * 4 elements are therefore within the outline, and losing one means an
    // inner edge was treated as a border.
    const std::vector<qln::Vec2f> lasso = {{10, 10}, {40, 10}, {40, 30}, {30, 30}, {30, 40}, {10, 40}};
    const qln::PtrRef<DataElementSet> set = elements.createFromPolygon(4, lasso, *s.view, false);
    ASSERT_TRUE(set);
    EXPECT_EQ(16u, set->itemCount());
}

TEST(UgSetGenerator, SelectionsThatCannotBeMadeGiveNullSets)
{
    SetGenFixture f;
    qln::PtrRef<qln::vis::View> flat = ugtest::ugPickPixelView();
    // The projection has no width, so selecting through this view has to fail whatever the region
    // or polygon is.
    flat->internal_zvlCamera()->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(0, 100), -50.0, 50.0);
    DataElementSetGenerator elements(*f.scene.model, 0);
    DataNodeSetGenerator nodes(*f.scene.model, 0);
    EXPECT_FALSE(elements.createFromRegion(1, 0, 0, 50, 50, *flat, true));
    EXPECT_FALSE(elements.createFromPolygon(1, {{0, 0}, {90, 0}, {90, 90}}, *flat, false));
    EXPECT_FALSE(nodes.createFromRegion(1, 0, 0, 50, 50, *flat));
    EXPECT_FALSE(nodes.createFromPolygon(1, {{0, 0}, {90, 0}, {90, 90}}, *flat));
    // Here the view is usable and the three corners lie on the line y = x, so the null result
    // comes from the polygon alone.
    EXPECT_FALSE(elements.createFromPolygon(1, {{0, 0}, {50, 50}, {90, 90}}, *f.scene.view, true))
            << "a polygon without area does not triangulate";
}

TEST(UgSetGenerator, AFrameTheModelHasNotGotIsReportedAtEveryCall)
{
    SetGenFixture f;
    // Has to exist before the generator, whose constructor already reports the bad index. The
    // scene has one frame, which makes index 1 the first illegal one.
    ugtest::ContinueAndRecord recorder;
    DataElementSetGenerator elements(*f.scene.model, 1);
    EXPECT_UG_CHECK(recorder, "frameIndex < model.frameCount()", "Illegal frameIndex");
    // Clearing makes sure the next check is met by createFromPlane and not by the constructor's
    // report.
    recorder.clear();
    EXPECT_FALSE(elements.createFromPlane(1, qln::Plane(1, 0, 0, 0), 7));
    EXPECT_UG_CHECK(recorder, "frameIndex < model.frameCount()", "Illegal frameIndex");
    EXPECT_FALSE(elements.createAllVisibleElements(1));
    EXPECT_FALSE(elements.createFromRegion(1, 0, 0, 90, 90, *f.scene.view, true));
    EXPECT_FALSE(elements.createFromPolygon(1, {{0, 0}, {90, 0}, {90, 90}}, *f.scene.view, true));
    EXPECT_TRUE(elements.createAllElementsInPart(1, 0, 10)) << "reads the state, not the frame";

    recorder.clear();
    DataNodeSetGenerator nodes(*f.scene.model, 1);
    EXPECT_UG_CHECK(recorder, "frameIndex < model.frameCount()", "Illegal frameIndex");
    recorder.clear();
    // Node generators answer differently from element generators here: they report the frame and
    // return an empty set, not null.
    const qln::PtrRef<DataNodeSet> plane = nodes.createFromPlane(2, qln::Plane(1, 0, 0, 0), 7);
    EXPECT_UG_CHECK(recorder, "frame", "");
    ASSERT_TRUE(plane);
    EXPECT_EQ(0u, plane->itemCount());
    EXPECT_EQ(0u, nodes.createAllNodes(2)->itemCount());
}
