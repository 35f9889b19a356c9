/*
 * Record lengths vary, so the index is what makes a data file addressable: each record's start
 * offset enters the index before the record itself is written, and the end offset follows on
 * closing, so neighbouring offsets bound every record. The index header comes from a separate walk
 * over the same list, which must therefore be sorted by then. The two path members belong to the
 * plane currently open and name the file in error reports.
 */
#include "Query/zvlwpxCutplaneQueryDataExporter.h"

// The list is sorted by plane, frame and chunk, then written in one pass: a
// new plane closes the previous plane's files (its end offset first) and
// opens its own. Records are laid out in memory and written in one call
// each. Every write and every close is checked: a file that could not be
// written completely fails the export instead of passing as complete.

#include "zvlwpxPacketWriter.h"
#include "zvlwpxPktTypes.h"

#include "DisplayModel/KROFrameSet.h"

#include "zvlAssert.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <limits>

namespace zvlwpx {

namespace {

// Appends the value's bytes in host order without padding. Callers spell out T, since it fixes the
// field's width in the file; memcpy is used because the position may be unaligned for T.
template <typename T>
void cutQueryPush(std::vector<uint8_t>* bytes, T value)
{
    const size_t at = bytes->size();
    bytes->resize(at + sizeof(T));
    std::memcpy(bytes->data() + at, &value, sizeof(T));
}

} // namespace

CutplaneQueryDataExporter::CutplaneQueryDataExporter(const KRFrameSet& frameSet,
                                                     std::vector<CuttingPlaneChunkQueryData>* queryDataArr)
    : m_frameSet(frameSet), m_queryDataArr(queryDataArr)
{
}

void CutplaneQueryDataExporter::writeIndexFileHeader(FileOutputStream* indexFile, int objectIndex) const
{
    ZVL_ASSERT_RETURN(indexFile, );
    std::vector<uint8_t> bytes;
    cutQueryPush<uint32_t>(&bytes, 1);
    // Clamped so that a negative count cannot turn into a huge unsigned one.
    cutQueryPush<uint32_t>(&bytes, static_cast<uint32_t>(std::max(0, m_frameSet.GetNumFrames())));
    int previousFrame = -1;
    uint32_t ordinal = 0;
    for (const CuttingPlaneChunkQueryData& query : *m_queryDataArr)
    {
        if (query.objectIndex != objectIndex) continue;
        // Relies on the sorted order: each change of frame adds one table entry. Records of frames
        // 0, 0, 1 give the entries 0 and 2.
        if (query.frameIndex != previousFrame)
        {
            cutQueryPush<uint32_t>(&bytes, ordinal);
            previousFrame = query.frameIndex;
        }
        // Counts this plane's records only, so ordinals restart at 0 in each index file.
        ++ordinal;
    }
    indexFile->writeUint8Arr(bytes);
}

bool CutplaneQueryDataExporter::closePlaneFiles(FileOutputStream* dataFile, FileOutputStream* indexFile) const
{
    // With an empty list no file was ever opened, and the export succeeds without output.
    if (!dataFile->isOpen()) return true;
    indexFile->writeUint32(static_cast<uint32_t>(dataFile->numBytesWritten()));
    // Both are closed; the first that fails is reported, once.
    if (!PacketWriter::closeWrittenFile(dataFile, m_dataPath))
    {
        (void)indexFile->close();
        return false;
    }
    return PacketWriter::closeWrittenFile(indexFile, m_indexPath);
}

bool CutplaneQueryDataExporter::exportCuttingPlaneQueryData(const zvl::String& folder)
{
    ZVL_ASSERT_RETURN(m_queryDataArr, false);
    std::vector<CuttingPlaneChunkQueryData>& list = *m_queryDataArr;
    // This reorders the caller's own list. Records of one plane must end up adjacent, because a
    // plane's files are opened once, when its index first appears; records with equal keys keep
    // their given order.
    std::stable_sort(list.begin(), list.end(),
                     [](const CuttingPlaneChunkQueryData& a, const CuttingPlaneChunkQueryData& b) {
                         if (a.objectIndex != b.objectIndex) return a.objectIndex < b.objectIndex;
                         if (a.frameIndex != b.frameIndex) return a.frameIndex < b.frameIndex;
                         return a.chunkIndex < b.chunkIndex;
                     });
    FileOutputStream dataFile;
    FileOutputStream indexFile;
    int current = -1;
    bool started = false;
    std::vector<uint8_t> record;
    for (const CuttingPlaneChunkQueryData& query : list)
    {
        // The flag lets the first record open files even if its plane index equals the initial -1.
        if (!started || query.objectIndex != current)
        {
            // Must come before the paths change, as closing reports failures under the old ones.
            if (started && !closePlaneFiles(&dataFile, &indexFile)) return false;
            started = true;
            current = query.objectIndex;
            m_dataPath = zvl::String("%1/objElementData_type%2_index%3.dat").arg(folder).arg(1).arg(current);
            m_indexPath = zvl::String("%1/objElementData_type%2_index%3_index.dat").arg(folder).arg(1).arg(current);
            if (!dataFile.open(m_dataPath))
            {
                PacketWriter::logCannotCreate(m_dataPath, dataFile.errorText(), ZVL_CODE_LOCATION);
                return false;
            }
            dataFile.writeUint32(1);
            if (!indexFile.open(m_indexPath))
            {
                PacketWriter::logCannotCreate(m_indexPath, indexFile.errorText(), ZVL_CODE_LOCATION);
                (void)dataFile.close();
                return false;
            }
            writeIndexFileHeader(&indexFile, current);
        }
        const size_t elementCount = query.elementIndexArr.size();
        const size_t elementScalarCount = query.elementScalarArr.size();
        // The index array sets the record's length; where the type or id array is shorter, 0 or -1
        // is written instead.
        const bool consistent = query.elementIdArr.size() == elementCount && query.elementTypeArr.size() == elementCount;
        ZVL_ASSERT_AS(consistent, "(queryData.elementIndexArr.size() == elementCount) && "
                                  "(queryData.elementTypeArr.size() == elementCount)");
        ZVL_ASSERT_AS((elementScalarCount == 0) || (elementScalarCount == elementCount),
                      "(elementScalarCount == 0) || (elementScalarCount == elementCount)");
        record.clear();
        cutQueryPush<uint16_t>(&record, 1);
        cutQueryPush<int32_t>(&record, static_cast<int32_t>(elementCount));
        for (size_t e = 0; e < elementCount; ++e)
        {
            cutQueryPush<int32_t>(&record, query.elementIndexArr[e]);
            cutQueryPush<uint8_t>(&record, static_cast<uint8_t>(
                                                   e < query.elementTypeArr.size() ? query.elementTypeArr[e] : 0));
            cutQueryPush<int32_t>(&record, e < query.elementIdArr.size() ? query.elementIdArr[e] : -1);
            // FLT_MAX stands for no value. If the counts differ, the whole record gets it, not
            // just the missing tail.
            cutQueryPush<float>(&record, elementScalarCount == elementCount ? query.elementScalarArr[e] : FLT_MAX);
        }
        // Summed in 64 bits and tested before either file is touched, so no wrapped offset is
        // stored.
        const uint64_t end = static_cast<uint64_t>(dataFile.numBytesWritten()) + record.size();
        if (end > std::numeric_limits<uint32_t>::max())
        {
            PacketWriter::logError(zvl::String("File would grow past the limit of its 32-bit offsets: %1")
                                           .arg(m_dataPath),
                                   ZVL_CODE_LOCATION);
            return false;
        }
        // Taken before the data write, so it is the record's start. A two-element record has 6 + 2
        // * 13 = 32 bytes; as a plane's first it starts at 4, after the leading word, and the next
        // offset is 36.
        indexFile.writeUint32(static_cast<uint32_t>(dataFile.numBytesWritten()));
        dataFile.writeUint8Arr(record);
    }
    // The last plane has no successor to trigger its closing.
    return closePlaneFiles(&dataFile, &indexFile);
}

} // namespace zvlwpx
