// krfinfo: loads a native result file through the database, the way an
// application does, and prints what it holds: the file, its model,
// geometries and parts, states, sets and every result with its range per
// state, then how long each phase of the load took and at what rate.
//
//   krfinfo FILE                  describe the file
//   krfinfo --write-binary IN OUT write the binary twin of a file
//
// Every state is loaded with every scalar, vector and displacement result,
// so the ranges printed are those of the values in memory. A file that
// cannot be opened or loaded ends the program with a message and exit code 1.

#include "KRODataDisplacements.h"
#include "KRODataFEMElements.h"
#include "KRODataFEMGeometry.h"
#include "KRODataFEMGeometryInfo.h"
#include "KRODataFEMModel.h"
#include "KRODataFEMModelInfo.h"
#include "KRODataFEMPart.h"
#include "KRODataFEMPartInfo.h"
#include "KRODataFEMSimulationInfo.h"
#include "KRODataKRFInterface.h"
#include "KRODataResultInfo.h"
#include "KRODataScalarResult.h"
#include "KRODataSetInfo.h"
#include "KRODataStateInfo.h"
#include "KRODataVectorResult.h"
#include "KRODatabase.h"
#include "KRODatabaseMetaData.h"
#include "KROError.h"
#include "KROIdentifiers.h"
#include "KROIntArray.h"
#include "KROKRFBlock.h"
#include "KROKRFParser.h"
#include "KRONodes.h"
#include "KRORange.h"
#include "KROResultIDArray.h"
#include "KROStateSpec.h"
#include "KROStringArray.h"

#include "zvlRef.h"

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const char* ErrorText(KRError::ErrorCode code)
{
    switch (code)
    {
    case KRError::KR_ERR_ABORTED: return "aborted";
    case KRError::KR_ERR_INVALID_REQUEST: return "invalid request";
    case KRError::KR_ERR_FILE_NOT_FOUND: return "file not found";
    case KRError::KR_ERR_NO_READ_ACCESS: return "no read access";
    case KRError::KR_ERR_OPEN_FAILED: return "cannot be opened";
    case KRError::KR_ERR_READ_FAILED: return "read failed";
    case KRError::KR_ERR_WRONG_FORMAT: return "not a KRF file";
    case KRError::KR_ERR_MISSING_DATA: return "data missing";
    case KRError::KR_ERR_WRONG_PASSWORD: return "wrong password";
    default: return "failed";
    }
}

int Fail(const char* pszFile, const char* pszWhat, const KRError& error)
{
    if (error.GetError() == KRError::KR_ERR_USER_DEFINED_MESSAGE)
        std::fprintf(stderr, "krfinfo: %s: %s: %ls\n", pszFile, pszWhat, ~error.GetUserDefinedErrorMessage());
    else
        std::fprintf(stderr, "krfinfo: %s: %s: %s (code %d)\n", pszFile, pszWhat, ErrorText(error.GetError()),
                     static_cast<int>(error.GetError()));
    return 1;
}

long long FileSize(const char* pszFile)
{
    struct stat info;
    return stat(pszFile, &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

void PrintRate(const char* pszPhase, double dSeconds, double dBytes)
{
    const double dMB = dBytes / 1.0e6;
    std::printf("  %-24s %10.3f ms %10.3f MB %10.1f MB/s\n", pszPhase, dSeconds * 1e3, dMB,
                dSeconds > 0.0 ? dMB / dSeconds : 0.0);
}

void PrintRange(const char* pszKind, const KRDataResultInfo& info, bool bValid, const KRRealMinMax& range)
{
    if (bValid)
        std::printf("    %-12s %d \"%ls\": min %.6g max %.6g\n", pszKind, info.GetID(), ~info.GetName(),
                    range.min, range.max);
    else
        std::printf("    %-12s %d \"%ls\": no values\n", pszKind, info.GetID(), ~info.GetName());
}

void PrintDirectory(const KRDatabaseMetaData& meta)
{
    std::printf("Description: %ls\n", ~meta.GetSimulationInfo().GetDescription());
    for (int i = 0; i < meta.GetModels().GetSize(); ++i)
        std::printf("Model %d \"%ls\"\n", meta.GetModels().GetAt(i)->GetID(), ~meta.GetModels().GetAt(i)->GetName());
    for (int i = 0; i < meta.GetGeometries().GetSize(); ++i)
    {
        const KRDataFEMGeometryInfo& geometry = *meta.GetGeometries().GetAt(i);
        std::printf("Geometry \"%ls\" ids", ~geometry.GetName());
        for (int k = 0; k < geometry.GetGeometryIDs().GetNumItems(); ++k)
            std::printf(" %d", geometry.GetGeometryIDs()[k]);
        std::printf(", %d parts\n", geometry.GetParts().GetSize());
        for (int p = 0; p < geometry.GetParts().GetSize(); ++p)
            std::printf("  Part %d \"%ls\"\n", geometry.GetParts().GetAt(p)->GetID(),
                        ~geometry.GetParts().GetAt(p)->GetName());
    }
    std::printf("States: %d\n", meta.GetStates().GetSize());
    for (int i = 0; i < meta.GetStates().GetSize(); ++i)
    {
        const KRDataStateInfo& state = *meta.GetStates().GetAt(i);
        std::printf("  State %d \"%ls\" reference %g\n", state.GetID(), ~state.GetName(), state.GetReferenceValue());
    }
    const struct
    {
        const char* pszKind;
        const KRDataResultInfoINPArray* paInfos;
    } kinds[] = {{"Scalar", &meta.GetScalars()},
                 {"Vector", &meta.GetVectors()},
                 {"Displacement", &meta.GetDisplacements()},
                 {"Tensor", &meta.GetTensors()},
                 {"Element result", &meta.GetElementResults()},
                 {"Visibility", &meta.GetVisibilityResults()}};
    for (const auto& kind : kinds)
        for (int i = 0; i < kind.paInfos->GetSize(); ++i)
            std::printf("%s %d \"%ls\"\n", kind.pszKind, kind.paInfos->GetAt(i)->GetID(),
                        ~kind.paInfos->GetAt(i)->GetName());
    for (int i = 0; i < meta.GetSets().GetSize(); ++i)
        std::printf("Set %d \"%ls\"\n", meta.GetSets().GetAt(i)->GetID(), ~meta.GetSets().GetAt(i)->GetName());
}

// The model's size and the range of every loaded result; the bytes of the
// node positions, connectivity and values in memory, the measure of the
// state's rate. A geometry counts for the first state that loads it only:
// the states of one geometry share it.
double PrintState(const KRDatabaseMetaData& meta, KRDataFEMModel& model, std::set<const KRDataFEMGeometry*>* pSeen)
{
    double dBytes = 0.0;
    const KRDataFEMGeometry* pGeometry = model.GetGeometry();
    int iNumNodes = 0, iNumElements = 0;
    for (int p = 0; pGeometry && p < pGeometry->GetNumParts(); ++p)
    {
        const KRDataFEMPart* pPart = pGeometry->GetPart(p);
        if (!pPart)
            continue;
        iNumNodes += pPart->GetNumNodes();
        iNumElements += pPart->GetNumElements();
        if (pPart->GetElements())
            dBytes += 4.0 * pPart->GetElements()->GetNumElementNodes();
    }
    dBytes += 12.0 * iNumNodes;
    if (!pSeen->insert(pGeometry).second)
        dBytes = 0.0;
    std::printf("    geometry %d: %d parts, %d nodes, %d elements\n", pGeometry ? pGeometry->GetID() : -1,
                pGeometry ? pGeometry->GetNumParts() : 0, iNumNodes, iNumElements);
    for (int i = 0; i < meta.GetScalars().GetSize(); ++i)
    {
        const KRDataResultInfo& info = *meta.GetScalars().GetAt(i);
        KRRealMinMax range;
        const bool bValid = model.GetScalarMinMax(KRResultID(info.GetID(), -1), &range, info.GetMappingType());
        PrintRange("scalar", info, bValid, range);
        if (const KRDataScalarResult* pResult = model.GetScalarByID(KRResultID(info.GetID(), -1)))
            for (int p = 0; p < pResult->GetNumParts(); ++p)
                if (pResult->GetPart(p))
                    dBytes += 4.0 * pResult->GetPart(p)->GetNumResults();
    }
    for (int i = 0; i < meta.GetVectors().GetSize(); ++i)
    {
        const KRDataResultInfo& info = *meta.GetVectors().GetAt(i);
        KRRealMinMax range;
        const bool bValid = model.GetVectorMinMax(KRResultID(info.GetID(), -1), &range);
        PrintRange("vector", info, bValid, range);
        if (const KRDataVectorResult* pResult = model.GetVectorByID(KRResultID(info.GetID(), -1)))
            for (int p = 0; p < pResult->GetNumParts(); ++p)
                if (pResult->GetPart(p))
                    dBytes += 12.0 * pResult->GetPart(p)->GetNumVectors();
    }
    for (int i = 0; i < meta.GetDisplacements().GetSize(); ++i)
    {
        const KRDataResultInfo& info = *meta.GetDisplacements().GetAt(i);
        KRDataDisplacements* pResult = model.GetDisplacementsByID(info.GetID());
        // The loader leaves the distance records to the display; computed
        // here from the displaced and undeformed positions.
        if (pResult && pGeometry && pResult->GetNumParts() == pGeometry->GetNumParts())
            pResult->ComputeMinMax(pGeometry, true);
        KRRealMinMax range;
        const bool bValid = model.GetDisplacementMinMax(info.GetID(), &range);
        PrintRange("displacement", info, bValid, range);
        if (pResult)
            for (int p = 0; p < pResult->GetNumParts(); ++p)
                if (pResult->GetPart(p) && pResult->GetPart(p)->GetNodes())
                    dBytes += 12.0 * pResult->GetPart(p)->GetNodes()->GetNumNodes();
    }
    return dBytes;
}

int Describe(const char* pszFile)
{
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(pszFile));
    zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
    database->SetID(1);
    database->SetFilenames(asFiles);
    KRError error;
    const Clock::time_point openStart = Clock::now();
    if (!database->Open(nullptr, &error))
        return Fail(pszFile, "cannot open", error);
    const double dOpenSeconds = SecondsSince(openStart);
    const KRDatabaseMetaData& meta = *database->GetMetaData();
    std::printf("File: %s\n", pszFile);
    PrintDirectory(meta);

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
                dBytes += PrintState(meta, *pModel, &seenGeometries);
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
    parser.SetOutputFile(KRString(pszOut));
    if (!parser.CreateOutputFile(true, false))
    {
        std::fprintf(stderr, "krfinfo: %s: cannot be written\n", pszOut);
        return 1;
    }
    for (int i = 0; i < iNumBlocks; ++i)
    {
        if (!parser.GetBlock(i)->WriteBlock())
        {
            std::fprintf(stderr, "krfinfo: %s: block %d cannot be written\n", pszOut, i + 1);
            parser.CloseOutputFile();
            return 1;
        }
    }
    if (!parser.CloseOutputFile())
    {
        std::fprintf(stderr, "krfinfo: %s: cannot be written\n", pszOut);
        return 1;
    }
    std::printf("Wrote %s (%d blocks)\n", pszOut, iNumBlocks);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    if (argc == 4 && std::strcmp(argv[1], "--write-binary") == 0)
        return WriteBinary(argv[2], argv[3]);
    if (argc != 2 || argv[1][0] == '-')
    {
        std::fprintf(stderr, "usage: krfinfo FILE\n       krfinfo --write-binary IN OUT\n");
        return 2;
    }
    return Describe(argv[1]);
}
