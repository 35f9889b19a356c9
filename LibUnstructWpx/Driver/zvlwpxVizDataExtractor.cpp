/*
 * Drives an export from the frame set to a packet writer. The three export methods choose the
 * writer and the options and share generateAndWriteModelData, which opens the writer, sends the
 * frames with their fragments, then the fragment directory and the model info, and closes it. The
 * fragment repository lives as long as the extractor, so a fragment keeps one index across frames.
 * The database export also runs the query exporters, which take the part chunk cache and the
 * cutting plane data held here and therefore come after the model data. A step that fails is
 * logged and ends the export with false.
 */
#include "Driver/zvlwpxVizDataExtractor.h"

// The three exports, the order of everything a packet writer receives, the
// fragment directory and the geometry instance index; the frame packet is
// built in ...Frame.cpp.
//
// Each frame is written before the fragments it is the first to use, in the
// order the reference aggregator gives (nearest chunk first with a default
// camera), and a written-fragment table makes sure every fragment goes out
// once. Log texts are formatted only when their level is on.

#include "Query/zvlwpxCutplaneQueryDataExporter.h"
#include "Query/zvlwpxQueryDataExporter.h"
#include "zvlwpxFragmentReferenceAggregator.h"
#include "zvlwpxLowResGridGenerator.h"
#include "zvlwpxModelInfoJsonGenerator.h"
#include "zvlwpxPacketWriterBinBundle.h"
#include "zvlwpxPacketWriterDatabase.h"
#include "zvlwpxPacketWriterJsBundle.h"
#include "zvlwpxPktFragment.h"

#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlFileSystem.h"
#include "zvlFileWriteGroup.h"
#include "zvlFileWriter.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlTimer.h"

#include <algorithm>
#include <cerrno>
#include <string>

// The message is built only when the level is on.
#define ZVLWPX_EXTRACTOR_ERROR(message) \
    do { if (m_logger->isErrorEnabled()) m_logger->error(message, ZVL_CODE_LOCATION); } while (0)
// The do/while (0) makes the macro a single statement, so it can stand as an unbraced branch of an
// if/else, as in prepareFolder.
#define ZVLWPX_EXTRACTOR_INFO(message) \
    do { if (m_logger->isInfoEnabled()) m_logger->info(message, ZVL_CODE_LOCATION); } while (0)

namespace zvlwpx {

// The chunk cache exists from the start because the database export hands it on by reference
// without a null test.
VizDataExtractor::VizDataExtractor(KRFrameSet* frameSet)
    : m_logger(zvl::LogManager::instance()->logger(zvl::String("qln.zvl.wpx"))),
      m_frameSet(frameSet),
      m_defaultParticleTraceStepCount(0),
      m_partChunkCache(new PartChunkCache),
      m_geometryIdsBuilt(false)
{
}

VizDataExtractor::~VizDataExtractor() = default;

void VizDataExtractor::setDefaultCamera(const CameraSpec& camera)
{
    // Keeps a copy, so the caller's camera need not live on. While none is set the pointer stays
    // null: the aggregator then gets no viewpoint and the model info a null camera.
    m_defaultCamera.reset(new CameraSpec(camera));
}

void VizDataExtractor::setDefaultParticleTraceStepCount(int count)
{
    m_defaultParticleTraceStepCount = count;
}

// Each export asks this before it makes a folder or a writer, so a refused export has not touched
// its output.
bool VizDataExtractor::modeShapesExportable() const
{
    ZVL_ASSERT_RETURN(m_frameSet.notNull(), false);
    if (!m_frameSet->GetShaderBasedModeShapeAnimationActive()) return true;
    ZVLWPX_EXTRACTOR_ERROR(
            zvl::String("Cannot export mode shape animations when shader based mode shape is enabled"));
    return false;
}

// Makes a folder and returns the path it was really made at, or an empty string on failure. With a
// group that path is the group's choice and may differ from the one asked for, so callers must
// write to the result. The messages name shownPath, the place the user knows, since path can lie
// in the group's temporary folder.
std::string VizDataExtractor::prepareFolder(const zvl::String& path, const zvl::String& shownPath, bool query,
                                            zvl::FileWriteGroup* group) const
{
    // Asked before the folder is made, because afterwards the answer would be yes in either case.
    // It only selects the message at the end.
    const bool existed = zvl::FileSystem::directoryExists(shownPath);
    std::string made;
    std::string reason;
    if (group)
    {
        made = group->addFolder(std::string(path.toUtf8().ptr()), true);
        if (made.empty()) reason = group->errorText();
    }
    else if (zvl::FileSystem::createDirectory(path))
    {
        made = path.toUtf8().ptr();
    }
    else
    {
        // errno is read straight after the failed call, before another library call can overwrite
        // it.
        reason = zvl::FileWriter::systemText(errno);
    }
    if (made.empty())
    {
        // The reason first, then which folder the export could not have.
        ZVLWPX_EXTRACTOR_ERROR(zvl::String("Cannot make the folder for %1: %2")
                                       .arg(shownPath)
                                       .arg(zvl::String::fromUtf8(reason.c_str())));
        ZVLWPX_EXTRACTOR_ERROR(zvl::String(query ? "Cannot create query output folder: %1"
                                                 : "Cannot create output folder: %1")
                                       .arg(shownPath));
        return made;
    }
    if (existed)
        ZVLWPX_EXTRACTOR_INFO(
                zvl::String(query ? "Using existing query folder: %1" : "Using existing folder: %1").arg(shownPath));
    else
        ZVLWPX_EXTRACTOR_INFO(zvl::String(query ? "Created the query output folder: %1"
                                                : "Created the output folder: %1")
                                      .arg(shownPath));
    return made;
}

// Writes the model data, then the two sets of query files, and commits last. Every earlier return
// leaves the group uncommitted.
bool VizDataExtractor::exportWpxDatabase(const zvl::String& folderPath)
{
    const zvl::Timer timer;
    if (!modeShapesExportable()) return false;
    // The database and its query files are written into a new folder beside
    // the output folder, which takes the output folder's place as a whole
    // only when everything was written (keeping the files of the host's
    // that the export does not write); a failure leaves the output folder
    // as it was.
    zvl::FileWriteGroup group;
    const std::string made = prepareFolder(folderPath, folderPath, false, &group);
    if (made.empty()) return false;
    // From here on files go to the folder the group made; folderPath serves only for messages.
    const zvl::String folder = zvl::String::fromUtf8(made.c_str());
    const zvl::String queryFolder = folder + zvl::String("/query");
    // No group is passed, because the query folder lies inside the group's folder and moves into
    // place with it.
    if (prepareFolder(queryFolder, folderPath + zvl::String("/query"), true, nullptr).empty()) return false;

    PacketWriterDatabase writer(folder);
    // The first flag asks for query data to be captured while the frames are built; the exporters
    // below depend on it, so this call cannot be moved behind them.
    if (!generateAndWriteModelData(true, true, &writer))
    {
        ZVLWPX_EXTRACTOR_ERROR(zvl::String("Error exporting model data"));
        return false;
    }

    ZVLWPX_EXTRACTOR_INFO(zvl::String("Exporting model query data..."));
    QueryDataExporter queryExporter(*m_frameSet, *m_partChunkCache);
    if (!queryExporter.exportQueryData(KRZvlConvertApi::toKRString(queryFolder)))
    {
        ZVLWPX_EXTRACTOR_ERROR(zvl::String("Error exporting query data"));
        return false;
    }
    CutplaneQueryDataExporter cutplaneExporter(*m_frameSet, &m_cutplaneQueryData);
    if (!cutplaneExporter.exportCuttingPlaneQueryData(queryFolder))
    {
        ZVLWPX_EXTRACTOR_ERROR(zvl::String("Error exporting cutting plane query data"));
        return false;
    }
    // All files must be complete by now: the writer was finalized within
    // generateAndWriteModelData, and both query exporters have returned. A failed commit fails the
    // whole export.
    if (!group.commit())
    {
        ZVLWPX_EXTRACTOR_ERROR(zvl::String("Cannot put the export in its folder %1: %2")
                                       .arg(folderPath)
                                       .arg(zvl::String::fromUtf8(group.errorText().c_str())));
        return false;
    }
    ZVLWPX_EXTRACTOR_INFO(zvl::String("Model query data exported"));
    ZVLWPX_EXTRACTOR_INFO(zvl::String("Database export complete. Time used: %1s").arg(timer.elapsedTime(), 0, 'f', 3));
    return true;
}

// Shared by the two bundle formats, neither of which captures query data. The success text must
// contain %1, which receives the elapsed seconds with three decimals: 2.3456 is shown as 2.346.
// The failure text is logged as it is.
bool VizDataExtractor::exportBundle(PacketWriter* writer, bool writeLowResGrids, const char* failure,
                                    const char* success)
{
    const zvl::Timer timer;
    if (!generateAndWriteModelData(false, writeLowResGrids, writer))
    {
        ZVLWPX_EXTRACTOR_ERROR(zvl::String(failure));
        return false;
    }
    ZVLWPX_EXTRACTOR_INFO(zvl::String(success).arg(timer.elapsedTime(), 0, 'f', 3));
    return true;
}

bool VizDataExtractor::exportBinWpxBundle(const zvl::String& filePath)
{
    if (!modeShapesExportable()) return false;
    PacketWriterBinBundle writer(filePath);
    // The binary bundle includes the low resolution grids; the JS bundle passes false and has
    // none.
    return exportBundle(&writer, true, "Error exporting binary WPX bundle",
                        "Export to binary WPX bundle complete. Time used: %1s");
}

bool VizDataExtractor::exportJsWpxBundle(const zvl::String& filePath)
{
    if (!modeShapesExportable()) return false;
    PacketWriterJsBundle writer(filePath);
    return exportBundle(&writer, false, "Error exporting JS WPX bundle",
                        "Export to JS WPX bundle complete. Time used: %1s");
}

// Calls the writer in a fixed order: initialize, the low resolution grids if wanted, each frame
// followed by its new fragments, the directory, the model info, finalize. The first call that
// returns false stops the export, and finalizeOutputs is then not reached.
bool VizDataExtractor::generateAndWriteModelData(bool captureExportableQueryData, bool writeLowResGrids,
                                                 PacketWriter* writer)
{
    ZVL_ASSERT_RETURN(writer && m_frameSet.notNull(), false);
    if (!writer->initializeOutputs())
    {
        ZVLWPX_EXTRACTOR_ERROR(zvl::String("Error initializing model output"));
        return false;
    }

    // Per fragment index whether it was written; grows with the repository.
    std::vector<char> written;
    // The count and the highest index differ when some fragments are not referenced. If 0, 1 and 4
    // are written, the count is 3 for the log, while the highest index 4 gives the model info 4 +
    // 1 = 5.
    size_t writtenCount = 0;
    int highestWritten = -1;
    const int frameCount = m_frameSet->GetNumFrames();
    for (int frameIdx = 0; frameIdx < frameCount; ++frameIdx)
    {
        PktFrame frame;
        // Building the packet also adds the frame's fragments to the repository, so it has to come
        // before anything below that reads the repository.
        if (!buildFramePacket(frameIdx, captureExportableQueryData, &frame))
        {
            ZVLWPX_EXTRACTOR_ERROR(zvl::String("Error writing frame %1").arg(frameIdx));
            return false;
        }
        ZVL_ASSERT_AS(frame.frameIndex == static_cast<uint32_t>(frameIdx), "frame.frameIndex == frameIdx");

        // A new aggregator for each frame lists only what this frame refers to; what earlier
        // frames already sent is remembered in the written table.
        FragmentReferenceAggregator aggregator;
        if (m_defaultCamera) aggregator.setViewpoint(m_defaultCamera->eye, m_defaultCamera->direction);

        // The grids are made from the first frame alone and are written ahead of it. Their
        // references join the same aggregator, so the fragments they need go out with that
        // frame's.
        if (writeLowResGrids && frameIdx == 0)
        {
            const LowResGridGenerator generator(*m_frameSet, m_fragmentRepo);
            PktLowResGridDirectory directory;
            std::vector<PktLowResGrid> grids;
            generator.buildLowResGridPackets(frame, &directory, &grids);
            if (!writer->writeLowResGridsAndDirectory(directory, grids))
            {
                ZVLWPX_EXTRACTOR_ERROR(zvl::String("Error writing low res grids for frame: %1").arg(frameIdx));
                return false;
            }
            aggregator.addFragmentsReferencedByLowRes(directory, grids, frame);
        }

        aggregator.addFragmentsReferencedByFrame(frame);
        if (!writer->writeFrame(frame))
        {
            ZVLWPX_EXTRACTOR_ERROR(zvl::String("Error writing frame %1").arg(frameIdx));
            return false;
        }

        // Resized after the frame was built, since the repository may have grown. If it goes from
        // 5 to 8 fragments, entries 5 to 7 start at 0 and entries 0 to 4 keep their marks, so
        // fragments shared with earlier frames are not sent again.
        written.resize(static_cast<size_t>(m_fragmentRepo.fragmentCount()), 0);
        for (int fragmentIdx : aggregator.getFragmentIndices())
        {
            const FragmentRecord* record = m_fragmentRepo.fragment(fragmentIdx);
            ZVL_ASSERT_AS(record, "frRec");
            // The record is tested first, so the table is read only at an index for which the
            // repository has a record.
            if (!record || written[static_cast<size_t>(fragmentIdx)]) continue;
            written[static_cast<size_t>(fragmentIdx)] = 1;
            ++writtenCount;
            highestWritten = std::max(highestWritten, fragmentIdx);
            PktFragment fragment;
            // The packet is filled just before it is written and dropped after it, so only one
            // fragment packet exists at a time.
            record->populateFragment(&fragment);
            if (!writer->writeFragment(fragment))
            {
                ZVLWPX_EXTRACTOR_ERROR(zvl::String("Error writing fragment %1 of frame %2").arg(fragmentIdx).arg(frameIdx));
                return false;
            }
        }
    }
    ZVLWPX_EXTRACTOR_INFO(zvl::String("%1 frame(s) exported (%2 fragments exported)")
                                  .arg(frameCount)
                                  .arg(static_cast<unsigned long long>(writtenCount)));

    PktFragmentDirectory directory;
    // Built after the last frame, when no more fragments are added and the sizes are final.
    buildFragmentDirectoryPacket(&directory);
    if (!writer->writeFragmentDirectory(directory))
    {
        ZVLWPX_EXTRACTOR_ERROR(zvl::String("Error writing fragment directory"));
        return false;
    }

    const ModelInfoJsonGenerator generator(*m_frameSet);
    // Comes after the directory so that the byte count includes it; the model info itself is not
    // counted. Without frames highestWritten is still -1, which gives a fragment count of 0.
    const zvl::String modelInfo =
            generator.createModelInfoJson(static_cast<size_t>(highestWritten + 1), writeLowResGrids,
                                          static_cast<size_t>(writer->numBytesWritten()),
                                          m_defaultParticleTraceStepCount, m_defaultCamera.get());
    if (!writer->writeModelInfo(modelInfo))
    {
        ZVLWPX_EXTRACTOR_ERROR(zvl::String("Error exporting model info"));
        return false;
    }
    ZVLWPX_EXTRACTOR_INFO(zvl::String("Model info exported."));

    // A failure here also fails the export, although every packet was accepted before.
    if (!writer->finializeOutputs())
    {
        ZVLWPX_EXTRACTOR_ERROR(zvl::String("Error finalizing model export output"));
        return false;
    }
    return true;
}

// Maps a geometry ID to its position among the sorted distinct IDs of the frame set. IDs 7, 3, 7,
// 12 give the list 3, 7, 12, so 7 maps to 1. An unknown ID such as 5 maps to 3, the list's size,
// which is one past the last valid position and is shared by all unknown IDs.
int VizDataExtractor::getGeometryInstanceIndex(int geometryID)
{
    // The list is built on the first call and then kept, so parts added to the frame set later are
    // not in it. Taking all frames at once gives a geometry the same index in each of them.
    if (!m_geometryIdsBuilt)
    {
        // Every part slot of every frame, visible or hidden.
        for (int f = 0; f < m_frameSet->GetNumFrames(); ++f)
        {
            const KRFrame* frame = m_frameSet->GetFrame(f);
            for (int k = 0; frame && k < frame->GetNumParts(); ++k)
            {
                if (const KRPart* part = frame->GetPart(k)) m_geometryIds.push_back(part->GetID().iGeometryID);
            }
        }
        // Sorting comes first because unique removes only equal neighbours, and the binary search
        // below needs the order as well.
        std::sort(m_geometryIds.begin(), m_geometryIds.end());
        m_geometryIds.erase(std::unique(m_geometryIds.begin(), m_geometryIds.end()), m_geometryIds.end());
        m_geometryIdsBuilt = true;
    }
    const auto found = std::lower_bound(m_geometryIds.begin(), m_geometryIds.end(), geometryID);
    if (found == m_geometryIds.end() || *found != geometryID) return static_cast<int>(m_geometryIds.size());
    return static_cast<int>(found - m_geometryIds.begin());
}

// Lists a size for every fragment index in the repository, whether or not the fragment was
// written, so that the position in the array is the fragment index.
void VizDataExtractor::buildFragmentDirectoryPacket(PktFragmentDirectory* directory) const
{
    ZVL_ASSERT_RETURN(directory, );
    // The unit is stored in the packet along with the sizes, and the same field is used for the
    // conversion below, so the two cannot disagree.
    directory->sizeUnit = 10;
    directory->fragmentSizeArr.clear();
    const int count = m_fragmentRepo.fragmentCount();
    // The lower bound of 0 matters because a negative count cast to size_t would ask for an
    // enormous reservation.
    directory->fragmentSizeArr.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        const FragmentRecord* record = m_fragmentRepo.fragment(i);
        ZVL_ASSERT_AS(record, "frRec");
        // A missing record still adds an entry, of size 0; skipping it would shift the sizes of
        // all later fragments.
        directory->fragmentSizeArr.push_back(record ? pktSizeInUnits(record->fragmentDataSize(), directory->sizeUnit) : 0);
    }
}

} // namespace zvlwpx

#undef ZVLWPX_EXTRACTOR_ERROR
#undef ZVLWPX_EXTRACTOR_INFO
