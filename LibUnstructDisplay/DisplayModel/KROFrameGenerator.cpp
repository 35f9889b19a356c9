// The frame generator's model spec: the id lists with their
// add/delete/set patterns, the mode-shape options and the dirty flag that
// makes the next setup rebuild the mode-shape frames, the per-part fringe
// overrides, the id queries of the loaders and the element visibility mask.

#include "DisplayModel/KROFrameGenerator.h"

#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DataModel/KROImage.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROZvlPartOptimizerSplitBatches.h"
#include "zvlAssert.h"
#include "zvlLogManager.h"

namespace {

// Makes the list hold iID alone, or nothing when iID is negative, so a caller can pass -1 to clear
// a selection. The single-value setters for states, FEM models, visible sets and transformations
// share this rule.
void KRGeneratorSetSingleID(KRIntArray& aiList, int iID)
{
    aiList.SetNumItems(0);
    if (iID >= 0)
        aiList.AddGrow(iID);
}

// The KRResultID counterpart of KRGeneratorSetSingleID. Only the iID field decides whether the id
// counts as a result; the id is then stored whole.
void KRGeneratorSetSingleResultID(KRResultIDArray& aList, const KRResultID& id)
{
    aList.SetNumItems(0);
    if (id.iID >= 0)
        aList.AddGrow(id);
}

// Returns the index of id in the list, whether it was there before or has just been appended. With
// the list [A, B], adding A gives 0 and sets *pbAdded to false, while adding C gives 2 and sets it
// to true. pbAdded may be null when the caller doesn't care.
int KRGeneratorAddUniqueResultID(KRResultIDArray& aList, const KRResultID& id, bool* pbAdded)
{
    const int iFound = aList.Find(id, 0);
    // Must be written before the early return below, so that the flag is set on the duplicate path
    // too.
    if (pbAdded)
        *pbAdded = iFound < 0;
    if (iFound >= 0)
        return iFound;
    aList.AddGrow(id);
    return aList.GetNumItems() - 1;
}

// Removes every occurrence of id and reports whether there was at least one. An id that isn't in
// the list leaves it unchanged and gives false.
bool KRGeneratorDeleteResultID(KRResultIDArray& aList, const KRResultID& id)
{
    bool bDeleted = false;
    int iIndex = aList.Find(id, 0);
    while (iIndex >= 0)
    {
        aList.Delete(iIndex, 1);
        bDeleted = true;
        // The search resumes at iIndex, not iIndex + 1, because the deletion moved the next item
        // into that slot. In [A, B, B] the first B goes from index 1, the second slides down to 1
        // and is found there; starting one further on would skip it.
        iIndex = aList.Find(id, iIndex);
    }
    return bDeleted;
}

} // namespace

// The initializers give every plain member a value before the body runs; Reset then applies the
// same defaults again, so a default changed here must be changed there as well or it is lost.
KRFrameGenerator::KRFrameGenerator(KRFrameSet* pFrameSet)
    : m_itemColorSource(KR_ITEM_COLOR_SOURCE_NONE),
      m_iItemColorSourceID(-1),
      m_iDisplacementID(-1),
      m_iVisibilityResultID(-1),
      m_iNumModeShapeFrames(0),
      m_bModeShapeBounce(true),
      m_bModeShapeOnlyPositive(false),
      m_iNumInterstateFrames(0),
      m_modeShapeInterpolationType(KR_MODE_SHAPE_INTERPOLATION_SINE),
      m_bModeShapeInterpolateScalars(false),
      m_setMode(KR_SET_MODE_NONE),
      m_pFrameSet(nullptr),
      m_bRemoveInnerSurfaces(true),
      m_bUseFirstOrderSurfaces(false),
      m_bModeShapeAnimationParamsDirty(true),
      m_bReuseEqualPartsBetweenFrames(true)
{
    m_logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
    Reset();
    // Reset doesn't touch m_pFrameSet, so a later call to it keeps the generator attached to its
    // frame set and database.
    m_pFrameSet = pFrameSet;
}

KRFrameGenerator::~KRFrameGenerator() = default;

void KRFrameGenerator::SetPartOptimizerSplitBatches(KRZvlPartOptimizerSplitBatches* pBatches)
{
    m_partOptimizerSplitBatches = pBatches;
}

// Returns the id lists and options to their defaults, with -1 or a default KRResultID standing for
// "nothing selected".
void KRFrameGenerator::Reset()
{
    m_aiStateIDs.SetNumItems(0);
    m_aiFEMModelIDs.SetNumItems(0);
    m_aiVisibleSetIDs.SetNumItems(0);
    m_itemColorSource = KR_ITEM_COLOR_SOURCE_NONE;
    m_iItemColorSourceID = -1;
    m_fringeResultID = KRResultID();
    m_contourLinesResultID = KRResultID();
    m_iDisplacementID = -1;
    m_aVectorResultIDs.SetNumItems(0);
    m_aElementResultIDs.SetNumItems(0);
    m_iVisibilityResultID = -1;
    m_aiTransformationResultIDs.SetNumItems(0);
    m_iNumModeShapeFrames = 0;
    m_bModeShapeBounce = true;
    m_bModeShapeOnlyPositive = false;
    m_iNumInterstateFrames = 0;
    m_modeShapeInterpolationType = KR_MODE_SHAPE_INTERPOLATION_SINE;
    m_bModeShapeInterpolateScalars = false;
    m_setMode = KR_SET_MODE_NONE;
    m_bRemoveInnerSurfaces = true;
    m_bUseFirstOrderSurfaces = false;
    // The flag goes to true, not false: after a reset, mode-shape frames built from the earlier
    // settings no longer match the generator.
    m_bModeShapeAnimationParamsDirty = true;
    m_bReuseEqualPartsBetweenFrames = true;
}

KRDatabase* KRFrameGenerator::GetDatabase()
{
    ZVL_ASSERT_RETURN(m_pFrameSet, nullptr);
    return m_pFrameSet->GetDatabase();
}

const KRDatabase* KRFrameGenerator::GetDatabase() const
{
    ZVL_ASSERT_RETURN(m_pFrameSet, nullptr);
    // In a const method m_pFrameSet is a constant pointer to a non-const object, so a plain call
    // would prefer a non-const overload of GetDatabase. The cast selects the const one and keeps
    // the result read-only.
    return static_cast<const KRFrameSet*>(m_pFrameSet)->GetDatabase();
}

// Gives -1 when there is no database to ask, so callers needn't check for one first.
int KRFrameGenerator::GetDatabaseID() const
{
    const KRDatabase* pDatabase = GetDatabase();
    return pDatabase ? pDatabase->GetID() : -1;
}

// ---------------------------------------------------------------------------
// Id lists

void KRFrameGenerator::GetStateIDs(KRIntArray* paiStateIDs) const
{
    ZVL_ASSERT_RETURN(paiStateIDs, );
    *paiStateIDs = m_aiStateIDs;
}

void KRFrameGenerator::SetStateIDs(const KRIntArray& aiStateIDs)
{
    // Unlike the mode-shape option setters, this one doesn't compare old and new values, so
    // passing an identical list still marks the mode-shape frames for rebuilding.
    m_aiStateIDs = aiStateIDs;
    m_bModeShapeAnimationParamsDirty = true;
}

void KRFrameGenerator::SetStateID(int iStateID)
{
    KRGeneratorSetSingleID(m_aiStateIDs, iStateID);
    if (iStateID >= 0)
        m_bModeShapeAnimationParamsDirty = true;
}

int KRFrameGenerator::AddStateID(int iStateID, bool* pbAdded)
{
    return m_aiStateIDs.AddUniqueGrow(iStateID, pbAdded);
}

bool KRFrameGenerator::DeleteStateID(int iStateID)
{
    return m_aiStateIDs.DeleteByValue(iStateID);
}

void KRFrameGenerator::GetFEMModelIDs(KRIntArray* paiFEMModelIDs) const
{
    ZVL_ASSERT_RETURN(paiFEMModelIDs, );
    *paiFEMModelIDs = m_aiFEMModelIDs;
}

void KRFrameGenerator::SetFEMModelID(int iFEMModelID)
{
    KRGeneratorSetSingleID(m_aiFEMModelIDs, iFEMModelID);
}

int KRFrameGenerator::AddFEMModelID(int iFEMModelID, bool* pbAdded)
{
    return m_aiFEMModelIDs.AddUniqueGrow(iFEMModelID, pbAdded);
}

bool KRFrameGenerator::DeleteFEMModelID(int iFEMModelID)
{
    return m_aiFEMModelIDs.DeleteByValue(iFEMModelID);
}

void KRFrameGenerator::GetVisibleSetIDs(KRIntArray* paiVisibleSetIDs) const
{
    ZVL_ASSERT_RETURN(paiVisibleSetIDs, );
    *paiVisibleSetIDs = m_aiVisibleSetIDs;
}

void KRFrameGenerator::SetVisibleSetID(int iSetID)
{
    KRGeneratorSetSingleID(m_aiVisibleSetIDs, iSetID);
}

int KRFrameGenerator::AddVisibleSetID(int iSetID, bool* pbAdded)
{
    return m_aiVisibleSetIDs.AddUniqueGrow(iSetID, pbAdded);
}

bool KRFrameGenerator::DeleteVisibleSetID(int iSetID)
{
    return m_aiVisibleSetIDs.DeleteByValue(iSetID);
}

void KRFrameGenerator::GetTransformationResultIDs(KRIntArray* paiTransformationResultIDs) const
{
    ZVL_ASSERT_RETURN(paiTransformationResultIDs, );
    *paiTransformationResultIDs = m_aiTransformationResultIDs;
}

void KRFrameGenerator::SetTransformationResultID(int iID)
{
    KRGeneratorSetSingleID(m_aiTransformationResultIDs, iID);
}

int KRFrameGenerator::AddTransformationResultID(int iID, bool* pbAdded)
{
    return m_aiTransformationResultIDs.AddUniqueGrow(iID, pbAdded);
}

bool KRFrameGenerator::DeleteTransformationResultID(int iID)
{
    return m_aiTransformationResultIDs.DeleteByValue(iID);
}

void KRFrameGenerator::GetVectorResultIDs(KRResultIDArray* paVectorResultIDs) const
{
    ZVL_ASSERT_RETURN(paVectorResultIDs, );
    *paVectorResultIDs = m_aVectorResultIDs;
}

void KRFrameGenerator::SetVectorResultID(const KRResultID& id)
{
    // Replaces the whole selection with one vector result; an id with a negative iID leaves the
    // list empty. Use AddVectorResultID to extend the selection instead.
    KRGeneratorSetSingleResultID(m_aVectorResultIDs, id);
}

int KRFrameGenerator::AddVectorResultID(const KRResultID& id, bool* pbAdded)
{
    return KRGeneratorAddUniqueResultID(m_aVectorResultIDs, id, pbAdded);
}

bool KRFrameGenerator::DeleteVectorResultID(const KRResultID& id)
{
    return KRGeneratorDeleteResultID(m_aVectorResultIDs, id);
}

void KRFrameGenerator::GetElementResultIDs(KRResultIDArray* paElementResultIDs) const
{
    ZVL_ASSERT_RETURN(paElementResultIDs, );
    *paElementResultIDs = m_aElementResultIDs;
}

void KRFrameGenerator::SetElementResultID(const KRResultID& id)
{
    KRGeneratorSetSingleResultID(m_aElementResultIDs, id);
}

int KRFrameGenerator::AddElementResultID(const KRResultID& id, bool* pbAdded)
{
    return KRGeneratorAddUniqueResultID(m_aElementResultIDs, id, pbAdded);
}

bool KRFrameGenerator::DeleteElementResultID(const KRResultID& id)
{
    return KRGeneratorDeleteResultID(m_aElementResultIDs, id);
}

// ---------------------------------------------------------------------------
// Results and mode-shape options

void KRFrameGenerator::SetFringeResultID(const KRResultID& id)
{
    m_fringeResultID = id;
    // With no mode-shape frames in use there is nothing to rebuild. Skipping the flag loses
    // nothing, because SetNumModeShapeFrames raises it itself when the count later moves away from
    // zero.
    if (m_iNumModeShapeFrames > 0)
        m_bModeShapeAnimationParamsDirty = true;
}

void KRFrameGenerator::SetContourLinesResultID(const KRResultID& id)
{
    m_contourLinesResultID = id;
    if (m_iNumModeShapeFrames > 0)
        m_bModeShapeAnimationParamsDirty = true;
}

void KRFrameGenerator::SetNumModeShapeFrames(int iNumFrames)
{
    // The comparison has to come before the assignment below, or the two values would always be
    // equal and the flag would never be raised. The same order holds in the other mode-shape
    // setters, where setting an unchanged value costs no rebuild.
    if (iNumFrames != m_iNumModeShapeFrames)
        m_bModeShapeAnimationParamsDirty = true;
    m_iNumModeShapeFrames = iNumFrames;
}

void KRFrameGenerator::SetModeShapeBounce(bool bBounce)
{
    if (bBounce != m_bModeShapeBounce)
        m_bModeShapeAnimationParamsDirty = true;
    m_bModeShapeBounce = bBounce;
}

void KRFrameGenerator::SetModeShapeOnlyPositive(bool bOnlyPositive)
{
    if (bOnlyPositive != m_bModeShapeOnlyPositive)
        m_bModeShapeAnimationParamsDirty = true;
    m_bModeShapeOnlyPositive = bOnlyPositive;
}

void KRFrameGenerator::SetModeShapeInterpolationType(KRModeShapeInterpolationType type)
{
    if (type != m_modeShapeInterpolationType)
        m_bModeShapeAnimationParamsDirty = true;
    m_modeShapeInterpolationType = type;
}

void KRFrameGenerator::SetModeShapeInterpolateScalars(bool bInterpolate)
{
    if (bInterpolate != m_bModeShapeInterpolateScalars)
        m_bModeShapeAnimationParamsDirty = true;
    m_bModeShapeInterpolateScalars = bInterpolate;
}

int KRFrameGenerator::GetNumFrames() const
{
    // Mode-shape frames take precedence: their count is the answer however many states are
    // selected, and interstate frames are then ignored.
    if (m_iNumModeShapeFrames > 0)
        return m_iNumModeShapeFrames;
    const int n = m_aiStateIDs.GetNumItems();
    // Interstate frames go into the gaps between neighbouring states, and n states have n - 1
    // gaps. Five states with three interstate frames give 5 + 4 * 3 = 17 frames; a single state
    // has no gap and stays at 1. The n > 0 test keeps an empty list from yielding a negative
    // count.
    if (m_iNumInterstateFrames > 0 && n > 0)
        return n + (n - 1) * m_iNumInterstateFrames;
    return n;
}

// ---------------------------------------------------------------------------
// Per-part fringes

void KRFrameGenerator::SetOverridePartFringesResultID(const KRFrameSetPartIdent& part, const KRResultID& id)
{
    // Adds an entry for the part or overwrites the one it has. Storing a default KRResultID keeps
    // the entry in the map, but GetEffectiveFringesResultID then treats the part as having no
    // override.
    m_overrideFringes[part] = id;
}

KRResultID KRFrameGenerator::GetEffectiveFringesResultID(const KRFrameSetPartIdent& part) const
{
    // Uses find rather than operator[], which would insert an empty entry for each part asked
    // about and can't be called on the map in a const method.
    const auto it = m_overrideFringes.find(part);
    if (it != m_overrideFringes.end() && it->second != KRResultID())
        return it->second;
    return m_fringeResultID;
}

// Returns a newly allocated array that the caller must delete; it is never null but may be empty.
// Ids aren't made unique, so two parts overridden with the same result contribute it twice.
KRResultIDArray* KRFrameGenerator::GetAllFringesResultIDs() const
{
    KRResultIDArray* paIDs = new KRResultIDArray;
    if (m_fringeResultID.iID >= 0)
        paIDs->AddGrow(m_fringeResultID);
    for (const auto& entry : m_overrideFringes)
    {
        if (entry.second.iID >= 0)
            paIDs->AddGrow(entry.second);
    }
    return paIDs;
}

// ---------------------------------------------------------------------------
// Id queries

bool KRFrameGenerator::FeatureResultsWanted(bool bAlways) const
{
    const KRDatabase* pDatabase = GetDatabase();
    // Without a database or its metadata the mode falls back to 0, which differs from 1, so
    // feature results count as wanted. bAlways overrides the mode altogether.
    const KRDatabaseMetaData* pMeta = pDatabase ? pDatabase->GetMetaData() : nullptr;
    const int iMode = pMeta ? static_cast<int>(pMeta->GetFeatureExtractionMode()) : 0;
    return bAlways || iMode != 1;
}

void KRFrameGenerator::GetScalarIDs(KRResultIDArray* paScalarIDs, bool bIncludeFringes, bool bIncludeContourLines,
                                    bool bAlwaysIncludeFeatureResults) const
{
    ZVL_ASSERT_RETURN(paScalarIDs, );
    // Earlier contents of the caller's array are dropped, so the result holds just what this call
    // collects.
    paScalarIDs->Free();
    if (bIncludeFringes)
    {
        // The fringe id and the overrides may be unset here. They are added unchecked, since
        // DeleteNoResults at the end takes out such entries in one go.
        paScalarIDs->AddUniqueGrow(m_fringeResultID);
        for (const auto& entry : m_overrideFringes)
            paScalarIDs->AddUniqueGrow(entry.second);
    }
    if (bIncludeContourLines)
        paScalarIDs->AddUniqueGrow(m_contourLinesResultID);
    if (FeatureResultsWanted(bAlwaysIncludeFeatureResults))
    {
        // Each manager lists its ids into an array it empties first.
        const KRFrameSet* pFrameSet = m_pFrameSet;
        // One scratch array serves all five managers, so each batch must be merged into
        // paScalarIDs before the next manager is asked, or it would be lost. AddUniqueGrow keeps a
        // scalar used by several features, or also shown as fringes, from being listed twice.
        KRResultIDArray aFeatureIDs;
        pFrameSet->GetIsoSurfaceManager()->GetAllReferencedScalarIDs(&aFeatureIDs, true);
        paScalarIDs->AddUniqueGrow(aFeatureIDs);
        pFrameSet->GetIsoVolumeManager()->GetAllReferencedScalarIDs(&aFeatureIDs, true);
        paScalarIDs->AddUniqueGrow(aFeatureIDs);
        pFrameSet->GetCutPlaneManager()->GetAllReferencedScalarIDs(&aFeatureIDs);
        paScalarIDs->AddUniqueGrow(aFeatureIDs);
        pFrameSet->GetCutSurfaceManager()->GetAllReferencedScalarIDs(&aFeatureIDs);
        paScalarIDs->AddUniqueGrow(aFeatureIDs);
        pFrameSet->GetParticleTraceManager()->GetAllReferencedScalarIDs(&aFeatureIDs, true);
        paScalarIDs->AddUniqueGrow(aFeatureIDs);
    }
    paScalarIDs->DeleteNoResults();
}

// Works like GetScalarIDs, but the generator's own contribution is the list of selected vector
// results. The same feature extraction rule decides whether the managers are asked.
void KRFrameGenerator::GetVectorIDs(KRResultIDArray* paVectorIDs, bool bIncludeVectorResults,
                                    bool bAlwaysIncludeFeatureResults) const
{
    ZVL_ASSERT_RETURN(paVectorIDs, );
    paVectorIDs->Free();
    if (bIncludeVectorResults)
        paVectorIDs->AddUniqueGrow(m_aVectorResultIDs);
    if (FeatureResultsWanted(bAlwaysIncludeFeatureResults))
    {
        const KRFrameSet* pFrameSet = m_pFrameSet;
        KRResultIDArray aFeatureIDs;
        pFrameSet->GetIsoSurfaceManager()->GetAllReferencedVectorIDs(&aFeatureIDs);
        paVectorIDs->AddUniqueGrow(aFeatureIDs);
        pFrameSet->GetIsoVolumeManager()->GetAllReferencedVectorIDs(&aFeatureIDs);
        paVectorIDs->AddUniqueGrow(aFeatureIDs);
        pFrameSet->GetCutPlaneManager()->GetAllReferencedVectorIDs(&aFeatureIDs);
        paVectorIDs->AddUniqueGrow(aFeatureIDs);
        pFrameSet->GetCutSurfaceManager()->GetAllReferencedVectorIDs(&aFeatureIDs);
        paVectorIDs->AddUniqueGrow(aFeatureIDs);
        pFrameSet->GetParticleTraceManager()->GetAllReferencedVectorIDs(&aFeatureIDs);
        paVectorIDs->AddUniqueGrow(aFeatureIDs);
    }
    paVectorIDs->DeleteNoResults();
}

void KRFrameGenerator::GetDisplacementIDs(KRIntArray* paiDisplacementIDs) const
{
    ZVL_ASSERT_RETURN(paiDisplacementIDs, );
    // -1 is the one negative value allowed, meaning no displacement, so the output holds either no
    // id or exactly one.
    ZVL_ASSERT(m_iDisplacementID >= -1);
    paiDisplacementIDs->SetNumItems(0);
    if (m_iDisplacementID != -1)
        paiDisplacementIDs->AddGrow(m_iDisplacementID);
}

// ---------------------------------------------------------------------------
// Element visibility

unsigned char KRFrameGenerator::GetElementVisibleMask() const
{
    // Selects the element flags that matter for visibility; GetElementVisibleCriterion gives the
    // values they should have, as in (flags & mask) == criterion. A bit set in the mask but not in
    // the criterion must therefore be clear on a visible element.
    unsigned char ubMask = 0;
    // The hidden flag appears in the mask only and never in the criterion, so elements carrying it
    // fail the test.
    if (m_iVisibilityResultID >= 0)
        ubMask |= KR_ELEMENT_FLAG_HIDDEN;
    // Both set modes look at the membership flag and differ only in the criterion. Showing members
    // asks for the bit to be set; hiding members leaves it out of the criterion, so members drop
    // out and the rest stay.
    if (m_setMode == KR_SET_MODE_SHOW_MEMBERS || m_setMode == KR_SET_MODE_HIDE_MEMBERS)
        ubMask |= KR_ELEMENT_FLAG_IN_VISIBLE_SET;
    if (IsScalarFilteringEnabledForAnyPart())
        ubMask |= KR_ELEMENT_FLAG_PASSES_SCALAR_FILTER;
    return ubMask;
}

unsigned char KRFrameGenerator::GetElementVisibleCriterion() const
{
    // Each bit set here must also be set in GetElementVisibleMask under the same condition. A
    // criterion bit outside the mask could never be matched, and no element would be visible.
    unsigned char ubCriterion = 0;
    if (m_setMode == KR_SET_MODE_SHOW_MEMBERS)
        ubCriterion |= KR_ELEMENT_FLAG_IN_VISIBLE_SET;
    if (IsScalarFilteringEnabledForAnyPart())
        ubCriterion |= KR_ELEMENT_FLAG_PASSES_SCALAR_FILTER;
    return ubCriterion;
}

bool KRFrameGenerator::IsScalarFilteringEnabledForPart(const KRFrameSetPartIdent& part) const
{
    ZVL_ASSERT_RETURN(m_pFrameSet, false);
    // Looks up the settings of the result the part really shows, its override if it has one and
    // otherwise the general fringe. A result without settings counts as unfiltered.
    const KRScalarSettings* pSettings =
        static_cast<const KRFrameSet*>(m_pFrameSet)->GetScalarSettings(GetEffectiveFringesResultID(part));
    return pSettings && pSettings->IsFilteringEnabled();
}

// The fringes result and every per-part override: as many lookups as there
// are overrides, not one per part slot (the mask is read once per frame
// and by every feature).
bool KRFrameGenerator::IsScalarFilteringEnabledForAnyPart() const
{
    ZVL_ASSERT_RETURN(m_pFrameSet, false);
    const KRFrameSet* pFrameSet = m_pFrameSet;
    const KRScalarSettings* pFringes = pFrameSet->GetScalarSettings(KR_NO_RESULT_ID);
    if (pFringes && pFringes->IsFilteringEnabled())
        return true;
    for (const auto& entry : m_overrideFringes)
    {
        const KRScalarSettings* pSettings = pFrameSet->GetScalarSettings(entry.second);
        // An override without settings is passed over, and the first one with filtering enabled
        // ends the search.
        if (pSettings && pSettings->IsFilteringEnabled())
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Maintenance

bool KRFrameGenerator::RemoveInvalidSpecifications()
{
    // With no database there is nothing to check the ids against, so the specification is left as
    // it is and false is returned. True means the check ran, not that something was removed.
    KRDatabase* pDatabase = GetDatabase();
    if (!pDatabase)
        return false;
    const KRDatabaseMetaData* pMeta = pDatabase->GetMetaData();
    ZVL_ASSERT_RETURN(pMeta, false);
    KRIntArray aiAll;
    pMeta->GetAllStateIDs(&aiAll);
    m_aiStateIDs.Intersect(aiAll);
    // If none of the selected states survives, the first available one takes their place, so the
    // model keeps a state to show. The second test guards Get(0) when the database has no states.
    if (m_aiStateIDs.GetNumItems() == 0 && aiAll.GetNumItems() > 0)
        SetStateID(aiAll.Get(0));
    pMeta->GetAllFEMModelIDs(&aiAll);
    m_aiFEMModelIDs.Intersect(aiAll);
    // Models fall back differently from states: when no selected model remains, all available ones
    // are taken instead of just the first.
    if (m_aiFEMModelIDs.GetNumItems() == 0)
        m_aiFEMModelIDs = aiAll;
    if (!pMeta->GetScalars().GetByID(m_fringeResultID.iID))
        m_fringeResultID = KRResultID();
    if (!pMeta->GetScalars().GetByID(m_contourLinesResultID.iID))
        m_contourLinesResultID = KRResultID();
    if (!pMeta->GetDisplacements().GetByID(m_iDisplacementID))
        m_iDisplacementID = -1;
    pMeta->GetAllTransformationResultIDs(&aiAll);
    m_aiTransformationResultIDs.Intersect(aiAll);
    pMeta->GetAllVectorIDs(&aiAll);
    // Runs from the end so that a deletion shifts only items already checked. aiAll holds plain
    // integers, so a vector result is judged by its iID alone and Intersect can't be used as for
    // the other lists.
    for (int i = m_aVectorResultIDs.GetNumItems() - 1; i >= 0; --i)
    {
        if (aiAll.Find(m_aVectorResultIDs.Get(i).iID) < 0)
            m_aVectorResultIDs.Delete(i, 1);
    }
    return true;
}

bool KRFrameGenerator::HasEqualGeometrySpecification(const KRFrameGenerator* pOther) const
{
    ZVL_ASSERT_RETURN(pOther, false);
    // Only the FEM model selection counts as geometry here; generators that differ in states,
    // results or visible sets still compare as equal.
    return m_aiFEMModelIDs == pOther->m_aiFEMModelIDs;
}

// Takes over the other generator's selections but keeps its own m_pFrameSet, so GetDatabase still
// answers for the frame set this generator belongs to.
void KRFrameGenerator::CopyData(KRFrameGenerator* pOther)
{
    ZVL_ASSERT_RETURN(pOther, );
    m_aiStateIDs = pOther->m_aiStateIDs;
    m_aiFEMModelIDs = pOther->m_aiFEMModelIDs;
    m_aiVisibleSetIDs = pOther->m_aiVisibleSetIDs;
    m_fringeResultID = pOther->m_fringeResultID;
    m_contourLinesResultID = pOther->m_contourLinesResultID;
    m_iDisplacementID = pOther->m_iDisplacementID;
    m_aVectorResultIDs = pOther->m_aVectorResultIDs;
    m_aElementResultIDs = pOther->m_aElementResultIDs;
    m_aiTransformationResultIDs = pOther->m_aiTransformationResultIDs;
    m_itemColorSource = pOther->m_itemColorSource;
    m_iItemColorSourceID = pOther->m_iItemColorSourceID;
    m_setMode = pOther->m_setMode;
    m_bRemoveInnerSurfaces = pOther->m_bRemoveInnerSurfaces;
    m_bUseFirstOrderSurfaces = pOther->m_bUseFirstOrderSurfaces;
}
