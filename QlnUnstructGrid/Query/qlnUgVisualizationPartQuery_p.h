#pragma once

#include "qlnUgVisualizationPartQuery.h"

#include "qlnUgUnstructGridModel.h"

#include "qlnConstants.h"
#include "qlnPtrRef.h"

#include "zvlArray.h"

#include <cstddef>
#include <vector>

class KRPart;

namespace qln {
namespace ug {

class VisualizationPartQueryPrivate
{
public:
    qln::PtrRef<const UnstructGridModel> model;
    size_t frameIndex = qln::UNDEFINED_SIZE_T;
    size_t geometryIndex = qln::UNDEFINED_SIZE_T;
    int partId = -1;
    // Found at construction; null when the frame has no such part.
    const KRPart* part = nullptr;
};

// Appends the distinct (element, surface) pairs of a part's primitives,
// ascending by element, then surface: each triangle with its surface (255
// past the surface list), each line and point with 255. Null lists are
// skipped.
void ugVisAppendElementSurfaces(const zvl::Array<unsigned int>* triangles, const zvl::Array<unsigned char>* surfaces,
                                const zvl::Array<unsigned int>* lines, const zvl::Array<unsigned int>* points,
                                std::vector<size_t>* elementIndices, std::vector<unsigned char>* surfaceIndices);

} // namespace ug
} // namespace qln
