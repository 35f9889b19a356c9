// Particle-trace visuals over 1,000 traces of 5,000 points (the helices of
// the extrusion benchmark).
//
// BM_VizExtrudeReference is the plain extrusion (BM_ExtrudeTraces without a
// mapper); BM_VizExtrudedCreate makes the tube or ribbon visuals over the
// same traces (extrusion, 16-bit indices, effect, part), which should stay
// within 1.2x of it in the same run. BM_VizAnimationStep times one step of a
// 100-step animation over all traces per draw type, built once before
// timing; allocs/step counts the heap allocations of one step.
#include "../../LibUnstructGrid/bench/AllocationCounter.h"
#include "../../LibUnstructGrid/bench/ParticleTraceBenchTraces.h"

#include "DisplayModel/KROFrameSet.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "Algorithms/KROParticleTraceExtruder.h"
#include "FeatureDisplay/KROVizIncrementalParticleTrace.h"
#include "FeatureDisplay/KROVizParticleTraceArrows.h"
#include "FeatureDisplay/KROVizParticleTraceComets.h"
#include "FeatureDisplay/KROVizParticleTraceExtruded.h"
#include "FeatureDisplay/KROVizParticleTraceLine.h"
#include "FeatureDisplay/KROVizParticleTraceSpheres.h"
#include "KROZvlShaderProgramFactory.h"

#include "zvlModelBasicList.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlShaderProgram.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// One pass over all traces handles 1,000 x 5,000 = 5,000,000 points. Both extrusion benchmarks
// report this product as items processed, so their items per second are points per second.
constexpr int kVizNumTraces = 1000;
constexpr int kVizNumPoints = 5000;
constexpr int kVizAnimationSteps = 100;

// All three benchmarks get their traces here with the same two counts. The 1.2x comparison needs
// that, since it only means something over identical input.
const std::vector<zvl::ref<KRParticleTraceData>>& VizTraces()
{
    return qlnbench::HelixTraces(kVizNumTraces, kVizNumPoints);
}

// The capabilities are configured before the program factory is fetched and used. The five program
// calls drop their results: they are made for their effect on the factory, so that work falls
// before the timed loops instead of into the first visual that asks for a program.
zvl::ref<KRFrameSet> VizFrameSet()
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    zvl::OpenGLCapabilities capabilities;
    capabilities.setSupportsShaderBasedPipeline(true);
    frameSet->ConfigureRenderingCapabilities(capabilities);
    KRZvlShaderProgramFactory* pPrograms = frameSet->GetShaderProgramFactory();
    pPrograms->gocNormalTriangles();
    pPrograms->gocNormalLines();
    pPrograms->gocDistanceScaledPoints();
    pPrograms->gocComets();
    pPrograms->gocArrows();
    return frameSet;
}

KRParticleTraceAttributes VizAttributes(KRParticleTraceDrawType type)
{
    KRParticleTraceAttributes attributes;
    attributes.SetDrawType(type);
    attributes.Set3DPrimitiveRadiusRelativeToModelExtent(false);
    attributes.Set3DPrimitiveRadius(0.05);
    attributes.SetRibbonRelativeWidth(2.0);
    attributes.SetRibbonRelativeThickness(0.4);
    attributes.SetCometLength(0.05);
    attributes.SetArrowLength(0.02);
    return attributes;
}

// Argument: tube (1) or ribbon (0).
void BM_VizExtrudeReference(benchmark::State& state)
{
    const std::vector<zvl::ref<KRParticleTraceData>>& traces = VizTraces();
    const bool bTube = state.range(0) != 0;
    for (auto _ : state)
    {
        for (const zvl::ref<KRParticleTraceData>& trace : traces)
        {
            // A new extruder per trace is made and released inside the loop, so allocation and
            // release count towards the reference time, as they do for the visuals in
            // BM_VizExtrudedCreate.
            zvl::ref<KRParticleTraceExtruder> extruder = new KRParticleTraceExtruder(trace.p());
            // The extrusion runs as the macro's argument, so BENCH_REQUIRE must evaluate it in
            // every build; otherwise the loop would time almost nothing.
            if (bTube)
                BENCH_REQUIRE(extruder->MakeCylinderExtrusion(0.05f, nullptr));
            else
                BENCH_REQUIRE(extruder->MakeRibbonExtrusion(0.1f, 0.02f, nullptr));
            benchmark::DoNotOptimize(extruder.p());
        }
    }
    state.SetItemsProcessed(state.iterations() * kVizNumTraces * kVizNumPoints);
}

// Argument: tube (1) or ribbon (0).
void BM_VizExtrudedCreate(benchmark::State& state)
{
    const std::vector<zvl::ref<KRParticleTraceData>>& traces = VizTraces();
    zvl::ref<KRFrameSet> frameSet = VizFrameSet();
    const KRParticleTraceAttributes attributes = VizAttributes(state.range(0) != 0 ? KR_PTDT_CYLINDERS : KR_PTDT_RIBBONS);
    for (auto _ : state)
    {
        for (const zvl::ref<KRParticleTraceData>& trace : traces)
        {
            // The visual lives for one pass only, so its destruction is timed along with Create.
            // The frame set and attributes are shared by all passes and stay out of the timing.
            KRVizIncrementalParticleTraceExtruded visual(trace.p());
            benchmark::DoNotOptimize(visual.Create(attributes, *frameSet, nullptr));
        }
    }
    state.SetItemsProcessed(state.iterations() * kVizNumTraces * kVizNumPoints);
}

// Argument: the draw type. Each iteration is one animation step; the steps
// cycle through 100 times over the traces' time span.
void BM_VizAnimationStep(benchmark::State& state)
{
    const std::vector<zvl::ref<KRParticleTraceData>>& traces = VizTraces();
    zvl::ref<KRFrameSet> frameSet = VizFrameSet();
    // The benchmark argument is the enumerator's number. A number that matches no case below would
    // leave both lists empty and time an empty step.
    const KRParticleTraceDrawType type = static_cast<KRParticleTraceDrawType>(state.range(0));
    const KRParticleTraceAttributes attributes = VizAttributes(type);
    // The first trace's end time stands for all traces, so they should share one time span, and
    // there must be at least one trace.
    const KRRealRange timeRange(0.0, traces.front()->GetMaxTime());
    // The two kinds of visual have different base types and are asked for parts by different
    // calls. A run fills just one of the lists, and the loop over the other does nothing. The
    // visuals are deleted through their base pointers.
    std::vector<std::unique_ptr<KRVizIncrementalParticleTrace>> incremental;
    std::vector<std::unique_ptr<KRVizPointSampleParticleTrace>> pointSample;
    for (const zvl::ref<KRParticleTraceData>& trace : traces)
    {
        // Create is called on the concrete type before the pointer moves into a list of base
        // pointers, because its parameters differ: comets and arrows also take the time range.
        switch (type)
        {
        case KR_PTDT_LINES:
        {
            auto* p = new KRVizIncrementalParticleTraceLine(trace.p());
            p->Create(attributes, *frameSet, nullptr);
            incremental.emplace_back(p);
            break;
        }
        case KR_PTDT_CYLINDERS:
        case KR_PTDT_RIBBONS:
        {
            auto* p = new KRVizIncrementalParticleTraceExtruded(trace.p());
            p->Create(attributes, *frameSet, nullptr);
            incremental.emplace_back(p);
            break;
        }
        case KR_PTDT_SPHERES:
        {
            auto* p = new KRVizPointSampleParticleTraceSpheres(trace.p());
            p->Create(attributes, *frameSet, nullptr);
            pointSample.emplace_back(p);
            break;
        }
        case KR_PTDT_COMETS:
        {
            auto* p = new KRVizPointSampleParticleTraceComets(trace.p());
            p->Create(attributes, timeRange, *frameSet, nullptr);
            pointSample.emplace_back(p);
            break;
        }
        case KR_PTDT_ARROWS:
        {
            auto* p = new KRVizPointSampleParticleTraceArrows(trace.p());
            p->Create(attributes, timeRange, *frameSet, nullptr);
            pointSample.emplace_back(p);
            break;
        }
        }
    }
    // Ten pulses over the span, as a group with ten pulses asks for them.
    const double fSpan = timeRange.max - timeRange.min;
    const double fInterval = fSpan / 10.0;
    zvl::ref<zvl::ModelBasicList> list = new zvl::ModelBasicList;
    int iStep = 0;
    long long allocations = 0;
    size_t parts = 0;
    for (auto _ : state)
    {
        // Dividing by 99 makes the cycle reach both ends: step 0 gives the start, step 99 the end,
        // and step 100 wraps to the start. With a span of 10, step 50 gives about 5.05. The
        // product with fSpan comes first, so the division is done in double.
        const double fTime = timeRange.min + fSpan * (iStep % kVizAnimationSteps) / (kVizAnimationSteps - 1);
        ++iStep;
        // Emptying the list first makes partCount the count of this step alone. It is inside the
        // timed step but before the allocation counter is read.
        list->removeAllParts();
        const long long before = qlnbench::Allocations();
        for (const auto& visual : incremental)
            visual->GetZvlPartsUpToTime(fTime, list.p());
        // The remainder of the time after whole intervals, so the pulses move along with the
        // animation. With a span of 10 the interval is 1, and time 5.05 gives a first pulse at
        // 0.05. This needs a span above zero and a range that starts at 0.
        const double fFirst = fTime - fInterval * static_cast<int>(fTime / fInterval);
        for (const auto& visual : pointSample)
            visual->GetZvlPartsPointSample(fFirst, fInterval, fTime, list.p());
        allocations += qlnbench::Allocations() - before;
        parts += list->partCount();
    }
    // An average over all iterations, so allocations made only in early steps, such as growth of
    // the list, are spread over the run.
    state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["parts/step"] = static_cast<double>(parts) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_VizExtrudeReference)->ArgNames({"tube"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VizExtrudedCreate)->ArgNames({"tube"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
// Six values, 0 to 5, for the six draw types handled in the switch; a new draw type needs a wider
// range here as well as its own case.
BENCHMARK(BM_VizAnimationStep)
        ->ArgNames({"drawType"})
        ->DenseRange(0, 5)
        ->Unit(benchmark::kMillisecond);
