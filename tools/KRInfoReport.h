#pragma once

// What the tools (krfinfo, krfxinfo, krfpicture, krfexport, krfreport)
// print of a database loaded through its data interface: the directory
// (model, geometries and parts, states, results, sets), per loaded state
// the model's size and the range of every loaded scalar, vector and
// displacement, and the time and rate of each load phase. Also the
// warnings of a loaded state that every tool gives (KRToolMessages.h says
// how they talk to a user): a loaded result that covers fewer of a part's
// items than the part has (the readers load such results as they are, so
// the user must hear of them), a part left empty, no state at all.

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataFEMElements.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "Database/KRODataFEMGeometryInfo.h"
#include "DataModel/KRODataFEMModel.h"
#include "Database/KRODataFEMModelInfo.h"
#include "DataModel/KRODataFEMPart.h"
#include "Database/KRODataFEMPartInfo.h"
#include "Database/KRODataFEMSimulationInfo.h"
#include "Database/KRODataResultInfo.h"
#include "DataModel/KRODataScalarResult.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KRODataStateInfo.h"
#include "DataModel/KRODataVectorResult.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROVectorArray.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KRFxInterface/KRODataKRFxInterface.h"

#include "zvlRef.h"

#include "KRToolMessages.h"

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace krinfo {

using Clock = std::chrono::steady_clock;

using krtool::Warn;

// A database over the file, id 1, opened as an application opens it: the
// checks every tool makes first (krtool::InputProblem), then the reader of
// the file's format among those the tool reads (a mask of krtool::Format),
// for a KRFx archive its case iCase when iCase > 0, else its first. Null
// with what failed and why in *psWhy ("cannot open: file not found", "no
// case 7 (cases: 1)"); *peFormat takes the format the file is in.
inline zvl::ref<KRDatabase> OpenDatabase(const std::string& sFile, int iFormats, int iCase, std::string* psWhy,
                                         krtool::Format* peFormat = nullptr)
{
    krtool::Format eFormat = krtool::FORMAT_NONE;
    const bool bReady = krtool::ReadyToOpen(sFile, iFormats, iCase, &eFormat, psWhy);
    if (peFormat)
        *peFormat = eFormat;
    if (!bReady)
        return nullptr;
    const bool bArchive = eFormat == krtool::FORMAT_KRFX;
    // An archive's case follows its path after a bar.
    KRStringArray asFiles;
    asFiles.AddGrow(KRString((iCase > 0 ? sFile + "|" + std::to_string(iCase) : sFile).c_str()));
    KRDataInterface* pInterface = bArchive ? static_cast<KRDataInterface*>(new KRDataKRFxInterface)
                                           : static_cast<KRDataInterface*>(new KRDataKRFInterface);
    zvl::ref<KRDatabase> database(new KRDatabase(pInterface));
    database->SetID(1);
    database->SetFilenames(asFiles);
    KRError error;
    krtool::Log().Mark();
    if (database->Open(nullptr, &error))
        return database;
    *psWhy = krtool::OpenFailure(sFile, iCase, bArchive, error);
    return nullptr;
}

inline std::string Quoted(const KRString& s)
{
    return "\"" + KRZvlConvertApi::toUtf8StdString(s) + "\"";
}

// The name the directory gives a part of the model's geometry, "" when it
// lists none.
inline KRString PartName(const KRDatabaseMetaData& meta, int iGeometryID, int iPartID)
{
    for (int g = 0; g < meta.GetGeometries().GetSize(); ++g)
    {
        const KRDataFEMGeometryInfo& geometry = *meta.GetGeometries().GetAt(g);
        if (geometry.GetGeometryIDs().Find(iGeometryID) < 0 && geometry.GetGeometryIDs().GetNumItems() > 0)
            continue;
        for (int p = 0; p < geometry.GetParts().GetSize(); ++p)
            if (geometry.GetParts().GetAt(p)->GetID() == iPartID)
                return geometry.GetParts().GetAt(p)->GetName();
    }
    return KRString();
}

inline const char* ItemsWord(KRFEMResultMappingType mapping)
{
    switch (mapping)
    {
    case KRFEM_RESMAPPING_NODES: return "nodes";
    case KRFEM_RESMAPPING_ELEMENT: return "elements";
    case KRFEM_RESMAPPING_ELEMENT_NODES: return "element nodes";
    case KRFEM_RESMAPPING_ELEMENT_SURFACES: return "element faces";
    default: return "items";
    }
}

// One warning for every part of a loaded state's model that a scalar or
// vector result gives fewer defined values than items, or a displacement
// moves fewer nodes than the part has: "state 3: displacement 7
// "Displacement" covers 578 of 1155 nodes of part 1 "Block"". Parts a
// result has nothing for are left out: results for some parts only are
// common and intended. The number of warnings.
inline int WarnPartialResults(const char* pszTool, const KRDatabaseMetaData& meta, const KRDataFEMModel& model,
                              int iStateID)
{
    const KRDataFEMGeometry* pGeometry = model.GetGeometry();
    if (!pGeometry)
        return 0;
    int iWarnings = 0;
    const auto warn = [&](const char* pszKind, const KRDataResultInfo& info, int iPart, int iCovered, int iItems,
                          const char* pszItems) {
        if (iCovered < 0 || iCovered >= iItems || !pGeometry->GetPart(iPart))
            return;
        const int iPartID = pGeometry->GetPart(iPart)->GetID();
        const KRString sPartName = PartName(meta, pGeometry->GetID(), iPartID);
        Warn(pszTool, "state " + std::to_string(iStateID) + ": " + pszKind + " " + std::to_string(info.GetID()) + " " +
                              Quoted(info.GetName()) + " covers " + std::to_string(iCovered) + " of " +
                              std::to_string(iItems) + " " + pszItems + " of part " + std::to_string(iPartID) +
                              (sPartName.IsEmpty() ? std::string() : " " + Quoted(sPartName)));
        ++iWarnings;
    };
    for (int i = 0; i < meta.GetScalars().GetSize(); ++i)
    {
        const KRDataResultInfo& info = *meta.GetScalars().GetAt(i);
        const KRDataScalarResult* pResult = model.GetScalarByID(KRResultID(info.GetID(), -1));
        for (int p = 0; pResult && p < pResult->GetNumParts(); ++p)
            if (const KRDataPartScalarResult* pPart = pResult->GetPart(p))
                warn("scalar", info, p, pPart->GetNumDefinedValues(), pPart->GetNumResults(),
                     ItemsWord(pPart->GetResultMapping()));
    }
    for (int i = 0; i < meta.GetVectors().GetSize(); ++i)
    {
        const KRDataResultInfo& info = *meta.GetVectors().GetAt(i);
        const KRDataVectorResult* pResult = model.GetVectorByID(KRResultID(info.GetID(), -1));
        for (int p = 0; pResult && p < pResult->GetNumParts(); ++p)
        {
            const KRDataPartVectorResult* pPart = pResult->GetPart(p);
            if (!pPart || !pPart->GetVectors())
                continue;
            const KRVectorArray& vectors = *pPart->GetVectors();
            int iDefined = 0;
            for (int k = 0; k < vectors.GetNumItems(); ++k)
                iDefined += vectors.Get(k).IsUndefined() ? 0 : 1;
            warn("vector", info, p, iDefined, vectors.GetNumItems(), ItemsWord(pPart->GetResultMapping()));
        }
    }
    for (int i = 0; i < meta.GetDisplacements().GetSize(); ++i)
    {
        const KRDataResultInfo& info = *meta.GetDisplacements().GetAt(i);
        const KRDataDisplacements* pResult = model.GetDisplacementsByID(info.GetID());
        for (int p = 0; pResult && p < pResult->GetNumParts() && p < pGeometry->GetNumParts(); ++p)
        {
            const KRDataPartDisplacements* pPart = pResult->GetPart(p);
            const KRDataFEMPart* pGeometryPart = pGeometry->GetPart(p);
            if (pPart && pGeometryPart)
                warn("displacement", info, p, pPart->GetNumNodesGiven(), pGeometryPart->GetNumNodes(), "nodes");
        }
    }
    return iWarnings;
}

// One warning for every part of a loaded state's model that was read from a
// block and holds nothing: no elements and no faces. A reader leaves out
// element groups of a type it does not know, and a part of such groups only
// loads empty: "state 1: part 1 "Solid" holds no elements". The placeholder
// of a part that the state lacks (read from no block) is no such part. The
// number of warnings.
inline int WarnEmptyParts(const char* pszTool, const KRDatabaseMetaData& meta, const KRDataFEMModel& model,
                          int iStateID)
{
    const KRDataFEMGeometry* pGeometry = model.GetGeometry();
    int iWarnings = 0;
    for (int p = 0; pGeometry && p < pGeometry->GetNumParts(); ++p)
    {
        const KRDataFEMPart* pPart = pGeometry->GetPart(p);
        if (!pPart || pPart->GetNumElements() > 0 || pPart->GetIFS() ||
            (pPart->GetInterfaceInfo().iElementBlockID < 0 && pPart->GetInterfaceInfo().iIFSBlockID < 0))
            continue;
        const KRString sPartName = PartName(meta, pGeometry->GetID(), pPart->GetID());
        Warn(pszTool, "state " + std::to_string(iStateID) + ": part " + std::to_string(pPart->GetID()) +
                          (sPartName.IsEmpty() ? std::string() : " " + Quoted(sPartName)) + " holds no elements");
        ++iWarnings;
    }
    return iWarnings;
}

// The warnings of one loaded model of a state: results cut short, parts
// left empty. The number of warnings.
inline int WarnLoadedModel(const char* pszTool, const KRDatabaseMetaData& meta, const KRDataFEMModel& model,
                           int iStateID)
{
    return WarnPartialResults(pszTool, meta, model, iStateID) + WarnEmptyParts(pszTool, meta, model, iStateID);
}

// A warning when the directory lists no state, which a file without a
// geometry opens with: nothing of it can be loaded. Whether it warned.
inline bool WarnNoStates(const char* pszTool, const KRDatabaseMetaData& meta)
{
    if (meta.GetStates().GetSize() > 0)
        return false;
    Warn(pszTool, meta.GetGeometries().GetSize() == 0 ? "no geometry, so no state to load" : "no state to load");
    return true;
}

inline double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline long long FileSize(const char* pszFile)
{
    struct stat info;
    return stat(pszFile, &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

inline void PrintRate(const char* pszPhase, double dSeconds, double dBytes)
{
    const double dMB = dBytes / 1.0e6;
    std::printf("  %-24s %10.3f ms %10.3f MB %10.1f MB/s\n", pszPhase, dSeconds * 1e3, dMB,
                dSeconds > 0.0 ? dMB / dSeconds : 0.0);
}

inline void PrintRange(const char* pszKind, const KRDataResultInfo& info, bool bValid, const KRRealMinMax& range)
{
    if (bValid)
        std::printf("    %-12s %d \"%ls\": min %.6g max %.6g\n", pszKind, info.GetID(), ~info.GetName(),
                    range.min, range.max);
    else
        std::printf("    %-12s %d \"%ls\": no values\n", pszKind, info.GetID(), ~info.GetName());
}

inline void PrintDirectory(const KRDatabaseMetaData& meta)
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
        // The readers give a state without a reference value the largest
        // double.
        const double dReference = state.GetReferenceValue();
        if (std::isfinite(dReference) && dReference < DBL_MAX && dReference > -DBL_MAX)
            std::printf("  State %d \"%ls\" reference %g\n", state.GetID(), ~state.GetName(), dReference);
        else
            std::printf("  State %d \"%ls\" reference undefined\n", state.GetID(), ~state.GetName());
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
inline double PrintState(const KRDatabaseMetaData& meta, KRDataFEMModel& model, std::set<const KRDataFEMGeometry*>* pSeen)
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

} // namespace krinfo
