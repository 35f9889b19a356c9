#pragma once

#include "qlnUgDataNodeSetGenerator.h"

#include <cstddef>

class KRFrame;
class KRPartitionerPlanes;

namespace qln {
namespace ug {

class DataNodeSetGeneratorPrivate
{
public:
    // The generator's frame; null (reported as "frame") when the model has
    // no longer got it.
    const KRFrame* frame() const;
    // Adds the nodes of every part of the frame that the partitioner
    // accepts at their shown positions.
    void extractSet(DataNodeSet* set, const KRPartitionerPlanes& partitioner) const;

    const UnstructGridModel* model = nullptr;
    size_t frameIndex = 0;
};

} // namespace ug
} // namespace qln
