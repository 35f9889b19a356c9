#pragma once

// One legacy VTK file of an unstructured grid, read whole into plain arrays:
// the points, the cells as kit element types over one connectivity list,
// and the point and cell arrays (scalars of one component, vectors of
// three). Only the ASCII form is read; binary files, other data sets,
// polygonal and quadratic cells, field data and lookup tables are refused
// with a message, so that a file is either read completely or not at all.

#include "qlnUgElement.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qln {
namespace imp {
namespace cae {

struct VtkLegacyArray
{
    std::string name;
    bool perCell = false;
    // 1 for a scalar, 3 for a vector.
    size_t components = 1;
    std::vector<double> values;
};

struct VtkLegacyGrid
{
    std::string title;
    // x, y, z per point.
    std::vector<double> points;
    std::vector<unsigned char> cellTypes; // qln::ug::Element::Type values
    std::vector<unsigned int> connectivity;
    std::vector<VtkLegacyArray> arrays;

    size_t pointCount() const { return points.size() / 3; }
    size_t cellCount() const { return cellTypes.size(); }
};

// Parses the text of a file. False with a message (naming the line) on
// anything it does not read; the grid is then left partly filled.
[[nodiscard]] bool parseVtkLegacyGrid(const std::string& text, VtkLegacyGrid* grid, std::string* message);

// Why a file was not read, when it was not.
enum VtkFileFailure
{
    // The path could not be opened (nothing there, no read access).
    VTK_FILE_MISSING,
    // A fifo, a device, a socket or a folder.
    VTK_FILE_NOT_REGULAR,
    // Opened, but not read or not parsed.
    VTK_FILE_READ_FAILED
};

// Reads and parses a file; false with a message when it cannot be read.
[[nodiscard]] bool readVtkLegacyGridFile(const std::string& fileName, VtkLegacyGrid* grid, std::string* message,
                                         VtkFileFailure* failure = nullptr);

} // namespace cae
} // namespace imp
} // namespace qln
