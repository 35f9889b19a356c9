// The property handlers against the property set they stand on.
//
// BM_HandlerKeys/<h>/0 and /1, for each handler h (0 result selection,
// 1 set selection, 2 state selection, 3 mirror, 4 uniform, 5 filled and
// 6 continuous colour mapper, 7 scalar settings, 8 legend, 9 vector
// settings) on its full set as built from settings with every value
// changed: /0 every present key read with propertyValue and written back
// with setPropertyValue, 10,000 times; /1 the same through the set's own
// value and setValue under the keyword texts. Counter ns_per_key. Within
// 3x of /1.
//
// BM_HandlerRoundTrip/<h>: the handler's buildProperties into its set and
// its apply operation on the same object, 10,000 times. Counter ns_per_key.
//
// BM_HandlerScale/1000 and /10000: a model with that many scalar and that
// many vector results, each with settings: every scalar result's
// "scalar_settings", uniform mapper and legend set and every vector
// result's "vector_settings" set built into one collection (with the
// result-id context), then the collection walked by index, each set bound to
// its handler, its context decoded, the result's settings looked up and the
// set applied. /10000 within 12x of /1000.
//
// BM_ModelObjectScale/1000 and /10000: that many part settings, each with a
// texture taken from 50 shared images, and a tenth as many cutting planes,
// isosurfaces, isovolumes (textured from the same images) and particle
// trace groups of 1,000 seed points each: every object's set built into one
// collection (parts with their context) with one image resources, then the
// collection walked by index, each set bound to its handler and applied to
// a fresh object of its kind. /10000 within 12x of /1000. Counters
// image_names (the distinct texture names the sets hold) and registrations
// (the images the resources hold): 50 each, whatever the count.
//
// BM_ViewHandlersRoundTrip: the camera, clipping plane, background and
// overlay image handlers each building their set from a non-default object
// and applying it to another, 10,000 times. Counter ns_per_set.
//
// Every benchmark reports cold_ms (its first iteration) and best_ms (the
// fastest of the others).

#include "../tests/UgTestReaders.h"

#include "PropertyHandlers/qlnUgColorMapperContinuousPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgColorMapperFilledContoursPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgColorMapperFilledContoursUniformPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgMirrorSettingsPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgOverlayColorLegendPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgResultSelectionPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgScalarSettingsPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgSetPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgStateSelectionPropertyHandler_p.h"
#include "PropertyHandlers/qlnUgVectorSettingsPropertyHandler_p.h"

#include "qlnUgColorMapper.h"
#include "qlnUgColorMapperContinuousPropertyHandler.h"
#include "qlnUgColorMapperFilledContoursPropertyHandler.h"
#include "qlnUgColorMapperFilledContoursUniformPropertyHandler.h"
#include "qlnUgContourLines.h"
#include "qlnUgDataSourceReader.h"
#include "qlnUgMirrorSettings.h"
#include "qlnUgMirrorSettingsPropertyHandler.h"
#include "qlnUgModelSpec.h"
#include "qlnUgOverlayColorLegendPropertyHandler.h"
#include "qlnUgResultSelectionPropertyHandler.h"
#include "qlnUgScalarSettings.h"
#include "qlnUgScalarSettingsPropertyHandler.h"
#include "qlnUgSetPropertyHandler.h"
#include "qlnUgStateSelectionPropertyHandler.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"
#include "qlnUgVectorSettings.h"
#include "qlnUgVectorSettingsPropertyHandler.h"

#include "qlnUgBackgroundPropertyHandler.h"
#include "qlnUgCameraPropertyHandler.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgCuttingPlanePropertyHandler.h"
#include "qlnUgIsosurface.h"
#include "qlnUgIsosurfacePropertyHandler.h"
#include "qlnUgIsovolume.h"
#include "qlnUgIsovolumePropertyHandler.h"
#include "qlnUgOverlayImagePropertyHandler.h"
#include "qlnUgParticleTraceGroup.h"
#include "qlnUgParticleTraceGroupPropertyHandler.h"
#include "qlnUgPartSettings.h"
#include "qlnUgPartSettingsPropertyHandler.h"
#include "qlnUgPartSettingsTexture.h"
#include "qlnUgViewClippingPlanePropertyHandler.h"

#include "qlnBoundingBox.h"
#include "qlnImage.h"
#include "qlnImageResources.h"
#include "qlnPlane.h"
#include "qlnVisBackground.h"
#include "qlnVisCamera.h"
#include "qlnVisOverlayImage.h"
#include "qlnVisView.h"

#include "qlnInstance.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace qln::ug;
using PropBenchClock = std::chrono::steady_clock;

// The loops and the ns counters both use this constant, so changing it rescales the work and the
// divisor together.
constexpr int kPropBenchRepeats = 10000;

// Start and Stop bracket the measured part of one iteration. With iterations of 9, 5 and 6 ms,
// dCold becomes 9 ms and dBest 5 ms. Code between Stop and the next Start stays out of both
// values, though the benchmark library's own time column still includes it.
struct PropBenchTimes
{
    int iIterations = 0;
    double dCold = 0.0;
    double dBest = 0.0;
    PropBenchClock::time_point start;
    void Start() { start = PropBenchClock::now(); }
    void Stop()
    {
        // duration<double> without a ratio gives seconds, so both fields hold seconds and the
        // conversion to ms, us or ns is left to the counters.
        const double dSeconds = std::chrono::duration<double>(PropBenchClock::now() - start).count();
        // The post-increment makes the first call see 0 and store the cold time. Later calls go to
        // the minimum, where a dBest of 0.0 means that no warm time has been stored yet; without
        // that test std::min would keep the initial 0.
        if (iIterations++ == 0)
            dCold = dSeconds;
        else
            dBest = dBest == 0.0 ? dSeconds : std::min(dBest, dSeconds);
    }
    // With a single iteration there is no warm time, so the cold one stands in and the counters
    // derived from this value do not come out as 0.
    double Best() const { return iIterations > 1 ? dBest : dCold; }
    // Call this after the benchmark loop, when the last Stop has run; the counters are plain
    // values and are not accumulated.
    void Report(benchmark::State& state) const
    {
        state.counters["cold_ms"] = dCold * 1e3;
        state.counters["best_ms"] = Best() * 1e3;
    }
};

// Function-local statics make this run once per process, however many benchmarks call it. The
// instance is declared first because its address goes into initialize, and it then lives until the
// program exits. The cast only keeps the otherwise unread result from raising an unused-variable
// warning.
void PropBenchInitialize()
{
    static qln::Instance instance;
    static const bool ready = UnstructGridComponent::initialize(&instance);
    static_cast<void>(ready);
}

// The counting reader with as many scalar and vector results as asked
// (ids 1..n of each kind).
class PropBenchReader : public ugtest::UgCountingReader
{
public:
    explicit PropBenchReader(int results) : m_results(results) {}
    // Leaves the parts to the base reader and adds its own results on top. If the base fails,
    // false is returned before any result has been added.
    bool initializeDirectory(DataSourceDirectory* directory, Error* error) override
    {
        // Cleared before the base call, so that the base runs with the flag off and the results
        // come from the loop below.
        withResults = false;
        if (!UgCountingReader::initializeDirectory(directory, error)) return false;
        for (int id = 1; id <= m_results; ++id)
        {
            // Scalar and vector results share the ids 1..n and are told apart by their kind: with
            // n = 2 the directory gets S1, V1, S2 and V2.
            directory->setScalarResultInfo(ResultInfo(SCALAR, id, qln::Str("S") + qln::Str::number(id), PER_NODE));
            directory->setVectorResultInfo(ResultInfo(VECTOR, id, qln::Str("V") + qln::Str::number(id), PER_NODE));
        }
        return true;
    }

private:
    // Results of each kind, so the directory receives twice this number.
    int m_results;
};

// The members are initialised in the order of their declaration, not of the initialiser list, so
// reader has to stay ahead of source, which is constructed from it. Destruction runs the other way
// round: the model lets go of the source before the source lets go of the reader.
struct PropBenchModel
{
    explicit PropBenchModel(int results)
        : reader(new PropBenchReader(results)), source(new DataSourceReader(7, reader.p())),
          model(new UnstructGridModel)
    {
        // Runs ahead of open and setDataSource, so the component is initialised before any data is
        // read.
        PropBenchInitialize();
        static_cast<void>(source->open("bench.dat", nullptr));
        model->setDataSource(source.p());
    }
    qln::PtrRef<PropBenchReader> reader;
    qln::PtrRef<DataSourceReader> source;
    qln::PtrRef<UnstructGridModel> model;
};

// Settings with every value away from its default.
void PropBenchFillScalar(ScalarSettings* s, int mapperKind)
{
    s->setFringesElementFilteringVisibleRange(-1.0, 2.0);
    s->setNodeAveragedValues(true);
    s->contourLines()->setLevelCount(7);
    s->contourLines()->setColorMode(ContourLines::COLOR_BY_SCALAR);
    // mapperKind has to match the mapper handler under test: 0 for uniform filled contours, 1 for
    // filled contours at given values, and any other number for continuous colours.
    if (mapperKind == 0)
    {
        // The 3 goes with the three custom colours set on the next line; change them together.
        s->colorMapper()->setTypeFilledContoursUniform(3);
        s->colorMapper()->setCustomFilledContoursColors({qln::Color3f(1, 0, 0), qln::Color3f(0, 1, 0), qln::Color3f(0, 0, 1)});
    }
    else if (mapperKind == 1)
    {
        // Four boundaries enclose three bands, 0 to 1, 1 to 2 and 2 to 4, hence three colours. The
        // uneven last band keeps this case distinct from the uniform one.
        s->colorMapper()->setTypeFilledContours({0.0, 1.0, 2.0, 4.0});
        s->colorMapper()->setCustomFilledContoursColors({qln::Color3f(1, 0, 0), qln::Color3f(0, 1, 0), qln::Color3f(0, 0, 1)});
    }
    else
    {
        s->colorMapper()->setTypeContinuous();
        // Here each colour belongs to a value rather than to a band, so the two lists have the
        // same length.
        s->colorMapper()->setCustomContinuousColorsAtValues({0.0, 1.0, 2.0},
                                                            {qln::Color3f(1, 0, 0), qln::Color3f(0, 1, 0), qln::Color3f(0, 0, 1)});
    }
    s->setRange(-2.0, 8.0);
    s->setLogarithmicMapping(true);
    s->colorMapper()->enableUndefinedMasking(true);
    // This adds a marker instead of replacing one, so filling the same settings twice would leave
    // two. Each benchmark run fills the settings of a new model once.
    s->addColorMarker(ScalarSettings::ABOVE, qln::Color3f(1, 0, 0), "hot");
    s->setCustomLegendTitle("Temperature");
    s->setNumericScaling(1.0, 2.0);
    s->setTickMarksPosition(ScalarSettings::BOTTOM);
}

// Shared by the single-handler case and BM_HandlerScale, so a change here alters the work measured
// in both.
void PropBenchFillVector(VectorSettings* v)
{
    v->setScaleFactor(VectorSettings::RELATIVE, 0.2);
    v->setClampingRange(0.5, 4.0);
    v->setLengthFilteringRange(1.0, 3.0);
    v->setDrawMode(VectorSettings::SIMPLE);
    v->setVectorType(VectorSettings::SYMMETRIC_ARROW);
}

// One handler's case: its set built full, the keyed access to it and one
// round trip.
struct PropBenchCase
{
    // Held here as well as used by the handler, because BM_HandlerKeys also reads and writes the
    // set directly. Both routes therefore act on the same values.
    qln::PtrRef<qln::PropertySet> set;
    // Keys are taken as the integers 0 to keyCount - 1 and cast to the handler's enum, so the
    // number must follow that enum when keys are added or removed.
    int keyCount;
    // The std::function members hide the handler's type, which lets one benchmark body serve ten
    // unrelated handler classes. Each call through them adds an indirect call to the measured
    // time.
    std::function<const char*(int)> keyword;
    std::function<qln::Variant(int)> read;
    std::function<void(int, const qln::Variant&)> write;
    std::function<void()> roundTrip;
};

// H is the handler, P its private class with the key definitions; both are named by the caller,
// while T and A are deduced from the object and the apply callable. A generic callable is needed
// because each handler names its apply operation differently.
template <class H, class P, class T, class A>
PropBenchCase PropBenchMake(int keyCount, T* object, A apply)
{
    PropBenchCase c;
    c.set = new qln::PropertySet(H::propertySetClassType());
    // The closures below share this handler, and std::function requires closures that can be
    // copied; the shared pointer meets both needs and keeps the handler alive as long as any of
    // them.
    auto handler = std::make_shared<H>(c.set.p());
    // The set must be filled before the case is returned, since BM_HandlerKeys finds out which
    // keys are present by reading them.
    handler->buildProperties(*object);
    c.keyCount = keyCount;
    // Captures nothing, because the key definition comes from a static function of P and not from
    // the handler.
    c.keyword = [](int key) { return P::keyEnumToPropDef(static_cast<typename H::PropertyKey>(key)).keyword(); };
    c.read = [handler](int key) { return handler->propertyValue(static_cast<typename H::PropertyKey>(key)); };
    c.write = [handler](int key, const qln::Variant& v) {
        handler->setPropertyValue(static_cast<typename H::PropertyKey>(key), v);
    };
    // The object is captured as a bare pointer, so it must outlive the case. The callers ensure
    // this by declaring the model and the spec before the case.
    c.roundTrip = [handler, object, apply]() {
        // Building comes first, so the apply step reads what the object holds at that moment.
        // Whatever apply changes in the object is seen by the next repeat.
        handler->buildProperties(*object);
        apply(*handler, object);
    };
    return c;
}

// Fills the scalar or vector settings itself, but takes the spec and the mirror settings as they
// are. PropBenchFillSpec therefore has to run before this for cases 0 to 3, or their sets are
// built from default values.
PropBenchCase PropBenchCaseOf(int which, PropBenchModel& m, ModelSpec& spec)
{
    // Result 1 exists in every PropBenchModel made with at least one result. Cases 4 to 8 share
    // these settings and differ in the mapper kind and the handler.
    ScalarSettings* s = m.model->scalarSettings(1);
    switch (which)
    {
    // The number ahead of the object is the handler's key count, here 7, so BM_HandlerKeys tries
    // keys 0 to 6.
    case 0: return PropBenchMake<ResultSelectionPropertyHandler, ResultSelectionPropertyHandlerPrivate>(7, &spec, [](auto& h, ModelSpec* o) { h.applyToModelSpec(o); });
    case 1: return PropBenchMake<SetPropertyHandler, SetPropertyHandlerPrivate>(2, &spec, [](auto& h, ModelSpec* o) { h.applyToModelSpec(o); });
    case 2: return PropBenchMake<StateSelectionPropertyHandler, StateSelectionPropertyHandlerPrivate>(5, &spec, [](auto& h, ModelSpec* o) { h.applyToModelSpec(o); });
    case 3:
        // The mirror settings belong to the model, not to the spec; PropBenchFillSpec receives the
        // same object by reference.
        return PropBenchMake<MirrorSettingsPropertyHandler, MirrorSettingsPropertyHandlerPrivate>(14, &m.model->mirrorSettings(),
                                                           [](auto& h, MirrorSettings* o) { h.applyToMirrorSettings(o); });
    case 4:
        PropBenchFillScalar(s, 0);
        return PropBenchMake<ColorMapperFilledContoursUniformPropertyHandler, ColorMapperFilledContoursUniformPropertyHandlerPrivate>(
                11, s, [](auto& h, ScalarSettings* o) { h.applyToScalarSettings(o); });
    case 5:
        PropBenchFillScalar(s, 1);
        return PropBenchMake<ColorMapperFilledContoursPropertyHandler, ColorMapperFilledContoursPropertyHandlerPrivate>(
                9, s, [](auto& h, ScalarSettings* o) { h.applyToScalarSettings(o); });
    case 6:
        PropBenchFillScalar(s, 2);
        return PropBenchMake<ColorMapperContinuousPropertyHandler, ColorMapperContinuousPropertyHandlerPrivate>(
                10, s, [](auto& h, ScalarSettings* o) { h.applyToScalarSettings(o); });
    case 7:
        PropBenchFillScalar(s, 0);
        return PropBenchMake<ScalarSettingsPropertyHandler, ScalarSettingsPropertyHandlerPrivate>(9, s,
                                                           [](auto& h, ScalarSettings* o) { h.applyToScalarSettings(o); });
    case 8:
    {
        PropBenchFillScalar(s, 0);
        PropBenchCase c = PropBenchMake<OverlayColorLegendPropertyHandler, OverlayColorLegendPropertyHandlerPrivate>(
                24, s, [](auto& h, ScalarSettings* o) {
                    // Apply adds the set's markers to those already there, and the next repeat
                    // builds the set from the result. Putting the object back to one marker keeps
                    // each of the repeats equal in size; otherwise the list would grow from trip
                    // to trip. The reset itself is part of the measured time.
                    h.applyToScalarSettings(o);
                    o->clearColorMarkers(); // applying appends markers
                    o->addColorMarker(ScalarSettings::ABOVE, qln::Color3f(1, 0, 0), "hot");
                });
        return c;
    }
    // Takes 9, the vector settings, and also any index without a case of its own.
    default:
        PropBenchFillVector(m.model->vectorSettings(1));
        return PropBenchMake<VectorSettingsPropertyHandler, VectorSettingsPropertyHandlerPrivate>(
                19, m.model->vectorSettings(1), [](auto& h, VectorSettings* o) { h.applyToVectorSettings(o); });
    }
}

// Covers two separate objects: a free-standing spec made by the benchmark and the model's own
// mirror settings. The lists have more than one entry so that the handlers also have to deal with
// multi-valued properties.
void PropBenchFillSpec(ModelSpec& spec, MirrorSettings& mirror)
{
    spec.setFringesResultId(1);
    spec.setVectorResultIds({1, 2, 3});
    spec.setOverridePartFringesResultId(0, 10, 1);
    spec.setOverridePartFringesResultId(0, 20, 1);
    spec.setVisibleSetIds({1, 2});
    spec.setStateIds({1, 2, 3});
    spec.modeShapeAnimation().setFrameCount(8);
    mirror.enableMirroring(true);
    mirror.setNumberOfMirrorPasses(2);
    mirror.setFirstPlane(qln::Plane(1, 0, 0, 0));
    mirror.setSecondPlane(qln::Plane(0, 1, 0, 0));
    mirror.setMasterPlane(qln::Plane(0, 0, 1, 0));
}

void BM_HandlerKeys(benchmark::State& state)
{
    PropBenchModel m(1);
    ModelSpec spec;
    // Must come before the case is made, because making it already builds the set from these
    // objects.
    PropBenchFillSpec(spec, m.model->mirrorSettings());
    PropBenchCase c = PropBenchCaseOf(static_cast<int>(state.range(0)), m, spec);
    std::vector<int> keys;
    std::vector<qln::Str> keywords;
    for (int k = 0; k < c.keyCount; ++k)
        if (c.read(k).isValid()) keys.push_back(k);
    // The keyword strings are made once, ahead of the timing, so the direct route is not charged
    // for converting text on each access.
    for (int k : keys) keywords.emplace_back(c.keyword(k));
    const bool viaHandler = state.range(1) == 0;
    PropBenchTimes times;
    for (auto _ : state)
    {
        times.Start();
        for (int r = 0; r < kPropBenchRepeats; ++r)
        {
            // The route is chosen once per repeat and not once per key, which keeps the test's
            // share of the time small.
            if (viaHandler)
                for (int k : keys) c.write(k, c.read(k));
            else
                for (const qln::Str& keyword : keywords) c.set->setValue(keyword, c.set->value(keyword));
        }
        times.Stop();
    }
    times.Report(state);
    state.counters["keys"] = static_cast<double>(keys.size());
    // One key stands for a read plus a write. With 7 keys present and a best time of 7 ms, 7e6 ns
    // over 70,000 pairs gives 100 ns.
    state.counters["ns_per_key"] = times.Best() * 1e9 / (static_cast<double>(kPropBenchRepeats) * keys.size());
}
// The product of ten handlers and two routes gives 20 runs. Of the five iterations one is cold and
// four compete for the best time.
BENCHMARK(BM_HandlerKeys)
        ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1}})
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);

void BM_HandlerRoundTrip(benchmark::State& state)
{
    PropBenchModel m(1);
    ModelSpec spec;
    PropBenchFillSpec(spec, m.model->mirrorSettings());
    PropBenchCase c = PropBenchCaseOf(static_cast<int>(state.range(0)), m, spec);
    PropBenchTimes times;
    for (auto _ : state)
    {
        times.Start();
        // The same handler and set are reused throughout, so creating a set is not part of this
        // cost, unlike in BM_ViewHandlersRoundTrip.
        for (int r = 0; r < kPropBenchRepeats; ++r) c.roundTrip();
        times.Stop();
    }
    times.Report(state);
    // Divides by the entries the set holds after the last trip, not by the handler's key count.
    // With 10 entries and a best time of 50 ms this gives 500 ns for building and applying one
    // entry.
    state.counters["ns_per_key"] = times.Best() * 1e9 / (static_cast<double>(kPropBenchRepeats) * c.set->count());
}
// DenseRange includes its upper end, so 9, the vector settings, is run as well.
BENCHMARK(BM_HandlerRoundTrip)->DenseRange(0, 9)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_HandlerScale(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    PropBenchModel m(n);
    for (int id = 1; id <= n; ++id)
    {
        ScalarSettings* s = m.model->scalarSettings(id);
        s->setNodeAveragedValues(true);
        // Gives 2 to 9 levels: id 1 gets 3, id 7 gets 9 and id 8 starts again at 2. The uniform
        // type is required, because the mapper sets below are built with the uniform handler.
        s->colorMapper()->setTypeFilledContoursUniform(static_cast<unsigned int>(2 + id % 8));
        PropBenchFillVector(m.model->vectorSettings(id));
    }
    PropBenchTimes times;
    for (auto _ : state)
    {
        times.Start();
        qln::PtrRef<qln::PropertySetCollection> sets = new qln::PropertySetCollection;
        for (int id = 1; id <= n; ++id)
        {
            const ScalarSettings& s = *m.model->scalarSettings(id);
            qln::PtrRef<qln::PropertySet> scalar = new qln::PropertySet(ScalarSettingsPropertyHandler::propertySetClassType());
            ScalarSettingsPropertyHandler scalarHandler(scalar.p());
            // The result id is the only link from the set back to its settings; the walk below has
            // nothing else to find them by.
            scalarHandler.encodeContext(id);
            scalarHandler.buildProperties(s);
            sets->addPropertySet(scalar.p());
            qln::PtrRef<qln::PropertySet> mapper =
                    new qln::PropertySet(ColorMapperFilledContoursUniformPropertyHandler::propertySetClassType());
            ColorMapperFilledContoursUniformPropertyHandler mapperHandler(mapper.p());
            mapperHandler.encodeContext(id);
            mapperHandler.buildProperties(s);
            sets->addPropertySet(mapper.p());
            qln::PtrRef<qln::PropertySet> legend = new qln::PropertySet(OverlayColorLegendPropertyHandler::propertySetClassType());
            OverlayColorLegendPropertyHandler legendHandler(legend.p());
            legendHandler.encodeContext(id);
            legendHandler.buildProperties(s);
            sets->addPropertySet(legend.p());
        }
        // Vector sets follow all the scalar ones, so the collection holds 3n sets in triples and
        // then n vector sets.
        for (int id = 1; id <= n; ++id)
        {
            qln::PtrRef<qln::PropertySet> vector = new qln::PropertySet(VectorSettingsPropertyHandler::propertySetClassType());
            VectorSettingsPropertyHandler vectorHandler(vector.p());
            vectorHandler.encodeContext(id);
            vectorHandler.buildProperties(*m.model->vectorSettings(id));
            sets->addPropertySet(vector.p());
        }
        for (size_t i = 0; i < sets->count(); ++i)
        {
            qln::PropertySet* set = sets->propertySet(i);
            int resultId = -1;
            // The class type decides the handler, tested one after the other. A vector set fails
            // three tests before its own matches, and that cost belongs to the measurement.
            if (ScalarSettingsPropertyHandler::isValidPropertySet(*set))
            {
                ScalarSettingsPropertyHandler h(set);
                // Applies to the very settings the set was built from, so later iterations start
                // from equivalent values. Nothing is applied when the context cannot be decoded.
                if (h.decodeContext(&resultId)) h.applyToScalarSettings(m.model->scalarSettings(resultId));
            }
            else if (ColorMapperFilledContoursUniformPropertyHandler::isValidPropertySet(*set))
            {
                ColorMapperFilledContoursUniformPropertyHandler h(set);
                if (h.decodeContext(&resultId)) h.applyToScalarSettings(m.model->scalarSettings(resultId));
            }
            else if (OverlayColorLegendPropertyHandler::isValidPropertySet(*set))
            {
                OverlayColorLegendPropertyHandler h(set);
                // The settings in this benchmark are given no colour markers, so there is no reset
                // here like the one in the legend case of PropBenchCaseOf.
                if (h.decodeContext(&resultId)) h.applyToScalarSettings(m.model->scalarSettings(resultId));
            }
            else if (VectorSettingsPropertyHandler::isValidPropertySet(*set))
            {
                VectorSettingsPropertyHandler h(set);
                if (h.decodeContext(&resultId)) h.applyToVectorSettings(m.model->vectorSettings(resultId));
            }
        }
        // The collection is released at the end of the loop body, after this call, so tearing it
        // down counts in neither cold_ms nor best_ms.
        times.Stop();
        benchmark::DoNotOptimize(sets.p());
    }
    times.Report(state);
    // Worked out, not counted: three sets per scalar result and one per vector result, so 4,000
    // for n = 1,000.
    state.counters["sets"] = 4.0 * n;
}
BENCHMARK(BM_HandlerScale)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

// The objects of BM_ModelObjectScale: every setting away from its default.
struct PropBenchObjects
{
    explicit PropBenchObjects(int parts)
    {
        for (int i = 0; i < 50; ++i)
        {
            images.emplace_back(new qln::Image(4, 4));
            // One pixel carries the index, so no two images have the same contents.
            images.back()->setPixel(0, 0, static_cast<uint8_t>(i), 0, 0, 255);
        }
        for (int i = 0; i < parts; ++i)
        {
            qln::PtrRef<PartSettings> s = new PartSettings;
            s->setVisible(i % 2 == 0);
            s->setDrawStyle(PartSettings::SURFACE_MESH);
            // The cast comes before the division, giving fractions from 0 to 6/7; an integer
            // division would give 0 throughout.
            s->setColor(qln::Color3f(0.2f, 0.4f, static_cast<float>(i % 7) / 7.0f));
            s->setOpacity(0.5f);
            s->setEyeLiftFactor(0.25f);
            // Parts 0, 50, 100 and so on share one image, so 1,000 parts use each image 20 times.
            // This sharing is what the name and registration counters check.
            s->textureSettings().setImage(images[static_cast<size_t>(i % 50)].p());
            s->textureSettings().setRepeatFactor(2.0f);
            partSettings.push_back(s);
        }
        const int features = parts / 10;
        // All groups receive the same thousand points, the last being (0.999, 1, -499.5). Each
        // group still builds a set of its own, so the points are handled once per group.
        std::vector<qln::Vec3d> seeds(1000);
        for (size_t k = 0; k < seeds.size(); ++k) seeds[k] = qln::Vec3d(0.001 * k, 1.0, -0.5 * k);
        for (int i = 0; i < features; ++i)
        {
            qln::PtrRef<CuttingPlane> cut = new CuttingPlane;
            cut->setPoint(qln::Vec3d(i, 0, 0));
            cut->setNormal(qln::Vec3d(0, 1, 0));
            cut->setMapScalarResultId(2);
            cut->setDrawStyle(CuttingPlane::LINES);
            cuts.push_back(cut);
            qln::PtrRef<Isosurface> surface = new Isosurface;
            surface->setIsoValue(0.5 * i);
            surface->setIsoScalarResultId(3);
            surface->setDrawStyle(Isosurface::SURFACE_OUTLINE_MESH);
            surfaces.push_back(surface);
            qln::PtrRef<Isovolume> volume = new Isovolume;
            volume->setMinimumIsoValue(-1.0);
            // The upper value starts at 0 for the first volume, so it stays above the minimum of
            // -1 for every i.
            volume->setMaximumIsoValue(0.5 * i);
            volume->setTextureImage(images[static_cast<size_t>(i % 50)].p());
            volumes.push_back(volume);
            qln::PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
            group->setSeedPoints(seeds);
            group->setVectorResultId(4);
            group->setVisualizationStyle(ParticleTraceGroup::ARROWS);
            groups.push_back(group);
            // One target per source object and in the same order, created here so that their
            // construction is not timed.
            freshCuts.emplace_back(new CuttingPlane);
            freshSurfaces.emplace_back(new Isosurface);
            freshVolumes.emplace_back(new Isovolume);
            freshGroups.emplace_back(new ParticleTraceGroup);
        }
        for (int i = 0; i < parts; ++i) freshParts.emplace_back(new PartSettings);
    }

    // These references keep the images alive until the final check of BM_ModelObjectScale, which
    // compares image pointers.
    std::vector<qln::PtrRef<qln::Image>> images;
    // The fresh objects are reused by all iterations, so only the first one applies its sets to
    // objects still at their defaults.
    std::vector<qln::PtrRef<PartSettings>> partSettings, freshParts;
    std::vector<qln::PtrRef<CuttingPlane>> cuts, freshCuts;
    std::vector<qln::PtrRef<Isosurface>> surfaces, freshSurfaces;
    std::vector<qln::PtrRef<Isovolume>> volumes, freshVolumes;
    std::vector<qln::PtrRef<ParticleTraceGroup>> groups, freshGroups;
};

// For handlers constructed from the set alone. Part settings and isovolumes also need the image
// resources, so BM_ModelObjectScale builds those sets itself.
template <class H, class T>
void PropBenchBuildInto(qln::PropertySetCollection* sets, const T& object)
{
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet(H::propertySetClassType());
    H(set.p()).buildProperties(object);
    sets->addPropertySet(set.p());
}

void BM_ModelObjectScale(benchmark::State& state)
{
    PropBenchInitialize();
    const int parts = static_cast<int>(state.range(0));
    PropBenchObjects o(parts);
    PropBenchTimes times;
    // Keep the last iteration's collection and resources for the counters after the loop, where
    // the loop's own references are gone.
    qln::PtrRef<qln::PropertySetCollection> lastSets;
    qln::PtrRef<qln::ImageResources> lastResources;
    for (auto _ : state)
    {
        times.Start();
        qln::PtrRef<qln::PropertySetCollection> sets = new qln::PropertySetCollection;
        // New for each iteration, so the registrations counter reflects one pass and not the sum
        // of all. The handlers that build and those that apply must share it, since a set holds
        // only the name of its texture image.
        qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
        for (int i = 0; i < parts; ++i)
        {
            qln::PtrRef<qln::PropertySet> set = new qln::PropertySet(PartSettingsPropertyHandler::propertySetClassType());
            PartSettingsPropertyHandler handler(set.p(), resources.p());
            // The part id is simply the index into partSettings, which lets the walk below use the
            // decoded id as an index into freshParts.
            handler.encodeContext(0, i);
            handler.buildProperties(*o.partSettings[static_cast<size_t>(i)]);
            sets->addPropertySet(set.p());
        }
        for (const qln::PtrRef<CuttingPlane>& cut : o.cuts) PropBenchBuildInto<CuttingPlanePropertyHandler>(sets.p(), *cut);
        for (const qln::PtrRef<Isosurface>& surface : o.surfaces)
            PropBenchBuildInto<IsosurfacePropertyHandler>(sets.p(), *surface);
        for (const qln::PtrRef<Isovolume>& volume : o.volumes)
        {
            qln::PtrRef<qln::PropertySet> set = new qln::PropertySet(IsovolumePropertyHandler::propertySetClassType());
            IsovolumePropertyHandler(set.p(), resources.p()).buildProperties(*volume);
            sets->addPropertySet(set.p());
        }
        for (const qln::PtrRef<ParticleTraceGroup>& group : o.groups)
            PropBenchBuildInto<ParticleTraceGroupPropertyHandler>(sets.p(), *group);

        // Sets other than part settings carry no context here, so they are matched by position:
        // the first cutting plane set goes to freshCuts[0], the next to freshCuts[1]. This relies
        // on the collection returning sets in the order they were added.
        size_t cut = 0, surface = 0, volume = 0, group = 0;
        for (size_t i = 0; i < sets->count(); ++i)
        {
            qln::PropertySet* set = sets->propertySet(i);
            if (PartSettingsPropertyHandler::isValidPropertySet(*set))
            {
                PartSettingsPropertyHandler h(set, resources.p());
                size_t geometry = 0;
                int partId = -1;
                // The decoded id is used as an index, so it is checked against the number of parts
                // first. The geometry index is decoded along with it but not used.
                if (h.decodeContext(&geometry, &partId) && partId >= 0 && partId < parts)
                    h.applyToPartSettings(o.freshParts[static_cast<size_t>(partId)].p());
            }
            else if (CuttingPlanePropertyHandler::isValidPropertySet(*set))
                CuttingPlanePropertyHandler(set).applyToCuttingPlane(o.freshCuts[cut++].p());
            else if (IsosurfacePropertyHandler::isValidPropertySet(*set))
                IsosurfacePropertyHandler(set).applyToIsosurface(o.freshSurfaces[surface++].p());
            else if (IsovolumePropertyHandler::isValidPropertySet(*set))
                IsovolumePropertyHandler(set, resources.p()).applyToIsovolume(o.freshVolumes[volume++].p());
            else if (ParticleTraceGroupPropertyHandler::isValidPropertySet(*set))
                ParticleTraceGroupPropertyHandler(set).applyToParticleTraceGroup(o.freshGroups[group++].p());
        }
        times.Stop();
        // Assigned after Stop, so releasing the previous iteration's collection is not timed
        // either.
        lastSets = sets;
        lastResources = resources;
    }
    times.Report(state);
    std::set<qln::Str> names;
    for (size_t i = 0; i < lastSets->count(); ++i)
    {
        const qln::PropertySet* set = lastSets->propertySet(i);
        // Sets without a texture have no such key and are passed over. The std::set drops repeated
        // names, leaving one entry per image however many parts use it.
        if (set->hasKey("texture_image_name")) names.insert(set->value("texture_image_name").getString());
    }
    // For 1,000 parts this is 1,400: the parts plus 100 each of planes, isosurfaces, isovolumes
    // and trace groups.
    state.counters["sets"] = static_cast<double>(lastSets->count());
    state.counters["image_names"] = static_cast<double>(names.size());
    state.counters["registrations"] = static_cast<double>(lastResources->count());
    // A spot check on the last part and the last trace group. The image is compared by pointer, so
    // apply has to return the registered image itself and not an equal copy. The benchmark needs
    // at least 10 parts: below that parts / 10 is 0 and freshGroups has no last element.
    const bool applied = o.freshParts.back()->textureSettings().image() == o.images[static_cast<size_t>((parts - 1) % 50)].p() &&
                         o.freshGroups.back()->seedPoints().size() == 1000u &&
                         o.freshGroups.back()->visualizationStyle() == ParticleTraceGroup::ARROWS;
    // Turns a run whose sets did not carry the values over into a reported error, so its times are
    // not taken for valid ones.
    if (!applied) state.SkipWithError("the sets did not restore the objects");
}
BENCHMARK(BM_ModelObjectScale)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ViewHandlersRoundTrip(benchmark::State& state)
{
    PropBenchInitialize();
    // One view supplies the camera and the other receives it, so the source stays unchanged
    // through all repeats.
    qln::PtrRef<qln::vis::View> builtView = new qln::vis::View;
    qln::PtrRef<qln::vis::View> freshView = new qln::vis::View;
    static_cast<void>(builtView->camera()->setFromLookAt(qln::Vec3d(3, -2, 7), qln::Vec3d(1, 1, 1), qln::Vec3d(0, 0, 1)));
    builtView->camera()->setProjectionAsPerspective(55.0, 1.0, 80.0);
    // Passed along when the camera set is applied. The box is flat in z with sides 3 and 4, so its
    // diagonal is 5.
    const qln::BoundingBox box(qln::Vec3d(0, 0, 0), qln::Vec3d(3, 4, 0));
    const qln::Plane plane(0, 0, 2, -6);
    qln::Plane freshPlane;
    qln::PtrRef<qln::vis::Background> background = new qln::vis::Background;
    background->setTopAndBottomColor(qln::Color3f(1, 0, 0), qln::Color3f(0, 0, 1));
    qln::PtrRef<qln::vis::Background> freshBackground = new qln::vis::Background;
    qln::PtrRef<qln::vis::OverlayImage> overlay = new qln::vis::OverlayImage;
    qln::PtrRef<qln::Image> logo = new qln::Image(16, 8);
    overlay->setImage(logo.p());
    overlay->setBlendingMode(qln::vis::OverlayImage::TEXTURE_ALPHA);
    qln::PtrRef<qln::vis::OverlayImage> freshOverlay = new qln::vis::OverlayImage;
    PropBenchTimes times;
    for (auto _ : state)
    {
        times.Start();
        // Made once per iteration and shared by all repeats, so the same logo is built into it
        // again and again and its construction hardly weighs on the cost per set.
        qln::PtrRef<qln::ImageResources> resources = new qln::ImageResources;
        for (int r = 0; r < kPropBenchRepeats; ++r)
        {
            // Sets and handlers are created anew in every repeat, so each figure includes
            // creating, filling, applying and releasing a set.
            qln::PtrRef<qln::PropertySet> cameraSet = new qln::PropertySet(CameraPropertyHandler::propertySetClassType());
            CameraPropertyHandler camera(cameraSet.p());
            camera.buildProperties(*builtView->camera());
            camera.applyToCamera(freshView->camera(), &box);
            qln::PtrRef<qln::PropertySet> planeSet =
                    new qln::PropertySet(ViewClippingPlanePropertyHandler::propertySetClassType());
            ViewClippingPlanePropertyHandler planeHandler(planeSet.p());
            planeHandler.buildProperties(plane);
            planeHandler.applyToClippingPlane(&freshPlane);
            qln::PtrRef<qln::PropertySet> backgroundSet =
                    new qln::PropertySet(BackgroundPropertyHandler::propertySetClassType());
            BackgroundPropertyHandler backgroundHandler(backgroundSet.p());
            backgroundHandler.buildProperties(*background);
            backgroundHandler.applyToBackground(freshBackground.p());
            qln::PtrRef<qln::PropertySet> overlaySet =
                    new qln::PropertySet(OverlayImagePropertyHandler::propertySetClassType());
            OverlayImagePropertyHandler overlayHandler(overlaySet.p(), resources.p());
            // Corner and direction are arguments of their own, beside the overlay image, and come
            // back through the two pointers of the apply call.
            overlayHandler.buildProperties(*overlay, qln::vis::OverlayItem::TOP_RIGHT, qln::vis::OverlayItem::VERTICAL);
            // Both start at values other than the ones just built, so the apply call has something
            // to change.
            qln::vis::OverlayItem::LayoutCorner corner = qln::vis::OverlayItem::TOP_LEFT;
            qln::vis::OverlayItem::LayoutDirection direction = qln::vis::OverlayItem::HORIZONTAL;
            overlayHandler.applyToOverlayImage(freshOverlay.p(), &corner, &direction);
        }
        times.Stop();
    }
    times.Report(state);
    // Each repeat handles four sets, 40,000 per iteration, so a best time of 40 ms reads as 1,000
    // ns per set. It is an average over four quite different handlers.
    state.counters["ns_per_set"] = times.Best() * 1e9 / (4.0 * kPropBenchRepeats);
}
BENCHMARK(BM_ViewHandlersRoundTrip)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
