// Frames built one call at a time. The start passes the spec to
// the generator (what only the full update passes stays as it was), drops
// the loaded states the spec does not name and answers the frame
// count; each later call loads and builds one frame and shows it. After
// the last frame the vector scales, or else the auto-range legends, that
// depend on all frames are brought up to date once.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceReader.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"
#include "qlnUgLog_p.h"

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROVectorSettings.h"
#include "Foundation/KROResultIDArray.h"

namespace qln {
namespace ug {

namespace {

// After the last frame: vector auto scales over all frames, or, when no
// vector scales automatically, the legends whose full range is automatic.
void ugPerFrameFinish(FrameSet* fs)
{
    const KRFrameGenerator* gen = fs->GetGenerator();
    KRResultIDArray vectorIds;
    gen->GetVectorIDs(&vectorIds, true, true);
    bool autoScaled = false;
    for (int i = 0; i < vectorIds.GetNumItems(); ++i)
    {
        const KRVectorSettings* pSettings = fs->GetVectorSettings(vectorIds.Get(i));
        if (QLNUG_CHECK(pSettings, nullptr) && pSettings->IsAutoscalingEnabled()) autoScaled = true;
    }
    if (autoScaled)
    {
        static_cast<void>(fs->UpdateVectorAutoScaling(KRResultID()));
        fs->QuickUpdate(KR_QUICK_UPDATE_REBUILD);
        return;
    }
    KRResultIDArray scalarIds;
    gen->GetScalarIDs(&scalarIds, true, true, true);
    bool autoRange = false;
    for (int i = 0; i < scalarIds.GetNumItems(); ++i)
    {
        const KRScalarSettings* pSettings = fs->GetScalarSettings(scalarIds.Get(i));
        if (QLNUG_CHECK(pSettings, nullptr) && pSettings->GetAutoFullRange() &&
            !pSettings->GetComputeMinMaxFromVisibleItems())
            autoRange = true;
    }
    if (autoRange) fs->QuickUpdate(KR_QUICK_UPDATE_LEGEND);
}

} // namespace

size_t UnstructGridModelPrivate::startUpdateVisualizationPerFrame(Error* error)
{
    if (!QLNUG_CHECK_AS(m_dataSource.notNull(), "m_dataSource", "The model has no data source")) return 0;
    if (!QLNUG_CHECK_AS(!m_modelSpec.stateIds().empty(), "m_modelSpec.stateIds().size() > 0",
                        "No states specified in ModelSpec. Need at least one state specified in ModelSpec::stateIds"))
        return 0;
    if (!componentReady(error)) return 0;
    if (!verifyModelSpecItemsInDataSourceDirectory())
    {
        QLNUG_LOG_ERROR(zvl::String(
                "Update visualization failed. Some item in the modelSpec has no entries in the DataSourceDirectory"));
        Error::safeSetErrorCode(error, Error::ERR_GENERAL);
        return 0;
    }
    FrameSet* fs = krFrameSet();
    if (!fs->GetDatabase()) fs->SetDatabase(krDatabase());
    if (!passGeneratorInputs(false, error)) return 0;
    updateCutIsoParticleResultSectionIDs();
    updateNodeAveragingSettings();
    makeSureAllKRDataFEMGeometriesHasID();
    const int displacementId = fs->GetGenerator()->GetDisplacementID();
    if (displacementId != -1 && !existingDisplacementSettings(displacementId))
        createAddDisplacementSettingsForResult(displacementId);
    discardStatesNotSpecified();
    const size_t modeShapeFrames = m_modelSpec.modeShapeAnimation().frameCount();
    return modeShapeFrames > 0 ? modeShapeFrames : m_modelSpec.stateIds().size();
}

bool UnstructGridModelPrivate::updateVisualizationForFrame(size_t frameIndex, Error* error)
{
    const std::vector<int> stateIds = m_modelSpec.stateIds();
    if (!QLNUG_CHECK_AS(!stateIds.empty(), "stateIds.size() > 0", nullptr) || m_dataSource.isNull()) return false;
    int stateId = stateIds[0];
    const bool modeShape = krFrameSet()->GetGenerator()->GetNumModeShapeFrames() > 0;
    if (!modeShape)
    {
        // Past the list there is no state to build: stop before reading it.
        if (!QLNUG_CHECK_AS(frameIndex < stateIds.size(), "frameIndex < stateIds.size()",
                            "frameIndex is out of range. Did you call startUpdateVisualizationPerFrame and set the "
                            "state ids in the modelSpec"))
            return false;
        stateId = stateIds[frameIndex];
        if (DataSourceReader* reader = dynamic_cast<DataSourceReader*>(m_dataSource.p()))
        {
            if (!loadDataFromReaderForState(stateId, reader, error))
            {
                QLNUG_LOG_ERROR(zvl::String("Error reading data from DataReader for state: %1.").arg(stateId));
                return false;
            }
        }
        DataStateSpec spec;
        fillDataStateSpec(&spec);
        if (!m_dataSource->computeCustomResults(stateId, spec)) return false;
    }
    if (!generateDisplayModel(static_cast<int>(frameIndex), false, nullptr, error)) return false;
    showFrame(frameIndex);
    if (!modeShape && stateIds.size() == frameIndex + 1) ugPerFrameFinish(krFrameSet());
    updateNqObjects(frameIndex, stateId);
    return true;
}

} // namespace ug
} // namespace qln
