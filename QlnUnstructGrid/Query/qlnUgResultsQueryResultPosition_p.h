#pragma once

#include "qlnUgResultsQueryResultPosition.h"

#include "qlnConstants.h"

#include <cfloat>

namespace qln {
namespace ug {

class ResultsQueryResultPositionPrivate
{
public:
    // Stores count (at most 6) components and the type that count means.
    void storeValues(const double* values, size_t count);

    double values[6] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    qln::Vec3d position = qln::UNDEFINED_VECTOR;
    int partId = -1;
    int itemId = -1;
    ResultMapping mapping = UNKNOWN_RESULT_MAPPING;
    ResultType type = UNKNOWN_RESULT_TYPE;
};

} // namespace ug
} // namespace qln
