#pragma once

// Collects the fragments one frame refers to, each once, in the order a
// viewer can use them early: the low-resolution preview's textures and
// full-resolution chunks first (first frame only), then the frame's chunks
// nearest the default camera first, then vector results and particle
// traces. The export writes the fragments in this order, skipping those an
// earlier frame wrote.

#include "zvlwpxPktChunk.h"
#include "zvlwpxPktFrame.h"
#include "zvlwpxPktLowResGrid.h"
#include "zvlwpxPktLowResGridDirectory.h"

#include "zvlVector3.h"

#include <cstddef>
#include <set>
#include <vector>

namespace zvlwpx {

class FragmentReferenceAggregator
{
public:
    FragmentReferenceAggregator();

    // Chunks are then visited near to far from the eye along the direction.
    void setViewpoint(const zvl::Vec3d& eye, const zvl::Vec3d& viewDirection);

    // A negative index is none; an index already collected stays where it is.
    void addFragmentIndex(int index);
    void addFragmentsReferencedByChunk(const PktChunk& chunk);
    void addFragmentsReferencedByFrame(const PktFrame& frame);
    // Each grid's texture, then every chunk the directory lists as shown at
    // full resolution.
    void addFragmentsReferencedByLowRes(const PktLowResGridDirectory& directory,
                                        const std::vector<PktLowResGrid>& grids, const PktFrame& frame);

    // Chunk positions by (key, position): key = distance from the eye to the
    // bounding sphere, or the largest double for a chunk behind the eye and
    // clear of its sphere.
    std::vector<size_t> sortChunksFromViewpoint(const std::vector<PktChunk>& chunks) const;

    std::vector<int> getFragmentIndices() const { return m_fragmentIndexArr; }

private:
    bool m_hasViewpoint;
    zvl::Vec3d m_eye;
    zvl::Vec3d m_viewDirection;
    std::vector<int> m_fragmentIndexArr;
    std::set<int> m_fragmentIndexSet;
};

} // namespace zvlwpx
