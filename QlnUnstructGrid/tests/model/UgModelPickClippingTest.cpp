// Picks honour the view's clip planes as its picture does: ray picks meet
// only what the planes leave (the part below a clipped one is found
// through the clipped one), region and polygon picks find neither the
// elements nor the parts that the planes remove, against brute force over
// the pick scene for every flag, with one plane, with two clipping behind
// any and behind all of them; the model's ignore-view-clipping setting
// brings every pick back, and a ray given in model coordinates, which
// belongs to no view, is not clipped.

#include "UgPickTestSupport.h"

#include "qlnUgModelSettings.h"

#include "qlnPlane.h"
#include "qlnVisCamera.h"
#include "qlnVisClipping.h"
#include "zvlClipPlaneSet.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace qln::ug;
using ugtest::UgPickBox;
using ugtest::UgPickPart;

namespace {

// Part 1 a layer z 0..1 over 10.25..50.25 in x and y; part 2 a layer z 5..6
// over 20.25..40.25, above it.
std::vector<std::vector<UgPickPart>> clipPickStackedParts()
{
    return {{UgPickPart{1, 10.25, 10.25, 8, 8, 5.0, 0.0, qln::Vec3d()},
             UgPickPart{2, 20.25, 20.25, 4, 4, 5.0, 5.0, qln::Vec3d()}}};
}

// A hit's height as the render geometry's floats give it, to a thousandth.
double clipPickHeight(const HitItem& hit)
{
    return static_cast<double>(std::lround(hit.intersectionPoint().z() * 1000.0)) / 1000.0;
}

// The part and height of the nearest hit at the pixel; part -1 for none.
// The pixels the tests take lie off the diagonals of the faces' triangles,
// so that a face is hit once.
std::pair<int, double> clipPickNearest(const ugtest::UgPickScene& s, int x, int y)
{
    HitItem hit;
    if (!s.model->rayIntersect(x, y, *s.view, &hit)) return {-1, 0.0};
    return {hit.partId(), clipPickHeight(hit)};
}

// The parts and heights of every hit at the pixel, nearest first.
std::vector<std::pair<int, double>> clipPickAll(const ugtest::UgPickScene& s, int x, int y)
{
    HitItemCollection all;
    std::vector<std::pair<int, double>> hits;
    if (!s.model->rayIntersectAllHits(x, y, *s.view, &all)) return hits;
    std::vector<HitItem> items;
    for (size_t i = 0; i < all.count(); ++i) items.push_back(all.item(i));
    std::stable_sort(items.begin(), items.end(), [](const HitItem& a, const HitItem& b) {
        return a.distanceAlongRay() < b.distanceAlongRay();
    });
    for (const HitItem& item : items) hits.emplace_back(item.partId(), clipPickHeight(item));
    return hits;
}

} // namespace

TEST(UgModelPickClipping, ARayMeetsOnlyWhatTheViewsPlanesLeave)
{
    ugtest::UgPickScene s(clipPickStackedParts());
    ASSERT_EQ(std::make_pair(2, 6.0), clipPickNearest(s, 31, 33)) << "unclipped, the upper part";
    ASSERT_EQ(4u, clipPickAll(s, 31, 33).size()) << "both faces of both parts";
    // Below z = 3 only: the upper part is gone, the ray goes on to the
    // lower one.
    s.view->clipping()->addPlane(qln::Plane(0, 0, -1, 3));
    EXPECT_EQ(std::make_pair(1, 1.0), clipPickNearest(s, 31, 33));
    EXPECT_EQ((std::vector<std::pair<int, double>>{{1, 1.0}, {1, 0.0}}), clipPickAll(s, 31, 33));
    // Beside it, x from 30 on: the pixel centred on x 29.5 lies behind the
    // second plane, the one on 30.5 in front of both.
    s.view->clipping()->addPlane(qln::Plane(1, 0, 0, -30));
    EXPECT_EQ(-1, clipPickNearest(s, 29, 16).first);
    EXPECT_TRUE(clipPickAll(s, 29, 16).empty());
    EXPECT_EQ(std::make_pair(1, 1.0), clipPickNearest(s, 30, 16));

    // Behind both to be clipped: left of x 30 only what lies above z 3 goes.
    s.view->internal_clipPlanes()->setMustBeBehindAllPlanesToClip(true);
    EXPECT_EQ(std::make_pair(1, 1.0), clipPickNearest(s, 29, 30));
    EXPECT_EQ(std::make_pair(2, 6.0), clipPickNearest(s, 31, 30)) << "in front of the x plane, kept";
    EXPECT_EQ((std::vector<std::pair<int, double>>{{1, 1.0}, {1, 0.0}}), clipPickAll(s, 29, 30));

    // A ray of the host's own in model coordinates belongs to no view.
    HitItem byRay;
    ASSERT_TRUE(s.model->rayIntersect(s.view->camera()->rayFromWindowCoordinates(29, 30), &byRay));
    EXPECT_EQ(2, byRay.partId());
}

TEST(UgModelPickClipping, IgnoringViewClippingBringsEveryRayPickBack)
{
    ugtest::UgPickScene s(clipPickStackedParts());
    s.view->clipping()->addPlane(qln::Plane(0, 0, -1, 3));
    s.view->clipping()->addPlane(qln::Plane(1, 0, 0, -30));
    s.model->modelSettings().setIgnoreViewClipping(true);
    EXPECT_EQ(std::make_pair(2, 6.0), clipPickNearest(s, 31, 33));
    EXPECT_EQ(std::make_pair(1, 1.0), clipPickNearest(s, 16, 14));
    EXPECT_EQ(4u, clipPickAll(s, 31, 33).size()) << "both faces of both parts";
    s.model->modelSettings().setIgnoreViewClipping(false);
    EXPECT_EQ(-1, clipPickNearest(s, 16, 14).first);
    EXPECT_EQ(std::make_pair(1, 1.0), clipPickNearest(s, 37, 31));
}

TEST(UgModelPickClipping, RegionAndPolygonPicksPassOverWhatThePlanesRemove)
{
    ugtest::UgPickScene s(clipPickStackedParts());
    s.view->clipping()->addPlane(qln::Plane(0, 0, -1, 3));
    const std::vector<qln::Vec2f> lasso = {{5, 5}, {60, 5}, {60, 60}, {5, 60}};
    for (const bool ignore : {false, true})
    {
        s.model->modelSettings().setIgnoreViewClipping(ignore);
        for (int flags = 0; flags < 4; ++flags)
        {
            const bool partial = (flags & 1) != 0, elements = (flags & 2) != 0;
            std::vector<PartHitItems> region, polygon;
            ASSERT_TRUE(s.model->regionIntersect(5, 5, 55, 55, *s.view, partial, elements, &region));
            ASSERT_TRUE(s.model->polygonIntersect(lasso, *s.view, partial, elements, &polygon));
            const std::vector<int> expected = ignore ? std::vector<int>{1, 2} : std::vector<int>{1};
            for (const std::vector<PartHitItems>* records : {&region, &polygon})
            {
                std::vector<int> ids;
                for (const PartHitItems& r : *records)
                {
                    ids.push_back(r.partId());
                    if (elements)
                    {
                        EXPECT_EQ(r.partId() == 1 ? 64u : 16u, r.elementCount()) << r.partId();
                    }
                }
                EXPECT_EQ(expected, ids) << (records == &region ? "region" : "polygon") << " partial " << partial
                                         << " elements " << elements << " ignore " << ignore;
            }
        }
    }
}

namespace {

// The region scene of the pick support, whose heights and rows clip planes
// can tell apart. What clips: nothing, the plane keeping z up to 1.5, or
// that one and the plane keeping y from 70 on, clipping what lies behind
// either or only what lies behind both; or those two planes with view
// clipping ignored.
enum class ClipCase
{
    NONE,
    LOW,
    LOW_AND_FAR_BEHIND_ANY,
    LOW_AND_FAR_BEHIND_ALL,
    IGNORED
};

const char* clipCaseName(ClipCase c)
{
    switch (c)
    {
    case ClipCase::NONE: return "none";
    case ClipCase::LOW: return "low";
    case ClipCase::LOW_AND_FAR_BEHIND_ANY: return "low and far, behind any";
    case ClipCase::LOW_AND_FAR_BEHIND_ALL: return "low and far, behind all";
    case ClipCase::IGNORED: return "ignored";
    }
    return "?";
}

void clipPickApply(ClipCase c, UnstructGridModel* model, qln::vis::View* view)
{
    view->clipping()->removeAllPlanes();
    if (zvl::ClipPlaneSet* planes = view->internal_clipPlanes()) planes->setMustBeBehindAllPlanesToClip(false);
    model->modelSettings().setIgnoreViewClipping(c == ClipCase::IGNORED);
    if (c == ClipCase::NONE) return;
    view->clipping()->addPlane(qln::Plane(0, 0, -1, 1.5));
    if (c == ClipCase::LOW) return;
    view->clipping()->addPlane(qln::Plane(0, 1, 0, -70));
    view->internal_clipPlanes()->setMustBeBehindAllPlanesToClip(c == ClipCase::LOW_AND_FAR_BEHIND_ALL);
}

// Whether the planes leave the part: no part element lies across either
// plane's boundary but those of part 50, which the low plane only cuts, so
// the question is one of whole parts.
bool clipPickVisible(ClipCase c, const UgPickPart& p)
{
    const bool low = p.z + p.shift.z() < 1.5;
    const bool far = p.y + p.shift.y() >= 70.0;
    switch (c)
    {
    case ClipCase::NONE:
    case ClipCase::IGNORED: return true;
    case ClipCase::LOW: return low;
    case ClipCase::LOW_AND_FAR_BEHIND_ANY: return low && far;
    case ClipCase::LOW_AND_FAR_BEHIND_ALL: return low || far;
    }
    return false;
}

using ClipPickAnswer = ugtest::UgPickAnswer;

ClipPickAnswer clipPickCollect(const std::vector<PartHitItems>& records)
{
    ClipPickAnswer answer;
    for (const PartHitItems& r : records) answer[{r.geometryIndex(), r.partId()}] = r.elementIndices();
    return answer;
}

// The answer without clipping, of the parts the planes leave; parts 60 and
// 70 are never found.
template <class Accept>
ClipPickAnswer clipPickTruth(const ugtest::UgPickScene& s, ClipCase c, bool elements, Accept accept)
{
    return ugtest::ugPickTruth(
            s.reader->geometries, elements,
            [c](const UgPickPart& p) { return p.id != 60 && p.id != 70 && clipPickVisible(c, p); }, accept);
}

const ClipCase g_clipCases[] = {ClipCase::NONE, ClipCase::LOW, ClipCase::LOW_AND_FAR_BEHIND_ANY,
                                ClipCase::LOW_AND_FAR_BEHIND_ALL, ClipCase::IGNORED};

} // namespace

TEST(UgModelPickClipping, RandomRectanglesFindWhatThePlanesLeaveForEveryFlag)
{
    ugtest::UgPickScene s(ugtest::ugPickRegionSceneParts());
    ugtest::ugPickHideAndFence(s.model.p(), 60, 70);
    std::mt19937 random(142);
    size_t found = 0;
    for (const ClipCase c : g_clipCases)
    {
        clipPickApply(c, s.model.p(), s.view.p());
        ugtest::ugPickRandomRectangles(random, 25, [&](int x, int y, unsigned int w, unsigned int h, bool partial,
                                                       bool elements) {
            const double x1 = x + static_cast<double>(w), y1 = y + static_cast<double>(h);
            std::vector<PartHitItems> records;
            ASSERT_TRUE(s.model->regionIntersect(x, y, w, h, *s.view, partial, elements, &records));
            const ClipPickAnswer expected = clipPickTruth(s, c, elements, [&](const UgPickBox& b) {
                return partial ? ugtest::regionPickOverlaps(b, x, y, x1, y1) : ugtest::regionPickInside(b, x, y, x1, y1);
            });
            found += expected.size();
            EXPECT_EQ(expected, clipPickCollect(records))
                    << clipCaseName(c) << ": rectangle " << x << " " << y << " " << w << " " << h << " partial "
                    << partial << " elements " << elements;
        });
    }
    EXPECT_GT(found, 100u) << "the rectangles must find parts for the comparison to mean anything";
}

TEST(UgModelPickClipping, RandomPolygonsFindWhatThePlanesLeaveForEveryFlag)
{
    ugtest::UgPickScene s(ugtest::ugPickRegionSceneParts());
    ugtest::ugPickHideAndFence(s.model.p(), 60, 70);
    std::mt19937 random(143);
    size_t found = 0;
    for (const ClipCase c : g_clipCases)
    {
        clipPickApply(c, s.model.p(), s.view.p());
        for (int r = 0; r < 16; ++r)
        {
            const std::vector<qln::Vec2f> polygon = ugtest::polygonPickRandom(random, r % 2 == 1);
            for (int flags = 0; flags < 4; ++flags)
            {
                const bool partial = (flags & 1) != 0, elements = (flags & 2) != 0;
                std::vector<PartHitItems> records;
                ASSERT_TRUE(s.model->polygonIntersect(polygon, *s.view, partial, elements, &records));
                ClipPickAnswer expected;
                if (elements && !partial)
                {
                    // Whole parts inside, each with every element.
                    expected = clipPickTruth(s, c, false, [&](const UgPickBox& b) {
                        return ugtest::polygonPickContains(polygon, b);
                    });
                    for (auto& entry : expected)
                        for (const UgPickPart& p : s.reader->geometries[entry.first.first])
                            if (p.id == entry.first.second)
                                for (int e = 0; e < p.nx * p.ny; ++e)
                                    entry.second.push_back(static_cast<unsigned int>(e));
                }
                else
                {
                    expected = clipPickTruth(s, c, elements, [&](const UgPickBox& b) {
                        return partial ? ugtest::polygonPickOverlaps(polygon, b)
                                       : ugtest::polygonPickContains(polygon, b);
                    });
                }
                found += expected.size();
                EXPECT_EQ(expected, clipPickCollect(records))
                        << clipCaseName(c) << ": polygon" << ugtest::ugPolygonText(polygon) << " partial " << partial
                        << " elements " << elements;
            }
        }
    }
    EXPECT_GT(found, 50u) << "the polygons must find parts for the comparison to mean anything";
}

// A part the low plane cuts keeps every element: the planes remove only
// what lies wholly behind them.
TEST(UgModelPickClipping, APartThePlaneCutsKeepsItsElements)
{
    ugtest::UgPickScene s({{UgPickPart{5, 10.25, 10.25, 2, 2, 5.0, 1.0, qln::Vec3d()}}});
    s.view->clipping()->addPlane(qln::Plane(0, 0, -1, 1.5));
    std::vector<PartHitItems> records;
    ASSERT_TRUE(s.model->regionIntersect(5, 5, 20, 20, *s.view, false, true, &records));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ((std::vector<unsigned int>{0, 1, 2, 3}), records[0].elementIndices());
    records.clear();
    ASSERT_TRUE(s.model->polygonIntersect({{5, 5}, {25, 5}, {25, 25}, {5, 25}}, *s.view, false, true, &records));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(4u, records[0].elementCount());
    // Wholly inside as a part: the top faces the plane removes do not count
    // as lying outside.
    records.clear();
    ASSERT_TRUE(s.model->regionIntersect(5, 5, 20, 20, *s.view, false, false, &records));
    EXPECT_EQ(1u, records.size());
    records.clear();
    ASSERT_TRUE(s.model->polygonIntersect({{5, 5}, {25, 5}, {25, 25}, {5, 25}}, *s.view, false, false, &records));
    EXPECT_EQ(1u, records.size());
    // Through the cut top the ray meets the bottom, z = 1.
    HitItem hit;
    ASSERT_TRUE(s.model->rayIntersect(12, 12, *s.view, &hit));
    EXPECT_NEAR(1.0, hit.intersectionPoint().z(), 1e-9);
}
