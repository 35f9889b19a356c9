// Contour lines are a window onto the contour-line record inside the
// result's engine scalar settings; nothing is kept here.

#include "Model/qlnUgContourLines_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"

#include "DisplayModel/KROScalarSettings.h"

#include <algorithm>
#include <climits>

namespace qln {
namespace ug {

// Passes every read through readRecord and every change through writeRecord, so the binding is
// tested in one place. The constructor binds nothing: until setKRScalarSettings is called, setters
// change nothing and getters answer from default values. Counts and widths are unsigned to the
// caller but int in the record, so they are capped on the way in and negative ones read as 0.
ContourLinesPrivate::ContourLinesPrivate() = default;
ContourLinesPrivate::~ContourLinesPrivate() = default;

void ContourLinesPrivate::setKRScalarSettings(KRScalarSettings* settings) { m_krScalarSettings = settings; }

KRContourLines* ContourLinesPrivate::writeRecord() const
{
    if (!QLNUG_CHECK_AS(m_krScalarSettings.notNull(), "m_krScalarSettings.notNull()",
                        "The contour lines are not bound to scalar settings"))
        return nullptr;
    // The pointer leads into the bound settings, so it must not be kept beyond their lifetime.
    return &m_krScalarSettings->GetContourLines();
}

const KRContourLines& ContourLinesPrivate::readRecord() const
{
    // Static, because a reference to it is returned.
    static const KRContourLines s_defaults;
    const KRContourLines* record = writeRecord();
    return record ? *record : s_defaults;
}

ContourLines::ContourLines() : m_pimpl(new ContourLinesPrivate) {}
ContourLines::~ContourLines() = default;

size_t ContourLines::levelCount() const
{
    const int count = m_pimpl->readRecord().GetNumLevels();
    // A negative count cast to size_t would become huge.
    return count > 0 ? static_cast<size_t>(count) : 0;
}

void ContourLines::setLevelCount(size_t count)
{
    // The cap is applied as size_t, before the narrowing cast.
    if (KRContourLines* record = m_pimpl->writeRecord())
        static_cast<void>(record->SetNumLevels(static_cast<int>(std::min<size_t>(count, INT_MAX))));
}

unsigned int ContourLines::lineWidth() const
{
    const int width = m_pimpl->readRecord().GetLineWidth();
    return width > 0 ? static_cast<unsigned int>(width) : 0;
}

void ContourLines::setLineWidth(unsigned int width)
{
    if (KRContourLines* record = m_pimpl->writeRecord())
        static_cast<void>(record->SetLineWidth(static_cast<int>(std::min<unsigned int>(width, INT_MAX))));
}

ContourLines::ColorMode ContourLines::colorMode() const
{
    // Any engine mode other than legend colours reads as SINGLE; setColorMode likewise writes
    // every mode but COLOR_BY_SCALAR as the single colour.
    return m_pimpl->readRecord().GetColorMode() == KR_CONTOUR_LINES_LEGEND_COLORS ? COLOR_BY_SCALAR : SINGLE;
}

void ContourLines::setColorMode(ColorMode mode)
{
    if (KRContourLines* record = m_pimpl->writeRecord())
        static_cast<void>(record->SetColorMode(mode == COLOR_BY_SCALAR ? KR_CONTOUR_LINES_LEGEND_COLORS
                                                                       : KR_CONTOUR_LINES_SINGLE_COLOR));
}

qln::Color3f ContourLines::singleColor() const { return Convert::toColor3f(m_pimpl->readRecord().GetSingleColor()); }

void ContourLines::setSingleColor(const qln::Color3f& color)
{
    if (KRContourLines* record = m_pimpl->writeRecord())
        static_cast<void>(record->SetSingleColor(Convert::toKRByteColor(color)));
}

} // namespace ug
} // namespace qln
