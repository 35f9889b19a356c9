// The whole-database writer's driver: the archive and its main document,
// the database folder, the state list with its groups, the state-info,
// geometry-info and geometry blocks, the state loop and the case.
//
// The state loop loads each listed state through the database (reusing what
// is loaded), writes the node and element blocks of the parts it has not
// written yet, the value blocks of every part, and removes the state again
// unless the caller had it loaded. State and part lookups go through maps
// built once per export, so a long state list costs no quadratic walks.
//
// Every failure after the archive is created abandons it: nothing more is
// written and the archive, written beside its path, is dropped before it
// takes the path's place, so a failed export leaves no KRFx file behind and
// an earlier file of that name as it was. The case, the table of contents
// and the close are checked like every other write: a full disk fails the
// close, and the export with it.

#include "KRFxDatabaseExport/KROKRFxDatabaseExport.h"

#include "KRFxDatabaseExport/KROKRFxDbExpResultBlocksToExport.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFxElementBlock.h"
#include "KRFxBlocks/KROKRFxGeometryBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"
#include "KRFxExport/KROKRFxExport.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <unordered_map>
#include <unordered_set>

// Everything one export shares between its steps. Export makes one per call, and ExportStates,
// ExportState, ExportModel and ExportPart pass it down by reference. Nothing in it survives the
// call, so a second export starts with empty maps and a fresh registry.
struct KRFxDatabaseExport::Run
{
    Run(KRDatabase& database, const KRStateSpec& request) : db(database), requested(request) {}

    // The database and the request are held by reference and must outlive the run. In the
    // whole-database export the request in turn points at arrays local to that overload, which
    // stay alive until the nested call returns.
    KRDatabase& db;
    const KRStateSpec& requested;
    KRDatabaseMetaData* pMeta = nullptr;
    // The states in export order, groups appended.
    KRIntArray aiStates;
    // The pointers lead into the metadata's own state list and own nothing. They stay good as long
    // as that list is not changed during the export.
    std::unordered_map<int, const KRDataStateInfo*> stateInfos;
    // IDs of the states that were in the database before the state loop began. ExportState
    // consults it to decide whether a state is removed again after writing.
    std::unordered_set<int> alreadyLoaded;
    // Part to the block ID its node and element blocks were written under.
    std::map<KRPartID, int> partBlocks;
    // Refilled for each state by PopulateSpecForState. Its lists are pointers to the exporter's
    // own m_aState and m_aiState arrays, so the contents hold for one state and change with the
    // next call.
    KRStateSpec stateSpec;
    // Filled by CreateResultBlocks from the request, handed to the value writers with every part,
    // and written once after the last state.
    KRFxDbExpResultBlocksToExport registry;
    zvl::ref<KRFxGeometryInfoBlock> geometryInfoBlock;
    zvl::ref<KRFxGeometryBlock> geometryBlock;
    // The geometry state of the state being written.
    KRFxGeometryState* pGeometryState = nullptr;
};

namespace {

const char* const kKRFxDatabaseExportLogger = "qln.zvl.unstruct.krfx";

// Flushes after each line, so that progress shows at once even where stdout is buffered, as when
// it is redirected to a file or a pipe.
void KRFxDbExpPrint(const std::string& sLine)
{
    std::fputs(sLine.c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

// The three counters start at 1, and ExportStates sets them back to 1, so one exporter object can
// write several files that are each numbered from the start.
KRFxDatabaseExport::KRFxDatabaseExport()
    : m_logger(zvl::LogManager::instance()->logger(zvl::String(kKRFxDatabaseExportLogger))),
      m_krfxDatabase(nullptr),
      m_iNextBlockID(1),
      m_iNextResultValuesBlockID(1),
      m_iNextTransformationValuesBlockID(1)
{
}

KRFxDatabaseExport::~KRFxDatabaseExport()
{
    delete m_krfxDatabase;
}

void KRFxDatabaseExport::LogError(const zvl::String& sMessage, const zvl::CodeLocation& location) const
{
    if (m_logger && m_logger->isErrorEnabled()) m_logger->error(sMessage, location);
}

// ---- Exports ---------------------------------------------------------------

bool KRFxDatabaseExport::Export(KRDatabase* pDatabase, const KRString& sFileName)
{
    // Builds a request that covers the whole database and passes it to the other overload. Derived
    // results are left out by GetAllBaseResultIDs, except those that other results are derived
    // from in turn.
    ZVL_ASSERT_RETURN(pDatabase && pDatabase->GetMetaData(), false);
    const KRDatabaseMetaData* pMeta = pDatabase->GetMetaData();
    KRIntArray aiStates;
    pMeta->GetAllStateIDs(&aiStates);
    KRResultIDArray aScalars, aVectors, aTensors, aElementResults;
    KRIntArray aiDisplacements, aiVisibilities, aiTransformations;
    GetAllBaseResultIDs(pMeta, &pMeta->GetScalars(), &aScalars);
    GetAllBaseResultIDs(pMeta, &pMeta->GetVectors(), &aVectors);
    GetAllBaseResultIDs(pMeta, &pMeta->GetTensors(), &aTensors);
    GetAllBaseResultIDs(pMeta, &pMeta->GetElementResults(), &aElementResults);
    pMeta->GetAllDisplacementIDs(&aiDisplacements);
    pMeta->GetAllVisibilityIDs(&aiVisibilities);
    pMeta->GetAllTransformationResultIDs(&aiTransformations);
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &aScalars;
    spec.m_paVectorResultIDs = &aVectors;
    spec.m_paTensorResultIDs = &aTensors;
    spec.m_paElementResultIDs = &aElementResults;
    spec.m_paiDisplacementIDs = &aiDisplacements;
    spec.m_paiVisibilityIDs = &aiVisibilities;
    spec.m_paiTransformationIDs = &aiTransformations;
    return Export(aiStates, spec, pDatabase, sFileName);
}

bool KRFxDatabaseExport::Export(const KRIntArray& aiStateIDs, const KRStateSpec& spec, KRDatabase* pDatabase,
                                const KRString& sFileName)
{
    ZVL_ASSERT_RETURN(pDatabase && pDatabase->GetMetaData(), false);
    // Destroyed before the database folder its blocks belong to.
    std::unique_ptr<Run> run(new Run(*pDatabase, spec));
    run->pMeta = pDatabase->GetMetaData();
    const KRDataStateInfoINPArray& infos = run->pMeta->GetStates();
    // Walked from the back so that the first of several infos with the same ID wins. With the IDs
    // 5, 7, 5 the entry for 5 is set from index 2 and then overwritten from index 0.
    for (int i = infos.GetSize() - 1; i >= 0; --i)
    {
        const KRDataStateInfo* pInfo = infos.GetAt(i);
        if (pInfo) run->stateInfos[pInfo->GetID()] = pInfo;
    }
    // A state the database does not know is a misuse; it is refused before
    // any file is made.
    for (int i = 0; i < aiStateIDs.GetNumItems(); ++i)
    {
        const bool bKnown = run->stateInfos.count(aiStateIDs.Get(i)) > 0;
        ZVL_ASSERT_AS(bKnown, "pStateInfo");
        if (!bKnown) return false;
    }
    // Declared in this scope so that it outlives m_krfxDatabase, which is built on it, and is
    // still there for Abandon after the folder object has been deleted.
    std::unique_ptr<KRFxAccess> access(CreateAccess(sFileName));
    if (!access) return false;
    ZVL_ASSERT_AS(!m_krfxDatabase, "!m_krfxDatabase");
    delete m_krfxDatabase;
    m_krfxDatabase = nullptr;
    m_heldBlocks.clear();

    run->aiStates = aiStateIDs;
    // The returned document serves as a success flag here; its content is already in the archive.
    // No database folder is created when this step fails.
    bool bWritten = CreateMainDocument(access.get()).notNull();
    if (bWritten)
    {
        m_krfxDatabase = CreateKRFxDatabase(access.get(), pDatabase);
        // The chain stops at the first failure, so the archive is closed, and with that committed,
        // when all states and blocks have been written. Moving the close forward would let an
        // incomplete file take the path's place.
        bWritten = m_krfxDatabase && ExportStates(*run) && WriteCaseAndClose(access.get(), m_krfxDatabase);
    }
    // Teardown goes from the inside out: first the run with its block references, then the held
    // blocks, then the database folder they were made on. The archive object goes last, when the
    // function returns.
    run.reset();
    m_heldBlocks.clear();
    delete m_krfxDatabase;
    m_krfxDatabase = nullptr;
    if (!bWritten) Abandon(access.get());
    return bWritten;
}

bool KRFxDatabaseExport::ExportStates(Run& run)
{
    // The groups join the list before anything is written, so the state info block describes them
    // and the loop below exports them like the listed states. A request for 10 and 11, both with
    // parent 3, becomes 10, 11, 3.
    AppendStateGroups(run.pMeta, &run.aiStates);
    if (!WriteStateInfoBlock(run.aiStates, run.pMeta)) return false;
    // Created here with the part infos of the metadata but not yet written, since ExportModel
    // still takes out the parts that turn out to have no elements.
    run.geometryInfoBlock = CreateGeometryInfoBlock(run.pMeta);
    if (run.geometryInfoBlock.isNull()) return false;
    // Defined from the request before any state loads; written at the end.
    if (!CreateResultBlocks(run.pMeta, run.requested, &run.registry)) return false;

    m_iNextBlockID = 1;
    m_iNextResultValuesBlockID = 1;
    m_iNextTransformationValuesBlockID = 1;
    run.geometryBlock = new KRFxGeometryBlock(m_krfxDatabase, 1);
    // One geometry slot per model of the metadata. ExportState checks each model's index against
    // this count before it writes into the slot.
    run.geometryBlock->SetGeometryCountPerState(run.pMeta->GetModels().GetSize());
    // This snapshot has to be taken before the loop below loads anything. Otherwise states loaded
    // by the export would pass for the caller's and stay in memory.
    for (int i = 0; i < run.db.GetNumStates(); ++i)
    {
        const KRDataState* pState = run.db.GetState(i);
        ZVL_ASSERT_AS(pState, "pState");
        if (pState) run.alreadyLoaded.insert(pState->GetID());
    }
    for (int i = 0; i < run.aiStates.GetNumItems(); ++i)
    {
        if (!ExportState(run, i)) return false;
    }
    // Written after the state loop because the loop changes it. The registry and the geometry
    // block wait for the same reason: each part of each state is passed to the one and adds a
    // record to the other.
    if (!run.geometryInfoBlock->WriteBlock())
    {
        LogError(zvl::String("Geometry info block write error"), ZVL_CODE_LOCATION);
        return false;
    }
    if (!run.registry.write())
    {
        LogError(zvl::String("Result blocks write error"), ZVL_CODE_LOCATION);
        return false;
    }
    if (!run.geometryBlock->WriteBlock())
    {
        LogError(zvl::String("Geometry block write error"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// Loads one state, writes its models and unloads it. Groups take the same path as other states,
// with a spec whose result lists are empty, so their geometry is written without values.
bool KRFxDatabaseExport::ExportState(Run& run, int iIndex)
{
    const int iStateID = run.aiStates.Get(iIndex);
    const int iNumStates = run.aiStates.GetNumItems();
    const auto found = run.stateInfos.find(iStateID);
    ZVL_ASSERT_AS(found != run.stateInfos.end(), "pStateInfo");
    if (found == run.stateInfos.end()) return false;
    const KRDataStateInfo* pStateInfo = found->second;
    const bool bLoadedBefore = run.alreadyLoaded.count(iStateID) > 0;
    if (pStateInfo->GetGroup())
        KRFxDbExpPrint("Exporting state " + std::to_string(iIndex + 1) + " out of " + std::to_string(iNumStates) +
                       " [this is a state group without results] \n");
    else
        KRFxDbExpPrint("Exporting state (ID " + std::to_string(iStateID) + ") : " + std::to_string(iIndex + 1) +
                       " out of " + std::to_string(iNumStates) + "\n");

    // Must come before AddState, which loads by this spec. The value writers later receive the
    // same spec, so they are asked for what was requested from the database for this state.
    PopulateSpecForState(pStateInfo, run.requested, &run.stateSpec);
    (void)run.db.AddState(iStateID, run.stateSpec, false, nullptr, nullptr);
    // The database logs why a load failed; without the state there is
    // nothing to write, and a file without it would be incomplete.
    KRDataState* pState = run.db.GetStateByID(iStateID);
    if (!pState)
    {
        LogError(zvl::String("State %1 could not be loaded for the export").arg(iStateID), ZVL_CODE_LOCATION);
        return false;
    }
    const int iNumModels = pState->GetNumFEMModels();
    run.pGeometryState = new KRFxGeometryState(iStateID, iNumModels);
    // Once AddState accepts the geometry state, the block owns it and the pointer in the run
    // merely refers to it. If the block refuses it, it still belongs to this method and is deleted
    // here.
    if (!run.geometryBlock->AddState(run.pGeometryState))
    {
        delete run.pGeometryState;
        run.pGeometryState = nullptr;
        LogError(zvl::String("Geometry block write error"), ZVL_CODE_LOCATION);
        return false;
    }
    for (int m = 0; m < iNumModels; ++m)
    {
        const KRDataFEMModel* pModel = pState->GetFEMModel(m);
        if (pModel && pModel->GetGeometry()) run.pGeometryState->SetAPIGeometryID(m, pModel->GetGeometry()->GetID());
    }
    bool bWritten = true;
    for (int m = 0; m < iNumModels && bWritten; ++m)
    {
        const KRDataFEMModel* pModel = pState->GetFEMModel(m);
        if (!pModel) continue;
        const int iGeometryIndex = pState->GetFEMModelIndex(pModel->GetID());
        // Valid indices run from 0 to the count less one: with two models in the metadata, 0 and 1
        // pass and 2 does not. A model with a bad index or without a geometry is passed over and
        // does not fail the export.
        const bool bIndexValid =
            iGeometryIndex >= 0 && iGeometryIndex < run.geometryBlock->GetGeometryCountPerState();
        ZVL_ASSERT_AS(bIndexValid,
                      "iGeometryIndex >= 0 && iGeometryIndex < pGeometryBlock->GetGeometryCountPerState()");
        if (!bIndexValid || !pModel->GetGeometry()) continue;
        bWritten = ExportModel(run, *pState, *pModel, iGeometryIndex);
    }
    // The state goes after all its models are done, whatever the outcome.
    if (!bLoadedBefore) (void)run.db.DeleteStateByID(iStateID);
    return bWritten;
}

// Writes the parts of one model and then brings the model's geometry info in line with what was
// written. The first part that fails ends the method, and the export with it.
bool KRFxDatabaseExport::ExportModel(Run& run, const KRDataState& state, const KRDataFEMModel& model,
                                     int iGeometryIndex)
{
    // The parts are needed non-const, because the surface generator takes a mutable part and adds
    // neighbour information to its elements.
    KRDataFEMGeometry* pGeometry = const_cast<KRDataFEMModel&>(model).GetGeometry();
    std::vector<int> skippedParts;
    const int iNumParts = pGeometry->GetNumParts();
    for (int k = 0; k < iNumParts; ++k)
    {
        KRDataFEMPart* pPart = pGeometry->GetPart(k);
        if (!pPart) continue;
        const KRDataFEMElements* pElements = pPart->GetElements();
        // A part without element nodes gets no blocks and no geometry record. Its ID is noted
        // once, so that the list of part infos can be cleared of it below.
        if (!pElements || pElements->GetNumElementNodes() <= 0)
        {
            if (std::find(skippedParts.begin(), skippedParts.end(), pPart->GetID()) == skippedParts.end())
                skippedParts.push_back(pPart->GetID());
            continue;
        }
        if (!ExportPart(run, state, model, pPart, k, iNumParts, iGeometryIndex)) return false;
    }
    // The part infos of the parts that got no blocks leave the geometry info.
    const KRFxGeometryInfo current = run.geometryInfoBlock->GetGeometryInfo(iGeometryIndex);
    // The info is rebuilt from the entries to keep, which preserves their order. With the part
    // infos 1, 2, 3 and part 2 skipped, the new info holds 1 and 3.
    KRFxGeometryInfo kept;
    for (int i = 0; i < current.GetNumPartInfos(); ++i)
    {
        const KRFxPartInfo info = current.GetPartInfo(i);
        if (std::find(skippedParts.begin(), skippedParts.end(), info.GetID()) == skippedParts.end())
            kept.AddPartInfo(info);
    }
    run.geometryInfoBlock->SetGeometryInfo(iGeometryIndex, kept);
    return true;
}

// Gives one part of one state its geometry record and its values. Nodes and elements are written
// the first time a part key is met; later states refer to those blocks by ID and add nothing but
// values.
bool KRFxDatabaseExport::ExportPart(Run& run, const KRDataState& state, const KRDataFEMModel& model,
                                    KRDataFEMPart* pPart, int iPartIndex, int iNumParts, int iGeometryIndex)
{
    // Replaced for every part, reused blocks included: the value writers
    // take their index maps from it.
    m_surfaceGenerator = KRFxDataFEMPartSurfaceGnerator(pPart);
    KRFxGeometryPart record;
    record.blockType = KRFX_BLOCK_ELEMENTS;
    // The map is keyed by GetPartID, while the record carries the number from GetID. A key that
    // was met before is taken to mean unchanged geometry: nodes and elements are not compared, so
    // the key has to differ whenever they do.
    const KRPartID partKey = pPart->GetPartID();
    const auto found = run.partBlocks.find(partKey);
    if (found != run.partBlocks.end())
    {
        record.blockID = found->second;
        record.partID = pPart->GetID();
    }
    else
    {
        KRFxDbExpPrint("\tWriting part " + std::to_string(iPartIndex + 1) + " out of " + std::to_string(iNumParts) +
                       "\n");
        if (m_settings.m_bExportSurfaceOnly)
        {
            if (!WriteSurfaceBlocks(*pPart)) return false;
        }
        else
        {
            if (!WriteNodes(pPart->GetNodes()))
            {
                LogError(zvl::String("Error writing nodes to KRFx file"), ZVL_CODE_LOCATION);
                return false;
            }
            if (!WriteElementsGrouped(pPart))
            {
                LogError(zvl::String("Error writing elements to KRFx file"), ZVL_CODE_LOCATION);
                return false;
            }
        }
        // The ID is recorded after both blocks have been written, so a later state cannot be
        // pointed at blocks that failed. The counter must not move between the writing and this
        // line.
        record.blockID = m_iNextBlockID;
        record.partID = pPart->GetID();
        run.partBlocks.emplace(partKey, m_iNextBlockID);
    }
    run.pGeometryState->AddGeometryPart(iGeometryIndex, record);
    // The counter moves on for reused parts too, which leaves gaps in the block IDs. Two parts in
    // the first state take 1 and 2; when the second state reuses both, the counter reaches 5, and
    // a new part in the third state gets block 5.
    ++m_iNextBlockID;
    return WriteResultValuesBlocks(pPart->GetID(), run.stateSpec, run.pMeta, &model, run.pGeometryState, &state,
                                   &run.registry);
}

// Writes the part's exterior as a node block and an element block, both under the current
// m_iNextBlockID. ExportPart stores that one number for the pair, so both have to use the same
// value.
bool KRFxDatabaseExport::WriteSurfaceBlocks(const KRDataFEMPart& part)
{
    zvl::ref<KRFxNodeBlock> nodeBlock = new KRFxNodeBlock(m_krfxDatabase, m_iNextBlockID);
    // The IDs passed are those of all part nodes, not of the surface nodes alone; the generator
    // picks the ones it needs. A part without nodes passes null, and so does the matrix, which the
    // generator does not use.
    m_surfaceGenerator.addNodeBlock(nodeBlock.p(), part.GetNodes() ? part.GetNodes()->GetIDArray() : nullptr, nullptr);
    if (!nodeBlock->WriteBlock())
    {
        LogError(zvl::String("Error writing nodes to KRFx file"), ZVL_CODE_LOCATION);
        return false;
    }
    // Lets go of the node block before the element block is built, so that the data of both need
    // not be held in memory together.
    nodeBlock = nullptr;
    zvl::ref<KRFxElementBlock> elementBlock = new KRFxElementBlock(m_krfxDatabase, m_iNextBlockID);
    // Ties the elements to the node block written just before under the same ID. Their
    // connectivity counts within the surface nodes, not within the part's full node list.
    elementBlock->SetNodeBlockID(m_iNextBlockID);
    elementBlock->SetElementNodeIDMapping(false);
    m_surfaceGenerator.addElementBlocks(elementBlock.p());
    if (!elementBlock->WriteBlock())
    {
        LogError(zvl::String("Error writing elements to KRFx file"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxDatabaseExport::WriteCaseAndClose(KRFxAccess* pAccess, KRFxDatabase* pDatabase)
{
    ZVL_ASSERT_RETURN(pAccess && pDatabase, false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot =
        doc->createRootElement(zvl::String("Case"), 1, zvl::String(zvl::XmlDocument::formatNamespaceUri()));
    if (!pRoot)
    {
        LogError(zvl::String("Case write error"), ZVL_CODE_LOCATION);
        return false;
    }
    // The format gives "Database 1" here, and "Case001" for the folder below, where the precision
    // pads the number to three digits.
    pRoot->setAttributeString(zvl::String("Name"), KRZvlConvertApi::toString(KRString::MakeForm("Database %d", 1)));
    pRoot->setAttributeInt(zvl::String("DatabaseID"), pDatabase->GetID());
    pRoot->setAttributeString(zvl::String("Folder"), KRZvlConvertApi::toString(KRString::MakeForm("Case%.3d", 1)));
    pRoot->setAttributeString(zvl::String("FullDatabase"), zvl::String("True"));
    if (!pAccess->AddCase(doc.p(), false))
    {
        LogError(zvl::String("Case write error"), ZVL_CODE_LOCATION);
        return false;
    }
    // Comes after ExportStates has written its blocks and before the close, as an entry added
    // later would no longer reach the archive.
    if (!pDatabase->WriteTOC())
    {
        LogError(zvl::String("Table of contents write error"), ZVL_CODE_LOCATION);
        return false;
    }
    // Every entry is committed here (and the digest computed when asked).
    if (!pAccess->Close())
    {
        LogError(zvl::String("KRFx file close error"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// Accepts null and does not delete the object: both callers hold it in a unique_ptr, which frees
// it afterwards.
void KRFxDatabaseExport::Abandon(KRFxAccess* pAccess)
{
    // The archive is written beside its path and reaches it only when it
    // closes: dropped here, it leaves the path as it was.
    if (pAccess) pAccess->Discard();
}

// ---- Archive, main document and database folder -----------------------------

KRFxAccess* KRFxDatabaseExport::CreateAccess(const KRString& sFileName)
{
    // Opens and configures the archive and passes ownership to the caller, or returns null after
    // logging. The unique_ptr frees the object on the failure paths.
    std::unique_ptr<KRFxAccess> access(new KRFxAccess);
    if (!access->Open(sFileName, KR_ZIP_CREATE))
    {
        LogError(zvl::String("Cannot open KRFx file"), ZVL_CODE_LOCATION);
        return nullptr;
    }
    access->SetCreateSignatureOnClose(m_settings.m_bCreateSignature);
    // By now the archive is open, so a refused password has to abandon it, while a failed Open
    // above has nothing to drop. The password is set before CreateMainDocument writes the first
    // entry.
    if (m_settings.m_bUsePassword && !access->SetPassword(m_settings.m_sPassword))
    {
        LogError(zvl::String("Could not set ZIP archive password"), ZVL_CODE_LOCATION);
        Abandon(access.get());
        return nullptr;
    }
    access->SetArchiveParameters(m_settings.m_iCompressionLevel, 7, 65536, 65536);
    return access.release();
}

zvl::ref<zvl::XmlDocument> KRFxDatabaseExport::CreateMainDocument(KRFxAccess* pAccess)
{
    ZVL_ASSERT_RETURN(pAccess, nullptr);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    // An archive without its main document is no KRFx file: both steps count.
    if (!KRFxExport::CreateMainDocument(doc.p(), m_settings.m_sExportApplication, nullptr, false) ||
        !pAccess->WriteXmlFile(KRString(L"KRF.xml"), *doc, false))
    {
        LogError(zvl::String("Main document write error"), ZVL_CODE_LOCATION);
        return nullptr;
    }
    return doc;
}

// Returns an object the caller must delete; Export keeps it in m_krfxDatabase and deletes it on
// success and failure alike. It refers to the archive and must not outlive it.
KRFxDatabase* KRFxDatabaseExport::CreateKRFxDatabase(KRFxAccess* pAccess, KRDatabase* pDatabase)
{
    ZVL_ASSERT_RETURN(pAccess && pDatabase && pDatabase->GetMetaData(), nullptr);
    const int iFolderIndex = pAccess->GetNextFolderIdx(KRString(), KRString(L"Database"));
    const KRStringArray& asFiles = pDatabase->GetFilenames();
    // The first file name stands for the source of the whole database; a database without files
    // gets an empty name.
    const KRString sSourceName = asFiles.GetNumItems() > 0 ? asFiles.Get(0) : KRString();
    std::unique_ptr<KRFxDatabase> database(new KRFxDatabase(pAccess));
    database->SetWriteASCIIDataFiles(m_settings.m_bWriteAsciiDataFiles);
    const KRDataFEMSimulationInfo& simulationInfo = pDatabase->GetMetaData()->GetSimulationInfo();
    if (!database->Create(pDatabase->GetName(), iFolderIndex, sSourceName, simulationInfo.GetType(),
                          simulationInfo.GetSolutionType(), simulationInfo.GetDescription()))
    {
        LogError(zvl::String("KRFx database creation failed"), ZVL_CODE_LOCATION);
        return nullptr;
    }
    return database.release();
}

// ---- States ------------------------------------------------------------------

void KRFxDatabaseExport::AppendStateGroups(const KRDatabaseMetaData* pMeta, KRIntArray* paiStates)
{
    ZVL_ASSERT_AS(pMeta && paiStates, "pMeta && paiStates");
    if (!pMeta || !paiStates) return;
    const KRDataStateInfoINPArray& infos = pMeta->GetStates();
    std::unordered_map<int, const KRDataStateInfo*> byID;
    for (int i = infos.GetSize() - 1; i >= 0; --i)
    {
        const KRDataStateInfo* pInfo = infos.GetAt(i);
        if (pInfo) byID[pInfo->GetID()] = pInfo;
    }
    // Seeded with the requested states, so a parent that was requested itself is not added again,
    // and a parent shared by several states is added once. States 10, 11, 12 with the parents 3,
    // 3, 10 give 10, 11, 12, 3.
    std::unordered_set<int> listed(paiStates->GetDataPtr(), paiStates->GetDataPtr() + paiStates->GetNumItems());
    // One level: appended parents are not examined themselves.
    const int iNumListed = paiStates->GetNumItems();
    for (int i = 0; i < iNumListed; ++i)
    {
        const auto found = byID.find(paiStates->Get(i));
        ZVL_ASSERT_AS(found != byID.end(), "pStateInfo");
        if (found == byID.end()) continue;
        const int iParentID = found->second->GetParentID();
        // A negative parent ID means no parent. The parent is not looked up here: one that the
        // metadata lacks would be passed over by WriteStateInfoBlock and then make ExportState
        // fail.
        if (iParentID >= 0 && listed.insert(iParentID).second) paiStates->AddGrow(iParentID);
    }
}

// Writes one record per state in the order of the list, groups included. The list must therefore
// already contain the appended groups when this is called.
bool KRFxDatabaseExport::WriteStateInfoBlock(const KRIntArray& aiStates, const KRDatabaseMetaData* pMeta)
{
    ZVL_ASSERT_AS(m_krfxDatabase, "m_krfxDatabase");
    ZVL_ASSERT_RETURN(pMeta && m_krfxDatabase, false);
    const KRDataStateInfoINPArray& infos = pMeta->GetStates();
    std::unordered_map<int, const KRDataStateInfo*> byID;
    for (int i = infos.GetSize() - 1; i >= 0; --i)
    {
        const KRDataStateInfo* pInfo = infos.GetAt(i);
        if (pInfo) byID[pInfo->GetID()] = pInfo;
    }
    zvl::ref<KRFxStateInfoBlock> block = new KRFxStateInfoBlock(m_krfxDatabase, 1);
    for (int i = 0; i < aiStates.GetNumItems(); ++i)
    {
        const auto found = byID.find(aiStates.Get(i));
        ZVL_ASSERT_AS(found != byID.end(), "pStateInfo");
        if (found == byID.end()) continue;
        const KRDataStateInfo& info = *found->second;
        std::unique_ptr<KRFxStateInfo> record(new KRFxStateInfo);
        record->id = info.GetID();
        record->name = info.GetName();
        record->refValue = KRToStoredFloat(info.GetReferenceValue());
        record->refType = info.GetReferenceType();
        record->parentID = info.GetParentID();
        record->group = info.GetGroup();
        record->polygonModel = false;
        record->visiblePartsOnly = false;
        record->firstOrderNodesOnly = false;
        // The block takes ownership of a record it accepts, which is why the pointer is released.
        // A refused record stays with the unique_ptr and is freed at the end of the pass.
        if (block->AddStateInfo(record.get())) (void)record.release();
    }
    if (!block->WriteBlock())
    {
        LogError(zvl::String("State info block write error"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

namespace {

KRFxPartInfo KRFxDbExpPartInfo(const KRDataFEMPartInfo& info)
{
    return KRFxPartInfo(info.GetID(), info.GetParentId(), info.GetName(), info.GetBoundaryCondition());
}

// The part infos of a model whose geometry changes over the states (a
// native file lists one geometry record per geometry step, all for its one
// model): those of every geometry record that serves a geometry ID the
// model has in some state, each part ID once, in record order.
KRFxGeometryInfo KRFxDbExpMergedGeometryInfo(const KRDatabaseMetaData& meta, int iModelID)
{
    // Gathers the model's geometry IDs over all states of the metadata, not just the exported
    // ones. The two ID lists run in parallel: models 1, 2 with geometries 1, 4 mean that model 2
    // uses geometry 4. The shorter list sets the end.
    std::unordered_set<int> geometryIDs;
    const KRDataStateInfoINPArray& states = meta.GetStates();
    for (int i = 0; i < states.GetSize(); ++i)
    {
        const KRDataStateInfo* pState = states.GetAt(i);
        if (!pState) continue;
        const KRIntArray& aiModels = pState->GetModelIDs();
        const KRIntArray& aiGeometries = pState->GetGeometryIDs();
        for (int k = 0; k < aiModels.GetNumItems() && k < aiGeometries.GetNumItems(); ++k)
            if (aiModels.Get(k) == iModelID) geometryIDs.insert(aiGeometries.Get(k));
    }
    KRFxGeometryInfo merged;
    std::unordered_set<int> partIDs;
    const KRDataFEMGeometryInfoINPArray& geometries = meta.GetGeometries();
    for (int g = 0; g < geometries.GetSize(); ++g)
    {
        const KRDataFEMGeometryInfo* pGeoInfo = geometries.GetAt(g);
        ZVL_ASSERT_AS(pGeoInfo, "pGeoInfo");
        if (!pGeoInfo) continue;
        const KRIntArray& aiIDs = pGeoInfo->GetGeometryIDs();
        // A record that names no geometry IDs counts as serving every model, so its parts are
        // merged in each time.
        bool bServes = aiIDs.GetNumItems() == 0;
        for (int k = 0; k < aiIDs.GetNumItems() && !bServes; ++k) bServes = geometryIDs.count(aiIDs.Get(k)) > 0;
        if (!bServes) continue;
        const KRDataFEMPartInfoINPArray& parts = pGeoInfo->GetParts();
        for (int i = 0; i < parts.GetSize(); ++i)
        {
            const KRDataFEMPartInfo* pPartInfo = parts.GetAt(i);
            ZVL_ASSERT_AS(pPartInfo, "pPartInfo");
            // The first record to mention a part ID supplies its info. Records with the parts 1, 2
            // and 2, 3 merge to 1, 2, 3, with part 2 described as in the first.
            if (pPartInfo && partIDs.insert(pPartInfo->GetID()).second) merged.AddPartInfo(KRFxDbExpPartInfo(*pPartInfo));
        }
    }
    return merged;
}

} // namespace

KRFxGeometryInfoBlock* KRFxDatabaseExport::CreateGeometryInfoBlock(const KRDatabaseMetaData* pMetaData)
{
    ZVL_ASSERT_RETURN(pMetaData, nullptr);
    const KRDataFEMModelInfoINPArray& models = pMetaData->GetModels();
    const KRDataFEMGeometryInfoINPArray& geometries = pMetaData->GetGeometries();
    const int iNumModels = models.GetSize();
    // Unreferenced until the caller takes it.
    std::unique_ptr<KRFxGeometryInfoBlock> block(new KRFxGeometryInfoBlock(m_krfxDatabase, 1));
    // The slots have to exist before SetGeometryInfo fills them by model index.
    block->SetGeometryCountPerState(iNumModels);
    // One geometry record per model: record g describes the model at g. A
    // source whose geometry changes over the states has more records than
    // models; each model then gets the parts of all records it uses.
    const bool bOneRecordPerModel = iNumModels == geometries.GetSize();
    for (int g = 0; g < iNumModels; ++g)
    {
        // The counts alone decide. Two models with two records are paired by position; one model
        // with five records gets the merged list.
        if (!bOneRecordPerModel)
        {
            const KRDataFEMModelInfo* pModelInfo = models.GetAt(g);
            if (pModelInfo) block->SetGeometryInfo(g, KRFxDbExpMergedGeometryInfo(*pMetaData, pModelInfo->GetID()));
            continue;
        }
        const KRDataFEMGeometryInfo* pGeoInfo = geometries.GetAt(g);
        ZVL_ASSERT_AS(pGeoInfo, "pGeoInfo");
        if (!pGeoInfo) continue;
        const KRDataFEMPartInfoINPArray& parts = pGeoInfo->GetParts();
        KRFxGeometryInfo info(parts.GetSize());
        for (int i = 0; i < parts.GetSize(); ++i)
        {
            const KRDataFEMPartInfo* pPartInfo = parts.GetAt(i);
            ZVL_ASSERT_AS(pPartInfo, "pPartInfo");
            if (pPartInfo) info.SetPartInfo(i, KRFxDbExpPartInfo(*pPartInfo));
        }
        block->SetGeometryInfo(g, info);
    }
    return block.release();
}

// ---- Per-state spec ---------------------------------------------------

void KRFxDatabaseExport::PopulateSpecForState(const KRDataStateInfo* pStateInfo, const KRStateSpec& requested,
                                              KRStateSpec* pStateSpec)
{
    ZVL_ASSERT_RETURN(pStateInfo && pStateSpec, );
    // The member arrays are emptied first, so nothing of the previous state's selection is carried
    // over, and the group case below can point at them as empty lists.
    m_aStateScalars.SetNumItems(0);
    m_aStateVectors.SetNumItems(0);
    m_aStateTensors.SetNumItems(0);
    m_aStateElementResults.SetNumItems(0);
    m_aiStateDisplacements.SetNumItems(0);
    m_aiStateTransformations.SetNumItems(0);
    m_aiStateVisibilities.SetNumItems(0);
    *pStateSpec = KRStateSpec();
    if (pStateInfo->GetGroup())
    {
        // A group's geometry, and no result.
        pStateSpec->m_paScalarResultIDs = &m_aStateScalars;
        pStateSpec->m_paVectorResultIDs = &m_aStateVectors;
        pStateSpec->m_paTensorResultIDs = &m_aStateTensors;
        pStateSpec->m_paElementResultIDs = &m_aStateElementResults;
        pStateSpec->m_paiDisplacementIDs = &m_aiStateDisplacements;
        pStateSpec->m_paiTransformationIDs = &m_aiStateTransformations;
        pStateSpec->m_paiVisibilityIDs = &m_aiStateVisibilities;
        return;
    }
    // Filters a copy, so the caller's request stays whole for the next state. A request for 1, 2,
    // 3 gives 2, 3 in a state that has 2 and 3, and 1 in a state that has 1 alone. A null request
    // list stays null, which differs from a list filtered down to nothing.
    const auto copyResults = [](const KRResultIDArray* paFrom, KRResultIDArray* paTo, const KRIntArray* paiInState,
                                KRResultIDArray** ppTarget) {
        if (!paFrom) return;
        *paTo = *paFrom;
        RemoveResultIDsNotInState(paTo, paiInState);
        *ppTarget = paTo;
    };
    const auto copyIDs = [](const KRIntArray* paiFrom, KRIntArray* paiTo, const KRIntArray* paiInState,
                            bool bFilter, KRIntArray** ppTarget) {
        if (!paiFrom) return;
        *paiTo = *paiFrom;
        if (bFilter) RemoveResultIDsNotInState(paiTo, paiInState);
        *ppTarget = paiTo;
    };
    copyResults(requested.m_paScalarResultIDs, &m_aStateScalars, pStateInfo->GetScalarResultIDs(),
                &pStateSpec->m_paScalarResultIDs);
    copyResults(requested.m_paVectorResultIDs, &m_aStateVectors, pStateInfo->GetVectorResultIDs(),
                &pStateSpec->m_paVectorResultIDs);
    copyResults(requested.m_paTensorResultIDs, &m_aStateTensors, pStateInfo->GetTensorResultIDs(),
                &pStateSpec->m_paTensorResultIDs);
    copyResults(requested.m_paElementResultIDs, &m_aStateElementResults, pStateInfo->GetElementResultIDs(),
                &pStateSpec->m_paElementResultIDs);
    copyIDs(requested.m_paiDisplacementIDs, &m_aiStateDisplacements, pStateInfo->GetDisplacementResultIDs(), true,
            &pStateSpec->m_paiDisplacementIDs);
    // Visibilities and transformations go through unfiltered, so each state is asked for all the
    // requested IDs, whether it has them or not.
    copyIDs(requested.m_paiVisibilityIDs, &m_aiStateVisibilities, nullptr, false, &pStateSpec->m_paiVisibilityIDs);
    copyIDs(requested.m_paiTransformationIDs, &m_aiStateTransformations, nullptr, false,
            &pStateSpec->m_paiTransformationIDs);
}

void KRFxDatabaseExport::RemoveResultIDsNotInState(KRIntArray* paiIDs, const KRIntArray* paiStateIDs)
{
    // A null state list means that nothing is known about the state's results, and the IDs are
    // left as they are. An empty one removes them all.
    if (!paiIDs || !paiStateIDs) return;
    const std::unordered_set<int> inState(paiStateIDs->GetDataPtr(),
                                          paiStateIDs->GetDataPtr() + paiStateIDs->GetNumItems());
    // Runs backwards because Delete moves the later entries down. With the IDs 4, 7, 9 and a state
    // that has 7, index 2 goes, 1 stays and 0 goes, and no entry is skipped.
    for (int i = paiIDs->GetNumItems() - 1; i >= 0; --i)
    {
        if (!inState.count(paiIDs->Get(i))) paiIDs->Delete(i);
    }
}

void KRFxDatabaseExport::RemoveResultIDsNotInState(KRResultIDArray* paIDs, const KRIntArray* paiStateIDs)
{
    if (!paIDs || !paiStateIDs) return;
    const std::unordered_set<int> inState(paiStateIDs->GetDataPtr(),
                                          paiStateIDs->GetDataPtr() + paiStateIDs->GetNumItems());
    for (int i = paIDs->GetNumItems() - 1; i >= 0; --i)
    {
        // The result ID alone is compared. An entry for one section of a result stays as soon as
        // the state has that result, whatever its sections.
        if (!inState.count(paIDs->Get(i).iID)) paIDs->Delete(i);
    }
}

// ---- Base results --------------------------------------------------------------

namespace {

// (ID, result type) of every result that some scalar or vector is derived
// from.
std::set<std::pair<int, int>> KRFxDbExpDerivationBases(const KRDatabaseMetaData& meta)
{
    std::set<std::pair<int, int>> bases;
    for (const KRDataResultInfoINPArray* paList : {&meta.GetScalars(), &meta.GetVectors()})
    {
        for (int i = 0; i < paList->GetSize(); ++i)
        {
            const KRDataResultInfo* pOther = paList->GetAt(i);
            // The type belongs to the key because a scalar and a vector may carry the same ID. A
            // negative base ID marks a result that is not derived and adds nothing.
            if (pOther && pOther->GetBaseResultID() >= 0)
                bases.emplace(pOther->GetBaseResultID(), static_cast<int>(pOther->GetBaseResultType()));
        }
    }
    return bases;
}

// A result counts as base if it is not derived, or if another is derived from it. If scalar 20
// comes from vector 5, and scalar 21 from scalar 20, then 5 and 20 are base and 21 is not.
bool KRFxDbExpIsBase(const KRDataResultInfo& info, const std::set<std::pair<int, int>>& bases)
{
    return info.GetBaseResultID() < 0 ||
           bases.count(std::make_pair(info.GetID(), static_cast<int>(info.GetResultType()))) > 0;
}

} // namespace

void KRFxDatabaseExport::GetAllBaseResultIDs(const KRDatabaseMetaData* pMeta, const KRDataResultInfoINPArray* paInfos,
                                             KRResultIDArray* paIDs)
{
    ZVL_ASSERT_RETURN(paIDs, );
    // The output is emptied even when there is no info list, so the caller never sees old entries.
    // Without metadata no derivation is known, and just the results that have no base themselves
    // are kept.
    paIDs->SetNumItems(0);
    if (!paInfos) return;
    // The derivation bases are gathered once for the whole list.
    const std::set<std::pair<int, int>> bases = pMeta ? KRFxDbExpDerivationBases(*pMeta) : std::set<std::pair<int, int>>();
    std::set<KRResultID> added;
    for (int i = 0; i < paInfos->GetSize(); ++i)
    {
        const KRDataResultInfo* pInfo = paInfos->GetAt(i);
        ZVL_ASSERT_AS(pInfo, "pInfo");
        if (!pInfo || !KRFxDbExpIsBase(*pInfo, bases)) continue;
        const KRIntArray& aiSections = pInfo->GetResultSectionIDs();
        // A result without sections still makes one pass and is listed with section -1. Result 8
        // with the sections 1 and 3 gives (8, 1) and (8, 3); result 9 without any gives (9, -1).
        for (int s = 0; s < std::max(aiSections.GetNumItems(), 1); ++s)
        {
            const KRResultID id(pInfo->GetID(), aiSections.GetNumItems() > 0 ? aiSections.Get(s) : -1);
            if (added.insert(id).second) paIDs->AddGrow(id);
        }
    }
}

bool KRFxDatabaseExport::IsBaseResult(const KRDataResultInfo* pInfo, const KRDatabaseMetaData* pMeta)
{
    ZVL_ASSERT_RETURN(pInfo, false);
    if (pInfo->GetBaseResultID() < 0) return true;
    // Gathers the derivation bases anew on each call for a derived result. For a whole list
    // GetAllBaseResultIDs does that once. Without metadata a derived result is reported as not
    // base.
    return pMeta && KRFxDbExpIsBase(*pInfo, KRFxDbExpDerivationBases(*pMeta));
}
