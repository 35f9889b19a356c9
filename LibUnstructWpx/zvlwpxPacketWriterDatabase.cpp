/*
 * Spreads an export over the files of one folder. Frames and fragments go to two
 * OrderedPacketFiles members, which initializeOutputs creates and finializeOutputs commits and
 * closes, so their writes belong between those two calls. The grids, the directories and the model
 * description use local file objects that are opened and closed within a single call and need
 * neither. The calls share m_numBytesWritten, a running total of the data handed in.
 */
#include "zvlwpxPacketWriterDatabase.h"

// Frames and fragments share one ordered-commit implementation; the
// directories and the model description each write a file of their own and
// close it. Every file is flushed and closed before a call reports success.

#include "zvlwpxFileOutputStream.h"
#include "zvlwpxTextFile.h"

#include "zvlAssert.h"
#include "zvlCharArray.h"

namespace zvlwpx {

// Fragment data must end on a 4-byte boundary after each packet, so that the next fragment starts
// aligned. After the version word (4 bytes) and a packet of 24 the count is 28, which passes; a
// packet of 26 would give 30 and trip the assert. A stream already in error is exempt.
void PacketWriterDatabase::FragmentTraits::checkAfterPacket(const FileOutputStream& dataFile)
{
    ZVL_ASSERT_AS(dataFile.hasErrors() || dataFile.numBytesWritten() % 4 == 0,
                  "m_fragmentDataFile->numBytesWritten() % 4 == 0");
}

// The limit holds for each data file by itself, not for their sum. The two members get their own
// copy; m_maxDataFileBytes serves the low-resolution grid file.
PacketWriterDatabase::PacketWriterDatabase(const zvl::String& folder, uint64_t maxDataFileBytes)
    : m_folder(folder),
      m_maxDataFileBytes(maxDataFileBytes),
      m_numBytesWritten(0),
      m_frames(maxDataFileBytes),
      m_fragments(maxDataFileBytes)
{
}

PacketWriterDatabase::~PacketWriterDatabase() = default;

zvl::String PacketWriterDatabase::filePath(const char* fileName) const
{
    return zvl::String("%1/%2").arg(m_folder).arg(zvl::String(fileName));
}

bool PacketWriterDatabase::initializeOutputs()
{
    ZVL_ASSERT_AS(!m_frames.exists(), "!m_frameDataFile");
    ZVL_ASSERT_AS(!m_fragments.exists(), "!m_fragmentDataFile");
    // A second call is refused here, before create could run again on files already in use.
    if (m_frames.exists() || m_fragments.exists()) return false;

    m_frames.create(filePath("frameData.dat"), filePath("frameData_index.dat"));
    m_fragments.create(filePath("fragmentData.dat"), filePath("fragmentData_index.dat"));
    // Starting from 0, the total is now 8; a first frame of 100 bytes makes it 108.
    m_numBytesWritten += 4 + 4;
    if (!m_frames.hasErrors() && !m_fragments.hasErrors()) return true;
    // When both pairs failed, only the reason of the frame files is logged.
    const std::string reason = m_frames.hasErrors() ? m_frames.creationError() : m_fragments.creationError();
    PacketWriter::logError(withReason(zvl::String("Cannot create the data files in folder: %1").arg(m_folder), reason),
                           ZVL_CODE_LOCATION);
    return false;
}

bool PacketWriterDatabase::writeFrame(const PktFrame& frame)
{
    // Counted on arrival rather than on commit, because the total is asked for before
    // finializeOutputs commits the packets still held.
    m_numBytesWritten += frame.packetSize();
    return m_frames.write(frame);
}

bool PacketWriterDatabase::writeFragment(const PktFragment& fragment)
{
    m_numBytesWritten += fragment.packetSize();
    return m_fragments.write(fragment);
}

bool PacketWriterDatabase::finializeOutputs()
{
    ZVL_ASSERT_AS(m_frames.exists() && m_fragments.exists(),
                  "m_frameDataFile && m_frameIndexFile && m_fragmentDataFile && m_fragmentIndexFile");
    if (!m_frames.exists() || !m_fragments.exists()) return false;
    m_frames.clearErrors();
    m_fragments.clearErrors();
    // Both commits run before either result is tested, so a failure among the frames does not keep
    // the fragments from being committed. The two closes below follow the same pattern.
    const bool framesCommitted = m_frames.commitHeld();
    const bool fragmentsCommitted = m_fragments.commitHeld();
    if (!framesCommitted || !fragmentsCommitted) return false;
    if (m_frames.hasErrors()) return m_frames.logFailure();
    if (m_fragments.hasErrors()) return m_fragments.logFailure();
    const bool framesClosed = m_frames.close();
    const bool fragmentsClosed = m_fragments.close();
    return framesClosed && fragmentsClosed;
}

bool PacketWriterDatabase::writeModelInfo(const zvl::String& modelInfo)
{
    const zvl::String path = filePath("modelInfo.json");
    TextFile file(path);
    if (!file.isOpen())
    {
        logCannotCreate(path, file.errorText(), ZVL_CODE_LOCATION);
        return false;
    }
    const zvl::CharArray utf8 = modelInfo.toUtf8();
    // This comes after the driver has read the total for the description, so the figure inside the
    // description does not include the description's own bytes.
    m_numBytesWritten += utf8.size();
    file.writeStr(utf8);
    if (file.close()) return true;
    PacketWriter::logError(withReason(zvl::String("Error writing file: %1").arg(path), file.errorText()),
                           ZVL_CODE_LOCATION);
    return false;
}

// The packet starts at byte 0 of its file; no version word or index is added here. Write errors
// surface in closeWrittenFile.
template <typename PacketT>
bool PacketWriterDatabase::writeSinglePacketFile(const char* fileName, const PacketT& packet)
{
    const zvl::String path = filePath(fileName);
    FileOutputStream file(path);
    if (!file.isOpen())
    {
        logCannotCreate(path, file.errorText(), ZVL_CODE_LOCATION);
        return false;
    }
    packet.writeToStream(&file);
    m_numBytesWritten += packet.packetSize();
    return closeWrittenFile(&file, path);
}

bool PacketWriterDatabase::writeFragmentDirectory(const PktFragmentDirectory& fragmentDirectory)
{
    return writeSinglePacketFile("fragmentSizeArr.dat", fragmentDirectory);
}

// Both files open with the version word, then the index gets each grid's start and, last, the end
// of the data. Grids of 100 and 60 bytes give the index words 1, 4, 104, 164: grid i lies between
// words i + 1 and i + 2. An empty array gives 1, 4.
bool PacketWriterDatabase::writeLowResGridFiles(const std::vector<PktLowResGrid>& lowResGridArr)
{
    const zvl::String dataPath = filePath("lowResGrid.dat");
    const zvl::String indexPath = filePath("lowResGrid_index.dat");
    FileOutputStream dataFile(dataPath);
    FileOutputStream indexFile(indexPath);
    if (!dataFile.isOpen() || !indexFile.isOpen())
    {
        // If neither file could be opened, the data file is the one reported.
        const FileOutputStream& failed = dataFile.isOpen() ? indexFile : dataFile;
        logCannotCreate(dataFile.isOpen() ? indexPath : dataPath, failed.errorText(), ZVL_CODE_LOCATION);
        return false;
    }
    dataFile.writeUint32(1);
    indexFile.writeUint32(1);
    bool refused = false;
    for (const PktLowResGrid& grid : lowResGridArr)
    {
        // Tests where the grid would end, not where it starts, because the end is stored as an
        // offset too. With a limit of 150, a 100-byte grid ends at 104 and is written; a 60-byte
        // one after it would end at 164 and is refused. Ending exactly on the limit is allowed.
        if (dataFile.numBytesWritten() + grid.packetSize() > m_maxDataFileBytes)
        {
            PacketWriter::logError(
                zvl::String("File would grow past the limit of its 32-bit offsets: %1").arg(dataPath),
                ZVL_CODE_LOCATION);
            // Leaves the loop instead of returning, so both files still pass through the closing
            // calls; the flag then makes the result false.
            refused = true;
            break;
        }
        indexFile.writeUint32(static_cast<uint32_t>(dataFile.numBytesWritten()));
        grid.writeToStream(&dataFile);
    }
    indexFile.writeUint32(static_cast<uint32_t>(dataFile.numBytesWritten()));
    m_numBytesWritten += dataFile.numBytesWritten();
    const bool dataClosed = closeWrittenFile(&dataFile, dataPath);
    const bool indexClosed = closeWrittenFile(&indexFile, indexPath);
    return !refused && dataClosed && indexClosed;
}

bool PacketWriterDatabase::writeLowResGridsAndDirectory(const PktLowResGridDirectory& lowResGridDirectory,
                                                        const std::vector<PktLowResGrid>& lowResGridArr)
{
    ZVL_ASSERT(lowResGridDirectory.gridInfoArr.size() == lowResGridArr.size());
    // The directory is written last, so it is not created when the grid files failed.
    if (!writeLowResGridFiles(lowResGridArr)) return false;
    return writeSinglePacketFile("lowResGridDirectory.dat", lowResGridDirectory);
}

} // namespace zvlwpx
