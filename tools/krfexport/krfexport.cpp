// krfexport: opens a native result file through the grid API and writes it
// out through every writer of the export library: the whole data source as
// a KRFx archive, then, with the first state shown and the first scalar as
// fringes, the displayed model as a display-model-only KRFx case with viewer
// properties, as a Wavefront OBJ file with its MTL file and legend PNG, and
// as a compact geometry file. Both KRFx archives are opened again through
// the grid API and described the way krfxinfo does; last, each output's
// time, size and rate.
//
//   krfexport [--verbose] IN.krf OUTDIR
//
// --verbose shows the engine's log lines as well. A failure ends the
// program with one line saying what could not be done and exit code 1.

#include "../KRInfoReport.h"

#include "qlnExpExportComponent.h"
#include "qlnExpExportDataSourceKRFx.h"
#include "qlnExpExportKRFx.h"
#include "qlnExpExportQgeo.h"
#include "qlnExpExportWavefrontObj.h"
#include "qlnExpPropertyBuilderKRFx.h"

#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceKRF.h"
#include "qlnUgDataSourceKRFx.h"
#include "qlnUgError.h"
#include "qlnUgModelSpec.h"
#include "qlnUgResultInfo.h"
#include "qlnUgStateInfo.h"
#include "qlnUgUnstructGridModel.h"

#include "qlnInstance.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace krinfo;

int ExportFail(const std::string& what)
{
    std::fprintf(stderr, "krfexport: %s\n", what.c_str());
    return 1;
}

struct Output
{
    std::string label;
    std::vector<std::string> files;
    double seconds;
};

// Runs one writer and times it; false when it failed.
bool Timed(const std::string& label, const std::vector<std::string>& files, std::vector<Output>* outputs,
           const std::function<bool()>& write)
{
    const Clock::time_point start = Clock::now();
    const bool written = write();
    outputs->push_back(Output{label, files, SecondsSince(start)});
    return written;
}

// Parts, states and results of an archive as the grid API opens it.
bool DescribeArchive(const std::string& path)
{
    qln::PtrRef<qln::ug::DataSourceKRFx> source = new qln::ug::DataSourceKRFx(2);
    qln::ug::Error error;
    if (!source->open(qln::Str(path), &error) || !source->internal_database() ||
        !source->internal_database()->GetMetaData())
        return false;
    std::printf("Archive: %s\n", path.c_str());
    PrintDirectory(*source->internal_database()->GetMetaData());
    return true;
}

int Export(const char* pszIn, const std::string& outDir)
{
    qln::InitializationOptions options;
    static qln::Instance instance(options);
    if (!qln::exp::ExportComponent::initialize(&instance)) return ExportFail("cannot initialize the export library");

    qln::PtrRef<qln::ug::DataSourceKRF> source = new qln::ug::DataSourceKRF(1);
    qln::ug::Error error;
    if (!source->open(qln::Str(pszIn), &error)) return ExportFail(std::string(pszIn) + ": cannot open");
    const qln::ug::DataSourceDirectory* directory = source->directory();
    const std::vector<qln::ug::StateInfo> states = directory ? directory->stateInfos() : std::vector<qln::ug::StateInfo>();
    const std::vector<qln::ug::ResultInfo> scalars =
            directory ? directory->scalarResultInfos() : std::vector<qln::ug::ResultInfo>();
    if (states.empty()) return ExportFail(std::string(pszIn) + ": no state to show");

    std::string base = pszIn;
    base = base.substr(base.find_last_of('/') == std::string::npos ? 0 : base.find_last_of('/') + 1);
    base = base.substr(0, base.find('.'));
    const std::string stem = outDir + "/" + base;
    std::vector<Output> outputs;

    qln::exp::ExportDataSourceKRFx databaseExport(source.p());
    if (!Timed("database KRFx", {stem + ".krfx"}, &outputs,
               [&] { return databaseExport.write(qln::Str(stem + ".krfx")); }))
        return ExportFail(stem + ".krfx: cannot write the database archive");

    qln::PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateId(states[0].id());
    if (!scalars.empty()) model->modelSpec().setFringesResultId(scalars[0].id());
    if (!model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, &error))
        return ExportFail(std::string(pszIn) + ": cannot show state " + std::to_string(states[0].id()));
    std::printf("Shown: state %d, fringes %s\n", states[0].id(),
                scalars.empty() ? "none" : ("scalar " + std::to_string(scalars[0].id())).c_str());

    qln::exp::ExportKRFx caseExport(qln::exp::ExportKRFx::DISPLAY_MODEL_ONLY, model.p());
    qln::PtrRef<qln::PropertySetCollection> viewer = new qln::PropertySetCollection;
    qln::exp::PropertyBuilderKRFx viewerProperties(viewer.p(), nullptr);
    viewerProperties.addViewTitle(qln::Str(base));
    viewerProperties.addDefaultFramesPerSecond(10.0);
    viewerProperties.addStartAnimation(false);
    caseExport.addProperties(*viewer);
    caseExport.setCaseName(qln::Str(base + " display model"));
    if (!Timed("display-model KRFx", {stem + "-display.krfx"}, &outputs,
               [&] { return caseExport.saveCase(qln::Str(stem + "-display.krfx")); }))
        return ExportFail(stem + "-display.krfx: cannot write the display-model case");

    std::vector<std::string> objFiles = {stem + ".obj", stem + ".mtl"};
    if (!scalars.empty()) objFiles.push_back(stem + "_Scalar" + std::to_string(scalars[0].id()) + ".png");
    qln::exp::ExportWavefrontObj objExport(model.p(), 0);
    if (!Timed("Wavefront OBJ", objFiles, &outputs, [&] { return objExport.save(qln::Str(stem + ".obj")); }))
        return ExportFail(stem + ".obj: cannot write the OBJ files");

    qln::exp::ExportQgeo qgeoExport(model.p(), 0);
    if (!Timed("compact geometry", {stem + ".qgeo"}, &outputs, [&] { return qgeoExport.save(qln::Str(stem + ".qgeo")); }))
        return ExportFail(stem + ".qgeo: cannot write the compact geometry file");

    for (const std::string& path : {stem + ".krfx", stem + "-display.krfx"})
        if (!DescribeArchive(path)) return ExportFail(path + ": cannot open the written archive");

    std::printf("Outputs:\n");
    for (const Output& output : outputs)
    {
        double bytes = 0.0;
        for (const std::string& file : output.files) bytes += static_cast<double>(FileSize(file.c_str()));
        PrintRate(output.label.c_str(), output.seconds, bytes);
        for (const std::string& file : output.files) std::printf("    %s\n", file.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    int iFirst = 1;
    const bool bVerbose = argc > 1 && std::strcmp(argv[1], "--verbose") == 0;
    if (bVerbose) ++iFirst;
    ShowEngineLog(bVerbose);
    if (argc - iFirst != 2 || argv[iFirst][0] == '-')
    {
        std::fprintf(stderr, "usage: krfexport [--verbose] IN.krf OUTDIR\n");
        return 2;
    }
    return Export(argv[iFirst], argv[iFirst + 1]);
}
