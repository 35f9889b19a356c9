#pragma once

// A data source over an engine database: states are loaded and discarded by
// a state spec (`DataStateSpec`), with the base results of its custom results loaded
// first, and result ranges are taken from the loaded data.

#include "qlnUgDataSource.h"

#include "qlnStr.h"

class KRResultCalculatorRegistry;

namespace qln {
namespace ug {

class Error;

class DataSourceInterface : public DataSource
{
public:
    bool loadCustomResultBaseDependencies(int stateId, const DataStateSpec& spec) override;

    virtual bool open(const qln::Str& filename, Error* error) = 0;
    virtual void close() = 0;
    // Loads the state's geometries and the spec's results.
    virtual bool loadState(int stateId, const DataStateSpec& spec, Error* error) = 0;
    // Drops the loaded state with that id, when there is one.
    virtual void discardState(int stateId);
    virtual bool scalarRange(int stateId, int resultId, double* min, double* max);
    virtual bool vectorRange(int stateId, int resultId, double* min, double* max);
    virtual bool displacementRange(int stateId, int resultId, double* min, double* max);

    // Sets the geometry count to the database's number of models (0 without
    // a database), which makes a new directory.
    void updateDirectoryFromDatabase();

    // Result-calculator plug-ins are loaded for the whole process, before
    // the sources that use them are opened: a database takes the registered
    // calculators when it opens.
    static bool supportsResultCalculatorPlugins();
    // Loads path + the platform's library extension and registers its new
    // calculators; false when the library cannot be loaded.
    static bool loadResultCalculatorPlugin(const qln::Str& path);
    // The process-wide registry, made on the first call.
    static KRResultCalculatorRegistry* internal_resultCalculatorRegistryInstance();

protected:
    explicit DataSourceInterface(int dataSourceId);
};

} // namespace ug
} // namespace qln
