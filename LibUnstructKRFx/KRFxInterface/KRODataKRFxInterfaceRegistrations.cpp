// Registration of a KRFx case's stored display items (cutting planes,
// isosurfaces, isovolumes) in the frame set's feature managers, so that the
// frames ask this interface for their geometry instead of computing it. The
// managers belong to the display layer above this reader: they are reached
// through the registries that the database layer declares
// (Database/KROStoredFeatureRegistry.h).
//
// New blocks carry each item's settings themselves. Legacy items carry only
// their geometry; their settings come from the case's legacy property
// groups, read once per call on first need into a local group object and
// freed with it. The IDs items enter under are the IDs the geometry lookups
// find them by, and an item whose ID the manager refuses (two stored items
// with one ID) is skipped: its settings must not land on the item that holds
// the ID already. Property values are applied only when present with the
// type their ID has; the archive is not trusted to hold anything else.

#include "KRFxInterface/KRODataKRFxInterface.h"

#include "Foundation/KROColor.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROImage.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxProperties/KROKRFxLegacyGroupLookups.h"
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsosurfaceBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KROPlane.h"
#include "LegacyProperties/KROPropertyValue.h"
#include "Database/KROStoredFeatureRegistry.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <vector>

namespace {

// Part types of a part-attributes group that the registrations read.
constexpr int KRFX_REG_PART_ISOSURFACE = KRFxLegacyGroupLookups::PART_TYPE_ISOSURFACE;
constexpr int KRFX_REG_PART_CUTTING_PLANE = KRFxLegacyGroupLookups::PART_TYPE_CUTTING_PLANE;
constexpr int KRFX_REG_PART_ISOVOLUME = KRFxLegacyGroupLookups::PART_TYPE_ISOVOLUME;
// A cutting plane's legacy draw style that hides its surface.
constexpr int KRFX_REG_DRAW_STYLE_HIDDEN = 5;
const KRByteColor s_krfxRegFringeGrey(150, 150, 150);

// The first value of the id when it has the type the id's values have; a
// value of another type counts as absent.
const KRPropertyValue* KRFxRegValue(const KRLegacyPropertyGroupAPI& group, int iPropertyID, KRPropertyType eType)
{
    const KRPropertyValue* pValue = group.GetPropertyByID(iPropertyID);
    return pValue && pValue->GetPropertyType() == eType ? pValue : nullptr;
}

// The legacy part colour, else the diffuse front colour; false when the
// group holds neither.
bool KRFxRegPartColor(const KRLegacyPropertyGroupAPI& group, KRByteColor* pColor)
{
    const KRPropertyValue* pValue = KRFxRegValue(group, KR_PC_PA_PART_COLOR, KR_PT_BYTE_COLOR);
    if (!pValue) pValue = KRFxRegValue(group, KR_PC_PA_DIFFUSE_FRONT, KR_PT_BYTE_COLOR);
    if (!pValue) return false;
    *pColor = pValue->GetByteColor();
    return true;
}

// The colour of a legacy isosurface or isovolume from its part attributes:
// grey when fringes are drawn and no mapped scalar says what with.
template <class TAttributes>
void KRFxRegApplyLegacyIsoColor(const KRLegacyPropertyGroupAPI& group, KRResultID mapScalarID,
                                TAttributes* pAttributes)
{
    KRByteColor color;
    if (KRFxRegPartColor(group, &color)) pAttributes->SetColor(color);
    const KRPropertyValue* pFringes = KRFxRegValue(group, KR_PB_PA_DRAW_FRINGE_COLORS, KR_PT_BOOL);
    if (pFringes && pFringes->GetBool() && mapScalarID.iID < 0) pAttributes->SetColor(s_krfxRegFringeGrey);
}

// The settings of a new-format block that every kind shares.
template <class TBlock, class TParameters, class TAttributes>
void KRFxRegApplyBlockSettings(const TBlock& block, TParameters* pParameters, TAttributes* pAttributes)
{
    pParameters->SetMapScalarID(KRResultID(block.GetMapScalarResultID(), -1));
    pParameters->SetMapVectorID(KRResultID(block.GetMapVectorResultID(), -1));
    pParameters->SetPrecomputed(true);
    pAttributes->SetColor(block.GetSurfaceColor());
    pAttributes->SetOpacity(block.GetOpacity());
    pAttributes->SetSpecularIntensity(block.GetSpecularIntensity());
    pAttributes->SetDrawStyleFromString(block.GetDrawStyle());
}

// Calls f(block) for each block of the kind, read, of the case, in block
// order; blocks that do not read and blocks of other cases are skipped.
// f answers false to end the walk.
template <class TBlock, class F>
void KRFxRegForEachBlock(KRFxDatabase* pDatabase, KRFxBlockType eType, int iCaseID, const char* pszPresent, F f)
{
    const int iNumBlocks = pDatabase->GetNumBlocks(eType);
    for (int i = 0; i < iNumBlocks; ++i)
    {
        auto* pBlock = dynamic_cast<TBlock*>(pDatabase->GetBlockByIndex(eType, i));
        ZVL_ASSERT_AS(pBlock, pszPresent);
        if (!pBlock || !pBlock->ReadBlock() || pBlock->GetCaseID() != iCaseID) continue;
        if (!f(*pBlock)) return;
    }
}

// The same for the legacy items of one item type.
template <class F>
void KRFxRegForEachLegacyItem(KRFxDatabase* pDatabase, KRFxPrecomputedType eItemType, int iCaseID, F f)
{
    KRFxRegForEachBlock<KRFxPrecomputedItemBlock>(pDatabase, KRFX_BLOCK_PRECOMPUTED_ITEM, iCaseID, "pBlock",
                                                  [&](KRFxPrecomputedItemBlock& item) {
                                                      if (item.GetItemType() == eItemType) f(item);
                                                      return true;
                                                  });
}

} // namespace

// ---------------------------------------------------------------------------
// Legacy group lookups

const KRLegacyPropertyGroupAPI* KRDataKRFxInterface::FindFeatureExtractionGroup(const KRLegacyPropertyGroupAPI& groups,
                                                                                int iClassType, int iID)
{
    for (int i = 0; i < groups.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* pGroup = groups.GetGroup(i);
        ZVL_ASSERT_MSG(pGroup, "pGroup");
        if (pGroup && pGroup->GetClassType() == iClassType && pGroup->GetContext(1) == iID) return pGroup;
    }
    return nullptr;
}

const KRLegacyPropertyGroupAPI* KRDataKRFxInterface::FindPartAttributesBlock(const KRLegacyPropertyGroupAPI& groups,
                                                                             int iPartType, int iID)
{
    for (int i = 0; i < groups.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* pGroup = groups.GetGroup(i);
        ZVL_ASSERT_MSG(pGroup, "pGroup");
        if (pGroup && pGroup->GetClassType() == KR_CT_PART_ATTRIBUTES && pGroup->GetContext(1) == iPartType &&
            pGroup->GetContext(3) == iID)
            return pGroup;
    }
    return nullptr;
}

namespace {

bool KRFxRegGeometryVisible(const KRLegacyPropertyGroupAPI& groups, int iPartType, int iID)
{
    for (int i = 0; i < groups.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* pGroup = groups.GetGroup(i);
        if (!pGroup || pGroup->GetClassType() != KR_CT_PART_ATTRIBUTES || pGroup->GetContext(1) != iPartType ||
            pGroup->GetContext(3) != iID)
            continue;
        bool bVisible = true;
        if (KRFxLegacyGroupLookups::DecidesGeometryVisibility(*pGroup, &bVisible)) return bVisible;
    }
    return true;
}

} // namespace

bool KRDataKRFxInterface::IsIsoSurfaceGeometryVisible(const KRLegacyPropertyGroupAPI& groups, int iID)
{
    return KRFxRegGeometryVisible(groups, KRFX_REG_PART_ISOSURFACE, iID);
}

bool KRDataKRFxInterface::IsIsoVolumeGeometryVisible(const KRLegacyPropertyGroupAPI& groups, int iID)
{
    return KRFxRegGeometryVisible(groups, KRFX_REG_PART_ISOVOLUME, iID);
}

void KRDataKRFxInterface::ReadStoredItemGroups(KRLegacyPropertyGroupAPI* pGroups)
{
    // A case without legacy properties leaves the object empty; asking again
    // for the next item costs a look at its case document only.
    if (m_pAccess && pGroups->GetNumGroups() == 0)
        static_cast<void>(ReadLegacyPropertiesFromArchive(m_currentCase.m_iID, pGroups));
}

template <class TManager>
int KRDataKRFxInterface::AddStoredItem(TManager* pManager, int iID, const char* pszKind, int iBlockID)
{
    // IDs below -1 name nothing a manager can hold.
    const int iIndex = iID >= -1 ? pManager->Add(iID, false) : -1;
    if (iIndex < 0)
    {
        LogError(zvl::String("Stored %1 (ID %2) not registered: the manager refuses its ID (block ID %3) (DB ID %4)")
                     .arg(zvl::String(pszKind))
                     .arg(iID)
                     .arg(iBlockID)
                     .arg(m_pDatabase->GetID()),
                 ZVL_CODE_LOCATION);
    }
    return iIndex;
}

// ---------------------------------------------------------------------------
// Cutting planes

void KRDataKRFxInterface::AddPrecomputedCuttingPlanes(KRStoredCutPlaneRegistry* pCutplaneManager)
{
    ZVL_ASSERT_MSG(pCutplaneManager, "pCutplaneManager");
    if (!pCutplaneManager || !m_pDatabase) return;
    const int iCaseID = m_currentCase.m_iID;

    KRFxRegForEachBlock<KRFxPrecomputedCuttingPlaneBlock>(
        m_pDatabase, KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, iCaseID, "pcBlock",
        [&](KRFxPrecomputedCuttingPlaneBlock& block) {
            const int iIndex = AddStoredItem(pCutplaneManager, GetStoredFeatureKey(&block), "cutting plane",
                                             block.GetID());
            if (iIndex < 0) return true;
            KRCutPlaneParameters* pParams = pCutplaneManager->GetParameters(iIndex);
            KRStoredCutPlaneLook* pAttr = pCutplaneManager->GetAttributes(iIndex);
            ZVL_ASSERT_MSG(pParams && pAttr, "pParams && pAttr");
            if (!pParams || !pAttr) return true;
            pParams->SetPos(block.GetPoint());
            pParams->SetNormal(block.GetNormal());
            // A spacing that is no positive length (the block's default 0
            // among them) leaves the manager's.
            if (block.GetGridSpacing() > 0.0) pParams->SetGridSpacing(block.GetGridSpacing(), false);
            KRFxRegApplyBlockSettings(block, pParams, pAttr);
            pAttr->SetShowVectors(true);
            pAttr->SetShowRegGridVectors(true);
            pAttr->SetShowSurface(block.GetShowSurface());
            pAttr->SetUseClipping(block.GetUseClipping());
            pAttr->SetShowRegGridLines(block.GetGridLinesVisible());
            return true;
        });

    if (m_pDatabase->GetNumBlocks(KRFX_BLOCK_PRECOMPUTED_ITEM) == 0) return;

    zvl::ref<KRLegacyPropertyGroupAPI> groups(new KRLegacyPropertyGroupAPI);
    std::vector<int> aiAssociatedClipPlanes;
    KRFxRegForEachLegacyItem(m_pDatabase, KRFX_PRECOMPUTED_CUTPLANE, iCaseID, [&](KRFxPrecomputedItemBlock& item) {
        const int iItemID = item.GetItemID();
        const int iIndex = AddStoredItem(pCutplaneManager, iItemID, "cutting plane", item.GetID());
        if (iIndex < 0) return;
        KRCutPlaneParameters* pParams = pCutplaneManager->GetParameters(iIndex);
        KRStoredCutPlaneLook* pAttr = pCutplaneManager->GetAttributes(iIndex);
        ZVL_ASSERT_MSG(pParams && pAttr, "pParams && pAttr");
        if (!pParams || !pAttr) return;
        ReadStoredItemGroups(groups.p());
        if (const KRLegacyPropertyGroupAPI* pGroup = FindFeatureExtractionGroup(*groups, KR_CT_CUTPLANE, iItemID))
        {
            if (const KRPropertyValue* p = KRFxRegValue(*pGroup, KR_PV_CP_POSITION, KR_PT_VECTOR))
                pParams->SetPos(p->GetVector());
            if (const KRPropertyValue* p = KRFxRegValue(*pGroup, KR_PV_CP_NORMAL, KR_PT_VECTOR))
                pParams->SetNormal(p->GetVector());
            if (const KRPropertyValue* p = KRFxRegValue(*pGroup, KR_PR_CP_MAP_SCALAR_RES_ID, KR_PT_RESULT_ID))
                pParams->SetMapScalarID(KRResultID(p->GetResultID().iID, -1));
            const KRPropertyValue* pShowVectors = KRFxRegValue(*pGroup, KR_PB_CP_SHOW_REG_GRID_VECTORS, KR_PT_BOOL);
            if (!pShowVectors || pShowVectors->GetBool())
            {
                if (const KRPropertyValue* p = KRFxRegValue(*pGroup, KR_PR_CP_MAP_VECTOR_RES_ID, KR_PT_RESULT_ID))
                    pParams->SetMapVectorID(KRResultID(p->GetResultID().iID, -1));
            }
            const KRPropertyValue* pSpacing = KRFxRegValue(*pGroup, KR_PF_CP_GRID_SPACING, KR_PT_FLOAT);
            if (pSpacing && pSpacing->GetFloat() > 0.0f)
                pParams->SetGridSpacing(static_cast<double>(pSpacing->GetFloat()), false);
            const KRPropertyValue* pClip = KRFxRegValue(*pGroup, KR_PI_CP_ASSOCIATED_CLIP_PLANE_ID, KR_PT_INT);
            if (pClip && pClip->GetInt() >= 0)
            {
                aiAssociatedClipPlanes.push_back(pClip->GetInt());
                pAttr->SetUseClipping(true);
            }
        }
        if (const KRLegacyPropertyGroupAPI* pGroup =
                FindPartAttributesBlock(*groups, KRFX_REG_PART_CUTTING_PLANE, iItemID))
        {
            KRByteColor color;
            if (KRFxRegPartColor(*pGroup, &color)) pAttr->SetColor(color);
            const KRPropertyValue* pStyle = KRFxRegValue(*pGroup, KR_PI_PA_DRAW_STYLE, KR_PT_INT);
            if (pStyle && pStyle->GetInt() == KRFX_REG_DRAW_STYLE_HIDDEN) pAttr->SetShowSurface(false);
        }
        pParams->SetPrecomputed(true);
    });

    // Enabled clip planes that no legacy cutting plane names, in group order.
    ReadStoredItemGroups(groups.p());
    std::vector<KRPlane> aClipPlanes;
    for (int i = 0; i < groups->GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* pGroup = groups->GetGroup(i);
        if (!pGroup || pGroup->GetClassType() != KR_CT_CLIPPING_SETTINGS) continue;
        bool bNamed = false;
        for (int iClipID : aiAssociatedClipPlanes) bNamed = bNamed || iClipID == pGroup->GetContext(1);
        if (bNamed) continue;
        const KRPropertyValue* apCoefficients[4] = {KRFxRegValue(*pGroup, KR_PF_CS_PLANE_A, KR_PT_FLOAT),
                                                    KRFxRegValue(*pGroup, KR_PF_CS_PLANE_B, KR_PT_FLOAT),
                                                    KRFxRegValue(*pGroup, KR_PF_CS_PLANE_C, KR_PT_FLOAT),
                                                    KRFxRegValue(*pGroup, KR_PF_CS_PLANE_D, KR_PT_FLOAT)};
        const KRPropertyValue* pEnabled = KRFxRegValue(*pGroup, KR_PB_CS_ENABLE_PLANE, KR_PT_BOOL);
        if (!apCoefficients[0] || !apCoefficients[1] || !apCoefficients[2] || !apCoefficients[3] || !pEnabled ||
            !pEnabled->GetBool())
            continue;
        aClipPlanes.emplace_back(apCoefficients[0]->GetFloat(), apCoefficients[1]->GetFloat(),
                                 apCoefficients[2]->GetFloat(), apCoefficients[3]->GetFloat());
    }

    // Each clip plane clips with the cutting plane of its normal whose
    // position has the smallest signed distance to it (behind it wins over
    // on it), the first on ties.
    for (const KRPlane& clip : aClipPlanes)
    {
        KRVector normal;
        clip.GetNormal(&normal);
        int iPicked = -1;
        double dBest = 1e308;
        for (int i = 0; i < pCutplaneManager->GetNumPlanes(); ++i)
        {
            const KRCutPlaneParameters* pParams = pCutplaneManager->GetParameters(i);
            if (!pParams || !KRVectorsEqual(pParams->GetNormal(), normal)) continue;
            const double dDistance = clip.GetDistance(pParams->GetPos());
            if (dDistance < dBest)
            {
                dBest = dDistance;
                iPicked = i;
            }
        }
        if (KRStoredCutPlaneLook* pAttr = iPicked >= 0 ? pCutplaneManager->GetAttributes(iPicked) : nullptr)
            pAttr->SetUseClipping(true);
    }
}

// ---------------------------------------------------------------------------
// Legacy isosurfaces and isovolumes: one walk, the kind's IDs

struct KRDataKRFxInterface::LegacyIsoKind
{
    KRFxPrecomputedType eItemType;
    int iClassType;
    int iPartType;
    // The iso result, then the mapped scalar (which wins), the mapped vector;
    // taken with their stored sections.
    int iIsoResultProperty;
    int iMapScalarProperty;
    int iMapVectorProperty;
    const char* pszKind;
};

template <class TManager, class FApply>
void KRDataKRFxInterface::AddLegacyIsoItems(TManager* pManager, const LegacyIsoKind& kind, FApply fApplyGroup)
{
    zvl::ref<KRLegacyPropertyGroupAPI> groups(new KRLegacyPropertyGroupAPI);
    KRFxRegForEachLegacyItem(m_pDatabase, kind.eItemType, m_currentCase.m_iID, [&](KRFxPrecomputedItemBlock& item) {
        const int iItemID = item.GetItemID();
        const int iIndex = AddStoredItem(pManager, iItemID, kind.pszKind, item.GetID());
        if (iIndex < 0) return;
        auto* pParams = pManager->GetParameters(iIndex);
        ZVL_ASSERT_MSG(pParams, "pParams");
        if (!pParams) return;
        ReadStoredItemGroups(groups.p());
        if (const KRLegacyPropertyGroupAPI* pGroup = FindFeatureExtractionGroup(*groups, kind.iClassType, iItemID))
        {
            for (int iProperty : {kind.iIsoResultProperty, kind.iMapScalarProperty})
            {
                if (const KRPropertyValue* p = KRFxRegValue(*pGroup, iProperty, KR_PT_RESULT_ID))
                    pParams->SetMapScalarID(p->GetResultID());
            }
            if (const KRPropertyValue* p = KRFxRegValue(*pGroup, kind.iMapVectorProperty, KR_PT_RESULT_ID))
                pParams->SetMapVectorID(p->GetResultID());
            fApplyGroup(*pGroup, KRFxRegGeometryVisible(*groups, kind.iPartType, iItemID), pParams,
                        pManager->GetAttributes(iIndex));
        }
        if (const KRLegacyPropertyGroupAPI* pGroup = FindPartAttributesBlock(*groups, kind.iPartType, iItemID))
        {
            auto* pAttr = pManager->GetAttributes(iIndex);
            ZVL_ASSERT_MSG(pAttr, "pAttr");
            if (pAttr) KRFxRegApplyLegacyIsoColor(*pGroup, pParams->GetMapScalarID(), pAttr);
        }
        pParams->SetPrecomputed(true);
    });
}

// ---------------------------------------------------------------------------
// Isosurfaces

void KRDataKRFxInterface::AddPrecomputedIsosurfaces(KRStoredIsoSurfaceRegistry* pIsosurfaceManager)
{
    ZVL_ASSERT_MSG(pIsosurfaceManager, "pIsosurfaceManager");
    if (!pIsosurfaceManager || !m_pDatabase) return;
    const int iCaseID = m_currentCase.m_iID;

    KRFxRegForEachBlock<KRFxPrecomputedIsosurfaceBlock>(
        m_pDatabase, KRFX_BLOCK_PRECOMPUTED_ISOSURFACE, iCaseID, "pcBlock",
        [&](KRFxPrecomputedIsosurfaceBlock& block) {
            const int iIndex =
                AddStoredItem(pIsosurfaceManager, GetStoredFeatureKey(&block), "isosurface", block.GetID());
            if (iIndex < 0) return true;
            KRIsoSurfaceParameters* pParams = pIsosurfaceManager->GetParameters(iIndex);
            KRStoredIsoSurfaceLook* pAttr = pIsosurfaceManager->GetAttributes(iIndex);
            ZVL_ASSERT_MSG(pParams && pAttr, "pParams && pAttr");
            if (!pParams || !pAttr) return true;
            pParams->SetIsoScalarValue(block.GetIsoValue());
            pParams->SetIsoScalarID(KRResultID(block.GetIsoScalarResultID(), -1));
            KRFxRegApplyBlockSettings(block, pParams, pAttr);
            pAttr->SetShowSurface(block.GetShowSurface());
            return true;
        });

    const LegacyIsoKind kind = {KRFX_PRECOMPUTED_ISOSURFACE, KR_CT_ISO_SURFACE, KRFX_REG_PART_ISOSURFACE,
                                KR_PR_IS_ISO_SCALAR_RESULT_ID, KR_PR_IS_MAP_SCALAR_RESULT_ID,
                                KR_PR_IS_MAP_VECTOR_RESULT_ID, "isosurface"};
    AddLegacyIsoItems(pIsosurfaceManager, kind,
                      [](const KRLegacyPropertyGroupAPI& group, bool bVisible, KRIsoSurfaceParameters* pParams,
                         KRStoredIsoSurfaceLook* pAttr) {
                          if (const KRPropertyValue* p = KRFxRegValue(group, KR_PF_IS_ISO_SCALAR_VALUE, KR_PT_FLOAT))
                              pParams->SetIsoScalarValue(static_cast<double>(p->GetFloat()));
                          if (pAttr) pAttr->SetShowSurface(bVisible);
                      });
}

// ---------------------------------------------------------------------------
// Isovolumes

void KRDataKRFxInterface::AddPrecomputedIsovolumes(KRStoredIsoVolumeRegistry* pIsovolumeManager)
{
    ZVL_ASSERT_MSG(pIsovolumeManager, "pIsovolumeManager");
    if (!pIsovolumeManager || !m_pDatabase) return;
    const int iCaseID = m_currentCase.m_iID;

    // A texture that cannot be had ends the whole registration.
    bool bFailed = false;
    KRFxRegForEachBlock<KRFxPrecomputedIsovolumeBlock>(
        m_pDatabase, KRFX_BLOCK_PRECOMPUTED_ISOVOLUME, iCaseID, "pcBlock",
        [&](KRFxPrecomputedIsovolumeBlock& block) {
            const int iIndex =
                AddStoredItem(pIsovolumeManager, GetStoredFeatureKey(&block), "isovolume", block.GetID());
            if (iIndex < 0) return true;
            KRIsoVolumeParameters* pParams = pIsovolumeManager->GetParameters(iIndex);
            KRStoredIsoVolumeLook* pAttr = pIsovolumeManager->GetAttributes(iIndex);
            ZVL_ASSERT_MSG(pParams, "pParams");
            if (!pParams || !pAttr) return true;
            pParams->SetMinIsoScalarValue(block.GetMinIsoValue());
            pParams->SetMaxIsoScalarValue(block.GetMaxIsoValue());
            pParams->SetIsoScalarID(KRResultID(block.GetIsoScalarResultID(), -1));
            KRFxRegApplyBlockSettings(block, pParams, pAttr);
            pAttr->SetShowVolume(block.GetShowVolume());

            const KRString sTexture = block.GetTextureImageName();
            if (sTexture.IsBlank()) return true;
            KRFxInfoCase caseInfo;
            if (!m_pAccess || !m_pAccess->GetCaseByID(iCaseID, &caseInfo))
            {
                LogError(zvl::String("Error accessing file."), ZVL_CODE_LOCATION);
                bFailed = true;
                return false;
            }
            const KRString sEntry = FindTextureEntry(sTexture, caseInfo.m_sFolder);
            zvl::ref<KRRGBImage> image(new KRRGBImage);
            if (!m_pAccess->ReadImage(sEntry, image.p()))
            {
                LogError(zvl::String("Error reading texture '%1'").arg(KRZvlConvertApi::toString(sEntry)),
                         ZVL_CODE_LOCATION);
                bFailed = true;
                return false;
            }
            image->SetName(sTexture);
            pAttr->SetTextureImage(image.p());
            pAttr->SetEnvironmentMapping(block.GetTextureEnvironmentMapping());
            return true;
        });
    if (bFailed) return;

    const LegacyIsoKind kind = {KRFX_PRECOMPUTED_ISOVOLUME, KR_CT_ISO_VOLUME, KRFX_REG_PART_ISOVOLUME,
                                KR_PR_IV_ISO_SCALAR_RESULT_ID, KR_PR_IV_MAP_SCALAR_RESULT_ID,
                                KR_PR_IV_MAP_VECTOR_RESULT_ID, "isovolume"};
    AddLegacyIsoItems(pIsovolumeManager, kind,
                      [](const KRLegacyPropertyGroupAPI& group, bool bVisible, KRIsoVolumeParameters* pParams,
                         KRStoredIsoVolumeLook* pAttr) {
                          if (const KRPropertyValue* p = KRFxRegValue(group, KR_PF_IV_ISO_SCALAR_MIN_VALUE, KR_PT_FLOAT))
                              pParams->SetMinIsoScalarValue(static_cast<double>(p->GetFloat()));
                          if (const KRPropertyValue* p = KRFxRegValue(group, KR_PF_IV_ISO_SCALAR_MAX_VALUE, KR_PT_FLOAT))
                              pParams->SetMaxIsoScalarValue(static_cast<double>(p->GetFloat()));
                          if (pAttr) pAttr->SetShowVolume(bVisible);
                      });
}
