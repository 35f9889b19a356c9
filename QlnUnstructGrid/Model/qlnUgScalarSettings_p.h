#pragma once

#include "qlnUgColorMapper.h"
#include "qlnUgContourLines.h"
#include "qlnUgScalarSettings.h"

#include "qlnPtrRef.h"

#include "zvlRef.h"

class KRColorLegend;
class KRScalarSettings;

namespace qln {
namespace ug {

class ScalarSettingsPrivate
{
public:
    ScalarSettingsPrivate();
    ~ScalarSettingsPrivate();

    // Also binds the mapper and the contour lines.
    void setKRScalarSettings(KRScalarSettings* settings);
    // Also binds the mapper.
    void setKRColorLegend(KRColorLegend* legend);
    KRScalarSettings* krScalarSettings() const { return m_krScalarSettings.p(); }
    KRColorLegend* krColorLegend() const { return m_krColorLegend.p(); }

    // The bound objects to change; null, reported, when unbound.
    KRScalarSettings* writeSettings() const;
    KRColorLegend* writeLegend() const;
    // The bound objects, or (reported) engine defaults to read.
    const KRScalarSettings& readSettings() const;
    const KRColorLegend& readLegend() const;

    qln::PtrRef<ColorMapper> m_colorMapper;
    qln::PtrRef<ContourLines> m_contourLines;
    zvl::ref<KRScalarSettings> m_krScalarSettings;
    zvl::ref<KRColorLegend> m_krColorLegend;
    bool m_nodeAveraged;
};

} // namespace ug
} // namespace qln
