#pragma once

// A data source over an engine database that a concrete source (a file, a
// merge of sources, a host reader) opens: states are loaded and discarded by
// a state spec (`DataStateSpec`), with the base results of its custom results
// loaded and the custom results computed first, result ranges come from the
// loaded data or the data interface, and the database's result calculators
// are created, re-created, deleted and parameterised through it.

#include "qlnUgDataSource.h"

#include "qlnStr.h"

class KRResultCalculatorRegistry;

namespace qln {
namespace ug {

class Error;
class ResultCalculatorParams;

class DataSourceInterface : public DataSource
{
public:
    [[nodiscard]] bool loadCustomResultBaseDependencies(int stateId, const DataStateSpec& spec) override;

    [[nodiscard]] virtual bool open(const qln::Str& filename, Error* error) = 0;
    virtual void close() = 0;
    // Computes the spec's custom results (their base results loaded first),
    // then asks the database for the state's geometries and the spec's
    // results; on failure the engine's code goes to the error object.
    [[nodiscard]] virtual bool loadState(int stateId, const DataStateSpec& spec, Error* error);
    // Drops the loaded state with that id, when there is one.
    virtual void discardState(int stateId);
    [[nodiscard]] virtual bool scalarRange(int stateId, int resultId, double* min, double* max);
    [[nodiscard]] virtual bool vectorRange(int stateId, int resultId, double* min, double* max);
    [[nodiscard]] virtual bool displacementRange(int stateId, int resultId, double* min, double* max);

    // The first file the database was opened from; empty for a database
    // opened without a file name (a memory archive, a merge).
    qln::Str primaryFilename() const;
    qln::Str description() const;

    // Result calculators of the database, by the id of a registered
    // calculator and the id string of the result an instance makes. The
    // error message (when given) receives the engine's text, empty when it
    // gave none.
    [[nodiscard]] bool createResultCalculator(const qln::Str& calculatorId, const qln::Str& initString,
                                              const qln::Str& resultIdString, qln::Str* errorMessage);
    [[nodiscard]] bool recreateResultCalculator(const qln::Str& calculatorId, const qln::Str& initString,
                                                const qln::Str& resultIdString, qln::Str* errorMessage);
    [[nodiscard]] bool deleteResultCalculator(const qln::Str& calculatorId, const qln::Str& resultIdString);
    // False when no instance makes a result under these ids, or when the
    // calculator refuses the parameters.
    [[nodiscard]] bool setResultCalculatorParams(const qln::Str& calculatorId, const qln::Str& resultIdString,
                                                 const ResultCalculatorParams& params);
    [[nodiscard]] bool getResultCalculatorParams(const qln::Str& calculatorId, const qln::Str& resultIdString,
                                                 ResultCalculatorParams* params) const;

    // Sets the geometry count to the database's number of models (0 without
    // a database), which makes a new directory.
    void updateDirectoryFromDatabase();

    // Result-calculator plug-ins are loaded for the whole process, before
    // the sources that use them are opened: a database takes the registered
    // calculators when it opens.
    static bool supportsResultCalculatorPlugins();
    // Loads path + the platform's library extension and registers its new
    // calculators; false when the library cannot be loaded.
    [[nodiscard]] static bool loadResultCalculatorPlugin(const qln::Str& path);
    // The process-wide registry, made on the first call.
    static KRResultCalculatorRegistry* internal_resultCalculatorRegistryInstance();

protected:
    explicit DataSourceInterface(int dataSourceId);
};

} // namespace ug
} // namespace qln
