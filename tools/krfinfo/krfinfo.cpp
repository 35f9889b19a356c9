// krfinfo: loads a native result file through the database, the way an
// application does, and prints what it holds: the file, its model,
// geometries and parts, states, sets and every result with its range per
// state, then how long each phase of the load took and at what rate.
//
//   krfinfo [--verbose] FILE                  describe the file
//   krfinfo [--verbose] --write-binary IN OUT write the binary twin of a file
//
// --verbose (anywhere among the arguments) shows the engine's log lines as
// well; --help and --version answer as in every tool of the kit
// (KRToolMessages.h). The twin never replaces its input (the same file by
// another name or through a link neither), and a run stopped by a signal
// leaves no temporary file of it (KRStopCleanup.h).
//
// Every state is loaded with every scalar, vector and displacement result,
// so the ranges printed are those of the values in memory; a result that
// covers fewer of a part's items than it has, and a text file cut short,
// are named in a warning. A file that cannot be opened or loaded ends the
// program with one line saying why and exit code 1.

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "Database/KRODataFEMGeometryInfo.h"
#include "DataModel/KRODataFEMModel.h"
#include "Database/KRODataFEMModelInfo.h"
#include "DataModel/KRODataFEMPart.h"
#include "Database/KRODataFEMPartInfo.h"
#include "Database/KRODataFEMSimulationInfo.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "Database/KRODataResultInfo.h"
#include "DataModel/KRODataScalarResult.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KRODataStateInfo.h"
#include "DataModel/KRODataVectorResult.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROStringArray.h"

#include "zvlRef.h"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "../KRInfoReport.h"
#include "../KRStopCleanup.h"

namespace {

using namespace krinfo;

const char* const s_pszTool = "krfinfo";

const krtool::Tool s_tool = {
    s_pszTool,
    "krfinfo describes a KRF result file: it loads the file through the database as an application does\n"
    "and prints its model, parts, states, sets and every result with its range per state, then the time\n"
    "and rate of each load phase. With --write-binary it writes the binary twin of a KRF file instead.",
    "usage: krfinfo [--verbose] FILE\n       krfinfo [--verbose] --write-binary IN OUT",
    "options:\n"
    "  --write-binary IN OUT  write the KRF file IN again as the binary KRF file OUT\n"
    "  --verbose              show the engine's log lines as well\n"
    "  -h, --help             show this help and exit\n"
    "  --version              show the kit's version and exit\n"
};

// A text file cut short loads without a word from the reader.
void WarnCutText(const char* pszFile)
{
    const std::string sCut = krtool::CutTextProblem(pszFile);
    if (!sCut.empty())
        Warn(s_pszTool, std::string(pszFile) + ": " + sCut);
}

int Describe(const char* pszFile)
{
    std::string sWhy;
    const Clock::time_point openStart = Clock::now();
    zvl::ref<KRDatabase> database = OpenDatabase(pszFile, krtool::FORMAT_KRF, 0, &sWhy);
    if (database.isNull())
        return krtool::Fail(s_pszTool, pszFile, sWhy);
    const double dOpenSeconds = SecondsSince(openStart);
    WarnCutText(pszFile);
    const KRDatabaseMetaData& meta = *database->GetMetaData();
    std::printf("File: %s\n", pszFile);
    PrintDirectory(meta);
    WarnNoStates(s_pszTool, meta);

    KRResultIDArray aScalars, aVectors;
    KRIntArray aiDisplacements;
    for (int i = 0; i < meta.GetScalars().GetSize(); ++i)
        aScalars.AddGrow(KRResultID(meta.GetScalars().GetAt(i)->GetID(), -1));
    for (int i = 0; i < meta.GetVectors().GetSize(); ++i)
        aVectors.AddGrow(KRResultID(meta.GetVectors().GetAt(i)->GetID(), -1));
    for (int i = 0; i < meta.GetDisplacements().GetSize(); ++i)
        aiDisplacements.AddGrow(meta.GetDisplacements().GetAt(i)->GetID());
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &aScalars;
    spec.m_paVectorResultIDs = &aVectors;
    spec.m_paiDisplacementIDs = &aiDisplacements;

    const int iNumStates = meta.GetStates().GetSize();
    std::vector<double> adSeconds, adBytes;
    std::set<const KRDataFEMGeometry*> seenGeometries;
    for (int i = 0; i < iNumStates; ++i)
    {
        const KRDataStateInfo& state = *meta.GetStates().GetAt(i);
        const Clock::time_point start = Clock::now();
        KRError error;
        krtool::Log().Mark();
        if (!database->AddState(state.GetID(), spec, false, nullptr, &error))
            return krtool::Fail(s_pszTool, pszFile,
                                "cannot load state " + std::to_string(state.GetID()) + ": " +
                                        krtool::Reason(error, "a KRF file"));
        adSeconds.push_back(SecondsSince(start));
        std::printf("State %d \"%ls\"\n", state.GetID(), ~state.GetName());
        const int iNumModels = state.GetModelIDs().GetNumItems();
        double dBytes = 0.0;
        for (int m = 0; m < iNumModels; ++m)
            if (KRDataFEMModel* pModel = database->GetFEMModel(state.GetID(), state.GetModelIDs()[m]))
            {
                dBytes += PrintState(meta, *pModel, &seenGeometries);
                WarnLoadedModel(s_pszTool, meta, *pModel, state.GetID());
            }
        adBytes.push_back(dBytes);
    }

    std::printf("Load times (file %.3f MB; a state counts the positions, connectivity and values it loaded):\n",
                static_cast<double>(FileSize(pszFile)) / 1.0e6);
    PrintRate("open+metadata", dOpenSeconds, static_cast<double>(FileSize(pszFile)));
    for (int i = 0; i < iNumStates; ++i)
    {
        const std::string phase = "state " + std::to_string(meta.GetStates().GetAt(i)->GetID());
        PrintRate(phase.c_str(), adSeconds[i], adBytes[i]);
    }
    return 0;
}

// Writes every block of the input again into a binary file, in the order
// of the input, through the one parser that read it (blocks that look up
// others while writing find them), one block after the other: a block's
// data is freed before the next is read, so a text model of millions of
// elements converts in the memory of its largest block.
int WriteBinaryTwin(const char* pszIn, const char* pszOut);

// A file whose blocks take more memory than can be had is refused as any
// other that cannot be read; the twin is not put in place.
int WriteBinary(const char* pszIn, const char* pszOut)
{
    try
    {
        return WriteBinaryTwin(pszIn, pszOut);
    }
    catch (const std::bad_alloc&)
    {
        return krtool::Fail(s_pszTool, pszIn, "cannot be read: not enough memory");
    }
}

int WriteBinaryTwin(const char* pszIn, const char* pszOut)
{
    const std::string sOutputProblem = krtool::OutputProblem(pszOut, {pszIn});
    if (!sOutputProblem.empty())
        return krtool::Fail(s_pszTool, pszOut, "cannot be written: " + sOutputProblem);
    krtool::Format eFormat = krtool::FORMAT_NONE;
    const std::string sInputProblem = krtool::InputProblem(pszIn, krtool::FORMAT_KRF, &eFormat);
    if (!sInputProblem.empty())
        return krtool::Fail(s_pszTool, pszIn, "cannot open: " + sInputProblem);
    const auto reason = [](const char* pszOtherwise) {
        const std::string sLogged = krtool::Log().FirstError();
        return sLogged.empty() ? std::string(pszOtherwise) : sLogged;
    };
    KRFParser parser{KRString(pszIn)};
    krtool::Log().Mark();
    if (!parser.ParseFile(nullptr))
        return krtool::Fail(s_pszTool, pszIn, "cannot open: " + reason("not a readable KRF file"));
    WarnCutText(pszIn);
    // The twin takes the name's place only once it is complete: a failure
    // leaves whatever the name stood for as it was.
    static_cast<void>(krtool::StopCleanup::WatchOutput(pszOut));
    parser.SetOutputFile(KRString(pszOut));
    krtool::Log().Mark();
    int iFailedBlock = -1;
    bool bReadFailed = false;
    if (!parser.WriteBlocksAsBinary(&iFailedBlock, &bReadFailed))
    {
        const std::string sBlock = "block " + std::to_string(iFailedBlock + 1);
        if (bReadFailed)
            return krtool::Fail(s_pszTool, pszIn, sBlock + " cannot be read: " + reason("read failed"));
        const std::string sWhy = krtool::OneLine(KRZvlConvertApi::toUtf8StdString(parser.GetOutputError()));
        const std::string sWhat = iFailedBlock < 0 ? std::string("cannot be written") : sBlock + " cannot be written";
        return krtool::Fail(s_pszTool, pszOut, sWhat + (sWhy.empty() ? "" : ": ") + sWhy);
    }
    std::printf("Wrote %s (%d blocks)\n", pszOut, parser.GetNumBlocks());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    krtool::Arguments arguments;
    const int iEnd = krtool::StartRun(s_tool, argc, argv, {{"--write-binary", false}}, &arguments);
    if (iEnd >= 0)
        return iEnd;
    const std::vector<std::string>& asFiles = arguments.operands;
    const bool bBinary = arguments.Has("--write-binary");
    const std::string sMistake =
            bBinary ? krtool::OperandsMistake(asFiles, {"IN", "OUT"}) : krtool::OperandsMistake(asFiles, {"FILE"});
    if (!sMistake.empty())
        return krtool::UsageError(s_tool, sMistake);
    return bBinary ? WriteBinary(asFiles[0].c_str(), asFiles[1].c_str()) : Describe(asFiles[0].c_str());
}
