// Particle-trace visuals as data: index scopes per time, pulse times, comet
// and arrow strips, radius and clipping uniforms.

#include "../LegendTestSupport.h"
#include "AssertTestSupport.h"
#include "Foundation/KROBoundingBox.h"
#include "KROColorLegend.h"
#include "DisplayModel/KROFrameSet.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Algorithms/KROParticleTraceExtruder.h"
#include "Foundation/KRORealArray.h"
#include "FeatureDisplay/KROVizPTHelpers.h"
#include "FeatureDisplay/KROVizParticleTraceArrows.h"
#include "FeatureDisplay/KROVizParticleTraceComets.h"
#include "FeatureDisplay/KROVizParticleTraceExtruded.h"
#include "FeatureDisplay/KROVizParticleTraceLine.h"
#include "FeatureDisplay/KROVizParticleTraceSpheres.h"
#include "KROZvlShaderProgramFactory.h"

#include "zvlClippingUniformSetController.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlPrimitiveSetDirect.h"
#include "zvlRenderStateBlending.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStatePoint.h"
#include "zvlShaderProgram.h"
#include "zvlUniformFloat.h"
#include "zvlUniformInt.h"
#include "zvlUniformSet.h"
#include "zvlVertexAttributeImpl.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// A frame set on the shader pipeline whose view clipping a test switches.
class VizClipFrameSet : public KRFrameSet
{
public:
    // Turns on the shader pipeline and asks for the ten programs in both clipping states before a
    // test uses the frame set. Tests later read programs back through plain accessors such as
    // comets() and arrows(), so a visual that needs a further program needs its call added to the
    // loop.
    VizClipFrameSet()
    {
        zvl::OpenGLCapabilities capabilities;
        capabilities.setSupportsShaderBasedPipeline(true);
        ConfigureRenderingCapabilities(capabilities);
        // Clipping is off in the first pass and on in the second. The factory is fetched inside
        // the loop, after the switch, so the requests of each pass are made under that pass's
        // clipping state.
        for (int i = 0; i < 2; ++i)
        {
            SetViewClipping(i != 0);
            // What the frame set makes before it updates the traces.
            KRZvlShaderProgramFactory* pPrograms = GetShaderProgramFactory();
            pPrograms->gocScalarFringesTriangles();
            pPrograms->gocScalarFringesLines();
            pPrograms->gocNormalTriangles();
            pPrograms->gocNormalLines();
            pPrograms->gocDistanceScaledPoints();
            pPrograms->gocFringesDistanceScaledPoints();
            pPrograms->gocComets();
            pPrograms->gocFringesComets();
            pPrograms->gocArrows();
            pPrograms->gocFringesArrows();
        }
        // The loop ends with clipping on, so it is put back: a test starts unclipped unless it
        // calls SetViewClipping itself.
        SetViewClipping(false);
    }
    // Sets the inherited flag and nothing else; no clipping plane is defined here. Tests call it
    // before Create, whose effect they then inspect for clipping uniforms.
    void SetViewClipping(bool bOn) { m_bViewClippingActive = bOn; }
};

// Points at (2k, 0, 0) with the given times and, optionally, scalars.
zvl::ref<KRParticleTraceData> Trace(const std::vector<double>& times, const std::vector<double>& scalars = {})
{
    // The scalars must be empty or at least as long as the times, because scalars[k] is read for
    // every time k once there are any.
    KRVectorArray positions;
    KRRealArray aTimes, aScalars;
    for (size_t k = 0; k < times.size(); ++k)
    {
        // With unit time steps x is twice the time, with steps of 0.5 it is four times the time:
        // time 5.0 is then point 10 at x = 20. The expected x values in the sphere and comet tests
        // rest on this.
        positions.AddGrow(KRVector(2.0 * k, 0, 0));
        aTimes.AddGrow(times[k]);
        if (!scalars.empty()) aScalars.AddGrow(scalars[k]);
    }
    zvl::ref<KRParticleTraceData> trace = new KRParticleTraceData;
    // Missing scalars are handed over as a null pointer, not as an empty array. The check is an
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(trace->Set(positions, &aTimes, scalars.empty() ? nullptr : &aScalars));
    return trace;
}

// Each time is a product, not a running sum, so no rounding error builds up. With the steps used
// here, 1.0 and 0.5, every time is exact in binary, which lets pulses meet trace points exactly.
std::vector<double> Steps(int n, double dt)
{
    std::vector<double> v;
    for (int k = 0; k < n; ++k) v.push_back(k * dt);
    return v;
}

// A stored trace as legacy files hand it over: positions only.
zvl::ref<KRParticleTraceData> TraceWithoutTimes(int n)
{
    KRVectorArray positions;
    for (int k = 0; k < n; ++k) positions.AddGrow(KRVector(k, 0.5 * k, 0));
    zvl::ref<KRParticleTraceData> trace = new KRParticleTraceData;
    EXPECT_TRUE(trace->Set(positions, nullptr, nullptr));
    return trace;
}

// The common starting point of the tests: an absolute radius of 1, so sizes do not depend on the
// frame set's extent, opaque red and no fringes. A test then changes just the attribute it is
// about.
KRParticleTraceAttributes Attributes(KRParticleTraceDrawType type)
{
    KRParticleTraceAttributes attributes;
    attributes.SetDrawType(type);
    attributes.Set3DPrimitiveRadiusRelativeToModelExtent(false);
    attributes.Set3DPrimitiveRadius(1.0);
    attributes.SetColor(KRByteColor(255, 0, 0));
    attributes.SetFringes(false);
    return attributes;
}

// The scope of the single scoped set of a part's drawable: first, count.
std::pair<size_t, size_t> Scope(const zvl::Part* part)
{
    // Looks at primitive set 0 alone, and the index type may be 16 or 32 bits wide, so both scoped
    // classes are tried.
    const zvl::PrimitiveSet* set = part->drawable()->primitiveSet(0);
    if (auto* p16 = dynamic_cast<const zvl::PrimitiveSetIndexedUShortScoped*>(set))
        return {p16->scopeFirstIndex(), p16->scopeIndexCount()};
    auto* p32 = dynamic_cast<const zvl::PrimitiveSetIndexedUIntScoped*>(set);
    EXPECT_TRUE(p32 != nullptr);
    // Returns an empty scope after the failed check instead of reading through null. The EXPECT
    // above still fails the test, even where the caller expects (0, 0).
    return p32 ? std::make_pair(p32->scopeFirstIndex(), p32->scopeIndexCount()) : std::make_pair(size_t(0), size_t(0));
}

// Copies into a vector so that one EXPECT_EQ compares length and elements. The floats are compared
// exactly, so both arrays must come from the same arithmetic.
std::vector<zvl::Vec3f> Values(const zvl::Array<zvl::Vec3f>& a)
{
    std::vector<zvl::Vec3f> v;
    for (size_t k = 0; k < a.size(); ++k) v.push_back(a.get(k));
    return v;
}

// Gives null when the list holds no part or several, so callers assert on the result before using
// it. The pointer is a plain one: keep the list in scope while the part is in use.
const zvl::Part* OnlyPart(const zvl::ModelBasicList& list)
{
    EXPECT_EQ(1u, list.partCount());
    return list.partCount() == 1 ? list.part(0) : nullptr;
}

// An absent uniform and one of another type both give an empty vector, since dynamic_cast turns
// either into null. A test that expects values then fails with a readable mismatch instead of a
// crash.
std::vector<float> FloatValues(const zvl::Effect* effect, const char* name)
{
    const auto* u = dynamic_cast<const zvl::UniformFloat*>(effect->uniformSet().uniformByName(name));
    return u ? u->values() : std::vector<float>();
}

// The integer twin of FloatValues, with the same empty result for a missing uniform.
std::vector<int> IntValues(const zvl::Effect* effect, const char* name)
{
    const auto* u = dynamic_cast<const zvl::UniformInt*>(effect->uniformSet().uniformByName(name));
    return u ? u->values() : std::vector<int>();
}

} // namespace

// The relative radius is scaled by the frame set's largest extent, the absolute one ignores the
// box. The three cases cover absolute with a box, relative with a box and relative without one.
TEST(VizParticleTrace, PrimitiveRadiusFollowsFrameSetExtentWhenRelative)
{
    struct Case
    {
        bool bRelative;
        bool bBox;
        float fExpected;
    };
    // The largest extent is 200: 0.006 * 200 * 1 = 1.2; no box leaves it 1.
    const Case cases[] = {{false, true, 1.0f}, {true, true, 0.006f * 200.0f * 1.0f}, {true, false, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bRelative << c.bBox);
        zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
        // The box runs from (0, -10, 0) to (200, 50, 10), so its sides are 200, 60 and 10. They
        // differ so that taking another side than the largest would give another radius.
        if (c.bBox) frameSet->SetUserDefinedBoundingBox(KRBox(0, -10, 0, 200, 50, 10));
        KRParticleTraceAttributes attributes = Attributes(KR_PTDT_CYLINDERS);
        attributes.Set3DPrimitiveRadiusRelativeToModelExtent(c.bRelative);
        // An exact float comparison: the expected value is written as the same float product,
        // 0.006f * 200.0f * 1.0f, rather than as 1.2f, so that rounding cannot make the two
        // differ.
        EXPECT_EQ(c.fExpected, KRVizPTCompute3DPrimitiveRadius(attributes, *frameSet));
    }
}

// Goes through the four combinations of view clipping and the trace's own ignore flag. There are
// three outcomes, since the flag makes no difference while clipping is off.
TEST(VizParticleTrace, ClippingUniformsOnlyWhileClippingAndOffWhenIgnored)
{
    struct Case
    {
        bool bClipping;
        bool bIgnore;
    };
    const Case cases[] = {{false, false}, {false, true}, {true, true}, {true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bClipping << c.bIgnore);
        zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
        // Clipping is switched before Create because the effect is examined straight after it,
        // with no later update in between.
        frameSet->SetViewClipping(c.bClipping);
        KRParticleTraceAttributes attributes = Attributes(KR_PTDT_LINES);
        attributes.SetIgnoreClipping(c.bIgnore);
        zvl::ref<KRParticleTraceData> trace = Trace(Steps(3, 1.0));
        KRVizIncrementalParticleTraceLine line(trace.p());
        ASSERT_TRUE(line.Create(attributes, *frameSet, nullptr));
        const zvl::Effect* effect = line.GetPart()->effect();
        if (!c.bClipping)
        {
            EXPECT_EQ(nullptr, effect->uniformSet().uniformByName("u_clipPlaneCount"));
            continue;
        }
        // An ignoring trace still carries the clipping uniforms while the view clips, but with a
        // plane count of 0 and neutral values. Leaving them out would be a different result from
        // the one checked here.
        if (c.bIgnore)
        {
            EXPECT_EQ(std::vector<int>{0}, IntValues(effect, "u_clipPlaneCount"));
            EXPECT_EQ((std::vector<float>{0, 0, 1, 0}), FloatValues(effect, "u_ecClipPlanes"));
            EXPECT_EQ(std::vector<int>{1}, IntValues(effect, "u_numPlanesRequiredForDiscard"));
            // The enabled flags fill the whole array up to the controller's maximum, so the
            // uniform keeps its full size although no plane is counted.
            EXPECT_EQ(std::vector<int>(zvl::ClippingUniformSetController::MAX_NUM_CLIPPING_PLANES, 1),
                      IntValues(effect, "u_clipPlaneEnabled"));
            continue;
        }
        // Clipped like the model: the very uniforms of the shared set.
        const zvl::UniformSet* shared = frameSet->GetSharedClippingUniformSet();
        // Without this check an empty shared set would let the loop below pass without comparing
        // anything.
        ASSERT_GT(shared->count(), 0u);
        // Compares addresses, not values: the line's effect must hold the shared uniform objects
        // themselves. A value changed on the shared set then reaches the line without another
        // Create; copies would go stale.
        for (size_t i = 0; i < shared->count(); ++i)
            EXPECT_EQ(shared->uniform(i), effect->uniformSet().uniformByName(shared->uniform(i)->name().c_str()));
    }
}

// A line names its points in 16 bits up to 65,536 of them, in 32 above;
// either way it draws every point in order.
TEST(VizParticleTrace, LineIndicesAreSixteenBitsWhileEveryPointFits)
{
    zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
    // 65,536 points have 65,535 as their highest index, the largest value of 16 bits. One point
    // more needs index 65,536 and so the wider type.
    for (int n : {65536, 65537})
    {
        zvl::ref<KRParticleTraceData> trace = TraceWithoutTimes(n);
        KRVizIncrementalParticleTraceLine line(trace.p());
        ASSERT_TRUE(line.Create(Attributes(KR_PTDT_LINES), *frameSet, nullptr));
        const zvl::PrimitiveSet* set = line.GetPart()->drawable()->primitiveSet(0);
        EXPECT_EQ(n == 65536, dynamic_cast<const zvl::PrimitiveSetIndexedUShortScoped*>(set) != nullptr) << n;
        EXPECT_EQ(n == 65537, dynamic_cast<const zvl::PrimitiveSetIndexedUIntScoped*>(set) != nullptr) << n;
        ASSERT_EQ(static_cast<size_t>(n), set->indexCount()) << n;
        EXPECT_EQ(0u, set->index(0)) << n;
        EXPECT_EQ(static_cast<unsigned int>(n - 1), set->index(static_cast<size_t>(n - 1))) << n;
        // A sample from the middle, beside the first and last index, which would catch an index
        // sequence that is right at its ends alone.
        EXPECT_EQ(12345u, set->index(12345)) << n;
        // The scope is read without any call to GetZvlPartsUpToTime, so this also fixes the state
        // after Create: the whole line is in scope.
        EXPECT_EQ(std::make_pair(size_t(0), static_cast<size_t>(n)), Scope(line.GetPart())) << n;
    }
}

// The index buffer holds the full strip once, and a time step just moves the scope's end. This
// test checks the strip's fixed make-up first and then the scope for each time.
TEST(VizParticleTrace, LineScopeGrowsByWholePointsPerTime)
{
    zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
    zvl::ref<KRParticleTraceData> trace = Trace(Steps(6, 1.0));
    KRVizIncrementalParticleTraceLine line(trace.p());
    ASSERT_TRUE(line.Create(Attributes(KR_PTDT_LINES), *frameSet, nullptr));
    const zvl::Part* part = line.GetPart();
    ASSERT_TRUE(part != nullptr);
    EXPECT_EQ("KRVizIncrementalParticleTraceLine", part->name());
    EXPECT_TRUE(dynamic_cast<const zvl::PrimitiveSetIndexedUShortScoped*>(part->drawable()->primitiveSet(0)));
    EXPECT_EQ(zvl::PT_LINE_STRIP, part->drawable()->primitiveSet(0)->primitiveType());
    EXPECT_EQ(6u, part->drawable()->vertexCount());
    // Create got no legend and fringes are off, so the drawable must carry no texture coordinates.
    EXPECT_TRUE(part->drawable()->textureCoordArray().isNull());

    struct Case
    {
        double fTime;
        bool bAdded;
        size_t count;
    };
    // Below the first time and at it (one point is no strip): nothing.
    const Case cases[] = {{-0.5, false, 0}, {0.0, false, 0}, {3.5, true, 4}, {5.0, true, 6},
                          {7.0, true, 6},   {DBL_MAX, true, 6}};
    // One line object serves all the times, so each call must set the scope afresh. Time 3.5 lies
    // between points 3 and 4, so points 0 to 3 are drawn, 4 indices; times past 5.0 stay at 6.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fTime);
        zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
        line.GetZvlPartsUpToTime(c.fTime, list.p());
        ASSERT_EQ(c.bAdded ? 1u : 0u, list->partCount());
        if (c.bAdded)
        {
            EXPECT_EQ(std::make_pair(size_t(0), c.count), Scope(list->part(0)));
        }
    }
}

TEST(VizParticleTrace, LineFringesOnlyWithLegendScalarsAndFringesOn)
{
    zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
    zvl::ref<KRColorLegend> legend = legendtest::LevelsLegend(0.0, 10.0, 5);
    // The texture bindings are made before the legend is handed to Create and before the test asks
    // it for texture coordinates.
    legend->gocLegendTextureBindings();
    zvl::ref<KRParticleTraceData> withScalars = Trace(Steps(3, 1.0), {1.0, 5.0, 9.0});
    zvl::ref<KRParticleTraceData> plain = Trace(Steps(3, 1.0));
    struct Case
    {
        KRParticleTraceData* trace;
        bool bLegend;
        bool bFringes;
        bool bExpected;
    };
    // The first case meets all three conditions; each of the others drops one: the scalars, the
    // legend, the fringes switch. The scalars belong to the trace, so dropping them takes a second
    // trace.
    const Case cases[] = {{withScalars.p(), true, true, true},
                          {plain.p(), true, true, false},
                          {withScalars.p(), false, true, false},
                          {withScalars.p(), true, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bLegend << c.bFringes << c.bExpected);
        KRParticleTraceAttributes attributes = Attributes(KR_PTDT_LINES);
        attributes.SetFringes(c.bFringes);
        KRVizIncrementalParticleTraceLine line(c.trace);
        ASSERT_TRUE(line.Create(attributes, *frameSet, c.bLegend ? legend.p() : nullptr));
        const zvl::Array<zvl::Vec2f>* tex = line.GetPart()->drawable()->textureCoordArray().p();
        ASSERT_EQ(c.bExpected, tex != nullptr);
        if (tex)
        {
            // One coordinate per trace point. The middle point has scalar 5.0, so its coordinate
            // must be the one the legend gives for 5.0.
            ASSERT_EQ(3u, tex->size());
            EXPECT_EQ(legend->mapToTextureCoord(5.0), tex->get(1));
        }
    }
}

TEST(VizParticleTrace, ExtrusionScopeFollowsTheExtruderPerTime)
{
    zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
    // Set before Create, since it decides the render mode of the drawable checked below.
    frameSet->SetUseVBOs(true);
    zvl::ref<KRParticleTraceData> trace = Trace(Steps(6, 1.0));
    KRVizIncrementalParticleTraceExtruded tube(trace.p());
    ASSERT_TRUE(tube.Create(Attributes(KR_PTDT_CYLINDERS), *frameSet, nullptr));
    ASSERT_TRUE(tube.GetPart() != nullptr);
    EXPECT_EQ("KRVizIncrementalParticleTraceExtruded", tube.GetPart()->name());
    EXPECT_EQ(zvl::DrawableGeo::BUFFER_OBJECT, tube.GetPart()->drawable()->renderMode());

    // The same extrusion made directly gives the scopes to expect.
    zvl::ref<KRParticleTraceExtruder> extruder = new KRParticleTraceExtruder(trace.p());
    // The radius must match the one from Attributes, 1.0, or the vertex comparison below fails.
    ASSERT_TRUE(extruder->MakeCylinderExtrusion(1.0f, nullptr));
    zvl::ref<zvl::DrawableGeo> reference = extruder->CreateDrawableGeo();
    EXPECT_EQ(Values(*reference->vertexArray()), Values(*tube.GetPart()->drawable()->vertexArray()));
    struct Case
    {
        double fTime;
        bool bAdded;
        // The last trace point at or before fTime, which is where the extrusion ends. It has no
        // meaning in a case where no part is expected.
        unsigned int uiLast;
    };
    // At the first time the extrusion through point 0 has no triangles but
    // the part is still handed out.
    const Case cases[] = {{-1.0, false, 0}, {0.0, true, 0}, {3.5, true, 3}, {9.0, true, 5}, {DBL_MAX, true, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fTime);
        zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
        tube.GetZvlPartsUpToTime(c.fTime, list.p());
        ASSERT_EQ(c.bAdded ? 1u : 0u, list->partCount());
        if (!c.bAdded) continue;
        // Moves the scope of the reference to points 0 to uiLast, as the tube should have done for
        // this time. Time 3.5 ends at point 3; 9.0 and DBL_MAX lie past the trace and end at its
        // last point, 5.
        extruder->UpdateDrawableGeo(0, c.uiLast, reference.p());
        const auto* expected = dynamic_cast<const zvl::PrimitiveSetIndexedUIntScoped*>(reference->primitiveSet(0));
        ASSERT_TRUE(expected != nullptr);
        EXPECT_EQ(std::make_pair(expected->scopeFirstIndex(), expected->scopeIndexCount()), Scope(list->part(0)));
        // Guards the comparison above, which two empty scopes would also pass: the scope may be
        // empty just when the extrusion ends at point 0.
        EXPECT_EQ(c.uiLast == 0, expected->scopeIndexCount() == 0);
    }
}

// With a radius of 1 the ribbon is 1 * 2.0 = 2.0 wide and 1 * 0.1667 = 0.1667 thick, the two sizes
// given to the extruder directly. Equal vertices show that the visual passes them on in that
// order.
TEST(VizParticleTrace, RibbonSizeIsRadiusTimesRelativeWidthAndThickness)
{
    zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
    zvl::ref<KRParticleTraceData> trace = Trace({0.0, 1.0, 2.0, 3.0});
    KRParticleTraceAttributes attributes = Attributes(KR_PTDT_RIBBONS);
    attributes.SetRibbonRelativeWidth(2.0);
    attributes.SetRibbonRelativeThickness(0.1667);
    KRVizIncrementalParticleTraceExtruded ribbon(trace.p());
    ASSERT_TRUE(ribbon.Create(attributes, *frameSet, nullptr));
    zvl::ref<KRParticleTraceExtruder> extruder = new KRParticleTraceExtruder(trace.p());
    ASSERT_TRUE(extruder->MakeRibbonExtrusion(2.0f, 0.1667f, nullptr));
    EXPECT_EQ(Values(*extruder->CreateDrawableGeo()->vertexArray()),
              Values(*ribbon.GetPart()->drawable()->vertexArray()));
}

TEST(VizParticleTrace, TooFewPointsCreateButNeverDraw)
{
    zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
    zvl::ref<KRParticleTraceData> single = Trace({1.0});
    zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
    KRVizIncrementalParticleTraceLine line(single.p());
    // Create returns true for a trace too short to draw. True therefore means that nothing failed,
    // not that a part will be handed out.
    EXPECT_TRUE(line.Create(Attributes(KR_PTDT_LINES), *frameSet, nullptr));
    KRVizIncrementalParticleTraceExtruded tube(single.p());
    EXPECT_TRUE(tube.Create(Attributes(KR_PTDT_CYLINDERS), *frameSet, nullptr));
    KRVizPointSampleParticleTraceComets comets(single.p());
    EXPECT_TRUE(comets.Create(Attributes(KR_PTDT_COMETS), KRRealRange(0, 10), *frameSet, nullptr));
    KRVizPointSampleParticleTraceArrows arrows(single.p());
    EXPECT_TRUE(arrows.Create(Attributes(KR_PTDT_ARROWS), KRRealRange(0, 10), *frameSet, nullptr));
    line.GetZvlPartsUpToTime(5.0, list.p());
    tube.GetZvlPartsUpToTime(5.0, list.p());
    // The pulses are at 0, 0.5, 1, 1.5 and 2, so one of them meets the point's time of 1.0. Even
    // then comets and arrows give nothing, as a strip needs a segment to lie along.
    comets.GetZvlPartsPointSample(0.0, 0.5, 2.0, list.p());
    arrows.GetZvlPartsPointSample(0.0, 0.5, 2.0, list.p());
    // All four visuals wrote to the same list, so a single count covers them.
    EXPECT_EQ(0u, list->partCount());

    // A single sphere shows only at a pulse that meets its time exactly.
    KRVizPointSampleParticleTraceSpheres spheres(single.p());
    ASSERT_TRUE(spheres.Create(Attributes(KR_PTDT_SPHERES), *frameSet, nullptr));
    // The pulses 0.25, 0.75, 1.25 and 1.75 pass the point's time of 1.0 by, and a single point
    // leaves nothing to interpolate between.
    spheres.GetZvlPartsPointSample(0.25, 0.5, 2.0, list.p());
    EXPECT_EQ(0u, list->partCount());
    spheres.GetZvlPartsPointSample(0.0, 0.5, 2.0, list.p());
    ASSERT_EQ(1u, list->partCount());
    // The pulses 0, 0.5, 1, 1.5 and 2 include 1.0, so one sphere remains; the other four lie
    // outside the trace.
    EXPECT_EQ(1u, list->part(0)->drawable()->vertexCount());
}

TEST(VizParticleTrace, SpherePulsesStayInPhaseAndEndWithTheTrace)
{
    struct Case
    {
        double fFirst, fInterval, fLast;
        int iNumPoints;
        std::vector<float> xs; // the spheres' x, twice the trace time
    };
    // A first pulse before the trace moves on by whole intervals and is not pulled to the trace's
    // start: -0.25 with interval 1 gives 0.75, 1.75 and 2.75, hence x = 1.5, 3.5 and 5.5. A limit
    // of 9 changes nothing as the trace ends at 3. In the last case the pulse at 3, exactly on the
    // end, still counts.
    const Case cases[] = {
            {0.0, 0.5, 2.0, 3, {0, 1, 2, 3, 4}},
            {-0.25, 1.0, 3.0, 4, {1.5, 3.5, 5.5}},
            {-0.25, 1.0, 9.0, 4, {1.5, 3.5, 5.5}},
            {0.0, 1.0, 10.0, 4, {0, 2, 4, 6}},
    };
    zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fFirst << " " << c.fInterval << " " << c.fLast);
        zvl::ref<KRParticleTraceData> trace = Trace(Steps(c.iNumPoints, 1.0));
        KRVizPointSampleParticleTraceSpheres spheres(trace.p());
        ASSERT_TRUE(spheres.Create(Attributes(KR_PTDT_SPHERES), *frameSet, nullptr));
        zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
        spheres.GetZvlPartsPointSample(c.fFirst, c.fInterval, c.fLast, list.p());
        const zvl::Part* part = OnlyPart(*list);
        ASSERT_TRUE(part);
        const zvl::Array<zvl::Vec3f>& v = *part->drawable()->vertexArray();
        std::vector<float> xs;
        for (size_t k = 0; k < v.size(); ++k) xs.push_back(v.get(k).x());
        EXPECT_EQ(c.xs, xs);
        const zvl::PrimitiveSet* set = part->drawable()->primitiveSet(0);
        EXPECT_EQ(zvl::PT_POINTS, set->primitiveType());
        ASSERT_EQ(xs.size(), set->indexCount());
        // The last index equals the last position, as expected when the points are drawn in the
        // order of the vertex array.
        EXPECT_EQ(xs.size() - 1, set->index(xs.size() - 1));
    }
}

TEST(VizParticleTrace, SphereEffectAndLowerPointColour)
{
    zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
    zvl::ref<KRColorLegend> legend = legendtest::LevelsLegend(0.0, 4.0, 4);
    legend->gocLegendTextureBindings();
    zvl::ref<KRParticleTraceData> trace = Trace({0.0, 1.0}, {1.0, 2.0});
    KRParticleTraceAttributes attributes = Attributes(KR_PTDT_SPHERES);
    attributes.Set3DPrimitiveRadius(0.25);
    KRVizPointSampleParticleTraceSpheres colour(trace.p());
    // A legend is passed here although fringes are off; the plain program and colour checked below
    // show that the legend alone does not switch fringes on.
    ASSERT_TRUE(colour.Create(attributes, *frameSet, legend.p()));
    const zvl::Effect* effect = colour.GetPart()->effect();
    EXPECT_EQ(frameSet->GetShaderProgramFactory()->distanceScaledPoints(), effect->shaderProgram());
    EXPECT_EQ((std::vector<float>{1, 0, 0, 1}), FloatValues(effect, "u_color"));
    EXPECT_EQ(std::vector<float>{0.25f}, FloatValues(effect, "u_pointRadius"));
    const auto* point = dynamic_cast<const zvl::RenderStatePoint*>(effect->renderState(zvl::RenderState::POINT_SIZE));
    ASSERT_TRUE(point);
    // The size comes from the shader program, which lets each sphere scale with its distance, and
    // not from a fixed state. Point sprites give the fragment shader a position within the point.
    EXPECT_EQ(zvl::RenderStatePoint::PROGRAM_SIZE, point->mode());
    EXPECT_TRUE(point->isPointSpriteEnabled());

    // Between scalars 1 and 2 the sphere takes the lower point's value.
    attributes.SetFringes(true);
    KRVizPointSampleParticleTraceSpheres fringes(trace.p());
    ASSERT_TRUE(fringes.Create(attributes, *frameSet, legend.p()));
    EXPECT_EQ(frameSet->GetShaderProgramFactory()->fringesDistanceScaledPoints(),
              fringes.GetPart()->effect()->shaderProgram());
    // With fringes the colour comes from the legend's texture, so no single-colour uniform may be
    // left on the effect.
    EXPECT_EQ(nullptr, fringes.GetPart()->effect()->uniformSet().uniformByName("u_color"));
    zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
    // The next pulse would be 1.75, past the limit of 1.0, so there is one sphere at 0.75. Its
    // position is interpolated, x = 2 * 0.75 = 1.5, but its scalar is not: it is 1.0 and not 1.75.
    fringes.GetZvlPartsPointSample(0.75, 1.0, 1.0, list.p());
    const zvl::Part* part = OnlyPart(*list);
    ASSERT_TRUE(part);
    EXPECT_EQ(zvl::Vec3f(1.5f, 0, 0), part->drawable()->vertexArray()->get(0));
    ASSERT_EQ(1u, part->drawable()->textureCoordArray()->size());
    EXPECT_EQ(legend->mapToTextureCoord(1.0), part->drawable()->textureCoordArray()->get(0));
    // If both scalars fell on the same legend colour, the check above could not tell the lower
    // point from the upper one.
    EXPECT_NE(legend->mapToTextureCoord(1.0), legend->mapToTextureCoord(2.0));
}

TEST(VizParticleTrace, CometStripLayoutAndAlphas)
{
    // Comet length 0.1 of the frame's range 0 ... 10: a window of 1. Trace
    // points every 0.5; the head at 5 meets point 10 exactly.
    zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
    zvl::ref<KRParticleTraceData> trace = Trace(Steps(21, 0.5));
    KRParticleTraceAttributes attributes = Attributes(KR_PTDT_COMETS);
    attributes.SetCometLength(0.1);
    KRVizPointSampleParticleTraceComets comets(trace.p());
    ASSERT_TRUE(comets.Create(attributes, KRRealRange(0.0, 10.0), *frameSet, nullptr));
    EXPECT_DOUBLE_EQ(1.0, comets.GetTimeLength());
    zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
    // First and last time are the same, so there is exactly one pulse, and the interval merely has
    // to be positive.
    comets.GetZvlPartsPointSample(5.0, 100.0, 5.0, list.p());
    const zvl::Part* part = OnlyPart(*list);
    ASSERT_TRUE(part);
    EXPECT_EQ("KRVizPointSampleParticleTraceComets", part->name());
    EXPECT_EQ(300000, part->priority());
    const zvl::DrawableGeo* geo = part->drawable();

    const float fHead = 0.9f;
    // The product is formed in double and then narrowed, so that the exact comparison below meets
    // the same rounding. The factor is the point's place in the window from 4 to 5: (4.5 - 4) / 1
    // = 0.5.
    const float fHalf = static_cast<float>(static_cast<double>(0.9f) * 0.5);
    EXPECT_EQ(0.45f, fHalf);
    // Head pairs at point 10, point 10 itself (alpha 0.9), point 9 halfway
    // through the window (0.45); point 8 sits on the window start, which the
    // tail-end pair (alpha 0) takes.
    const std::vector<float> xs = {20, 20, 20, 20, 20, 20, 18, 18, 16, 16};
    // Five pairs of equal vertices: two for the head, then point 10, point 9 and the tail end.
    // Both vertices of a pair share position and alpha; the circle factors tell them apart.
    const std::vector<float> alphas = {fHead, fHead, fHead, fHead, fHead, fHead, fHalf, fHalf, 0, 0};
    ASSERT_EQ(xs.size(), geo->vertexCount());
    ASSERT_EQ(3u, geo->genericVertexAttributeCount());
    const zvl::VertexAttributeImpl* fwd = geo->genericVertexAttribute(size_t(0));
    const zvl::VertexAttributeImpl* alpha = geo->genericVertexAttribute(size_t(1));
    const zvl::VertexAttributeImpl* circle = geo->genericVertexAttribute(size_t(2));
    EXPECT_EQ("a_fwdVector", fwd->name());
    EXPECT_EQ(3, fwd->componentCount());
    EXPECT_EQ("a_alpha", alpha->name());
    EXPECT_EQ(1, alpha->componentCount());
    EXPECT_EQ("a_circleFactors", circle->name());
    EXPECT_EQ(2, circle->componentCount());
    // valueCount() counts vertices, not floats. That is why the loop below reads data() with a
    // stride of 3 for the forward vector, 2 for the circle factors and 1 for alpha.
    ASSERT_EQ(xs.size(), alpha->valueCount());
    ASSERT_EQ(xs.size(), circle->valueCount());
    ASSERT_EQ(xs.size(), fwd->valueCount());
    for (size_t k = 0; k < xs.size(); ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(xs[k], geo->vertexArray()->get(k).x());
        EXPECT_EQ(alphas[k], alpha->data()[k]);
        // The first factor is the side of the strip, -1 for even and 1 for odd vertices. The
        // second is 1 for the first pair alone, which marks the leading edge of the head.
        EXPECT_EQ(k % 2 == 0 ? -1.0f : 1.0f, circle->data()[2 * k]);
        EXPECT_EQ(k < 2 ? 1.0f : 0.0f, circle->data()[2 * k + 1]);
        // The trace runs along x, so the x component of each forward vector is 1.
        EXPECT_EQ(1.0f, fwd->data()[3 * k]);
    }
    ASSERT_EQ(1u, geo->primitiveSetCount());
    const auto* strip = dynamic_cast<const zvl::PrimitiveSetDirect*>(geo->primitiveSet(0));
    ASSERT_TRUE(strip);
    EXPECT_EQ(zvl::PT_TRIANGLE_STRIP, strip->primitiveType());
    EXPECT_EQ(0u, strip->startIndex());
    EXPECT_EQ(xs.size(), strip->indexCount());
    EXPECT_TRUE(geo->textureCoordArray().isNull());

    const zvl::Effect* effect = part->effect();
    EXPECT_EQ(frameSet->GetShaderProgramFactory()->comets(), effect->shaderProgram());
    EXPECT_EQ(std::vector<float>{1.0f}, FloatValues(effect, "u_lineRadius"));
    const auto* depth = dynamic_cast<const zvl::RenderStateDepth*>(effect->renderState(zvl::RenderState::DEPTH));
    ASSERT_TRUE(depth);
    EXPECT_TRUE(depth->depthTest());
    EXPECT_EQ(1, depth->function());
    // Comets are tested against the depth buffer but do not write to it: a blended tail that wrote
    // depth would hide whatever is drawn behind it later.
    EXPECT_FALSE(depth->enableDepthWrite());
    EXPECT_TRUE(effect->renderState(zvl::RenderState::BLENDING) != nullptr);
}

TEST(VizParticleTrace, CometWindowEdges)
{
    zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
    zvl::ref<KRParticleTraceData> trace = Trace(Steps(21, 0.5));
    struct Case
    {
        double fLength;
        double fHead;
        std::vector<float> xs;
        std::vector<float> alphas;
    };
    // The full alpha of a comet's head; values along the tail are fractions of it.
    const float a = 0.9f;
    // Length 0: the head pairs and a tail-end pair at the head. A window
    // reaching before the trace ends at point 0 (alpha 0.9 * 0.75) without a
    // tail-end pair.
    const Case cases[] = {
            {0.0, 1.25, {5, 5, 5, 5, 5, 5}, {a, a, a, a, 0, 0}},
            {0.1, 0.25, {1, 1, 1, 1, 0, 0}, {a, a, a, a, static_cast<float>(double(a) * 0.75), static_cast<float>(double(a) * 0.75)}},
    };
    // In the first case the head at 1.25 lies at x = 4 * 1.25 = 5, and the tail-end pair falls on
    // the same spot. In the second the window runs from -0.75 to 0.25, so point 0 sits at (0 +
    // 0.75) / 1 = 0.75 of it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fLength);
        KRParticleTraceAttributes attributes = Attributes(KR_PTDT_COMETS);
        attributes.SetCometLength(c.fLength);
        KRVizPointSampleParticleTraceComets comets(trace.p());
        ASSERT_TRUE(comets.Create(attributes, KRRealRange(0.0, 10.0), *frameSet, nullptr));
        zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
        zvl::ref<zvl::Array<float>> alphas = new zvl::Array<float>;
        // Builds one comet straight into the test's arrays, without a part. Outputs that are not
        // wanted may be null, as the two passed here are.
        ASSERT_TRUE(comets.ExtractVertexAttributeArraysForComet(c.fHead, vertices.p(), nullptr, alphas.p(), nullptr));
        ASSERT_EQ(c.xs.size(), vertices->size());
        ASSERT_EQ(c.alphas.size(), alphas->size());
        for (size_t k = 0; k < c.xs.size(); ++k)
        {
            SCOPED_TRACE(k);
            EXPECT_EQ(c.xs[k], vertices->get(k).x());
            EXPECT_EQ(c.alphas[k], alphas->get(k));
        }
    }
}

TEST(VizParticleTrace, ArrowsReuseTheirArraysAndCarryNoAlpha)
{
    zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
    zvl::ref<KRParticleTraceData> trace = Trace(Steps(21, 0.5));
    KRParticleTraceAttributes attributes = Attributes(KR_PTDT_ARROWS);
    // A tenth of the range 0 to 10 is a window of 1, which covers two of the trace's steps of 0.5.
    // An arrow is therefore laid out like the comet above: five pairs, 10 vertices.
    attributes.SetArrowLength(0.1);
    KRVizPointSampleParticleTraceArrows arrows(trace.p());
    ASSERT_TRUE(arrows.Create(attributes, KRRealRange(0.0, 10.0), *frameSet, nullptr));
    EXPECT_EQ(frameSet->GetShaderProgramFactory()->arrows(), arrows.GetEffect()->shaderProgram());

    zvl::ref<zvl::ModelBasicList> first = new zvl::ModelBasicList;
    arrows.GetZvlPartsPointSample(2.0, 3.0, 8.0, first.p());
    const zvl::Part* part = OnlyPart(*first);
    ASSERT_TRUE(part);
    EXPECT_EQ("KRVizPointSampleParticleTraceArrows", part->name());
    const zvl::DrawableGeo* geo = part->drawable();
    EXPECT_EQ(nullptr, geo->genericVertexAttribute("a_alpha"));
    // The two that remain are those an arrow shares with a comet, forward vector and circle
    // factors.
    EXPECT_EQ(2u, geo->genericVertexAttributeCount());
    // Pulses at 2, 5 and 8: one strip each, back to back.
    ASSERT_EQ(3u, geo->primitiveSetCount());
    // The strips share one vertex array and start at 0, 10 and 20, which makes 30 vertices in all.
    // A wrong start would join an arrow to its neighbour or leave vertices undrawn.
    size_t next = 0;
    for (size_t s = 0; s < 3; ++s)
    {
        const auto* strip = dynamic_cast<const zvl::PrimitiveSetDirect*>(geo->primitiveSet(s));
        ASSERT_TRUE(strip);
        EXPECT_EQ(next, strip->startIndex());
        EXPECT_EQ(10u, strip->indexCount());
        next += strip->indexCount();
    }
    EXPECT_EQ(next, geo->vertexCount());
    const zvl::Array<zvl::Vec3f>* vertices = geo->vertexArray().p();
    // Taken while the array holds three arrows, for comparison after the second call has refilled
    // it with one.
    const size_t capacity = vertices->capacity();

    zvl::ref<zvl::ModelBasicList> second = new zvl::ModelBasicList;
    arrows.GetZvlPartsPointSample(3.0, 3.0, 3.0, second.p());
    const zvl::Part* again = OnlyPart(*second);
    ASSERT_TRUE(again);
    EXPECT_NE(part, again);
    // Part and drawable are new but the vertex array is the same object, cut from 30 vertices to
    // 10 without giving up its memory. The earlier part sees the new content too, and its strips
    // at 10 and 20 no longer fit, so parts from one call are not to be drawn after the next.
    EXPECT_EQ(vertices, again->drawable()->vertexArray().p());
    EXPECT_EQ(capacity, vertices->capacity());
    EXPECT_EQ(10u, vertices->size());
}

TEST(VizParticleTrace, ForwardVectorsBisectTheSegments)
{
    KRVectorArray positions;
    // The segments meet at a right angle and have different lengths, 3 and 2. A sum weighted by
    // length would give about (0.83, 0.55) at the corner and not two equal components.
    positions.AddGrow(KRVector(0, 0, 0));
    positions.AddGrow(KRVector(3, 0, 0));
    positions.AddGrow(KRVector(3, 2, 0));
    KRRealArray times;
    for (int k = 0; k < 3; ++k) times.AddGrow(k);
    zvl::ref<KRParticleTraceData> trace = new KRParticleTraceData;
    ASSERT_TRUE(trace->Set(positions, &times, nullptr));
    zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
    KRVizPointSampleParticleTraceComets comets(trace.p());
    ASSERT_TRUE(comets.Create(Attributes(KR_PTDT_COMETS), KRRealRange(0, 2), *frameSet, nullptr));
    const zvl::Array<zvl::Vec3f>& fwd = *comets.GetTracePointFwdVectors();
    ASSERT_EQ(3u, fwd.size());
    // Both components of the unit vector halfway between (1, 0, 0) and (0, 1, 0). The end points
    // have one segment each and take its direction as it is.
    const float h = static_cast<float>(std::sqrt(0.5));
    EXPECT_EQ(zvl::Vec3f(1, 0, 0), fwd.get(0));
    EXPECT_NEAR(h, fwd.get(1).x(), 1e-6f);
    EXPECT_NEAR(h, fwd.get(1).y(), 1e-6f);
    EXPECT_EQ(zvl::Vec3f(0, 1, 0), fwd.get(2));

    // Halfway between points 1 and 2 the forward vector is blended, not
    // renormalized.
    zvl::Vec3f position, forward;
    ASSERT_TRUE(comets.ComputeInterpolatedVertexAttributes(1.5, &position, &forward, nullptr));
    EXPECT_EQ(zvl::Vec3f(3, 1, 0), position);
    // Half of (h, h, 0) plus half of (0, 1, 0) is about (0.354, 0.854, 0), whose length is about
    // 0.92. Code that uses an interpolated forward vector cannot count on unit length.
    EXPECT_NEAR(0.5f * h, forward.x(), 1e-6f);
    EXPECT_NEAR(0.5f * h + 0.5f, forward.y(), 1e-6f);
    // Time 2.5 lies past the trace's last time of 2, so there is nothing to interpolate and the
    // call returns false.
    EXPECT_FALSE(comets.ComputeInterpolatedVertexAttributes(2.5, &position, nullptr, nullptr));
}

TEST(VizParticleTrace, CircleFactorsLeadWithTheFirstPair)
{
    zvl::ref<zvl::Array<zvl::Vec2f>> factors = new zvl::Array<zvl::Vec2f>;
    // An entry already in the array must survive, since the strips of several pulses are appended
    // to one array.
    factors->add(zvl::Vec2f(7, 7));
    // Three spine points add three pairs, one vertex for each side, so with the entry above the
    // array holds 7.
    KRVizPointSampleParticleTraceStrip::CreateCircleFactorArray(3, factors.p());
    const std::vector<zvl::Vec2f> expected = {zvl::Vec2f(7, 7),  zvl::Vec2f(-1, 1), zvl::Vec2f(1, 1),
                                              zvl::Vec2f(-1, 0), zvl::Vec2f(1, 0),  zvl::Vec2f(-1, 0),
                                              zvl::Vec2f(1, 0)};
    ASSERT_EQ(expected.size(), factors->size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(expected[k], factors->get(k));
    // The expected text is the asserted condition itself, so rewording that condition in the code
    // means changing it here as well.
    legendtest::ExpectAssert([&] { KRVizPointSampleParticleTraceStrip::CreateCircleFactorArray(0, factors.p()); },
                             "spinePointCount > 0 && circleFactors");
}

// Mended fault: a stored trace without times made every animation step report
// an assertion in the step search, and the pulse count came from the reset
// time range (far beyond any integer). Lines and tubes now show the whole
// trace at the undefined time, and no sphere, comet or arrow is sampled.
TEST(VizParticleTrace, TraceWithoutTimesDrawsWholeAndSamplesNothing)
{
    zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
    zvl::ref<KRParticleTraceData> trace = TraceWithoutTimes(5);
    // Makes sure that the trace really has no times at all, not an empty array, before the visuals
    // are tried on it.
    ASSERT_EQ(nullptr, trace->GetTimeArray());
    // Counts assertions and lets the test run on past them. It has to exist before the first
    // Create so that the count at the end covers every call.
    asserttest::ContinueOnAssert continueOnAssert;

    KRVizIncrementalParticleTraceLine line(trace.p());
    ASSERT_TRUE(line.Create(Attributes(KR_PTDT_LINES), *frameSet, nullptr));
    KRVizIncrementalParticleTraceExtruded tube(trace.p());
    ASSERT_TRUE(tube.Create(Attributes(KR_PTDT_CYLINDERS), *frameSet, nullptr));
    zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
    line.GetZvlPartsUpToTime(DBL_MAX, list.p());
    tube.GetZvlPartsUpToTime(DBL_MAX, list.p());
    ASSERT_EQ(2u, list->partCount());
    EXPECT_EQ(std::make_pair(size_t(0), size_t(5)), Scope(list->part(0)));
    // The number of tube triangles depends on the extruder, so the test asks just that some are in
    // scope; for the line the exact count of 5 is known.
    EXPECT_GT(Scope(list->part(1)).second, 0u);

    KRVizPointSampleParticleTraceSpheres spheres(trace.p());
    ASSERT_TRUE(spheres.Create(Attributes(KR_PTDT_SPHERES), *frameSet, nullptr));
    KRVizPointSampleParticleTraceComets comets(trace.p());
    ASSERT_TRUE(comets.Create(Attributes(KR_PTDT_COMETS), KRRealRange(0, 1), *frameSet, nullptr));
    KRVizPointSampleParticleTraceArrows arrows(trace.p());
    ASSERT_TRUE(arrows.Create(Attributes(KR_PTDT_ARROWS), KRRealRange(0, 1), *frameSet, nullptr));
    zvl::ref<zvl::ModelBasicList> samples = new zvl::ModelBasicList;
    spheres.GetZvlPartsPointSample(0.0, 0.1, 1.0, samples.p());
    comets.GetZvlPartsPointSample(0.0, 0.1, 1.0, samples.p());
    arrows.GetZvlPartsPointSample(0.0, 0.1, 1.0, samples.p());
    EXPECT_EQ(0u, samples->partCount());
    // Gtest evaluates the streamed text only when the check fails, that is when there is at least
    // one line, so front() is not called on an empty list.
    EXPECT_EQ(0u, continueOnAssert.count()) << continueOnAssert.lines().front();
}

// Mended fault: pulses advance by repeated addition, so an interval that is
// not positive never ended the run.
TEST(VizParticleTrace, IntervalThatDoesNotAdvanceSamplesNothing)
{
    zvl::ref<KRParticleTraceData> trace = Trace(Steps(4, 1.0));
    // Not-a-number is listed because every ordered comparison with it is false: a check for
    // "interval <= 0" would let it through, while "not greater than 0" stops it.
    const double intervals[] = {0.0, -1.0, std::nan("")};
    for (double fInterval : intervals)
    {
        SCOPED_TRACE(fInterval);
        KRVizPTSampleTimes times;
        EXPECT_FALSE(KRVizPTComputeSampleTimes(*trace, 1, 0.0, fInterval, 3.0, &times));
    }
    KRVizPTSampleTimes times;
    ASSERT_TRUE(KRVizPTComputeSampleTimes(*trace, 1, -0.25, 1.0, 3.0, &times));
    EXPECT_EQ(0.75, times.fFirst);
    // The limit for the pulses, not the time of the last one, which is 2.75 here.
    EXPECT_EQ(3.0, times.fLast);
    // ceil((3 - 0.75) / 1) + 1: an estimate that may hold one spare.
    EXPECT_EQ(4, times.iReserveCount);
}

// Each Create accepts just its own draw types and the constructor needs a trace. These checks
// match the text of the asserted conditions.
TEST(VizParticleTrace, MisuseIsAsserted)
{
    zvl::ref<VizClipFrameSet> frameSet = new VizClipFrameSet;
    zvl::ref<KRParticleTraceData> trace = Trace(Steps(4, 1.0));
    KRVizIncrementalParticleTraceExtruded tube(trace.p());
    legendtest::ExpectAssert([&] { tube.Create(Attributes(KR_PTDT_LINES), *frameSet, nullptr); },
                             "drawType == KR_PTDT_CYLINDERS || drawType == KR_PTDT_RIBBONS");
    KRVizPointSampleParticleTraceSpheres spheres(trace.p());
    legendtest::ExpectAssert([&] { spheres.Create(Attributes(KR_PTDT_COMETS), *frameSet, nullptr); },
                             "attributes.GetDrawType() == KR_PTDT_SPHERES");
    KRVizPointSampleParticleTraceComets comets(trace.p());
    legendtest::ExpectAssert(
            [&] { comets.Create(Attributes(KR_PTDT_ARROWS), KRRealRange(0, 1), *frameSet, nullptr); },
            "attributes.GetDrawType() == KR_PTDT_COMETS");
    legendtest::ExpectAssert([&] { KRVizIncrementalParticleTraceLine line(nullptr); }, "pTraceData");

    // A line whose drawable lost its scoped set.
    KRVizIncrementalParticleTraceLine line(trace.p());
    // Create must succeed first, so that the part exists and its drawable can then be altered from
    // outside.
    ASSERT_TRUE(line.Create(Attributes(KR_PTDT_LINES), *frameSet, nullptr));
    zvl::DrawableGeo* geo = line.GetPart()->drawable();
    geo->removeAllPrimitiveSets();
    // The new set draws a line strip too but has no scope to move, so the code that sets the scope
    // finds neither of the index types it can handle.
    geo->addPrimitiveSet(new zvl::PrimitiveSetDirect(zvl::PT_LINE_STRIP));
    zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
    legendtest::ExpectAssertMessage([&] { line.GetZvlPartsUpToTime(2.0, list.p()); }, "Invalid drawable config");
    // After the report the part is held back, so a drawable whose scope could not be set does not
    // reach the model.
    EXPECT_EQ(0u, list->partCount());
}
