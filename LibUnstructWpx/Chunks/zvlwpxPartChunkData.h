#pragma once

// The surface primitives of one exported part and the split of them into
// chunks, kept per part for a whole export run: later frames and the mirror
// copies of a part replay the split instead of rebuilding it, and the query
// data export reads which nodes, elements and faces every chunk holds.
//
// A primitive is one element face drawn as a polygon of 3 to 255 vertices.
// The per-primitive lists always have one entry per primitive; primitive p
// is entry p of each. Vertex indices address the triangle vertex array of
// the split vertex data when there is one, else the part's own.

#include "Foundation/KROIdentifiers.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "DisplayParts/KROVizDataVertices.h"

#include "zvlBoundingBox.h"
#include "zvlObject.h"
#include "zvlRef.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace zvlwpx {

// One chunk of a part as it was made, in the order of its primitives and
// of its (re-indexed) vertices.
struct PartChunk
{
    // Indices into the primitive lists of the owning PartChunkData.
    std::vector<size_t> primitiveIndexArr;
    // Per chunk vertex: the node (original vertex) it was made from.
    std::vector<int32_t> nodeIndexArr;
    // Per primitive: its element and the element's local face.
    std::vector<int32_t> elementIndexArr;
    std::vector<uint8_t> elementFaceIndexArr;
    // In the coordinates of the chunk's transformation.
    zvl::BoundingBox boundingBox;
};

class PartChunkData : public zvl::Object
{
public:
    PartChunkData();
    ~PartChunkData() override;

    size_t primitiveCount() const { return primitiveNodeCountArr.size(); }
    // Appends one polygon; the original-vertex slots only when split data is
    // in use (then they must be as many as the vertices).
    void addPrimitive(int32_t elementIndex, uint8_t elementFace, const uint32_t* vertices,
                      const uint32_t* originalVertices, size_t nodeCount);

    std::vector<PartChunk> chunkArr;
    std::vector<int32_t> primitiveElementIndexArr;
    std::vector<uint8_t> primitiveElementFaceArr;
    std::vector<uint32_t> connectsArr;
    std::vector<size_t> primitiveConnectsOffsetArr;
    std::vector<uint8_t> primitiveNodeCountArr;
    zvl::ref<KRVizDataIFS> splitIFS;
    zvl::ref<KRVizDataVertices> splitVertices;
    // Parallel to connectsArr when split data is present: the same corner in
    // the part's own (unsplit) triangle vertex array.
    std::vector<uint32_t> connectsOriginalVertexArr;
    // True for the records of a part exported from its render parts: their
    // chunks describe render-part triangles, not the primitive lists above,
    // so they cannot be replayed as surface batches.
    bool fromRenderParts;
};

class PartChunkCache : public zvl::Object
{
public:
    PartChunkCache();
    ~PartChunkCache() override;

    PartChunkData* findPartChunkData(const KRPartID& partID);
    const PartChunkData* findPartChunkData(const KRPartID& partID) const;
    // Replaces (and releases) an earlier entry.
    void addPartChunkData(const KRPartID& partID, PartChunkData* partChunkData);
    // Appends all keys, ascending (geometry id, then part id).
    void allPartIDs(std::vector<KRPartID>* partIDs) const;

private:
    std::map<KRPartID, zvl::ref<PartChunkData>> m_entries;
};

} // namespace zvlwpx
