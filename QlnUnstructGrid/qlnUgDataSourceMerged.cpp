// The merged source. Its database and merged interface are made at the first
// append over the main source's interface; every append reads the merged
// directory again, so a merged source of one source already shows that
// source's states and results. The appended sources' interfaces stay owned
// by their sources, which the list keeps alive as long as the merged
// interface may call them.

#include "qlnUgDataSourceMerged.h"

#include "qlnUgCheck_p.h"
#include "qlnUgDataSourceDirectory.h"
#include "qlnUgDataSource_p.h"
#include "qlnUgLog_p.h"

#include "qlnConvert.h"
#include "qlnPtrRef.h"

#include "Database/KRODataInterfaceMerged.h"
#include "Database/KRODatabase.h"

#include "zvlRef.h"

#include <algorithm>
#include <vector>

namespace qln {
namespace ug {

namespace {

const char* const kUgMergeLogger = "qln.comp.ImportCae";

} // namespace

class DataSourceMergedPrivate
{
public:
    std::vector<qln::PtrRef<DataSourceInterface>> m_sources;
};

DataSourceMerged::DataSourceMerged(int dataSourceId)
    : DataSourceInterface(dataSourceId), m_mergedPimpl(new DataSourceMergedPrivate)
{
}

DataSourceMerged::DataSourceMerged(int dataSourceId, DataSourceInterface* mainDataSource)
    : DataSourceInterface(dataSourceId), m_mergedPimpl(new DataSourceMergedPrivate)
{
    // A main source without an engine interface is reported by append.
    if (QLNUG_CHECK(mainDataSource, nullptr)) static_cast<void>(append(mainDataSource));
}

DataSourceMerged::~DataSourceMerged()
{
    // The merged interface calls the appended sources' interfaces until the
    // database that owns it goes: the database first, then the sources.
    m_pimpl->setDatabase(nullptr);
}

bool DataSourceMerged::append(DataSourceInterface* dataSource)
{
    if (!QLNUG_CHECK(dataSource, nullptr)) return false;
    std::vector<qln::PtrRef<DataSourceInterface>>& sources = m_mergedPimpl->m_sources;
    KRDatabase* appendedDatabase = dataSource->internal_database();
    KRDataInterface* krInterface = appendedDatabase ? appendedDatabase->GetInterface() : nullptr;
    if (sources.empty())
    {
        // A main source without an interface is not opened: nothing to
        // merge over.
        if (!QLNUG_CHECK(krInterface, nullptr)) return false;
        zvl::ref<KRDatabase> database(new KRDatabase(new KRDataInterfaceMerged(krInterface)));
        database->SetID(dataSource->id());
        sources.push_back(dataSource);
        internal_setDatabase(database.p());
        internal_setGeometryCount(dataSource->geometryCountPerState());
    }
    else
    {
        if (!areDataSourcesCompatible(sources.front().p(), dataSource)) return false;
        KRDataInterfaceMerged* mergedInterface = dynamic_cast<KRDataInterfaceMerged*>(internal_database()->GetInterface());
        if (!QLNUG_CHECK(mergedInterface, nullptr)) return false;
        if (!QLNUG_CHECK_AS(krInterface, "interface", nullptr)) return false;
        mergedInterface->AddInterface(krInterface);
        sources.push_back(dataSource);
    }
    // The merged interface now calls the source: it stays appended even
    // when the directory cannot be read.
    if (!internal_database()->UpdateMetaData(nullptr, nullptr)) return false;
    updateDirectoryFromDatabase();
    return true;
}

int DataSourceMerged::nextDataSourceId() const
{
    int largest = 0;
    for (const qln::PtrRef<DataSourceInterface>& source : m_mergedPimpl->m_sources)
        largest = std::max(largest, source->id());
    return largest + 1;
}

bool DataSourceMerged::areDataSourcesCompatible(const DataSourceInterface* a, const DataSourceInterface* b)
{
    if (!QLNUG_CHECK(a && b, nullptr)) return false;
    const size_t geometryCount = a->geometryCountPerState();
    if (geometryCount != b->geometryCountPerState())
    {
        QLNUG_LOG_ERROR_ON(kUgMergeLogger,
                           zvl::String("Incompatible data source for merging - geometry count per state is not identical"));
        return false;
    }
    const DataSourceDirectory* dirA = a->directory();
    const DataSourceDirectory* dirB = b->directory();
    if (!QLNUG_CHECK(dirA && dirB, nullptr)) return false;
    for (size_t g = 0; g < geometryCount; ++g)
    {
        if (dirA->partInfos(g).size() != dirB->partInfos(g).size())
        {
            QLNUG_LOG_ERROR_ON(
                kUgMergeLogger,
                zvl::String("Incompatible data source for merging - the number of parts in geometry %1 is not identical.")
                    .arg(static_cast<unsigned long long>(g)));
            return false;
        }
    }
    return true;
}

bool DataSourceMerged::open(const qln::Str& fileName, Error*)
{
    QLNUG_LOG_ERROR_ON(kUgMergeLogger,
                       zvl::String("Error opening database '%1' : a DataSourceMerged datasource does not support opening")
                           .arg(qln::Convert::toZvlString(fileName)));
    return false;
}

void DataSourceMerged::close() {}

} // namespace ug
} // namespace qln
