// Hit items as values, the nearest-hit selection of a hit collection, and
// the element hit items of a region pick's part.

#include "UgTestSupport.h"

#include "qlnUgHitItem.h"
#include "qlnUgHitItemCollection.h"
#include "qlnUgPartHitItems.h"

#include "qlnConstants.h"

#include <cfloat>
#include <vector>

using namespace qln::ug;

namespace {

// Sets only the distance and the part id; the id serves as a tag that tells hits apart once they
// have been reordered.
HitItem ugHitAt(double distance, int partId)
{
    HitItem item;
    item.setDistanceAlongRay(distance);
    item.setPartId(partId);
    return item;
}

// Lists the tags in the collection's current order, so one vector comparison checks both content
// and order.
std::vector<int> ugPartIdsOf(const HitItemCollection& collection)
{
    std::vector<int> ids;
    for (size_t i = 0; i < collection.count(); ++i) ids.push_back(collection.item(i).partId());
    return ids;
}

} // namespace

TEST(UgHitItem, ADefaultItemIsUndefined)
{
    const HitItem item;
    // An unset item already reports PART as its type, so the type alone does not show that
    // anything was hit.
    EXPECT_EQ(HitItem::PART, item.itemType());
    EXPECT_EQ(-1, item.stateId());
    // The geometry index defaults to 0, a usable index, whereas the indices in the loop below
    // default to the undefined marker.
    EXPECT_EQ(0u, item.geometryIndex());
    EXPECT_EQ(-1, item.partId());
    EXPECT_EQ(-1, item.itemId());
    for (size_t index : {item.frameIndex(), item.itemIndex(), item.elementIndex(), item.nodeIndex(),
                         item.elementLocalNodeIndex(), item.elementLocalSurfaceIndex(), item.edgeNodeStartIndex(),
                         item.edgeNodeEndIndex(), item.triangleIndex()})
        EXPECT_EQ(qln::UNDEFINED_SIZE_T, index);
    EXPECT_EQ(qln::Vec3d(0, 0, 0), item.intersectionPoint());
    EXPECT_EQ(qln::Vec3d(0, 0, 0), item.intersectionPointNormal());
    // With the largest double as its distance, an unset item cannot count as nearer than a real
    // hit.
    EXPECT_EQ(DBL_MAX, item.distanceAlongRay());
}

TEST(UgHitItem, SettersStoreAndCopiesCarryEveryField)
{
    // The ids and indices get different numbers, 3 to 15, so a setter that wrote to the wrong
    // field, or a copy that mixed two up, would show.
    HitItem item;
    item.setItemType(HitItem::ISOVOLUME);
    item.setStateId(3);
    item.setFrameIndex(4);
    item.setGeometryIndex(5);
    item.setPartId(6);
    item.setItemId(7);
    item.setItemIndex(8);
    item.setElementIndex(9);
    item.setNodeIndex(10);
    item.setElementLocalNodeIndex(11);
    item.setElementLocalSurfaceIndex(12);
    item.setEdgeNodeStartIndex(13);
    item.setEdgeNodeEndIndex(14);
    item.setIntersectionPoint(qln::Vec3d(1, 2, 3));
    item.setIntersectionPointNormal(qln::Vec3d(0, 0, 1));
    item.setTriangleIndex(15);
    item.setDistanceAlongRay(16.5);
    HitItem copy;
    // Assignment is tested first and the copy constructor then works from the assigned item, so
    // the loop covers both ways of copying.
    copy = item;
    const HitItem constructed(copy);
    // The cast gives both list entries the same pointer type, which the braced list needs for its
    // element type to be deduced.
    for (const HitItem* c : {static_cast<const HitItem*>(&copy), &constructed})
    {
        EXPECT_EQ(HitItem::ISOVOLUME, c->itemType());
        EXPECT_EQ(3, c->stateId());
        EXPECT_EQ(4u, c->frameIndex());
        EXPECT_EQ(5u, c->geometryIndex());
        EXPECT_EQ(6, c->partId());
        EXPECT_EQ(7, c->itemId());
        EXPECT_EQ(8u, c->itemIndex());
        EXPECT_EQ(9u, c->elementIndex());
        EXPECT_EQ(10u, c->nodeIndex());
        EXPECT_EQ(11u, c->elementLocalNodeIndex());
        EXPECT_EQ(12u, c->elementLocalSurfaceIndex());
        EXPECT_EQ(13u, c->edgeNodeStartIndex());
        EXPECT_EQ(14u, c->edgeNodeEndIndex());
        EXPECT_EQ(qln::Vec3d(1, 2, 3), c->intersectionPoint());
        EXPECT_EQ(qln::Vec3d(0, 0, 1), c->intersectionPointNormal());
        EXPECT_EQ(15u, c->triangleIndex());
        EXPECT_EQ(16.5, c->distanceAlongRay());
    }
}

TEST(UgHitItemCollection, FirstItemsSortsTheCollectionAndKeepsHitsWithinTheTolerance)
{
    // In the first case the sorted distances are 2, 2.0005, 5 and 9, which is part order 1, 2, 0,
    // 3; the gap of 0.0005 is within 0.001, so parts 1 and 2 are returned. A tolerance of 0 still
    // accepts an equal distance, so the limit is inclusive. With -1 even an equal distance fails,
    // yet the nearest hit is kept regardless.
    const struct
    {
        const char* name;
        std::vector<double> distances;
        double tolerance;
        std::vector<int> first;   // part ids (the insertion positions)
        std::vector<int> sorted;  // the collection afterwards
    } cases[] = {
        {"tolerance", {5, 2, 2.0005, 9}, 0.001, {1, 2}, {1, 2, 0, 3}},
        {"equal distances keep insertion order", {4, 1, 3, 1}, 0.0, {1, 3}, {1, 3, 2, 0}},
        {"negative tolerance keeps the nearest only", {4, 1, 1}, -1.0, {1}, {1, 2, 0}},
        {"the scan stops at the first hit beyond", {1, 3, 1.5}, 0.6, {0, 2}, {0, 2, 1}},
        {"a single hit", {7}, 0.0, {0}, {0}},
    };
    for (const auto& c : cases)
    {
        HitItemCollection hits;
        // The part id is the insertion position, which is what makes the order of equal distances
        // visible.
        for (size_t i = 0; i < c.distances.size(); ++i) hits.add(ugHitAt(c.distances[i], static_cast<int>(i)));
        // The call sorts the collection it is made on, so positions a caller noted earlier may
        // point to other hits afterwards. The returned collection holds only the nearest hits,
        // while the sorted one keeps them all.
        const HitItemCollection first = hits.firstItems(c.tolerance);
        EXPECT_EQ(c.first, ugPartIdsOf(first)) << c.name;
        EXPECT_EQ(c.sorted, ugPartIdsOf(hits)) << c.name;
    }
    // With no hits there is no nearest distance to start from, and the result is simply empty.
    EXPECT_EQ(0u, HitItemCollection().firstItems(1.0).count());
}

TEST(UgHitItemCollection, CopiesAreIndependentAndAnIndexPastTheEndIsRefused)
{
    HitItemCollection hits;
    hits.add(ugHitAt(1, 10));
    hits.add(ugHitAt(1, 10));
    EXPECT_EQ(2u, hits.count()) << "no duplicate check";
    HitItemCollection copy(hits);
    // Adding to the copy must leave the source at two hits; the assignment below then replaces its
    // content, giving three.
    copy.add(ugHitAt(2, 11));
    EXPECT_EQ(2u, hits.count());
    hits = copy;
    EXPECT_EQ(3u, hits.count());

    ugtest::ContinueAndRecord recorder;
    // Three hits make 2 the last valid index, so 3 tests the exact boundary. The refused call
    // still returns a default item, recognisable by part id -1.
    const HitItem past = hits.item(3);
    EXPECT_UG_CHECK(recorder, "index < m_items.size()", "");
    EXPECT_EQ(-1, past.partId());
}

TEST(UgPartHitItems, DefaultsAndElementHitItems)
{
    const PartHitItems empty;
    EXPECT_EQ(-1, empty.stateId());
    // As with a single hit item, the geometry index starts at 0 while the frame and part indices
    // start undefined.
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, empty.frameIndex());
    EXPECT_EQ(0u, empty.geometryIndex());
    EXPECT_EQ(-1, empty.partId());
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, empty.partIndex());
    EXPECT_EQ(0u, empty.elementCount());

    PartHitItems part;
    part.setStateId(4);
    part.setFrameIndex(1);
    part.setGeometryIndex(3);
    part.setPartId(7);
    part.setPartIndex(2);
    part.setElementIndices({5, 9});
    const PartHitItems copy(part);
    EXPECT_EQ(2u, copy.elementCount());
    // The hit item is put together on request from the part's shared fields and one entry of the
    // element list. Position 1 in the list {5, 9} selects element index 9, and the part's id 7 and
    // index 2 also become the item id and item index.
    const HitItem item = copy.elementHitItem(1);
    EXPECT_EQ(HitItem::PART, item.itemType());
    EXPECT_EQ(7, item.itemId());
    EXPECT_EQ(7, item.partId());
    EXPECT_EQ(2u, item.itemIndex());
    EXPECT_EQ(9u, item.elementIndex());
    EXPECT_EQ(4, item.stateId());
    EXPECT_EQ(1u, item.frameIndex());
    EXPECT_EQ(3u, item.geometryIndex());
    // The part holds no node or distance along a ray, so these fields keep their defaults; a
    // reader must not take them as measured values.
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, item.nodeIndex());
    EXPECT_EQ(DBL_MAX, item.distanceAlongRay());
}

// Reading past the element list was left to the caller; it is refused and
// gives a default item.
TEST(UgPartHitItems, ElementHitItemPastTheListIsRefused)
{
    PartHitItems part;
    part.setPartId(7);
    part.setElementIndices({5});
    ugtest::ContinueAndRecord recorder;
    // With one element, index 1 equals the count and is the first one refused.
    const HitItem item = part.elementHitItem(1);
    EXPECT_UG_CHECK(recorder, "index < elementCount()", "Invalid index");
    // Not even the part id 7 is filled in, so a refused request cannot be mistaken for a hit on
    // this part.
    EXPECT_EQ(-1, item.partId());
    EXPECT_EQ(qln::UNDEFINED_SIZE_T, item.elementIndex());
}
