#pragma once

// The private state of ExportDataSourceKRFx: the data source it keeps alive
// and the one whole-database writer whose settings are its configuration.

#include "qlnExpExportDataSourceKRFx.h"

#include "KRFxDatabaseExport/KROKRFxDatabaseExport.h"

#include "qlnPtrRef.h"
#include "qlnUgDataSource.h"

namespace qln {
namespace exp {

class ExportDataSourceKRFxPrivate
{
public:
    explicit ExportDataSourceKRFxPrivate(ug::DataSource* source) : dataSource(source) {}

    PtrRef<ug::DataSource> dataSource;
    KRFxDatabaseExport databaseExport;
};

} // namespace exp
} // namespace qln
