// krfexport: opens a result file (a KRF file, or a case of a KRFx archive)
// through the grid API and writes it out through every writer of the export
// library: the whole data source as a KRFx archive, then, with the first
// state shown and the first scalar as fringes, the displayed model as a
// display-model-only KRFx case with viewer properties, as a Wavefront OBJ
// file with its MTL file and legend PNG, as a compact geometry file and as
// the web export's binary bundle (one file that a browser viewer loads
// whole). Both KRFx archives are opened again through the grid API and
// described the way krfxinfo does; last, each output's time, size and rate.
//
//   krfexport [--verbose] [--case N] FILE OUTDIR
//
// The file is opened as krfpicture opens it (KRPicture.h): a KRF file, or
// a KRFx archive's first case or its case N. The outputs are named after
// the file without its last extension (krtool::OutputBase); the OBJ file's
// material library and textures take that name with its blanks made "_"
// (the OBJ writer's rule), which OBJ readers split their lines at.
//
// The first state is shown before anything is written, and the outputs
// are one group (KROutputGroup.h): a run that fails at any step, or is
// stopped by a signal, leaves OUTDIR as it was, and no output replaces the
// input. --verbose (anywhere among the arguments) shows the engine's log
// lines as well;
// --help and --version answer as in every tool of the kit
// (KRToolMessages.h). A failure ends the program with one line saying what
// could not be done and why, and exit code 1; a usage error exits with 2.

#include "../KRInfoReport.h"
#include "../KROutputGroup.h"
#include "KRPicture.h"

#include "Obj/qlnExpExportWavefrontObj_p.h"

#include "qlnExpExportComponent.h"
#include "qlnExpExportConstantRemoteModel.h"
#include "qlnExpExportDataSourceKRFx.h"
#include "qlnExpExportKRFx.h"
#include "qlnExpExportQgeo.h"
#include "qlnExpExportWavefrontObj.h"
#include "qlnExpPropertyBuilderKRFx.h"

#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceInterface.h"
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

const char* const s_pszTool = "krfexport";

const krtool::Tool s_tool = {
    s_pszTool,
    "krfexport writes a KRF file or a KRFx archive through every writer of the export library into\n"
    "OUTDIR: the whole file as a KRFx archive, and its first state, shown with the first scalar as\n"
    "fringes, as a display-model KRFx case, a Wavefront OBJ file with its MTL file and legend PNG, a\n"
    "compact geometry file and a web bundle (.wpx) for browser viewers. It describes both archives as\n"
    "the grid API reads them and prints each output's time, size and rate.",
    "usage: krfexport [--verbose] [--case N] FILE OUTDIR",
    "options:\n"
    "  --case N    the case of a KRFx archive (its first without it)\n"
    "  --verbose   show the engine's log lines as well\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the kit's version and exit\n"
    "\n"
    "OUTDIR must exist. The outputs are named after FILE without its last extension (the OBJ file's\n"
    "material library and texture with blanks made _). They are written together or not at all: a\n"
    "run that fails or is stopped leaves OUTDIR as it was.\n"};

int ExportFail(const std::string& sSubject, const std::string& sText)
{
    return krtool::Fail(s_pszTool, sSubject, sText);
}

// The reason of a writer that answered false: it logs why.
std::string WriterReason()
{
    const std::string sLogged = krtool::Log().FirstError();
    return sLogged.empty() ? std::string("the writer gave no reason") : sLogged;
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

// Parts, states and results of an archive as the grid API opens it, named
// by the path it takes once in place.
bool DescribeArchive(const std::string& sPath, const std::string& sShown, std::string* psWhy)
{
    qln::PtrRef<qln::ug::DataSourceKRFx> source = new qln::ug::DataSourceKRFx(2);
    qln::ug::Error error;
    krtool::Log().Mark();
    if (!source->open(qln::Str(sPath), &error) || !source->internal_database() ||
        !source->internal_database()->GetMetaData())
    {
        *psWhy = krtool::Reason(error, "a KRFx archive");
        return false;
    }
    std::printf("Archive: %s\n", sShown.c_str());
    PrintDirectory(*source->internal_database()->GetMetaData());
    return true;
}

int Export(const char* pszIn, int iCase, const std::string& outDir)
{
    const std::string base = krtool::OutputBase(pszIn);
    const std::string sDatabaseName = base + ".krfx";
    const std::string sCaseName = base + "-display.krfx";
    const std::string sObjName = base + ".obj";
    // The OBJ writer names its material library and textures after the OBJ
    // file, in names OBJ readers take.
    const std::string sMaterialBase = qln::exp::ExportWavefrontObjPrivate::materialBaseName(sObjName);
    const std::string sMtlName = sMaterialBase + ".mtl";
    const std::string sQgeoName = base + ".qgeo";
    const std::string sWebName = base + ".wpx";
    // Every output is checked before anything is loaded; the texture's name
    // waits for the scalar's id.
    for (const std::string& sName : {sDatabaseName, sCaseName, sObjName, sMtlName, sQgeoName, sWebName})
    {
        const std::string sProblem = krtool::OutputProblem(outDir + "/" + sName, {pszIn});
        if (!sProblem.empty())
            return ExportFail(outDir + "/" + sName, "cannot be written: " + sProblem);
    }
    qln::InitializationOptions options;
    static qln::Instance instance(options);
    if (!qln::exp::ExportComponent::initialize(&instance))
        return ExportFail(pszIn, "cannot initialize the export library");

    std::string sWhy;
    qln::PtrRef<qln::ug::DataSourceInterface> source = KROpenPictureSource(pszIn, iCase, &sWhy);
    if (source.isNull())
        return ExportFail(pszIn, sWhy);
    qln::ug::Error error;
    const std::string sCut = krtool::CutTextProblem(pszIn);
    if (!sCut.empty())
        Warn(s_pszTool, std::string(pszIn) + ": " + sCut);
    const qln::ug::DataSourceDirectory* directory = source->directory();
    const std::vector<qln::ug::StateInfo> states = directory ? directory->stateInfos() : std::vector<qln::ug::StateInfo>();
    const std::vector<qln::ug::ResultInfo> scalars =
            directory ? directory->scalarResultInfos() : std::vector<qln::ug::ResultInfo>();
    KRDatabase* pDatabase = source->internal_database();
    if (states.empty()) return ExportFail(pszIn, "no state to show");

    // The state is shown before anything is written: a file whose state
    // cannot be shown leaves no archive of it behind.
    qln::PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
    model->setDataSource(source.p());
    model->modelSpec().setStateId(states[0].id());
    if (!scalars.empty()) model->modelSpec().setFringesResultId(scalars[0].id());
    krtool::Log().Mark();
    if (!model->updateVisualization(qln::ug::UnstructGridModel::FULL_UPDATE, nullptr, &error))
        return ExportFail(pszIn, "cannot show state " + std::to_string(states[0].id()) + ": " +
                                         krtool::Reason(error, "readable"));
    if (pDatabase && pDatabase->GetMetaData())
    {
        const KRDataStateInfo* pState = pDatabase->GetMetaData()->GetStates().GetByID(states[0].id());
        for (int m = 0; pState && m < pState->GetModelIDs().GetNumItems(); ++m)
            if (const KRDataFEMModel* pModel = pDatabase->GetFEMModel(states[0].id(), pState->GetModelIDs()[m]))
                WarnLoadedModel(s_pszTool, *pDatabase->GetMetaData(), *pModel, states[0].id());
    }
    std::printf("Shown: state %d, fringes %s\n", states[0].id(),
                scalars.empty() ? "none" : ("scalar " + std::to_string(scalars[0].id())).c_str());

    const std::string sTextureName =
            scalars.empty() ? std::string() : sMaterialBase + "_Scalar" + std::to_string(scalars[0].id()) + ".png";
    if (!sTextureName.empty())
    {
        const std::string sProblem = krtool::OutputProblem(outDir + "/" + sTextureName, {pszIn});
        if (!sProblem.empty())
            return ExportFail(outDir + "/" + sTextureName, "cannot be written: " + sProblem);
    }

    krtool::OutputGroup outputs;
    if (!outputs.Begin(s_pszTool, outDir, {pszIn}, &sWhy))
        return ExportFail(outDir, "cannot be written: " + sWhy);
    std::vector<Output> timed;
    // One writer into the scratch folder, timed; the failure line names the
    // output as it would have been called.
    const auto write = [&](const std::string& sLabel, const std::vector<std::string>& asNames, const char* pszWhat,
                           const std::function<bool(const std::string&)>& fWrite) {
        krtool::Log().Mark();
        if (Timed(sLabel, asNames, &timed, [&] { return fWrite(outputs.Scratch(asNames.front())); }))
            return true;
        static_cast<void>(ExportFail(outputs.Target(asNames.front()), std::string("cannot write ") + pszWhat + ": " +
                                                                          outputs.AsTargets(WriterReason())));
        return false;
    };

    qln::exp::ExportDataSourceKRFx databaseExport(source.p());
    if (!write("database KRFx", {sDatabaseName}, "the database archive",
               [&](const std::string& sPath) { return databaseExport.write(qln::Str(sPath)); }))
        return 1;

    qln::exp::ExportKRFx caseExport(qln::exp::ExportKRFx::DISPLAY_MODEL_ONLY, model.p());
    qln::PtrRef<qln::PropertySetCollection> viewer = new qln::PropertySetCollection;
    qln::exp::PropertyBuilderKRFx viewerProperties(viewer.p(), nullptr);
    viewerProperties.addViewTitle(qln::Str(base));
    viewerProperties.addDefaultFramesPerSecond(10.0);
    viewerProperties.addStartAnimation(false);
    caseExport.addProperties(*viewer);
    caseExport.setCaseName(qln::Str(base + " display model"));
    if (!write("display-model KRFx", {sCaseName}, "the display-model case",
               [&](const std::string& sPath) { return caseExport.saveCase(qln::Str(sPath)); }))
        return 1;

    std::vector<std::string> objFiles = {sObjName, sMtlName};
    if (!sTextureName.empty()) objFiles.push_back(sTextureName);
    qln::exp::ExportWavefrontObj objExport(model.p(), 0);
    if (!write("Wavefront OBJ", objFiles, "the OBJ files",
               [&](const std::string& sPath) { return objExport.save(qln::Str(sPath)); }))
        return 1;

    qln::exp::ExportQgeo qgeoExport(model.p(), 0);
    if (!write("compact geometry", {sQgeoName}, "the compact geometry file",
               [&](const std::string& sPath) { return qgeoExport.save(qln::Str(sPath)); }))
        return 1;

    qln::exp::ExportConstantRemoteModel webExport;
    webExport.setModel(model.p());
    if (!write("web bundle", {sWebName}, "the web bundle",
               [&](const std::string& sPath) { return webExport.saveBinBundle(qln::Str(sPath)); }))
        return 1;

    // The archives are read back before they take their places: one that
    // does not read fails the run.
    for (const std::string& sName : {sDatabaseName, sCaseName})
        if (!DescribeArchive(outputs.Scratch(sName), outputs.Target(sName), &sWhy))
            return ExportFail(outputs.Target(sName), "cannot open the written archive: " + outputs.AsTargets(sWhy));

    // The main files last: the texture and material before the OBJ file
    // that names them.
    std::string sTarget;
    if (!outputs.Commit({sMtlName, sObjName, sQgeoName, sWebName, sCaseName, sDatabaseName}, &sTarget, &sWhy))
        return ExportFail(sTarget, "cannot be written: " + krtool::OneLine(sWhy));

    std::printf("Outputs:\n");
    for (const Output& output : timed)
    {
        double bytes = 0.0;
        for (const std::string& file : output.files)
            bytes += static_cast<double>(FileSize(outputs.Target(file).c_str()));
        PrintRate(output.label.c_str(), output.seconds, bytes);
        for (const std::string& file : output.files) std::printf("    %s\n", outputs.Target(file).c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    krtool::Arguments arguments;
    const int iEnd = krtool::StartRun(s_tool, argc, argv, {{"--case", true}}, &arguments);
    if (iEnd >= 0) return iEnd;
    int iCase = 0;
    std::string sMistake = krtool::ReadCase(arguments, &iCase);
    if (sMistake.empty()) sMistake = krtool::OperandsMistake(arguments.operands, {"FILE", "OUTDIR"});
    if (!sMistake.empty()) return krtool::UsageError(s_tool, sMistake);
    return Export(arguments.operands[0].c_str(), iCase, arguments.operands[1]);
}
