#pragma once

#include "qlnUgUnstructGridModel.h"

#include "qlnConstants.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class UnstructGridModelPrivate
{
public:
    // The state ids of the model spec, in frame order.
    std::vector<int> specStateIds;
    // UNDEFINED_SIZE_T while the model shows no frame.
    size_t currentFrameIndex = qln::UNDEFINED_SIZE_T;
};

} // namespace ug
} // namespace qln
