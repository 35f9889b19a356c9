#pragma once

// Cuts a drawable of one point, line or triangle set into drawables of at
// most N primitives each, grouping primitives that lie close together: the
// primitives are bucketed in a uniform grid by their first vertex, and
// batches grow from seed cells through their nearest non-empty neighbours.
// The batching can be captured (the source primitives of each output, in
// order) and replayed on drawables of the same connectivity, such as the
// frames of an animation, with no spatial work. Outputs carry positions,
// normals and texture coordinates, numbered in order of first use, with
// 16-bit indices when fewer than 65535 vertices are used.

#include "zvlCollection.h"
#include "zvlDrawableGeo.h"
#include "zvlVector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvl {

class PrimitiveSet;

class DrawableGeoSplitter
{
public:
    // Per output drawable, its source primitives in the order placed.
    typedef std::vector<std::vector<uint32_t>> Batches;

    DrawableGeoSplitter();
    ~DrawableGeoSplitter();

    // Seeds start at the cell nearest the seed point when one is given,
    // else in cell order.
    void split(const DrawableGeo* sourceGeo, size_t primitivesPerOutputGeo, const Vec3d* seedPoint = nullptr);
    Batches splitAndCaptureBatches(const DrawableGeo* sourceGeo, size_t primitivesPerOutputGeo);
    // The source must have the connectivity the batches were captured on;
    // only its vertex data may differ.
    void splitUsingPrescribedBatches(const DrawableGeo* sourceGeo, const Batches& batches);

    size_t geoCount() const { return m_outputGeos.size(); }
    DrawableGeo* geo(size_t index) const;

private:
    // The source's arrays as one split reads them, and the scratch arrays
    // that every batch of the split reuses.
    struct SplitSource;

    bool split_uniformGrid(const DrawableGeo* sourceGeo, size_t primitivesPerOutputGeo, const Vec3d* seedPoint,
                           Batches* capturedBatches);
    bool prepareSource(const DrawableGeo* sourceGeo, SplitSource* source) const;
    void processBatch(const size_t* primitiveIndices, size_t numPrimitivesInBatch, SplitSource* source);

    Collection<DrawableGeo> m_outputGeos;
};

} // namespace zvl
