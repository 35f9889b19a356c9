#pragma once

#include "qlnUgCustomResultFunction.h"
#include "qlnUgCustomResultGenerator.h"

#include "qlnPtrRef.h"

#include <limits>
#include <vector>

namespace qln {
namespace ug {

class CustomResultGeneratorPrivate
{
public:
    size_t argumentCount = std::numeric_limits<size_t>::max();
    std::vector<ResultType> argumentTypes;
    qln::PtrRef<CustomResultFunction> function;
};

} // namespace ug
} // namespace qln
