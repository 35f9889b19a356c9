// Ray picking of the model: hit items against the pick scene's geometry and
// a brute-force search over its elements, the engine's part types in the
// public numbering, the rules for fields a hit does not set, and misuse.

#include "UgPickTestSupport.h"

#include "Model/qlnUgUnstructGridModel_p.h"

#include "DataModel/KROSelection.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KRORaySpecification.h"
#include "DisplayParts/KROPart.h"
#include "Features/KROCutPlaneManager.h"

#include "qlnVisCamera.h"

#include <random>

using namespace qln::ug;
using ugtest::UgPickPart;

namespace {

// Geometry 0: parts 10 (flat at z 0..1), 20 (raised to z 5..6) and 30
// (moved by a part transformation); geometry 1: part 40 (sunk to z -3..-2).
std::vector<std::vector<UgPickPart>> rayPickSceneParts()
{
    // Every footprint starts at a quarter and is built from whole-number cell sizes and shifts, so
    // element borders lie at .25 while pixel centres lie at .5. No pixel centre can fall on a
    // border, where the search and the pick could name different neighbours. Part 10 covers x
    // 10.25 to 50.25 and y 10.25 to 40.25; keep the quarter when you move a part.
    return {{UgPickPart{10, 10.25, 10.25, 8, 6, 5.0, 0.0, qln::Vec3d(0, 0, 0)},
             UgPickPart{20, 60.25, 20.25, 4, 4, 5.0, 5.0, qln::Vec3d(0, 0, 0)},
             UgPickPart{30, 20.25, 60.25, 5, 3, 4.0, 0.0, qln::Vec3d(3, 2, 0)}},
            {UgPickPart{40, 60.25, 60.25, 3, 3, 6.0, -3.0, qln::Vec3d(0, 0, 0)}}};
}

// The nearest element under pixel (x, y) by brute force: the part whose
// element footprint holds the point with the highest top.
struct RayPickTruth
{
    // Stays false until an element is found, which makes the default value the answer for a miss.
    bool hit = false;
    size_t geometry = 0, partIndex = 0;
    int partId = -1, element = -1;
    // Lower than the top of any scene element, so the first footprint that holds the point is
    // accepted.
    double top = -1e300;
};

// The view looks down the z axis, so the nearest element is the one with the highest top. The
// search walks all elements of all geometries without using the model's own picking, which keeps
// the expected answer independent of the code under test.
RayPickTruth rayPickBruteForce(const ugtest::UgPickScene& s, double x, double y)
{
    RayPickTruth best;
    for (size_t g = 0; g < s.reader->geometries.size(); ++g)
        for (size_t p = 0; p < s.reader->geometries[g].size(); ++p)
        {
            const UgPickPart& part = s.part(g, p);
            for (int e = 0; e < part.nx * part.ny; ++e)
            {
                const ugtest::UgPickBox b = ugtest::ugPickElementBox(part, e);
                // Elements are one unit tall: part 20 at z 5 has its top at 6, part 40 at z -3 has
                // its top at -2. The part transformation is added here because the pick sees the
                // moved part.
                const double top = part.z + 1.0 + part.shift.z();
                // An equal top does not replace the element already found, so the first one in
                // geometry, part and element order is kept.
                if (x < b.x0 || x > b.x1 || y < b.y0 || y > b.y1 || top <= best.top) continue;
                best = RayPickTruth{true, g, p, part.id, e, top};
            }
        }
    return best;
}

TEST(UgModelRayPick, NearestHitsMatchBruteForceOnRandomPixels)
{
    ugtest::UgPickScene s(rayPickSceneParts());
    ASSERT_EQ(1u, s.model->frameCount());
    // The fixed seed keeps the run repeatable, and the pixel named in a failure message can be
    // picked again.
    std::mt19937 random(77);
    std::uniform_int_distribution<int> pixel(0, 99);
    int hits = 0;
    for (int r = 0; r < 300; ++r)
    {
        const int x = pixel(random), y = pixel(random);
        // The pixel's ray goes through its centre.
        const double cx = x + 0.5, cy = y + 0.5;
        const RayPickTruth truth = rayPickBruteForce(s, cx, cy);
        HitItem item;
        const bool hit = s.model->rayIntersect(x, y, *s.view, &item);
        // Stops at the first disagreement. Past this line both sides hit or both missed, so the
        // skip below cannot hide a wrong miss.
        ASSERT_EQ(truth.hit, hit) << x << " " << y;
        if (!hit) continue;
        ++hits;
        EXPECT_EQ(HitItem::PART, item.itemType());
        EXPECT_EQ(truth.partId, item.partId()) << x << " " << y;
        // For a part hit the item id repeats the part id; other kinds of hit do not set it.
        EXPECT_EQ(truth.partId, item.itemId());
        EXPECT_EQ(truth.geometry, item.geometryIndex());
        EXPECT_EQ(truth.partIndex, item.itemIndex()) << "the part's index within its geometry";
        EXPECT_EQ(static_cast<size_t>(truth.element), item.elementIndex()) << x << " " << y;
        EXPECT_EQ(1, item.stateId());
        EXPECT_EQ(s.model->currentFrameIndex(), item.frameIndex());
        EXPECT_NEAR(cx, item.intersectionPoint().x(), 1e-4);
        EXPECT_NEAR(cy, item.intersectionPoint().y(), 1e-4);
        EXPECT_NEAR(truth.top, item.intersectionPoint().z(), 1e-4);
        // Only the size of the z component is compared, so the test does not fix whether the
        // normal points towards the viewer or away.
        EXPECT_NEAR(1.0, std::abs(item.intersectionPointNormal().z()), 1e-4) << "a top face";
        EXPECT_NE(qln::UNDEFINED_SIZE_T, item.triangleIndex());
        EXPECT_NE(qln::UNDEFINED_SIZE_T, item.nodeIndex());
        EXPECT_LT(item.elementLocalSurfaceIndex(), 6u);
        EXPECT_GT(item.distanceAlongRay(), 0.0);
        EXPECT_LT(item.distanceAlongRay(), 1e30);

        // The ray form with the camera's ray answers the same.
        HitItem byRay;
        ASSERT_TRUE(s.model->rayIntersect(s.view->camera()->rayFromWindowCoordinates(x, y), &byRay));
        EXPECT_EQ(item.elementIndex(), byRay.elementIndex());
        // Compared without a tolerance: the pixel form and the ray form must work from the same
        // ray, not merely a similar one.
        EXPECT_EQ(item.distanceAlongRay(), byRay.distanceAlongRay());
    }
    // The four footprints do not overlap and cover 1200 + 400 + 240 + 324 = 2164 of the 10000
    // pixels, so about 65 of 300 draws should hit. Smaller parts or fewer draws would need a lower
    // bound.
    EXPECT_GT(hits, 60) << "the scene covers a good share of the view";
}

TEST(UgModelRayPick, AMissLeavesTheItemAndAnEmptyCollectionUntouched)
{
    ugtest::UgPickScene s(rayPickSceneParts());
    HitItem item;
    // Values no pick in this scene would give, so any write to the item during a miss shows up.
    item.setPartId(1234);
    item.setDistanceAlongRay(5.0);
    // The ray passes through (2.5, 2.5), clear of all footprints, which start at 10.25.
    EXPECT_FALSE(s.model->rayIntersect(2, 2, *s.view, &item));
    EXPECT_EQ(1234, item.partId());
    EXPECT_EQ(5.0, item.distanceAlongRay());

    HitItemCollection empty;
    EXPECT_FALSE(s.model->rayIntersectAllHits(2, 2, *s.view, &empty));
    EXPECT_EQ(0u, empty.count());
    HitItemCollection held;
    held.add(item);
    // The result says whether the collection holds anything after the call, not whether this pick
    // hit. A caller who reuses a collection has to compare its count before and after.
    EXPECT_TRUE(s.model->rayIntersectAllHits(2, 2, *s.view, &held)) << "the collection holds an item";
    EXPECT_EQ(1u, held.count()) << "nothing appended";
}

TEST(UgModelRayPick, AModelWithoutFramesPicksNothing)
{
    // The second argument leaves the model without frames, as the next line confirms. Pixel (20,
    // 20) lies over part 10, so the missing frame is the only reason for the misses below.
    ugtest::UgPickScene s(rayPickSceneParts(), false);
    ASSERT_EQ(0u, s.model->frameCount());
    HitItem item;
    HitItemCollection all;
    EXPECT_FALSE(s.model->rayIntersect(20, 20, *s.view, &item));
    EXPECT_FALSE(s.model->rayIntersect(s.view->camera()->rayFromWindowCoordinates(20, 20), &item));
    EXPECT_FALSE(s.model->rayIntersectAllHits(20, 20, *s.view, &all));
    EXPECT_FALSE(s.model->rayIntersectAllHits(s.view->camera()->rayFromWindowCoordinates(20, 20), &all));
    EXPECT_EQ(-1, item.partId());
}

// Three parts stacked over the same square: the nearest is the top one; all
// hits list every part, each part's hits (its top and bottom faces) by
// increasing distance, appended behind what the collection held.
TEST(UgModelRayPick, AllHitsThroughStackedParts)
{
    // The tops lie at z 1, 11 and 21. Frame order runs from the farthest part to the nearest, so a
    // result sorted by distance over all parts would differ from the expected one.
    ugtest::UgPickScene s({{UgPickPart{1, 20.25, 20.25, 4, 4, 5.0, 0.0, qln::Vec3d()},
                            UgPickPart{2, 20.25, 20.25, 4, 4, 5.0, 10.0, qln::Vec3d()},
                            UgPickPart{3, 20.25, 20.25, 4, 4, 5.0, 20.0, qln::Vec3d()}}});
    HitItem nearest;
    ASSERT_TRUE(s.model->rayIntersect(31, 27, *s.view, &nearest));
    EXPECT_EQ(3, nearest.partId());
    EXPECT_NEAR(21.0, nearest.intersectionPoint().z(), 1e-4);

    HitItemCollection all;
    HitItem marker;
    marker.setPartId(-99);
    // Put in first to show that the pick appends and does not clear: one marker and six hits make
    // seven.
    all.add(marker);
    ASSERT_TRUE(s.model->rayIntersectAllHits(31, 27, *s.view, &all));
    ASSERT_EQ(7u, all.count()) << "two faces of each of three parts";
    EXPECT_EQ(-99, all.item(0).partId());
    std::vector<int> parts;
    for (size_t i = 1; i < all.count(); ++i)
    {
        const HitItem h = all.item(i);
        parts.push_back(h.partId());
        // The ray at (31.5, 27.5) is 11.25 and 7.25 from the part's corner; with cells of 5 that
        // is column 2 and row 1, hence element 1 * 4 + 2 = 6.
        EXPECT_EQ(static_cast<size_t>(1 * 4 + 2), h.elementIndex()) << "the element under (31, 27)";
        EXPECT_EQ(static_cast<size_t>(h.partId() - 1), h.itemIndex());
        // Behind the marker the hits come in pairs, 1 and 2, 3 and 4, 5 and 6, so an even index is
        // a part's second hit. Distances are compared only within a pair, since the next part in
        // the stack is nearer again.
        if (i % 2 == 0)
        {
            EXPECT_GT(h.distanceAlongRay(), all.item(i - 1).distanceAlongRay()) << i;
        }
    }
    EXPECT_EQ((std::vector<int>{1, 1, 2, 2, 3, 3}), parts) << "parts in frame order";
}

// The engine's part types into the public numbering, and which fields each
// kind of hit sets: a feature hit leaves the geometry index, the item id
// and the edge nodes as the caller had them.
TEST(UgModelRayPick, EnginePartTypesBecomePublicItemTypes)
{
    ugtest::UgPickScene s(rayPickSceneParts());
    struct Case
    {
        unsigned char partType;
        HitItem::ItemType expected;
        size_t itemIndex;
    } cases[] = {
        {1, HitItem::ISOSURFACE, 4},
        {2, HitItem::CUTTING_PLANE, 4},
        {4, HitItem::ISOVOLUME, 4},
    };
    // The pick items are filled by hand and passed straight to the conversion, so the scene needs
    // no isosurface, cutting plane or isovolume of its own.
    for (const Case& c : cases)
    {
        KRPickItem pick;
        pick.ubPartType = c.partType;
        // The first value is the index, the second the id. They differ so that the check on the
        // item index would notice if the id were taken.
        pick.partTypeItem.Set(4, 17);
        pick.frame.Set(0, 1);
        pick.part.Set(0, 10);
        pick.element.Set(3, -1);
        pick.node.Set(-1, -1);
        pick.iPolygonIdx = 12;
        pick.fDistance = 2.5;
        HitItem item;
        // Presets unlike anything in the pick item, so that a field the conversion must leave
        // alone can be told from one it wrote.
        item.setGeometryIndex(7);
        item.setItemId(8);
        item.setEdgeNodeStartIndex(9);
        s.model->m_pimpl->fillHitItem(pick, &item);
        EXPECT_EQ(c.expected, item.itemType()) << int(c.partType);
        EXPECT_EQ(c.itemIndex, item.itemIndex());
        EXPECT_EQ(7u, item.geometryIndex()) << "untouched";
        EXPECT_EQ(8, item.itemId()) << "untouched";
        EXPECT_EQ(9u, item.edgeNodeStartIndex()) << "untouched";
        EXPECT_EQ(1, item.stateId());
        EXPECT_EQ(10, item.partId());
        EXPECT_EQ(3u, item.elementIndex());
        EXPECT_EQ(qln::UNDEFINED_SIZE_T, item.nodeIndex()) << "-1 widens to undefined";
        EXPECT_EQ(255u, item.elementLocalNodeIndex()) << "the engine's none byte";
        EXPECT_EQ(12u, item.triangleIndex());
        EXPECT_EQ(2.5, item.distanceAlongRay());
    }

    // Engine type 3 has no public counterpart. The conversion reports a failed check, which the
    // record catches so the test can go on, and the item type keeps its preset.
    ugtest::ContinueAndRecord record;
    KRPickItem cutSurface;
    cutSurface.ubPartType = 3;
    cutSurface.frame.Set(0, 1);
    HitItem item;
    item.setItemType(HitItem::ISOVOLUME);
    s.model->m_pimpl->fillHitItem(cutSurface, &item);
    EXPECT_TRUE(record.has("0")) << record.all();
    EXPECT_EQ(HitItem::ISOVOLUME, item.itemType()) << "left as it was";
}

// A part hit for which the engine reports an edge gets the edge's two
// nodes; one without an edge leaves the caller's edge fields as they were.
TEST(UgModelRayPick, EdgeNodesComeFromTheEnginesEdge)
{
    ugtest::UgPickScene s(rayPickSceneParts());
    KRPickResult result;
    KRRaySpecification spec;
    // Builds the same ray as the public pick of pixel (12, 12) below, so the engine's own answer
    // can serve as the expected value.
    spec.m_ray = s.view->camera()->rayFromWindowCoordinates(12, 12).internal_zvlRay();
    ASSERT_TRUE(s.model->internal_krFrameSet()->Pick(spec, 0, &result));
    // A copy, because the edge index is changed further down while the rest of the real hit is
    // used again.
    KRPickItem pick = *result.GetFirstItem();
    // A precondition: without an edge the node comparison would have nothing to compare.
    ASSERT_GE(pick.iPolygonEdgeIdx, 0) << "the engine names the nearest edge of the hit triangle";
    int node0 = -1, node1 = -1;
    s.model->internal_krFrameSet()->GetFrame(0)->GetPart(pick.part.iIdx)->GetNodesFromEdgeIndex(pick.iPolygonEdgeIdx,
                                                                                               &node0, &node1);
    ASSERT_GE(node0, 0);
    HitItem item;
    ASSERT_TRUE(s.model->rayIntersect(12, 12, *s.view, &item));
    EXPECT_EQ(static_cast<size_t>(node0), item.edgeNodeStartIndex());
    EXPECT_EQ(static_cast<size_t>(node1), item.edgeNodeEndIndex());

    // A negative edge index stands for no edge. The other fields still describe a real hit on part
    // 10, so only the edge nodes may stay as they were.
    pick.iPolygonEdgeIdx = -1;
    HitItem kept;
    kept.setEdgeNodeStartIndex(5);
    kept.setEdgeNodeEndIndex(6);
    s.model->m_pimpl->fillHitItem(pick, &kept);
    EXPECT_EQ(5u, kept.edgeNodeStartIndex());
    EXPECT_EQ(6u, kept.edgeNodeEndIndex());
    EXPECT_EQ(10, kept.partId());
}

TEST(UgModelRayPick, HiddenAndNonIntersectablePartsAreNotHit)
{
    ugtest::UgPickScene s({{UgPickPart{1, 20.25, 20.25, 4, 4, 5.0, 0.0, qln::Vec3d()},
                            UgPickPart{2, 20.25, 20.25, 4, 4, 5.0, 10.0, qln::Vec3d()}}});
    KRFrameSet* fs = s.model->internal_krFrameSet();
    HitItem item;
    ASSERT_TRUE(s.model->rayIntersect(30, 30, *s.view, &item));
    EXPECT_EQ(2, item.partId());
    // Attributes are addressed by the part's index in the frame, not its id: index 1 is part 2.
    // The change counts at the next pick, with no update in between.
    fs->GetPartAttributes(1)->GetPartAttributes().SetVisible(false);
    ASSERT_TRUE(s.model->rayIntersect(30, 30, *s.view, &item));
    EXPECT_EQ(1, item.partId()) << "the hidden top part is passed";
    // Part 2 is still hidden, so fencing off the part below it leaves nothing to hit.
    fs->GetPartAttributes(0)->GetPartAttributes().SetIntersectable(false);
    EXPECT_FALSE(s.model->rayIntersect(30, 30, *s.view, &item));
}

// A cutting plane of the frame: its hit has item type 1 and the plane's
// position in the frame's list.
TEST(UgModelRayPick, ACuttingPlaneHitHasItemTypeOne)
{
    ugtest::UgPickScene s({{UgPickPart{1, 20.25, 20.25, 8, 8, 5.0, 0.0, qln::Vec3d()}}});
    KRCutPlaneManager* planes = s.model->internal_krFrameSet()->GetCutPlaneManager();
    // Adding returns the new plane's index, which the calls below use to address it.
    ASSERT_EQ(0, planes->Add(-1, false));
    ASSERT_EQ(1, planes->Add(-1, false));
    planes->SetPos(1, KRVector(40.5, 40.5, 0.5));
    // The tilt matters: a plane parallel to the view ray would give no single crossing point. This
    // one holds x + z = 41, so the ray at x 40.5 meets it at z 0.5, inside the part.
    planes->SetNormal(1, KRVector(1.0, 0.0, 1.0));
    // Plane 0 lies far below the part, which spans z 0 to 1, and cuts nothing. The expected index
    // 1 therefore shows that positions count the whole list, not just the planes that were hit.
    planes->SetPos(0, KRVector(0.0, 0.0, -40.0));
    planes->SetNormal(0, KRVector(0.0, 0.0, 1.0));
    // Has to follow the plane settings, so that the planes are computed from them before the pick.
    ASSERT_TRUE(s.model->updateVisualization(UnstructGridModel::CUTTING_PLANES, nullptr, nullptr));
    // All hits are needed, because the part's top face at z 1 is nearer than the plane and would
    // win a nearest pick.
    HitItemCollection all;
    ASSERT_TRUE(s.model->rayIntersectAllHits(40, 40, *s.view, &all));
    bool planeHit = false;
    for (size_t i = 0; i < all.count(); ++i)
    {
        const HitItem h = all.item(i);
        if (h.itemType() != HitItem::CUTTING_PLANE) continue;
        planeHit = true;
        EXPECT_EQ(1u, h.itemIndex()) << "the second plane of the frame's list";
        EXPECT_EQ(0u, h.geometryIndex()) << "a fresh item's default";
        EXPECT_NEAR(0.5, h.intersectionPoint().z(), 1e-3);
    }
    // Without this check the loop would also pass when no plane was hit at all.
    EXPECT_TRUE(planeHit);
}

TEST(UgModelRayPick, NullOutputsAreRefused)
{
    ugtest::UgPickScene s(rayPickSceneParts());
    ugtest::ContinueAndRecord record;
    EXPECT_FALSE(s.model->rayIntersect(20, 20, *s.view, nullptr));
    EXPECT_TRUE(record.has("hitItem", "hitItem must not be null")) << record.all();
    // A default ray is enough here, since the call is refused because of the null output.
    EXPECT_FALSE(s.model->rayIntersect(qln::Ray(), nullptr));
    EXPECT_FALSE(s.model->rayIntersectAllHits(20, 20, *s.view, nullptr));
    EXPECT_TRUE(record.has("hitItems", "hitItems must not be null")) << record.all();
    EXPECT_FALSE(s.model->rayIntersectAllHits(qln::Ray(), nullptr));
    // One report for each of the four calls, so no form skips the check or reports twice.
    EXPECT_EQ(4u, record.count());
}

} // namespace
