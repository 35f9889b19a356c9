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

#include "qlnInstance.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qln::ug;
using PropBenchClock = std::chrono::steady_clock;

constexpr int kPropBenchRepeats = 10000;

struct PropBenchTimes
{
    int iIterations = 0;
    double dCold = 0.0;
    double dBest = 0.0;
    PropBenchClock::time_point start;
    void Start() { start = PropBenchClock::now(); }
    void Stop()
    {
        const double dSeconds = std::chrono::duration<double>(PropBenchClock::now() - start).count();
        if (iIterations++ == 0)
            dCold = dSeconds;
        else
            dBest = dBest == 0.0 ? dSeconds : std::min(dBest, dSeconds);
    }
    double Best() const { return iIterations > 1 ? dBest : dCold; }
    void Report(benchmark::State& state) const
    {
        state.counters["cold_ms"] = dCold * 1e3;
        state.counters["best_ms"] = Best() * 1e3;
    }
};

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
    bool initializeDirectory(DataSourceDirectory* directory, Error* error) override
    {
        withResults = false;
        if (!UgCountingReader::initializeDirectory(directory, error)) return false;
        for (int id = 1; id <= m_results; ++id)
        {
            directory->setScalarResultInfo(ResultInfo(SCALAR, id, qln::Str("S") + qln::Str::number(id), PER_NODE));
            directory->setVectorResultInfo(ResultInfo(VECTOR, id, qln::Str("V") + qln::Str::number(id), PER_NODE));
        }
        return true;
    }

private:
    int m_results;
};

struct PropBenchModel
{
    explicit PropBenchModel(int results)
        : reader(new PropBenchReader(results)), source(new DataSourceReader(7, reader.p())),
          model(new UnstructGridModel)
    {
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
    if (mapperKind == 0)
    {
        s->colorMapper()->setTypeFilledContoursUniform(3);
        s->colorMapper()->setCustomFilledContoursColors({qln::Color3f(1, 0, 0), qln::Color3f(0, 1, 0), qln::Color3f(0, 0, 1)});
    }
    else if (mapperKind == 1)
    {
        s->colorMapper()->setTypeFilledContours({0.0, 1.0, 2.0, 4.0});
        s->colorMapper()->setCustomFilledContoursColors({qln::Color3f(1, 0, 0), qln::Color3f(0, 1, 0), qln::Color3f(0, 0, 1)});
    }
    else
    {
        s->colorMapper()->setTypeContinuous();
        s->colorMapper()->setCustomContinuousColorsAtValues({0.0, 1.0, 2.0},
                                                            {qln::Color3f(1, 0, 0), qln::Color3f(0, 1, 0), qln::Color3f(0, 0, 1)});
    }
    s->setRange(-2.0, 8.0);
    s->setLogarithmicMapping(true);
    s->colorMapper()->enableUndefinedMasking(true);
    s->addColorMarker(ScalarSettings::ABOVE, qln::Color3f(1, 0, 0), "hot");
    s->setCustomLegendTitle("Temperature");
    s->setNumericScaling(1.0, 2.0);
    s->setTickMarksPosition(ScalarSettings::BOTTOM);
}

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
    qln::PtrRef<qln::PropertySet> set;
    int keyCount;
    std::function<const char*(int)> keyword;
    std::function<qln::Variant(int)> read;
    std::function<void(int, const qln::Variant&)> write;
    std::function<void()> roundTrip;
};

template <class H, class P, class T, class A>
PropBenchCase PropBenchMake(int keyCount, T* object, A apply)
{
    PropBenchCase c;
    c.set = new qln::PropertySet(H::propertySetClassType());
    auto handler = std::make_shared<H>(c.set.p());
    handler->buildProperties(*object);
    c.keyCount = keyCount;
    c.keyword = [](int key) { return P::keyEnumToPropDef(static_cast<typename H::PropertyKey>(key)).keyword(); };
    c.read = [handler](int key) { return handler->propertyValue(static_cast<typename H::PropertyKey>(key)); };
    c.write = [handler](int key, const qln::Variant& v) {
        handler->setPropertyValue(static_cast<typename H::PropertyKey>(key), v);
    };
    c.roundTrip = [handler, object, apply]() {
        handler->buildProperties(*object);
        apply(*handler, object);
    };
    return c;
}

PropBenchCase PropBenchCaseOf(int which, PropBenchModel& m, ModelSpec& spec)
{
    ScalarSettings* s = m.model->scalarSettings(1);
    switch (which)
    {
    case 0: return PropBenchMake<ResultSelectionPropertyHandler, ResultSelectionPropertyHandlerPrivate>(7, &spec, [](auto& h, ModelSpec* o) { h.applyToModelSpec(o); });
    case 1: return PropBenchMake<SetPropertyHandler, SetPropertyHandlerPrivate>(2, &spec, [](auto& h, ModelSpec* o) { h.applyToModelSpec(o); });
    case 2: return PropBenchMake<StateSelectionPropertyHandler, StateSelectionPropertyHandlerPrivate>(5, &spec, [](auto& h, ModelSpec* o) { h.applyToModelSpec(o); });
    case 3:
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
                    h.applyToScalarSettings(o);
                    o->clearColorMarkers(); // applying appends markers
                    o->addColorMarker(ScalarSettings::ABOVE, qln::Color3f(1, 0, 0), "hot");
                });
        return c;
    }
    default:
        PropBenchFillVector(m.model->vectorSettings(1));
        return PropBenchMake<VectorSettingsPropertyHandler, VectorSettingsPropertyHandlerPrivate>(
                19, m.model->vectorSettings(1), [](auto& h, VectorSettings* o) { h.applyToVectorSettings(o); });
    }
}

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
    PropBenchFillSpec(spec, m.model->mirrorSettings());
    PropBenchCase c = PropBenchCaseOf(static_cast<int>(state.range(0)), m, spec);
    std::vector<int> keys;
    std::vector<qln::Str> keywords;
    for (int k = 0; k < c.keyCount; ++k)
        if (c.read(k).isValid()) keys.push_back(k);
    for (int k : keys) keywords.emplace_back(c.keyword(k));
    const bool viaHandler = state.range(1) == 0;
    PropBenchTimes times;
    for (auto _ : state)
    {
        times.Start();
        for (int r = 0; r < kPropBenchRepeats; ++r)
        {
            if (viaHandler)
                for (int k : keys) c.write(k, c.read(k));
            else
                for (const qln::Str& keyword : keywords) c.set->setValue(keyword, c.set->value(keyword));
        }
        times.Stop();
    }
    times.Report(state);
    state.counters["keys"] = static_cast<double>(keys.size());
    state.counters["ns_per_key"] = times.Best() * 1e9 / (static_cast<double>(kPropBenchRepeats) * keys.size());
}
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
        for (int r = 0; r < kPropBenchRepeats; ++r) c.roundTrip();
        times.Stop();
    }
    times.Report(state);
    state.counters["ns_per_key"] = times.Best() * 1e9 / (static_cast<double>(kPropBenchRepeats) * c.set->count());
}
BENCHMARK(BM_HandlerRoundTrip)->DenseRange(0, 9)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_HandlerScale(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    PropBenchModel m(n);
    for (int id = 1; id <= n; ++id)
    {
        ScalarSettings* s = m.model->scalarSettings(id);
        s->setNodeAveragedValues(true);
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
            if (ScalarSettingsPropertyHandler::isValidPropertySet(*set))
            {
                ScalarSettingsPropertyHandler h(set);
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
                if (h.decodeContext(&resultId)) h.applyToScalarSettings(m.model->scalarSettings(resultId));
            }
            else if (VectorSettingsPropertyHandler::isValidPropertySet(*set))
            {
                VectorSettingsPropertyHandler h(set);
                if (h.decodeContext(&resultId)) h.applyToVectorSettings(m.model->vectorSettings(resultId));
            }
        }
        times.Stop();
        benchmark::DoNotOptimize(sets.p());
    }
    times.Report(state);
    state.counters["sets"] = 4.0 * n;
}
BENCHMARK(BM_HandlerScale)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
