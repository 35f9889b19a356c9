#pragma once

// Writes the picking data of the part chunks of a folder database: per
// chunk, which nodes its vertices and which elements (and faces) its
// primitives come from, their user ids, and the scalar values at them in
// every frame that has them. Nine little-endian files in the query folder:
// four data files with one record per chunk, their four index files of
// record offsets, and "geoPartChunkIndex.dat", which chunks belong to which
// part. Chunks are numbered as the packets chunked them: the part chunk
// cache of the export is read, never recomputed.

#include "Chunks/zvlwpxPartChunkData.h"
#include "zvlwpxFileOutputStream.h"

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROString.h"

#include "zvlString.h"

#include <cstdint>
#include <memory>
#include <vector>

class KRFrameSet;
class KRPart;

namespace zvlwpx {

class QueryDataExporter
{
public:
    struct PartIdent
    {
        KRPartID partID;
        int32_t geometryIndex;
        int32_t partIndex;
    };

    QueryDataExporter(const KRFrameSet& frameSet, const PartChunkCache& partChunkCache);
    ~QueryDataExporter();
    QueryDataExporter(const QueryDataExporter&) = delete;
    QueryDataExporter& operator=(const QueryDataExporter&) = delete;

    // Writes all nine files into the folder, which must exist. False when a
    // file cannot be created or written completely.
    [[nodiscard]] bool exportQueryData(const KRString& folder);

    // Steps, in calling order.
    [[nodiscard]] bool prepareFiles(const zvl::String& folder);
    [[nodiscard]] bool exportGeoPartChunkIndex(const zvl::String& folder, const std::vector<PartIdent>& partIdents,
                                               const std::vector<int>& geometryIDs);
    [[nodiscard]] bool exportChunkData(const PartIdent& partIdent, const PartChunkData* partChunkData);
    const KRPart* findPart(const KRPartID& partID) const;
    [[nodiscard]] bool exportNodeData(const PartChunk& chunk, const KRPart* part);
    [[nodiscard]] bool exportElementData(const PartChunk& chunk, const KRPart* part);
    [[nodiscard]] bool finishAndCloseFiles();

    static const int STREAM_COUNT = 8;

private:
    struct FrameValues;
    class QueryRecordWriter;
    // The frames whose part at the part's index is the part with a scalar
    // result, ascending.
    void collectFrameValues(const KRPart* part);
    // Appends the record to a data stream and its offset to the index stream.
    bool writeRecord(int dataStream, const std::vector<uint8_t>& record);
    // Lays out a per-frame scalar record of itemCount values into m_record;
    // writeValues(frame, at) fills one frame's itemCount floats from at.
    template <typename WriteValues>
    void fillScalarRecord(size_t itemCount, const WriteValues& writeValues, bool signedCount);

    const KRFrameSet& m_frameSet;
    const PartChunkCache& m_partChunkCache;
    std::unique_ptr<FileOutputStream> m_streams[STREAM_COUNT];
    zvl::String m_paths[STREAM_COUNT];
    std::vector<FrameValues> m_frameValues;
    std::vector<uint8_t> m_record;
    // A chunk's primitives by ascending element index (element << 32 |
    // position in the chunk).
    std::vector<uint64_t> m_elementOrder;
};

} // namespace zvlwpx
