#pragma once

// A report table: a grid of text cells, row by row, with the titles of the
// two axes of a chart made from it. Its size is fixed when it is made (and
// by assignment); cells can be changed, never added or removed. Out-of-range
// cells read as empty and refuse to be set; they are no misuse.

#include "qlnPimplPointerHolder.h"
#include "qlnPtrRef.h"
#include "qlnRefCountedObject.h"
#include "qlnStr.h"

#include <cstddef>

namespace qln {
namespace rep {

class TablePrivate;

class Table : public qln::RefCountedObject
{
public:
    Table(size_t rowCount, size_t columnCount);
    Table(const Table& other);
    Table& operator=(const Table& other);
    ~Table() override;

    Str value(size_t row, size_t column) const;
    bool setValue(size_t row, size_t column, const Str& text);
    size_t rowCount() const;
    // The length of the first row; 0 without rows.
    size_t columnCount() const;

    Str chartXAxisTitle() const;
    void setChartXAxisTitle(const Str& title);
    Str chartYAxisTitle() const;
    void setChartYAxisTitle(const Str& title);

private:
    qln::internal::PimplPointerHolder<TablePrivate> m_pimpl;
};

} // namespace rep
} // namespace qln
