#pragma once

// What a viewer needs to answer a pick on one cutting-plane chunk: per
// surface of the chunk, in chunk order, the element it was cut from, that
// element's user id and type, and optionally its scalar value.

#include "Foundation/KROFEMElement.h"

#include <vector>

namespace zvlwpx {

struct CuttingPlaneChunkQueryData
{
    CuttingPlaneChunkQueryData() : objectIndex(-1), frameIndex(-1), chunkIndex(-1) {}

    int objectIndex;
    int frameIndex;
    int chunkIndex;
    std::vector<int> elementIndexArr;
    std::vector<int> elementIdArr;
    std::vector<KRFEMElementType> elementTypeArr;
    // Empty, or one value per surface.
    std::vector<float> elementScalarArr;
};

} // namespace zvlwpx
