#pragma once

#include "qlnUgContourLines.h"

#include "zvlRef.h"

class KRContourLines;
class KRScalarSettings;

namespace qln {
namespace ug {

class ContourLinesPrivate
{
public:
    ContourLinesPrivate();
    ~ContourLinesPrivate();

    void setKRScalarSettings(KRScalarSettings* settings);
    // The bound record to change; null, reported, when none is bound.
    KRContourLines* writeRecord() const;
    // The bound record, or (reported) the engine defaults to read.
    const KRContourLines& readRecord() const;

    zvl::ref<KRScalarSettings> m_krScalarSettings;
};

} // namespace ug
} // namespace qln
