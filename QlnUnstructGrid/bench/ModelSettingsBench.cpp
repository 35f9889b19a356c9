// The model's settings against the engine steps they drive, on the native
// binary file of one million hexahedra (a 100 x 100 x 100 cell grid) split
// into 1,000 parts of 10 x 10 x 10 cells, with a per-node scalar as fringes.
//
// BM_SettingsLegend/0 and /1: /0 a new legend range straight on the engine
// legend, the frame set's legend quick update and the configuration of the
// overlay; /1 ScalarSettings::setRange and the model's COLOR_LEGENDS update
// (which adds the no-result check, stopping at the first value in range).
// Within 1.05x.
//
// BM_SettingsVisibility/0 and /1: every other part hidden (then shown again
// on the next iteration): /0 on the frame set's attribute records and its
// visibility quick update, /1 through PartSettings::setVisible and the
// model's PART_SETTINGS_VISIBILITY update (with the part-settings
// synchronisation). Within 1.1x.
//
// BM_SettingsColorSource/0, /1 and /2: /0 the floor, one pass writing the
// element type of each of the 1M elements into per-part value arrays made
// beforehand; /1
// updateModelColorSource by element types; /2 by 100 element sets of 10
// parts each covering the 1M elements. Within 2x of /0.
//
// BM_SettingsNoValueText/0, /1 and /2 on 10 states (10 frames): /0
// updateColorLegendsNoValueText with values in range (it stops at the first
// texture coordinate in range), /1 with the legend range beyond every value
// (each coordinate of every frame read once), /2 the floor of /1: one read
// of every texture coordinate of the frames' parts. Counter: coordinates.
//
// Every benchmark reports cold_ms (its first iteration, a first use after
// the update) and best_ms (the fastest of the others).

#include "../../LibUnstructGrid/bench/BenchFiles.h"
#include "../../LibUnstructGrid/bench/BenchKRFGridModel.h"

#include "Model/qlnUgFrameSet_p.h"
#include "Model/qlnUgScalarSettings_p.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgPartSettings.h"
#include "qlnUgResultInfo.h"
#include "qlnUgScalarSettings.h"
#include "qlnUgUnstructGridComponent.h"
#include "qlnUgUnstructGridModel.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataSets.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODatabase.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"

#include "qlnInstance.h"
#include "qlnPtrRef.h"

#include "zvlDrawableGeo.h"
#include "zvlModelBasicList.h"
#include "zvlOverlayColorLegendContinuousDomain.h"
#include "zvlPart.h"
#include "zvlRef.h"
#include "../../LibUnstructGrid/bench/BenchRequire.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSettingsCells = 100;
constexpr int kSettingsSplit = 10;

using SettingsBenchClock = std::chrono::steady_clock;

// Cold is the first iteration, best the fastest of the others.
struct SettingsBenchTimes
{
    int iIterations = 0;
    double dCold = 0.0;
    double dBest = 0.0;
    SettingsBenchClock::time_point start;
    void Start() { start = SettingsBenchClock::now(); }
    void Stop()
    {
        const double dSeconds = std::chrono::duration<double>(SettingsBenchClock::now() - start).count();
        if (iIterations++ == 0)
            dCold = dSeconds;
        else
            dBest = dBest == 0.0 ? dSeconds : std::min(dBest, dSeconds);
    }
    void Report(benchmark::State& state) const
    {
        state.counters["cold_ms"] = dCold * 1e3;
        state.counters["best_ms"] = (iIterations > 1 ? dBest : dCold) * 1e3;
    }
};

void SettingsBenchInitialize()
{
    static qln::Instance instance;
    static const bool ready = qln::ug::UnstructGridComponent::initialize(&instance);
    static_cast<void>(ready);
}

const std::string& SettingsBenchFile(int iNumStates)
{
    static std::map<int, std::string> s_paths;
    std::string& path = s_paths[iNumStates];
    if (!path.empty()) return path;
    path = krbench::ProcessTempFile("settings-bench-" + std::to_string(iNumStates) + ".krfb");
    const std::string sTarget = path;
    krbench::WriteInChildProcess([&] {
        KRFParser writer{KRString(L"")};
        writer.SetOutputFile(KRString(sTarget.c_str()));
        if (!writer.CreateOutputFile(true, false)) return;
        krbench::WriteSplitHexGridModel(writer, kSettingsCells, kSettingsSplit, iNumStates, true);
        BENCH_REQUIRE(writer.CloseOutputFile());
    });
    krbench::SyncFile(path);
    return path;
}

// A model over the file showing every state with the scalar as fringes.
struct SettingsBenchModel
{
    qln::PtrRef<qln::ug::DataSourceKRF> source;
    qln::PtrRef<qln::ug::UnstructGridModel> model;
    int iScalarID = -1;

    bool Open(int iNumStates)
    {
        source = new qln::ug::DataSourceKRF(1);
        if (!source->open(SettingsBenchFile(iNumStates).c_str(), nullptr)) return false;
        model = new qln::ug::UnstructGridModel;
        model->setDataSource(source.p());
        std::vector<int> states;
        for (int s = 1; s <= iNumStates; ++s) states.push_back(s);
        model->modelSpec().setStateIds(states);
        iScalarID = source->directory()->scalarResultInfos().at(0).id();
        model->modelSpec().setFringesResultId(iScalarID);
        return model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, nullptr);
    }
    qln::ug::UnstructGridModelPrivate& Private() { return *model->m_pimpl; }
    KRDatabase* Database() { return Private().krDatabase(); }
};

void BM_SettingsLegend(benchmark::State& state)
{
    SettingsBenchInitialize();
    const bool bModel = state.range(0) == 1;
    SettingsBenchModel m;
    if (!m.Open(1))
    {
        state.SkipWithError("setup failed");
        return;
    }
    qln::ug::ScalarSettings* settings = m.model->scalarSettings(m.iScalarID);
    KRColorLegend* legend = settings->m_pimpl->krColorLegend();
    // The engine road sets the range as setRange does: with the automatic
    // range off, so that every iteration maps to a new range.
    static_cast<void>(settings->m_pimpl->krScalarSettings()->SetAutoFullRange(false));
    // The overlay items as a view holds them.
    std::vector<zvl::OverlayColorLegendContinuousDomain*> overlays;
    for (qln::vis::OverlayItem* item : m.model->internal_overlayItems())
        if (auto* overlay = dynamic_cast<zvl::OverlayColorLegendContinuousDomain*>(item->internal_zvlOverlayItem()))
            overlays.push_back(overlay);
    int i = 0;
    SettingsBenchTimes times;
    for (auto _ : state)
    {
        times.Start();
        const double max = (i++ % 2) ? 100.0 : 120.0;
        if (bModel)
        {
            settings->setRange(0.0, max);
            if (!m.model->updateVisualization(qln::ug::UnstructGridModel::COLOR_LEGENDS, nullptr, nullptr))
            {
                state.SkipWithError("legend update failed");
                break;
            }
        }
        else
        {
            legend->SetRange(KRRealRange(0.0, max), true);
            static_cast<KRFrameSet*>(m.Private().krFrameSet())->QuickUpdate(KR_QUICK_UPDATE_LEGEND);
            for (zvl::OverlayColorLegendContinuousDomain* overlay : overlays)
            {
                overlay->clearCalls();
                legend->configureOverlayColorLegend(overlay);
            }
        }
        times.Stop();
    }
    times.Report(state);
    state.counters["parts"] = m.Private().krFrameSet()->GetNumParts();
}
BENCHMARK(BM_SettingsLegend)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SettingsVisibility(benchmark::State& state)
{
    SettingsBenchInitialize();
    const bool bModel = state.range(0) == 1;
    SettingsBenchModel m;
    if (!m.Open(1))
    {
        state.SkipWithError("setup failed");
        return;
    }
    KRFrameSet* fs = m.Private().krFrameSet();
    std::vector<qln::ug::PartSettings*> parts;
    for (int p = 0; p < fs->GetNumParts(); ++p)
    {
        const KRFrameSetPartIdent ident = fs->GetPartAttributes(p)->GetFrameSetPartIdent();
        parts.push_back(m.model->partSettings(static_cast<size_t>(ident.iModelID), ident.iPartID));
    }
    bool visible = true;
    SettingsBenchTimes times;
    for (auto _ : state)
    {
        times.Start();
        visible = !visible;
        for (size_t p = 0; p < parts.size(); p += 2)
        {
            if (bModel)
                parts[p]->setVisible(visible);
            else
                static_cast<void>(fs->GetPartAttributes(static_cast<int>(p))->GetPartAttributes().SetVisible(visible));
        }
        if (!bModel)
            fs->QuickUpdate(KR_QUICK_UPDATE_VISIBILITY);
        else if (!m.model->updateVisualization(qln::ug::UnstructGridModel::PART_SETTINGS_VISIBILITY, nullptr, nullptr))
        {
            state.SkipWithError("visibility update failed");
            break;
        }
        times.Stop();
    }
    times.Report(state);
    state.counters["parts"] = static_cast<double>(parts.size());
}
BENCHMARK(BM_SettingsVisibility)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The loaded FEM models with their geometry.
std::vector<KRDataFEMModel*> SettingsBenchModels(KRDatabase* db)
{
    std::vector<KRDataFEMModel*> models;
    for (int s = 0; s < db->GetNumStates(); ++s)
        for (int f = 0; f < db->GetState(s)->GetNumFEMModels(); ++f)
            if (KRDataFEMModel* model = db->GetState(s)->GetFEMModel(f); model && model->GetGeometry())
                models.push_back(model);
    return models;
}

// 100 element sets, set s holding every element of parts 10 s to 10 s + 9.
void SettingsBenchAddSets(KRDatabase* db)
{
    const KRDataFEMGeometry* geometry = SettingsBenchModels(db).at(0)->GetGeometry();
    KRDataSetManager* manager = db->GetSetManager();
    for (int s = 0; s < 100; ++s)
    {
        zvl::ref<KRDataSet> set = new KRDataSet;
        set->SetID(s + 1);
        set->SetType(KR_ITEM_ELEMENT);
        set->SetParent(manager);
        for (int p = 10 * s; p < 10 * s + 10 && p < geometry->GetNumParts(); ++p)
        {
            const KRDataFEMPart* part = geometry->GetPart(p);
            for (int e = 0; e < part->GetNumElements(); ++e)
                set->AddUniqueSortLater(KRDataSetItem(geometry->GetID(), part->GetID(), e));
        }
        set->Sort();
        manager->AddSet(set.p());
    }
}

// The floor: each element's type written once into arrays made beforehand.
void SettingsBenchWriteTypes(const KRDataFEMGeometry& geometry, std::vector<std::vector<double>>* floor)
{
    for (int p = 0; p < geometry.GetNumParts(); ++p)
    {
        const KRDataFEMElements* part = geometry.GetPart(p)->GetElements();
        std::vector<double>& values = (*floor)[static_cast<size_t>(p)];
        for (int e = 0; e < part->GetNumElements(); ++e)
            values[static_cast<size_t>(e)] = static_cast<double>(part->GetElementType(e));
    }
    benchmark::DoNotOptimize(floor->data());
}

void BM_SettingsColorSource(benchmark::State& state)
{
    SettingsBenchInitialize();
    const int iMode = static_cast<int>(state.range(0));
    SettingsBenchModel m;
    if (!m.Open(1))
    {
        state.SkipWithError("setup failed");
        return;
    }
    KRDatabase* db = m.Database();
    m.model->modelSpec().setFringesResultId(-1);
    if (iMode == 2) SettingsBenchAddSets(db);
    m.model->modelSpec().setModelColorSource(iMode == 2 ? qln::ug::ModelSpec::ELEMENT_SETS
                                                        : qln::ug::ModelSpec::ELEMENT_TYPES);
    const KRDataFEMGeometry* geometry = SettingsBenchModels(db).at(0)->GetGeometry();
    std::vector<std::vector<double>> floor(static_cast<size_t>(geometry->GetNumParts()));
    for (int p = 0; p < geometry->GetNumParts(); ++p)
        floor[static_cast<size_t>(p)].resize(static_cast<size_t>(geometry->GetPart(p)->GetNumElements()));
    double elements = 0;
    SettingsBenchTimes times;
    for (auto _ : state)
    {
        times.Start();
        if (iMode != 0)
            m.Private().updateModelColorSource();
        else
            SettingsBenchWriteTypes(*geometry, &floor);
        times.Stop();
    }
    times.Report(state);
    for (int p = 0; p < geometry->GetNumParts(); ++p) elements += geometry->GetPart(p)->GetNumElements();
    state.counters["elements"] = elements;
}
BENCHMARK(BM_SettingsColorSource)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The floor: every texture coordinate of the frames' parts read once.
float SettingsBenchReadCoordinates(KRFrameSet* fs)
{
    float sum = 0.0f;
    for (int f = 0; f < fs->GetNumFrames(); ++f)
    {
        const zvl::ModelBasicList* list = fs->GetFrame(f)->GetZvlModel();
        for (size_t p = 0; p < list->partCount(); ++p)
        {
            const zvl::DrawableGeo* drawable = list->part(p)->drawable();
            if (!drawable || drawable->textureCoordArray().isNull()) continue;
            const zvl::Array<zvl::Vec2f>& coords = *drawable->textureCoordArray();
            for (size_t c = 0; c < coords.size(); ++c) sum += coords[c].x();
        }
    }
    return sum;
}

void BM_SettingsNoValueText(benchmark::State& state)
{
    SettingsBenchInitialize();
    const int iMode = static_cast<int>(state.range(0));
    SettingsBenchModel m;
    if (!m.Open(10))
    {
        state.SkipWithError("setup failed");
        return;
    }
    m.Private().setColorLegendNoResultOverrideTickMarksText(qln::Str("No values"));
    if (iMode != 0)
    {
        m.model->scalarSettings(m.iScalarID)->setRange(1e6, 2e6);
        if (!m.model->updateVisualization(qln::ug::UnstructGridModel::COLOR_LEGENDS, nullptr, nullptr))
        {
            state.SkipWithError("legend update failed");
            return;
        }
    }
    KRFrameSet* fs = m.Private().krFrameSet();
    double coordinates = 0;
    for (int f = 0; f < fs->GetNumFrames(); ++f)
    {
        const zvl::ModelBasicList* list = fs->GetFrame(f)->GetZvlModel();
        for (size_t p = 0; p < list->partCount(); ++p)
        {
            const zvl::DrawableGeo* drawable = list->part(p)->drawable();
            if (drawable && drawable->textureCoordArray().notNull())
                coordinates += static_cast<double>(drawable->textureCoordArray()->size());
        }
    }
    SettingsBenchTimes times;
    for (auto _ : state)
    {
        times.Start();
        if (iMode != 2)
            m.Private().updateColorLegendsNoValueText();
        else
            benchmark::DoNotOptimize(SettingsBenchReadCoordinates(fs));
        times.Stop();
    }
    times.Report(state);
    state.counters["coordinates"] = coordinates;
    state.counters["frames"] = fs->GetNumFrames();
}
BENCHMARK(BM_SettingsNoValueText)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
