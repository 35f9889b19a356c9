// The first two steps of the display pipeline: loading the states the
// model spec names (step 1) and making the frames and display parts that
// show them, with their results bound to the states (step 2). Frames and
// parts of an earlier setup are reused wherever their identity allows, so
// that an update that changes only results rebuilds nothing else.

#include "DisplayModel/KROFrameGenerator.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataElementResults.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "Database/KRODataInterface.h"
#include "DataModel/KRODataState.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseLog.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetDisplayModelUpdateHelper.h"
#include "Foundation/KRONodes.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartContourLines.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KROProgress.h"
#include "Database/KROStateSpec.h"
#include "zvlAssert.h"
#include "zvlLogger.h"
#include "zvlTimer.h"

namespace {

// The level is tested before the text is put together, so calls made per part and per result cost
// little when debug output is off. The format takes the part id as %1 and the result id as %2.
void KRPopulateLogDebug(const zvl::ref<zvl::Logger>& logger, const zvl::String& sFormat, int iPartID, int iResultID = 0)
{
    if (logger && logger->isDebugEnabled())
        logger->debug(zvl::String(sFormat).arg(iPartID).arg(iResultID), ZVL_CODE_LOCATION);
}

// The progress window of entry i of n: [trunc(i * g), trunc((i + 1) * g)]
// with g = 100 / n in single precision.
KRIntRange KRPopulateStartStateWindow(KRProgress* pProgress, int i, int n)
{
    // Both ends are truncated the same way, so one window ends where the next begins: with n = 3,
    // entry 1 covers 33 to 66. n must not be zero, which holds for callers looping over i < n. The
    // returned range has to be handed to SafeEndSubRange on every way out of the caller's loop
    // body.
    const float g = 100.0f / static_cast<float>(n);
    return KRProgress::SafeStartSubRange(pProgress, static_cast<int>(static_cast<float>(i) * g),
                                         static_cast<int>(static_cast<float>(i + 1) * g));
}

// Whether the part's displaced nodes (those of pBound, the displacements
// it is bound to) are another object than pData's, without computing
// pending positions: pending ones become an object of their own.
bool KRPopulateOtherDisplacedNodes(const KRDataPartDisplacements* pBound, const KRDataPartDisplacements* pData)
{
    if (pBound == pData)
        return false;
    // Pending positions are answered with true before GetNodes is reached, which is what keeps
    // this check from computing them. pData must not be null; UpdatePartResults tests it
    // beforehand.
    if (!pBound || pBound->HasPendingPositions() || pData->HasPendingPositions())
        return true;
    // Compares the node objects by address, not their coordinates.
    return pBound->GetNodes() != pData->GetNodes();
}

bool KRPopulateResultIDListed(const KRResultIDArray& aIDs, const KRResultID& id)
{
    for (int i = 0; i < aIDs.GetNumItems(); ++i)
        if (aIDs.Get(i) == id)
            return true;
    return false;
}

// Deletes, last first, the part's result objects whose id is not listed,
// telling logDeleted each id first.
template <class GetResult, class DeleteResult, class LogDeleted>
void KRPopulateDropUnlisted(int iCount, GetResult getResult, DeleteResult deleteResult, const KRResultIDArray& aIDs,
                            LogDeleted logDeleted)
{
    // Going from the end keeps the indices still to be visited valid after a deletion.
    for (int i = iCount - 1; i >= 0; --i)
    {
        const auto* pResult = getResult(i);
        // An empty slot counts as unlisted: it is logged with id -1 and deleted too.
        if (pResult && KRPopulateResultIDListed(aIDs, pResult->GetID()))
            continue;
        logDeleted(pResult ? pResult->GetID().iID : -1);
        deleteResult(i);
    }
}

// Makes the part's fringe scalar or contour-lines object (TResult) show
// the data of id: none without data, a new one when forced or when the one
// held has another id. True when one was made.
template <class TResult, class SetOnPart>
bool KRPopulateBindScalarObject(const TResult* pCurrent, const KRResultID& id, KRDataPartScalarResult* pData,
                                bool bForce, SetOnPart setOnPart)
{
    // A negative id means that no result is chosen. An object left from an earlier setup is
    // removed in that case, and also when the state has no data for the id.
    if (id.iID < 0 || !pData)
    {
        setOnPart(nullptr);
        return false;
    }
    // A kept object is not given pData, so it goes on showing the data it was bound to. A caller
    // that moves the part to another state must therefore pass bForce.
    if (pCurrent && !bForce && pCurrent->GetID() == id)
        return false;
    TResult* pResult = new TResult;
    pResult->SetID(id);
    setOnPart(pResult);
    pResult->SetDataScalarPart(pData);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Step 1

bool KRFrameGenerator::LoadStateSets(KRDatabase* pDatabase, int iStateID, KRError* pError)
{
    // Adds the visible sets to the database, provided its metadata lists the state. The state id
    // serves purely as this gate; the sets to add come from m_aiVisibleSetIDs.
    ZVL_ASSERT_RETURN(pDatabase, false);
    const KRDatabaseMetaData* pMetaData = pDatabase->GetMetaData();
    bool bKnown = false;
    if (pMetaData)
    {
        const KRDataStateInfoINPArray& aStates = pMetaData->GetStates();
        for (int i = 0; i < aStates.GetSize() && !bKnown; ++i)
            bKnown = aStates[i] && aStates[i]->GetID() == iStateID;
    }
    // A state the metadata does not know has no sets to fetch, which counts as success so that the
    // caller goes on with its remaining states.
    if (!bKnown)
        return true;
    return pDatabase->AddSets(&m_aiVisibleSetIDs, pError);
}

// Builds one request from the generator's settings and has the database add each state with it. A
// negative iStateID loads all listed states, otherwise just the one given; an id that is not
// listed succeeds without loading. On failure, states added before the failing one are not taken
// back.
bool KRFrameGenerator::PopulateDataModel(KRProgress* pProgress, int iStateID, bool bReload, KRError* pError)
{
    ZVL_ASSERT_RETURN(m_pFrameSet, false);
    zvl::Timer timer;
    KRDBLogInfo(m_logger, [] { return zvl::String("KRFrameGenerator::PopulateDataModel() called"); });
    KRDatabase* pDatabase = GetDatabase();
    if (!pDatabase)
    {
        KRDBLogError(m_logger, [] { return zvl::String("Database not found: ID: %1").arg(-1); });
        return false;
    }
    if (iStateID >= 0 && m_aiStateIDs.Find(iStateID) < 0)
        return true;

    KRProgress::SafeSetMessage(pProgress, KRString(L"Populating data model..."));
    KRResultIDArray aScalarIDs, aVectorIDs;
    GetScalarIDs(&aScalarIDs, true, true, false);
    GetVectorIDs(&aVectorIDs, true, false);
    KRIntArray aiDisplacementIDs, aiVisibilityIDs;
    GetDisplacementIDs(&aiDisplacementIDs);
    // A negative id means no visibility result, and the request's list then stays empty.
    if (m_iVisibilityResultID >= 0)
        aiVisibilityIDs.AddGrow(m_iVisibilityResultID);
    KRIntArray aiModelIDs = m_aiFEMModelIDs;
    KRResultIDArray aElementIDs = m_aElementResultIDs;
    KRIntArray aiTransformationIDs = m_aiTransformationResultIDs;
    // The spec refers to the arrays by pointer, so they are locals that outlive every AddState
    // call in the loop below. Working on copies also keeps the generator's own lists out of the
    // database's reach.
    KRStateSpec spec;
    spec.m_paiModelIDs = &aiModelIDs;
    spec.m_paScalarResultIDs = &aScalarIDs;
    spec.m_paVectorResultIDs = &aVectorIDs;
    spec.m_paElementResultIDs = &aElementIDs;
    spec.m_paiDisplacementIDs = &aiDisplacementIDs;
    spec.m_paiTransformationIDs = &aiTransformationIDs;
    spec.m_paiVisibilityIDs = &aiVisibilityIDs;

    const int n = m_aiStateIDs.GetNumItems();
    for (int i = 0; i < n; ++i)
    {
        const int s = m_aiStateIDs.Get(i);
        if (iStateID >= 0 && iStateID != s)
            continue;
        // The window follows the position in the full id list even when one state is loaded: state
        // 2 of 4 alone moves the bar from 25 to 50 before the final update.
        const KRIntRange stateWindow = KRPopulateStartStateWindow(pProgress, i, n);
        KRProgress::SafeUpdate(pProgress, 10);
        // Abort is looked at from the second state on, and just when all states are loaded, so the
        // first state is in place by then. Frame set and id list are both cut to one entry to keep
        // them in step: what remains is a still display of the first state.
        if (i > 0 && iStateID < 0 && KRProgress::SafeCheckAbort(pProgress))
        {
            KRProgress::SafeEndSubRange(pProgress, stateWindow);
            m_pFrameSet->SetNumFrames(1);
            m_aiStateIDs.SetNumItems(1);
            KRDBLogInfo(m_logger, [] { return zvl::String("Animation setup aborted."); });
            KRError::SafeSetError(pError, KRError::KR_ERR_ABORTED);
            return false;
        }
        const KRIntRange loadWindow = KRProgress::SafeStartSubRange(pProgress, 10, 60);
        const bool bLoaded = pDatabase->AddState(s, spec, bReload, pProgress, pError);
        // Closed before the result is tested, so the success and failure paths both leave the
        // progress nesting balanced.
        KRProgress::SafeEndSubRange(pProgress, loadWindow);
        if (!bLoaded)
        {
            KRProgress::SafeEndSubRange(pProgress, stateWindow);
            KRDBLogError(m_logger, [s] { return zvl::String("Error reading state ID=%1 from DataModel.").arg(s); });
            return false;
        }
        // Without visible sets the metadata lookup is skipped altogether.
        if (m_aiVisibleSetIDs.GetNumItems() > 0 && !LoadStateSets(pDatabase, s, pError))
        {
            KRProgress::SafeEndSubRange(pProgress, stateWindow);
            KRDBLogError(m_logger, [] { return zvl::String("Error reading sets."); });
            return false;
        }
        KRProgress::SafeUpdate(pProgress, 70);
        KRProgress::SafeEndSubRange(pProgress, stateWindow);
    }
    KRProgress::SafeUpdate(pProgress, 100);
    KRProgress::SafeSetMessage(pProgress, KRString(L"Done."));
    KRDBLogInfo(m_logger, [&] {
        return zvl::String(".. KRFrameGenerator::PopulateDataModel(): Time used: %1").arg(timer.elapsedTime());
    });
    return true;
}

// ---------------------------------------------------------------------------
// Part results

bool KRFrameGenerator::UpdatePartResults(KRPart* pPart, KRDataState* pState, bool bForce, bool* pbDisplacementsChanged)
{
    // Binds one part to the results of one state, kind by kind: fringes, contour lines, vectors,
    // displacements, element results, then the transformation. bForce governs the first three;
    // displacements and element results follow their own rules below. On the early returns
    // *pbDisplacementsChanged is left unwritten, so the caller has to initialise it.
    ZVL_ASSERT_RETURN(pPart && pbDisplacementsChanged, false);
    ZVL_ASSERT_RETURN(pState, false);
    if (!GetDatabase())
        return false;
    const KRPartInstanceID instance = pPart->GetID();
    const int iPartID = instance.iID;

    // Fringes and contour lines: one object each, made anew when forced or
    // when the id changed.
    const KRResultID fringeID = GetEffectiveFringesResultID(pPart->GetFrameSetPartIdent());
    // The fringe result is asked for per part, through the part's identity in the frame set,
    // whereas the contour lines use one id for all parts.
    if (KRPopulateBindScalarObject(pPart->GetScalarResult(), fringeID, pState->GetScalarPart(instance, fringeID), bForce,
                                   [pPart](KRPartScalarResult* p) { pPart->SetScalarResult(p); }))
        KRPopulateLogDebug(m_logger, "Part %1: KRPartScalarResult created.", iPartID);
    if (KRPopulateBindScalarObject(pPart->GetContourLines(), m_contourLinesResultID,
                                   pState->GetScalarPart(instance, m_contourLinesResultID), bForce,
                                   [pPart](KRPartContourLines* p) { pPart->SetContourLines(p); }))
        KRPopulateLogDebug(m_logger, "Part %1: KRPartContourLines created.", iPartID);

    // Vector results: made for every requested id with data, dropped when
    // no longer requested.
    for (int v = 0; v < m_aVectorResultIDs.GetNumItems(); ++v)
    {
        const KRResultID id = m_aVectorResultIDs.Get(v);
        KRDataPartVectorResult* pData = pState->GetVectorPart(instance, id);
        if (!pData)
            continue;
        // When forced, the old object is deleted first, so that the creation step below finds none
        // and makes one bound to this state's data.
        if (bForce && pPart->GetVectorResultByID(id))
        {
            const int iIndex = pPart->GetVectorIndex(id);
            ZVL_ASSERT(iIndex >= 0);
            if (iIndex >= 0)
                pPart->DeleteVectorResult(iIndex);
        }
        if (!pPart->GetVectorResultByID(id))
        {
            KRPartVectorResult* pVector = new KRPartVectorResult;
            pVector->SetID(id);
            pVector->SetDataVectorPart(pData);
            pPart->AddVectorResult(pVector);
            KRPopulateLogDebug(m_logger, "Part %1: KRPartVectorResult created. ID: %2", iPartID, id.iID);
        }
    }
    // Runs after the creation loop and compares against the same id list, so nothing just made is
    // dropped.
    KRPopulateDropUnlisted(
            pPart->GetNumVectorResults(), [pPart](int i) { return pPart->GetVectorResult(i); },
            [pPart](int i) { pPart->DeleteVectorResult(i); }, m_aVectorResultIDs,
            [&](int iResultID) {
                KRPopulateLogDebug(m_logger, "Part %1: KRPartVectorResult deleted. ID: %2", iPartID, iResultID);
            });

    // Displacements, re-bound (and their range recomputed) only when the
    // state's displaced nodes are another object.
    *pbDisplacementsChanged = false;
    // A negative id switches displacements off. That is reported as a change only if the part had
    // some, since only then does its shape differ.
    if (m_iDisplacementID < 0)
    {
        if (pPart->GetDisplacements())
            *pbDisplacementsChanged = true;
        pPart->SetDisplacements(nullptr);
    }
    else
    {
        ZVL_ASSERT(pState->GetFEMModelByPartIndex(pPart->GetPartIndex(), &m_aiFEMModelIDs));
        KRDataPartDisplacements* pData = pState->GetDisplacementPart(instance, m_iDisplacementID);
        // Data without positions is handled like no data: the part is shown undisplaced.
        if (!pData || !pData->HasPositions())
            pPart->SetDisplacements(nullptr);
        else
        {
            if (!pPart->GetDisplacements())
                pPart->SetDisplacements(new KRPartDisplacements);
            KRPartDisplacements* pDisplacements = pPart->GetDisplacements();
            // Positions computed on first use stay pending: the range and
            // the box come from their recipe, in a pass taken when either is
            // first read, so that a display that never draws this state
            // displaced never computes them.
            const bool bRebound = KRPopulateOtherDisplacedNodes(pDisplacements->GetDataPart(), pData);
            // When the nodes are the same object, the binding and its range are kept, which spares
            // a pass over the nodes on updates that change other results.
            if (bRebound)
            {
                pDisplacements->SetDataPart(pData);
                pDisplacements->SetID(m_iDisplacementID);
                // The range is worked out against the part's undisplaced nodes, so the caller must
                // have set the nodes before this method runs.
                pData->ComputeMinMax(pPart->GetNodes());
                KRPopulateLogDebug(m_logger, "Part %1: Displacements updated.", iPartID);
                *pbDisplacementsChanged = true;
            }
            // New displaced positions move the part's box; else it is
            // recomputed only when it is dirty itself.
            if (pData->IsPositionsBoundingBoxDirty() || bRebound)
            {
                // The box of the displaced positions is refreshed first, then the part is forced
                // to renew its own.
                pData->ComputePositionsBoundingBox();
                pPart->ComputeBoundingBox(true);
            }
            else
                pPart->ComputeBoundingBox(false);
        }
    }

    // Element results: every object describes the state passed in, so an
    // existing one is bound to this state's data again (a reused frame
    // showing another state would otherwise keep the old state's values).
    for (int e = 0; e < m_aElementResultIDs.GetNumItems(); ++e)
    {
        const KRResultID id = m_aElementResultIDs.Get(e);
        KRDataPartElementResult* pData = pState->GetElementResultPart(instance, id);
        if (!pData)
            continue;
        KRPartElementResult* pElementResult = pPart->GetElementResultByID(id);
        // Unlike the vectors above, an existing object is kept and given new data, with or without
        // bForce.
        if (!pElementResult)
        {
            pElementResult = new KRPartElementResult;
            pElementResult->SetID(id);
            pPart->AddElementResult(pElementResult);
            KRPopulateLogDebug(m_logger, "Part %1: KRPartElementResult created. ID: %2", iPartID, id.iID);
        }
        // The scale factor belongs to the data, so it is taken over again each time the data is
        // exchanged.
        pElementResult->SetScaleFactor(pData->GetScalingFactor());
        pElementResult->SetDataElementResultPart(pData);
    }
    KRPopulateDropUnlisted(
            pPart->GetNumElementResults(), [pPart](int i) { return pPart->GetElementResult(i); },
            [pPart](int i) { pPart->DeleteElementResult(i); }, m_aElementResultIDs,
            [&](int iResultID) {
                KRPopulateLogDebug(m_logger, "Part %1: KRPartElementResult deleted. ID: %2", iPartID, iResultID);
            });
    // The matrix is updated from the same state as the results, so geometry and values of the part
    // belong together.
    pPart->UpdateCurrentTransformationMatrix(pState);
    return true;
}

// ---------------------------------------------------------------------------
// Step 2

bool KRFrameGenerator::SetupDisplayModelStructures(KRProgress* pProgress, int iStateID, bool bDiscardFrames,
                                                   KRError* pError)
{
    // Makes or reuses one frame per state, gives it one display part per FEM part and binds the
    // results through UpdatePartResults. Mode-shape clones, attributes and legends follow after
    // the loop, and finally results no longer in use are released. The states must already be in
    // the database, which is what PopulateDataModel does.
    ZVL_ASSERT_RETURN(m_pFrameSet, false);
    // A scope object that lives until the function returns, so the early returns are covered as
    // well.
    KRFrameSetDisplayModelUpdateHelper updating(m_pFrameSet);
    zvl::Timer timer;
    KRDBLogInfo(m_logger, [] { return zvl::String("KRFrameGenerator::SetupDisplayModelStructures() called"); });
    KRDatabase* pDatabase = GetDatabase();
    if (!pDatabase)
    {
        KRDBLogError(m_logger, [] { return zvl::String("Database not found: ID: %1").arg(-1); });
        return false;
    }
    // Mode-shape frames are all clones of one state's frame, so a second state or interstate
    // frames cannot be combined with them; CreateModeShapeFrames asserts the latter.
    if (m_iNumModeShapeFrames > 0)
    {
        if (m_aiStateIDs.GetNumItems() != 1)
        {
            KRDBLogError(m_logger, [] { return zvl::String("Mode shape animation requires only one state specified."); });
            return false;
        }
        if (m_iNumInterstateFrames > 0)
        {
            KRDBLogError(m_logger,
                         [] { return zvl::String("Interstate frames is not possible when doing mode shape animation"); });
            return false;
        }
    }

    KRFrame* pFirstFrame = m_pFrameSet->GetNumFrames() > 0 ? m_pFrameSet->GetFrame(0) : nullptr;
    // Frames left from a mode-shape animation are clones: start afresh.
    if (m_iNumModeShapeFrames <= 0 && pFirstFrame && pFirstFrame->GetFrameType() == KR_FRAME_TYPE_MODE_SHAPE)
        bDiscardFrames = true;
    if (bDiscardFrames)
    {
        // The pointer is reset together with the frames, since it refers to one that has just left
        // the set.
        m_pFrameSet->SetNumFrames(0);
        pFirstFrame = nullptr;
    }
    if (iStateID >= 0 && m_aiStateIDs.Find(iStateID) < 0)
        return true;

    KRProgress::SafeSetMessage(pProgress, KRString(L"Generating Display Model..."));
    // The set is sized for all frames, derived ones included, even when a single state is being
    // updated.
    m_pFrameSet->SetNumFrames(GetNumFrames());
    m_pFrameSet->UpdateSetAttributes();
    // The state loop gets the first part of the progress range: a quarter with mode-shape frames,
    // whose cloning takes 25 to 100, half with interstate frames, otherwise all of it.
    const int iLoopShare = m_iNumModeShapeFrames > 0 ? 25 : (m_iNumInterstateFrames > 0 ? 50 : 100);
    const KRIntRange loopWindow = KRProgress::SafeStartSubRange(pProgress, 0, iLoopShare);

    // Starting at -2 makes the first guess -1, which fails the range test and leads to a proper
    // lookup.
    int iPreviousStateIndex = -2;
    const int n = m_aiStateIDs.GetNumItems();
    for (int i = 0; i < n; ++i)
    {
        const int s = m_aiStateIDs.Get(i);
        if (iStateID >= 0 && iStateID != s)
            continue;
        const KRIntRange stateWindow = KRPopulateStartStateWindow(pProgress, i, n);
        // Same rule as in PopulateDataModel: the first state is completed before an abort is
        // accepted, and frames and ids are cut to one together.
        if (i > 0 && iStateID < 0 && KRProgress::SafeCheckAbort(pProgress))
        {
            KRProgress::SafeEndSubRange(pProgress, stateWindow);
            KRProgress::SafeEndSubRange(pProgress, loopWindow);
            m_pFrameSet->SetNumFrames(1);
            m_aiStateIDs.SetNumItems(1);
            KRDBLogInfo(m_logger, [] { return zvl::String("Animation setup aborted."); });
            KRError::SafeSetError(pError, KRError::KR_ERR_ABORTED);
            return false;
        }
        // States loaded in the order of the ids are found next to the last.
        int iStateIndex = iPreviousStateIndex + 1;
        KRDataState* pState = (iStateIndex >= 0 && iStateIndex < pDatabase->GetNumStates())
                                      ? pDatabase->GetState(iStateIndex)
                                      : nullptr;
        // The guess counts only if the id matches, so states held in another order cost a lookup
        // but cannot lead to the wrong state.
        if (!pState || pState->GetID() != s)
        {
            iStateIndex = pDatabase->GetStateIndex(s);
            ZVL_ASSERT(iStateIndex != -1);
            pState = iStateIndex >= 0 ? pDatabase->GetState(iStateIndex) : nullptr;
        }
        iPreviousStateIndex = iStateIndex;
        ZVL_ASSERT(pState);
        // A state that is not in the database is skipped and its frame slot is left as it was; the
        // remaining states are still set up.
        if (!pState)
        {
            KRProgress::SafeEndSubRange(pProgress, stateWindow);
            continue;
        }

        // Leaves room for the interstate frames: with 3 of them, state 2 goes to slot 8.
        // CreateInterpolatedFrames reads the state frames from these same positions, so the two
        // formulas must stay alike.
        const int iFrameIndex = m_iNumInterstateFrames > 0 ? i * (m_iNumInterstateFrames + 1) : i;
        KRFrame* pFrame = m_pFrameSet->GetFrame(iFrameIndex);
        bool bFrameChanged = false;
        // A frame left from an earlier setup is relabelled for the new state, and its parts are
        // then checked one by one for reuse.
        if (pFrame && pFrame->GetDataStateID() != s)
        {
            pFrame->SetDataStateID(s);
            bFrameChanged = true;
        }
        if (!pFrame)
        {
            pFrame = m_pFrameSet->CreateFrame();
            pFrame->SetDataStateID(s);
            m_pFrameSet->SetFrame(iFrameIndex, pFrame);
            bFrameChanged = true;
            KRDBLogInfo(m_logger, [s] { return zvl::String("KRFrame created. StateID: %1").arg(s); });
        }
        // Remembered for the mode-shape step, which needs a frame 0 to clone.
        if (iFrameIndex == 0)
            pFirstFrame = pFrame;

        const int p = pState->GetNumParts(&m_aiFEMModelIDs);
        if (!pFrame->SetNumParts(p))
        {
            // With the parts not allocated, the frame is detached from its state before giving up.
            pFrame->SetDataState(nullptr);
            KRProgress::SafeEndSubRange(pProgress, stateWindow);
            KRProgress::SafeEndSubRange(pProgress, loopWindow);
            return false;
        }
        bool bPartsChanged = false;
        for (int j = 0; j < p; ++j)
        {
            KRDataFEMPart* pDataPart = pState->GetFEMPart(j, &m_aiFEMModelIDs);
            ZVL_ASSERT(pDataPart);
            const KRPartInstanceID instance = pState->GetPartInstanceID(j, &m_aiFEMModelIDs);
            KRPart* pPart = pFrame->GetPart(j);
            // Parts are reused across states as long as they show the same
            // part of the same model (the geometry may change).
            if (pPart && (pPart->GetID().iID != instance.iID || pPart->GetID().iModelID != instance.iModelID))
            {
                pFrame->SetPart(j, nullptr);
                pPart = nullptr;
            }
            if (!pPart)
            {
                pPart = m_pFrameSet->CreatePart();
                if (!pPart)
                {
                    // Both windows are open at this point and are closed from the inner to the
                    // outer.
                    KRProgress::SafeEndSubRange(pProgress, stateWindow);
                    KRProgress::SafeEndSubRange(pProgress, loopWindow);
                    return false;
                }
                pFrame->SetPart(j, pPart);
                pPart->SetID(instance);
                bPartsChanged = true;
                KRPopulateLogDebug(m_logger, "Part %1: Created", pDataPart ? pDataPart->GetID() : -1);
            }
            // A missing FEM part is tolerated: the display part then gets a null matrix, data part
            // and nodes, which clears what a reused part held before.
            pPart->SetPartTransformationMatrix(pDataPart ? pDataPart->GetTransformationMatrix() : nullptr);
            pPart->SetDataPart(pDataPart);
            // Set again for reused parts, since the reuse test compares just iID and iModelID and
            // the rest of the instance id may differ.
            pPart->SetID(instance);
            KRNodes* pNodes = pDataPart ? pDataPart->GetNodes() : nullptr;
            pPart->SetNodes(pNodes);
            // Brought up to date before UpdatePartResults, which works out the box of the part
            // that uses these nodes.
            if (pNodes && pNodes->IsBoundingBoxDirty())
                pNodes->ComputeBoundingBox();
            bool bDisplacementsChanged = false;
            // Forced, because a reused part may have shown another state; its fringe, contour-line
            // and vector objects must not keep that state's data.
            UpdatePartResults(pPart, pState, true, &bDisplacementsChanged);
            if (bDisplacementsChanged)
                bPartsChanged = true;
        }
        pFrame->FlagBoundingBoxDirty();
        // Cuts, iso objects and traces depend on the frame's geometry, so they are dropped when
        // the state, a part or the displaced nodes changed. An update that changes other results
        // leaves them in place.
        if (bFrameChanged || bPartsChanged)
        {
            pFrame->DeleteAllCutPlanes();
            pFrame->DeleteAllIsoSurfaces();
            pFrame->DeleteAllIsoVolumes();
            pFrame->DeleteAllParticleTraces();
            pFrame->DeleteAllCutSurfaces();
        }
        pFrame->SetDataState(pState);
        KRProgress::SafeEndSubRange(pProgress, stateWindow);
    }
    KRDBLogInfo(m_logger, [&] { return zvl::String("State loop finished. Time: %1").arg(timer.elapsedTime()); });
    KRProgress::SafeEndSubRange(pProgress, loopWindow);

    // Comes after the loop because the clones copy frame 0 as it stands now, with parts and
    // results bound. Clean parameters leave the existing clones untouched.
    if (m_iNumModeShapeFrames > 0 && pFirstFrame && m_bModeShapeAnimationParamsDirty)
    {
        const KRIntRange modeShapeWindow = KRProgress::SafeStartSubRange(pProgress, iLoopShare, 100);
        CreateModeShapeFrames(pProgress);
        KRProgress::SafeEndSubRange(pProgress, modeShapeWindow);
    }
    // Attributes and legends are refreshed once all frames are in the set, so new parts and clones
    // are included.
    m_pFrameSet->UpdatePartAttributes();
    UpdateScalarAndItemColorLegends();
    UpdatePartLegend();
    UpdateResultsSettings();

    // Results no frame of this set shows any more may be released.
    KRResultIDArray aScalarIDs, aVectorIDs;
    // The same calls and flags as in PopulateDataModel, so the results registered as used are the
    // ones that were requested. Registration must come before DeleteUnreferencedItems, or results
    // this frame set still shows could be released.
    GetScalarIDs(&aScalarIDs, true, true, false);
    GetVectorIDs(&aVectorIDs, true, false);
    pDatabase->RegisterClientResultUsage(m_pFrameSet, aScalarIDs, aVectorIDs);
    // Releasing is skipped for a database that has no data interface.
    if (pDatabase->GetInterface())
        pDatabase->DeleteUnreferencedItems();
    pDatabase->ClearStaleFlags();

    KRProgress::SafeUpdate(pProgress, 100);
    KRProgress::SafeSetMessage(pProgress, KRString(L"Done."));
    KRDBLogInfo(m_logger, [&] {
        return zvl::String(".. KRFrameGenerator::SetupDisplayModelStructures(): Time used: %1")
                .arg(timer.elapsedTime());
    });
    return true;
}

// ---------------------------------------------------------------------------
// Steps 1 to 3 in one call

bool KRFrameGenerator::GenerateDisplayModel(int iFrameIndex, KRProgress* pProgress, bool bDiscardFrames, bool bReload,
                                            KRError* pError)
{
    // Runs load, structure and render-data steps in that order, stopping at the first that fails,
    // with progress split into 0 to 50, 51 to 60 and 61 to 100. A negative iFrameIndex means all
    // frames.
    ZVL_ASSERT_RETURN(m_pFrameSet, false);
    KRIntRange window = KRProgress::SafeStartSubRange(pProgress, 0, 50);
    // Later mode-shape frames are clones of frame 0: only their render data
    // is built.
    if (m_iNumModeShapeFrames <= 0 || iFrameIndex <= 0)
    {
        // Stays -1 for a negative frame index, which both steps below take as all states.
        int iStateID = -1;
        if (iFrameIndex >= 0)
        {
            // The frame index comes from the host and, with interstate
            // frames, may pass the end of the state ids.
            if (iFrameIndex >= m_aiStateIDs.GetNumItems())
            {
                KRDBLogError(m_logger, [&] {
                    return zvl::String("No state id at frame index %1 (%2 state ids).")
                            .arg(iFrameIndex)
                            .arg(m_aiStateIDs.GetNumItems());
                });
                KRProgress::SafeEndSubRange(pProgress, window);
                return false;
            }
            iStateID = m_aiStateIDs.Get(iFrameIndex);
        }
        if (!PopulateDataModel(pProgress, iStateID, bReload, pError))
        {
            KRProgress::SafeEndSubRange(pProgress, window);
            return false;
        }
        KRProgress::SafeEndSubRange(pProgress, window);
        window = KRProgress::SafeStartSubRange(pProgress, 51, 60);
        bool bSetUp = false;
        {
            // The inner block ends this scope object before UpdateVizModel starts;
            // SetupDisplayModelStructures nests one of its own inside it.
            KRFrameSetDisplayModelUpdateHelper updating(m_pFrameSet);
            bSetUp = SetupDisplayModelStructures(pProgress, iStateID, bDiscardFrames, pError);
        }
        if (!bSetUp)
        {
            KRProgress::SafeEndSubRange(pProgress, window);
            return false;
        }
    }
    // Closes whichever window is open: the second after a setup, or the first when a later
    // mode-shape frame skipped both steps.
    KRProgress::SafeEndSubRange(pProgress, window);
    window = KRProgress::SafeStartSubRange(pProgress, 61, 100);
    const bool bUpdated = UpdateVizModel(iFrameIndex, pProgress, false);
    // Only a failure that coincides with an abort request is reported as aborted; for other
    // failures the return value is the sole sign given here.
    if (!bUpdated && KRProgress::SafeCheckAbort(pProgress))
        KRError::SafeSetError(pError, KRError::KR_ERR_ABORTED);
    KRProgress::SafeEndSubRange(pProgress, window);
    return bUpdated;
}

// Does the same work as GenerateDisplayModel, but passes no error object, so callers learn success
// or failure and not the cause.
bool KRFrameGenerator::ParallelGenerateDisplayModel(int iFrameIndex, KRProgress* pProgress, bool bDiscardFrames,
                                                    bool bReload)
{
    return GenerateDisplayModel(iFrameIndex, pProgress, bDiscardFrames, bReload, nullptr);
}
