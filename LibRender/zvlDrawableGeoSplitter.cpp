/*
 * Cuts a drawable into smaller ones that each hold a batch of primitives lying near one another.
 * Both ways of splitting first clear the earlier outputs, then have prepareSource check the source
 * and gather its arrays in a SplitSource, and pass lists of primitive numbers to processBatch,
 * which appends one drawable per list. The batches come either from growing regions over a uniform
 * grid or from the caller, who can replay batches captured from another geometry. The SplitSource
 * also carries scratch data from one batch to the next, so its batches must be processed one after
 * another.
 */
#include "zvlDrawableGeoSplitter.h"

#include "zvlAssert.h"
#include "zvlBoundingBox.h"
#include "zvlConstants.h"
#include "zvlDebugTimer.h"
#include "zvlPrimitiveSet.h"
#include "zvlUniformGrid.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace zvl {

// Borrows the source drawable's arrays, so that drawable must outlive it. The index pointer may
// also point into the struct's own copiedIndices, so a copy of the struct would still refer to the
// original's buffer.
struct DrawableGeoSplitter::SplitSource
{
    PrimitiveType primitiveType = PT_POINTS;
    size_t numIndicesPerPrimitive = 0;
    size_t numPrimitives = 0;
    // The source's index array, read in place when it holds 32-bit indices
    // and copied once otherwise.
    const unsigned int* indices = nullptr;
    std::vector<unsigned int> copiedIndices;
    const Vec3f* srcVertices = nullptr;
    size_t numSrcVertices = 0;
    const Vec3f* srcNormals = nullptr;
    const Vec2f* srcTextureCoords = nullptr;

    // Scratch of every batch: a used flag and the new number of each source
    // vertex (read only where the flag is set, so never reset), and the
    // source vertices used, in order of first use.
    std::vector<uint8_t> usedFlags;
    std::vector<uint32_t> oldToNewVertexMap;
    std::vector<uint32_t> usedVertexIndexArr;
};

DrawableGeoSplitter::DrawableGeoSplitter() = default;

DrawableGeoSplitter::~DrawableGeoSplitter() = default;

// The next split clears the list, so a caller who keeps the drawable longer needs a reference of
// its own.
DrawableGeo* DrawableGeoSplitter::geo(size_t index) const
{
    ZVL_ASSERT_RETURN(index < m_outputGeos.size(), nullptr);
    return m_outputGeos.at(index);
}

// Without a seed point the regions start in the grid's own cell order, with one in order of
// distance from it. A batch size of zero returns before anything is cleared, so the earlier
// outputs stay.
void DrawableGeoSplitter::split(const DrawableGeo* sourceGeo, size_t primitivesPerOutputGeo, const Vec3d* seedPoint)
{
    ZVL_ASSERT_RETURN(primitivesPerOutputGeo > 0, );
    split_uniformGrid(sourceGeo, primitivesPerOutputGeo, seedPoint, nullptr);
}

// Each captured list is stored right after its drawable is built, so list i holds the source
// primitive numbers of output i.
DrawableGeoSplitter::Batches DrawableGeoSplitter::splitAndCaptureBatches(const DrawableGeo* sourceGeo,
                                                                         size_t primitivesPerOutputGeo)
{
    Batches batches;
    ZVL_ASSERT_RETURN(primitivesPerOutputGeo > 0, batches);
    split_uniformGrid(sourceGeo, primitivesPerOutputGeo, nullptr, &batches);
    return batches;
}

namespace {

// Widens the indices to 32 bits; the array must hold at least count entries.
template <typename IndexT>
void splitterCopyIndices(const IndexT* indices, size_t count, std::vector<unsigned int>* out)
{
    out->resize(count);
    for (size_t i = 0; i < count; ++i) (*out)[i] = indices[i];
}

} // namespace

// Fills the source for processBatch and returns false when it can't be split. After success, every
// index of the counted primitives names an existing vertex, and the later steps rely on that
// without checking again.
bool DrawableGeoSplitter::prepareSource(const DrawableGeo* sourceGeo, SplitSource* source) const
{
    ZVL_ASSERT_RETURN(sourceGeo, false);
    const ref<Array<Vec3f>>& srcVertices = sourceGeo->vertexArray();
    ZVL_ASSERT_RETURN(srcVertices.notNull(), false);
    ZVL_ASSERT_RETURN(sourceGeo->primitiveSetCount() == 1, false);
    const PrimitiveSet* set = sourceGeo->primitiveSet(0);

    source->primitiveType = set->primitiveType();
    switch (source->primitiveType)
    {
    case PT_POINTS: source->numIndicesPerPrimitive = 1; break;
    case PT_LINES: source->numIndicesPerPrimitive = 2; break;
    case PT_TRIANGLES: source->numIndicesPerPrimitive = 3; break;
    default: source->numIndicesPerPrimitive = 0; break;
    }
    const size_t numIndicesPerPrimitive = source->numIndicesPerPrimitive;
    ZVL_ASSERT_RETURN(numIndicesPerPrimitive > 0, false);
    source->numPrimitives = set->faceCount();
    const size_t indexCount = source->numPrimitives * numIndicesPerPrimitive;

    // Tries the layouts that can be read in place first. A scoped set shares a larger index array,
    // so its pointer is moved to the scope's first index and entry 0 is then the scope's own first
    // one. Any other kind of set is copied through the index method.
    if (auto u = dynamic_cast<const PrimitiveSetIndexed<unsigned int>*>(set))
        source->indices = u->indices() ? u->indices()->ptr() : nullptr;
    else if (auto us = dynamic_cast<const PrimitiveSetIndexedScoped<unsigned int>*>(set))
        source->indices = us->indices() ? us->indices()->ptr() + us->scopeFirstIndex() : nullptr;
    else if (auto s = dynamic_cast<const PrimitiveSetIndexed<unsigned short>*>(set))
    {
        if (s->indices()) splitterCopyIndices(s->indices()->ptr(), indexCount, &source->copiedIndices);
        // Taken only after the copy has filled the vector, because resizing it could move the
        // buffer.
        source->indices = source->copiedIndices.data();
    }
    else
    {
        source->copiedIndices.resize(indexCount);
        for (size_t i = 0; i < indexCount; ++i) source->copiedIndices[i] = set->index(i);
        source->indices = source->copiedIndices.data();
    }
    // With no indices to read, the source counts as having no primitives: preparation still
    // succeeds and the split gives no drawables.
    if (indexCount > 0 && !source->indices) source->numPrimitives = 0;

    source->srcVertices = srcVertices->ptr();
    source->numSrcVertices = srcVertices->size();
    // Normals and texture coordinates go along only when there is one per
    // vertex.
    const ref<Array<Vec3f>>& normals = sourceGeo->normalArray();
    const ref<Array<Vec2f>>& textureCoords = sourceGeo->textureCoordArray();
    source->srcNormals = normals.notNull() && normals->size() == source->numSrcVertices ? normals->ptr() : nullptr;
    source->srcTextureCoords = textureCoords.notNull() && textureCoords->size() == source->numSrcVertices
                                   ? textureCoords->ptr()
                                   : nullptr;

    // Every index is read as a vertex position below: one naming no vertex
    // refuses the whole source rather than reading past the arrays.
    const size_t checkedCount = source->numPrimitives * numIndicesPerPrimitive;
    for (size_t i = 0; i < checkedCount; ++i)
    {
        const unsigned int srcVertIdx = source->indices[i];
        ZVL_ASSERT_RETURN(srcVertIdx < source->numSrcVertices, false);
    }

    // All flags clear and an empty list of used vertices form the state processBatch expects: the
    // list names exactly the flagged vertices.
    source->usedFlags.assign(source->numSrcVertices, 0);
    source->oldToNewVertexMap.assign(source->numSrcVertices, UNDEFINED_UINT);
    source->usedVertexIndexArr.clear();
    return true;
}

// Each unvisited non-empty cell seeds a region that takes in the nearest cells until it has filled
// at least one batch. Primitives left over stay in pending and open the next region's first batch,
// so every output but the last holds exactly the requested number.
bool DrawableGeoSplitter::split_uniformGrid(const DrawableGeo* sourceGeo, size_t primitivesPerOutputGeo,
                                            const Vec3d* seedPoint, Batches* capturedBatches)
{
    DebugTimer timer("DrawableGeoSplitter::split", g_debugTimerMode);
    m_outputGeos.clear();
    if (capturedBatches) capturedBatches->clear();

    SplitSource source;
    if (!prepareSource(sourceGeo, &source)) return true;
    const size_t n = source.numIndicesPerPrimitive;
    const size_t numPrimitives = source.numPrimitives;
    const size_t N = primitivesPerOutputGeo;
    // Three vertices per primitive is the most a batch can use, and it can't use more than the
    // source has: 1000 triangles over 500 vertices reserve 500.
    source.usedVertexIndexArr.reserve(std::min(3 * N, source.numSrcVertices));

    // Cubic cells of a twentieth of the box's largest extent.
    const BoundingBox box = sourceGeo->boundingBox();
    // The extent is read only from a valid box; otherwise it stays 0. A 40 x 10 x 5 box gives
    // cells of size 2.
    double largestExtent = 0.0;
    if (box.isValid())
    {
        const Vec3d extent = box.extent();
        largestExtent = std::max(extent.x(), std::max(extent.y(), extent.z()));
    }
    UniformGrid grid;
    grid.initialize(box, largestExtent / 20.0);
    grid.reservePrimitives(numPrimitives);
    // A primitive is filed by its first vertex alone, however far it reaches, so it belongs to one
    // cell and ends up in one batch.
    for (size_t p = 0; p < numPrimitives; ++p) grid.addPrimitive(source.srcVertices[source.indices[p * n]], p);
    timer.reportLapTimeMS("grid filled");

    const std::vector<size_t> seeds = seedPoint ? grid.nonEmptyCellsDistanceSorted(*seedPoint) : grid.nonEmptyCells();
    // Indexed by cell number and shared by all regions: a cell is marked once its primitives are
    // taken, so no later region takes them again.
    std::vector<uint8_t> visited(grid.cellCount(), 0);
    std::vector<size_t> pending;
    pending.reserve(2 * N);
    // A region reads its neighbours nearest first and mostly stops after a
    // few: they come off a heap of (distance, cell) keys, in the order a
    // full sort would give, instead of sorting every non-empty cell per seed.
    std::vector<std::pair<float, size_t>> neighbourHeap;
    // The standard heap functions keep the greatest element on top; reversing the comparison puts
    // the smallest distance there. Equal distances go by the lower cell number, so the order
    // doesn't depend on how the heap was built.
    const std::greater<std::pair<float, size_t>> nearerLast;

    for (const size_t seed : seeds)
    {
        if (visited[seed]) continue;
        grid.nonEmptyCellDistanceKeys(seed, visited, &neighbourHeap);
        std::make_heap(neighbourHeap.begin(), neighbourHeap.end(), nearerLast);

        size_t consumed = 0;
        size_t currentCell = seed;
        bool haveCell = true;
        // With N = 100, cells of 60, 30 and 250 primitives bring pending to 60, 90 and 340. The
        // third cell gives three batches, 40 primitives stay for the next seed, and the region
        // ends.
        while (consumed == 0 && haveCell)
        {
            grid.primitivesInCell(currentCell, &pending);
            visited[currentCell] = 1;
            while (pending.size() - consumed >= N)
            {
                processBatch(pending.data() + consumed, N, &source);
                if (capturedBatches)
                    capturedBatches->emplace_back(pending.begin() + static_cast<std::ptrdiff_t>(consumed),
                                                  pending.begin() + static_cast<std::ptrdiff_t>(consumed + N));
                consumed += N;
            }
            // The used primitives are removed once, after all batches of the cell, so the
            // remainder moves only once.
            if (consumed > 0) pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(consumed));

            // The next cell is popped even when a batch has just ended the region. It isn't marked
            // visited then, so a later region can still take it.
            haveCell = !neighbourHeap.empty();
            if (haveCell)
            {
                std::pop_heap(neighbourHeap.begin(), neighbourHeap.end(), nearerLast);
                currentCell = neighbourHeap.back().second;
                neighbourHeap.pop_back();
            }
        }
    }
    // What is left here is always fewer than N: 1050 primitives with N = 100 give ten drawables of
    // 100 and this one of 50.
    if (!pending.empty())
    {
        processBatch(pending.data(), pending.size(), &source);
        if (capturedBatches) capturedBatches->emplace_back(pending.begin(), pending.end());
    }
    timer.reportTimeMS("DONE");
    return true;
}

// A batch that is refused or empty adds no drawable, so the outputs after it move down by one and
// no longer match the batch numbers.
void DrawableGeoSplitter::splitUsingPrescribedBatches(const DrawableGeo* sourceGeo, const Batches& batches)
{
    m_outputGeos.clear();
    SplitSource source;
    if (!prepareSource(sourceGeo, &source)) return;
    std::vector<size_t> primitiveIndices;
    for (const std::vector<uint32_t>& batch : batches)
    {
        // Widens the 32-bit numbers to the type processBatch takes, reusing one buffer for all
        // batches.
        primitiveIndices.assign(batch.begin(), batch.end());
        // Batches come from a capture on another geometry: a primitive this
        // one lacks refuses the batch rather than reading past its indices.
        bool known = true;
        for (const size_t p : primitiveIndices) known = known && p < source.numPrimitives;
        ZVL_ASSERT_AS(known, "primitiveIndex < numPrimitives");
        if (!known) continue;
        processBatch(primitiveIndices.data(), primitiveIndices.size(), &source);
    }
}

// Builds one drawable in two passes over the batch: the first numbers the vertices it uses, the
// second writes the indices through that numbering. Primitive numbers aren't checked here, so the
// caller must pass only numbers below numPrimitives.
void DrawableGeoSplitter::processBatch(const size_t* primitiveIndices, size_t numPrimitivesInBatch,
                                       SplitSource* source)
{
    ZVL_ASSERT_RETURN(primitiveIndices, );
    ZVL_ASSERT_RETURN(numPrimitivesInBatch > 0, );
    const size_t numSrcVertices = source->numSrcVertices;
    ZVL_ASSERT_RETURN(numSrcVertices > 0, );
    const size_t numIndicesPerPrimitive = source->numIndicesPerPrimitive;
    ZVL_ASSERT_RETURN(numIndicesPerPrimitive > 0, );

    uint8_t* used = source->usedFlags.data();
    uint32_t* oldToNewVertexMap = source->oldToNewVertexMap.data();
    std::vector<uint32_t>& usedVertexIndexArr = source->usedVertexIndexArr;
    const unsigned int* srcIndices = source->indices;
    const size_t n = numIndicesPerPrimitive;

    // Clear only the flags of the last batch: they are exactly its used
    // vertices, so the reset costs the batch's size, not the source's.
    for (const uint32_t v : usedVertexIndexArr) used[v] = 0;
    usedVertexIndexArr.clear();

    // Triangles (7, 2, 9) and (9, 2, 4) number the vertices 7, 2, 9, 4 as 0, 1, 2, 3. The new
    // indices are 0, 1, 2 and 2, 1, 3, and the shared vertices 2 and 9 are stored once.
    uint32_t numUniqueVerticesReferenced = 0;
    for (size_t b = 0; b < numPrimitivesInBatch; ++b)
    {
        const unsigned int* corner = srcIndices + primitiveIndices[b] * n;
        for (size_t c = 0; c < n; ++c)
        {
            const unsigned int v = corner[c];
            if (used[v]) continue;
            used[v] = 1;
            oldToNewVertexMap[v] = numUniqueVerticesReferenced++;
            usedVertexIndexArr.push_back(v);
        }
    }

    const size_t indexCount = numPrimitivesInBatch * n;
    ref<PrimitiveSet> primitiveSet;
    // New numbers run from 0 to the count less one: 65534 vertices still get 16-bit indices, the
    // largest being 65533, while 65535 vertices take the 32-bit branch.
    if (numUniqueVerticesReferenced < 65535)
    {
        ref<Array<unsigned short>> indices = new Array<unsigned short>(indexCount);
        unsigned short* out = indices->ptr();
        for (size_t b = 0; b < numPrimitivesInBatch; ++b)
        {
            const unsigned int* corner = srcIndices + primitiveIndices[b] * n;
            for (size_t c = 0; c < n; ++c) *out++ = static_cast<unsigned short>(oldToNewVertexMap[corner[c]]);
        }
        ref<PrimitiveSetIndexedUShort> set = new PrimitiveSetIndexedUShort(source->primitiveType);
        set->setIndices(indices.p());
        primitiveSet = set.p();
    }
    else
    {
        ref<Array<unsigned int>> indices = new Array<unsigned int>(indexCount);
        unsigned int* out = indices->ptr();
        for (size_t b = 0; b < numPrimitivesInBatch; ++b)
        {
            const unsigned int* corner = srcIndices + primitiveIndices[b] * n;
            for (size_t c = 0; c < n; ++c)
            {
                const unsigned int srcVertIdx = corner[c];
                // Catches only a vertex that no batch has numbered yet; an entry left by an
                // earlier batch would pass. The first pass is what guarantees a current number for
                // every corner.
                ZVL_ASSERT(oldToNewVertexMap[srcVertIdx] != UNDEFINED_UINT);
                *out++ = oldToNewVertexMap[srcVertIdx];
            }
        }
        ref<PrimitiveSetIndexedUInt> set = new PrimitiveSetIndexedUInt(source->primitiveType);
        set->setIndices(indices.p());
        primitiveSet = set.p();
    }

    ZVL_ASSERT(usedVertexIndexArr.size() == numUniqueVerticesReferenced);
    ref<Array<Vec3f>> vertices = new Array<Vec3f>(numUniqueVerticesReferenced);
    // Stays null when the source has no usable normals, and the copy below is then skipped; the
    // texture coordinates work the same way.
    ref<Array<Vec3f>> normals = source->srcNormals ? new Array<Vec3f>(numUniqueVerticesReferenced) : nullptr;
    ref<Array<Vec2f>> textureCoords =
        source->srcTextureCoords ? new Array<Vec2f>(numUniqueVerticesReferenced) : nullptr;
    // Vertices are numbered in order of first use: new vertex i is the i-th
    // used source vertex.
    Vec3f* outVertices = vertices->ptr();
    // Normals and coordinates below are copied through the same list in the same order, which
    // keeps each vertex's attributes together.
    for (size_t i = 0; i < usedVertexIndexArr.size(); ++i) outVertices[i] = source->srcVertices[usedVertexIndexArr[i]];
    if (normals.notNull())
    {
        Vec3f* outNormals = normals->ptr();
        for (size_t i = 0; i < usedVertexIndexArr.size(); ++i) outNormals[i] = source->srcNormals[usedVertexIndexArr[i]];
    }
    if (textureCoords.notNull())
    {
        Vec2f* outCoords = textureCoords->ptr();
        for (size_t i = 0; i < usedVertexIndexArr.size(); ++i)
            outCoords[i] = source->srcTextureCoords[usedVertexIndexArr[i]];
    }

    ref<DrawableGeo> geo = new DrawableGeo;
    geo->addPrimitiveSet(primitiveSet.p());
    geo->setVertexArray(vertices.p());
    geo->setNormalArray(normals.p());
    geo->setTextureCoordArray(textureCoords.p());
    // Appending keeps the outputs in the order the batches were processed.
    m_outputGeos.push_back(geo);
}

} // namespace zvl
