#pragma once

// The import library's data source for simulation formats other than the
// kit's own. This stand-in reads legacy VTK ASCII unstructured grids: each
// file of the list opened is one state (ids 1, 2, ... in list order) of one
// geometry with one part, whose point and cell scalars and vectors are its
// results; a secondary file adds its arrays as results of every state. It
// is a host-reader source of the grid API, so states load on demand.

#include "qlnImpCaeReaderInfo.h"

#include "qlnUgDataSourceReader.h"

#include "qlnStr.h"

#include <vector>

namespace qln {
namespace ug {
class Error;
}
namespace imp {
namespace cae {

class VtkLegacyReader;

class DataSourceCae : public qln::ug::DataSourceReader
{
public:
    explicit DataSourceCae(int dataSourceId);
    ~DataSourceCae() override;

    // Reads every file of the list, then opens the source over them. False
    // (error code set, message logged on "qln.comp.ImportCae") when the list
    // is empty, a file is missing or does not read, or the files do not
    // share one point and cell count.
    [[nodiscard]] bool openFiles(const std::vector<qln::Str>& fileNames, qln::ug::Error* error);
    // Adds the arrays of one more file (of the same point and cell count) as
    // results of every state; loaded states stay. False as openFiles, and
    // before any open.
    [[nodiscard]] bool addSecondaryFile(const qln::Str& fileName, qln::ug::Error* error);

    // The formats this library reads.
    static std::vector<ReaderInfo> supportedFormats();
    // For tests: one more record in supportedFormats(), until the reset.
    static void internal_addSupportedFormat(const ReaderInfo& info);
    static void internal_resetSupportedFormats();

private:
    DataSourceCae(int dataSourceId, VtkLegacyReader* reader);

    // Held by the base class, which keeps the reference.
    VtkLegacyReader* m_vtkReader;
};

} // namespace cae
} // namespace imp
} // namespace qln
