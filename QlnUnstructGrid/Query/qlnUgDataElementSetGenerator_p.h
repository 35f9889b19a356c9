#pragma once

#include "qlnUgDataElementSetGenerator.h"

#include <cstddef>

class KRFrame;
class KRPartitioner;

namespace qln {
namespace ug {

class DataElementSetGeneratorPrivate
{
public:
    // The generator's frame, null (reported) when the model has no longer
    // got it.
    const KRFrame* frame() const;
    // A new set with the frame's shown elements that the partitioner
    // accepts; null when the frame is gone or a shown part fails.
    qln::PtrRef<DataElementSet> extract(int setId, const KRPartitioner& partitioner) const;

    const UnstructGridModel* model = nullptr;
    size_t frameIndex = 0;
};

} // namespace ug
} // namespace qln
