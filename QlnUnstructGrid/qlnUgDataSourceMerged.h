#pragma once

// Several opened database-backed sources of the same layout (geometries per
// state, parts per geometry) presented as one: the engine's merged data
// interface numbers their states and results into one id space and merges
// equal results; this source builds it and a database over it, tests each
// further source against the first and keeps the appended sources alive.
// It is filled by append only: open never succeeds.

#include "qlnUgDataSourceInterface.h"

#include "qlnPimplPointerHolder.h"

namespace qln {
namespace ug {

class DataSourceMergedPrivate;

class DataSourceMerged : public DataSourceInterface
{
public:
    explicit DataSourceMerged(int dataSourceId);
    // Appends the main source (which must be given).
    DataSourceMerged(int dataSourceId, DataSourceInterface* mainDataSource);
    ~DataSourceMerged() override;

    // The first source becomes the main source, whose interface the merged
    // one stands on; a further source must be compatible with it. False,
    // nothing changed, for a main source that is not opened or an
    // incompatible source; false too when the merged directory cannot be
    // read after all (the source stays appended).
    [[nodiscard]] bool append(DataSourceInterface* dataSource);
    // One more than the largest id of the appended sources, counting from 0.
    int nextDataSourceId() const;
    [[nodiscard]] static bool areDataSourcesCompatible(const DataSourceInterface* a, const DataSourceInterface* b);

    // A merged source cannot be opened: false, logged.
    [[nodiscard]] bool open(const qln::Str& fileName, Error* error) override;
    void close() override;

private:
    qln::internal::PimplPointerHolder<DataSourceMergedPrivate> m_mergedPimpl;
};

} // namespace ug
} // namespace qln
