// The update road. A full update checks the spec against the
// directory, passes it to the frame generator, loads host-reader data (a
// reload first has the reader source read its file again), computes
// custom results and runs the display pipeline's three steps in the
// progress windows 0-50, 51-60 and 61-100; then it shows the frame it
// showed before (when it still exists), refreshes the source's public
// objects and lets the source drop the states that no frame holds. The
// partial updates map each action onto one engine quick-update task over
// the existing frames and never load data.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSourceInterface.h"
#include "qlnUgDataSourceReader.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"
#include "qlnUgError_p.h"
#include "qlnUgLog_p.h"
#include "Model/qlnUgNqAPIProgress_p.h"
#include "qlnUgProgress.h"
#include "qlnUgUnstructGridComponent.h"

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSetDisplayModelUpdateHelper.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROError.h"

#include "qlnConstants.h"

#include "zvlTimer.h"

namespace qln {
namespace ug {

namespace {

const char* const kUgModelLogger = "qln.comp.UnstructGrid";

void ugModelLogTime(int action, const zvl::Timer& timer)
{
    QLNUG_LOG_INFO_ON(kUgModelLogger, zvl::String("UnstructGridModel::updateVisualization(%1): Time used: %2")
                                              .arg(action)
                                              .arg(timer.elapsedTime()));
}

// Every frame's box dirty and every part's box recomputed, then the frame
// set's box.
void ugModelRecomputeBoxes(KRFrameSet* frameSet)
{
    for (int f = 0; f < frameSet->GetNumFrames(); ++f)
    {
        KRFrame* frame = frameSet->GetFrame(f);
        if (!frame) continue;
        frame->FlagBoundingBoxDirty();
        for (int p = 0; p < frame->GetNumParts(); ++p)
            if (KRPart* part = frame->GetPart(p)) static_cast<void>(part->ComputeBoundingBox(true));
    }
    frameSet->UpdateBoundingBox(true);
}

} // namespace

bool UnstructGridModelPrivate::componentReady(Error* error) const
{
    if (UnstructGridComponent::isInitialized()) return true;
    // Refused as every component refuses work before it is initialized: the
    // assertion carries the message alone.
    const char* const message = "UnstructGrid component has not been properly initialized.";
    ZVL_FAIL_MSG(message);
    QLNUG_LOG_ERROR(zvl::String(message));
    Error::safeSetErrorCode(error, Error::ERR_GENERAL);
    return false;
}

bool UnstructGridModelPrivate::updateVisualization(UnstructGridModel::UpdateAction action, Progress* progress,
                                                   Error* error)
{
    if (!QLNUG_CHECK_AS(m_dataSource.notNull(), "m_dataSource", "The model has no data source")) return false;
    if (!QLNUG_CHECK_AS(!m_modelSpec.stateIds().empty(), "m_modelSpec.stateIds().size() > 0",
                        "No states specified in ModelSpec. Need at least one state specified in ModelSpec::stateIds"))
        return false;
    const zvl::Timer timer;
    if (!componentReady(error)) return false;

    if (action != UnstructGridModel::FULL_UPDATE && action != UnstructGridModel::FULL_UPDATE_RELOAD)
    {
        const bool ok = handleOptimizedUpdateAction(action, progress);
        ugModelLogTime(static_cast<int>(action), timer);
        return ok;
    }

    DataSourceReader* reader = dynamic_cast<DataSourceReader*>(m_dataSource.p());
    // A reload reads a host reader's data again, as the populate step reads
    // a file's states again: the reader source drops every loaded state and
    // re-reads the directory before anything is checked against it, so the
    // reader load below asks the reader for every state anew.
    if (reader && action == UnstructGridModel::FULL_UPDATE_RELOAD && !reader->reload(true, error))
    {
        QLNUG_LOG_ERROR(zvl::String("Error reading data from DataReader."));
        return false;
    }
    if (!verifyModelSpecItemsInDataSourceDirectory())
    {
        QLNUG_LOG_ERROR(zvl::String(
                "Update visualization failed. Some item in the modelSpec has no entries in the DataSourceDirectory"));
        Error::safeSetErrorCode(error, Error::ERR_GENERAL);
        return false;
    }
    FrameSet* fs = krFrameSet();
    if (!fs->GetDatabase()) fs->SetDatabase(krDatabase());
    const size_t shownFrame = currentFrameIndex();
    if (!passGeneratorInputs(true, error)) return false;
    updateCutIsoParticleResultSectionIDs();
    updateNodeAveragingSettings();

    if (reader)
    {
        if (!loadDataFromReader(reader, progress, error))
        {
            if (progress && progress->isAbortRequested())
                QLNUG_LOG_ERROR(zvl::String("The user has aborted the update of the visualization."));
            else
                QLNUG_LOG_ERROR(zvl::String("Error reading data from DataReader."));
            return false;
        }
    }
    makeSureAllKRDataFEMGeometriesHasID();

    DataStateSpec spec;
    fillDataStateSpec(&spec);
    for (int stateId : m_modelSpec.stateIds())
        if (!m_dataSource->computeCustomResults(stateId, spec)) return false;

    if (!generateDisplayModel(-1, action == UnstructGridModel::FULL_UPDATE_RELOAD, progress, error)) return false;

    showFrame(shownFrame != qln::UNDEFINED_SIZE_T && shownFrame < frameCount() ? shownFrame : 0);
    updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    discardStatesNotInUse();
    const int displacementId = fs->GetGenerator()->GetDisplacementID();
    if (displacementId != -1 && !existingDisplacementSettings(displacementId))
        createAddDisplacementSettingsForResult(displacementId);
    updateColorLegendsNoValueText();
    ugModelLogTime(static_cast<int>(action), timer);
    return true;
}

bool UnstructGridModelPrivate::handleOptimizedUpdateAction(UnstructGridModel::UpdateAction action, Progress*)
{
    FrameSet* fs = krFrameSet();
    switch (action)
    {
        case UnstructGridModel::FULL_UPDATE:
        case UnstructGridModel::FULL_UPDATE_RELOAD:
            QLNUG_CHECK_AS(false, "false", "Should never get here! Handled in caller");
            break;
        case UnstructGridModel::PART_SETTINGS_VISUALS:
            synchPartSettings();
            fs->QuickUpdate(KR_QUICK_UPDATE_PART_SETTINGS);
            break;
        case UnstructGridModel::PART_SETTINGS_VISIBILITY:
            synchPartSettings();
            fs->QuickUpdate(KR_QUICK_UPDATE_VISIBILITY);
            break;
        case UnstructGridModel::PART_SETTINGS_VISUALS_AND_FEATURES:
            synchPartSettings();
            fs->QuickUpdate(KR_QUICK_UPDATE_PART_SETTINGS_PRIORITY);
            break;
        case UnstructGridModel::COLOR_LEGENDS:
            fs->QuickUpdate(KR_QUICK_UPDATE_LEGEND);
            configureOverlayColorLegends();
            updateColorLegendsNoValueText();
            break;
        case UnstructGridModel::COLOR_LEGEND_NO_VALUE_TEXT: updateColorLegendsNoValueText(); break;
        case UnstructGridModel::NODE_POSITIONS:
            fs->QuickUpdate(KR_QUICK_UPDATE_NODE_POSITIONS);
            ugModelRecomputeBoxes(fs);
            break;
        case UnstructGridModel::TRANSFORMATIONS:
            fs->QuickUpdate(KR_QUICK_UPDATE_TRANSFORMATIONS);
            ugModelRecomputeBoxes(fs);
            break;
        case UnstructGridModel::CUTTING_PLANES:
        case UnstructGridModel::ISOSURFACES:
        case UnstructGridModel::ISOVOLUMES:
        case UnstructGridModel::PARTICLE_TRACES:
        {
            const size_t shown = currentFrameIndex();
            if (shown < frameCount()) fs->UpdateCutIsoParticle(static_cast<int>(shown));
            fs->QuickUpdate(KR_QUICK_UPDATE_FEATURE_SETTINGS);
            break;
        }
        default: break;
    }
    return true;
}

bool UnstructGridModelPrivate::generateDisplayModel(int frameIndex, bool reload, Progress* progress, Error* error)
{
    FrameSet* fs = krFrameSet();
    KRFrameGenerator* gen = fs->GetGenerator();
    NqAPIProgress adapter(progress);
    KRError krError;
    bool ok = true;
    // Later mode-shape frames are animation copies of the first: their state
    // is loaded and their structures are made with it.
    if (gen->GetNumModeShapeFrames() <= 0 || frameIndex <= 0)
    {
        int stateId = -1;
        if (frameIndex >= 0)
        {
            const KRIntArray& ids = gen->GetStateIDs();
            stateId = frameIndex < ids.GetNumItems() ? ids.Get(frameIndex) : -1;
        }
        KRIntRange window = KRProgress::SafeStartSubRange(&adapter, 0, 50);
        ok = gen->PopulateDataModel(&adapter, stateId, reload, &krError);
        KRProgress::SafeEndSubRange(&adapter, window);
        if (ok)
        {
            window = KRProgress::SafeStartSubRange(&adapter, 51, 60);
            updateModelColorSource();
            {
                KRFrameSetDisplayModelUpdateHelper updating(fs);
                ok = gen->SetupDisplayModelStructures(&adapter, stateId, reload, &krError);
            }
            KRProgress::SafeEndSubRange(&adapter, window);
        }
    }
    if (ok)
    {
        const KRIntRange window = KRProgress::SafeStartSubRange(&adapter, 61, 100);
        ok = gen->UpdateVizModel(frameIndex, &adapter, false);
        if (!ok && KRProgress::SafeCheckAbort(&adapter)) KRError::SafeSetError(&krError, KRError::KR_ERR_ABORTED);
        KRProgress::SafeEndSubRange(&adapter, window);
    }
    if (ok) return true;
    QLNUG_LOG_ERROR(zvl::String("Error generating display model. UnstructErrorCode: %1")
                            .arg(static_cast<int>(krError.GetError())));
    Error::safeSetErrorCode(error, KRErrorCodeToErrorCode(krError));
    return false;
}

} // namespace ug
} // namespace qln
