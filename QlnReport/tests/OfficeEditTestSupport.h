#pragma once

// Helpers of the tests of the editing operations: parts compared in the
// form the test packages are written in, counts of a text, and report
// tables whose every cell names its place.

#include "qlnRepTable.h"

#include <string>

namespace officeedit {

// Empty elements as the test packages write them ("<a/>", where the
// printer writes "<a />").
inline std::string squeezed(std::string s)
{
    for (size_t at = s.find(" />"); at != std::string::npos; at = s.find(" />", at)) s.erase(at, 1);
    return s;
}

inline int count(const std::string& haystack, const std::string& needle)
{
    int n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// Cell (r, c) holds "r<r>c<c>".
inline qln::rep::Table numberedTable(size_t rows, size_t columns)
{
    qln::rep::Table table(rows, columns);
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < columns; ++c)
            (void)table.setValue(r, c, qln::Str(("r" + std::to_string(r) + "c" + std::to_string(c)).c_str()));
    return table;
}

} // namespace officeedit
