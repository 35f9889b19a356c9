/*
 * Flattens the fragment references of chunks, frames and the low-resolution preview into one
 * duplicate-free list of indices. The larger walkers break their input down to addFragmentIndex,
 * so the order of calls is the order of the list. Nothing here clears the list or the viewpoint,
 * so an instance accumulates over its whole life. setViewpoint has to come before
 * addFragmentsReferencedByFrame, which consults the viewpoint as it walks the chunks.
 */
#include "zvlwpxFragmentReferenceAggregator.h"

// The viewing order sorts (key, position) pairs, so equal keys keep the
// frame's order. A chunk whose box is empty has no place in space and goes
// last, like a chunk behind the viewer. A chunk index of the low-resolution
// directory that names no chunk of the frame is reported and skipped.

#include "zvlAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace zvlwpx {

FragmentReferenceAggregator::FragmentReferenceAggregator() : m_hasViewpoint(false) {}

void FragmentReferenceAggregator::setViewpoint(const zvl::Vec3d& eye, const zvl::Vec3d& viewDirection)
{
    m_eye = eye;
    m_viewDirection = viewDirection;
    m_hasViewpoint = true;
}

void FragmentReferenceAggregator::addFragmentIndex(int index)
{
    if (index < 0) return;
    // The set decides and the vector keeps the order: insert reports true only for an index not
    // yet present, so adding 5, 2, 5 leaves 5, 2.
    if (m_fragmentIndexSet.insert(index).second) m_fragmentIndexArr.push_back(index);
}

void FragmentReferenceAggregator::addFragmentsReferencedByChunk(const PktChunk& chunk)
{
    addFragmentIndex(chunk.vertexArrFragmentIdx);
    addFragmentIndex(chunk.normalArrFragmentIdx);
    addFragmentIndex(chunk.texCoordArrFragmentIdx);
    addFragmentIndex(chunk.nodesPerPrimitiveArrFragmentIdx);
    addFragmentIndex(chunk.connectsFragmentIdx);
    addFragmentIndex(chunk.textureImageFragmentIdx);
    addFragmentIndex(chunk.transformationFragmentIdx);
}

void FragmentReferenceAggregator::addFragmentsReferencedByFrame(const PktFrame& frame)
{
    if (m_hasViewpoint)
    {
        for (size_t position : sortChunksFromViewpoint(frame.chunkArr))
            addFragmentsReferencedByChunk(frame.chunkArr[position]);
    }
    else
    {
        for (const PktChunk& chunk : frame.chunkArr) addFragmentsReferencedByChunk(chunk);
    }
    for (const PktVectorResult& vectorResult : frame.vectorResultArr)
    {
        addFragmentIndex(vectorResult.pointArrFragmentIdx);
        addFragmentIndex(vectorResult.vectorArrFragmentIdx);
        addFragmentIndex(vectorResult.colorArrFragmentIdx);
    }
    for (const PktParticleTrace& trace : frame.particleTraceArr)
    {
        addFragmentIndex(trace.positionArrFragmentIdx);
        addFragmentIndex(trace.timeArrFragmentIdx);
        addFragmentIndex(trace.textureImageFragmentIdx);
        addFragmentIndex(trace.texCoordArrFragmentIdx);
    }
}

void FragmentReferenceAggregator::addFragmentsReferencedByLowRes(const PktLowResGridDirectory& directory,
                                                                 const std::vector<PktLowResGrid>& grids,
                                                                 const PktFrame& frame)
{
    // Chunks added here keep their early place when the same frame is added afterwards, because
    // the repeated indices are then ignored.
    for (const PktLowResGrid& grid : grids) addFragmentIndex(grid.textureImageFragmentIdx);
    for (uint32_t chunkIndex : directory.fullResChunkIndexArr)
    {
        ZVL_ASSERT(chunkIndex < frame.chunkArr.size());
        if (chunkIndex < frame.chunkArr.size()) addFragmentsReferencedByChunk(frame.chunkArr[chunkIndex]);
    }
}

std::vector<size_t> FragmentReferenceAggregator::sortChunksFromViewpoint(const std::vector<PktChunk>& chunks) const
{
    std::vector<std::pair<double, size_t>> keyed;
    keyed.reserve(chunks.size());
    for (size_t i = 0; i < chunks.size(); ++i)
    {
        const zvl::BoundingBox& box = chunks[i].boundingBox;
        double key = DBL_MAX;
        if (box.isValid())
        {
            const zvl::Vec3d v = box.center() - m_eye;
            const double radius = 0.5 * box.extent().length();
            const double distance = v.length();
            // Only the sign of this product is used, so the view direction need not have unit
            // length.
            const double along = m_viewDirection.dot(v);
            // With the eye at the origin looking along +x, a box centred at (-3, 0, 0) with radius
            // 1 has along = -3 and distance - radius = 2, so it goes last. With radius 4 the
            // difference is -1: the eye is inside the sphere and the chunk sorts near the front.
            const bool behindAndOutside = along < 0.0 && distance - radius > 0.0;
            // A box reaching infinity gives no number; it sorts last too.
            if (!behindAndOutside && !std::isnan(distance - radius)) key = distance - radius;
        }
        keyed.emplace_back(key, i);
    }
    // std::sort needs a strict weak ordering, which a NaN key would break; that is why such keys
    // were left at DBL_MAX.
    std::sort(keyed.begin(), keyed.end());
    std::vector<size_t> order;
    order.reserve(keyed.size());
    for (const auto& entry : keyed) order.push_back(entry.second);
    return order;
}

} // namespace zvlwpx
