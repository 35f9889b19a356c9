#pragma once

#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSourceDirectoryIdIndex_p.h"

#include "qlnPtrRef.h"

#include "Database/KRODataFEMSimulationInfo.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"

#include "zvlRef.h"

#include <map>
#include <utility>
#include <vector>

class KRDataResultInfo;

namespace qln {
namespace ug {

class DataSourceDirectoryPrivate
{
public:
    typedef std::pair<ResultType, int> Key;

    // Holds the metadata; over metadata without models, makes one model and
    // one geometry info per geometry index.
    void configure(KRDatabaseMetaData* metaData, size_t geometryCount);
    KRDatabaseMetaData* krMetaData() const { return m_krMetaData.p(); }

    // The first entry of the metadata's state list with the id (groups
    // included), or null; answered through an id index checked against the
    // list, as a scan of the list would answer (in an id scope, through the
    // scope's index).
    KRDataStateInfo* stateInfoById(int id) const;

    const CustomResultGenerator* customResultGenerator(const ResultInfo& info) const;
    std::vector<ResultInfo> customResultArguments(const ResultInfo& info) const;
    void registerCustomResultInfo(const ResultInfo& info);
    void unregisterCustomResultInfo(const ResultInfo& info);
    void clearCustomResultInfos();

    static SimulationType simulationType(KRFEMSimulationType type);
    static SolutionType solutionType(KRFEMSolutionType type);

    // The record of one engine result info of a list of the given kind; the
    // tensor list carries no derivation or calculator id.
    ResultInfo resultInfoFrom(const KRDataResultInfo& krInfo, ResultType type) const;
    // The engine list of a kind with a list (1 to 4), else null.
    KRDataResultInfoINPArray* resultList(ResultType type) const;
    // The position of the first info with the id in the list of a kind with
    // a list, or -1; with `highest`, also the list's largest id.
    int resultPosition(ResultType type, int id, int* highest = nullptr) const;

    std::map<Key, qln::PtrRef<const CustomResultGenerator>> m_generators;
    std::map<Key, std::vector<ResultInfo>> m_arguments;
    zvl::ref<KRDatabaseMetaData> m_krMetaData;
    KRDataStateInfoIDIndex m_stateIndex;
    // Lookups by id in the metadata lists.
    mutable DataSourceDirectoryIdIndex m_idIndex;
};

// While one lives, the directory's lookups by id take constant time also
// for an id no list holds (see DataSourceDirectoryIdIndex): held by a
// source around a fill of its directory or a load of a state. Scopes nest;
// the directory stays alive as long as a scope on it does.
class DataSourceDirectoryIdScope
{
public:
    explicit DataSourceDirectoryIdScope(DataSourceDirectory* directory);
    ~DataSourceDirectoryIdScope();
    DataSourceDirectoryIdScope(const DataSourceDirectoryIdScope&) = delete;
    DataSourceDirectoryIdScope& operator=(const DataSourceDirectoryIdScope&) = delete;

private:
    qln::PtrRef<DataSourceDirectory> m_directory;
};

} // namespace ug
} // namespace qln
