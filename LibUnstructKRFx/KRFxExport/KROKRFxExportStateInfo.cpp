// The blocks that describe a case's data beside its geometry: one state
// record per exported state (with the export flags the reuse test of a later
// case compares), the part list of every geometry, and the host's 2D plots.
// State records are only ever added: a state an earlier case recorded keeps
// its record. With a forced identical database the state-info and
// geometry-info blocks stay in the writer from case to case and are not read
// again.

#include "KRFxExport/KROKRFxExport.h"

#include "Database/KRODataFEMGeometryInfo.h"
#include "Database/KRODataFEMModelInfo.h"
#include "Database/KRODataFEMPartInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Foundation/KROProgress.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFxBlocks/KROKRFx2DPlotDataBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// The kept block of a forced identical database, else the database's block
// of that kind with ID 1 read from the archive, else a new one. Null after a
// logged read failure; the caller holds the answer's reference.
template <class TBlock>
zvl::ref<TBlock> KRFxInfoBlockFor(KRFxDatabase* pDatabase, TBlock* pKept, KRFxBlockType eType, bool bForced,
                                  bool* pbReadFailed)
{
    *pbReadFailed = false;
    if (pKept) return zvl::ref<TBlock>(pKept);
    zvl::ref<TBlock> block(static_cast<TBlock*>(pDatabase->GetBlockByID(eType, 1)));
    if (block.notNull() && !bForced && !block->ReadBlock())
    {
        *pbReadFailed = true;
        return nullptr;
    }
    if (block.isNull()) block = new TBlock(pDatabase, 1);
    return block;
}

// Keeps the block for later cases of a forced identical database.
template <class TBlock>
void KRFxInfoBlockKeep(TBlock*& pKept, TBlock* pBlock)
{
    if (pKept) return;
    pKept = pBlock;
    pKept->addRef();
}

} // namespace

bool KRFxExport::ExportStateInfo(KRFxDatabase* pDatabase, const KRFrameSet* pFrameSet, KRProgress* pProgress)
{
    ZVL_ASSERT_RETURN(pDatabase && pFrameSet, false);
    KRProgress::SafeUpdate(pProgress, 0);
    bool bReadFailed = false;
    zvl::ref<KRFxStateInfoBlock> block = KRFxInfoBlockFor(pDatabase, m_pStateInfoBlock, KRFX_BLOCK_STATE_INFO,
                                                          m_bForceIdenticalDatabase, &bReadFailed);
    if (bReadFailed)
    {
        LogError(zvl::String("File read error"), ZVL_CODE_LOCATION);
        return false;
    }
    const KRDatabase* pSource = pFrameSet->GetDatabase();
    const KRDatabaseMetaData* pMeta = pSource ? pSource->GetMetaData() : nullptr;
    const KRFrameGenerator* pGenerator = pFrameSet->GetGenerator();
    const int iNumFrames = GetNumFrames(pFrameSet);
    for (int i = 0; i < iNumFrames; ++i)
    {
        const KRFrame* pFrame = GetFrame(pFrameSet, i);
        ZVL_ASSERT_RETURN(pFrame, false);
        const int iStateID = pFrame->GetDataStateID();
        if (block->GetStateInfoByID(iStateID)) continue;
        std::unique_ptr<KRFxStateInfo> info(new KRFxStateInfo);
        info->id = iStateID;
        if (const KRDataStateInfo* pState = pMeta ? pMeta->GetStates().GetByID(iStateID) : nullptr)
        {
            info->name = pState->GetName();
            // A value beyond the float range (the source's own "unset") is
            // stored as the largest float, the record's "unset".
            const double dValue = pState->GetReferenceValue();
            info->refValue = std::fabs(dValue) <= FLT_MAX ? static_cast<float>(dValue) : FLT_MAX;
            info->refType = pState->GetReferenceType();
            info->parentID = -1;
        }
        info->polygonModel = m_settings.m_bPolygonModel;
        info->visiblePartsOnly = m_settings.m_bVisiblePartsOnly;
        info->firstOrderNodesOnly = false;
        info->visibleSetIDs = pGenerator->GetVisibleSetIDs();
        const int iNumParts = pFrameSet->GetNumParts();
        if (iNumParts > 0) info->partFlags.Alloc(iNumParts);
        for (int j = 0; j < iNumParts; ++j)
        {
            const KRFrameSetPartAttributes* pPartAttr = pFrameSet->GetPartAttributes(j);
            ZVL_ASSERT_RETURN(pPartAttr, false);
            const KRPartAttributes& attributes = pPartAttr->GetPartAttributes();
            info->partFlags.AddGrow((attributes.GetVisible() ? 1 : 0) |
                                    (attributes.GetDrawStyle() == KR_DRAWSTYLE_OUTLINE ? 2 : 0));
        }
        block->AddStateInfo(info.release());
    }
    if (!block->WriteBlock())
    {
        LogError(zvl::String("File write error"), ZVL_CODE_LOCATION);
        return false;
    }
    if (m_bForceIdenticalDatabase) KRFxInfoBlockKeep(m_pStateInfoBlock, block.p());
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}

bool KRFxExport::ExportGeometryInfo(KRFxDatabase* pDatabase, const KRFrameSet* pFrameSet, KRProgress* pProgress)
{
    ZVL_ASSERT_RETURN(pDatabase && pFrameSet, false);
    KRProgress::SafeUpdate(pProgress, 0);
    bool bReadFailed = false;
    zvl::ref<KRFxGeometryInfoBlock> block = KRFxInfoBlockFor(
        pDatabase, m_pGeometryInfoBlock, KRFX_BLOCK_GEOMETRY_INFO, m_bForceIdenticalDatabase, &bReadFailed);
    if (bReadFailed)
    {
        LogError(zvl::String("File read error"), ZVL_CODE_LOCATION);
        return false;
    }
    const KRDatabase* pSource = pFrameSet->GetDatabase();
    ZVL_ASSERT_RETURN(pSource && pSource->GetMetaData(), false);
    const KRDatabaseMetaData* pMeta = pSource->GetMetaData();
    ZVL_ASSERT_RETURN(pMeta->GetModels().GetSize() == pMeta->GetGeometries().GetSize(), false);
    const int iCount = pMeta->GetModels().GetSize();
    block->SetGeometryCountPerState(iCount);
    for (int i = 0; i < iCount; ++i)
    {
        const KRDataFEMGeometryInfo* pGeoInfo = pMeta->GetGeometries().GetAt(i);
        ZVL_ASSERT_RETURN(pGeoInfo, false);
        const KRDataFEMModelInfo* pModelInfo = pMeta->GetModels().GetAt(i);
        const int iModelID = pModelInfo ? pModelInfo->GetID() : -1;
        const KRDataFEMPartInfoINPArray& parts = pGeoInfo->GetParts();
        KRFxGeometryInfo info;
        for (int p = 0; p < parts.GetSize(); ++p)
        {
            const KRDataFEMPartInfo* pPartInfo = parts.GetAt(p);
            if (!pPartInfo) continue;
            if (m_settings.m_bVisiblePartsOnly)
            {
                const KRFrameSetPartAttributes* pAttributes =
                    pFrameSet->GetPartAttributesByID(KRPartInstanceID(-1, iModelID, -1, pPartInfo->GetID()));
                if (!pAttributes || !pAttributes->GetPartAttributes().GetVisible()) continue;
            }
            info.AddPartInfo(pPartInfo->GetID(), pPartInfo->GetParentId(), pPartInfo->GetName(),
                             pPartInfo->GetBoundaryCondition());
        }
        block->SetGeometryInfo(i, info);
    }
    if (!block->WriteBlock())
    {
        LogError(zvl::String("File write error"), ZVL_CODE_LOCATION);
        return false;
    }
    if (m_bForceIdenticalDatabase) KRFxInfoBlockKeep(m_pGeometryInfoBlock, block.p());
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}

bool KRFxExport::Export2DPlotData(KRFxDatabase* pDatabase, KRProgress* pProgress)
{
    ZVL_ASSERT_RETURN(pDatabase, false);
    // A database kept from an earlier case numbers on from that case's
    // plots, which its parsed block list does not know.
    const int iFirstID = std::max(pDatabase->GetNextUnusedBlockID(KRFX_BLOCK_PLOT_2D), m_iNextPlot2DBlockID);
    m_iNextPlot2DBlockID = iFirstID;
    KRProgress::SafeSetMessage(pProgress, KRString(L"Exporting plots..."));
    int iID = iFirstID;
    for (const KRPlotData& plot : m_plotData)
    {
        zvl::ref<KRFx2DPlotDataBlock> block = new KRFx2DPlotDataBlock(pDatabase, iID++);
        for (unsigned long j = 0; j < plot.variableCount(); ++j)
        {
            std::unique_ptr<KRFx2DPlotVariable> variable(new KRFx2DPlotVariable);
            const std::vector<double> values = plot.variableValues(j);
            const int iNumValues = static_cast<int>(values.size());
            if (iNumValues > 0) variable->m_afValues.Alloc(iNumValues, -1, true);
            float* pfValues = variable->m_afValues.GetDataPtr();
            for (int v = 0; v < iNumValues; ++v)
                pfValues[v] = static_cast<float>(values[static_cast<size_t>(v)]);
            variable->m_sName = plot.variableName(j);
            block->AddVariable(variable.release());
        }
        if (!block->WriteBlock())
        {
            LogError(zvl::String("File write error"), ZVL_CODE_LOCATION);
            return false;
        }
    }
    m_iNextPlot2DBlockID = iID;
    return true;
}
