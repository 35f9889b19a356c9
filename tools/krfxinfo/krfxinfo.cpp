// krfxinfo: loads a case of a KRFx archive through the database, the way an
// application does, and prints what it holds: the archive, its cases, the
// case's model, geometries and parts, states, sets and every result (the
// derived ones too) with its range per state, then how long each phase of
// the load took and at what rate.
//
//   krfxinfo [--verbose] FILE                        describe the first case
//   krfxinfo [--verbose] "FILE|CASE"                 describe case CASE
//   krfxinfo [--verbose] --write-sample OUT [stored] write a small archive
//                                                    (deflated unless
//                                                    "stored")
//
// --verbose (anywhere among the arguments) shows the engine's log lines as
// well; --help and --version answer as in every tool of the kit
// (KRToolMessages.h). A run stopped by a signal leaves no temporary file of
// the sample (KRStopCleanup.h).
//
// Every state is loaded with every scalar, vector, displacement and tensor
// result, so the ranges printed are those of the values in memory (tensors:
// of all six components, from the archive); a result that covers fewer of
// a part's items than it has is named in a warning. A file that cannot be
// opened or loaded ends the program with one line saying why and exit
// code 1.

#include "../KRInfoReport.h"
#include "../KRStopCleanup.h"

#include "KRFxInterface/KRODataKRFxInterface.h"
#include "DataModel/KRODataSets.h"
#include "Database/KRODatabase.h"
#include "Foundation/KROError.h"
#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxSetBlock.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultValuesBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"
#include "Foundation/KROResultIDArray.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROStringArray.h"

#include "zvlRef.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace krinfo;

const char* const s_pszTool = "krfxinfo";

const krtool::Tool s_tool = {
    s_pszTool,
    "krfxinfo describes a case of a KRFx archive: it loads the case through the database as an\n"
    "application does and prints the archive's cases, the case's model, parts, states, sets and every\n"
    "result (the derived ones too) with its range per state, then the time and rate of each load phase.\n"
    "With --write-sample it writes a small sample archive instead.",
    "usage: krfxinfo [--verbose] FILE[|CASE]\n       krfxinfo [--verbose] --write-sample OUT [stored]",
    "options:\n"
    "  FILE|CASE                 the case of that id (the first case without it)\n"
    "  --write-sample OUT        write a sample archive of two states, deflated (\"stored\": stored)\n"
    "  --verbose                 show the engine's log lines as well\n"
    "  -h, --help                show this help and exit\n"
    "  --version                 show the kit's version and exit\n"
};

int KRFxInfoFail(const std::string& sFile, const std::string& sWhat, const KRError& error)
{
    return krtool::Fail(s_pszTool, sFile, sWhat + ": " + krtool::Reason(error, "a KRFx archive"));
}

int Describe(const char* pszFile)
{
    // The archive's path is the one before a case ID.
    int iCase = 0;
    const std::string path = krtool::ArchivePath(pszFile, &iCase);
    if (iCase < 0)
        return krtool::Fail(s_pszTool, pszFile, "cannot open: no case number from 1 after the '|'");
    std::string sWhy;
    const Clock::time_point openStart = Clock::now();
    zvl::ref<KRDatabase> database = OpenDatabase(path, krtool::FORMAT_KRFX, iCase, &sWhy);
    if (database.isNull())
        return krtool::Fail(s_pszTool, path, sWhy);
    auto* pInterface = dynamic_cast<KRDataKRFxInterface*>(database->GetInterface());
    if (!pInterface)
        return krtool::Fail(s_pszTool, path, "cannot open: not a KRFx archive");
    const double dOpenSeconds = SecondsSince(openStart);
    const KRDatabaseMetaData& meta = *database->GetMetaData();
    std::printf("File: %s\n", pszFile);
    std::printf("KRFx: %ls\n", ~pInterface->GetKRFxInfo());
    // The current case is told by its ID, as the cases below are listed and as
    // FILE|ID selects one, so a single case of ID 2 reads "current case ID 2",
    // not as a second case.
    std::printf("Cases: %d, current case ID %d\n", pInterface->GetNumCases(), pInterface->GetCurrentCaseID());
    for (int i = 0; i < pInterface->GetNumCases(); ++i)
    {
        KRFxInfoCase info;
        if (pInterface->GetCase(i, &info))
            std::printf("  Case %d \"%ls\" database %d\n", info.m_iID, ~info.m_sName, info.m_iDatabaseID);
    }
    PrintDirectory(meta);
    WarnNoStates(s_pszTool, meta);

    KRResultIDArray aScalars, aVectors, aTensors;
    KRIntArray aiDisplacements, aiSets;
    for (int i = 0; i < meta.GetScalars().GetSize(); ++i)
        aScalars.AddGrow(KRResultID(meta.GetScalars().GetAt(i)->GetID(), -1));
    for (int i = 0; i < meta.GetVectors().GetSize(); ++i)
        aVectors.AddGrow(KRResultID(meta.GetVectors().GetAt(i)->GetID(), -1));
    for (int i = 0; i < meta.GetTensors().GetSize(); ++i)
        aTensors.AddGrow(KRResultID(meta.GetTensors().GetAt(i)->GetID(), -1));
    for (int i = 0; i < meta.GetDisplacements().GetSize(); ++i)
        aiDisplacements.AddGrow(meta.GetDisplacements().GetAt(i)->GetID());
    for (int i = 0; i < meta.GetSets().GetSize(); ++i)
        aiSets.AddGrow(meta.GetSets().GetAt(i)->GetID());
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &aScalars;
    spec.m_paVectorResultIDs = &aVectors;
    spec.m_paTensorResultIDs = &aTensors;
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
            return KRFxInfoFail(path, "cannot load state " + std::to_string(state.GetID()), error);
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
        for (int t = 0; t < meta.GetTensors().GetSize(); ++t)
        {
            const KRDataResultInfo& info = *meta.GetTensors().GetAt(t);
            KRRealMinMax range;
            const bool bValid =
                pInterface->GetResultMinMax(KRFEM_RESTYPE_TENSOR, KRResultID(info.GetID(), -1), 0, state.GetID(),
                                            &range) &&
                range.IsValid(false);
            PrintRange("tensor", info, bValid, range);
        }
        adBytes.push_back(dBytes);
    }
    const Clock::time_point setsStart = Clock::now();
    KRError error;
    krtool::Log().Mark();
    if (!database->AddSets(&aiSets, &error))
        return KRFxInfoFail(path, "cannot load the sets", error);
    const double dSetSeconds = SecondsSince(setsStart);
    for (int i = 0; i < aiSets.GetNumItems(); ++i)
        if (const KRDataSet* pSet = database->GetSetManager()->GetSetByID(aiSets[i]))
            std::printf("Set %d: %d items\n", aiSets[i], pSet->GetNumItems());

    std::printf("Load times (archive %.3f MB; a state counts the positions, connectivity and values it loaded):\n",
                static_cast<double>(FileSize(path.c_str())) / 1.0e6);
    PrintRate("open+metadata", dOpenSeconds, static_cast<double>(FileSize(path.c_str())));
    for (int i = 0; i < iNumStates; ++i)
    {
        const std::string phase = "state " + std::to_string(meta.GetStates().GetAt(i)->GetID());
        PrintRate(phase.c_str(), adSeconds[i], adBytes[i]);
    }
    PrintRate("sets", dSetSeconds, 0.0);
    return 0;
}

// ---------------------------------------------------------------------------
// The sample archive: a hexahedron part and a quad part over one node block
// in two states, per-node pressure, velocity and relative displacement, a
// per-element stress tensor, an element set and a transformation.

KRIntArray KRFxSampleInts(std::initializer_list<int> values)
{
    KRIntArray a;
    for (int v : values) a.AddGrow(v);
    return a;
}

bool WriteSampleBlocks(KRFxDatabase& db)
{
    const float afCoords[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    const int aiNodeIDs[] = {1, 2, 3, 4, 5, 6, 7, 8};
    zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, 1);
    bool bOk = nodes->SetNodes(afCoords, 8, aiNodeIDs) && nodes->WriteBlock();

    zvl::ref<KRFxElementBlock> solid = new KRFxElementBlock(&db, 1);
    solid->SetNodeBlockID(1);
    auto* pHex = new KRFxElementBlockGroup;
    pHex->elementType = KRFEM_HEXAHEDRONS;
    pHex->iNumElements = 1;
    pHex->aiConnects = KRFxSampleInts({0, 1, 2, 3, 4, 5, 6, 7});
    pHex->aiIDs = KRFxSampleInts({101});
    bOk = solid->AddElementGroup(pHex) && solid->WriteBlock() && bOk;
    zvl::ref<KRFxElementBlock> skin = new KRFxElementBlock(&db, 2);
    skin->SetNodeBlockID(1);
    auto* pQuads = new KRFxElementBlockGroup;
    pQuads->elementType = KRFEM_QUADS;
    pQuads->iNumElements = 2;
    pQuads->aiConnects = KRFxSampleInts({0, 1, 2, 3, 4, 5, 6, 7});
    pQuads->aiIDs = KRFxSampleInts({201, 202});
    bOk = skin->AddElementGroup(pQuads) && skin->WriteBlock() && bOk;

    zvl::ref<KRFxGeometryBlock> geometry = new KRFxGeometryBlock(&db, 1);
    geometry->SetGeometryCountPerState(1);
    for (int iState : {1, 2})
    {
        auto* pState = new KRFxGeometryState(iState, 1);
        for (int p : {1, 2})
        {
            KRFxGeometryPart part;
            part.partID = p;
            part.blockID = p;
            part.blockType = KRFX_BLOCK_ELEMENTS;
            pState->AddGeometryPart(0, part);
        }
        bOk = geometry->AddState(pState) && bOk;
    }
    bOk = geometry->WriteBlock() && bOk;
    zvl::ref<KRFxGeometryInfoBlock> geometryInfo = new KRFxGeometryInfoBlock(&db, 1);
    geometryInfo->SetGeometryCountPerState(1);
    KRFxGeometryInfo info;
    info.AddPartInfo(1, -1, KRString(L"Solid"), false);
    info.AddPartInfo(2, -1, KRString(L"Skin"), false);
    geometryInfo->SetGeometryInfo(0, info);
    bOk = geometryInfo->WriteBlock() && bOk;
    zvl::ref<KRFxStateInfoBlock> states = new KRFxStateInfoBlock(&db, 1);
    for (int iState : {1, 2})
    {
        auto* pInfo = new KRFxStateInfo;
        pInfo->id = iState;
        pInfo->name = KRString(iState == 1 ? L"Initial" : L"Loaded");
        pInfo->refValue = 0.5f * static_cast<float>(iState - 1);
        pInfo->refType = KRFEM_REFERENCE_TIME;
        bOk = states->AddStateInfo(pInfo) && bOk;
    }
    bOk = states->WriteBlock() && bOk;

    // Results: block IDs 10 + result, values blocks 100 + 10 result + state.
    struct Result
    {
        int iID;
        KRFEMResultType eType;
        const wchar_t* pszName;
        KRFEMResultMappingType eMapping;
        int iDimension;
    };
    const Result results[] = {{1, KRFEM_RESTYPE_SCALAR, L"Pressure", KRFEM_RESMAPPING_NODES, 1},
                              {2, KRFEM_RESTYPE_VECTOR, L"Velocity", KRFEM_RESMAPPING_NODES, 3},
                              {3, KRFEM_RESTYPE_DISPLACEMENT, L"Displacement", KRFEM_RESMAPPING_NODES, 3},
                              {4, KRFEM_RESTYPE_TENSOR, L"Stress", KRFEM_RESMAPPING_ELEMENT, 6}};
    for (const Result& r : results)
    {
        zvl::ref<KRFxResultBlock> block = new KRFxResultBlock(&db, 10 + r.iID);
        block->SetName(KRString(r.pszName));
        block->SetResultType(r.eType);
        block->SetResultID(KRResultID(r.iID, -1));
        block->SetResultMapping(r.eMapping);
        block->SetRelativeDisplacementResults(r.eType == KRFEM_RESTYPE_DISPLACEMENT);
        for (int iState : {1, 2})
        {
            auto* pState = new KRFxResultState;
            pState->iStateID = iState;
            const bool bPerElement = r.eMapping == KRFEM_RESMAPPING_ELEMENT;
            // The tensor per element of both parts; the others per node.
            for (int b = 0; b < (bPerElement ? 2 : 1); ++b)
            {
                const int iValuesID = 100 + 10 * r.iID + 2 * iState + b;
                pState->aiValuesBlockIDs.AddGrow(iValuesID);
                const int iNumItems = bPerElement ? b + 1 : 8;
                std::vector<float> afValues;
                for (int i = 0; i < iNumItems * r.iDimension; ++i)
                    afValues.push_back(static_cast<float>(iState * 100 + r.iID * 10) + 0.125f * static_cast<float>(i));
                zvl::ref<KRFxResultValuesBlock> values = new KRFxResultValuesBlock(&db, iValuesID);
                values->SetMapToBlockID(bPerElement ? b + 1 : 1);
                values->SetDimension(r.iDimension);
                bOk = values->SetResults(afValues.data(), static_cast<int>(afValues.size()), nullptr) &&
                      values->WriteBlock() && bOk;
            }
            bOk = block->AddState(pState) && bOk;
        }
        bOk = block->WriteBlock() && bOk;
    }

    zvl::ref<KRFxSetBlock> set = new KRFxSetBlock(&db, 1);
    set->SetSetID(4);
    set->SetName(KRString(L"Top"));
    set->SetItemsSpecifiedAsIDs(true);
    const int aiSetIDs[] = {202, 201};
    bOk = set->SetItemType(KR_ITEM_ELEMENT) && set->AddItems(aiSetIDs, 2, 2) && set->WriteBlock() && bOk;

    zvl::ref<KRFxTransformationResultsBlock> transformation = new KRFxTransformationResultsBlock(&db, 1);
    transformation->SetResultID(5);
    transformation->SetName(KRString(L"Rotor"));
    for (int iState : {1, 2})
    {
        auto* pState = new KRFxResultState;
        pState->iStateID = iState;
        pState->aiValuesBlockIDs.AddGrow(iState);
        bOk = transformation->AddState(pState) && bOk;
        zvl::ref<KRFxTransformationResultValuesBlock> values = new KRFxTransformationResultValuesBlock(&db, iState);
        KRMatrix4 matrix;
        matrix.LoadIdentity();
        matrix.v[12] = static_cast<double>(iState);
        values->SetMatrix(matrix);
        values->SetMapToBlockID(1);
        values->SetMapToBlockType(KRFX_BLOCK_ELEMENTS);
        bOk = values->WriteBlock() && bOk;
    }
    return transformation->WriteBlock() && bOk;
}

int WriteSample(const char* pszOut, bool bStored)
{
    const std::string sOutputProblem = krtool::OutputProblem(pszOut);
    if (!sOutputProblem.empty())
        return krtool::Fail(s_pszTool, pszOut, "cannot be written: " + sOutputProblem);
    static_cast<void>(krtool::StopCleanup::WatchOutput(pszOut));
    KRFxAccess access;
    access.SetArchiveParameters(bStored ? 0 : -1, 7, 65536, 65536);
    bool bOk = access.Open(KRString(pszOut), KR_ZIP_CREATE) &&
               access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(KRString(L"krfxinfo"), nullptr));
    if (bOk)
    {
        KRFxDatabase db(&access);
        bOk = db.Create(KRString(L"Sample"), 1, KRString(L"sample.src"), KRFEM_SIMULATION_STRUCTURAL,
                        KRFEM_SOLUTION_STATIC, KRString(L"A plate sample")) &&
              WriteSampleBlocks(db) && db.WriteTOC();
    }
    if (bOk)
    {
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        zvl::XmlElement* pRoot =
            doc->createRootElement(zvl::String("Case"), 1, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
        pRoot->setAttributeString(zvl::String("Name"), zvl::String("Sample case"));
        pRoot->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
        pRoot->setAttributeInt(zvl::String("DatabaseID"), 1);
        pRoot->setAttributeString(zvl::String("FullDatabase"), zvl::String("True"));
        bOk = access.AddCase(doc.p(), false);
    }
    // The archive takes the name's place only when it closes complete; one
    // that failed on the way is dropped, and the name keeps what it named.
    if (bOk)
        bOk = access.Close();
    else
        access.Discard();
    if (!bOk)
    {
        const std::string sWhy = krtool::OneLine(access.GetLastKitError());
        return krtool::Fail(s_pszTool, pszOut, "cannot be written" + (sWhy.empty() ? "" : ": " + sWhy));
    }
    std::printf("Wrote %s (%s)\n", pszOut, bStored ? "stored" : "deflated");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    krtool::Arguments arguments;
    const int iEnd = krtool::StartRun(s_tool, argc, argv, {{"--write-sample", false}}, &arguments);
    if (iEnd >= 0)
        return iEnd;
    const std::vector<std::string>& asFiles = arguments.operands;
    if (arguments.Has("--write-sample"))
    {
        const bool bStored = asFiles.size() == 2 && asFiles[1] == "stored";
        const std::string sMistake = krtool::OperandsMistake(bStored ? std::vector<std::string>{asFiles[0]} : asFiles,
                                                             {"OUT"});
        if (!sMistake.empty())
            return krtool::UsageError(s_tool, sMistake);
        // A sample under a name the archive check refuses could not be read
        // back as an archive.
        const zvl::String sNotArchive = KRFxAccess::CheckKRFxName(KRString(asFiles[0].c_str()));
        if (!sNotArchive.isEmpty())
            return krtool::UsageError(s_tool, asFiles[0] + ": not an archive's name: " + sNotArchive.toStdString());
        return WriteSample(asFiles[0].c_str(), bStored);
    }
    const std::string sMistake = krtool::OperandsMistake(asFiles, {"FILE"});
    if (!sMistake.empty())
        return krtool::UsageError(s_tool, sMistake);
    return Describe(asFiles[0].c_str());
}
