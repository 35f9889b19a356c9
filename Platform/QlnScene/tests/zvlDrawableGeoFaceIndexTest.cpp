/*
 * Checks how a DrawableGeo numbers its faces across primitive sets and how it uses an attached
 * DrawableGeoFaceIndex to test fewer of them against a ray. ListedFaces stands in for a real
 * index: it hands a fixed list of faces to the visitor and keeps the distances that come back, so
 * the tests see both sides of the exchange. Most picks use stackedDrawable with kDownRay, where
 * each face's distance is known. The remaining tests pin when an index is ignored and which
 * operations on the drawable drop it.
 */
#include "zvlArray.h"
#include "zvlBoundingBox.h"
#include "zvlDrawableGeo.h"
#include "zvlDrawableGeoFaceIndex.h"
#include "zvlMatrix4.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Wraps a list of indices in a new set. IndexT must match the index type of SetT, so a 16-bit set
// has to name unsigned short as well. The local reference to the array ends on return, and the set
// is what keeps the indices available after that.
template <typename SetT, typename IndexT = unsigned int>
zvl::ref<SetT> faceSet(zvl::PrimitiveType type, std::vector<IndexT> indices)
{
    zvl::ref<zvl::Array<IndexT>> a = new zvl::Array<IndexT>;
    for (IndexT i : indices) a->add(i);
    zvl::ref<SetT> set = new SetT(type);
    set->setIndices(a.p());
    return set;
}

// An index that names the faces it was given, in that order, one group per
// face, and records what the drawable answered after each group.
class ListedFaces : public zvl::DrawableGeoFaceIndex
{
public:
    ListedFaces(std::vector<int> faces, size_t faceCount) : m_faces(std::move(faces)), m_faceCount(faceCount) {}
    // The ray is ignored and the whole list is offered whatever the visitor answers, where an
    // index that prunes could stop at groups farther than the answer. The record is cleared first,
    // so it holds the latest query only; it is mutable because this method is const.
    void findFaces(const zvl::Ray&, Visitor* visitor) const override
    {
        answers.clear();
        for (int face : m_faces) answers.push_back(visitor->visitFaces(&face, 1));
    }
    // The count is given separately from the list, so a test can claim a number that does not fit
    // the drawable.
    size_t faceCount() const override { return m_faceCount; }

    mutable std::vector<double> answers;

private:
    std::vector<int> m_faces;
    size_t m_faceCount;
};

// Four unit squares of two triangles each at heights z = 0, 1, 2, 3 over the
// same footprint, then a segment and a point above them: a ray straight down
// through (0.75, 0.25) meets triangles 0, 2, 4, 6 (below the diagonal), the
// segment (face 8) at z = 5 and the point (face 9) at z = 6.
zvl::ref<zvl::DrawableGeo> stackedDrawable()
{
    zvl::ref<zvl::Array<zvl::Vec3f>> v = new zvl::Array<zvl::Vec3f>;
    for (int level = 0; level < 4; ++level)
    {
        const float z = static_cast<float>(level);
        v->add(zvl::Vec3f(0, 0, z));
        v->add(zvl::Vec3f(1, 0, z));
        v->add(zvl::Vec3f(1, 1, z));
        v->add(zvl::Vec3f(0, 1, z));
    }
    v->add(zvl::Vec3f(0, 0.25f, 5));
    v->add(zvl::Vec3f(1, 0.25f, 5));
    v->add(zvl::Vec3f(0.75f, 0.25f, 6));
    std::vector<unsigned int> triangles;
    for (unsigned int level = 0; level < 4; ++level)
        for (unsigned int c : {0u, 1u, 2u, 0u, 2u, 3u}) triangles.push_back(4 * level + c);
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(v.p());
    geo->addPrimitiveSet(faceSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLES, triangles).p());
    geo->addPrimitiveSet(faceSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_LINES, std::vector<unsigned int>{16, 17}).p());
    geo->addPrimitiveSet(faceSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_POINTS, std::vector<unsigned int>{18}).p());
    return geo;
}

// The direction has unit length and the start is at z = 10, so a hit at height z has parameter 10
// - z: 4 for the point, 5 for the segment, and 10, 9, 8 and 7 for the squares from the bottom up.
const zvl::Ray kDownRay(zvl::Vec3d(0.75, 0.25, 10), zvl::Vec3d(0, 0, -1));

TEST(DrawableGeoFaceIndexTest, FaceCornersFollowTheSetsInOrder)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> v = new zvl::Array<zvl::Vec3f>(20);
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(v.p());
    geo->addPrimitiveSet(faceSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLES, {0, 1, 2, 3, 4, 5, 9}).p());
    geo->addPrimitiveSet(faceSet<zvl::PrimitiveSetIndexedUShort, unsigned short>(zvl::PT_TRIANGLES, {6, 7, 8}).p());
    geo->addPrimitiveSet(faceSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLE_FAN, {10, 11, 12, 13}).p());
    geo->addPrimitiveSet(faceSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLE_STRIP, {14, 15, 16, 17}).p());
    zvl::ref<zvl::PrimitiveSetIndexedUIntScoped> scoped = new zvl::PrimitiveSetIndexedUIntScoped(zvl::PT_TRIANGLES);
    zvl::ref<zvl::Array<unsigned int>> window = new zvl::Array<unsigned int>;
    for (unsigned int i : {1u, 1u, 1u, 2u, 3u, 4u, 5u, 5u, 5u}) window->add(i);
    // The window starts at position 3 and covers three indices, 2, 3 and 4; the repeated 1s and 5s
    // around it would show a window that is off.
    scoped->setIndices(window.p(), 3, 3);
    geo->addPrimitiveSet(scoped.p());
    geo->addPrimitiveSet(faceSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_LINES, {18, 19, 0, 1}).p());
    geo->addPrimitiveSet(faceSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_LINE_STRIP, {2, 3, 4}).p());
    geo->addPrimitiveSet(faceSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_POINTS, {7}).p());

    // One expected answer: the face number over the whole drawable, how many corners it has, and
    // the corners. Entries beyond count are filler and are not compared.
    struct CornerCase
    {
        size_t face;
        int count;
        unsigned int c[3];
    };
    const CornerCase cases[] = {
        {0, 3, {0, 1, 2}},   {1, 3, {3, 4, 5}},    // the list; its spare index makes no face
        {2, 3, {6, 7, 8}},                         // 16-bit list
        {3, 3, {10, 11, 12}}, {4, 3, {10, 12, 13}}, // fan
        {5, 3, {14, 15, 16}}, {6, 3, {16, 15, 17}}, // strip, odd triangle swapped
        {7, 3, {2, 3, 4}},                          // scoped window
        {8, 2, {18, 19, 0}}, {9, 2, {0, 1, 0}},     // lines
        {10, 2, {2, 3, 0}},  {11, 2, {3, 4, 0}},    // line strip
        {12, 1, {7, 0, 0}},                         // point
        {13, 0, {0, 0, 0}},                         // past the last face
    };
    const zvl::DrawableGeoFaceCorners corners(*geo);
    EXPECT_EQ(geo->faceCount(), corners.faceCount());
    // By set the faces are 2 + 1 + 2 + 2 + 1 + 2 + 2 + 1. The first set has seven indices, and 7 /
    // 3 leaves one over.
    EXPECT_EQ(13u, corners.faceCount());
    // Asked out of order, so the set of the last face is no help.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t k = 0; k < sizeof(cases) / sizeof(cases[0]); ++k)
        {
            // The second pass walks the table backwards, so each set is also reached from a later
            // one.
            const CornerCase& t = cases[pass == 0 ? k : sizeof(cases) / sizeof(cases[0]) - 1 - k];
            unsigned int c[3] = {0, 0, 0};
            ASSERT_EQ(t.count, corners.corners(t.face, c)) << "face " << t.face;
            for (int i = 0; i < t.count; ++i) EXPECT_EQ(t.c[i], c[i]) << "face " << t.face << " corner " << i;
        }
}

TEST(DrawableGeoFaceIndexTest, OnlyTheNamedFacesAreTested)
{
    zvl::ref<zvl::DrawableGeo> geo = stackedDrawable();
    ASSERT_EQ(10u, geo->faceCount());
    double t = 0.0;
    size_t face = 0;
    ASSERT_TRUE(geo->rayIntersect(kDownRay, nullptr, &t, &face));
    EXPECT_EQ(9u, face) << "without an index the point above everything";

    // Faces 1 and 3 lie above the diagonal and are missed, 4 is hit at 8 and 2 at 9. The nearer
    // face 4 is named before 2, so a later but farther hit must not replace it. The point, segment
    // and face 6 are nearer still but not named.
    zvl::ref<ListedFaces> index = new ListedFaces({1, 3, 4, 2}, geo->faceCount());
    geo->setFaceIndex(index.p());
    ASSERT_TRUE(geo->rayIntersect(kDownRay, nullptr, &t, &face));
    EXPECT_EQ(4u, face) << "the nearest of the named faces the ray meets";
    EXPECT_DOUBLE_EQ(8.0, t);
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity means no hit yet. The fourth answer stays at 8 because face 2 is farther away.
    EXPECT_EQ((std::vector<double>{inf, inf, 8.0, 8.0}), index->answers) << "the nearest hit so far after each group";

    std::vector<zvl::Vec3d> points, normals;
    std::vector<size_t> faces;
    std::vector<double> distances;
    ASSERT_TRUE(geo->rayIntersectAllHits(kDownRay, &points, &normals, &faces, &distances));
    EXPECT_EQ((std::vector<size_t>{2, 4}), faces) << "in face order, not in the order named";
    // Collecting all hits keeps the answer at infinity even after a hit, since a finite distance
    // would allow an index to leave out farther faces.
    EXPECT_EQ((std::vector<double>{inf, inf, inf, inf}), index->answers) << "every hit is wanted";
    ASSERT_EQ(2u, distances.size());
    EXPECT_DOUBLE_EQ(9.0, distances[0]);
    // The second hit is face 4, on the square at height 2.
    EXPECT_DOUBLE_EQ(2.0, points[1].z());
    EXPECT_DOUBLE_EQ(1.0, std::abs(normals[1].z()));

    zvl::ref<ListedFaces> none = new ListedFaces({1, 3}, geo->faceCount());
    geo->setFaceIndex(none.p());
    EXPECT_FALSE(geo->rayIntersect(kDownRay, nullptr, &t, &face));
    EXPECT_FALSE(geo->rayIntersectAllHits(kDownRay, &points, &normals, &faces, &distances));
    // The vector still held two faces from the query before, so a miss has to clear it.
    EXPECT_TRUE(faces.empty());
}

// Named out of order, equally near faces resolve as the walk over every face
// resolves them: the earlier face wins. The segment and the point lie in one
// spot here, so both are met at the same parameter.
TEST(DrawableGeoFaceIndexTest, EquallyNearFacesResolveToTheEarlierOne)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> v = new zvl::Array<zvl::Vec3f>;
    v->add(zvl::Vec3f(0, 0.25f, 5));
    v->add(zvl::Vec3f(1, 0.25f, 5));
    v->add(zvl::Vec3f(0.75f, 0.25f, 5));
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(v.p());
    // Both points name vertex 2, making faces 0 and 1 coincide; with the segment as face 2, three
    // faces are met at parameter 5.
    geo->addPrimitiveSet(faceSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_POINTS, {2, 2}).p());
    geo->addPrimitiveSet(faceSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_LINES, {0, 1}).p());
    double walkT = 0.0, indexT = 0.0;
    size_t walkFace = 9, indexFace = 9;
    ASSERT_TRUE(geo->rayIntersect(kDownRay, nullptr, &walkT, &walkFace));
    EXPECT_EQ(0u, walkFace);
    // The winner is named last, so keeping the first hit found would answer 2 instead of 0.
    zvl::ref<ListedFaces> index = new ListedFaces({2, 1, 0}, geo->faceCount());
    geo->setFaceIndex(index.p());
    ASSERT_TRUE(geo->rayIntersect(kDownRay, nullptr, &indexT, &indexFace));
    EXPECT_EQ(walkFace, indexFace);
    EXPECT_EQ(walkT, indexT);
}

TEST(DrawableGeoFaceIndexTest, AnIndexOfAnotherFaceCountOrATransformedPickIsNotUsed)
{
    zvl::ref<zvl::DrawableGeo> geo = stackedDrawable();
    double t = 0.0;
    size_t face = 0;
    // The index claims 11 faces for a drawable of 10 and is passed over. Had it been used, the
    // answer would have been face 0.
    geo->setFaceIndex(zvl::ref<ListedFaces>(new ListedFaces({0}, geo->faceCount() + 1)).p());
    ASSERT_TRUE(geo->rayIntersect(kDownRay, nullptr, &t, &face));
    EXPECT_EQ(9u, face) << "every face tested";

    geo->setFaceIndex(zvl::ref<ListedFaces>(new ListedFaces({0}, geo->faceCount())).p());
    const zvl::Mat4d identity;
    // Passing a matrix at all turns the index off, even when it is the identity; only a null
    // matrix lets it be used.
    ASSERT_TRUE(geo->rayIntersect(kDownRay, &identity, &t, &face));
    EXPECT_EQ(9u, face) << "the index knows the vertices unmoved only";
    ASSERT_TRUE(geo->rayIntersect(kDownRay, nullptr, &t, &face));
    // Face 0 is the farthest hit, so this answer can only come from the index's list.
    EXPECT_EQ(0u, face);
}

TEST(DrawableGeoFaceIndexTest, EveryChangeOfTheGeometryDropsTheIndex)
{
    // Each entry makes one change to a fresh drawable. Several put back the very array or box
    // already there, because the call itself has to drop the index, whether or not any value
    // differs.
    const std::vector<std::pair<std::string, std::function<void(zvl::DrawableGeo&)>>> changes = {
        {"new vertices", [](zvl::DrawableGeo& g) { g.setVertexArray(g.vertexArray().p()); }},
        {"new vertices with a box",
         [](zvl::DrawableGeo& g) { g.setVertexArray(g.vertexArray().p(), g.boundingBox()); }},
        {"vertices changed in place", [](zvl::DrawableGeo& g) { g.recomputeBoundingBox(); }},
        {"another box", [](zvl::DrawableGeo& g) { g.setBoundingBox(g.boundingBox()); }},
        {"a set added",
         [](zvl::DrawableGeo& g) {
             g.addPrimitiveSet(faceSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_POINTS, {0}).p());
         }},
        {"the sets removed", [](zvl::DrawableGeo& g) { g.removeAllPrimitiveSets(); }},
        {"a set handed out to change", [](zvl::DrawableGeo& g) { static_cast<void>(g.primitiveSet(0)); }},
        {"sets narrowed to 16 bits", [](zvl::DrawableGeo& g) { EXPECT_TRUE(g.convertFromUIntToUShort()); }},
    };
    for (const auto& change : changes)
    {
        zvl::ref<zvl::DrawableGeo> geo = stackedDrawable();
        geo->setFaceIndex(zvl::ref<ListedFaces>(new ListedFaces({0}, geo->faceCount())).p());
        // The const reference selects the read-only primitiveSet. The other overload hands out a
        // set the caller may edit, so calling it counts as a change, as one of the entries above
        // checks.
        const zvl::DrawableGeo& constGeo = *geo;
        static_cast<void>(constGeo.primitiveSet(0));
        static_cast<void>(geo->faceCount());
        ASSERT_NE(nullptr, geo->faceIndex()) << "reading keeps it: " << change.first;
        change.second(*geo);
        EXPECT_EQ(nullptr, geo->faceIndex()) << change.first;
    }
}

} // namespace
