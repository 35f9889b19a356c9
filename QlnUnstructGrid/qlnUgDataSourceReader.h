#pragma once

// The data source over a host's DataReader: it opens the file through the
// reader, lets it fill the directory, registers the derived results of every
// vector, displacement and symmetric tensor result, reads geometries and
// results state by state, re-reads the directory of a changed file keeping
// the states that stay valid, and reads result ranges of states not loaded.

#include "qlnUgDataSourceInterface.h"

#include "qlnPimplPointerHolder.h"

namespace qln {
namespace ug {

class DataReader;
class DataSourceReaderPrivate;

class DataSourceReader : public DataSourceInterface
{
public:
    DataSourceReader(int dataSourceId, DataReader* reader);
    ~DataSourceReader() override;

    // A later open replaces the database and drops every state and set.
    [[nodiscard]] bool open(const qln::Str& filename, Error* error) override;
    // Closes the reader; what was loaded stays usable.
    void close() override;
    // Computes the spec's custom results (loading their base results), then
    // loads the state's geometries and the spec's other results.
    [[nodiscard]] bool loadState(int stateId, const DataStateSpec& spec, Error* error) override;
    // From the loaded state, else read from the reader for every geometry.
    [[nodiscard]] bool scalarRange(int stateId, int resultId, double* min, double* max) override;
    // The range of vector lengths.
    [[nodiscard]] bool vectorRange(int stateId, int resultId, double* min, double* max) override;
    // Re-reads the directory from the same file; loaded states stay unless
    // the layout changed (or discardAllStates), or their id is gone.
    [[nodiscard]] virtual bool reload(bool discardAllStates, Error* error);

    // The reader's working half (for the library's own classes).
    qln::internal::PimplPointerHolder<DataSourceReaderPrivate> m_readerPimpl;
};

} // namespace ug
} // namespace qln
