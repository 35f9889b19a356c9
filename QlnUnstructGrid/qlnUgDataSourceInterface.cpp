#include "qlnUgDataSourceInterface.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgDataStateSpec.h"
#include "qlnUgError.h"

#include "qlnConstants.h"

#include "Database/KRODatabaseMetaData.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"

#include <set>

namespace qln {
namespace ug {

DataSourceInterface::DataSourceInterface(int dataSourceId) : DataSource(dataSourceId) {}

bool DataSourceInterface::loadCustomResultBaseDependencies(int stateId, const DataStateSpec& spec)
{
    zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.UnstructGrid"));
    if (logger->isInfoEnabled())
        logger->info(zvl::String("Loading custom result base dependencies for state %1").arg(stateId), ZVL_CODE_LOCATION);
    const DataSourceDirectory* dir = directory();
    if (!QLNUG_CHECK(dir, nullptr)) return false;

    std::vector<ResultInfo> gathered;
    const struct
    {
        std::vector<int> ids;
        ResultType type;
    } kinds[4] = {{spec.scalarResultIds(), SCALAR},
                  {spec.vectorResultIds(), VECTOR},
                  {spec.displacementResultIds(), DISPLACEMENT},
                  {spec.symmetricTensorResultIds(), SYMMETRIC_TENSOR}};
    for (const auto& kind : kinds)
    {
        for (int id : kind.ids)
        {
            const ResultInfo info = dir->findResultInfo(kind.type, id);
            QLNUG_CHECK(info.isValid(), nullptr);
            const std::vector<ResultInfo> dependencies = dir->customResultBaseDependencies(info);
            gathered.insert(gathered.end(), dependencies.begin(), dependencies.end());
        }
    }
    if (gathered.empty()) return true;

    std::set<int> ids[4];
    for (const ResultInfo& info : gathered)
    {
        if (info.type() < SCALAR || info.type() > SYMMETRIC_TENSOR) return false;
        ids[info.type() - SCALAR].insert(info.id());
    }
    DataStateSpec dependencySpec;
    dependencySpec.setScalarResultIds(std::vector<int>(ids[0].begin(), ids[0].end()));
    dependencySpec.setVectorResultIds(std::vector<int>(ids[1].begin(), ids[1].end()));
    dependencySpec.setDisplacementResultIds(std::vector<int>(ids[2].begin(), ids[2].end()));
    dependencySpec.setSymmetricTensorResultIds(std::vector<int>(ids[3].begin(), ids[3].end()));
    Error error;
    if (!loadState(stateId, dependencySpec, &error)) return false;
    m_pimpl->updateNqObjects(qln::UNDEFINED_SIZE_T, -1);
    return true;
}

void DataSourceInterface::discardState(int stateId)
{
    const size_t index = stateIndex(stateId);
    if (index != qln::UNDEFINED_SIZE_T) m_pimpl->removeState(index);
}

bool DataSourceInterface::scalarRange(int stateId, int resultId, double* min, double* max)
{
    return m_pimpl->resultRange(KRFEM_RESTYPE_SCALAR, stateId, resultId, min, max);
}

bool DataSourceInterface::vectorRange(int stateId, int resultId, double* min, double* max)
{
    return m_pimpl->resultRange(KRFEM_RESTYPE_VECTOR, stateId, resultId, min, max);
}

bool DataSourceInterface::displacementRange(int stateId, int resultId, double* min, double* max)
{
    return m_pimpl->resultRange(KRFEM_RESTYPE_DISPLACEMENT, stateId, resultId, min, max);
}

void DataSourceInterface::updateDirectoryFromDatabase()
{
    const KRDatabase* database = internal_database();
    const size_t count = database && database->GetMetaData()
                             ? static_cast<size_t>(database->GetMetaData()->GetModels().GetSize())
                             : 0;
    internal_setGeometryCount(count);
}

} // namespace ug
} // namespace qln
