#include "Query/zvlwpxQueryDataExporter.h"

// Every record is laid out in memory, sized once and filled in place, and
// handed to its file in one write,
// so a file costs about one buffered write of its bytes however many small
// fields it holds. The frames that carry values for a part are found once
// per part (they are the same for all of its chunks). Offsets are 32-bit:
// a data file that would grow past them fails the export instead of
// wrapping. Every stream's errors and its close are checked, so a full disk
// fails the export rather than leaving short files behind a success.

#include "zvlwpxPacketWriter.h"

#include "Database/KRODatabase.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataScalarResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace zvlwpx {

namespace {

const char* const kQueryFilePatterns[QueryDataExporter::STREAM_COUNT] = {
    "%1/partNodeData.dat",         "%1/partNodeIndex.dat",         "%1/partElementData.dat",
    "%1/partElementIndex.dat",     "%1/partScalarNodeData.dat",    "%1/partScalarNodeIndex.dat",
    "%1/partScalarElementData.dat", "%1/partScalarElementIndex.dat"};

enum QueryStream
{
    NODE_DATA = 0,
    ELEMENT_DATA = 2,
    SCALAR_NODE_DATA = 4,
    SCALAR_ELEMENT_DATA = 6
};

template <typename T>
void queryPush(std::vector<uint8_t>* bytes, T value)
{
    const size_t at = bytes->size();
    bytes->resize(at + sizeof(T));
    std::memcpy(bytes->data() + at, &value, sizeof(T));
}

} // namespace

// The average value of an element as KRDataPartScalarResult::GetElementValue
// gives it, read straight from the arrays for the two common mappings (an
// element's own value; the mean of the defined values of its nodes), which
// keeps millions of elements per frame from costing a call chain each; other
// mappings ask the result.
class QueryElementValues
{
public:
    QueryElementValues(const KRDataPartScalarResult& result, const KRDataFEMElements* elements)
        : m_result(result), m_elements(elements), m_mapping(result.GetResultMapping()), m_values(nullptr),
          m_numValues(0), m_numElements(elements ? elements->GetNumElements() : 0), m_starts(nullptr),
          m_connects(nullptr), m_numConnects(0)
    {
        const KRRealArray* values = result.GetResults(m_mapping);
        if (values && values->GetNumItems() > 0)
        {
            m_values = values->GetDataPtr();
            m_numValues = values->GetNumItems();
        }
        if (elements)
        {
            m_starts = elements->GetElementStartsPtr();
            m_connects = elements->GetElementNodes().GetDataPtr();
            m_numConnects = elements->GetNumElementNodes();
        }
    }

    // Undefined for an element the block does not have (render-part chunks
    // may name -1).
    double value(int32_t e) const
    {
        if (e < 0 || e >= m_numElements || !m_values) return KR_UNDEFINED_REAL;
        if (m_mapping == KRFEM_RESMAPPING_ELEMENT) return e < m_numValues ? m_values[e] : KR_UNDEFINED_REAL;
        if (m_mapping != KRFEM_RESMAPPING_NODES || !m_starts)
            return m_result.GetElementValue(e, m_elements, nullptr, KR_INTERPOLATION_AVERAGE, nullptr);
        const int start = m_starts[e];
        const int end = e + 1 < m_numElements ? m_starts[e + 1] : m_numConnects;
        if (start < 0 || end < start || end > m_numConnects) return KR_UNDEFINED_REAL;
        double sum = 0.0;
        int count = 0;
        for (int k = start; k < end; ++k)
        {
            const unsigned int node = static_cast<unsigned int>(m_connects[k]);
            const double v = node < static_cast<unsigned int>(m_numValues) ? m_values[node] : KR_UNDEFINED_REAL;
            const bool defined = !KRIsUndefined(v);
            sum += defined ? v : 0.0;
            count += defined ? 1 : 0;
        }
        return count > 0 ? sum / static_cast<double>(count) : KR_UNDEFINED_REAL;
    }

private:
    const KRDataPartScalarResult& m_result;
    const KRDataFEMElements* m_elements;
    KRFEMResultMappingType m_mapping;
    const double* m_values;
    int m_numValues;
    int m_numElements;
    const int* m_starts;
    const int* m_connects;
    int m_numConnects;
};

// A value as the files store it; the range test first, as nearly every
// value is an ordinary one.
inline float queryFloat(double value)
{
    return std::fabs(value) <= static_cast<double>(FLT_MAX) ? static_cast<float>(value) : pktToFloat32(value);
}

// Writes values one after the other into a record sized beforehand.
class QueryDataExporter::QueryRecordWriter
{
public:
    explicit QueryRecordWriter(uint8_t* at) : m_at(at) {}
    template <typename T>
    void put(T value)
    {
        std::memcpy(m_at, &value, sizeof(T));
        m_at += sizeof(T);
    }
    uint8_t* position() const { return m_at; }
    void skip(size_t bytes) { m_at += bytes; }

private:
    uint8_t* m_at;
};

struct QueryDataExporter::FrameValues
{
    uint32_t frameIndex;
    const KRDataPartScalarResult* values;
    const KRDataFEMElements* elements;
};

QueryDataExporter::QueryDataExporter(const KRFrameSet& frameSet, const PartChunkCache& partChunkCache)
    : m_frameSet(frameSet), m_partChunkCache(partChunkCache)
{
}

QueryDataExporter::~QueryDataExporter() = default;

bool QueryDataExporter::exportQueryData(const KRString& folder)
{
    const zvl::String folderPath = KRZvlConvertApi::toString(folder);
    std::vector<KRPartID> partIDs;
    m_partChunkCache.allPartIDs(&partIDs);
    std::vector<int> geometryIDs;
    for (const KRPartID& id : partIDs) geometryIDs.push_back(id.iGeometryID);
    std::sort(geometryIDs.begin(), geometryIDs.end());
    geometryIDs.erase(std::unique(geometryIDs.begin(), geometryIDs.end()), geometryIDs.end());

    const KRDatabase* database = m_frameSet.GetDatabase();
    std::vector<PartIdent> idents;
    for (const KRPartID& id : partIDs)
    {
        PartIdent ident;
        ident.partID = id;
        ident.geometryIndex = static_cast<int32_t>(
                std::lower_bound(geometryIDs.begin(), geometryIDs.end(), id.iGeometryID) - geometryIDs.begin());
        const KRDataFEMGeometry* geo = database ? database->GetFEMGeometryByID(id.iGeometryID) : nullptr;
        ZVL_ASSERT(geo);
        ident.partIndex = geo ? geo->GetPartIndex(id.iID) : -1;
        idents.push_back(ident);
    }
    std::stable_sort(idents.begin(), idents.end(), [](const PartIdent& a, const PartIdent& b) {
        return a.geometryIndex != b.geometryIndex ? a.geometryIndex < b.geometryIndex : a.partIndex < b.partIndex;
    });

    if (!prepareFiles(folderPath)) return false;
    if (!exportGeoPartChunkIndex(folderPath, idents, geometryIDs)) return false;
    for (const PartIdent& ident : idents)
    {
        if (!exportChunkData(ident, m_partChunkCache.findPartChunkData(ident.partID))) return false;
    }
    return finishAndCloseFiles();
}

bool QueryDataExporter::prepareFiles(const zvl::String& folder)
{
    for (int s = 0; s < STREAM_COUNT; ++s)
    {
        m_paths[s] = zvl::String(kQueryFilePatterns[s]).arg(folder);
        m_streams[s].reset(new FileOutputStream);
        if (!m_streams[s]->open(m_paths[s]))
        {
            PacketWriter::logError(zvl::String("Cannot create file: %1").arg(m_paths[s]), ZVL_CODE_LOCATION);
            return false;
        }
        m_streams[s]->writeUint32(1);
    }
    return true;
}

bool QueryDataExporter::exportGeoPartChunkIndex(const zvl::String& folder, const std::vector<PartIdent>& partIdents,
                                                const std::vector<int>& geometryIDs)
{
    const zvl::String path = zvl::String("%1/geoPartChunkIndex.dat").arg(folder);
    FileOutputStream stream;
    if (!stream.open(path))
    {
        PacketWriter::logError(zvl::String("Cannot create file: %1").arg(path), ZVL_CODE_LOCATION);
        return false;
    }
    std::vector<uint8_t> bytes;
    queryPush<uint32_t>(&bytes, 1);
    queryPush<uint32_t>(&bytes, static_cast<uint32_t>(geometryIDs.size()));
    const KRDatabase* database = m_frameSet.GetDatabase();
    uint32_t partsBefore = 0;
    for (int geometryID : geometryIDs)
    {
        queryPush<uint32_t>(&bytes, partsBefore);
        const KRDataFEMGeometry* geo = database ? database->GetFEMGeometryByID(geometryID) : nullptr;
        ZVL_ASSERT(geo);
        if (geo) partsBefore += static_cast<uint32_t>(std::max(0, geo->GetNumParts()));
    }
    uint32_t chunksBefore = 0;
    for (size_t i = 0; i < partIdents.size(); ++i)
    {
        const PartIdent& ident = partIdents[i];
        if (i == 0 || ident.geometryIndex != partIdents[i - 1].geometryIndex ||
            ident.partIndex != partIdents[i - 1].partIndex)
            queryPush<uint32_t>(&bytes, chunksBefore);
        const PartChunkData* data = m_partChunkCache.findPartChunkData(ident.partID);
        if (data) chunksBefore += static_cast<uint32_t>(data->chunkArr.size());
    }
    queryPush<uint32_t>(&bytes, chunksBefore);
    stream.writeUint8Arr(bytes);
    return PacketWriter::closeWrittenFile(&stream, path);
}

const KRPart* QueryDataExporter::findPart(const KRPartID& partID) const
{
    const KRPartInstanceID anyInstance(partID, -1, -1);
    for (int f = 0; f < m_frameSet.GetNumFrames(); ++f)
    {
        const KRFrame* frame = m_frameSet.GetFrame(f);
        const KRPart* part = frame ? frame->GetPartByID(anyInstance) : nullptr;
        if (part) return part;
    }
    return nullptr;
}

void QueryDataExporter::collectFrameValues(const KRPart* part)
{
    m_frameValues.clear();
    const int partIndex = part->GetPartIndex();
    const KRPartID partID = part->GetID();
    for (int f = 0; f < m_frameSet.GetNumFrames(); ++f)
    {
        const KRFrame* frame = m_frameSet.GetFrame(f);
        if (!frame || partIndex < 0 || partIndex >= frame->GetNumParts()) continue;
        const KRPart* framePart = frame->GetPart(partIndex);
        if (!framePart || static_cast<const KRPartID&>(framePart->GetID()) != partID) continue;
        const KRPartScalarResult* scalar = framePart->GetScalarResult();
        if (!scalar || !scalar->GetDataScalarPart()) continue;
        const KRDataFEMPart* dataPart = framePart->GetDataPart();
        m_frameValues.push_back(FrameValues{static_cast<uint32_t>(f), scalar->GetDataScalarPart(),
                                            dataPart ? dataPart->GetElements() : nullptr});
    }
}

bool QueryDataExporter::exportChunkData(const PartIdent& partIdent, const PartChunkData* partChunkData)
{
    ZVL_ASSERT_RETURN(partChunkData, false);
    const KRPart* part = findPart(partIdent.partID);
    ZVL_ASSERT_AS(part && part->GetDataPart(), "part && part->GetDataPart()");
    if (!part || !part->GetDataPart()) return false;
    collectFrameValues(part);
    for (const PartChunk& chunk : partChunkData->chunkArr)
    {
        if (!exportNodeData(chunk, part) || !exportElementData(chunk, part)) return false;
    }
    return true;
}

bool QueryDataExporter::writeRecord(int dataStream, const std::vector<uint8_t>& record)
{
    FileOutputStream* data = m_streams[dataStream].get();
    FileOutputStream* index = m_streams[dataStream + 1].get();
    ZVL_ASSERT_RETURN(data && index, false);
    const uint64_t end = static_cast<uint64_t>(data->numBytesWritten()) + record.size();
    if (end > std::numeric_limits<uint32_t>::max())
    {
        PacketWriter::logError(zvl::String("File would grow past the limit of its 32-bit offsets: %1")
                                       .arg(m_paths[dataStream]),
                               ZVL_CODE_LOCATION);
        return false;
    }
    index->writeUint32(static_cast<uint32_t>(data->numBytesWritten()));
    data->writeUint8Arr(record);
    return !data->hasErrors() && !index->hasErrors();
}

bool QueryDataExporter::exportNodeData(const PartChunk& chunk, const KRPart* part)
{
    const size_t n = chunk.nodeIndexArr.size();
    m_record.resize(4 + 8 * n);
    QueryRecordWriter out(m_record.data());
    out.put<int32_t>(static_cast<int32_t>(n));
    for (int32_t node : chunk.nodeIndexArr)
    {
        out.put<int32_t>(node);
        out.put<int32_t>(node >= 0 ? part->GetNodeID(node, false) : -1);
    }
    if (!writeRecord(NODE_DATA, m_record)) return false;
    fillScalarRecord(n, [&](const FrameValues& frame, uint8_t* values) {
        // The array GetNodeValue reads: the values of a node result, else
        // the node averages.
        const KRRealArray* nodeValues = frame.values->GetResults(KRFEM_RESMAPPING_NODES);
        const double* at = nodeValues ? nodeValues->GetDataPtr() : nullptr;
        const int count = nodeValues ? nodeValues->GetNumItems() : 0;
        QueryRecordWriter out(values);
        for (int32_t node : chunk.nodeIndexArr)
            out.put<float>(queryFloat(node >= 0 && node < count ? at[node] : KR_UNDEFINED_REAL));
    }, false);
    return writeRecord(SCALAR_NODE_DATA, m_record);
}

bool QueryDataExporter::exportElementData(const PartChunk& chunk, const KRPart* part)
{
    const size_t n = chunk.elementIndexArr.size();
    const KRDataFEMElements* elements = part->GetDataPart()->GetElements();
    const int numElements = elements ? elements->GetNumElements() : 0;
    m_record.resize(4 + 10 * n);
    QueryRecordWriter out(m_record.data());
    out.put<int32_t>(static_cast<int32_t>(n));
    for (size_t p = 0; p < n; ++p)
    {
        const int32_t e = chunk.elementIndexArr[p];
        const bool known = e >= 0 && e < numElements;
        out.put<int32_t>(e);
        out.put<uint8_t>(static_cast<uint8_t>(known ? elements->GetElementType(e) : KRFEM_UNKNOWN_ELEMENT));
        out.put<int32_t>(known ? elements->GetElementID(e) : -1);
        out.put<uint8_t>(p < chunk.elementFaceIndexArr.size() ? chunk.elementFaceIndexArr[p] : 0);
    }
    if (!writeRecord(ELEMENT_DATA, m_record)) return false;
    // Values are worked out in ascending element order, where an element's
    // nodes lie near those of the elements before it; in the batch's own
    // order (cell by cell) nearly every node value was a cache miss. The
    // order is found once per chunk and serves every frame.
    m_elementOrder.resize(n);
    for (size_t p = 0; p < n; ++p)
        m_elementOrder[p] = (static_cast<uint64_t>(static_cast<uint32_t>(chunk.elementIndexArr[p])) << 32) | p;
    std::sort(m_elementOrder.begin(), m_elementOrder.end());
    fillScalarRecord(n, [&](const FrameValues& frame, uint8_t* values) {
        const QueryElementValues elementValues(*frame.values, frame.elements);
        for (uint64_t key : m_elementOrder)
        {
            const size_t p = static_cast<size_t>(key & 0xFFFFFFFFu);
            const float value = queryFloat(elementValues.value(chunk.elementIndexArr[p]));
            std::memcpy(values + 4 * p, &value, sizeof(value));
        }
    }, true);
    return writeRecord(SCALAR_ELEMENT_DATA, m_record);
}

template <typename WriteValues>
void QueryDataExporter::fillScalarRecord(size_t itemCount, const WriteValues& writeValues, bool signedCount)
{
    const size_t frames = m_frameValues.size();
    m_record.resize(4 + 8 * frames + frames * (8 + 4 * itemCount));
    QueryRecordWriter out(m_record.data());
    out.put<uint32_t>(static_cast<uint32_t>(frames));
    for (const FrameValues& frame : m_frameValues)
    {
        out.put<uint32_t>(frame.frameIndex);
        out.put<uint32_t>(static_cast<uint32_t>(itemCount));
    }
    for (const FrameValues& frame : m_frameValues)
    {
        out.put<uint32_t>(frame.frameIndex);
        if (signedCount)
            out.put<int32_t>(static_cast<int32_t>(itemCount));
        else
            out.put<uint32_t>(static_cast<uint32_t>(itemCount));
        writeValues(frame, out.position());
        out.skip(4 * itemCount);
    }
}

bool QueryDataExporter::finishAndCloseFiles()
{
    bool ok = true;
    for (int s = 0; s < STREAM_COUNT; s += 2)
    {
        FileOutputStream* data = m_streams[s].get();
        FileOutputStream* index = m_streams[s + 1].get();
        ZVL_ASSERT_RETURN(data && index, false);
        index->writeUint32(static_cast<uint32_t>(data->numBytesWritten()));
    }
    for (int s = 0; s < STREAM_COUNT; ++s) ok = PacketWriter::closeWrittenFile(m_streams[s].get(), m_paths[s]) && ok;
    return ok;
}

} // namespace zvlwpx
