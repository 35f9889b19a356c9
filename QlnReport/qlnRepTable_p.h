/*
 * Stores the cells of a Table as a vector of rows, together with the two axis titles.
 */
#pragma once

#include "qlnStr.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qln {
namespace rep {

class TablePrivate
{
public:
    TablePrivate(size_t rowCount, size_t columnCount);
    virtual ~TablePrivate();

    std::wstring value(size_t row, size_t column) const;
    bool setValue(size_t row, size_t column, const std::wstring& text);
    size_t rowCount() const { return m_cells.size(); }
    // A table made with 0 rows and 5 columns reports 0 columns, as no row is there to measure.
    size_t columnCount() const { return m_cells.empty() ? 0 : m_cells.front().size(); }
    Str xAxisTitle() const { return m_xAxisTitle; }
    void setXAxisTitle(const Str& title) { m_xAxisTitle = title; }
    Str yAxisTitle() const { return m_yAxisTitle; }
    void setYAxisTitle(const Str& title) { m_yAxisTitle = title; }

    // All rows must have the same length: the range checks measure only the first one.
    std::vector<std::vector<std::wstring>> m_cells;
    Str m_xAxisTitle;
    Str m_yAxisTitle;
};

} // namespace rep
} // namespace qln
