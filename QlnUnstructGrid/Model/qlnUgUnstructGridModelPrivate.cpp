// The model object: construction in a fixed order (the spec linked
// back, the frame set with id 1 and part optimization off, the renderable
// model over it, capabilities, fonts, rendering factories), the data source
// (a new one empties settings, features, legends and frames), and the small
// queries about frames, boxes and the model. Frame indices from the host
// that name no frame are reported and answered with an empty box.

#include "Model/qlnUgUnstructGridModel_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataSource.h"
#include "qlnUgDataSource_p.h"
#include "Model/qlnUgMirrorSettings_p.h"
#include "Model/qlnUgModelSettings_p.h"
#include "Model/qlnUgModelSpec_p.h"

#include "Algorithms/KROBeamCrossSection.h"
#include "DataModel/KROElementExpansionManager.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayParts/KROPart.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "KROColorLegendHandler.h"
#include "Foundation/KROFloatArray.h"

#include "qlnConstants.h"
#include "qlnUgConvert_p.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"

#include <string>

namespace qln {
namespace ug {

UnstructGridModelPrivate::UnstructGridModelPrivate(UnstructGridModel* model)
    : m_basicHighlightOff(false), m_useShaderPrograms(true), m_model(model)
{
    // The logger is fetched by name from the process-wide log manager before the other members are
    // wired up.
    m_logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.UnstructGrid"));
    // The parts linked here get a raw pointer to this object while it is still being built, so
    // nothing called from this point on may rely on members that are set further down.
    m_modelSpec.m_pimpl->setModel(this);
    m_krFrameSet = new FrameSet(this);
    m_krFrameSet->SetID(1);
    m_krFrameSet->SetOptimizeZvlParts(false);
    // Built over the raw pointer of the frame set, so the frame set has to exist first. The same
    // holds for the mirror settings below.
    m_zvlModel = new KRZvlFrameSetModel(m_krFrameSet.p());
    m_dataSource = nullptr;
    m_mirrorSettings.m_pimpl->m_krFrameSet = m_krFrameSet.p();
    m_modelSettings.m_pimpl->m_unstructModelPrivate = this;
    // The capabilities are filled in before the last call of the constructor, which configures the
    // frame set from them.
    m_openGLCapabilities.configureDesktopOpenGLSupport(1, 0, true);
    m_colorLegendTickMarksFont = qln::vis::Font::createNormalFont();
    // Title and tick marks start out with the one font made above; no second font is created.
    m_colorLegendTitleFont = m_colorLegendTickMarksFont;
    configureFrameSetFromCapablities();
}

UnstructGridModelPrivate::~UnstructGridModelPrivate()
{
    // The renderable model holds the frame set; the frame set must not call
    // back into this object once it is going.
    m_zvlModel = nullptr;
    // A feature the host keeps must not keep this model's frame set.
    detachAllFeatures();
    // Other holders of a reference can keep the frame set alive after this object is gone, so it
    // is left without frames and without a database instead of relying on its own destruction.
    if (m_krFrameSet.notNull())
    {
        m_krFrameSet->SetNumFrames(0);
        m_krFrameSet->SetDatabase(nullptr);
    }
}

KRDatabase* UnstructGridModelPrivate::krDatabase()
{
    // Null without a data source; callers such as the result lookups test for that.
    return m_dataSource.notNull() ? m_dataSource->internal_database() : nullptr;
}

// Null is accepted and leaves an empty model. There is no shortcut for setting the same source
// again: that resets the model in full too.
void UnstructGridModelPrivate::setDataSource(DataSource* dataSource)
{
    m_dataSource = dataSource;
    FrameSet* fs = krFrameSet();
    fs->SetDatabase(dataSource ? dataSource->internal_database() : nullptr);
    static_cast<void>(fs->SetNumParts(0));
    static_cast<void>(fs->SetNumFrames(0));
    // The API features are detached before the engine managers drop their own objects in the calls
    // that follow.
    detachAllFeatures();
    fs->GetCutPlaneManager()->RemoveAll();
    fs->GetIsoSurfaceManager()->RemoveAll();
    fs->GetIsoVolumeManager()->RemoveAll();
    fs->GetParticleTraceManager()->RemoveAllGroups();
    fs->GetLegendHandler()->DeleteAllLegends();
    // The API settings go with the old source, so a later request for the same result id builds a
    // new object and does not return one bound to the former results.
    m_displacementSettings.clear();
    m_scalarSettings.clear();
    m_vectorSettings.clear();
    m_partSettings.clear();
    // Announced only after parts, frames, features and settings are gone, so whatever reacts to it
    // meets an empty frame set.
    fs->OnDatabaseChanged();
    if (dataSource) dataSource->internal_wasAssignedToModel(m_model);
}

size_t UnstructGridModelPrivate::frameCount() const
{
    return m_krFrameSet.notNull() ? static_cast<size_t>(m_krFrameSet->GetNumFrames()) : 0;
}

size_t UnstructGridModelPrivate::currentFrameIndex() const
{
    // Three cases give the undefined index: no frames, no renderable model, and a negative index
    // from that model. The result is not compared with the frame count, so callers that fetch the
    // frame check this themselves.
    if (frameCount() == 0) return qln::UNDEFINED_SIZE_T;
    if (!QLNUG_CHECK_AS(zvlModel(), "m_pimpl->zvlModel()", nullptr)) return qln::UNDEFINED_SIZE_T;
    const int index = zvlModel()->frameIndex();
    return index < 0 ? qln::UNDEFINED_SIZE_T : static_cast<size_t>(index);
}

int UnstructGridModelPrivate::currentStateId() const
{
    const size_t index = currentFrameIndex();
    if (index == qln::UNDEFINED_SIZE_T) return -1;
    const std::vector<int>& ids = m_modelSpec.m_pimpl->fields.stateIds;
    // A single listed state stands for every frame: with the list {7}, frame 4 still answers 7.
    // With {10, 20, 30}, frame 1 answers 20 and frame 3 answers -1.
    if (ids.size() == 1) return ids[0];
    // A frame past the list shows a state the list does not name (a
    // cutting-plane animation fills frames with what they showed before).
    return index < ids.size() ? ids[index] : -1;
}

void UnstructGridModelPrivate::showFrame(size_t frameIndex)
{
    // The index is passed on without a range check here, and without a renderable model the call
    // does nothing.
    if (zvlModel()) zvlModel()->setFrameIndex(static_cast<int>(frameIndex));
}

void UnstructGridModelPrivate::notifyViews(const qln::vis::View* view) { m_model->notifyObservingViews(1, view); }

qln::BoundingBox UnstructGridModelPrivate::frameBoundingBox(size_t frameIndex) const
{
    if (!QLNUG_CHECK_AS(frameIndex < frameCount(), "frameIndex < frameCount()", "Illegal frame index specified"))
        return qln::BoundingBox();
    const KRFrame* frame = m_krFrameSet->GetFrame(static_cast<int>(frameIndex));
    KRBox box;
    // A missing frame, a frame without a box and an invalid box all end in the same default box,
    // so the caller cannot tell them apart.
    if (!frame || !frame->GetBoundingBox(&box, false, true, false) || !box.IsValid()) return qln::BoundingBox();
    return Convert::toBoundingBox(box);
}

qln::BoundingBox UnstructGridModelPrivate::partBoundingBox(size_t frameIndex, size_t geometryIndex, int partId) const
{
    if (!QLNUG_CHECK_AS(frameIndex < frameCount(), "frameIndex < frameCount()", "Illegal frame index specified"))
        return qln::BoundingBox();
    const KRFrame* frame = m_krFrameSet->GetFrame(static_cast<int>(frameIndex));
    // The frame is tested in the loop condition, so a null frame skips the loop and reaches the
    // empty box at the end.
    for (int p = 0; frame && p < frame->GetNumParts(); ++p)
    {
        const KRPart* part = frame->GetPart(p);
        if (!part) continue;
        const KRPartInstanceID id = part->GetID();
        // Part ids may repeat between geometries, so both ids must match. The negative test comes
        // before the cast because -1 would otherwise become the largest size_t and could equal the
        // index asked for.
        if (id.iID != partId || id.iModelID < 0 || static_cast<size_t>(id.iModelID) != geometryIndex) continue;
        KRBox box;
        // The first matching part decides: if it has no valid box the search ends, and no later
        // part is tried.
        if (!part->GetBoundingBox(&box, false, true) || !box.IsValid()) return qln::BoundingBox();
        return Convert::toBoundingBox(box);
    }
    return qln::BoundingBox();
}

qln::Str UnstructGridModelPrivate::modelInfo() const
{
    // Prints the undefined index as -1, not as the huge number it is stored as. Without frames the
    // line reads "Current frame: -1 (stateId: -1) of 0 frames".
    auto asInt = [](size_t v) { return v == qln::UNDEFINED_SIZE_T ? std::string("-1") : std::to_string(v); };
    const size_t index = currentFrameIndex();
    const size_t count = frameCount();
    std::string text = "UnstructGridModel - name: " + m_model->name().toStdString() + "\n";
    text += "Current frame: " + asInt(index) + " (stateId: " + std::to_string(currentStateId()) + ") of " +
            std::to_string(count) + " frames\n";
    // The index is compared with the count again because currentFrameIndex() does not do so; the
    // counts line is left out when there is no such frame.
    if (m_krFrameSet.notNull() && index != qln::UNDEFINED_SIZE_T && index < count)
    {
        const KRFrame* frame = m_krFrameSet->GetFrame(static_cast<int>(index));
        if (QLNUG_CHECK(frame, nullptr))
            text += "Part count: " + std::to_string(m_krFrameSet->GetNumParts()) +
                    ", Element count: " + std::to_string(frame->GetNumElements()) +
                    ", Node count: " + std::to_string(frame->GetNumNodes()) + "\n";
    }
    return qln::Str(text);
}

void UnstructGridModelPrivate::expandBeamsOfFrameZero()
{
    if (!QLNUG_CHECK_AS(frameCount() > 0, "frameIndex < frameCount()", "Illegal frame index specified")) return;
    KRFrame* frame = m_krFrameSet->GetFrame(0);
    for (int p = 0; frame && p < frame->GetNumParts(); ++p)
    {
        KRPart* part = frame->GetPart(p);
        KRDataFEMPart* dataPart = part ? part->GetDataPart() : nullptr;
        KRDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
        // Parts without elements are passed over, and so is the data part with id 8, whatever its
        // elements are.
        if (!elements || dataPart->GetID() == 8) continue;
        const int count = elements->GetNumElements();
        bool hasBeam = false;
        // Stops at the first beam; one is enough to give the part a manager.
        for (int e = 0; e < count && !hasBeam; ++e) hasBeam = elements->GetElementType(e) == KRFEM_BEAMS;
        if (!hasBeam) continue;
        KRElementExpansionManager* manager = new KRElementExpansionManager(false, 0);
        // One item per element of the part, beams or not, since the mapping below is indexed by
        // element.
        static_cast<void>(manager->SetNumItems(count, true));
        // The cross section takes its slice count from the engine default
        // when it is made.
        const int previousSlices = DEFAULT_CYLINDER_NUM_SLICES;
        // This default is global, so it is changed for this one construction only and put back
        // right after, which keeps other cylinders at their usual slice count.
        DEFAULT_CYLINDER_NUM_SLICES = 30;
        KRBeamCrossSectionCylinder* cylinder = new KRBeamCrossSectionCylinder;
        DEFAULT_CYLINDER_NUM_SLICES = previousSlices;
        const int partId = dataPart->GetID();
        KRFloatArray parameters;
        parameters.AddGrow(0.0f);
        parameters.AddGrow(0.0f);
        // The condition groups as (partId < 2 || partId > 7): ids 2 to 7 get 1.6, all others 0.75.
        // So id 1 gives 0.75, id 7 gives 1.6 and id 9 gives 0.75.
        parameters.AddGrow(partId < 2 || partId > 7 ? 0.75f : 1.6f);
        cylinder->SetParameterValues(parameters);
        const int expansion = manager->AddExpansion(cylinder);
        manager->SetMapAllElementsToSingleExpansion(true);
        for (int e = 0; e < count; ++e) manager->SetMapping(e, expansion);
        // Handed over last, when the expansion and the mapping of each element are complete.
        elements->SetExpansionManager(manager);
    }
}

void UnstructGridModelPrivate::repairStateIds()
{
    // Collected in a list of its own, so the spec's list is not changed while it is being walked.
    // Order and duplicates are kept.
    std::vector<int> kept;
    for (int id : m_modelSpec.stateIds())
        if (m_dataSource.notNull() && m_dataSource->stateIndex(id) != qln::UNDEFINED_SIZE_T) kept.push_back(id);
    // When no id survives, the state frame 0 shows takes over. If the source knows only 1 and 9,
    // {1, 5, 9} becomes {1, 9}; if it knows none and frame 0 shows state 4, the list becomes {4}.
    // Without frames it ends up empty.
    if (kept.empty() && frameCount() > 0)
    {
        const KRFrame* frame = m_krFrameSet->GetFrame(0);
        if (frame) kept.push_back(frame->GetDataStateID());
    }
    m_modelSpec.setStateIds(kept);
}

void UnstructGridModelPrivate::updateNqObjects(size_t frameIndex, int stateId)
{
    if (m_dataSource.notNull()) m_dataSource->m_pimpl->updateNqObjects(frameIndex, stateId);
}

} // namespace ug
} // namespace qln
