#pragma once

// The host reader behind DataSourceCae: it holds the grids read from the
// files (one per state) and the arrays of secondary files, lists them in
// the directory and hands them to the source state by state.

#include "qlnImpCaeVtkLegacyGrid_p.h"

#include "qlnUgDataReader.h"

#include "zvlKeyIndex.h"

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
    // One result of the directory: the arrays of that name and mapping.
    struct VtkResultKey
    {
        std::string name;
        bool perCell;
        size_t components;
        bool operator==(const VtkResultKey& other) const { return perCell == other.perCell && name == other.name; }
    };
    struct VtkResultKeyHash
    {
        size_t operator()(const VtkResultKey& key) const
        {
            return zvl::hashUnits(key.name.data(), key.name.size()) ^ (key.perCell ? 1 : 0);
        }
    };
    // Where an array of a key lies: the state's file (grids.size() for the
    // secondary files) and its position in that file's arrays.
    struct VtkArrayPlace
    {
        size_t file;
        size_t array;
    };
    // The results of one kind, in the order they are first met, and for
    // each the first array of it in each file that has one, in file order:
    // places[placeStart[k]] to places[placeStart[k + 1] - 1] for key k. A
    // file of many arrays is then listed, and each of its results read, in
    // time that grows with the arrays, not with their square.
    struct VtkResultKeys
    {
        std::vector<VtkResultKey> keys;
        zvl::KeyIndex<VtkResultKey, VtkResultKeyHash> index;
        std::vector<size_t> placeStart;
        std::vector<VtkArrayPlace> places;
    };
    void collectResultKeys();
    // The array of the state for a result id of a kind; null when the state
    // has none.
    const VtkLegacyArray* findArray(int stateId, size_t components, int resultId, size_t* itemCount) const;
    const std::vector<VtkLegacyArray>& fileArrays(size_t file) const
    {
        return file < grids.size() ? grids[file].arrays : sharedArrays;
    }

    VtkResultKeys m_scalarKeys;
    VtkResultKeys m_vectorKeys;
};

} // namespace cae
} // namespace imp
} // namespace qln
