#pragma once

#include "qlnUgDataReader.h"
#include "qlnUgEnums.h"

#include "qlnPtrRef.h"
#include "qlnStr.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>

namespace qln {
namespace ug {

class DataResultGroup;
class DataResultScalar;
class DataResultVector;
class DataSourceDirectory;
class DataSourcePrivate;
class DataStateSpec;
class Error;

// Where a geometry's result group holds its results by id, kind by kind,
// while one state loads: the group's own lookups scan its lists, so a load
// of n results, each looked up before it is read, took the square of n. A
// kind's map is made from the group at its first use and takes in the
// results that the loader adds; a list whose length changed otherwise is
// read again. Nothing else adds to or reorders a group during a load.
class DataSourceReaderGroupIds
{
public:
    explicit DataSourceReaderGroupIds(const DataResultGroup* group) : m_group(group) {}

    // The position of the first result of the kind (SCALAR to
    // SYMMETRIC_TENSOR) with the id, or qln::UNDEFINED_SIZE_T, as the
    // group's index lookups answer.
    size_t index(ResultType kind, int id);
    // The loader added a result of the kind with the id to the group.
    void added(ResultType kind, int id);

private:
    struct Map
    {
        bool built = false;
        size_t count = 0;
        std::unordered_map<int, size_t> first;
    };
    size_t count(ResultType kind) const;
    // The id of the result at the position, or false for none.
    bool idAt(ResultType kind, size_t index, int* id) const;

    const DataResultGroup* m_group;
    Map m_maps[4];
};

class DataSourceReaderPrivate
{
public:
    struct DeriveInfo
    {
        int32_t baseResultType;
        int32_t baseResultId;
        int32_t deriveOperation;
    };
    typedef std::map<int, DeriveInfo> DerivedScalarResultMap;
    typedef std::map<int, DeriveInfo> DerivedVectorResultMap;

    DataSourceReaderPrivate(DataReader* reader, DataSourcePrivate* owner);

    DataReader* reader() { return m_dataReader.p(); }
    qln::Str filename() const { return m_filename; }
    void setFilename(const qln::Str& filename) { m_filename = filename; }

    // The reader fills the directory, then the derived results are added.
    bool initializeDirectory(DataSourceDirectory* directory, Error* error);
    // Numbers the derived results after the largest id of their kind.
    void addDerivedResultsToDirectory(DataSourceDirectory* directory);
    void registerDerivedScalarResult(DataSourceDirectory* directory, int resultId, qln::Str baseName,
                                     ResultMapping mapping, ResultType baseResultType, int baseResultId,
                                     DeriveOperation deriveOperation);
    void registerDerivedVectorResult(DataSourceDirectory* directory, int resultId, qln::Str baseName,
                                     ResultMapping mapping, ResultType baseResultType, int baseResultId,
                                     DeriveOperation deriveOperation);

    bool loadState(int stateId, const DataStateSpec& spec, Error* error);
    // The geometry at the index of the first loaded state, or null.
    DataGeometry* findSingleGeometry(size_t geometryIndex);
    // A derived result from its base, which is read into the group (and
    // taken into `held`) when the group lacks it.
    bool readDerivedScalarResult(DataResultGroup* group, DataSourceReaderGroupIds& held,
                                 const DerivedScalarResultMap::const_iterator& entry, int stateId, size_t geometryIndex,
                                 DataResultScalar* result, Error* error);
    bool readDerivedVectorResult(DataResultGroup* group, DataSourceReaderGroupIds& held,
                                 const DerivedVectorResultMap::const_iterator& entry, int stateId, size_t geometryIndex,
                                 DataResultVector* result, Error* error);

    const DerivedScalarResultMap& derivedScalarResults() const { return m_derivedScalarResults; }
    const DerivedVectorResultMap& derivedVectorResults() const { return m_derivedVectorResults; }

private:
    qln::PtrRef<DataReader> m_dataReader;
    DataSourcePrivate* m_owner;
    qln::Str m_filename;
    DerivedScalarResultMap m_derivedScalarResults;
    DerivedVectorResultMap m_derivedVectorResults;
};

} // namespace ug
} // namespace qln
