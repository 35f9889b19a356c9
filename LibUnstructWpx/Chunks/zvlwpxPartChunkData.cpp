/*
 * Keeps the polygons of a part in parallel per-primitive lists, where offset and node count locate
 * a polygon's corners in one flat list, and holds one such record per part in an ordered map.
 */
#include "Chunks/zvlwpxPartChunkData.h"

// Plain containers: the chunker fills them, the query export reads them.

#include "zvlAssert.h"

namespace zvlwpx {

PartChunkData::PartChunkData() : fromRenderParts(false) {}

PartChunkData::~PartChunkData() = default;

void PartChunkData::addPrimitive(int32_t elementIndex, uint8_t elementFace, const uint32_t* vertices,
                                 const uint32_t* originalVertices, size_t nodeCount)
{
    ZVL_ASSERT_RETURN(nodeCount >= 3 && nodeCount <= 255, );
    // Taken before the corners are appended, so it names the polygon's first corner: after a
    // triangle and a quad the next offset is 7.
    primitiveConnectsOffsetArr.push_back(connectsArr.size());
    primitiveNodeCountArr.push_back(static_cast<uint8_t>(nodeCount));
    primitiveElementIndexArr.push_back(elementIndex);
    primitiveElementFaceArr.push_back(elementFace);
    // Element by element: a range insert costs more than the few values.
    for (size_t k = 0; k < nodeCount; ++k) connectsArr.push_back(vertices[k]);
    // PartChunker uses this list only when it is as long as connectsArr, so a part must pass
    // original vertices for all its primitives or for none.
    if (originalVertices)
        for (size_t k = 0; k < nodeCount; ++k) connectsOriginalVertexArr.push_back(originalVertices[k]);
}

PartChunkCache::PartChunkCache() = default;

PartChunkCache::~PartChunkCache() = default;

PartChunkData* PartChunkCache::findPartChunkData(const KRPartID& partID)
{
    const auto found = m_entries.find(partID);
    return found != m_entries.end() ? found->second.p() : nullptr;
}

const PartChunkData* PartChunkCache::findPartChunkData(const KRPartID& partID) const
{
    const auto found = m_entries.find(partID);
    return found != m_entries.end() ? found->second.p() : nullptr;
}

void PartChunkCache::addPartChunkData(const KRPartID& partID, PartChunkData* partChunkData)
{
    // The map's reference keeps the record alive once the caller has dropped its own.
    m_entries[partID] = partChunkData;
}

void PartChunkCache::allPartIDs(std::vector<KRPartID>* partIDs) const
{
    ZVL_ASSERT_RETURN(partIDs, );
    for (const auto& entry : m_entries) partIDs->push_back(entry.first);
}

} // namespace zvlwpx
