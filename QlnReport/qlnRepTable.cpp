/*
 * Implements the report table as a public Table that passes each call to its own TablePrivate,
 * which holds the cells and checks the indices. Text crosses between Str and std::wstring in
 * Table, so the cells are plain standard strings.
 */
#include "qlnRepTable.h"

#include "qlnRepTable_p.h"

namespace qln {
namespace rep {

TablePrivate::TablePrivate(size_t rowCount, size_t columnCount)
    : m_cells(rowCount, std::vector<std::wstring>(columnCount))
{
}

TablePrivate::~TablePrivate() {}

std::wstring TablePrivate::value(size_t row, size_t column) const
{
    // Indices are unsigned, so a negative argument arrives as a huge value and is caught here too.
    // The result looks the same as that of an empty cell.
    if (row >= rowCount() || column >= columnCount()) return std::wstring();
    return m_cells[row][column];
}

bool TablePrivate::setValue(size_t row, size_t column, const std::wstring& text)
{
    if (row >= rowCount() || column >= columnCount()) return false;
    m_cells[row][column] = text;
    return true;
}

Table::Table(size_t rowCount, size_t columnCount) : m_pimpl(new TablePrivate(rowCount, columnCount)) {}

// A deep copy: cells and axis titles are duplicated, and the base is built afresh instead of being
// copied from the other table.
Table::Table(const Table& other) : qln::RefCountedObject(), m_pimpl(new TablePrivate(*other.m_pimpl)) {}

Table& Table::operator=(const Table& other)
{
    // Takes over size, cells and titles, but keeps this table's own private object.
    if (this != &other) *m_pimpl = *other.m_pimpl;
    return *this;
}

Table::~Table() {}

Str Table::value(size_t row, size_t column) const
{
    return Str(m_pimpl->value(row, column));
}

bool Table::setValue(size_t row, size_t column, const Str& text)
{
    return m_pimpl->setValue(row, column, text.toStdWString());
}

size_t Table::rowCount() const
{
    return m_pimpl->rowCount();
}

size_t Table::columnCount() const
{
    return m_pimpl->columnCount();
}

Str Table::chartXAxisTitle() const
{
    return m_pimpl->xAxisTitle();
}

void Table::setChartXAxisTitle(const Str& title)
{
    m_pimpl->setXAxisTitle(title);
}

Str Table::chartYAxisTitle() const
{
    return m_pimpl->yAxisTitle();
}

void Table::setChartYAxisTitle(const Str& title)
{
    m_pimpl->setYAxisTitle(title);
}

} // namespace rep
} // namespace qln
