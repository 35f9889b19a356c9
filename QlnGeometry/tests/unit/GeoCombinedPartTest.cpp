/*
 * Checks how source parts of one render class are merged into shared vertex, index and texture
 * coordinate arrays, and how the drawables built from them map back to their parts. The first
 * tests drive the combined parts directly, comparing them with a plain reference merge of seeded
 * random parts. A combined part queues what is added and merges on the first array read, so start
 * maps are read after an array. The later tests go through GeometryModel::update and inspect the
 * resulting ZvlPart, including its nq2zvlMapper.
 */
#include "GeoTestSupport.h"
#include "qlnGeoCombinedPartIndexedPolylines_p.h"
#include "qlnGeoCombinedPartIndexedTriangles_p.h"
#include "qlnGeoCombinedPartPoints_p.h"
#include "qlnGeoCombinedPartTriangleFan_p.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataTriangleFan.h"
#include "qlnGeoEffectColor.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoPart.h"
#include "qlnGeoPartSettings.h"
#include "qlnGeoPart_p.h"
#include "qlnGeoTextureCoordinates.h"
#include "qlnGeoZvlPart_p.h"
#include "zvlDrawableGeo.h"
#include "zvlModelBasicList.h"
#include "zvlPrimitiveSet.h"

#include <map>
#include <random>
#include <vector>

using namespace qln;
using namespace qln::geo;

namespace {

// Input for one source part, with indices for both the triangle and the polyline merge.
// `textureCoords` is filled even when `hasTextureCoords` is false; the flag only tells a test
// whether to pass them.
struct RandomPart
{
    std::vector<Vec3d> vertices;
    std::vector<unsigned int> indices;
    std::vector<std::vector<unsigned int>> polylines;
    std::vector<Vec2f> textureCoords;
    bool hasTextureCoords = false;
    Mat4d matrix;
};

// The seed fixes the engine's sequence, but the three coordinate arguments may be evaluated in any
// order, so values can differ between compilers. The tests stay valid because the reference is
// computed from the same parts.
std::vector<RandomPart> geoRandomParts(unsigned int seed, size_t count)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    std::vector<RandomPart> parts(count);
    for (RandomPart& part : parts)
    {
        // Gives 3 to 22 vertices, so the modulo n used for the indices below never divides by zero
        // and keeps each index in range.
        const size_t n = 3 + random() % 20;
        for (size_t i = 0; i < n; ++i)
        {
            part.vertices.push_back(Vec3d(coordinate(random), coordinate(random), coordinate(random)));
            // The running number in the first component makes a coordinate that ends up at the
            // wrong vertex show.
            part.textureCoords.push_back(Vec2f(static_cast<float>(i), 0.5f));
        }
        const size_t triangles = 1 + random() % 10;
        for (size_t i = 0; i < 3 * triangles; ++i) part.indices.push_back(static_cast<unsigned int>(random() % n));
        part.polylines.resize(1 + random() % 3);
        // The inner bound is drawn again on every pass, so lengths vary from 1 to 4. The first
        // pass always runs, as the bound is at least 1, and no polyline is empty.
        for (std::vector<unsigned int>& polyline : part.polylines)
            for (size_t i = 0; i < 1 + random() % 4; ++i) polyline.push_back(static_cast<unsigned int>(random() % n));
        part.hasTextureCoords = random() % 2 == 0;
        // About half the parts keep the default matrix, so both transformed and untransformed
        // parts get merged.
        if (random() % 2 == 0)
        {
            // Only the upper three rows are filled; the bottom row keeps its default and the
            // transform stays affine.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) part.matrix.setRowCol(r, c, coordinate(random));
        }
    }
    return parts;
}

// What the merge must give: each part transformed alone, its indices
// shifted by the vertices before it, default coordinates for parts without
// when any part brings some.
struct MergedReference
{
    std::vector<Vec3d> vertices;
    std::vector<unsigned int> indices;
    std::vector<std::vector<unsigned int>> polylines;
    std::vector<Vec2f> textureCoords;
    // Counted in indices, not triangles: a part after two triangles starts at 6. Polyline starts
    // count polylines, and vertex starts count vertices.
    std::map<size_t, size_t> triangleStarts;
    std::map<size_t, size_t> polylineStarts;
    std::map<size_t, size_t> vertexStarts;
};

MergedReference geoMergedReference(const std::vector<RandomPart>& parts)
{
    MergedReference ref;
    bool anyCoords = false;
    // Needs a pass of its own, because a first part without coordinates must be padded even if
    // only the last part brings some.
    for (const RandomPart& part : parts) anyCoords = anyCoords || part.hasTextureCoords;
    for (size_t p = 0; p < parts.size(); ++p)
    {
        const RandomPart& part = parts[p];
        // The shift and the three starts must be read before this part's data is appended. After a
        // part with 4 vertices, index 0 of the next becomes 4.
        const unsigned int shift = static_cast<unsigned int>(ref.vertices.size());
        ref.triangleStarts[p] = ref.indices.size();
        ref.polylineStarts[p] = ref.polylines.size();
        ref.vertexStarts[p] = ref.vertices.size();
        for (const Vec3d& v : part.vertices) ref.vertices.push_back(part.matrix.transformPoint(v));
        for (unsigned int i : part.indices) ref.indices.push_back(i + shift);
        // Taken by value on purpose: the indices are shifted in the copy and the input part stays
        // unchanged for the merge under test.
        for (std::vector<unsigned int> polyline : part.polylines)
        {
            for (unsigned int& i : polyline) i += shift;
            ref.polylines.push_back(polyline);
        }
        if (anyCoords)
        {
            for (size_t i = 0; i < part.vertices.size(); ++i)
                ref.textureCoords.push_back(part.hasTextureCoords ? part.textureCoords[i] : Vec2f());
        }
    }
    return ref;
}

} // namespace

class GeoCombinedPart : public geotest::GeoTest
{
};

TEST_F(GeoCombinedPart, MergedArraysMatchEachPartTransformedAndShiftedAlone)
{
    for (unsigned int seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        const std::vector<RandomPart> parts = geoRandomParts(seed, 12);
        const MergedReference ref = geoMergedReference(parts);

        PtrRef<CombinedPartIndexedTriangles> triangles = new CombinedPartIndexedTriangles;
        PtrRef<CombinedPartIndexedPolylines> polylines = new CombinedPartIndexedPolylines;
        PtrRef<CombinedPartPoints> points = new CombinedPartPoints;
        for (size_t p = 0; p < parts.size(); ++p)
        {
            // A null pointer is how a part says it has no coordinates, which mixes both sorts of
            // part in one merge.
            const std::vector<Vec2f>* coords = parts[p].hasTextureCoords ? &parts[p].textureCoords : nullptr;
            triangles->add(p, parts[p].vertices, coords, parts[p].indices, parts[p].matrix);
            polylines->add(p, parts[p].vertices, coords, parts[p].polylines, parts[p].matrix);
            points->add(p, parts[p].vertices, coords, parts[p].matrix);
        }
        // Compared exactly, without tolerance: the merge has to apply the same double precision
        // transform as the reference.
        EXPECT_EQ(ref.vertices, *triangles->vertices());
        EXPECT_EQ(ref.indices, *triangles->indices());
        EXPECT_EQ(ref.textureCoords, *triangles->textureCoords());
        // Read after the arrays, since the map stays empty until a first read merges the queue.
        EXPECT_EQ(ref.triangleStarts, triangles->partStartMap);
        EXPECT_EQ(ref.vertices, *polylines->vertices());
        EXPECT_EQ(ref.polylines, *polylines->polylinesIndices());
        EXPECT_EQ(ref.polylineStarts, polylines->partStartMap);
        EXPECT_EQ(ref.vertices, *points->vertices());
        EXPECT_EQ(ref.textureCoords, *points->textureCoords());
        EXPECT_EQ(ref.vertexStarts, points->partStartMap);
    }
}

TEST_F(GeoCombinedPart, AddCopiesNothingAndEachMergedArrayIsReservedOnce)
{
    const std::vector<RandomPart> parts = geoRandomParts(7, 40);
    PtrRef<CombinedPartIndexedTriangles> combined = new CombinedPartIndexedTriangles;
    size_t vertexCount = 0;
    for (size_t p = 0; p < parts.size(); ++p)
    {
        // Coordinates are passed for every part whatever its flag says, so the merged list must be
        // as long as the vertex list.
        combined->add(p, parts[p].vertices, &parts[p].textureCoords, parts[p].indices, parts[p].matrix);
        vertexCount += parts[p].vertices.size();
    }
    EXPECT_EQ(vertexCount, combined->queuedVertexCount()) << "queued, not merged";
    EXPECT_TRUE(combined->partStartMap.empty()) << "nothing merged before the first read";

    // This first read merges the whole queue, which the queued count of zero below confirms.
    const std::vector<Vec3d>* vertices = combined->vertices();
    const std::vector<unsigned int>* indices = combined->indices();
    EXPECT_EQ(0u, combined->queuedVertexCount());
    // One reservation to the final size each: no growth left over.
    EXPECT_EQ(vertices->size(), vertices->capacity());
    // Growth by repeated appending usually leaves spare capacity, so equal size and capacity point
    // to a single reservation of the summed size.
    EXPECT_EQ(indices->size(), indices->capacity());
    EXPECT_EQ(vertices->size(), combined->textureCoords()->capacity());
    // A second merge would append the parts again or move the storage; the unchanged address and
    // count rule out both.
    const Vec3d* data = vertices->data();
    EXPECT_EQ(data, combined->vertices()->data()) << "asking twice merges once";
    EXPECT_EQ(vertexCount, combined->vertices()->size());
}

TEST_F(GeoCombinedPart, PartsWithoutCoordinatesGetDefaultsInEitherOrder)
{
    const std::vector<Vec3d> a = {Vec3d(0, 0, 0), Vec3d(1, 0, 0)};
    const std::vector<Vec3d> b = {Vec3d(0, 1, 0), Vec3d(1, 1, 0), Vec3d(2, 1, 0)};
    const std::vector<Vec2f> bCoords = {Vec2f(1, 1), Vec2f(2, 2), Vec2f(3, 3)};
    const Mat4d identity;

    PtrRef<CombinedPartPoints> aFirst = new CombinedPartPoints;
    // Here the defaults must be placed before coordinates that arrive with a later part; in the
    // reverse order below they are appended at the end.
    aFirst->add(0, a, nullptr, identity);
    aFirst->add(1, b, &bCoords, identity);
    EXPECT_EQ(std::vector<Vec2f>({Vec2f(), Vec2f(), Vec2f(1, 1), Vec2f(2, 2), Vec2f(3, 3)}),
              *aFirst->textureCoords());

    PtrRef<CombinedPartPoints> bFirst = new CombinedPartPoints;
    bFirst->add(0, b, &bCoords, identity);
    bFirst->add(1, a, nullptr, identity);
    EXPECT_EQ(std::vector<Vec2f>({Vec2f(1, 1), Vec2f(2, 2), Vec2f(3, 3), Vec2f(), Vec2f()}),
              *bFirst->textureCoords());

    PtrRef<CombinedPartPoints> none = new CombinedPartPoints;
    none->add(0, a, nullptr, identity);
    // With no coordinates from any part the list stays empty and is not filled with defaults.
    EXPECT_TRUE(none->textureCoords()->empty());
}

// A coordinate list of another length than the vertices used to leave the
// merged arrays misaligned, and the drawables read n entries from it: it is
// reported, then cut or padded to the part's vertex count.
TEST_F(GeoCombinedPart, CoordinatesAreCutOrPaddedToTheVertexCount)
{
    const std::vector<Vec3d> three = {Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(2, 0, 0)};
    const std::vector<Vec2f> one = {Vec2f(9, 9)};
    const std::vector<Vec2f> five = {Vec2f(1, 1), Vec2f(2, 2), Vec2f(3, 3), Vec2f(4, 4), Vec2f(5, 5)};
    geotest::ContinueOnAssert scope;
    PtrRef<CombinedPartTriangleFan> fan = new CombinedPartTriangleFan;
    // One coordinate for three vertices is padded with two defaults; five for three are cut after
    // the third. The merged list has 3 + 3 entries, so the second part's begin at its first
    // vertex.
    fan->add(0, three, &one, Mat4d());
    fan->add(1, three, &five, Mat4d());
    EXPECT_EQ(std::vector<Vec2f>({Vec2f(9, 9), Vec2f(), Vec2f(), Vec2f(1, 1), Vec2f(2, 2), Vec2f(3, 3)}),
              *fan->textureCoords());
    EXPECT_EQ(2u, scope.countOf("newTextureCoordinates->size() == newVertices->size()"));
    EXPECT_EQ(0u, scope.countOf("m_textureCoords.size() == 0"));
}

namespace {

const std::vector<Vec3d> kGeoQuad = {Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(1, 1, 0), Vec3d(0, 1, 0)};

// The model cast is unchecked and relies on the rendered model being a ModelBasicList. The part
// cast gives null for another part type. Callers assert renderedPartCount first, so that `index`
// is in range.
ZvlPart* geoDrawablePart(GeometryModel* model, size_t index)
{
    return dynamic_cast<ZvlPart*>(static_cast<zvl::ModelBasicList*>(model->internal_zvlModel())->part(index));
}

} // namespace

// Seven indices count as two triangles, but the merge used to append all
// seven, so every later part of the class was read one index off.
TEST_F(GeoCombinedPart, OnlyWholeTrianglesAreMerged)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    geotest::ContinueOnAssert scope; // the data reports the index count
    model->addPart(new Part(new DataIndexedTriangles(kGeoQuad, {0, 1, 2, 0, 2, 3, 1})));
    model->addPart(new Part(new DataIndexedTriangles(kGeoQuad, {0, 1, 2})));
    model->update(false);
    ASSERT_EQ(1u, model->renderedPartCount());
    ZvlPart* part = geoDrawablePart(model.p(), 0);
    // The second start is 6, not 7: starts count indices, and the first part's odd seventh index
    // is dropped.
    EXPECT_EQ((std::map<unsigned long long, unsigned long long>{{0, 0}, {1, 6}}), part->nq2zvlMapper);
    const zvl::PrimitiveSet* set = part->drawable()->primitiveSet(0);
    // Six indices of the first part plus three of the second; 9 / 3 gives the triangle count
    // checked last.
    ASSERT_EQ(9u, set->indexCount());
    EXPECT_EQ(4u, set->index(6)) << "the second part's indices shifted by the first part's vertices";
    EXPECT_EQ(3u, part->drawable()->triangleCount());
}

// An index at or past its part's vertex count used to be shifted onto
// another part's vertex, or read past the vertices: the part joins no
// combined part, with a report.
TEST_F(GeoCombinedPart, PartWithIndexPastItsVerticesJoinsNoClass)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    // Index 4 is the smallest invalid one for the quad's four vertices; index 3 in the next part
    // is the largest valid one.
    model->addPart(new Part(new DataIndexedTriangles(kGeoQuad, {0, 1, 4})));
    model->addPart(new Part(new DataIndexedTriangles(kGeoQuad, {0, 1, 3})));
    geotest::expectAssert([&] { model->update(false); }, "inRange", "Part index at or past its vertex count");

    geotest::ContinueOnAssert scope;
    // The first update ended in a throw, so a forced one under CONTINUE shows what is drawn after
    // the report.
    model->update(true);
    ASSERT_EQ(1u, model->renderedPartCount());
    // The remaining part keeps its model position 1 as key, while its start is 0 because nothing
    // was merged before it.
    EXPECT_EQ((std::map<unsigned long long, unsigned long long>{{1, 0}}), geoDrawablePart(model.p(), 0)->nq2zvlMapper);
    EXPECT_EQ(4u, geoDrawablePart(model.p(), 0)->drawable()->vertexCount());
}

TEST_F(GeoCombinedPart, ModelTimesPartMatrixAndFanStartsThroughTheRebuild)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    Mat4d scale;
    scale.setRowCol(0, 0, 2.0);
    model->setTransformation(scale);
    // Five vertices instead of four, so the start of the next fan tells whether the real count of
    // this part was used.
    PtrRef<Part> shifted = new Part(new DataTriangleFan({Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(1, 1, 0),
                                                        Vec3d(0, 1, 0), Vec3d(-1, 0, 0)}));
    Mat4d shift;
    shift.setRowCol(0, 3, 1.0);
    shifted->setTransformation(shift);
    PtrRef<Part> hidden = new Part(new DataTriangleFan(kGeoQuad));
    hidden->settings()->setVisible(false);
    model->addPart(shifted.p());
    model->addPart(hidden.p());
    model->addPart(new Part(new DataTriangleFan(kGeoQuad)));
    model->update(false);

    ASSERT_EQ(1u, model->renderedPartCount());
    ZvlPart* fan = geoDrawablePart(model.p(), 0);
    // The hidden part's key 1 is absent and it takes no room: part 2 starts at vertex 5, right
    // after the first fan.
    EXPECT_EQ((std::map<unsigned long long, unsigned long long>{{0, 0}, {2, 5}}), fan->nq2zvlMapper);
    // Fans cannot be joined into one, so each visible part keeps a primitive set of its own over
    // the shared vertices.
    EXPECT_EQ(2u, fan->drawable()->primitiveSetCount());
    EXPECT_EQ(9u, fan->drawable()->vertexCount());
    // The part's shift comes first: (0 + 1) * 2 = 2. The opposite order would give 0 * 2 + 1 = 1.
    EXPECT_EQ(zvl::Vec3f(2, 0, 0), fan->drawable()->vertexArray()->get(0)) << "model (x2) times part (+1)";
    // 8 - 3 is 5, the first vertex of the second visible fan, which has no matrix of its own.
    EXPECT_EQ(zvl::Vec3f(0, 0, 0), fan->drawable()->vertexArray()->get(8 - 3)) << "model matrix alone";
    EXPECT_EQ(PartClassificationPrivate(), hidden->m_pimpl->partClassification()) << "never classified while hidden";
}

TEST_F(GeoCombinedPart, DirectAddMergesAtOnceAsTheQueueDoes)
{
    const std::vector<RandomPart> parts = geoRandomParts(11, 5);
    PtrRef<CombinedPartIndexedTriangles> queued = new CombinedPartIndexedTriangles;
    PtrRef<CombinedPartIndexedTriangles> direct = new CombinedPartIndexedTriangles;
    for (size_t p = 0; p < parts.size(); ++p)
    {
        queued->add(p, parts[p].vertices, &parts[p].textureCoords, parts[p].indices, parts[p].matrix);
        direct->add_direct(p, parts[p].vertices, &parts[p].textureCoords, parts[p].indices, parts[p].matrix);
        // Checked after each part, because a direct add must leave nothing waiting for a later
        // read.
        EXPECT_EQ(0u, direct->queuedVertexCount());
    }
    // Reading the queued side triggers its merge, so this has to come before the start maps are
    // compared.
    EXPECT_EQ(*queued->vertices(), *direct->vertices());
    EXPECT_EQ(*queued->indices(), *direct->indices());
    EXPECT_EQ(*queued->textureCoords(), *direct->textureCoords());
    EXPECT_EQ(queued->partStartMap, direct->partStartMap);
}
