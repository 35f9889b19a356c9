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

class QueryChunkValues;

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
    // Sizes a per-frame scalar record of itemCount values and writes all of
    // it but the values.
    void layOutScalarRecord(std::vector<uint8_t>* record, size_t itemCount, bool signedCount) const;
    // Fills the node and the element scalar record of the chunk in one walk
    // over the frames (each frame's node values are read once for both).
    void fillScalarRecords(const PartChunk& chunk);
    // The chunk's node (element) data record and its scalar record, filled
    // by fillScalarRecords for this chunk.
    [[nodiscard]] bool writeNodeRecords(const PartChunk& chunk, const KRPart* part);
    [[nodiscard]] bool writeElementRecords(const PartChunk& chunk, const KRPart* part);

    const KRFrameSet& m_frameSet;
    const PartChunkCache& m_partChunkCache;
    std::unique_ptr<FileOutputStream> m_streams[STREAM_COUNT];
    zvl::String m_paths[STREAM_COUNT];
    std::vector<FrameValues> m_frameValues;
    // Past the largest node-value array of the part's frames.
    size_t m_nodeValueLimit;
    std::vector<uint8_t> m_record;
    std::vector<uint8_t> m_nodeScalarRecord;
    std::vector<uint8_t> m_elementScalarRecord;
    std::unique_ptr<QueryChunkValues> m_chunkValues;
};

} // namespace zvlwpx
