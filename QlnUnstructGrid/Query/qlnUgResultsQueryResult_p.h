/*
 * Keeps one result as a flat array of doubles beside its spatial dimension.
 */
#pragma once

#include "qlnUgResultsQueryResult.h"

#include <vector>

namespace qln {
namespace ug {

class ResultsQueryResultPrivate
{
public:
    std::vector<double> m_data;
    int m_spatialDimension = 0;
};

} // namespace ug
} // namespace qln
