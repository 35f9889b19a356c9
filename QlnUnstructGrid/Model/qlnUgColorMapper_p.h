#pragma once

#include "qlnUgColorMapper.h"

#include "zvlRef.h"

#include <vector>

class KRColorLegend;
class KRScalarSettings;

namespace qln {
namespace ug {

class ColorMapperPrivate
{
public:
    ColorMapperPrivate();
    ~ColorMapperPrivate();

    void setKRScalarSettings(KRScalarSettings* settings);
    void setKRColorLegend(KRColorLegend* legend);
    KRColorLegend* krColorLegend() const { return m_krColorLegend.p(); }

    // The bound legend to change; null, reported, when none is bound.
    KRColorLegend* writeLegend() const;
    // The bound legend, or (reported) an engine default legend to read.
    const KRColorLegend& readLegend() const;

    void setCustomFilledContoursColors(const std::vector<qln::Color3f>& levelColors);
    void setCustomContinuousColorsAtValues(const std::vector<double>& values, const std::vector<qln::Color3f>& colors);

    zvl::ref<KRScalarSettings> m_krScalarSettings;
    zvl::ref<KRColorLegend> m_krColorLegend;
    bool m_custom;
    std::vector<double> m_customValues;
    std::vector<qln::Color3f> m_customColors;
};

} // namespace ug
} // namespace qln
