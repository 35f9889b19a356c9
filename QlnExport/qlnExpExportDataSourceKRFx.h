#pragma once

// Writes the simulation data behind a data source to a KRFx file as a full
// element model: everything the source holds, or chosen states with the
// results and sets a state spec names. The settings persist
// across writes; each write runs a complete export. The data source must
// have opened its data. Works whether or not the export component is
// initialized.

#include "qlnPimplPointerHolder.h"
#include "qlnStr.h"

#include <vector>

namespace qln {
namespace ug {
class DataSource;
class DataStateSpec;
} // namespace ug

namespace exp {

class ExportDataSourceKRFxPrivate;

class ExportDataSourceKRFx
{
public:
    // The exporter keeps a reference to the data source.
    explicit ExportDataSourceKRFx(ug::DataSource* dataSource);
    virtual ~ExportDataSourceKRFx();

    // 0 (stored) to 9; 6 unless set.
    void setCompressionLevel(unsigned int compressionLevel);
    // Empty for none.
    void setPassword(const Str& password);
    // The archive's integrity digest in its main document.
    void setCreateSignature(bool createSignature);
    void setWriteAsciiDataFiles(bool writeAsciiDataFiles);
    // Every part reduced to its exterior faces.
    void setExportSurfaceOnly(bool exportSurfaceOnly);
    // Displacements as displacement vectors instead of displaced positions.
    void setRelativeDisplacements(bool relativeDisplacements);
    // Derived results as plain results, without their derivation.
    void setExportDerivedResultAsSelfContained(bool selfContained);

    // Every state with every result. False when the source has no data or
    // the file could not be written completely.
    [[nodiscard]] bool write(const Str& fileName);
    // The states (with the state groups they belong to) and what the
    // spec asks of them. False also before any file is made when
    // a scalar, vector or tensor result of the spec is unknown.
    [[nodiscard]] bool write(const std::vector<int>& stateIds, const ug::DataStateSpec& stateSpec, const Str& fileName);

private:
    ExportDataSourceKRFx(const ExportDataSourceKRFx&) = delete;
    ExportDataSourceKRFx& operator=(const ExportDataSourceKRFx&) = delete;

    qln::internal::PimplPointerHolder<ExportDataSourceKRFxPrivate> m_pimpl;
};

} // namespace exp
} // namespace qln
