#pragma once

#include "qlnUgCustomResultGenerator.h"
#include "qlnUgDataSourceDirectory.h"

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
    // list, as a scan of the list would answer.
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

    std::map<Key, qln::PtrRef<const CustomResultGenerator>> m_generators;
    std::map<Key, std::vector<ResultInfo>> m_arguments;
    zvl::ref<KRDatabaseMetaData> m_krMetaData;
    KRDataStateInfoIDIndex m_stateIndex;
};

} // namespace ug
} // namespace qln
