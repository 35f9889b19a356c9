#pragma once

// The data source over one case of a KRFx archive, on disk or held in
// memory: opening a case makes the KRFx data interface and a database over
// it with the process-wide result-calculator registry. Beside the states it
// offers what only a KRFx case holds: its id, name and description, its
// view properties with their images and the 2D plot data of its database.
// Calculators are made only when a case is opened from a file.

#include "qlnUgDataSourceInterface.h"

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <cstddef>
#include <vector>

namespace qln {

class ImageResources;
class PropertySetCollection;

namespace ug {

class DataSourceKRFxPrivate;
class Error;
class KRFxMemoryFile;

class DataSourceKRFx : public DataSourceInterface
{
public:
    explicit DataSourceKRFx(int dataSourceId);
    ~DataSourceKRFx() override;

    // The file's first case.
    [[nodiscard]] bool open(const qln::Str& fileName, Error* error) override;
    // The case at a position of the file's case list (0 is open).
    [[nodiscard]] bool openCase(const qln::Str& fileName, size_t caseIndex, Error* error);
    // The case with that id; the file and its case list are not checked
    // first, and the read-shells-only flag does not apply.
    [[nodiscard]] bool openCaseById(const qln::Str& fileName, int caseId, Error* error);
    // The case at a position of an archive held in memory; no calculators.
    [[nodiscard]] bool openCase(const KRFxMemoryFile* memoryFile, size_t caseIndex, Error* error);
    // A database is set and open.
    [[nodiscard]] bool isOpen() const;
    // Closes the data interface; the database stays set for the getters.
    void close() override;
    // Hands the features stored precomputed in the file to the model.
    void internal_wasAssignedToModel(UnstructGridModel* model) override;

    // For the next opens.
    void setPassword(const qln::Str& password);
    void setReadShellsOnly(bool readShellsOnly);

    // Appends the case's view-property sets (the new-style ones, else the
    // legacy ones converted) and adds their images; false when it has none.
    [[nodiscard]] bool caseProperties(PropertySetCollection* propSetCollection, ImageResources* imageResources);
    [[nodiscard]] bool isDisplayModelOnly();
    int caseId() const;
    qln::Str caseName() const;
    qln::Str caseDescription() const;

    size_t plotDataCount() const;
    // Empty for an index that names no plot.
    qln::Str plotDataName(size_t plotIndex);
    // The all-ones value for an index that names no plot.
    size_t plotDataVariableCount(size_t plotIndex);
    // Empty for an index that names no plot or no variable of it.
    qln::Str plotDataVariableName(size_t plotIndex, size_t variableIndex);
    std::vector<double> plotDataVariableValues(size_t plotIndex, size_t variableIndex);

    [[nodiscard]] static bool isKRFxFile(const qln::Str& fileName);

private:
    qln::internal::PimplPointerHolder<DataSourceKRFxPrivate> m_krfxPimpl;
};

} // namespace ug
} // namespace qln
