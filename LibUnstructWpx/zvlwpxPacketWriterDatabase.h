#pragma once

// The folder database: the packets of an export as data and index files in
// one output folder, for a server that streams them to a viewer on demand.
//
//   frameData.dat, frameData_index.dat        frames in frame index order
//   fragmentData.dat, fragmentData_index.dat  fragments in fragment index order
//   modelInfo.json                            the model description, UTF-8
//   fragmentSizeArr.dat                       the fragment directory packet
//   lowResGrid.dat, lowResGrid_index.dat      the low-resolution grids
//   lowResGridDirectory.dat                   their directory packet
//
// Data and index files start with the version word 1; an index file holds
// the offsets that bound each record in its data file. The folder must
// exist. Each file is written by the kit's write rule, beside its name and
// renamed to it once complete; the export driver gives the writer a new
// folder that takes the output folder's place only when the whole database
// was written, so a failed export leaves the output folder as it was. A
// file that cannot be created, a failed write or close, and a data file
// that would pass the range of its 32-bit offsets fail the call (logged
// on "qln.zvl.wpx" with the file and the reason).

#include "zvlwpxOrderedPacketFiles.h"
#include "zvlwpxPacketWriter.h"

#include "zvlString.h"

#include <cstdint>

namespace zvlwpx {

class PacketWriterDatabase : public PacketWriter
{
public:
    // maxDataFileBytes bounds every data file; below the 32-bit limit only
    // to try the refusal on small files.
    explicit PacketWriterDatabase(const zvl::String& folder, uint64_t maxDataFileBytes = MAX_32BIT_BYTES);
    ~PacketWriterDatabase() override;

    bool initializeOutputs() override;
    bool finializeOutputs() override;
    // The two data files' version words and every frame, fragment,
    // directory, grid file and model description handed in, held or
    // written; index files are not counted.
    uint64_t numBytesWritten() const override { return m_numBytesWritten; }
    bool writeFrame(const PktFrame& frame) override;
    bool writeFragment(const PktFragment& fragment) override;
    bool writeModelInfo(const zvl::String& modelInfo) override;
    bool writeFragmentDirectory(const PktFragmentDirectory& fragmentDirectory) override;
    bool writeLowResGridsAndDirectory(const PktLowResGridDirectory& lowResGridDirectory,
                                      const std::vector<PktLowResGrid>& lowResGridArr) override;

private:
    struct FrameTraits
    {
        typedef PktFrame Packet;
        static uint32_t indexOf(const PktFrame& frame) { return frame.frameIndex; }
        static void checkAfterPacket(const FileOutputStream&) {}
        static constexpr const char* STREAMS_EXIST = "m_frameIndexFile && m_frameDataFile";
        static constexpr const char* NOT_BELOW_COMMITTED = "frame.frameIndex >= m_numFramesCommittedToDisk";
        static constexpr const char* IS_NEXT = "frame->frameIndex == m_numFramesCommittedToDisk";
    };
    struct FragmentTraits
    {
        typedef PktFragment Packet;
        static uint32_t indexOf(const PktFragment& fragment) { return fragment.fragmentIdx; }
        static void checkAfterPacket(const FileOutputStream& dataFile);
        static constexpr const char* STREAMS_EXIST = "m_fragmentIndexFile && m_fragmentDataFile";
        static constexpr const char* NOT_BELOW_COMMITTED = "fragment.fragmentIdx >= m_numFragmentsCommittedToDisk";
        static constexpr const char* IS_NEXT = "fragment->fragmentIdx == m_numFragmentsCommittedToDisk";
    };

    zvl::String filePath(const char* fileName) const;
    // Writes the packet alone into a new file of the folder and closes it.
    template <typename PacketT>
    bool writeSinglePacketFile(const char* fileName, const PacketT& packet);
    bool writeLowResGridFiles(const std::vector<PktLowResGrid>& lowResGridArr);

    zvl::String m_folder;
    uint64_t m_maxDataFileBytes;
    uint64_t m_numBytesWritten;
    OrderedPacketFiles<FrameTraits> m_frames;
    OrderedPacketFiles<FragmentTraits> m_fragments;
};

} // namespace zvlwpx
