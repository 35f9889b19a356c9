// krfinfo: loads a native result file through the database, the way an
// application does, and prints what it holds: the file, its model,
// geometries and parts, states, sets and every result with its range per
// state, then how long each phase of the load took and at what rate.
//
//   krfinfo [--verbose] FILE                  describe the file
//   krfinfo [--verbose] --write-binary IN OUT write the binary twin of a file
//
// --verbose shows the engine's log lines as well.
//
// Every state is loaded with every scalar, vector and displacement result,
// so the ranges printed are those of the values in memory; a result that
// covers fewer of a part's items than it has is named in a warning. A file
// that cannot be opened or loaded ends the program with one line saying why
// and exit code 1.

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
#include "KRF/KROKRFBlock.h"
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
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "../KRInfoReport.h"

namespace {

using namespace krinfo;

int Fail(const char* pszFile, const char* pszWhat, const KRError& error)
{
    std::fprintf(stderr, "krfinfo: %s: %s: %s\n", pszFile, pszWhat, ErrorText(error, "a KRF file").c_str());
    return 1;
}

int Describe(const char* pszFile)
{
    KRError error;
    const Clock::time_point openStart = Clock::now();
    zvl::ref<KRDatabase> database = OpenKRFDatabase(pszFile, &error);
    if (database.isNull())
        return Fail(pszFile, "cannot open", error);
    const double dOpenSeconds = SecondsSince(openStart);
    const KRDatabaseMetaData& meta = *database->GetMetaData();
    std::printf("File: %s\n", pszFile);
    PrintDirectory(meta);
    WarnNoStates("krfinfo", meta);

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
        if (!database->AddState(state.GetID(), spec, false, nullptr, &error))
        {
            const std::string what = "cannot load state " + std::to_string(state.GetID());
            return Fail(pszFile, what.c_str(), error);
        }
        adSeconds.push_back(SecondsSince(start));
        std::printf("State %d \"%ls\"\n", state.GetID(), ~state.GetName());
        const int iNumModels = state.GetModelIDs().GetNumItems();
        double dBytes = 0.0;
        for (int m = 0; m < iNumModels; ++m)
            if (KRDataFEMModel* pModel = database->GetFEMModel(state.GetID(), state.GetModelIDs()[m]))
            {
                dBytes += PrintState(meta, *pModel, &seenGeometries);
                WarnPartialResults("krfinfo", meta, *pModel, state.GetID());
                WarnEmptyParts("krfinfo", meta, *pModel, state.GetID());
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

// Reads every block of the input and writes it again into a binary file, in
// the order of the input, through the one parser that read it, so that
// blocks that look up others while writing find them.
int WriteBinary(const char* pszIn, const char* pszOut)
{
    KRFParser parser{KRString(pszIn)};
    if (!parser.ParseFile(nullptr))
    {
        std::fprintf(stderr, "krfinfo: %s: not a readable KRF file\n", pszIn);
        return 1;
    }
    const int iNumBlocks = parser.GetNumBlocks();
    for (int i = 0; i < iNumBlocks; ++i)
    {
        if (!parser.GetBlock(i)->ReadBlock())
        {
            std::fprintf(stderr, "krfinfo: %s: block %d cannot be read\n", pszIn, i + 1);
            return 1;
        }
    }
    // The twin takes the name's place only once it is complete: a failure
    // leaves whatever the name stood for as it was.
    const auto fail = [&](const std::string& sWhat) {
        const KRString sWhy = parser.GetOutputError();
        std::fprintf(stderr, "krfinfo: %s: %s%s%ls\n", pszOut, sWhat.c_str(), sWhy.IsEmpty() ? "" : ": ", ~sWhy);
        return 1;
    };
    parser.SetOutputFile(KRString(pszOut));
    if (!parser.CreateOutputFile(true, false))
        return fail("cannot be written");
    for (int i = 0; i < iNumBlocks; ++i)
    {
        if (!parser.GetBlock(i)->WriteBlock())
        {
            // Closing drops the file written so far.
            static_cast<void>(parser.CloseOutputFile());
            return fail("block " + std::to_string(i + 1) + " cannot be written");
        }
    }
    if (!parser.CloseOutputFile())
        return fail("cannot be written");
    std::printf("Wrote %s (%d blocks)\n", pszOut, iNumBlocks);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    int iFirst = 1;
    const bool bVerbose = argc > 1 && std::strcmp(argv[1], "--verbose") == 0;
    if (bVerbose)
        ++iFirst;
    ShowEngineLog(bVerbose);
    const int iArgs = argc - iFirst;
    if (iArgs == 3 && std::strcmp(argv[iFirst], "--write-binary") == 0)
        return WriteBinary(argv[iFirst + 1], argv[iFirst + 2]);
    if (iArgs != 1 || argv[iFirst][0] == '-')
    {
        std::fprintf(stderr, "usage: krfinfo [--verbose] FILE\n       krfinfo [--verbose] --write-binary IN OUT\n");
        return 2;
    }
    return Describe(argv[iFirst]);
}
