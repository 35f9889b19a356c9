/*
 * Fills one frame packet from the display model of one step, keeping the bulk arrays in the shared
 * fragment repository and their indices in the packet. buildFramePacket sets the order: the frame
 * set is updated for the step, then parts, vector glyphs, features, clipping planes and particle
 * traces are added. Parts must come before glyphs and features, because addPartChunks fills the
 * map from a part's slot in the frame to its ordinal, which both later steps receive.
 * addVectorResults rebuilds the member ordinal maps before it calls
 * setAttacedToObjectFromPartSourceInfo, which reads them. The limits are tested last, on the
 * finished packet.
 */
#include "Driver/zvlwpxVizDataExtractor.h"

// One frame packet: the visible parts through the part chunker (once plain,
// then once per mirror pass, reusing the part's cached split), the vector
// glyphs of the frame's render model, the visible cutting planes (with
// picking records when the export captures them), isosurfaces and
// isovolumes through their chunkers, the clipping planes and the particle
// traces.
//
// Vector results name the object they belong to by its ordinal among the
// visible objects of its kind; those ordinals come from maps built once per
// frame, so a frame with many vector results still takes linear time. A
// frame packet counts clipping planes in one byte and particle traces in two:
// a frame beyond either count is refused rather than written with a count
// that wrapped.

#include "Chunks/zvlwpxCutplaneChunker.h"
#include "Chunks/zvlwpxPartChunker.h"
#include "Chunks/zvlwpxZvlPartChunker.h"

#include "Algorithms/KROParticleTraceData.h"
#include "Algorithms/KROParticleTraceParameters.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROMirrorHandler.h"
#include "DisplayModel/KROPartAttributes.h"
#include "DisplayParts/KROPart.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROIsoSurfaceAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeAttributes.h"
#include "Features/KROIsoVolumeManager.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KROColorLegend.h"
#include "KROZvlPartSourceInfo.h"

#include "zvlAssert.h"
#include "zvlClipPlaneSet.h"
#include "zvlCodeLocation.h"
#include "zvlCollection.h"
#include "zvlDrawableVectors.h"
#include "zvlDrawableVectorsSimple.h"
#include "zvlLogger.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlTimer.h"
#include "zvlTransform.h"

#include <cmath>

// The level is tested first, so a message and its chain of arguments are built only when they will
// be logged. The do-while form makes the macro a single statement, which lets it stand as the
// unbraced body of an if. It reads m_logger and therefore works in member functions only.
#define ZVLWPX_FRAME_ERROR(message) \
    do { if (m_logger->isErrorEnabled()) m_logger->error(message, ZVL_CODE_LOCATION); } while (0)
#define ZVLWPX_FRAME_INFO(message) \
    do { if (m_logger->isInfoEnabled()) m_logger->info(message, ZVL_CODE_LOCATION); } while (0)

namespace zvlwpx {

namespace {

// The arrays of a vector glyph drawable of either kind; null arrays when the
// drawable draws no vectors.
struct FrameVectorSource
{
    // The pointers are borrowed and hold no reference, so they must not be kept longer than the
    // drawable they came from.
    const zvl::Array<zvl::Vec3f>* vertices = nullptr;
    const zvl::Array<zvl::Vec3f>* vectors = nullptr;
    // Null means that the vectors share singleColor; addVectorResults decides by this pointer
    // whether a colour fragment is made.
    const zvl::Array<zvl::Color3f>* colors = nullptr;
    // Also the fallback for vectors beyond the end of a colour array that is too short.
    zvl::Color3f singleColor;
};

// Tries the two glyph classes in turn. A missing drawable or one of another class fails both
// casts, answers false and leaves the source untouched. True does not promise arrays: the caller
// must still test vertices and vectors for null.
bool frameVectorSourceOf(const zvl::Part& part, FrameVectorSource* source)
{
    const zvl::Drawable* drawable = part.anyDrawable();
    if (const auto* arrows = dynamic_cast<const zvl::DrawableVectors*>(drawable))
    {
        source->vertices = arrows->vertexArray().p();
        source->vectors = arrows->vectorArray().p();
        source->colors = arrows->colorArray().p();
        source->singleColor = arrows->singleColor();
        return true;
    }
    if (const auto* lines = dynamic_cast<const zvl::DrawableVectorsSimple*>(drawable))
    {
        source->vertices = lines->vertexArray();
        source->vectors = lines->vectorArray();
        source->colors = lines->colorArray();
        source->singleColor = lines->singleColor();
        return true;
    }
    return false;
}

uint8_t frameColorByte(float component)
{
    // Times 255, truncated; out-of-range components are clamped first.
    const float scaled = component * 255.0f;
    // The negated test also catches NaN, for which each comparison is false. NaN and negative
    // values thus become 0 and never reach the cast, which is undefined for values outside the
    // byte's range.
    if (!(scaled > 0.0f)) return 0;
    // For example 0.5 scales to 127.5 and gives 127, while 1.0 and 2.0 both give 255.
    return scaled >= 255.0f ? static_cast<uint8_t>(255) : static_cast<uint8_t>(scaled);
}

// Ordinals of the visible features of one manager, by parameter id (the
// first feature of an id wins).
template <typename Manager>
void frameFeatureOrdinals(const Manager* manager, int count, std::map<int, int>* ordinals)
{
    // Clearing comes before the manager is tested, so a null manager leaves an empty map and not
    // the ordinals of an earlier frame.
    ordinals->clear();
    int ordinal = 0;
    for (int i = 0; manager && i < count; ++i)
    {
        const auto* attributes = manager->GetAttributes(i);
        if (!attributes || !attributes->GetVisible()) continue;
        // The ordinal advances even when the id is already present, so it keeps counting visible
        // features and not distinct ids. Visible ids 7, 7, 9 give 7 the ordinal 0 and 9 the
        // ordinal 2; a hidden feature uses up no number.
        ordinals->emplace(manager->GetID(i), ordinal++);
    }
}

} // namespace

// The steps append to the packet's arrays without clearing them, so it needs a fresh packet: a
// reused one would keep its old planes and traces and count them against the limits. On a false
// answer from the limits the packet stays filled, and fragments already made remain in the
// repository.
bool VizDataExtractor::buildFramePacket(int stepIndex, bool captureExportableQueryData, PktFrame* frame)
{
    ZVL_ASSERT_RETURN(stepIndex >= 0, false);
    ZVL_ASSERT_RETURN(frame, false);
    const zvl::Timer timer;
    frame->frameIndex = static_cast<uint32_t>(stepIndex);
    KRFrame* krFrame = m_frameSet->GetFrame(stepIndex);
    ZVL_ASSERT_RETURN(krFrame, false);
    // Stands ahead of the steps that read cutting planes, isosurfaces, isovolumes and traces from
    // the frame; a step moved above it would see the state from before the update.
    m_frameSet->UpdateCutIsoParticle(stepIndex);

    // Local to the call because its keys are slots of this one frame and mean nothing for another.
    std::map<int, int> partIndexMap;
    addPartChunks(krFrame, frame, &partIndexMap);
    addVectorResults(krFrame, frame, partIndexMap);
    addFeatureChunks(krFrame, stepIndex, captureExportableQueryData, frame, partIndexMap);

    zvl::ref<zvl::ClipPlaneSet> clipPlanes = new zvl::ClipPlaneSet;
    m_frameSet->RetrieveCuttingPlaneClipPlaneSetForFrame(stepIndex, clipPlanes.p());
    for (size_t i = 0; i < clipPlanes->planeCount(); ++i) frame->clipPlaneArr.push_back(clipPlanes->plane(i));

    addParticleTraces(krFrame, frame);

    ZVLWPX_FRAME_INFO(zvl::String("buildFramePacket() TOTAL TIME %1ms")
                              .arg(static_cast<long long>(timer.elapsedTime() * 1000.0)));

    // The packet counts these in one and two bytes.
    if (frame->clipPlaneArr.size() > PktFrame::MAX_CLIP_PLANES)
    {
        ZVLWPX_FRAME_ERROR(zvl::String("Frame %1 has %2 clipping planes, more than a frame packet holds (%3)")
                                   .arg(stepIndex)
                                   .arg(static_cast<unsigned long long>(frame->clipPlaneArr.size()))
                                   .arg(static_cast<unsigned long long>(PktFrame::MAX_CLIP_PLANES)));
        return false;
    }
    // The same rule for two bytes, where 65536 traces would read back as 0.
    if (frame->particleTraceArr.size() > PktFrame::MAX_PARTICLE_TRACES)
    {
        ZVLWPX_FRAME_ERROR(zvl::String("Frame %1 has %2 particle traces, more than a frame packet holds (%3)")
                                   .arg(stepIndex)
                                   .arg(static_cast<unsigned long long>(frame->particleTraceArr.size()))
                                   .arg(static_cast<unsigned long long>(PktFrame::MAX_PARTICLE_TRACES)));
        return false;
    }
    return true;
}

// Gives each visible part its ordinal and adds its chunks, the plain ones first and then one set
// per mirror copy. The map gets visible parts only: with slots 0 and 2 visible and slot 1 hidden
// it holds 0 to 0 and 2 to 1, so a lookup of slot 1 finds nothing.
void VizDataExtractor::addPartChunks(KRFrame* krFrame, PktFrame* frame, std::map<int, int>* partIndexMap)
{
    const KRMirrorHandler* mirror = m_frameSet->GetMirrorHandler();
    const bool mirrored = mirror && mirror->IsEnabled();
    const int passCount = mirrored ? mirror->GetNumPasses() : 0;
    KRMatrix4 masterMatrix;
    // masterMatrix is read further down only when this is true, so a failed query never lets an
    // unset matrix through. The test of mirrored comes first because mirror may be null.
    const bool hasMasterPlane = mirrored && mirror->GetMasterPlaneMatrix(&masterMatrix);
    // The transformations of the mirror copies, the same for every part.
    std::vector<zvl::Mat4d> mirrorTransforms;
    // The first round takes the passes alone, the second combines them with the master plane. The
    // first starts at 1 because its entry 0 would be the plain part, which is added separately;
    // the second starts at 0, the master plane by itself. Three passes give 3 copies without a
    // master plane and 3 + 4 = 7 with one.
    for (int outer = 0; mirrored && outer < (hasMasterPlane ? 2 : 1); ++outer)
    {
        for (int j = outer == 0 ? 1 : 0; j <= passCount; ++j)
        {
            // In the first round this default matrix is multiplied as it stands, so it has to be
            // the identity for a copy to equal its pass matrix.
            zvl::Mat4d transform;
            if (outer == 1) transform = KRZvlConvertApi::toMat4d(masterMatrix);
            if (j > 0)
            {
                KRMatrix4 passMatrix;
                // Passes are numbered from 0 in the handler, so j = 1 reads pass 0 and j =
                // passCount the last one.
                static_cast<void>(mirror->GetTransformationMatrix(j - 1, &passMatrix));
                // The order of the factors matters, since matrix products do not commute: the
                // master matrix stays on the left.
                transform = transform * KRZvlConvertApi::toMat4d(passMatrix);
            }
            mirrorTransforms.push_back(transform);
        }
    }

    partIndexMap->clear();
    int ordinal = 0;
    for (int k = 0; k < krFrame->GetNumParts(); ++k)
    {
        KRPart* part = krFrame->GetPart(k);
        if (!part) continue;
        const KRFrameSetPartAttributes* attributes = part->GetPartAttributes();
        if (!attributes || !attributes->GetPartAttributes().GetVisible()) continue;

        const zvl::Timer timer;
        (*partIndexMap)[k] = ordinal;
        // The position among the ids of all frames, not the id itself, so a geometry keeps its
        // number from frame to frame. With ids 3, 8 and 12, id 8 gives 1.
        const int geometryIndex = getGeometryInstanceIndex(part->GetID().iGeometryID);
        PartChunker chunker(part, ordinal, geometryIndex, m_partChunkCache.p());
        // Advanced before the chunks are made, so a part that fails keeps its number and the
        // ordinals already in the map stay in step with those given to the chunkers.
        ++ordinal;
        // A null transformation stands for the plain pass. A failure is logged and the loop goes
        // on, so one bad part does not end the frame.
        if (!chunker.addChunksToFrame(frame, &m_fragmentRepo, nullptr))
            ZVLWPX_FRAME_ERROR(zvl::String("Error adding part %1 for frame %2").arg(k).arg(krFrame->GetFrameIndex()));
        for (const zvl::Mat4d& transform : mirrorTransforms)
        {
            if (!chunker.addChunksToFrame(frame, &m_fragmentRepo, &transform))
                ZVLWPX_FRAME_ERROR(zvl::String("Error adding part %1 for frame %2").arg(k).arg(krFrame->GetFrameIndex()));
        }
        ZVLWPX_FRAME_INFO(zvl::String("Time used creating part chunks: %1ms")
                                  .arg(static_cast<long long>(timer.elapsedTime() * 1000.0)));
    }
}

// Runs three loops of one pattern: skip what is hidden, resolve the legend texture, hand the
// object to a chunker. Each kind has its own counter, which moves only for objects that reach a
// chunker, and the slot is passed beside it. With planes 0 and 2 exported and plane 1 hidden, the
// chunkers get the pairs 0, 0 and 1, 2.
void VizDataExtractor::addFeatureChunks(KRFrame* krFrame, int stepIndex, bool captureExportableQueryData,
                                        PktFrame* frame, const std::map<int, int>& partIndexMap)
{
    // The texture of the scalar legend of a mapped result, -1 without one.
    const auto legendOf = [this](const KRResultID& mapScalarID) -> const KRColorLegend* {
        // A negative id means that no scalar is mapped, so no legend is looked up.
        if (mapScalarID.iID < 0) return nullptr;
        return m_frameSet->GetColorLegend(KRLegendType(0), KRResultID(mapScalarID.iID, -1));
    };
    const auto textureOf = [this](const KRColorLegend* legend) {
        return legend ? m_fragmentRepo.getOrCreateTextureImageFromLegend(legend) : -1;
    };

    const KRCutPlaneManager* cutManager = m_frameSet->GetCutPlaneManager();
    int exportedPlanes = 0;
    for (int c = 0; c < krFrame->GetNumCutPlanes(); ++c)
    {
        // Without a manager the attributes are null, and all planes of the frame are skipped.
        const KRCutPlaneAttributes* attributes = cutManager ? cutManager->GetAttributes(c) : nullptr;
        if (!attributes || !attributes->GetVisible() || !attributes->GetShowSurface()) continue;
        KRDisplayCutPlane* dpyCut = krFrame->GetCutPlane(c);
        ZVL_ASSERT(dpyCut);
        if (!dpyCut) continue;
        const KRCutPlaneParameters& parameters = dpyCut->GetComputedParameters();
        const KRColorLegend* legend = legendOf(parameters.GetMapScalarID());
        const int texture = textureOf(legend);
        // The picking path needs both a plane that is not precomputed and an export that captures
        // query data. A precomputed plane takes the display parts even when capture is on.
        if (parameters.GetPrecomputed() || !captureExportableQueryData)
        {
            zvl::ref<zvl::ModelBasicList> parts = new zvl::ModelBasicList;
            dpyCut->AppendVisiblePartsToModel(parts.p());
            ZvlPartChunker chunker(PktObjectType::CUTTING_PLANE, exportedPlanes, c, parts.p(), texture, partIndexMap);
            static_cast<void>(chunker.addChunksToFrame(frame, &m_fragmentRepo));
        }
        else
        {
            ZVL_ASSERT(captureExportableQueryData);
            // The picking records go to a member that outlives the frame; nothing here clears it
            // between frames.
            CutplaneChunker chunker(krFrame, exportedPlanes, c, *dpyCut, legend, texture, partIndexMap,
                                    &m_cutplaneQueryData);
            if (!chunker.addChunksToFrame(frame, &m_fragmentRepo))
                ZVLWPX_FRAME_ERROR(zvl::String("Error adding cutting plane %1 for frame %2").arg(c).arg(stepIndex));
        }
        // Also advances after a logged failure, so the ordinals of later planes do not depend on
        // whether this one succeeded.
        ++exportedPlanes;
    }
    if (krFrame->GetNumCutPlanes() > 0)
        ZVLWPX_FRAME_INFO(zvl::String("Added %1 cutting plane(s)").arg(krFrame->GetNumCutPlanes()));

    const KRIsoSurfaceManager* isoManager = m_frameSet->GetIsoSurfaceManager();
    int exportedSurfaces = 0;
    // Isosurfaces have a single path through their display parts, whatever the capture flag says.
    for (int s = 0; s < krFrame->GetNumIsoSurfaces(); ++s)
    {
        const KRIsoSurfaceAttributes* attributes = isoManager ? isoManager->GetAttributes(s) : nullptr;
        if (!attributes || !attributes->GetVisible()) continue;
        KRDisplayIsoSurface* dpyIso = krFrame->GetIsoSurface(s);
        ZVL_ASSERT(dpyIso);
        if (!dpyIso) continue;
        zvl::ref<zvl::ModelBasicList> parts = new zvl::ModelBasicList;
        dpyIso->AppendVisiblePartsToModel(parts.p());
        const int texture = textureOf(legendOf(dpyIso->GetComputedParameters().GetMapScalarID()));
        ZvlPartChunker chunker(PktObjectType::ISOSURFACE, exportedSurfaces, s, parts.p(), texture, partIndexMap);
        static_cast<void>(chunker.addChunksToFrame(frame, &m_fragmentRepo));
        ++exportedSurfaces;
    }
    if (krFrame->GetNumIsoSurfaces() > 0)
        ZVLWPX_FRAME_INFO(zvl::String("Added %1 isosurface(s)").arg(krFrame->GetNumIsoSurfaces()));

    const KRIsoVolumeManager* volumeManager = m_frameSet->GetIsoVolumeManager();
    int exportedVolumes = 0;
    // Follows the isosurface loop, with ordinals starting again at 0 for this kind.
    for (int v = 0; v < krFrame->GetNumIsoVolumes(); ++v)
    {
        const KRIsoVolumeAttributes* attributes = volumeManager ? volumeManager->GetAttributes(v) : nullptr;
        if (!attributes || !attributes->GetVisible()) continue;
        KRDisplayIsoVolume* dpyIso = krFrame->GetIsoVolume(v);
        ZVL_ASSERT_AS(dpyIso, "dpyIso");
        if (!dpyIso) continue;
        zvl::ref<zvl::ModelBasicList> parts = new zvl::ModelBasicList;
        dpyIso->AppendVisiblePartsToModel(parts.p());
        const int texture = textureOf(legendOf(dpyIso->GetComputedParameters().GetMapScalarID()));
        ZvlPartChunker chunker(PktObjectType::ISOVOLUME, exportedVolumes, v, parts.p(), texture, partIndexMap);
        static_cast<void>(chunker.addChunksToFrame(frame, &m_fragmentRepo));
        ++exportedVolumes;
    }
    if (krFrame->GetNumIsoVolumes() > 0)
        ZVLWPX_FRAME_INFO(zvl::String("Added %1 isovolume(s)").arg(krFrame->GetNumIsoVolumes()));
}

// Turns each trace that has points into a position fragment, with time and texture fragments where
// the data allows, and gathers the time range over all traces added.
void VizDataExtractor::addParticleTraces(KRFrame* krFrame, PktFrame* frame)
{
    const KRParticleTraceManager* manager = m_frameSet->GetParticleTraceManager();
    KRRealRange timeRange;
    // Starting from an invalid range lets the first trace set both ends; starting from zero would
    // pull 0 into a range such as 5 to 9.
    timeRange.SetInvalid();
    for (int t = 0; t < krFrame->GetNumParticleTraces(); ++t)
    {
        const KRDisplayParticleTrace* dpyPt = krFrame->GetParticleTrace(t);
        ZVL_ASSERT(dpyPt);
        const KRParticleTraceData* data = dpyPt ? dpyPt->GetData() : nullptr;
        // Skipped before the range is updated, so an empty trace neither enters the packet nor
        // widens the time range.
        if (!data || data->GetNumPoints() == 0) continue;

        PktParticleTrace trace;
        const int groupIndex = manager ? manager->GetGroupIndex(dpyPt->GetGroupID()) : -1;
        // The mask brings the index into two bytes: 3 stays 3, and -1, used when there is no
        // manager, becomes 65535.
        trace.groupIndex = static_cast<uint16_t>(static_cast<uint32_t>(groupIndex) & 0xFFFFu);
        zvl::ref<zvl::Array<zvl::Vec3f>> positions = KRZvlConvertApi::toVec3fArray(data->GetPositionArray());
        trace.positionArrFragmentIdx =
                m_fragmentRepo.getOrCreateVec3Arr(positions.p(), PktPackingType::FLOAT_AS_USHORT, zvl::String())
                        ->fragmentIndex();
        // Without a time array the fragment index keeps the default of the new trace.
        if (const KRRealArray* times = data->GetTimeArray())
        {
            zvl::ref<zvl::Array<float>> timeValues = KRZvlConvertApi::toFloatArray(*times);
            trace.timeArrFragmentIdx = m_fragmentRepo.getOrCreateFloatArr(timeValues.p(), zvl::String())->fragmentIndex();
        }
        const KRResultID mapScalarID = dpyPt->GetComputedParameters().GetMapScalarID();
        const KRRealArray* scalars = data->GetMapScalarArray();
        // Needs both a mapped result and its scalar values. The texture and the coordinates are
        // set together or not at all, since neither can be drawn without the other.
        const KRColorLegend* legend =
                mapScalarID.iID >= 0 && scalars
                        ? m_frameSet->GetColorLegend(KRLegendType(0), KRResultID(mapScalarID.iID, -1))
                        : nullptr;
        if (legend)
        {
            trace.textureImageFragmentIdx = m_fragmentRepo.getOrCreateTextureImageFromLegend(legend);
            const int count = scalars->GetNumItems();
            zvl::ref<zvl::Array<zvl::Vec2f>> coordinates = new zvl::Array<zvl::Vec2f>;
            coordinates->resize(static_cast<size_t>(count));
            // One coordinate per scalar value, in the order of the scalars, so each keeps the
            // position of its value.
            for (int p = 0; p < count; ++p) (*coordinates)[static_cast<size_t>(p)] = legend->mapToTextureCoord((*scalars)[p]);
            trace.texCoordArrFragmentIdx =
                    m_fragmentRepo.getOrCreateVec2Arr(coordinates.p(), PktPackingType::FRINGES_TEX_COORD, zvl::String())
                            ->fragmentIndex();
        }
        frame->particleTraceArr.push_back(trace);
        timeRange.Update(data->GetTimeRange(), false);
    }
    // Without traces the range stays inverted: +infinity and -infinity as
    // floats, which the packet leaves out.
    frame->particleTraceMinTime = pktToFloat32(timeRange.min);
    frame->particleTraceMaxTime = pktToFloat32(timeRange.max);
}

// Must run before setAttacedToObjectFromPartSourceInfo is used for a frame. Parts are numbered
// over the slots of the frame set, unlike the map of addPartChunks, which is keyed by the slots of
// one frame.
void VizDataExtractor::buildAttachedObjectOrdinals()
{
    m_visiblePartOrdinals.clear();
    int ordinal = 0;
    for (int i = 0; i < m_frameSet->GetNumParts(); ++i)
    {
        const KRFrameSetPartAttributes* attributes = m_frameSet->GetPartAttributes(i);
        if (!attributes || !attributes->GetPartAttributes().GetVisible()) continue;
        const KRFrameSetPartIdent& ident = attributes->GetFrameSetPartIdent();
        // The key joins model and part id, so part 5 of model 1 and part 5 of model 2 get separate
        // entries. For a repeated key the first ordinal stays.
        m_visiblePartOrdinals.emplace(std::make_pair(ident.iModelID, ident.iPartID), ordinal++);
    }
    const KRIsoSurfaceManager* isoManager = m_frameSet->GetIsoSurfaceManager();
    // A missing manager gives a count of 0, which still empties the map.
    frameFeatureOrdinals(isoManager, isoManager ? isoManager->GetNumSurfaces() : 0, &m_visibleIsoSurfaceOrdinals);
    const KRCutPlaneManager* cutManager = m_frameSet->GetCutPlaneManager();
    frameFeatureOrdinals(cutManager, cutManager ? cutManager->GetNumPlanes() : 0, &m_visibleCutPlaneOrdinals);
    const KRIsoVolumeManager* volumeManager = m_frameSet->GetIsoVolumeManager();
    frameFeatureOrdinals(volumeManager, volumeManager ? volumeManager->GetNumVolumes() : 0, &m_visibleIsoVolumeOrdinals);
}

// Sets the object type from the entity type and then looks up the ordinal. When the object is not
// in the map, because it is hidden for instance, the type is set all the same and the index keeps
// the value it had on entry.
void VizDataExtractor::setAttacedToObjectFromPartSourceInfo(const KRZvlPartSourceInfo& sourceInfo,
                                                            PktVectorResult* vectorResult) const
{
    ZVL_ASSERT_RETURN(vectorResult, );
    const std::map<int, int>* featureOrdinals = nullptr;
    switch (sourceInfo.entityType())
    {
    case KR_NORMAL_PART:
    {
        vectorResult->attachedToObjectType = PktObjectType::PART;
        const auto found = m_visiblePartOrdinals.find(std::make_pair(sourceInfo.femModelId(), sourceInfo.entityId()));
        if (found != m_visiblePartOrdinals.end()) vectorResult->attachedToObjectIndex = found->second;
        return;
    }
    case KR_ISO_SURFACE:
        vectorResult->attachedToObjectType = PktObjectType::ISOSURFACE;
        featureOrdinals = &m_visibleIsoSurfaceOrdinals;
        break;
    case KR_CUTPLANE:
        vectorResult->attachedToObjectType = PktObjectType::CUTTING_PLANE;
        featureOrdinals = &m_visibleCutPlaneOrdinals;
        break;
    case KR_ISO_VOLUME:
        vectorResult->attachedToObjectType = PktObjectType::ISOVOLUME;
        featureOrdinals = &m_visibleIsoVolumeOrdinals;
        break;
    default:
        // Cut surfaces and anything else keep the defaults.
        return;
    }
    // Reached only from the three feature cases, each of which has set the map pointer; a new case
    // that breaks out of the switch has to set it too.
    const auto found = featureOrdinals->find(sourceInfo.entityId());
    if (found != featureOrdinals->end()) vectorResult->attachedToObjectIndex = found->second;
}

// Collects the glyphs of the frame's render model, one result per part with vectors. Zero vectors
// are dropped, the rest are moved into world coordinates, and the arrays go to the repository. A
// frame without a model adds nothing.
void VizDataExtractor::addVectorResults(KRFrame* krFrame, PktFrame* frame, const std::map<int, int>& partIndexMap)
{
    zvl::ModelBasicList* model = krFrame ? krFrame->GetZvlModel() : nullptr;
    if (!model) return;
    buildAttachedObjectOrdinals();
    zvl::Collection<zvl::Part> parts;
    model->allParts(&parts);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const zvl::Part* part = parts[i];
        ZVL_ASSERT(part);
        FrameVectorSource source;
        if (!part || !frameVectorSourceOf(*part, &source) || !source.vertices || !source.vectors ||
            source.vertices->size() == 0)
            continue;
        ZVL_ASSERT_AS(source.vertices->size() == source.vectors->size(), "vertArr->size() == vecArr->size()");
        // The shorter array sets the count, so the loop cannot read past the end of either one.
        const size_t n = std::min(source.vertices->size(), source.vectors->size());
        const bool perVectorColors = source.colors != nullptr;

        zvl::ref<zvl::Array<zvl::Vec3f>> points = new zvl::Array<zvl::Vec3f>;
        zvl::ref<zvl::Array<zvl::Vec3f>> vectors = new zvl::Array<zvl::Vec3f>;
        zvl::ref<zvl::Array<zvl::Color3f>> colors;
        // Sized for the case that no vector is dropped, then cut to the number kept after the
        // loop.
        points->resize(n);
        vectors->resize(n);
        if (perVectorColors)
        {
            colors = new zvl::Array<zvl::Color3f>;
            colors->resize(n);
        }
        const zvl::Transform* transform = part->transform();
        const zvl::Mat4f matrix = transform ? zvl::Mat4f(transform->worldTransform()) : zvl::Mat4f();
        // The write position, which falls behind k once a vector is dropped. If the second of
        // three vectors is zero, inputs 0 and 2 land in outputs 0 and 1.
        size_t kept = 0;
        for (size_t k = 0; k < n; ++k)
        {
            const zvl::Vec3f& vector = (*source.vectors)[k];
            const float lengthSquared = vector.x() * vector.x() + vector.y() * vector.y() + vector.z() * vector.z();
            // A NaN length is kept: only vectors known to be zero are dropped.
            if (lengthSquared == 0.0f) continue;
            // Points and vectors take different transformations, because a vector has no position
            // and must not be shifted by the translation.
            const zvl::Vec3f& point = (*source.vertices)[k];
            (*points)[kept] = transform ? matrix.transformPoint(point) : point;
            (*vectors)[kept] = transform ? matrix.transformVector(vector) : vector;
            // Colours are read at k and written at kept, which holds each colour to its vector.
            // With 5 vectors and 3 colours, vectors 3 and 4 take the single colour.
            if (perVectorColors)
                (*colors)[kept] = k < source.colors->size() ? (*source.colors)[k] : source.singleColor;
            ++kept;
        }
        // A part with nothing but zero vectors gives no result, and so no empty fragments.
        if (kept == 0) continue;
        // Must come before the fragments are made, or the unfilled elements at the end would be
        // stored as glyphs.
        points->resize(kept);
        vectors->resize(kept);
        if (perVectorColors) colors->resize(kept);

        PktVectorResult result;
        // Two links are set here: the visible object the glyphs belong to, and the ordinal of the
        // master part in this frame. Without source information of this class both keep their
        // defaults.
        if (const auto* sourceInfo = dynamic_cast<const KRZvlPartSourceInfo*>(part->sourceInfo()))
        {
            setAttacedToObjectFromPartSourceInfo(*sourceInfo, &result);
            const auto found = partIndexMap.find(sourceInfo->masterPartFrameSetIndex());
            // A master part that is hidden in this frame has no entry, so the index stays at its
            // default.
            if (found != partIndexMap.end()) result.sourcePartIndex = found->second;
        }
        result.singleColor = zvl::Color3ub(frameColorByte(source.singleColor.r()), frameColorByte(source.singleColor.g()),
                                           frameColorByte(source.singleColor.b()));
        result.pointArrFragmentIdx =
                m_fragmentRepo.getOrCreateVec3Arr(points.p(), PktPackingType::FLOAT_AS_USHORT, zvl::String())->fragmentIndex();
        result.vectorArrFragmentIdx =
                m_fragmentRepo.getOrCreateVec3Arr(vectors.p(), PktPackingType::FLOAT_AS_USHORT, zvl::String())->fragmentIndex();
        if (perVectorColors)
            result.colorArrFragmentIdx = m_fragmentRepo.getOrCreateColor3Arr(colors.p(), zvl::String())->fragmentIndex();
        // The result enters the packet only when both required arrays have a fragment; the colour
        // array is optional and is not tested.
        if (result.pointArrFragmentIdx >= 0 && result.vectorArrFragmentIdx >= 0) frame->vectorResultArr.push_back(result);
    }
}

} // namespace zvlwpx

#undef ZVLWPX_FRAME_ERROR
#undef ZVLWPX_FRAME_INFO
