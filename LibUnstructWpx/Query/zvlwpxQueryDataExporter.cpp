#include "Query/zvlwpxQueryDataExporter.h"

// Every record is laid out in memory, sized once and filled in place, and
// handed to its file in one write, so a file costs about one buffered write
// of its bytes however many small fields it holds. The frames that carry
// values for a part, and their node-value arrays, are found once per part
// (they are the same for all of its chunks). Offsets are 32-bit: a data
// file that would grow past them fails the export instead of wrapping.
// Every stream's errors and its close are checked, so a full disk fails the
// export rather than leaving short files behind a success.
//
// The scalar values are the bulk of the work (frames times nodes and
// elements). Per chunk, the nodes its vertices and its elements use are
// numbered once, densely in the order of their first use, and every
// primitive keeps its element's nodes as positions in that list (offsets
// and entries, in primitive order). Both scalar records of a chunk are then
// filled in one walk over the frames: a frame reads each used node value
// once into a compact array that stays in cache, and the node values and
// the element averages are taken from there, written in record order. The
// averages are summed exactly as KRDataPartScalarResult::GetElementValue
// sums them, so every value is the same to the bit. (Visiting the
// primitives in ascending element order instead costs a sort per chunk and
// scattered writes per frame, more than its nearer reads save: a chunk's
// elements and nodes fit in cache either way.)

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
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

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

namespace {

// 1 / count where that is exact (count a power of two), else 0. Dividing by
// a power of two and multiplying by its reciprocal round the same exact
// quotient, so the multiplication, several times cheaper, gives the same
// bits.
struct QueryExactReciprocals
{
    double of[33];
    constexpr QueryExactReciprocals() : of()
    {
        for (int c = 1; c <= 32; c *= 2) of[c] = 1.0 / c;
    }
};
constexpr QueryExactReciprocals kQueryExactReciprocals;

inline double queryAverage(double sum, int count)
{
    if (count <= 0) return KR_UNDEFINED_REAL;
    const double reciprocal = count <= 32 ? kQueryExactReciprocals.of[count] : 0.0;
    return reciprocal != 0.0 ? sum * reciprocal : sum / static_cast<double>(count);
}

// values[slots[0]] + values[slots[1]] + ... from 0.0, left to right, spelt
// out (the compiler keeps a loop of a few steps as a loop).
template <size_t... K>
inline double querySumOf(const double* values, const uint32_t* slots, std::index_sequence<K...>)
{
    double sum = 0.0;
    ((sum += values[slots[K]]), ...);
    return sum;
}

// Node values are read this many entries ahead: the used nodes ascend in
// short runs (rows of a mesh), too short for the hardware to follow alone.
const size_t kQueryPrefetchAhead = 128;
// Elements are read this many ahead (twice that for their starts).
const size_t kQueryElementPrefetchAhead = 32;

} // namespace

// The positions of a chunk's nodes in its compact value array, numbered in
// the order of their first use; position 0 is the undefined value, for a
// node past every node-value array of the part (or a negative one). Any
// dense numbering serves the sums, and the first-use order is nearly the
// node order (the chunk's vertices come first, ascending), so the values
// are still read nearly in order. The map over all nodes is made once per
// node count and reset through the entries a chunk set.
class QueryNodeSlots
{
public:
    void start(size_t nodeLimit)
    {
        if (m_map.size() != nodeLimit)
            m_map.assign(nodeLimit, 0);
        else
            for (uint32_t node : m_used) m_map[node] = 0;
        m_used.clear();
    }

    // Replaces each listed node (read as unsigned) by its position.
    void assign(uint32_t* nodes, size_t count)
    {
        uint32_t* map = m_map.data();
        const size_t size = m_map.size();
        for (size_t n = 0; n < count; ++n)
        {
            // The nodes of a chunk lie in many rows of the mesh: each look-up
            // would wait for memory without reading ahead.
            if (n + kQueryPrefetchAhead < count && nodes[n + kQueryPrefetchAhead] < size)
                __builtin_prefetch(map + nodes[n + kQueryPrefetchAhead]);
            const uint32_t node = nodes[n];
            if (node >= size)
            {
                nodes[n] = 0;
                continue;
            }
            uint32_t slot = map[node];
            if (slot == 0)
            {
                m_used.push_back(node);
                slot = map[node] = static_cast<uint32_t>(m_used.size());
            }
            nodes[n] = slot;
        }
    }

    // The node at position s (1 and up) is used()[s - 1].
    const std::vector<uint32_t>& used() const { return m_used; }

private:
    std::vector<uint32_t> m_map;
    std::vector<uint32_t> m_used;
};

// The per-chunk side of the scalar records: the used nodes with each
// vertex's and element's positions among them, and one frame's values of
// those nodes. Made once per chunk, used for every frame.
class QueryChunkValues
{
public:
    // averagedElements (may be null) are the elements whose node averages
    // the node-result frames take; nodeLimit is past every node-value array
    // of the part's frames (nodes at or past it, and negative ones, are
    // undefined in all of them). Without withNodes nothing is made (a part
    // without values).
    void prepare(const PartChunk& chunk, const KRDataFEMElements* averagedElements, size_t nodeLimit, bool withNodes)
    {
        m_vertexSlots.clear();
        m_starts.assign(chunk.elementIndexArr.size() + 1, 0);
        m_slots.clear();
        m_nodesPerElement = 0;
        m_slotsUseUndefined = false;
        if (!withNodes) return;
        m_nodeSlots.start(nodeLimit);
        m_vertexSlots.assign(chunk.nodeIndexArr.begin(), chunk.nodeIndexArr.end());
        m_nodeSlots.assign(m_vertexSlots.data(), m_vertexSlots.size());
        if (averagedElements)
        {
            collectElementNodes(*averagedElements, chunk.elementIndexArr);
            m_nodeSlots.assign(m_slots.data(), m_slots.size());
            m_slotsUseUndefined = std::find(m_slots.begin(), m_slots.end(), 0u) != m_slots.end();
        }
        m_values.resize(m_nodeSlots.used().size() + 1);
    }

    // One frame's node values (count entries at values; may be null).
    void gather(const double* values, size_t count)
    {
        const std::vector<uint32_t>& usedNodes = m_nodeSlots.used();
        const uint32_t* used = usedNodes.data();
        const size_t numUsed = usedNodes.size();
        double* out = m_values.data() + 1;
        if (!values) count = 0;
        bool allDefined = true;
        for (size_t i = 0; i < numUsed; ++i)
        {
            if (i + kQueryPrefetchAhead < numUsed && used[i + kQueryPrefetchAhead] < count)
                __builtin_prefetch(values + used[i + kQueryPrefetchAhead]);
            const double v = used[i] < count ? values[used[i]] : KR_UNDEFINED_REAL;
            allDefined = allDefined && !KRIsUndefined(v);
            out[i] = v;
        }
        m_values[0] = KR_UNDEFINED_REAL;
        m_allDefined = allDefined && !m_slotsUseUndefined;
    }

    // The gathered values of the chunk's vertices as floats.
    void writeNodeValues(uint8_t* out) const
    {
        const double* values = m_values.data();
        const uint32_t* slots = m_vertexSlots.data();
        const size_t count = m_vertexSlots.size();
        for (size_t n = 0; n < count; ++n)
        {
            const float value = queryFloat(values[slots[n]]);
            std::memcpy(out + 4 * n, &value, sizeof(value));
        }
    }

    // The averages of the gathered values over each primitive's element
    // (of the averaged elements) as floats, in primitive order. Undefined
    // values add 0.0 and do not count; an element without nodes (or unknown
    // to the block) is undefined. When no value of the frame is undefined
    // the tests fall away (the same sums, every node counted), and elements
    // of one node count are summed with that count fixed.
    void writeElementAverages(uint8_t* out) const
    {
        if (!m_allDefined) return writeAverages<true>(out);
        switch (m_nodesPerElement)
        {
        case 3:
            return writeFixedCountAverages<3>(out);
        case 4:
            return writeFixedCountAverages<4>(out);
        case 8:
            return writeFixedCountAverages<8>(out);
        default:
            return writeAverages<false>(out);
        }
    }

private:
    // Every value defined, every element of FixedCount nodes: the sums in
    // full, one element after the other.
    template <int FixedCount>
    void writeFixedCountAverages(uint8_t* out) const
    {
        const double* values = m_values.data();
        const uint32_t* slots = m_slots.data();
        const size_t n = m_starts.size() - 1;
        for (size_t p = 0; p < n; ++p, slots += FixedCount)
        {
            const double sum = querySumOf(values, slots, std::make_index_sequence<FixedCount>());
            const float value = queryFloat(queryAverage(sum, FixedCount));
            std::memcpy(out + 4 * p, &value, sizeof(value));
        }
    }

    template <bool MaySkip>
    void writeAverages(uint8_t* out) const
    {
        const double* values = m_values.data();
        const uint32_t* slots = m_slots.data();
        const uint32_t* starts = m_starts.data();
        const size_t n = m_starts.size() - 1;
        for (size_t p = 0; p < n; ++p)
        {
            double sum = 0.0;
            int count = 0;
            for (uint32_t k = starts[p]; k < starts[p + 1]; ++k)
            {
                const double v = values[slots[k]];
                if (MaySkip)
                {
                    const bool defined = !KRIsUndefined(v);
                    sum += defined ? v : 0.0;
                    count += defined ? 1 : 0;
                }
                else
                {
                    sum += v;
                }
            }
            if (!MaySkip) count = static_cast<int>(starts[p + 1] - starts[p]);
            const float value = queryFloat(queryAverage(sum, count));
            std::memcpy(out + 4 * p, &value, sizeof(value));
        }
    }

    // The incidence in primitive order, read in one pass: each element's
    // nodes appended, their end noted. An element the block does not have,
    // or one whose range in the connectivity is broken, gets no nodes.
    void collectElementNodes(const KRDataFEMElements& elements, const std::vector<int32_t>& elementIndices)
    {
        const int* connects = elements.GetElementNodes().GetDataPtr();
        const int* elementStarts = elements.GetElementStartsPtr();
        const int numElements = elements.GetNumElements();
        const int numConnects = elements.GetNumElementNodes();
        const size_t n = elementIndices.size();
        m_starts.resize(n + 1);
        m_starts[0] = 0;
        size_t used = 0;
        const uint32_t noCount = 0xFFFFFFFFu;
        uint32_t firstCount = noCount;
        bool sameCount = true;
        // A chunk's elements lie in short runs (rows of a cell of space),
        // each run elsewhere in the element arrays: the start of an
        // element far ahead is fetched, then the nodes of one nearer.
        const size_t farAhead = 2 * kQueryElementPrefetchAhead;
        for (size_t p = 0; p < n; ++p)
        {
            if (connects && elementStarts)
            {
                if (p + farAhead < n)
                {
                    const uint32_t ahead = static_cast<uint32_t>(elementIndices[p + farAhead]);
                    if (ahead < static_cast<uint32_t>(numElements)) __builtin_prefetch(elementStarts + ahead);
                }
                if (p + kQueryElementPrefetchAhead < n)
                {
                    const uint32_t ahead = static_cast<uint32_t>(elementIndices[p + kQueryElementPrefetchAhead]);
                    if (ahead < static_cast<uint32_t>(numElements))
                    {
                        const uint32_t at = static_cast<uint32_t>(elementStarts[ahead]);
                        if (at < static_cast<uint32_t>(numConnects)) __builtin_prefetch(connects + at);
                    }
                }
            }
            const int32_t e = elementIndices[p];
            int start = 0, end = 0;
            if (connects && elementStarts && e >= 0 && e < numElements)
            {
                start = elementStarts[e];
                end = e + 1 < numElements ? elementStarts[e + 1] : numConnects;
                if (start < 0 || end < start || end > numConnects) start = end = 0;
            }
            const size_t count = static_cast<size_t>(end - start);
            if (used + count > m_slots.size()) m_slots.resize(std::max(2 * m_slots.size(), used + count));
            uint32_t* out = m_slots.data() + used;
            for (size_t k = 0; k < count; ++k) out[k] = static_cast<uint32_t>(connects[start + k]);
            used += count;
            m_starts[p + 1] = static_cast<uint32_t>(used);
            if (firstCount == noCount) firstCount = static_cast<uint32_t>(count);
            sameCount = sameCount && count == firstCount;
        }
        m_slots.resize(used);
        m_nodesPerElement = sameCount && firstCount != noCount ? firstCount : 0;
    }

    QueryNodeSlots m_nodeSlots;
    // Per chunk vertex: its node's position.
    std::vector<uint32_t> m_vertexSlots;
    // Per primitive: its element's nodes' positions, m_starts[p] to
    // m_starts[p + 1] in m_slots.
    std::vector<uint32_t> m_starts;
    std::vector<uint32_t> m_slots;
    // The node count of every element when they all have the same, else 0.
    uint32_t m_nodesPerElement = 0;
    // Some element names a node past every node-value array.
    bool m_slotsUseUndefined = false;
    // One frame's values: the undefined one, then those of the used nodes.
    std::vector<double> m_values;
    // No value of the frame, and no element's node, is undefined.
    bool m_allDefined = false;
};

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
    // The array GetNodeValue reads: the values of a node result, else the
    // node averages (may be null).
    const double* nodeValues;
    size_t numNodeValues;
    // A node result over elements with node lists: its element values are
    // the averages of the node values.
    bool averagesNodes;
};

QueryDataExporter::QueryDataExporter(const KRFrameSet& frameSet, const PartChunkCache& partChunkCache)
    : m_frameSet(frameSet), m_partChunkCache(partChunkCache), m_nodeValueLimit(0)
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
            PacketWriter::logCannotCreate(m_paths[s], m_streams[s]->errorText(), ZVL_CODE_LOCATION);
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
        PacketWriter::logCannotCreate(path, stream.errorText(), ZVL_CODE_LOCATION);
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
    m_nodeValueLimit = 0;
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
        FrameValues values;
        values.frameIndex = static_cast<uint32_t>(f);
        values.values = scalar->GetDataScalarPart();
        values.elements = dataPart ? dataPart->GetElements() : nullptr;
        const KRRealArray* nodeValues = values.values->GetResults(KRFEM_RESMAPPING_NODES);
        values.nodeValues = nodeValues && nodeValues->GetNumItems() > 0 ? nodeValues->GetDataPtr() : nullptr;
        values.numNodeValues = values.nodeValues ? static_cast<size_t>(nodeValues->GetNumItems()) : 0;
        values.averagesNodes = values.values->GetResultMapping() == KRFEM_RESMAPPING_NODES && values.elements &&
                               values.elements->GetElementStartsPtr();
        m_nodeValueLimit = std::max(m_nodeValueLimit, values.numNodeValues);
        m_frameValues.push_back(values);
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
        // Both scalar records from one walk over the frames.
        fillScalarRecords(chunk);
        if (!writeNodeRecords(chunk, part) || !writeElementRecords(chunk, part)) return false;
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
    if (data->hasErrors()) return PacketWriter::logWriteFailure(*data, m_paths[dataStream]);
    if (index->hasErrors()) return PacketWriter::logWriteFailure(*index, m_paths[dataStream + 1]);
    return true;
}

bool QueryDataExporter::exportNodeData(const PartChunk& chunk, const KRPart* part)
{
    fillScalarRecords(chunk);
    return writeNodeRecords(chunk, part);
}

bool QueryDataExporter::exportElementData(const PartChunk& chunk, const KRPart* part)
{
    fillScalarRecords(chunk);
    return writeElementRecords(chunk, part);
}

bool QueryDataExporter::writeNodeRecords(const PartChunk& chunk, const KRPart* part)
{
    const size_t n = chunk.nodeIndexArr.size();
    m_record.resize(4 + 8 * n);
    QueryRecordWriter out(m_record.data());
    out.put<int32_t>(static_cast<int32_t>(n));
    // The ids KRPart::GetNodeID gives (without index fallback), with its
    // node block found once per chunk rather than once per node.
    bool displaced = false;
    const KRNodes* nodes = part->GetCurrentNodes(&displaced);
    if (nodes && displaced && !nodes->HasIDs())
    {
        nodes = part->GetNodes();
        ZVL_ASSERT(nodes);
    }
    const bool hasIDs = nodes && nodes->HasIDs();
    for (int32_t node : chunk.nodeIndexArr)
    {
        out.put<int32_t>(node);
        out.put<int32_t>(hasIDs && nodes->IsValidNodeIdx(node) ? nodes->GetID(node) : -1);
    }
    if (!writeRecord(NODE_DATA, m_record)) return false;
    return writeRecord(SCALAR_NODE_DATA, m_nodeScalarRecord);
}

bool QueryDataExporter::writeElementRecords(const PartChunk& chunk, const KRPart* part)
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
    return writeRecord(SCALAR_ELEMENT_DATA, m_elementScalarRecord);
}

void QueryDataExporter::layOutScalarRecord(std::vector<uint8_t>* record, size_t itemCount, bool signedCount) const
{
    const size_t frames = m_frameValues.size();
    record->resize(4 + 8 * frames + frames * (8 + 4 * itemCount));
    QueryRecordWriter out(record->data());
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
        out.skip(4 * itemCount);
    }
}

void QueryDataExporter::fillScalarRecords(const PartChunk& chunk)
{
    const size_t numNodes = chunk.nodeIndexArr.size();
    const size_t numPrimitives = chunk.elementIndexArr.size();
    const size_t frames = m_frameValues.size();
    layOutScalarRecord(&m_nodeScalarRecord, numNodes, false);
    layOutScalarRecord(&m_elementScalarRecord, numPrimitives, true);
    // The elements of the first node-result frame serve every frame that
    // has the same; frames of other elements (or results) ask the result.
    const KRDataFEMElements* averaged = nullptr;
    for (const FrameValues& frame : m_frameValues)
    {
        if (!frame.averagesNodes) continue;
        averaged = frame.elements;
        break;
    }
    if (!m_chunkValues) m_chunkValues.reset(new QueryChunkValues);
    m_chunkValues->prepare(chunk, averaged, m_nodeValueLimit, frames > 0);
    for (size_t f = 0; f < frames; ++f)
    {
        const FrameValues& frame = m_frameValues[f];
        uint8_t* nodeValues = m_nodeScalarRecord.data() + 4 + 8 * frames + f * (8 + 4 * numNodes) + 8;
        uint8_t* elementValues = m_elementScalarRecord.data() + 4 + 8 * frames + f * (8 + 4 * numPrimitives) + 8;
        m_chunkValues->gather(frame.nodeValues, frame.numNodeValues);
        m_chunkValues->writeNodeValues(nodeValues);
        if (frame.averagesNodes && frame.elements == averaged)
        {
            m_chunkValues->writeElementAverages(elementValues);
            continue;
        }
        const QueryElementValues elementValuesOf(*frame.values, frame.elements);
        QueryRecordWriter out(elementValues);
        for (int32_t e : chunk.elementIndexArr) out.put<float>(queryFloat(elementValuesOf.value(e)));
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
    // Every file is closed; the first that fails is reported, once.
    for (int s = 0; s < STREAM_COUNT; ++s)
    {
        if (ok)
            ok = PacketWriter::closeWrittenFile(m_streams[s].get(), m_paths[s]);
        else
            (void)m_streams[s]->close();
    }
    return ok;
}

} // namespace zvlwpx
