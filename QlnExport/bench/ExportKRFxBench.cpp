// The display-model KRFx exporter on a 300 x 300 quad shell with node
// fringes, held in the same run against the engine case writer alone on
// the same frame set (create, AddCase, close): what the public layer adds.
// Counters: cold_s (first save in the process) and warm_s (best of the
// others).

#include "ExportBenchSupport.h"

#include "qlnExpExportKRFx.h"

#include "qlnUgConvert_p.h"

#include "KRFxExport/KROKRFxExport.h"

namespace {

const unsigned int kKRFxQuads = 300;

void BM_ExportKRFxSaveCase(benchmark::State& state)
{
    exptest::ShellModel& shell = expbench::Shell(kKRFxQuads, true);
    const std::string path = krbench::ProcessTempFile("ExportKRFxBench.krfx");
    qln::exp::ExportKRFx exporter(qln::exp::ExportKRFx::DISPLAY_MODEL_ONLY, shell.model.p());
    expbench::ColdAndWarm(state, [&] { return exporter.saveCase(qln::Str(path)); });
}
BENCHMARK(BM_ExportKRFxSaveCase)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ExportKRFxAddCaseAlone(benchmark::State& state)
{
    exptest::ShellModel& shell = expbench::Shell(kKRFxQuads, true);
    const std::string path = krbench::ProcessTempFile("ExportKRFxBenchFloor.krfx");
    KRFxExport writer;
    writer.GetExportSettings()->m_bPolygonModel = true;
    expbench::ColdAndWarm(state, [&] {
        if (!writer.Create(qln::ug::Convert::toKRString(qln::Str(path)))) return false;
        const bool added =
                writer.AddCase(shell.model->internal_krFrameSet(), nullptr, nullptr, nullptr, nullptr) >= 0;
        return writer.Close() && added;
    });
}
BENCHMARK(BM_ExportKRFxAddCaseAlone)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
