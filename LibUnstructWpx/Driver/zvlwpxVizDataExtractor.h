#pragma once

// The driver of the web export: turns the display model of one frame set,
// frame by frame, into the packet stream of a folder database (with the
// picking query files beside it), a binary bundle or a script bundle. Per
// frame it builds the frame packet (part chunks with their mirror copies,
// vector glyphs, cutting planes, isosurfaces, isovolumes, clipping planes,
// particle traces), writes it, then every fragment the frame is the first to
// reference, so a streaming viewer always has a frame before its data. The
// fragment directory and the model description close the stream.
//
// One extractor serves one export: its fragment repository and part chunk
// cache only grow, so geometry made for the first frame serves all later
// frames and mirror copies. Failures are logged on "qln.zvl.wpx" and answer
// false. Every output is written by the kit's write rule: a bundle beside
// its path and renamed over it once complete, a folder database into a new
// folder that replaces the output folder as a whole once complete, so a
// failed export leaves what the path held.

#include "Chunks/zvlwpxCuttingPlaneChunkQueryData.h"
#include "Chunks/zvlwpxPartChunkData.h"
#include "zvlwpxCameraSpec.h"
#include "zvlwpxFragmentRepo.h"
#include "zvlwpxPktFragmentDirectory.h"
#include "zvlwpxPktFrame.h"

#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KRFrame;
class KRFrameSet;
class KRZvlPartSourceInfo;

namespace zvl {
class FileWriteGroup;
class Logger;
} // namespace zvl

namespace zvlwpx {

class PacketWriter;

class VizDataExtractor : public zvl::Object
{
public:
    explicit VizDataExtractor(KRFrameSet* frameSet);
    ~VizDataExtractor() override;

    void setDefaultCamera(const CameraSpec& camera);
    void setDefaultParticleTraceStepCount(int count);

    [[nodiscard]] bool exportWpxDatabase(const zvl::String& folderPath);
    [[nodiscard]] bool exportBinWpxBundle(const zvl::String& filePath);
    [[nodiscard]] bool exportJsWpxBundle(const zvl::String& filePath);

    // Steps of an export, in calling order.
    [[nodiscard]] bool generateAndWriteModelData(bool captureExportableQueryData, bool writeLowResGrids,
                                                 PacketWriter* writer);
    // False when the frame holds more clipping planes or particle traces
    // than a frame packet can count.
    [[nodiscard]] bool buildFramePacket(int stepIndex, bool captureExportableQueryData, PktFrame* frame);
    void addVectorResults(KRFrame* krFrame, PktFrame* frame, const std::map<int, int>& partIndexMap);
    void setAttacedToObjectFromPartSourceInfo(const KRZvlPartSourceInfo& sourceInfo, PktVectorResult* vectorResult) const;
    // The position of the geometry id among the sorted geometry ids of all
    // parts of all frames; their count when absent.
    int getGeometryInstanceIndex(int geometryID);
    void buildFragmentDirectoryPacket(PktFragmentDirectory* directory) const;

    const FragmentRepo& fragmentRepo() const { return m_fragmentRepo; }

private:
    VizDataExtractor(const VizDataExtractor&) = delete;
    VizDataExtractor& operator=(const VizDataExtractor&) = delete;

    // Shared opening of the three exports: false, logged, when the frame set
    // animates mode shapes in its shaders.
    bool modeShapesExportable() const;
    // The folder to write in: with a group, a new one that takes the
    // place of the folder at the path; without, the folder made at the
    // path. Empty, logged with the reason and as the folder shown, when it
    // cannot be made.
    std::string prepareFolder(const zvl::String& path, const zvl::String& shownPath, bool query,
                              zvl::FileWriteGroup* group) const;
    bool exportBundle(PacketWriter* writer, bool writeLowResGrids, const char* failure, const char* success);
    void addPartChunks(KRFrame* krFrame, PktFrame* frame, std::map<int, int>* partIndexMap);
    void addFeatureChunks(KRFrame* krFrame, int stepIndex, bool captureExportableQueryData, PktFrame* frame,
                          const std::map<int, int>& partIndexMap);
    void addParticleTraces(KRFrame* krFrame, PktFrame* frame);
    // Per part slot among the visible ones its ordinal, keyed by part
    // identifier; and the ordinals of visible features by parameter id.
    void buildAttachedObjectOrdinals();

    zvl::Logger* m_logger;
    zvl::ref<KRFrameSet> m_frameSet;
    std::unique_ptr<CameraSpec> m_defaultCamera;
    int32_t m_defaultParticleTraceStepCount;
    FragmentRepo m_fragmentRepo;
    zvl::ref<PartChunkCache> m_partChunkCache;
    std::vector<int32_t> m_geometryIds;
    bool m_geometryIdsBuilt;
    std::vector<CuttingPlaneChunkQueryData> m_cutplaneQueryData;

    // Ordinals of the objects vector results attach to, made once per frame.
    std::map<std::pair<int, int>, int> m_visiblePartOrdinals;
    std::map<int, int> m_visibleIsoSurfaceOrdinals;
    std::map<int, int> m_visibleCutPlaneOrdinals;
    std::map<int, int> m_visibleIsoVolumeOrdinals;
};

} // namespace zvlwpx
