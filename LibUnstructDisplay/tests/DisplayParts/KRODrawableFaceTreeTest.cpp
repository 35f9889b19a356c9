#include "DisplayParts/KRODrawableFaceTree.h"

#include "KeptObjectsTestSupport.h"

#include "zvlArray.h"
#include "zvlBoundingBox.h"
#include "zvlDrawableGeo.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"
#include "zvlRayDistanceFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

template <typename SetT, typename IndexT = unsigned int>
zvl::ref<SetT> treeSet(zvl::PrimitiveType type, const std::vector<IndexT>& indices)
{
    zvl::ref<zvl::Array<IndexT>> a = new zvl::Array<IndexT>;
    for (IndexT i : indices) a->add(i);
    zvl::ref<SetT> set = new SetT(type);
    set->setIndices(a.p());
    return set;
}

// Every kind of face over one cloud of vertices: a 32-bit triangle list
// with repeated triangles (equally near hits) and corners naming no vertex,
// a 16-bit list, a fan, a strip, a scoped window, segments, a line strip and
// points; two vertices are not finite numbers.
struct FaceSoup
{
    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
    std::vector<zvl::ref<zvl::PrimitiveSet>> sets;

    explicit FaceSoup(unsigned int seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
        std::uniform_real_distribution<float> offset(-0.15f, 0.15f);
        const unsigned int centres = 300;
        for (unsigned int i = 0; i < centres; ++i)
        {
            const zvl::Vec3f c(coordinate(random), coordinate(random), coordinate(random));
            for (int k = 0; k < 3; ++k) vertices->add(c + zvl::Vec3f(offset(random), offset(random), offset(random)));
        }
        const unsigned int n = static_cast<unsigned int>(vertices->size());
        vertices->ptr()[7] = zvl::Vec3f(std::numeric_limits<float>::quiet_NaN(), 0, 0);
        vertices->ptr()[11] = zvl::Vec3f(0, std::numeric_limits<float>::infinity(), 0);

        std::vector<unsigned int> list;
        for (unsigned int t = 0; t < 200; ++t)
            for (unsigned int k = 0; k < 3; ++k) list.push_back(3 * t + k);
        for (unsigned int t = 0; t < 40; ++t)
            for (unsigned int k = 0; k < 3; ++k) list.push_back(3 * (5 * t) + k);  // repeats
        for (unsigned int k : {0u, 1u, n + 5}) list.push_back(k);                  // names no vertex
        sets.push_back(treeSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLES, list));

        std::vector<unsigned short> shortList;
        for (unsigned int t = 200; t < 250; ++t)
            for (unsigned int k = 0; k < 3; ++k) shortList.push_back(static_cast<unsigned short>(3 * t + k));
        for (unsigned short k : {0, 1, 2}) shortList.push_back(k);  // a repeat of triangle 0
        sets.push_back(treeSet<zvl::PrimitiveSetIndexedUShort, unsigned short>(zvl::PT_TRIANGLES, shortList));

        std::vector<unsigned int> fan, strip, window;
        for (unsigned int i = 750; i < 780; ++i) fan.push_back(i);
        for (unsigned int i = 780; i < 820; ++i) strip.push_back(i);
        for (unsigned int i = 600; i < 660; ++i) window.push_back(i);
        sets.push_back(treeSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLE_FAN, fan));
        sets.push_back(treeSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLE_STRIP, strip));
        zvl::ref<zvl::PrimitiveSetIndexedUIntScoped> scoped = new zvl::PrimitiveSetIndexedUIntScoped(zvl::PT_TRIANGLES);
        zvl::ref<zvl::Array<unsigned int>> windowArray = new zvl::Array<unsigned int>;
        for (unsigned int i : window) windowArray->add(i);
        scoped->setIndices(windowArray.p(), 9, 30);
        sets.push_back(scoped);

        std::vector<unsigned int> lines, lineStrip, points;
        for (unsigned int i = 820; i < 860; ++i) lines.push_back(i);
        lines.push_back(n + 1);
        lines.push_back(0);
        for (unsigned int i = 860; i < 880; ++i) lineStrip.push_back(i);
        for (unsigned int i = 880; i < 900; ++i) points.push_back(i);
        points.push_back(7);
        sets.push_back(treeSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_LINES, lines));
        sets.push_back(treeSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_LINE_STRIP, lineStrip));
        sets.push_back(treeSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_POINTS, points));
    }

    // A drawable over the shared arrays and sets.
    zvl::ref<zvl::DrawableGeo> drawable() const
    {
        zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
        geo->setVertexArray(vertices.p());
        for (const zvl::ref<zvl::PrimitiveSet>& set : sets) geo->addPrimitiveSet(set.p());
        return geo;
    }
};

// Rays through the cloud: random ones, some starting inside it, some along
// an axis (zero components), some with a wide pick tolerance or none, some
// through a vertex (equally near faces around it), some with a distance
// filter.
std::vector<zvl::Ray> soupRays(const FaceSoup& soup, unsigned int seed, int count)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    zvl::ref<zvl::RayDistanceFilter> filter = new zvl::RayDistanceFilter;
    filter->setLegalSquaredDistanceRanges({{4.0, 6.25}, {9.0, std::numeric_limits<double>::infinity()}});
    std::vector<zvl::Ray> rays;
    for (int r = 0; r < count; ++r)
    {
        zvl::Vec3d origin(coordinate(random), coordinate(random), r % 4 == 0 ? coordinate(random) : 3.0);
        zvl::Vec3d direction(0.4 * coordinate(random), 0.4 * coordinate(random), -1.0);
        if (r % 7 == 0) direction = zvl::Vec3d(0, 0, -1);
        if (r % 11 == 0) direction = zvl::Vec3d(coordinate(random), 0, -0.5);
        if (r % 13 == 0)
        {
            const zvl::Vec3f& v = (*soup.vertices)[static_cast<size_t>(r) % 600];
            origin = zvl::Vec3d(v.x(), v.y(), 3.0);
            direction = zvl::Vec3d(0, 0, -1);
        }
        zvl::Ray ray(origin, direction);
        if (r % 5 == 0) ray.setPickTolerance(0.05);
        if (r % 17 == 0) ray.setPickTolerance(0.0);
        if (r % 19 == 0) ray.setDistanceFilter(filter.p());
        rays.push_back(ray);
    }
    return rays;
}

TEST(KRDrawableFaceTree, HitsEqualEveryFaceTestedOnRandomRays)
{
    const FaceSoup soup(5);
    const zvl::ref<zvl::DrawableGeo> plain = soup.drawable();
    const zvl::ref<zvl::DrawableGeo> indexed = soup.drawable();
    KRDrawableFaceTree::AttachTo(*indexed);
    ASSERT_NE(nullptr, indexed->faceIndex());
    EXPECT_EQ(nullptr, plain->faceIndex());

    int nearestHits = 0, allHits = 0, ties = 0;
    const std::vector<zvl::Ray> rays = soupRays(soup, 9, 600);
    for (size_t r = 0; r < rays.size(); ++r)
    {
        const zvl::Ray& ray = rays[r];
        zvl::Vec3d point, normal, indexedPoint, indexedNormal;
        size_t face = 0, indexedFace = 0;
        const bool hit = plain->rayIntersect(ray, &point, &normal, &face);
        ASSERT_EQ(hit, indexed->rayIntersect(ray, &indexedPoint, &indexedNormal, &indexedFace)) << "ray " << r;
        if (hit)
        {
            ++nearestHits;
            EXPECT_EQ(face, indexedFace) << "ray " << r;
            EXPECT_EQ(point, indexedPoint) << "ray " << r;
            EXPECT_EQ(normal, indexedNormal) << "ray " << r;
        }

        std::vector<zvl::Vec3d> points, normals, indexedPoints, indexedNormals;
        std::vector<size_t> faces, indexedFaces;
        std::vector<double> distances, indexedDistances;
        const bool any = plain->rayIntersectAllHits(ray, &points, &normals, &faces, &distances);
        EXPECT_EQ(any, indexed->rayIntersectAllHits(ray, &indexedPoints, &indexedNormals, &indexedFaces,
                                                    &indexedDistances));
        ASSERT_EQ(faces, indexedFaces) << "ray " << r;
        EXPECT_EQ(points, indexedPoints) << "ray " << r;
        EXPECT_EQ(normals, indexedNormals) << "ray " << r;
        EXPECT_EQ(distances, indexedDistances) << "ray " << r;
        allHits += static_cast<int>(faces.size());
        for (size_t a = 0; a < distances.size(); ++a)
            for (size_t b = a + 1; b < distances.size(); ++b) ties += distances[a] == distances[b] ? 1 : 0;
    }
    EXPECT_GT(nearestHits, 200) << "the rays meet the cloud";
    EXPECT_GT(allHits, 2 * nearestHits) << "and often more than one face";
    EXPECT_GT(ties, 20) << "repeated faces are met at the same distance";
}

TEST(KRDrawableFaceTree, FacesAreBoxedGivenToEveryRayOrLeftOut)
{
    const FaceSoup soup(5);
    const zvl::ref<zvl::DrawableGeo> geo = soup.drawable();
    const zvl::ref<KRDrawableFaceTree> tree = KRDrawableFaceTree::Build(*geo);
    ASSERT_TRUE(tree.notNull());
    EXPECT_EQ(geo->faceCount(), tree->faceCount());
    // Faces over vertex 7 or 11 (not finite): triangles 2 and 3 of the list
    // and of its repeats (2 repeats name triangle 0, 5, ... so none of them),
    // and the point on vertex 7.
    EXPECT_EQ(3u, tree->GetNumAlwaysTestedFaces());
    // The list's face naming no vertex and the segment naming none.
    EXPECT_EQ(geo->faceCount() - 3 - 2, tree->GetNumTreeFaces());
}

TEST(KRDrawableFaceTree, SmallDrawablesAreTestedFaceByFace)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> v = new zvl::Array<zvl::Vec3f>;
    for (size_t i = 0; i < KRDrawableFaceTree::MIN_FACES; ++i) v->add(zvl::Vec3f(static_cast<float>(i), 0, 0));
    for (size_t count : {KRDrawableFaceTree::MIN_FACES - 1, KRDrawableFaceTree::MIN_FACES})
    {
        std::vector<unsigned int> points;
        for (unsigned int i = 0; i < count; ++i) points.push_back(i);
        zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
        geo->setVertexArray(v.p());
        geo->addPrimitiveSet(treeSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_POINTS, points).p());
        KRDrawableFaceTree::AttachTo(*geo);
        EXPECT_EQ(count >= KRDrawableFaceTree::MIN_FACES, geo->faceIndex() != nullptr) << count << " faces";
    }
}

// A fitting tree is kept; a change of the geometry drops it and the next
// attach builds one over the new faces, whose picks follow them.
TEST(KRDrawableFaceTree, TreeFollowsTheGeometry)
{
    const FaceSoup soup(3);
    const zvl::ref<zvl::DrawableGeo> geo = soup.drawable();
    KRDrawableFaceTree::AttachTo(*geo);
    const qlntest::KeptObjects<zvl::DrawableGeoFaceIndex> first(geo->faceIndex());
    ASSERT_NE(nullptr, first[0]);
    KRDrawableFaceTree::AttachTo(*geo);
    EXPECT_EQ(first[0], geo->faceIndex()) << "kept while it fits";

    // Every vertex moved up by 10, in place, as a changer announces it.
    for (size_t i = 0; i < soup.vertices->size(); ++i) soup.vertices->ptr()[i] += zvl::Vec3f(0, 0, 10);
    geo->recomputeBoundingBox();
    EXPECT_EQ(nullptr, geo->faceIndex());
    KRDrawableFaceTree::AttachTo(*geo);
    ASSERT_NE(nullptr, geo->faceIndex());
    EXPECT_FALSE(first.anyOf(std::vector<const zvl::DrawableGeoFaceIndex*>{geo->faceIndex()}));

    const zvl::ref<zvl::DrawableGeo> plain = soup.drawable();
    const std::vector<zvl::Ray> rays = soupRays(soup, 4, 200);
    int hits = 0;
    for (zvl::Ray ray : rays)
    {
        ray = zvl::Ray(ray.origin() + zvl::Vec3d(0, 0, 10), ray.direction());
        double t = 0.0, plainT = 0.0;
        size_t face = 0, plainFace = 0;
        const bool hit = geo->rayIntersect(ray, nullptr, &t, &face);
        ASSERT_EQ(plain->rayIntersect(ray, nullptr, &plainT, &plainFace), hit);
        if (!hit) continue;
        ++hits;
        EXPECT_EQ(plainFace, face);
        EXPECT_EQ(plainT, t);
    }
    EXPECT_GT(hits, 50);
}

// Faces whose boxes share their centre share their place on the tree's
// curve: the hierarchy halves such runs, and every face stays found. A ray
// through a stack of 1,000 equal triangles and 300 more over them meets
// all 1,300, the nearest of the equal ones first in face order.
TEST(KRDrawableFaceTree, FacesOfOneCentreAreAllFound)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> v = new zvl::Array<zvl::Vec3f>;
    for (const zvl::Vec3f& p : {zvl::Vec3f(0, 0, 0), zvl::Vec3f(1, 0, 0), zvl::Vec3f(0, 1, 0)}) v->add(p);
    // Stacked copies at z = 1 .. 300 above the plane of the equal ones, and
    // a far corner that spreads the tree's grid.
    for (unsigned int k = 1; k <= 300; ++k)
        for (const zvl::Vec3f& p : {zvl::Vec3f(0, 0, 0), zvl::Vec3f(1, 0, 0), zvl::Vec3f(0, 1, 0)})
            v->add(p + zvl::Vec3f(0, 0, static_cast<float>(k)));
    v->add(zvl::Vec3f(1000, 1000, -1000));
    std::vector<unsigned int> triangles;
    for (int t = 0; t < 1000; ++t)
        for (unsigned int k : {0u, 1u, 2u}) triangles.push_back(k);
    for (unsigned int k = 1; k <= 300; ++k)
        for (unsigned int c : {0u, 1u, 2u}) triangles.push_back(3 * k + c);
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(v.p());
    geo->addPrimitiveSet(treeSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLES, triangles).p());
    KRDrawableFaceTree::AttachTo(*geo);
    const auto* tree = dynamic_cast<const KRDrawableFaceTree*>(geo->faceIndex());
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ(1300u, tree->GetNumTreeFaces());

    const zvl::Ray up(zvl::Vec3d(0.25, 0.25, -5.0), zvl::Vec3d(0, 0, 1));
    std::vector<size_t> faces;
    ASSERT_TRUE(geo->rayIntersectAllHits(up, nullptr, nullptr, &faces, nullptr));
    ASSERT_EQ(1300u, faces.size());
    for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(i, faces[i]);
    double t = 0.0;
    size_t face = 99;
    ASSERT_TRUE(geo->rayIntersect(up, nullptr, &t, &face));
    EXPECT_EQ(0u, face) << "the earliest of the equally near faces";
    EXPECT_EQ(5.0, t);
    const zvl::Ray down(zvl::Vec3d(0.25, 0.25, 500.0), zvl::Vec3d(0, 0, -1));
    ASSERT_TRUE(geo->rayIntersect(down, nullptr, &t, &face));
    EXPECT_EQ(1299u, face) << "the top of the stack";
}

// Boxes of a grid of a million triangles cost about as much as one more
// index array: the tree's nodes and lists stay below 32 bytes a face (the
// index array itself holds 12).
TEST(KRDrawableFaceTree, MemoryStaysBelowThirtyTwoBytesAFace)
{
    const unsigned int cells = 100;
    zvl::ref<zvl::Array<zvl::Vec3f>> v = new zvl::Array<zvl::Vec3f>;
    for (unsigned int j = 0; j <= cells; ++j)
        for (unsigned int i = 0; i <= cells; ++i)
            v->add(zvl::Vec3f(0.1f * i, 0.1f * j, 0.3f * std::sin(0.1f * i) * std::cos(0.1f * j)));
    std::vector<unsigned int> triangles;
    for (unsigned int j = 0; j < cells; ++j)
        for (unsigned int i = 0; i < cells; ++i)
        {
            const unsigned int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 2, d = a + cells + 1;
            for (unsigned int k : {a, b, c, a, c, d}) triangles.push_back(k);
        }
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(v.p());
    geo->addPrimitiveSet(treeSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLES, triangles).p());
    const zvl::ref<KRDrawableFaceTree> tree = KRDrawableFaceTree::Build(*geo);
    ASSERT_TRUE(tree.notNull());
    EXPECT_EQ(20000u, tree->GetNumTreeFaces());
    EXPECT_LT(tree->GetMemorySize(), 32u * 20000u);
    EXPECT_GT(tree->GetMemorySize(), 4u * 20000u) << "every face is listed once";
}

} // namespace

namespace {

// Stacks of equal triangles, stack s of counts[s] copies at (10 s, 10 s,
// 10 s): each stack's faces share one centre, so one place on the tree's
// curve, and stacks lie apart.
zvl::ref<zvl::DrawableGeo> equalStacks(const std::vector<unsigned int>& counts)
{
    zvl::ref<zvl::Array<zvl::Vec3f>> v = new zvl::Array<zvl::Vec3f>;
    std::vector<unsigned int> triangles;
    for (size_t s = 0; s < counts.size(); ++s)
    {
        const float fAt = 10.0f * static_cast<float>(s);
        const zvl::Vec3f at(fAt, fAt, fAt);
        const unsigned int base = static_cast<unsigned int>(v->size());
        for (const zvl::Vec3f& p : {zvl::Vec3f(0, 0, 0), zvl::Vec3f(1, 0, 0), zvl::Vec3f(0, 1, 0)}) v->add(at + p);
        for (unsigned int t = 0; t < counts[s]; ++t)
            for (unsigned int k : {0u, 1u, 2u}) triangles.push_back(base + k);
    }
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(v.p());
    geo->addPrimitiveSet(treeSet<zvl::PrimitiveSetIndexedUInt>(zvl::PT_TRIANGLES, triangles).p());
    return geo;
}

} // namespace

// A run of faces of one code is halved down to leaves of at most eight: on
// a run of exactly eight, one past it, and lengths whose halves come out
// unequal, alone and beside other runs. The tree's nodes are laid out for
// the count worked out beforehand (a wrong count fails its check), and the
// ray up every stack meets every face of it, the earliest first.
TEST(KRDrawableFaceTree, RunsOfOneCentreOfEveryLengthAreAllFound)
{
    const std::vector<std::vector<unsigned int>> cases = {
            {8},  {9},  {15}, {16}, {17},     {24},       {25},          {33},
            {64}, {65}, {100}, {129}, {8, 9}, {17, 1, 33}, {1, 2, 3, 200}, {9, 9, 9, 9, 9, 9, 9, 9, 9}};
    for (const std::vector<unsigned int>& counts : cases)
    {
        const zvl::ref<zvl::DrawableGeo> geo = equalStacks(counts);
        const zvl::ref<KRDrawableFaceTree> tree = KRDrawableFaceTree::Build(*geo);
        ASSERT_TRUE(tree.notNull()) << counts.size() << " stacks, the first of " << counts[0];
        geo->setFaceIndex(tree.p());
        size_t first = 0;
        for (size_t s = 0; s < counts.size(); ++s)
        {
            const double at = 10.0 * static_cast<double>(s);
            const zvl::Ray up(zvl::Vec3d(at + 0.25, at + 0.25, at - 5.0), zvl::Vec3d(0, 0, 1));
            std::vector<size_t> faces;
            ASSERT_TRUE(geo->rayIntersectAllHits(up, nullptr, nullptr, &faces, nullptr)) << "stack " << s;
            ASSERT_EQ(counts[s], faces.size()) << "stack " << s << " of " << counts.size();
            for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(first + i, faces[i]) << "stack " << s;
            double t = 0.0;
            size_t face = 0;
            ASSERT_TRUE(geo->rayIntersect(up, nullptr, &t, &face));
            EXPECT_EQ(first, face) << "the earliest of stack " << s;
            EXPECT_EQ(5.0, t);
            first += counts[s];
        }
    }
}

// The tree codes positions over the box the drawable carries, which a
// caller may give with the vertices: whatever that box (the true one, one
// far off, a point, one that is not finite, none), the first pick (the one
// that builds the tree), a later pick and every face tested give the same
// hits, ties included.
TEST(KRDrawableFaceTree, HitsStandWhateverBoxTheDrawableCarries)
{
    const FaceSoup soup(8);
    // The soup without its two vertices that are not finite, so that the
    // drawable's own box is a finite one.
    zvl::ref<zvl::Array<zvl::Vec3f>> finite = new zvl::Array<zvl::Vec3f>;
    for (size_t i = 0; i < soup.vertices->size(); ++i) finite->add((*soup.vertices)[i]);
    finite->ptr()[7] = finite->ptr()[6];
    finite->ptr()[11] = finite->ptr()[10];
    zvl::BoundingBox trueBox;
    trueBox.add(*finite);
    const double inf = std::numeric_limits<double>::infinity();
    zvl::BoundingBox farBox, pointBox, infiniteBox;
    farBox.add(zvl::Vec3d(1000, 1000, 1000));
    farBox.add(zvl::Vec3d(1001, 1002, 1003));
    pointBox.add(zvl::Vec3d(0.1, 0.2, 0.3));
    infiniteBox.add(zvl::Vec3d(-1, -1, -1));
    infiniteBox.add(zvl::Vec3d(1, inf, 1));
    const std::vector<std::pair<const char*, zvl::BoundingBox>> boxes = {
            {"true", trueBox}, {"far", farBox}, {"point", pointBox}, {"infinite", infiniteBox},
            {"none", zvl::BoundingBox()}};

    auto drawable = [&](const zvl::BoundingBox* pBox) {
        zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
        if (pBox)
            geo->setVertexArray(finite.p(), *pBox);
        else
            geo->setVertexArray(finite.p());
        for (const zvl::ref<zvl::PrimitiveSet>& set : soup.sets) geo->addPrimitiveSet(set.p());
        return geo;
    };
    const zvl::ref<zvl::DrawableGeo> plain = drawable(nullptr);
    const std::vector<zvl::Ray> rays = soupRays(soup, 21, 150);
    for (const auto& named : boxes)
    {
        const zvl::ref<zvl::DrawableGeo> geo = drawable(&named.second);
        int hits = 0;
        for (size_t r = 0; r < rays.size(); ++r)
        {
            // The first ray builds the tree, as the first pick does.
            if (r == 0) KRDrawableFaceTree::AttachTo(*geo);
            ASSERT_NE(nullptr, geo->faceIndex()) << named.first;
            double t = 0.0, plainT = 0.0;
            size_t face = 0, plainFace = 0;
            const bool hit = geo->rayIntersect(rays[r], nullptr, &t, &face);
            ASSERT_EQ(plain->rayIntersect(rays[r], nullptr, &plainT, &plainFace), hit) << named.first << " ray " << r;
            std::vector<size_t> faces, plainFaces;
            std::vector<double> distances, plainDistances;
            geo->rayIntersectAllHits(rays[r], nullptr, nullptr, &faces, &distances);
            plain->rayIntersectAllHits(rays[r], nullptr, nullptr, &plainFaces, &plainDistances);
            EXPECT_EQ(plainFaces, faces) << named.first << " ray " << r;
            EXPECT_EQ(plainDistances, distances) << named.first << " ray " << r;
            if (!hit) continue;
            ++hits;
            EXPECT_EQ(plainFace, face) << named.first << " ray " << r;
            EXPECT_EQ(plainT, t) << named.first << " ray " << r;
            // A later pick of the same ray, the tree in place.
            double laterT = 0.0;
            size_t laterFace = 0;
            ASSERT_TRUE(geo->rayIntersect(rays[r], nullptr, &laterT, &laterFace));
            EXPECT_EQ(face, laterFace) << named.first << " ray " << r;
            EXPECT_EQ(t, laterT) << named.first << " ray " << r;
        }
        EXPECT_GT(hits, 50) << named.first;
    }
}
