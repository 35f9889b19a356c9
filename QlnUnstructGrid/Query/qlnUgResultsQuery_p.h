#pragma once

// The results query's private side: the values at items
// (qlnUgResultsQuery.cpp) and the min/max and ordered selections
// (qlnUgResultsQueryOrdered.cpp) share the preparation of the state and the
// loading of a whole result.

#include "qlnUgResultsQuery.h"

#include "Foundation/KROFEMResultTypes.h"

#include <cstddef>
#include <vector>

class KRDatabase;
class KRDataFEMGeometry;
class KRDataResultInfo;
class KRDataScalarResult;
class KRDataVectorResult;

namespace qln {
namespace ug {

// 0 selects the smallest values (ascending), 1 the largest (descending).
enum OrderedPolicyType
{
    ORDERED_MINIMUM = 0,
    ORDERED_MAXIMUM = 1
};

class ResultsQueryPrivate
{
public:
    explicit ResultsQueryPrivate(DataSource* source) : dataSource(source) {}

    KRDatabase* database() const;
    // Adds the state (geometry only) when the database has not loaded it;
    // then the geometry of the state and geometry index, or null.
    KRDataFEMGeometry* prepareState(int stateId, size_t geometryIndex) const;
    // The result info of the kind, after the state's listing check: null
    // when the state is unknown, the state's list of that kind lacks the
    // id, or no info has the id.
    const KRDataResultInfo* findResultInfo(KRFEMResultType type, int resultId, int stateId,
                                           bool assertMissingInfo) const;

    [[nodiscard]] bool queryValues(KRFEMResultType type, int resultId, int stateId, size_t geometryIndex,
                     const std::vector<ResultsQueryItem>* items, std::vector<ResultsQueryResult>* results);
    // queryValues past its argument checks, over results sized to the items.
    [[nodiscard]] bool fillValues(KRFEMResultType type, int resultId, int stateId, size_t geometryIndex,
                                  const std::vector<ResultsQueryItem>& items, std::vector<ResultsQueryResult>* results);

    // Loads the whole result of the kind (scalar or vector) of the state
    // and geometry; the geometry it belongs to through *geometry.
    [[nodiscard]] bool loadResult(KRFEMResultType type, int resultId, int stateId, size_t geometryIndex,
                    KRDataScalarResult* scalar, KRDataVectorResult* vector, KRDataFEMGeometry** geometry,
                    KRFEMResultMappingType* mapping) const;
    [[nodiscard]] bool minimumAndMaximum(KRFEMResultType type, int resultId, int stateId, size_t geometryIndex,
                           ResultsQueryResultPosition* minimum, ResultsQueryResultPosition* maximum) const;
    [[nodiscard]] bool ordered(KRFEMResultType type, OrderedPolicyType policy, size_t count, int resultId, int stateId,
                 size_t geometryIndex, std::vector<ResultsQueryResultPosition>* positions) const;

    DataSource* dataSource;
};

} // namespace ug
} // namespace qln
