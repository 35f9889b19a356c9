/*
 * Checks how the geometry data kinds store vertices and indices, count their primitives and report
 * changes to the models that use them. The tests for change reports attach data to a
 * GeometryModel, call update() to bring its dirty mask to 0, make a change and compare the mask
 * with the expected bit. kGeoKindCases, setGeoVertices and removeAllGeoData let one test body run
 * over the five data kinds. The tests for wrong counts keep going after a failed check, so that
 * both the number of reports and the stored data can be compared.
 */
#include "GeoTestSupport.h"
#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataIndexedTriangles_p.h"
#include "qlnGeoDataPoints.h"
#include "qlnGeoDataPoints_p.h"
#include "qlnGeoDataTriangleFan.h"
#include "qlnGeoDataTriangleStrip.h"
#include "qlnGeoDataTriangleStrip_p.h"
#include "qlnGeoGeometryModel.h"
#include "qlnGeoGeometryModel_p.h"
#include "qlnGeoPart.h"
#include "qlnGeoTextureCoordinates.h"
#include "qlnGeoTextureCoordinates_p.h"

#include <functional>
#include <vector>

using namespace qln;
using namespace qln::geo;
using Private = GeometryModelPrivate;

namespace {

// The extremes are spread over several points, so a bounding box built from the first or last
// vertex alone would fail: the minimum is (-1, -2, 0) and the maximum (4, 5, 9). Adding, removing
// or reordering points changes the expected values in the tests below.
const std::vector<Vec3d> kGeoTestVertices = {Vec3d(1, 2, 3), Vec3d(-1, 5, 0), Vec3d(4, -2, 1), Vec3d(0, 0, 9),
                                             Vec3d(2, 2, 2)};

// One row for each data kind. The factory returns the base type, so the test loop can treat the
// kinds alike and gets a new object on each call.
struct KindCase
{
    const char* name;
    std::function<PtrRef<Data>()> make;
    // The expected type() as a plain number, so a reordered enumeration makes the test fail.
    int type;
    // The bit that a change to this kind sets in the model's dirty mask.
    unsigned int bit;
};

const KindCase kGeoKindCases[] = {
    {"indexed triangles", [] { return PtrRef<Data>(new DataIndexedTriangles); }, 0, Private::DATA_INDEXED_TRIANGLES},
    {"fan", [] { return PtrRef<Data>(new DataTriangleFan); }, 1, Private::DATA_TRIANGLE_FAN},
    {"strip", [] { return PtrRef<Data>(new DataTriangleStrip); }, 2, Private::DATA_TRIANGLE_STRIP},
    {"indexed polylines", [] { return PtrRef<Data>(new DataIndexedPolylines); }, 3, Private::DATA_INDEXED_POLYLINES},
    {"points", [] { return PtrRef<Data>(new DataPoints); }, 4, Private::DATA_POINTS},
};

// Vertices through the kind's own setter.
void setGeoVertices(Data* data, const std::vector<Vec3d>& vertices)
{
    // The static_cast does not check anything at run time, so each case must name the class that
    // belongs to its type. Points have no case of their own and take the default branch, as would
    // a new kind that is not added here.
    switch (data->type())
    {
    case Data::INDEXED_TRIANGLES: static_cast<DataIndexedTriangles*>(data)->setVertices(vertices); break;
    case Data::TRIANGLE_FAN: static_cast<DataTriangleFan*>(data)->setVertices(vertices); break;
    case Data::TRIANGLE_STRIP: static_cast<DataTriangleStrip*>(data)->setVertices(vertices); break;
    case Data::INDEXED_POLYLINES: static_cast<DataIndexedPolylines*>(data)->setVertices(vertices); break;
    default: static_cast<DataPoints*>(data)->setVertices(vertices); break;
    }
}

void removeAllGeoData(Data* data)
{
    // Chooses the class as setGeoVertices does; a new kind needs a case in both.
    switch (data->type())
    {
    case Data::INDEXED_TRIANGLES: static_cast<DataIndexedTriangles*>(data)->removeAll(); break;
    case Data::TRIANGLE_FAN: static_cast<DataTriangleFan*>(data)->removeAll(); break;
    case Data::TRIANGLE_STRIP: static_cast<DataTriangleStrip*>(data)->removeAll(); break;
    case Data::INDEXED_POLYLINES: static_cast<DataIndexedPolylines*>(data)->removeAll(); break;
    default: static_cast<DataPoints*>(data)->removeAll(); break;
    }
}

// A model holding one part of the data, rebuilt so its mask is 0.
PtrRef<GeometryModel> modelHolding(Data* data, PtrRef<Part>* part)
{
    // The caller also receives the part, to keep a reference to it or to change it later.
    PtrRef<GeometryModel> model = new GeometryModel;
    *part = new Part(data);
    // The part has to be in the model before the update. The rebuild then consumes the marks of
    // the attachment, and the mask shows only what the test does afterwards.
    model->addPart(part->p());
    model->update(false);
    return model;
}

using GeoData = geotest::GeoTest;

} // namespace

TEST_F(GeoData, EveryKindMarksItsBitOnEffectiveChangesOnly)
{
    for (const KindCase& c : kGeoKindCases)
    {
        SCOPED_TRACE(c.name);
        PtrRef<Data> data = c.make();
        EXPECT_EQ(c.type, data->type());
        EXPECT_FALSE(data->boundingBox().isValid());
        PtrRef<Part> part;
        PtrRef<GeometryModel> model = modelHolding(data.p(), &part);

        // Replacing nothing with nothing is no change and must leave the mask at 0.
        setGeoVertices(data.p(), {});
        EXPECT_EQ(0u, model->m_pimpl->dirtyMask()) << "empty on empty";

        setGeoVertices(data.p(), kGeoTestVertices);
        EXPECT_EQ(c.bit, model->m_pimpl->dirtyMask());
        ASSERT_TRUE(data->boundingBox().isValid());
        EXPECT_EQ(Vec3d(-1, -2, 0), data->boundingBox().min());
        EXPECT_EQ(Vec3d(4, 5, 9), data->boundingBox().max());

        // Each step starts with a rebuild, as a bit left from the step before would hide a missing
        // mark.
        model->update(false);
        // The setter does not compare the contents: equal vertices mark the model again. Only
        // empty on empty is skipped.
        setGeoVertices(data.p(), kGeoTestVertices);
        EXPECT_EQ(c.bit, model->m_pimpl->dirtyMask()) << "the same vertices again";

        model->update(false);
        removeAllGeoData(data.p());
        EXPECT_EQ(c.bit, model->m_pimpl->dirtyMask());
        EXPECT_FALSE(data->boundingBox().isValid());
        model->update(false);
        removeAllGeoData(data.p());
        EXPECT_EQ(0u, model->m_pimpl->dirtyMask()) << "second removeAll";
    }
}

TEST_F(GeoData, RemoveAllEmptiesIndicesWithoutVertices)
{
    PtrRef<DataIndexedTriangles> data = new DataIndexedTriangles;
    // Indices without vertices are the edge case: removeAll() must not take the data for empty
    // just because it has no vertices.
    data->setIndices({0, 1, 2});
    PtrRef<Part> part;
    PtrRef<GeometryModel> model = modelHolding(data.p(), &part);
    data->removeAll();
    EXPECT_TRUE(data->indices().empty());
    EXPECT_EQ(Private::DATA_INDEXED_TRIANGLES, model->m_pimpl->dirtyMask());
}

TEST_F(GeoData, TriangleCountsAtTheBoundaries)
{
    struct Case
    {
        size_t vertices;
        size_t triangles;
        // True where the count fails the check. The data keeps the vertices even then, and only
        // its triangle count becomes 0.
        bool refused;
    };
    // A fan or strip of n vertices has n - 2 triangles, so five give three. Zero vertices are
    // valid and mean an empty object, while one and two are refused and must count as 0 triangles,
    // not as a wrapped unsigned difference.
    const Case cases[] = {{0, 0, false}, {1, 0, true}, {2, 0, true}, {3, 1, false}, {5, 3, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vertices);
        const std::vector<Vec3d> vertices(kGeoTestVertices.begin(), kGeoTestVertices.begin() + c.vertices);
        // Created anew for each case, so the expected counts start from zero each time.
        geotest::ContinueOnAssert continueOnAssert;
        PtrRef<DataTriangleFan> fan = new DataTriangleFan(vertices);
        EXPECT_EQ(c.refused ? 1u : 0u, continueOnAssert.countOf("Invalid number of vertices for triangle fan"));
        PtrRef<DataTriangleStrip> strip = new DataTriangleStrip(vertices);
        // The strip's constructor checks before its setter checks again.
        EXPECT_EQ(c.refused ? 2u : 0u, continueOnAssert.countOf("Invalid number of vertices for triangle strip"));
        EXPECT_EQ(c.triangles, fan->triangleCount());
        EXPECT_EQ(c.triangles, strip->triangleCount());
        // One report comes from each of the two triangleCount() calls above, so this line has to
        // follow both.
        EXPECT_EQ(c.refused ? 2u : 0u, continueOnAssert.countOf("(numVertices == 0) || (numVertices > 2)"));
        EXPECT_EQ(c.vertices, fan->vertices().size()) << "stored as given";
    }
}

TEST_F(GeoData, IndexedTrianglesRefuseCountsNotOfThree)
{
    geotest::expectAssert([] { DataIndexedTriangles data(kGeoTestVertices, {0, 1, 2, 3}); }, "indices.size() % 3 == 0",
                          nullptr);
    geotest::ContinueOnAssert continueOnAssert;
    PtrRef<DataIndexedTriangles> data = new DataIndexedTriangles(kGeoTestVertices, {0, 1, 2, 2, 3, 4, 4});
    // The total is read before triangleCount(), which adds a report of its own.
    EXPECT_EQ(1u, continueOnAssert.count());
    // Seven indices make 7 / 3 = 2 whole triangles; the seventh is left out of the count but stays
    // stored.
    EXPECT_EQ(2u, data->triangleCount());
    // The m_ prefix sets this check, made while counting, apart from the constructor's check on
    // its argument.
    EXPECT_EQ(1u, continueOnAssert.countOf("m_indices.size() % 3 == 0"));
    EXPECT_EQ(7u, data->indices().size());
}

TEST_F(GeoData, PolylinesAndPointsCount)
{
    PtrRef<DataIndexedPolylines> lines = new DataIndexedPolylines(kGeoTestVertices, {{0, 1, 2}, {3, 4}});
    EXPECT_EQ(5u, lines->vertexCount());
    // Counts polylines and not segments: the two lists hold three segments together.
    EXPECT_EQ(2u, lines->polylineCount());
    EXPECT_EQ((std::vector<unsigned int>{3, 4}), lines->polylinesIndices()[1]);
    PtrRef<DataPoints> points = new DataPoints(kGeoTestVertices);
    EXPECT_EQ(5u, points->pointCount());
}

TEST_F(GeoData, SharedDataMarksItsModelAndCleanDataAttachesSilently)
{
    PtrRef<DataPoints> data = new DataPoints(kGeoTestVertices);
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> a = new Part(data.p()), b = new Part(data.p());
    model->addPart(a.p());
    model->addPart(b.p());
    model->update(false);
    // Counts uses and not distinct models: two parts of one model hold the same data.
    EXPECT_EQ(2u, data->m_pimpl->modelCount());
    data->setVertices({Vec3d(0, 0, 0)});
    EXPECT_EQ(Private::DATA_POINTS, model->m_pimpl->dirtyMask());

    // A data object whose flag was cleared adds nothing when attached.
    PtrRef<DataIndexedTriangles> clean = new DataIndexedTriangles;
    // The flag is cleared before the update below, which also removes the points bit left by
    // setVertices().
    clean->m_pimpl->setDirty(false);
    model->update(false);
    a->setData(clean.p());
    // Exchanging the data marks the part, and no data bit joins it because the new data was clean.
    EXPECT_EQ(Private::PART, model->m_pimpl->dirtyMask());
}

TEST_F(GeoData, DestroyingAttachedDataMarksItsModel)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    model->update(true);
    {
        // Attached by hand: the last reference goes while still attached.
        PtrRef<DataTriangleStrip> data = new DataTriangleStrip(kGeoTestVertices);
        // No part is involved, so nothing detaches the data before its last reference goes at the
        // end of the block. The model is declared outside the block and outlives it.
        data->m_pimpl->refModel(model->m_pimpl.get());
        // Removes the marks made by attaching, so the bit found after the block can only come from
        // the destruction.
        model->update(false);
    }
    EXPECT_EQ(Private::DATA_TRIANGLE_STRIP, model->m_pimpl->dirtyMask());
}

TEST_F(GeoData, TextureCoordinatesAlwaysMark)
{
    PtrRef<GeometryModel> model = new GeometryModel;
    PtrRef<Part> part = new Part(new DataPoints(kGeoTestVertices));
    PtrRef<TextureCoordinates> coords = new TextureCoordinates;
    part->setTextureCoordinates(coords.p());
    model->addPart(part.p());
    // Adding the part sets other bits as well, so only the texture coordinate bit is picked out.
    EXPECT_NE(0u, model->m_pimpl->dirtyMask() & Private::DATA_TEXTURE_COORDS) << "dirty since creation";
    model->update(false);
    // Unlike the vertex setters, this one marks the model even when nothing was there and nothing
    // is given.
    coords->setCoordinates({});
    EXPECT_EQ(Private::DATA_TEXTURE_COORDS, model->m_pimpl->dirtyMask()) << "empty on empty marks too";

    model->update(false);
    coords->setCoordinates({Vec2f(0.5f, 1.0f)});
    std::vector<Vec2f> copy = coords->coordinates();
    copy[0] = Vec2f(0, 0);
    EXPECT_EQ(Vec2f(0.5f, 1.0f), coords->coordinates()[0]);

    model->update(false);
    part->setTextureCoordinates(nullptr);
    // Detaching must also clear the way back to the model. The coordinates themselves did not
    // change, so only the part is marked.
    EXPECT_EQ(nullptr, coords->m_pimpl->model());
    EXPECT_EQ(Private::PART, model->m_pimpl->dirtyMask());
}
