/*
 * Checks the surface swept along a particle trace: a tube with rings of 12 nodes or a ribbon with
 * rings of 8, neighbouring rings being joined by indexed triangles. Trace builds the input, and
 * Tube and Ribbon run the extruder and keep it together with the drawable that the tests read
 * back. A Make call has to come before CreateDrawableGeo, and UpdateDrawableGeo then narrows the
 * drawable's index scope to a range of trace points. The expected counts follow from the rings:
 * three tube rings give 36 nodes and two joints of 72 indices.
 */
#include "Algorithms/KROParticleTraceExtruder.h"

#include "Algorithms/KROParticleTraceData.h"
#include "Foundation/KROVector.h"

#include "zvlArray.h"
#include "zvlDrawableGeo.h"
#include "zvlPrimitiveSet.h"
#include "zvlScalarMapper.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/EngineTestVector.h"
#include "../Foundation/ExpectAssert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using krtest::ExpectAssert;
using zvl::Vec2f;
using zvl::Vec3f;

// Passes the scalar through as the first texture coordinate, so a node's coordinate tells which
// trace point it was taken from.
class TestMapper : public zvl::ScalarMapper
{
public:
    Vec2f mapToTextureCoord(double scalarValue) const override { return Vec2f(static_cast<float>(scalarValue), 0.5f); }
};

// Scalars are 0.1 times the point index, which makes each point recognisable. Orientations are
// created when asked for but stay undefined until a test sets them.
zvl::ref<KRParticleTraceData> Trace(const std::vector<KRVector>& points, bool bScalars = false,
                                    bool bOrientations = false)
{
    zvl::ref<KRParticleTraceData> trace = new KRParticleTraceData;
    trace->Configure(false, bScalars, bOrientations, static_cast<int>(points.size()));
    for (const KRVector& p : points)
    {
        const int i = trace->AddPoint(p);
        if (bScalars)
            trace->SetMapScalarValue(i, 0.1 * i);
    }
    return trace;
}

// A straight path off the origin with steps of 1 and 2, so rings centred on the origin or spaced
// evenly would not match.
const std::vector<KRVector> kAlongZ = {KRVector(1, 2, 0), KRVector(1, 2, 1), KRVector(1, 2, 3)};

// Keeps the extruder beside its drawable because UpdateDrawableGeo accepts only a drawable that
// uses that extruder's own vertex array. The accessors dereference directly, so they are meant for
// extrusions that did produce triangles.
struct Extrusion
{
    zvl::ref<KRParticleTraceExtruder> extruder;
    zvl::ref<zvl::DrawableGeo> geo;

    const zvl::Array<Vec3f>& Nodes() const { return *geo->vertexArray(); }
    const zvl::Array<Vec3f>& Normals() const { return *geo->normalArray(); }
    const zvl::PrimitiveSetIndexedUIntScoped& Triangles() const
    {
        // The cast relies on CreateDrawableGeo making a scoped set of unsigned int indices. The
        // test with 16-bit indices builds its own drawable and reads the scope without this
        // accessor.
        return *dynamic_cast<const zvl::PrimitiveSetIndexedUIntScoped*>(geo->primitiveSet(0));
    }
    const zvl::Array<unsigned int>& Indices() const { return *Triangles().indices(); }
};

Extrusion Tube(KRParticleTraceData* trace, float fRadius = 0.5f, const zvl::ScalarMapper* pMapper = nullptr)
{
    Extrusion e;
    e.extruder = new KRParticleTraceExtruder(trace);
    // EXPECT is used because GoogleTest's ASSERT macros return without a value and so can't stand
    // in a function that returns one.
    EXPECT_TRUE(e.extruder->MakeCylinderExtrusion(fRadius, pMapper));
    e.geo = e.extruder->CreateDrawableGeo();
    return e;
}

Extrusion Ribbon(KRParticleTraceData* trace, const zvl::ScalarMapper* pMapper = nullptr)
{
    Extrusion e;
    e.extruder = new KRParticleTraceExtruder(trace);
    // The width 2.0 lies along the orientation and the thickness 0.5 across it, which puts the
    // nodes at plus or minus 1 and plus or minus 0.25.
    EXPECT_TRUE(e.extruder->MakeRibbonExtrusion(2.0f, 0.5f, pMapper));
    e.geo = e.extruder->CreateDrawableGeo();
    return e;
}

// Widens to double so that the tests can use KRVector's operators. The nodes are still stored as
// floats, hence the tolerances of 1e-6.
KRVector ExtruderToKR(const Vec3f& v)
{
    return KRVector(v.x(), v.y(), v.z());
}

// Every triangle is wound the way its nodes' normals point.
void ExpectWindingFollowsNormals(const Extrusion& e)
{
    const zvl::Array<unsigned int>& idx = e.Indices();
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
    {
        const KRVector a = ExtruderToKR(e.Nodes()[idx[t]]);
        const KRVector b = ExtruderToKR(e.Nodes()[idx[t + 1]]);
        const KRVector c = ExtruderToKR(e.Nodes()[idx[t + 2]]);
        // The sum of the three node normals stands for the outward side, since at a curved surface
        // no single node's normal need match the flat triangle.
        const KRVector normal = ExtruderToKR(e.Normals()[idx[t]]) + ExtruderToKR(e.Normals()[idx[t + 1]]) +
                                ExtruderToKR(e.Normals()[idx[t + 2]]);
        // The cross product of two edges gives the side from which the triangle is wound, and its
        // dot product with the normals is positive if the two agree. A triangle without area gives
        // 0 and fails as well.
        ASSERT_GT(((b - a) ^ (c - a)) * normal, 0.0) << "triangle " << t / 3;
    }
}

TEST(KRParticleTraceExtruder, StraightTubeIsCirclesJoinedByTriangles)
{
    const zvl::ref<KRParticleTraceData> trace = Trace(kAlongZ);
    const Extrusion e = Tube(trace.p());
    ASSERT_EQ(36u, e.Nodes().size());
    ASSERT_EQ(36u, e.Normals().size());
    // Two joints of 12 sides, each side made of two triangles with three indices: 2 * 12 * 2 * 3 =
    // 144.
    EXPECT_EQ(144u, e.Indices().size());
    EXPECT_EQ(144u, e.Triangles().indexCount());
    EXPECT_TRUE(e.geo->textureCoordArray().isNull());
    for (size_t i = 0; i < 36; ++i)
    {
        const KRVector offset = ExtruderToKR(e.Nodes()[i]) - kAlongZ[i / 12];
        EXPECT_NEAR(0.5, offset.Length(), 1e-6) << i;
        EXPECT_NEAR(0.0, offset.z, 1e-6) << i;
        const KRVector normal = ExtruderToKR(e.Normals()[i]);
        EXPECT_NEAR(1.0, normal.Length(), 1e-6) << i;
        // For a unit normal, the dot product reaches the radius 0.5 only if the normal points
        // straight away from the trace point.
        EXPECT_NEAR(0.5, offset * normal, 1e-6) << i;
    }
    // Along +Z the first node of every ring lies at +X.
    for (size_t ring = 0; ring < 3; ++ring)
        krtest::ExpectNear(ExtruderToKR(e.Nodes()[12 * ring]), kAlongZ[ring] + KRVector(0.5, 0.0, 0.0), 1e-6);
    ExpectWindingFollowsNormals(e);
}

TEST(KRParticleTraceExtruder, AlongXTheFirstNodeLiesAtPlusY)
{
    // The path runs along +X here, so that direction can't also mark the start of a ring, and +Y
    // takes its place.
    const zvl::ref<KRParticleTraceData> trace = Trace({KRVector(0, 0, 0), KRVector(2, 0, 0), KRVector(3, 0, 0)});
    const Extrusion e = Tube(trace.p(), 0.25f);
    for (size_t ring = 0; ring < 3; ++ring)
        krtest::ExpectNear(ExtruderToKR(e.Nodes()[12 * ring]), trace->GetPosition(static_cast<int>(ring)) +
                                                            KRVector(0.0, 0.25, 0.0), 1e-6);
}

TEST(KRParticleTraceExtruder, RibbonWidthFollowsTheOrientation)
{
    const zvl::ref<KRParticleTraceData> trace = Trace(kAlongZ);
    const Extrusion e = Ribbon(trace.p());
    ASSERT_EQ(24u, e.Nodes().size());
    // Two joints of 4 faces, each face made of two triangles with three indices: 2 * 4 * 2 * 3 =
    // 48.
    EXPECT_EQ(48u, e.Indices().size());
    // The carried orientation is +X; the side vector S = T × O is +Y.
    const KRVector expected[8] = {KRVector(1, 0.25, 0), KRVector(-1, 0.25, 0), KRVector(-1, 0.25, 0),
                                  KRVector(-1, -0.25, 0), KRVector(-1, -0.25, 0), KRVector(1, -0.25, 0),
                                  KRVector(1, -0.25, 0), KRVector(1, 0.25, 0)};
    // The nodes come in pairs, one pair for each face. Each of the four corners is stored twice,
    // with the normals of the two faces that meet there, which keeps the edges sharp and explains
    // the 8 nodes in a ring.
    const KRVector normals[8] = {KR_YAXIS_VEC, KR_YAXIS_VEC, KR_NEG_XAXIS_VEC, KR_NEG_XAXIS_VEC,
                                 KR_NEG_YAXIS_VEC, KR_NEG_YAXIS_VEC, KR_XAXIS_VEC, KR_XAXIS_VEC};
    for (size_t i = 0; i < 24; ++i)
    {
        krtest::ExpectNear(ExtruderToKR(e.Nodes()[i]) - kAlongZ[i / 8], expected[i % 8], 1e-6);
        EXPECT_EQ(normals[i % 8], ExtruderToKR(e.Normals()[i])) << i;
    }
    ExpectWindingFollowsNormals(e);
}

TEST(KRParticleTraceExtruder, TracesOwnOrientationTurnsTheRibbon)
{
    const zvl::ref<KRParticleTraceData> trace = Trace(kAlongZ, false, true);
    // The length 3 is deliberate: an orientation gives only a direction, and the ribbon must still
    // be 2 wide.
    for (int i = 0; i < 3; ++i)
        trace->SetOrientation(i, KRVector(0.0, 3.0, 0.0));
    const Extrusion e = Ribbon(trace.p());
    // Width along +Y now.
    krtest::ExpectNear(ExtruderToKR(e.Nodes()[0]) - ExtruderToKR(e.Nodes()[1]), KRVector(0.0, 2.0, 0.0), 1e-6);
}

TEST(KRParticleTraceExtruder, UndefinedOrientationsAreNoOrientations)
{
    // Ten degrees a step around a radius of 2: every bend well below the cap.
    std::vector<KRVector> helix;
    // The direction changes at each step, so the orientation has to be carried round from ring to
    // ring. On a straight path a difference between the two traces could stay hidden.
    for (int i = 0; i < 40; ++i)
        helix.push_back(KRVector(2.0 * std::cos(0.1745 * i), 2.0 * std::sin(0.1745 * i), 0.05 * i));
    for (bool bTube : {true, false})
    {
        const zvl::ref<KRParticleTraceData> plain = Trace(helix);
        const zvl::ref<KRParticleTraceData> undefined = Trace(helix, false, true);
        const Extrusion a = bTube ? Tube(plain.p()) : Ribbon(plain.p());
        const Extrusion b = bTube ? Tube(undefined.p()) : Ribbon(undefined.p());
        ASSERT_EQ(a.Nodes().size(), b.Nodes().size());
        // Compares bits, without a tolerance: undefined orientations must lead to exactly the
        // nodes that a trace without orientations gets.
        EXPECT_EQ(0, std::memcmp(a.Nodes().ptr(), b.Nodes().ptr(), a.Nodes().size() * sizeof(Vec3f))) << bTube;
        ExpectWindingFollowsNormals(a);
    }
}

TEST(KRParticleTraceExtruder, RingAtABendIsStretchedInTheBendPlane)
{
    const zvl::ref<KRParticleTraceData> trace = Trace({KRVector(0, 0, 0), KRVector(1, 0, 0), KRVector(1, 1, 0)});
    const Extrusion e = Tube(trace.p(), 0.5f);
    const KRVector corner(1, 0, 0);
    // The ring at the corner stands halfway between the incoming +X and the outgoing +Y, so its
    // nodes have no offset along this axis.
    const KRVector axis = KRVector(1, 1, 0).GetNormalized();
    // Lies in the bend plane at a right angle to the axis. The ring is stretched along this
    // direction only, while across the bend, along z, it keeps the plain radius.
    const KRVector inBend = KRVector(-1, 1, 0).GetNormalized();
    double maxInBend = 0.0, maxAcross = 0.0;
    // Nodes 12 to 23 are the middle ring, the one at the corner.
    for (size_t i = 12; i < 24; ++i)
    {
        const KRVector offset = ExtruderToKR(e.Nodes()[i]) - corner;
        EXPECT_NEAR(0.0, offset * axis, 1e-6) << i;
        maxInBend = std::max(maxInBend, std::fabs(offset * inBend));
        maxAcross = std::max(maxAcross, std::fabs(offset.z));
    }
    // The right angle is capped at 60 degrees: R = r / cos(30°).
    EXPECT_NEAR(0.5 / std::cos(0.5235987755982988), maxInBend, 1e-6);
    EXPECT_NEAR(0.5, maxAcross, 1e-6);
    ExpectWindingFollowsNormals(e);
}

TEST(KRParticleTraceExtruder, RepeatedPointGetsNoRing)
{
    const std::vector<KRVector> points = {KRVector(0, 0, 0), KRVector(0, 0, 1), KRVector(0, 0, 1), KRVector(0, 0, 2)};
    const zvl::ref<KRParticleTraceData> trace = Trace(points);
    const Extrusion e = Tube(trace.p());
    // Four points but three rings, because points 1 and 2 coincide and have no direction between
    // them.
    ASSERT_EQ(36u, e.Nodes().size());
    EXPECT_EQ(144u, e.Indices().size());
    krtest::ExpectNear(ExtruderToKR(e.Nodes()[12]), KRVector(0.5, 0, 1), 1e-6);

    // The skipped point draws as much as the one before it.
    const unsigned int aExpected[4] = {0, 0, 72, 144};
    for (unsigned int k = 0; k < 4; ++k)
    {
        e.extruder->UpdateDrawableGeo(0, k, e.geo.p());
        EXPECT_EQ(0u, e.Triangles().scopeFirstIndex()) << k;
        EXPECT_EQ(aExpected[k], e.Triangles().scopeIndexCount()) << k;
    }
}

TEST(KRParticleTraceExtruder, DrawableGrowsWithTheEndPoint)
{
    const zvl::ref<KRParticleTraceData> trace =
            Trace({KRVector(0, 0, 0), KRVector(0, 0, 1), KRVector(0, 0, 2), KRVector(0, 0, 3)});
    const Extrusion e = Tube(trace.p());
    // A range that ends at its start point contains no joint and therefore draws nothing.
    e.extruder->UpdateDrawableGeo(0, 0, e.geo.p());
    EXPECT_EQ(0u, e.Triangles().indexCount());
    e.extruder->UpdateDrawableGeo(0, 2, e.geo.p());
    EXPECT_EQ(144u, e.Triangles().indexCount());
    e.extruder->UpdateDrawableGeo(0, 3, e.geo.p());
    EXPECT_EQ(216u, e.Triangles().indexCount());
    // A later start point drops the rings before it.
    e.extruder->UpdateDrawableGeo(1, 2, e.geo.p());
    // Starting at point 1 skips the 72 indices of the joint between points 0 and 1, which leaves
    // only the joint between points 1 and 2.
    EXPECT_EQ(72u, e.Triangles().scopeFirstIndex());
    EXPECT_EQ(72u, e.Triangles().scopeIndexCount());
    e.extruder->UpdateDrawableGeo(2, 2, e.geo.p());
    EXPECT_EQ(0u, e.Triangles().scopeIndexCount());
}

TEST(KRParticleTraceExtruder, SixteenBitDrawablesGetTheSameScope)
{
    const zvl::ref<KRParticleTraceData> trace = Trace(kAlongZ);
    zvl::ref<KRParticleTraceExtruder> extruder = new KRParticleTraceExtruder(trace.p());
    ASSERT_TRUE(extruder->MakeCylinderExtrusion(1.0f, nullptr));
    zvl::ref<zvl::DrawableGeo> made = extruder->CreateDrawableGeo();

    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    // The arrays are shared with the drawable the extruder made, since UpdateDrawableGeo checks
    // that the vertex array is its own. Only the index type differs.
    geo->setVertexArray(made->vertexArray().p());
    geo->setNormalArray(made->normalArray().p());
    zvl::ref<zvl::PrimitiveSetIndexedUShortScoped> shorts = new zvl::PrimitiveSetIndexedUShortScoped(zvl::PT_TRIANGLES);
    // Room for the full 144 indices of three rings. Only the scope is checked, so the index values
    // play no part.
    shorts->setIndices(new zvl::Array<unsigned short>(144), 0, 144);
    geo->addPrimitiveSet(shorts.p());
    extruder->UpdateDrawableGeo(0, 1, geo.p());
    EXPECT_EQ(72u, shorts->scopeIndexCount());
}

TEST(KRParticleTraceExtruder, RingsTakeTheirPointsTextureCoordinate)
{
    const TestMapper mapper;
    const zvl::ref<KRParticleTraceData> trace = Trace(kAlongZ, true);
    for (bool bTube : {true, false})
    {
        const Extrusion e = bTube ? Tube(trace.p(), 0.5f, &mapper) : Ribbon(trace.p(), &mapper);
        ASSERT_TRUE(e.geo->textureCoordArray().notNull());
        const zvl::Array<Vec2f>& coords = *e.geo->textureCoordArray();
        const size_t N = bTube ? 12 : 8;
        ASSERT_EQ(3 * N, coords.size());
        // The integer division i / N gives the ring and so the trace point: node 13 of the tube
        // lies in ring 1 and must carry 0.1.
        for (size_t i = 0; i < coords.size(); ++i)
            EXPECT_EQ(Vec2f(static_cast<float>(0.1 * static_cast<double>(i / N)), 0.5f), coords[i]) << i;
    }
    // No mapper, or no mapped scalars: no texture coordinates.
    EXPECT_TRUE(Tube(trace.p()).geo->textureCoordArray().isNull());
    // The trace is a temporary that lives until the end of the full expression, and the extruder
    // holds a reference of its own besides.
    EXPECT_TRUE(Tube(Trace(kAlongZ).p(), 0.5f, &mapper).geo->textureCoordArray().isNull());
}

TEST(KRParticleTraceExtruder, TraceOfOnePointMakesNothing)
{
    const zvl::ref<KRParticleTraceData> trace = Trace({KRVector(1, 1, 1)});
    zvl::ref<KRParticleTraceExtruder> extruder = new KRParticleTraceExtruder(trace.p());
    // A trace too short to extrude is not a failure: the call succeeds and the drawable simply
    // stays empty.
    EXPECT_TRUE(extruder->MakeCylinderExtrusion(1.0f, nullptr));
    zvl::ref<zvl::DrawableGeo> geo = extruder->CreateDrawableGeo();
    EXPECT_EQ(0u, geo->primitiveSetCount());
    EXPECT_TRUE(geo->vertexArray().isNull());
    extruder->UpdateDrawableGeo(0, 5, geo.p());   // nothing to narrow

    // All points equal: rings are all skipped, no triangles.
    const zvl::ref<KRParticleTraceData> still = Trace({KRVector(1, 1, 1), KRVector(1, 1, 1)});
    zvl::ref<KRParticleTraceExtruder> stillExtruder = new KRParticleTraceExtruder(still.p());
    EXPECT_TRUE(stillExtruder->MakeRibbonExtrusion(1.0f, 1.0f, nullptr));
    EXPECT_EQ(0u, stillExtruder->CreateDrawableGeo()->primitiveSetCount());
}

TEST(KRParticleTraceExtruder, ExtruderHoldsItsTrace)
{
    KRParticleTraceData* pTrace = new KRParticleTraceData;
    // A reference taken by hand keeps the trace alive after the extruder has gone, so that its
    // count can still be read.
    pTrace->addRef();
    {
        zvl::ref<KRParticleTraceExtruder> extruder = new KRParticleTraceExtruder(pTrace);
        EXPECT_EQ(2, pTrace->refCount());
    }
    EXPECT_EQ(1, pTrace->refCount());
    // Gives up the last reference, so pTrace must not be used after this.
    pTrace->release();
}

TEST(KRParticleTraceExtruder, MisuseIsReported)
{
    const zvl::ref<KRParticleTraceData> trace = Trace(kAlongZ);
    const Extrusion e = Tube(trace.p());
    // An extruder makes one extrusion only: Tube has already filled its vertices, so a second Make
    // call is reported.
    ExpectAssert([&] { static_cast<void>(e.extruder->MakeRibbonExtrusion(1.0f, 1.0f, nullptr)); }, "m_vertices.isNull()");
    ExpectAssert([&] { e.extruder->UpdateDrawableGeo(2, 1, e.geo.p()); }, "uiStartTracePointIdx <= uiEndTracePointIdx");
    // The trace has points 0 to 2, so the end index 3 is the first one out of range.
    ExpectAssert([&] { e.extruder->UpdateDrawableGeo(0, 3, e.geo.p()); },
                 "uiEndTracePointIdx < m_tracePointStartConnectIdx.size()");
    ExpectAssert([&] { e.extruder->UpdateDrawableGeo(0, 1, nullptr); }, "geo");

    zvl::ref<zvl::DrawableGeo> foreign = new zvl::DrawableGeo;
    ExpectAssert([&] { e.extruder->UpdateDrawableGeo(0, 1, foreign.p()); }, "geo->vertexArray() == m_vertices");

    // This drawable has the right vertex array and fails only because of its second primitive set.
    zvl::ref<zvl::DrawableGeo> twoSets = e.extruder->CreateDrawableGeo();
    twoSets->addPrimitiveSet(new zvl::PrimitiveSetIndexedUIntScoped(zvl::PT_TRIANGLES));
    ExpectAssert([&] { e.extruder->UpdateDrawableGeo(0, 1, twoSets.p()); }, "geo->primitiveSetCount() == 1");

    ExpectAssert([] { KRParticleTraceExtruder extruder(nullptr); }, "pTraceData");
    // With asserts allowed to continue, an extruder without a trace can be built, and its Make
    // call must answer false.
    krtest::ContinueOnAssert continueOnAssert;
    zvl::ref<KRParticleTraceExtruder> orphan = new KRParticleTraceExtruder(nullptr);
    EXPECT_FALSE(orphan->MakeCylinderExtrusion(1.0f, nullptr));
}

} // namespace
