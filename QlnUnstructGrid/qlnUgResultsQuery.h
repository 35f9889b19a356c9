#pragma once

// Result values read straight from a data source, without a model: the
// values of a scalar, vector or symmetric-tensor result at chosen nodes or
// elements of one state and geometry, the positions of the smallest and
// largest value, and the N smallest or largest values with their
// positions. Every call reads through the source's data interface at the
// moment of the call (a state not loaded yet is added to the database) and
// keeps nothing afterwards. The query holds the data source without a
// reference: the host keeps it alive while it uses the query.

#include "qlnUgResultsQueryItem.h"
#include "qlnUgResultsQueryResult.h"
#include "qlnUgResultsQueryResultPosition.h"

#include "qlnPimplPointerHolder.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class DataSource;
class ResultsQueryPrivate;

class ResultsQuery
{
public:
    explicit ResultsQuery(DataSource* dataSource);
    ~ResultsQuery();

    // One result per item, in item order; duplicates of an item get the
    // values of its first occurrence.
    [[nodiscard]] bool scalars(int resultId, int stateId, size_t geometryIndex,
                               const std::vector<ResultsQueryItem>* items, std::vector<ResultsQueryResult>* results);
    [[nodiscard]] bool vectors(int resultId, int stateId, size_t geometryIndex,
                               const std::vector<ResultsQueryItem>* items, std::vector<ResultsQueryResult>* results);
    [[nodiscard]] bool tensors(int resultId, int stateId, size_t geometryIndex,
                               const std::vector<ResultsQueryItem>* items, std::vector<ResultsQueryResult>* results);

    // The smallest and largest defined value (vectors: by length); both
    // undefined positions when no part has a defined value.
    [[nodiscard]] bool minimumAndMaximumScalar(int resultId, int stateId, size_t geometryIndex,
                                               ResultsQueryResultPosition* minimum,
                                               ResultsQueryResultPosition* maximum);
    [[nodiscard]] bool minimumAndMaximumVector(int resultId, int stateId, size_t geometryIndex,
                                               ResultsQueryResultPosition* minimum,
                                               ResultsQueryResultPosition* maximum);

    // The count smallest (ascending) or largest (descending) values; equal
    // values by item id. Places past the values found hold default
    // positions.
    [[nodiscard]] bool minimumScalars(size_t count, int resultId, int stateId, size_t geometryIndex,
                                      std::vector<ResultsQueryResultPosition>* positions);
    [[nodiscard]] bool maximumScalars(size_t count, int resultId, int stateId, size_t geometryIndex,
                                      std::vector<ResultsQueryResultPosition>* positions);
    [[nodiscard]] bool minimumVectors(size_t count, int resultId, int stateId, size_t geometryIndex,
                                      std::vector<ResultsQueryResultPosition>* positions);
    [[nodiscard]] bool maximumVectors(size_t count, int resultId, int stateId, size_t geometryIndex,
                                      std::vector<ResultsQueryResultPosition>* positions);

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<ResultsQueryPrivate> m_pimpl;

private:
    ResultsQuery(const ResultsQuery&) = delete;
    ResultsQuery& operator=(const ResultsQuery&) = delete;
};

} // namespace ug
} // namespace qln
