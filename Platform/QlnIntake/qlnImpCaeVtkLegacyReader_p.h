#pragma once

// The host reader behind DataSourceCae: it holds the grids read from the
// files (one per state) and the arrays of secondary files, lists them in
// the directory and hands them to the source state by state.

#include "qlnImpCaeVtkLegacyGrid_p.h"

#include "qlnUgDataReader.h"

#include <string>
#include <vector>

namespace qln {
namespace imp {
namespace cae {

class VtkLegacyReader : public qln::ug::DataReader
{
public:
    [[nodiscard]] bool open(const qln::Str& filename, qln::ug::Error* error) override;
    void close() override;
    size_t geometryCount() override;
    [[nodiscard]] bool initializeDirectory(qln::ug::DataSourceDirectory* directory, qln::ug::Error* error) override;
    [[nodiscard]] bool hasNewGeometryForEachState(size_t geometryIndex) const override;
    [[nodiscard]] bool readGeometry(int stateId, size_t geometryIndex, qln::ug::DataGeometry* geometry,
                                    qln::ug::Error* error) override;
    [[nodiscard]] bool readScalarResult(int stateId, size_t geometryIndex, int resultId,
                                        qln::ug::DataResultScalar* result, qln::ug::Error* error) override;
    [[nodiscard]] bool readVectorResult(int stateId, size_t geometryIndex, int resultId,
                                        qln::ug::DataResultVector* result, qln::ug::Error* error) override;

    // The states' grids and names, in state id order (id = position + 1).
    std::vector<VtkLegacyGrid> grids;
    std::vector<std::string> stateNames;
    // Arrays of secondary files: results of every state.
    std::vector<VtkLegacyArray> sharedArrays;

private:
    // One result of the directory: the arrays of that name, mapping and
    // component count.
    struct VtkResultKey
    {
        std::string name;
        bool perCell;
        size_t components;
    };
    void collectResultKeys();
    // The array of the state for a result id of a kind; null when the state
    // has none.
    const VtkLegacyArray* findArray(int stateId, size_t components, int resultId, size_t* itemCount) const;

    std::vector<VtkResultKey> m_scalarKeys;
    std::vector<VtkResultKey> m_vectorKeys;
};

} // namespace cae
} // namespace imp
} // namespace qln
