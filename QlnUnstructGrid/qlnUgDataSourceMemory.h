#pragma once

// A data source whose states the host builds in memory: every state counts
// as loaded from the moment it is added. The source describes its states in
// its directory (with generic names where the host gave none) and computes
// derived results (components, lengths, tensor invariants, principal values
// and directions) from the vector, displacement and symmetric-tensor results
// the states hold.

#include "qlnUgDataSource.h"
#include "qlnUgEnums.h"

#include <cstddef>

namespace qln {
namespace ug {

class DataState;
class DataStateSpec;

class DataSourceMemory : public DataSource
{
public:
    DataSourceMemory(int dataSourceId, size_t geometryCountPerState);
    ~DataSourceMemory() override;

    // Nothing to load: every state is in memory.
    [[nodiscard]] bool loadCustomResultBaseDependencies(int stateId, const DataStateSpec& spec) override;

    // False (nothing added) when the state's geometry count is not the
    // source's.
    [[nodiscard]] bool addState(DataState* state);
    void removeAllStates();

    // Rebuilds the directory's states, part infos and scalar, vector and
    // displacement result infos from the states ("State Id: %1", "Scalar
    // result Id: %1", ...); the first state that carries a result id decides
    // its info. Tensor, set, group and section infos stay.
    void updateDirectoryFromStates();
    // Computes one derived result (described in the directory with its base
    // result and derive operation) in every result group; false when the
    // directory has no such derived result.
    [[nodiscard]] bool updateDerivedResult(ResultType type, int resultId);
    // Every derived scalar and vector, each once, the deepest base first.
    [[nodiscard]] bool updateAllDerivedResults();
};

} // namespace ug
} // namespace qln
