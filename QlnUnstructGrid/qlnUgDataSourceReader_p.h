#pragma once

#include "qlnUgDataReader.h"
#include "qlnUgEnums.h"

#include "qlnPtrRef.h"
#include "qlnStr.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace qln {
namespace ug {

class DataResultGroup;
class DataResultScalar;
class DataResultVector;
class DataSourceDirectory;
class DataSourcePrivate;
class DataStateSpec;
class Error;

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
    bool readDerivedScalarResult(DataResultGroup* group, const DerivedScalarResultMap::const_iterator& entry, int stateId,
                                 size_t geometryIndex, DataResultScalar* result, Error* error);
    bool readDerivedVectorResult(DataResultGroup* group, const DerivedVectorResultMap::const_iterator& entry, int stateId,
                                 size_t geometryIndex, DataResultVector* result, Error* error);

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
