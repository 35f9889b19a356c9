#pragma once

// What the parts of the host example share: the files it works on, a
// tally of the checks it makes, and one function per component API. Each
// part uses every public class of its API with the types its signatures
// take and return, and checks what it gets back; a failed check prints what
// failed to standard error, and main() then ends with exit code 1.

#include "qlnPtrRef.h"
#include "qlnStr.h"
#include "qlnUgDataSourceMemory.h"
#include "qlnUgUnstructGridModel.h"

#include <cstddef>
#include <string>
#include <vector>

namespace host {

struct Run
{
    // The native result file the example opens (testdata/plate.krf).
    std::string krfFile;
    // The result-calculator plug-in, as its path without the library
    // extension.
    std::string plugin;
    // A folder of the host's own for what it writes.
    std::string workFolder;
    // The report templates: report.html, report.pptx and report.docx.
    std::string templateFolder;
    // The block of hexahedra the example draws and picks
    // (testdata/block.krf).
    std::string blockFile;
    int checks = 0;
    int failures = 0;

    // Counts the check; false when it failed, after saying which.
    bool check(bool ok, const char* what);
    // A file in the work folder, as the API's text.
    qln::Str path(const char* name) const;
};

// A memory source of one state (id 1) of one part (id 1): two unit cubes
// side by side along x, element 0 from x = 0 to 1 and element 1 from 1 to
// 2, with a result of every kind; scalar 1 is the node's x, vector 1 is
// (1, 0, 0) everywhere.
qln::PtrRef<qln::ug::DataSourceMemory> makeCubesSource();

// A model of the sample file showing the states with the pressure (scalar
// 5) as fringes, updated; the checks say what failed.
qln::PtrRef<qln::ug::UnstructGridModel> sampleModel(Run& run, const std::vector<int>& stateIds);

// The parts, in the order main() runs them.
void useGridData(Run& run);
void useGridModel(Run& run);
void useProperties(Run& run);
void usePlot(Run& run);
void useGeometry(Run& run);
void useExport(Run& run);
void useReports(Run& run);
void useApplication(Run& run);
void useView(Run& run);

} // namespace host
