// The frame generator's legends, result settings and item colours. After a
// setup has made the frames and parts, every scalar result the display uses
// gets a legend (made through the frame set's factory so that a derived
// frame set can give its defaults) whose automatic description names the
// result, or says what uses it when the directory does not know it; legends
// no longer used release their buffers but stay registered, so that their
// settings survive until the result comes back. Results get their settings
// objects the same way. Item colours (by element set or by an element user
// property) have their own legend, whose levels are the sets or the
// distinct property values.

#include "DisplayModel/KROFrameGenerator.h"

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseLog.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetSetAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "KROLegendLevel.h"
#include "DisplayParts/KROPart.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Foundation/KROProgress.h"
#include "DisplayModel/KROScalarSettings.h"
#include "Foundation/KROString.h"
#include "DisplayModel/KROVectorSettings.h"
#include "zvlAssert.h"
#include "zvlLogger.h"
#include "zvlTimer.h"

#include <algorithm>
#include <vector>

namespace {

constexpr KRLegendType kGeneratorScalarLegendType = static_cast<KRLegendType>(0);
constexpr KRLegendType kGeneratorItemColorLegendType = static_cast<KRLegendType>(1);

// The short word telling what a result's legend is used for, tested in this
// order; empty when nothing uses it.
const char* KRGeneratorLegendUseWord(const KRFrameGenerator& generator, const KRFrameSet& frameSet,
                                     const KRResultID& id)
{
    if (generator.GetFringeResultID() == id)
        return "Frin";
    if (generator.GetContourLinesResultID() == id)
        return "Cont";
    if (frameSet.GetCutPlaneManager()->FindMapScalarID(id) >= 0)
        return "Cut";
    if (frameSet.GetCutSurfaceManager()->FindMapScalarID(id) >= 0)
        return "CSu";
    if (frameSet.GetIsoSurfaceManager()->FindComputeID(id) >= 0)
        return "Iso";
    if (frameSet.GetIsoSurfaceManager()->FindMapScalarID(id) >= 0)
        return "Iso Map";
    if (frameSet.GetIsoVolumeManager()->FindComputeID(id) >= 0)
        return "Isovol";
    if (frameSet.GetIsoVolumeManager()->FindMapScalarID(id) >= 0)
        return "Isovol Map";
    if (frameSet.GetParticleTraceManager()->IsScalarResultReferenced(id))
        return "Particle";
    return "";
}

// The directory's name (and unit on a second line) of the result, else the
// use word followed by the result id in brackets.
KRString KRGeneratorScalarLegendDescription(const KRFrameGenerator& generator, const KRFrameSet& frameSet,
                                            const KRDatabaseMetaData* pMetaData, const KRResultID& id)
{
    const KRDataResultInfo* pInfo = pMetaData ? pMetaData->GetScalars().GetByID(id.iID) : nullptr;
    if (!pInfo)
        return KRString(KRGeneratorLegendUseWord(generator, frameSet, id)) + KRString::MakeForm(" [%i]", id.iID);
    KRString sText = pInfo->GetName();
    const KRString sUnit = pInfo->GetUnit();
    if (!sUnit.IsBlank())
        sText += KRString("\n") + sUnit;
    return sText;
}

// Every distinct value (ascending) of element user property iProperty over
// the parts of the models; parts without that property add nothing.
std::vector<int> KRGeneratorUserPropertyValues(const KRDataFEMModelPtrArray& apModels, int iProperty)
{
    std::vector<int> aiValues;
    if (iProperty < 0 || iProperty >= KR_NUM_ELEMENT_USER_PROPERTIES)
        return aiValues;
    for (int m = 0; m < apModels.GetSize(); ++m)
    {
        const KRDataFEMModel* pModel = apModels.GetAt(m);
        const KRDataFEMGeometry* pGeometry = pModel ? pModel->GetGeometry() : nullptr;
        for (int p = 0; pGeometry && p < pGeometry->GetNumParts(); ++p)
        {
            const KRDataFEMPart* pPart = pGeometry->GetPart(p);
            const KRDataFEMElements* pElements = pPart ? pPart->GetElements() : nullptr;
            const KRIntArray* paiProperty = pElements ? pElements->GetUserPropertiesArray(iProperty) : nullptr;
            if (!paiProperty)
                continue;
            // A property array shorter than the elements is read only as far
            // as it goes.
            const int n = std::min(pElements->GetNumElements(), paiProperty->GetNumItems());
            aiValues.insert(aiValues.end(), paiProperty->GetDataPtr(), paiProperty->GetDataPtr() + n);
        }
    }
    std::sort(aiValues.begin(), aiValues.end());
    aiValues.erase(std::unique(aiValues.begin(), aiValues.end()), aiValues.end());
    return aiValues;
}

// New settings for the id, added to the frame set and announced to it.
bool KRGeneratorAddScalarSettings(KRFrameSet* pFrameSet, const KRResultID& id)
{
    KRScalarSettings* pSettings = new KRScalarSettings;
    pSettings->SetResultID(id);
    pFrameSet->AddScalarSettings(pSettings);
    return pFrameSet->OnNewScalarSettings(pSettings);
}

void KRGeneratorAddVectorSettings(KRFrameSet* pFrameSet, const KRResultID& id)
{
    KRVectorSettings* pSettings = new KRVectorSettings;
    pSettings->SetResultID(id);
    pFrameSet->AddVectorSettings(pSettings);
    pFrameSet->OnNewVectorSettings(pSettings);
}

void KRGeneratorRegenerateScalarLegend(KRFrameSet* pFrameSet, const KRResultID& id)
{
    KRColorLegend* pLegend = pFrameSet->GetColorLegend(kGeneratorScalarLegendType, id);
    ZVL_ASSERT(pLegend);
    if (pLegend && pLegend->GetDirty())
        pLegend->Generate();
}

} // namespace

bool KRFrameGenerator::UpdateScalarAndItemColorLegends()
{
    ZVL_ASSERT_RETURN(m_pFrameSet, false);
    KRDatabase* pDatabase = GetDatabase();
    if (!pDatabase)
        return false;
    const KRDatabaseMetaData* pMetaData = pDatabase->GetMetaData();
    KRColorLegendHandler* pHandler = m_pFrameSet->GetLegendHandler();

    KRResultIDArray aScalarIDs;
    GetScalarIDs(&aScalarIDs, true, true, true);
    for (int i = 0; i < aScalarIDs.GetNumItems(); ++i)
    {
        const KRResultID id = aScalarIDs.Get(i);
        KRColorLegend* pLegend = pHandler->Find(kGeneratorScalarLegendType, id);
        if (pLegend)
        {
            if (pLegend->GetDirty())
                pLegend->Generate();
        }
        else
        {
            pLegend = m_pFrameSet->CreateColorLegend();
            pLegend->SetType(kGeneratorScalarLegendType);
            pLegend->SetTypeID(id);
            pHandler->AddLegend(pLegend);
            m_pFrameSet->OnNewLegendCreated(pLegend);
        }
        if (pLegend->GetAutoDescription())
            pLegend->SetDescription(KRGeneratorScalarLegendDescription(*this, *m_pFrameSet, pMetaData, id));
    }

    // Unused result legends give back their buffers but keep their place
    // (and settings) in the handler.
    for (int i = 0; i < pHandler->GetNumLegends(); ++i)
    {
        KRColorLegend* pLegend = pHandler->GetLegend(i);
        if (pLegend && pLegend->GetType() == kGeneratorScalarLegendType && pLegend->GetFreeIfUnreferenced() &&
            aScalarIDs.Find(pLegend->GetTypeID()) < 0)
            pLegend->Free();
    }

    if (m_itemColorSource == KR_ITEM_COLOR_SOURCE_NONE)
        return true;
    KRColorLegend* pLegend = pHandler->Find(kGeneratorItemColorLegendType, KR_NO_RESULT_ID);
    const bool bCreatedNow = !pLegend;
    if (bCreatedNow)
    {
        pLegend = m_pFrameSet->CreateColorLegend();
        pLegend->SetType(kGeneratorItemColorLegendType);
        pLegend->SetDescription(KRString(m_itemColorSource == KR_ITEM_COLOR_SOURCE_ELEMENT_SETS ? "Sets" : "User"));
        pHandler->AddLegend(pLegend);
        m_pFrameSet->OnNewLegendCreated(pLegend);
    }
    if (m_itemColorSource == KR_ITEM_COLOR_SOURCE_ELEMENT_SETS)
    {
        UpdateSetLegend(pLegend, bCreatedNow);
    }
    else if (m_itemColorSource == KR_ITEM_COLOR_SOURCE_USER_PROPERTY)
    {
        KRDataFEMModelPtrArray apModels;
        pDatabase->GatherFEMModels(-1, &apModels, &m_aiStateIDs, &m_aiFEMModelIDs);
        const std::vector<int> aiValues = KRGeneratorUserPropertyValues(apModels, m_iItemColorSourceID);
        const int iNumLevels = static_cast<int>(aiValues.size());
        pLegend->SetMode(KR_LEGEND_LEVELS);
        pLegend->SetNumLevels(iNumLevels, true);
        for (int i = 0; i < iNumLevels; ++i)
        {
            ZVL_ASSERT_AS(i < pLegend->GetNumLevels(), "pLevel");
            if (i >= pLegend->GetNumLevels())
                break;
            pLegend->GetLevel(i).SetID(aiValues[size_t(i)]);
        }
        if (bCreatedNow)
            m_pFrameSet->OnNewLegendCreated(pLegend);
        pLegend->UpdateLevelColors(false);
        pLegend->Generate();
    }
    return true;
}

bool KRFrameGenerator::UpdatePartLegend()
{
    ZVL_ASSERT_RETURN(m_pFrameSet, false);
    return m_pFrameSet->UpdatePartLegend();
}

bool KRFrameGenerator::UpdateSetLegend(KRColorLegend* pLegend, bool bCreatedNow)
{
    ZVL_ASSERT_RETURN(pLegend, false);
    ZVL_ASSERT_RETURN(m_pFrameSet, false);
    ZVL_ASSERT_RETURN(m_pFrameSet->GetDatabase(), false);
    const KRDatabaseMetaData* pMetaData = m_pFrameSet->GetDatabase()->GetMetaData();
    ZVL_ASSERT_RETURN(pMetaData, false);

    const int iNumSets = m_pFrameSet->GetNumSetAttributes();
    pLegend->SetMode(KR_LEGEND_LEVELS);
    pLegend->SetNumLevels(iNumSets, true);
    for (int i = 0; i < iNumSets; ++i)
    {
        ZVL_ASSERT_AS(i < pLegend->GetNumLevels(), "pLevel");
        if (i >= pLegend->GetNumLevels())
            break;
        KRLegendLevel& level = pLegend->GetLevel(i);
        const KRFrameSetSetAttributes* pAttributes = m_pFrameSet->GetSetAttributes(i);
        if (!pAttributes)
        {
            level.SetColor(KRByteColor(255, 255, 255), 255);
            level.SetID(-1);
            level.SetName(KRString("NULL set"));
            continue;
        }
        level.SetColor(pAttributes->GetColor(), 255);
        level.SetID(pAttributes->GetID());
        // Levels are kept between updates: a set the directory does not know
        // must not keep the name an earlier set gave its level.
        const KRDataSetInfo* pSetInfo = pMetaData->GetSets().GetByID(pAttributes->GetID());
        level.SetName(pSetInfo ? pSetInfo->GetName() : KRString());
        if (level.GetName().IsBlank())
            level.SetName(KRString::MakeForm("Set %d", level.GetID()));
    }
    if (bCreatedNow)
        m_pFrameSet->OnNewLegendCreated(pLegend);
    pLegend->Generate();
    return true;
}

bool KRFrameGenerator::UpdateResultsSettings()
{
    ZVL_ASSERT_RETURN(m_pFrameSet, false);
    KRResultIDArray aScalarIDs;
    GetScalarIDs(&aScalarIDs, true, true, true);
    for (int i = 0; i < aScalarIDs.GetNumItems(); ++i)
    {
        const KRResultID id = aScalarIDs.Get(i);
        if (const KRScalarSettings* pSettings = m_pFrameSet->GetScalarSettings(id))
        {
            // Read before the legend is regenerated: the settings stay ours.
            const bool bFullRange = pSettings->GetAutoFullRange() && !pSettings->GetComputeMinMaxFromVisibleItems();
            KRGeneratorRegenerateScalarLegend(m_pFrameSet, id);
            if (bFullRange)
                m_pFrameSet->SetFullFringeRange(id);
            continue;
        }
        KRScalarSettings* pSettings = new KRScalarSettings;
        pSettings->SetResultID(id);
        m_pFrameSet->AddScalarSettings(pSettings);
        KRGeneratorRegenerateScalarLegend(m_pFrameSet, id);
        if (m_pFrameSet->OnNewScalarSettings(pSettings))
        {
            KRDBLogInfo(m_logger, [] { return zvl::String("Creating scalar settings and setting full range"); });
            m_pFrameSet->SetFullFringeRange(id);
        }
    }

    KRResultIDArray aVectorIDs;
    GetVectorIDs(&aVectorIDs, true, true);
    for (int i = 0; i < aVectorIDs.GetNumItems(); ++i)
    {
        const KRResultID id = aVectorIDs.Get(i);
        if (!m_pFrameSet->GetVectorSettings(id))
            KRGeneratorAddVectorSettings(m_pFrameSet, id);
    }

    for (int i = 0; i < m_aElementResultIDs.GetNumItems(); ++i)
    {
        const KRResultID id = m_aElementResultIDs.Get(i);
        if (id.iID == -1)
            continue;
        if (!m_pFrameSet->GetScalarSettings(id))
            KRGeneratorAddScalarSettings(m_pFrameSet, id);
        if (!m_pFrameSet->GetVectorSettings(id))
            KRGeneratorAddVectorSettings(m_pFrameSet, id);
    }
    return true;
}

bool KRFrameGenerator::UpdatePartItemColors(KRPart* pPart, const KRColorLegend* pLegend, KRDatabase* pDatabase)
{
    ZVL_ASSERT_RETURN(pPart && pDatabase, false);
    if (m_itemColorSource == KR_ITEM_COLOR_SOURCE_NONE || !pLegend || pLegend->GetNumLevels() == 0)
    {
        pPart->SetItemColors(nullptr);
        return true;
    }
    zvl::ref<KRPartItemColors> itemColors = new KRPartItemColors;
    itemColors->SetSource(m_itemColorSource);
    itemColors->SetSourceID(m_iItemColorSourceID);
    itemColors->ComputeItemColorIndices(pPart, pLegend, pDatabase);
    pPart->SetItemColors(itemColors.p());
    return true;
}

bool KRFrameGenerator::UpdateItemColors(KRDatabase* pDatabase, KRProgress* pProgress)
{
    ZVL_ASSERT_RETURN(m_pFrameSet && pDatabase, false);
    zvl::Timer timer;
    if (m_itemColorSource == KR_ITEM_COLOR_SOURCE_ELEMENT_SETS)
    {
        KRProgress::SafeSetMessage(pProgress, KRString(L"Loading Sets..."));
        KRIntArray aiSetIDs;
        if (const KRDatabaseMetaData* pMetaData = pDatabase->GetMetaData())
            pMetaData->GetAllSetIDs(&aiSetIDs);
        if (!pDatabase->AddSets(&aiSetIDs, nullptr))
            KRDBLogError(m_logger, [] { return zvl::String("Error reading sets."); });
    }
    KRDBLogInfo(m_logger,
                [&] { return zvl::String("UpdateItemColors(): Sets loaded. Time: %1").arg(timer.elapsedTime()); });

    // The generator's frame count may run ahead of the frames made so far.
    const int iNumFrames = std::min(GetNumFrames(), m_pFrameSet->GetNumFrames());
    for (int f = 0; f < iNumFrames; ++f)
    {
        KRFrame* pFrame = m_pFrameSet->GetFrame(f);
        if (!pFrame)
            continue;
        const KRFrameSet* pOwner = pFrame->GetParent() ? pFrame->GetParent() : m_pFrameSet;
        const KRColorLegend* pLegend = pOwner->GetColorLegend(kGeneratorItemColorLegendType, KR_NO_RESULT_ID);
        for (int p = 0; p < pFrame->GetNumParts(); ++p)
        {
            KRPart* pPart = pFrame->GetPart(p);
            if (pPart && !UpdatePartItemColors(pPart, pLegend, pDatabase))
                return false;
        }
    }
    KRDBLogInfo(m_logger, [&] {
        return zvl::String("UpdateItemColors() (set colors) finished. Time: %1").arg(timer.elapsedTime());
    });
    return true;
}
