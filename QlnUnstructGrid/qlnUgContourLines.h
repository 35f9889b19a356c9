#pragma once

// How contour lines of one scalar result look: level count, line width and
// whether they take one colour or the colours of the result's legend. A
// facade over the contour-line record of the result's engine scalar
// settings; each ScalarSettings object owns one.

#include "qlnColor.h"
#include "qlnPimplPointerHolder.h"
#include "qlnRefCountedObject.h"

#include <cstddef>

namespace qln {
namespace ug {

class ContourLinesPrivate;

class ContourLines : public qln::RefCountedObject
{
public:
    enum ColorMode : int
    {
        SINGLE = 0,
        COLOR_BY_SCALAR = 1
    };

    // Contour lines of no scalar settings: their accessors report the
    // misuse, read the engine defaults and change nothing.
    ContourLines();
    ~ContourLines() override;

    // 0 draws no lines; counts above the largest int are stored as it.
    size_t levelCount() const;
    void setLevelCount(size_t count);
    unsigned int lineWidth() const;
    void setLineWidth(unsigned int width);
    // Any value but COLOR_BY_SCALAR stores SINGLE.
    ColorMode colorMode() const;
    void setColorMode(ColorMode mode);
    qln::Color3f singleColor() const;
    void setSingleColor(const qln::Color3f& color);

    qln::internal::PimplPointerHolder<ContourLinesPrivate> m_pimpl;

private:
    ContourLines(const ContourLines&) = delete;
    ContourLines& operator=(const ContourLines&) = delete;
};

} // namespace ug
} // namespace qln
