// Region and polygon picking of the model against brute force over the pick
// scene's elements: random rectangles and polygons (convex and L-shaped),
// both flags of both picks, two geometries, a part transformation, hidden
// and non-intersectable parts, and mirroring.

#include "UgPickTestSupport.h"

#include "qlnUgMirrorSettings.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROVizDataIFS.h"

#include <cmath>
#include <map>
#include <random>
#include <utility>

using namespace qln::ug;
using ugtest::UgPickBox;
using ugtest::UgPickPart;
using ugtest::polygonPickContains;
using ugtest::polygonPickOverlaps;
using ugtest::polygonPickRandom;
using ugtest::regionPickInside;
using ugtest::regionPickOverlaps;

namespace {

// (geometry index, part id) -> element indices, or -> nothing for part level.
using RegionPickAnswer = ugtest::UgPickAnswer;

// The region scene with part 60 hidden and part 70 not intersectable.
struct RegionPickFixture
{
    RegionPickFixture() : scene(ugtest::ugPickRegionSceneParts())
    {
        ugtest::ugPickHideAndFence(scene.model.p(), 60, 70);
    }
    static bool candidate(const UgPickPart& p) { return p.id != 60 && p.id != 70; }

    // Every candidate part's elements (or with parts, the part's box) that
    // the test accepts, keyed by geometry index and part id.
    template <class Accept>
    RegionPickAnswer truth(bool elements, Accept accept) const
    {
        return ugtest::ugPickTruth(scene.reader->geometries, elements, candidate, accept);
    }

    ugtest::UgPickScene scene;
};

// The picked records as an answer; checks the common fields on the way.
RegionPickAnswer regionPickCollect(const std::vector<PartHitItems>& records, const RegionPickFixture& f,
                                   bool elements)
{
    RegionPickAnswer answer;
    std::pair<size_t, int> previous(0, -1000);
    for (const PartHitItems& r : records)
    {
        EXPECT_EQ(1, r.stateId());
        EXPECT_EQ(0u, r.frameIndex());
        const std::pair<size_t, int> key(r.geometryIndex(), r.partId());
        EXPECT_TRUE(answer.find(key) == answer.end()) << "one record per part";
        if (elements)
        {
            EXPECT_LT(previous, key) << "ordered by geometry and part id";
            previous = key;
            EXPECT_TRUE(std::is_sorted(r.elementIndices().begin(), r.elementIndices().end()));
            // The part's index within its geometry.
            const std::vector<UgPickPart>& parts = f.scene.reader->geometries.at(r.geometryIndex());
            size_t index = 0;
            while (index < parts.size() && parts[index].id != r.partId()) ++index;
            EXPECT_EQ(index, r.partIndex()) << r.partId();
        }
        answer[key] = r.elementIndices();
    }
    return answer;
}

TEST(UgModelRegionPick, RandomRectanglesMatchBruteForceForBothFlags)
{
    RegionPickFixture f;
    std::mt19937 random(141);
    ugtest::ugPickRandomRectangles(random, 60, [&](int x, int y, unsigned int w, unsigned int h, bool partial,
                                                   bool elements) {
        const double x1 = x + static_cast<double>(w), y1 = y + static_cast<double>(h);
        std::vector<PartHitItems> records;
        ASSERT_TRUE(f.scene.model->regionIntersect(x, y, w, h, *f.scene.view, partial, elements, &records));
        const RegionPickAnswer expected = f.truth(elements, [&](const UgPickBox& b) {
            return partial ? regionPickOverlaps(b, x, y, x1, y1) : regionPickInside(b, x, y, x1, y1);
        });
        EXPECT_EQ(expected, regionPickCollect(records, f, elements))
                << "rectangle " << x << " " << y << " " << w << " " << h << " partial " << partial << " elements "
                << elements;
    });
}

TEST(UgModelRegionPick, PartLevelRecordsNumberPartsInTheFrame)
{
    RegionPickFixture f;
    std::vector<PartHitItems> records;
    // Parts 10 and 20 wholly inside.
    ASSERT_TRUE(f.scene.model->regionIntersect(2, 2, 46, 20, *f.scene.view, false, false, &records));
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(10, records[0].partId());
    EXPECT_EQ(0u, records[0].partIndex());
    EXPECT_EQ(20, records[1].partId());
    EXPECT_EQ(1u, records[1].partIndex()) << "the display part's index in the frame";
    EXPECT_TRUE(records[1].elementIndices().empty());
    // Results accumulate.
    ASSERT_TRUE(f.scene.model->regionIntersect(2, 2, 46, 20, *f.scene.view, false, false, &records));
    EXPECT_EQ(4u, records.size());
    // Part 11 of the second geometry.
    std::vector<PartHitItems> second;
    ASSERT_TRUE(f.scene.model->regionIntersect(58, 73, 30, 20, *f.scene.view, false, false, &second));
    ASSERT_EQ(1u, second.size());
    EXPECT_EQ(11, second[0].partId());
    EXPECT_EQ(1u, second[0].geometryIndex());
    EXPECT_EQ(7u, second[0].partIndex());
}

// A rectangle inside one element: no vertex and no edge of the part lies in
// it, so only the corner rays find the part and the element.
TEST(UgModelRegionPick, ARectangleInsideOneElementIsFoundByTheCornerRays)
{
    ugtest::UgPickScene s({{UgPickPart{1, 10.25, 10.25, 2, 2, 30.0, 0.0, qln::Vec3d()}}});
    std::vector<PartHitItems> records;
    ASSERT_TRUE(s.model->regionIntersect(15, 15, 5, 5, *s.view, false, false, &records));
    ASSERT_TRUE(s.model->regionIntersect(15, 15, 5, 5, *s.view, false, true, &records));
    EXPECT_TRUE(records.empty()) << "nothing wholly inside";
    ASSERT_TRUE(s.model->regionIntersect(15, 15, 5, 5, *s.view, true, false, &records));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(1, records[0].partId());
    records.clear();
    ASSERT_TRUE(s.model->regionIntersect(45, 15, 5, 5, *s.view, true, true, &records));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(std::vector<unsigned int>{1}, records[0].elementIndices());
}

TEST(UgModelRegionPick, FailuresAppendNothing)
{
    ugtest::UgPickScene noFrames(ugtest::ugPickRegionSceneParts(), false);
    std::vector<PartHitItems> records(1);
    EXPECT_FALSE(noFrames.model->regionIntersect(0, 0, 100, 100, *noFrames.view, true, true, &records));
    EXPECT_FALSE(noFrames.model->polygonIntersect({{0, 0}, {90, 0}, {90, 90}}, *noFrames.view, true, true, &records));

    RegionPickFixture f;
    qln::PtrRef<qln::vis::View> flat = ugtest::ugPickPixelView();
    flat->internal_zvlCamera()->setProjectionAsOrtho(zvl::Vec2d(0, 0), zvl::Vec2d(0, 100), -50.0, 50.0);
    EXPECT_FALSE(f.scene.model->regionIntersect(0, 0, 100, 100, *flat, true, false, &records)) << "no unprojection";
    EXPECT_FALSE(f.scene.model->polygonIntersect({{0, 0}, {90, 0}, {90, 90}}, *flat, true, false, &records));
    EXPECT_FALSE(f.scene.model->polygonIntersect({{0, 0}, {50, 50}, {90, 90}}, *f.scene.view, true, false, &records))
            << "no area";
    EXPECT_EQ(1u, records.size());

    ugtest::ContinueAndRecord record;
    EXPECT_FALSE(f.scene.model->regionIntersect(0, 0, 10, 10, *f.scene.view, true, false, nullptr));
    EXPECT_FALSE(f.scene.model->polygonIntersect({{0, 0}, {90, 0}, {90, 90}}, *f.scene.view, true, false, nullptr));
    EXPECT_TRUE(record.has("partHitItems", "partHitItems must not be null")) << record.all();
    EXPECT_EQ(2u, record.count());
}

// ---- polygons ----

TEST(UgModelPolygonPick, RandomPolygonsMatchBruteForceForBothFlags)
{
    RegionPickFixture f;
    std::mt19937 random(143);
    for (int r = 0; r < 60; ++r)
    {
        const std::vector<qln::Vec2f> polygon = polygonPickRandom(random, r % 2 == 1);
        for (int flags = 0; flags < 4; ++flags)
        {
            const bool partial = (flags & 1) != 0, elements = (flags & 2) != 0;
            std::vector<PartHitItems> records;
            ASSERT_TRUE(f.scene.model->polygonIntersect(polygon, *f.scene.view, partial, elements, &records));
            RegionPickAnswer expected;
            if (elements && partial)
                expected = f.truth(true, [&](const UgPickBox& b) { return polygonPickOverlaps(polygon, b); });
            else
            {
                // Whole parts; with element indices, all of each part's.
                expected = f.truth(false, [&](const UgPickBox& b) {
                    return partial ? polygonPickOverlaps(polygon, b) : polygonPickContains(polygon, b);
                });
                for (auto& entry : expected)
                    if (elements)
                        for (const UgPickPart& p : f.scene.reader->geometries[entry.first.first])
                            if (p.id == entry.first.second)
                                for (int e = 0; e < p.nx * p.ny; ++e) entry.second.push_back(static_cast<unsigned int>(e));
            }
            EXPECT_EQ(expected, regionPickCollect(records, f, elements && partial))
                    << "polygon " << r << " partial " << partial << " elements " << elements;
        }
    }
}

// The L's notch holds a part outside the polygon; another part lies wholly
// inside the L across the triangulation's inner diagonal.
TEST(UgModelPolygonPick, AnLShapedLassoKeepsItsNotchAndDiagonals)
{
    ugtest::UgPickScene s({{UgPickPart{1, 50.25, 50.25, 3, 3, 5.0, 0.0, qln::Vec3d()},
                            UgPickPart{2, 12.25, 12.25, 12, 2, 5.0, 0.0, qln::Vec3d()},
                            UgPickPart{3, 12.25, 20.25, 2, 10, 3.0, 0.0, qln::Vec3d()}}});
    const std::vector<qln::Vec2f> lasso = {{10, 10}, {90, 10}, {90, 30}, {30, 30}, {30, 90}, {10, 90}};
    for (bool partial : {false, true})
    {
        std::vector<PartHitItems> records;
        ASSERT_TRUE(s.model->polygonIntersect(lasso, *s.view, partial, false, &records));
        std::vector<int> ids;
        for (const PartHitItems& r : records) ids.push_back(r.partId());
        EXPECT_EQ((std::vector<int>{2, 3}), ids) << "partial " << partial;
    }
    // Part 2 sticks out of a shorter lasso: its inner elements do not count
    // without partial acceptance.
    const std::vector<qln::Vec2f> shorter = {{10, 10}, {40, 10}, {40, 30}, {30, 30}, {30, 90}, {10, 90}};
    std::vector<PartHitItems> records;
    ASSERT_TRUE(s.model->polygonIntersect(shorter, *s.view, false, true, &records));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(3, records[0].partId());
    EXPECT_EQ(20u, records[0].elementCount()) << "every element of the part";
}

// A repeated lasso point makes no edge: it must not reject every part.
TEST(UgModelPolygonPick, ARepeatedPointKeepsWholePartsInside)
{
    ugtest::UgPickScene s({{UgPickPart{1, 30.25, 30.25, 3, 3, 5.0, 0.0, qln::Vec3d()}}});
    const std::vector<qln::Vec2f> lasso = {{10, 10}, {80, 10}, {80, 10}, {80, 80}, {10, 80}};
    std::vector<PartHitItems> records;
    ASSERT_TRUE(s.model->polygonIntersect(lasso, *s.view, false, false, &records));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(1, records[0].partId());
}

// Mirroring: rays pick the mirrored copy; the frustum classifies only the
// model itself, so only the corner rays of an element search reach the
// copy.
TEST(UgModelRegionPick, MirroredCopiesAreReachedOnlyByRays)
{
    ugtest::UgPickScene s({{UgPickPart{1, 10.25, 10.25, 4, 4, 5.0, 0.0, qln::Vec3d()}}});
    MirrorSettings& mirror = s.model->mirrorSettings();
    mirror.enableMirroring(true);
    mirror.setNumberOfMirrorPasses(1);
    mirror.setFirstPlane(qln::Plane(1, 0, 0, -50));
    ASSERT_TRUE(s.model->updateVisualization(UnstructGridModel::FULL_UPDATE, nullptr, nullptr));

    HitItem item;
    ASSERT_TRUE(s.model->rayIntersect(80, 22, *s.view, &item)) << "the copy covers 69.75 .. 89.75";
    EXPECT_EQ(1, item.partId());
    EXPECT_NEAR(80.5, item.intersectionPoint().x(), 1e-4) << "the pixel's centre";
    // x 80.5 mirrors to 19.5: column 1 of the original, row 2.
    EXPECT_EQ(static_cast<size_t>(2 * 4 + 1), item.elementIndex());

    std::vector<PartHitItems> records;
    ASSERT_TRUE(s.model->regionIntersect(65, 5, 30, 30, *s.view, true, false, &records));
    ASSERT_TRUE(s.model->regionIntersect(65, 5, 30, 30, *s.view, false, true, &records));
    ASSERT_TRUE(s.model->polygonIntersect({{65, 5}, {95, 5}, {95, 35}, {65, 35}}, *s.view, true, true, &records));
    EXPECT_TRUE(records.empty());
    ASSERT_TRUE(s.model->regionIntersect(80, 22, 30, 30, *s.view, true, true, &records));
    ASSERT_EQ(1u, records.size()) << "the corner at (80, 22) hits the copy";
    EXPECT_EQ(std::vector<unsigned int>{9}, records[0].elementIndices());
}

} // namespace

namespace {

// A thousand small parts: a rectangle around one of them walks only that
// part's primitives (the others fail the box test), all of them when it
// must prove the part wholly inside, and a single one when touching is
// enough; a polygon pick likewise.
TEST(UgModelRegionPick, ARectangleOverOnePartWalksOnlyThatPart)
{
    std::vector<UgPickPart> parts;
    for (int p = 0; p < 1000; ++p)
        parts.push_back(UgPickPart{p + 1, (p % 40) * 2.5 + 0.25, (p / 40) * 4.0 + 0.25, 1, 1, 1.5, 0.0, qln::Vec3d()});
    ugtest::UgPickScene s({parts});
    const int target = 10 * 40 + 10;  // at (25.25, 40.25)
    const KRPart* part = s.model->internal_krFrameSet()->GetFrame(0)->GetPart(target);
    ASSERT_NE(nullptr, part);
    const size_t primitives = part->GetVizDataIFS()->triangleCount() + part->GetVizDataIFS()->lineCount() +
                              part->GetVizDataIFS()->pointCount();
    ASSERT_GT(primitives, 1u);
    size_t& classified = s.model->m_pimpl->m_pickPrimitivesClassified;
    struct Case
    {
        bool partial;
        size_t walked;
    } cases[] = {{false, primitives}, {true, 1}};
    for (const Case& c : cases)
    {
        std::vector<PartHitItems> records;
        const size_t before = classified;
        ASSERT_TRUE(s.model->regionIntersect(25, 40, 2, 2, *s.view, c.partial, false, &records));
        ASSERT_EQ(1u, records.size());
        EXPECT_EQ(target + 1, records[0].partId());
        EXPECT_EQ(c.walked, classified - before) << "partial " << c.partial;

        records.clear();
        const size_t beforePolygon = classified;
        ASSERT_TRUE(s.model->polygonIntersect({{25, 40}, {27, 40}, {27, 42}, {25, 42}}, *s.view, c.partial, false, &records));
        ASSERT_EQ(1u, records.size());
        EXPECT_EQ(c.walked, classified - beforePolygon) << "polygon, partial " << c.partial;
    }
}

} // namespace
