#pragma once

// The working half of Results: the current lists (built anew on every
// call), the lookups over them, the current result group with the current
// part's index in its geometry, loading a result into the current state,
// and the data and part results of each kind, served by one template over
// a table of the four kinds.

#include "qlnUgDataResultDisplacement.h"
#include "qlnUgDataResultGroup.h"
#include "qlnUgDataResultScalar.h"
#include "qlnUgDataResultSymmetricTensor.h"
#include "qlnUgDataResultVector.h"
#include "qlnUgEnums.h"
#include "qlnUgResultInfo.h"

#include "qlnStr.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {
class DataSource;
class DataSourceDirectory;
class DataState;
class UnstructGridModel;
} // namespace ug
namespace app {

// What differs between the kinds: the grid API's classes and lookups and
// the texts of the checks.
template <qln::ug::ResultType Kind>
struct ResultsKind;

#define QLNAPP_RESULTS_KIND(KIND, RESULT, PART, INDEX, AT, WORD, TYPE_WORD, RESULT_WORD)                           \
    template <>                                                                                                \
    struct ResultsKind<qln::ug::KIND>                                                                          \
    {                                                                                                          \
        using Result = qln::ug::RESULT;                                                                        \
        using Part = qln::ug::PART;                                                                            \
        static size_t indexIn(const qln::ug::DataResultGroup& group, int id) { return group.INDEX(id); }       \
        static Result* at(qln::ug::DataResultGroup& group, size_t index) { return group.AT(index); }          \
        static constexpr const char* publicCondition = WORD ".type() == qln::ug::" #KIND;                     \
        static constexpr const char* privateCondition = WORD ".type() == " #KIND;                             \
        static constexpr const char* publicResultMessage =                                                     \
            "Cannot return " WORD " result, given info is not a " TYPE_WORD;                                 \
        static constexpr const char* publicPartMessage =                                                       \
            "Cannot return " WORD " object, given info is not a " TYPE_WORD;                                 \
        static constexpr const char* privateResultMessage =                                                    \
            "Cannot return " RESULT_WORD " result, given info is not a " TYPE_WORD;                          \
        static constexpr const char* privatePartMessage =                                                      \
            "Cannot return " WORD " result part, given info is not a " TYPE_WORD;                            \
        static constexpr const char* loadMessage = "Cannot return " WORD                                      \
            " result part, result loading failed - it may not be available in the current state";             \
        static constexpr const char* indexOfCondition = "info.type() == " #KIND;                              \
        static constexpr const char* indexOfMessage = "Given result is not a " TYPE_WORD ", cannot return its index"; \
    };

QLNAPP_RESULTS_KIND(SCALAR, DataResultScalar, DataPartScalar, scalarIndex, scalar, "scalar", "scalar", "scalar")
QLNAPP_RESULTS_KIND(VECTOR, DataResultVector, DataPartVector, vectorIndex, vector, "vector", "vector", "vector")
QLNAPP_RESULTS_KIND(SYMMETRIC_TENSOR, DataResultSymmetricTensor, DataPartSymmetricTensor, symmetricTensorIndex,
                    symmetricTensor, "tensor", "tensor", "tesnor")
QLNAPP_RESULTS_KIND(DISPLACEMENT, DataResultDisplacement, DataPartDisplacement, displacementIndex, displacement,
                    "displacement", "displacement", "displacement")

#undef QLNAPP_RESULTS_KIND

class ResultsPrivate
{
public:
    qln::ug::UnstructGridModel* currentModel() const;
    qln::ug::DataSource* currentDataSource() const;
    qln::ug::DataSourceDirectory* currentDirectory() const;
    // The loaded state the current model shows (States::current() without
    // building the state list first: a model shows no state its directory
    // does not list).
    qln::ug::DataState* currentState() const;

    // The result group of the current state's geometry that holds the
    // current part, and the part's index there; null (index untouched)
    // without a current state or part.
    qln::ug::DataResultGroup* currentResultGroupAndPartIndex(size_t* partIndex) const;

    // The directory's infos (all kinds, or one) that the current state has.
    std::vector<qln::ug::ResultInfo> currentInfos() const;
    std::vector<qln::ug::ResultInfo> currentInfos(qln::ug::ResultType type) const;
    size_t typedIndexOf(const qln::ug::ResultInfo& info) const;
    // The one info of the list whose name matches the pattern.
    qln::ug::ResultInfo wildCardInfo(const std::vector<qln::ug::ResultInfo>& infos, const qln::Str& name) const;
    // Loads the result into the current state (data sources that load on
    // demand); true for the others.
    [[nodiscard]] bool loadResult(const qln::ug::ResultInfo& info) const;

    // The current data result and part result of a kind.
    template <qln::ug::ResultType Kind>
    typename ResultsKind<Kind>::Result* currentDataResult(const qln::ug::ResultInfo& info);
    template <qln::ug::ResultType Kind>
    typename ResultsKind<Kind>::Part* currentDataPart(const qln::ug::ResultInfo& info);
};

} // namespace app
} // namespace qln
