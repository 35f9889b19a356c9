// The colour mapper is a window onto the result's engine legend: its type is
// read off the legend's mode and level widths on every call, schemes are
// translated by a table into the engine's colourings, and masking is the
// alpha byte beside each special colour. Only the custom flag and the
// custom continuous stops are the mapper's own, since the legend keeps no
// record of who chose its colours.

#include "Model/qlnUgColorMapper_p.h"

#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"

#include "DisplayModel/KROScalarSettings.h"
#include "Foundation/KROMath.h"
#include "KROColorLegend.h"

#include <algorithm>
#include <climits>

namespace qln {
namespace ug {

namespace {

// The engine colouring of schemes NORMAL to THERMAL_3.
const int kUgSchemeColorings[11] = {0, 1, 2, 3, 15, 16, 8, 17, 11, 12, 13};

// Indexes the table by the scheme's numeric value, so the order of the enum and of the table must
// agree: scheme 4 gives colouring 15. A value outside 0 to 10 gets colouring 0, the same as scheme
// 0.
KRLegendColoring ugColoringOfScheme(ColorMapper::ColorScheme scheme)
{
    const int index = static_cast<int>(scheme);
    return KRLegendColoring(index >= 0 && index <= 10 ? kUgSchemeColorings[index] : 0);
}

// Searches the table backwards. Its eleven entries differ from each other, so a scheme survives
// the round trip: colouring 15 is found at index 4. A colouring the table does not list reads as
// NORMAL.
ColorMapper::ColorScheme ugSchemeOfColoring(KRLegendColoring coloring)
{
    for (int i = 0; i <= 10; ++i)
        if (kUgSchemeColorings[i] == static_cast<int>(coloring)) return ColorMapper::ColorScheme(i);
    return ColorMapper::NORMAL;
}

// The masking getters test for exactly 0, so any other alpha in the legend reads as not masked.
unsigned char ugMaskAlpha(bool masked) { return masked ? 0 : 255; }

} // namespace

// ---- private side ----

ColorMapperPrivate::ColorMapperPrivate() : m_custom(false) {}
ColorMapperPrivate::~ColorMapperPrivate() = default;

// These settings are optional: only setTypeFilledContours uses them, and it passes over them when
// they are null.
void ColorMapperPrivate::setKRScalarSettings(KRScalarSettings* settings) { m_krScalarSettings = settings; }
// Binding another legend changes the reference alone; the custom flag and the stored stops stay as
// earlier calls left them.
void ColorMapperPrivate::setKRColorLegend(KRColorLegend* legend) { m_krColorLegend = legend; }

KRColorLegend* ColorMapperPrivate::writeLegend() const
{
    QLNUG_CHECK_AS(m_krColorLegend.notNull(), "m_krColorLegend.notNull()", "The color mapper is not bound to a legend");
    return m_krColorLegend.p();
}

const KRColorLegend& ColorMapperPrivate::readLegend() const
{
    // One default legend serves all unbound mappers. It is static so that the reference returned
    // stays valid after the call, and const access keeps one mapper from changing it for the
    // others.
    static const zvl::ref<KRColorLegend> s_defaults(new KRColorLegend);
    const KRColorLegend* legend = writeLegend();
    return legend ? *legend : *s_defaults;
}

// Gives level i the colour at index i. The mode and count checks only report; where the call goes
// on after a mismatch, the check inside the loop keeps the index within the array: five levels
// with three colours get three colours set.
void ColorMapperPrivate::setCustomFilledContoursColors(const std::vector<qln::Color3f>& levelColors)
{
    KRColorLegend* legend = writeLegend();
    if (!legend) return;
    QLNUG_CHECK_AS(legend->GetMode() == KR_LEGEND_LEVELS, "m_krColorLegend->GetMode() == KR_LEGEND_LEVELS", nullptr);
    const int levels = legend->GetNumLevels();
    QLNUG_CHECK_AS(levels == static_cast<int>(levelColors.size()),
                   "m_krColorLegend->GetNumLevels() == (int)levelColors.size()", nullptr);
    // From here on colorScheme() answers CUSTOM, until setColorScheme clears the flag.
    m_custom = true;
    for (int i = 0; i < levels; ++i)
    {
        if (!QLNUG_CHECK_AS(static_cast<size_t>(i) < levelColors.size(), "level", nullptr)) break;
        legend->GetLevel(i).SetColor(Convert::toKRByteColor(levelColors[static_cast<size_t>(i)]), 255);
    }
    // Values beyond the range continue the colours of the outermost levels; without levels there
    // is nothing to take them from. Alpha 255 also ends any masking below and above the range, so
    // masking has to be enabled after this call.
    if (levels > 0)
    {
        legend->SetBelowColor(legend->GetLevel(0).GetBottomColor(), 255);
        legend->SetAboveColor(legend->GetLevel(levels - 1).GetTopColor(), 255);
    }
    static_cast<void>(legend->Generate());
}

void ColorMapperPrivate::setCustomContinuousColorsAtValues(const std::vector<double>& values,
                                                           const std::vector<qln::Color3f>& colors)
{
    KRColorLegend* legend = writeLegend();
    if (!legend) return;
    QLNUG_CHECK_AS(legend->GetMode() == KR_LEGEND_INTERPOLATED,
                   "m_krColorLegend->GetMode() == KR_LEGEND_INTERPOLATED", nullptr);
    // The loop below indexes colors by positions in values, so unequal lengths must stop here,
    // before anything is changed.
    if (!QLNUG_CHECK(values.size() == colors.size(), nullptr)) return;
    // Without stops there is no smallest and largest value to cover: the
    // call changes nothing.
    if (!QLNUG_CHECK(!values.empty(), "At least one value with its color is needed")) return;
    // The stops are copied because customContinuousValues and customContinuousColors answer from
    // these members, not from the legend.
    m_custom = true;
    m_customValues = values;
    m_customColors = colors;
    // The values need not be sorted: 5, 1, 9 give the bounds 1 and 9. Dereferencing the iterators
    // relies on the check for an empty array above.
    const auto bounds = std::minmax_element(values.begin(), values.end());
    const double vmin = *bounds.first;
    const double vmax = *bounds.second;
    const KRRealRange range = legend->GetRange();
    // The range is only ever widened: a legend from 0 to 10 with stops from 2 to 12 ends up from 0
    // to 12, while stops that lie inside leave it untouched.
    if (range.min > vmin || vmax > range.max)
        static_cast<void>(legend->SetRange(KRRealRange(std::min(range.min, vmin), std::max(range.max, vmax)), true));
    legend->RemoveAllLevels();
    for (size_t i = 0; i < values.size(); ++i)
        static_cast<void>(legend->SetInterpolationColor(values[i], Convert::toKRByteColor(colors[i]), 255));
    static_cast<void>(legend->Generate());
}

// ---- public side ----

ColorMapper::ColorMapper() : m_pimpl(new ColorMapperPrivate) {}
ColorMapper::~ColorMapper() = default;

// Compares the width of each level with that of level 0. Levels 0 to 1 and 1 to 2 are uniform, 0
// to 1 and 1 to 3 are not. A single level counts as uniform, and evenly spaced values given to
// setTypeFilledContours read back as FILLED_CONTOURS_UNIFORM.
ColorMapper::Type ColorMapper::type() const
{
    const KRColorLegend& legend = m_pimpl->readLegend();
    if (legend.GetMode() == KR_LEGEND_INTERPOLATED) return CONTINUOUS;
    const int levels = legend.GetNumLevels();
    // Level 0 is read next, so a legend without levels has to be answered here.
    if (levels < 1) return FILLED_CONTOURS;
    const KRRealRange first = legend.GetLevel(0).GetRange();
    const double width = first.max - first.min;
    for (int i = 1; i < levels; ++i)
    {
        const KRRealRange range = legend.GetLevel(i).GetRange();
        // Widths are differences of doubles, and equal steps can differ in their last bits: 0.3 -
        // 0.2 is not exactly 0.1.
        if (!KRFeq(range.max - range.min, width, 1e-12)) return FILLED_CONTOURS;
    }
    return FILLED_CONTOURS_UNIFORM;
}

void ColorMapper::setTypeFilledContoursUniform(unsigned int numColors)
{
    QLNUG_CHECK(numColors > 0, "Number of colors must be at least 1");
    KRColorLegend* legend = m_pimpl->writeLegend();
    if (!legend) return;
    legend->SetMode(KR_LEGEND_LEVELS);
    // The count is capped before the cast, since an unsigned value above INT_MAX does not fit an
    // int.
    static_cast<void>(legend->SetNumLevels(static_cast<int>(std::min<unsigned int>(numColors, INT_MAX)), true));
}

// The values are level boundaries, so there is one level fewer than values: 0, 1, 5 make the
// levels 0 to 1 and 1 to 5. They are used in the order given, the first and last as the range of
// the whole legend.
void ColorMapper::setTypeFilledContours(const std::vector<double>& values)
{
    const bool enough = QLNUG_CHECK(values.size() > 1, "Number of values must be at least 2");
    KRColorLegend* legend = m_pimpl->writeLegend();
    // Testing enough first matters: for an empty array size() - 1 wraps round to the largest
    // size_t.
    if (!enough || !legend || values.size() - 1 > static_cast<size_t>(INT_MAX)) return;
    const int levels = static_cast<int>(values.size() - 1);
    legend->SetMode(KR_LEGEND_LEVELS);
    static_cast<void>(legend->SetNumLevels(levels, true));
    if (m_pimpl->m_krScalarSettings.notNull()) static_cast<void>(m_pimpl->m_krScalarSettings->SetAutoFullRange(false));
    // The whole range goes in before the single levels, so that the loop below has the last word
    // on each level's bounds.
    static_cast<void>(legend->SetRange(KRRealRange(values.front(), values.back()), true));
    const bool logarithmic = legend->GetLogarithmic();
    for (int i = 0; i < levels; ++i)
    {
        const size_t at = static_cast<size_t>(i);
        legend->GetLevel(i).SetRange(values[at], values[at + 1], logarithmic);
    }
    // The loop changed the levels directly rather than through the legend, so the legend itself is
    // marked as changed here.
    legend->SetDirty(true);
    legend->SetNewMappingNeeded(true);
}

// Like the other type setters, this leaves the custom flag and the stored stops alone; only
// setColorScheme clears them.
void ColorMapper::setTypeContinuous()
{
    KRColorLegend* legend = m_pimpl->writeLegend();
    if (!legend) return;
    legend->SetMode(KR_LEGEND_INTERPOLATED);
    legend->SetNumInterpolationContourLevels(512);
}

unsigned int ColorMapper::numberOfFilledContoursColors() const
{
    QLNUG_CHECK_AS(m_pimpl->krColorLegend(), "legend", nullptr);
    const KRColorLegend& legend = m_pimpl->readLegend();
    // A continuous legend has no filled colours, whatever number of levels it holds.
    if (legend.GetMode() == KR_LEGEND_INTERPOLATED) return 0;
    return static_cast<unsigned int>(legend.GetNumLevels());
}

void ColorMapper::setColorScheme(ColorScheme scheme)
{
    KRColorLegend* legend = m_pimpl->writeLegend();
    if (!legend) return;
    // The flag and the stops are dropped together, so that colorScheme() and the custom getters
    // agree that no custom colours are set.
    m_pimpl->m_custom = false;
    m_pimpl->m_customValues.clear();
    m_pimpl->m_customColors.clear();
    legend->SetLegendColoring(ugColoringOfScheme(scheme), true);
    static_cast<void>(legend->Generate());
}

ColorMapper::ColorScheme ColorMapper::colorScheme() const
{
    // The flag is asked first because the custom setters never call SetLegendColoring; the legend
    // alone could not tell that its colours were replaced.
    if (m_pimpl->m_custom) return CUSTOM;
    return ugSchemeOfColoring(m_pimpl->readLegend().GetLegendColoring());
}

// These checks speak to the caller in terms of the public methods. They do not stop the call; the
// private method tests the legend again and does the work.
void ColorMapper::setCustomFilledContoursColors(const std::vector<qln::Color3f>& levelColors)
{
    const Type current = type();
    QLNUG_CHECK_AS(current == FILLED_CONTOURS_UNIFORM || current == FILLED_CONTOURS,
                   "type() == FILLED_CONTOURS_UNIFORM || type() == FILLED_CONTOURS",
                   "A FILLED_CONTOURS_UNIFORM color mapper must be configured before using this method.");
    QLNUG_CHECK_AS(numberOfFilledContoursColors() == static_cast<unsigned int>(levelColors.size()),
                   "numberOfFilledContoursColors() == (unsigned int)levelColors.size()",
                   "The levelColors array must match the number of filled contours (numberOfFilledContoursColors).");
    m_pimpl->setCustomFilledContoursColors(levelColors);
}

void ColorMapper::setCustomContinuousColorsAtValues(const std::vector<double>& values,
                                                    const std::vector<qln::Color3f>& colorAtValues)
{
    QLNUG_CHECK(type() == CONTINUOUS, nullptr);
    m_pimpl->setCustomContinuousColorsAtValues(values, colorAtValues);
}

// Returns a copy in the order the caller gave, empty until custom stops are set and again after
// setColorScheme.
std::vector<double> ColorMapper::customContinuousValues() const { return m_pimpl->m_customValues; }
std::vector<qln::Color3f> ColorMapper::customContinuousColors() const { return m_pimpl->m_customColors; }

// Tick marks are stored in the legend, unlike the custom stops, so they belong to whichever legend
// is bound.
void ColorMapper::setCustomContinuousTickMarks(const std::vector<double>& tickMarks)
{
    KRColorLegend* legend = m_pimpl->writeLegend();
    if (!legend) return;
    QLNUG_CHECK_AS(legend->GetMode() == KR_LEGEND_INTERPOLATED,
                   "m_krColorLegend->GetMode() == KR_LEGEND_INTERPOLATED", nullptr);
    legend->SetCustomInterpolatedTickMarks(tickMarks);
}

std::vector<double> ColorMapper::customContinuousTickMarks() const
{
    return m_pimpl->readLegend().GetCustomInterpolatedTickMarks();
}

// The result has one colour per level in index order, the layout setCustomFilledContoursColors
// takes, and is empty for a continuous legend.
std::vector<qln::Color3f> ColorMapper::filledContoursColors() const
{
    const KRColorLegend& legend = m_pimpl->readLegend();
    std::vector<qln::Color3f> colors;
    if (legend.GetMode() != KR_LEGEND_LEVELS) return colors;
    colors.reserve(static_cast<size_t>(legend.GetNumLevels()));
    for (int i = 0; i < legend.GetNumLevels(); ++i) colors.push_back(Convert::toColor3f(legend.GetLevel(i).GetColor()));
    return colors;
}

std::vector<double> ColorMapper::filledContoursLevelValues() const
{
    const KRColorLegend& legend = m_pimpl->readLegend();
    std::vector<double> values;
    if (legend.GetMode() != KR_LEGEND_LEVELS) return values;
    values.reserve(static_cast<size_t>(legend.GetNumLevels()) + 1);
    // The lower end comes from the legend's range and each level adds its upper end, so two levels
    // over 0, 1, 5 return those three values.
    values.push_back(legend.GetRange().min);
    for (int i = 0; i < legend.GetNumLevels(); ++i) values.push_back(legend.GetLevel(i).GetRange().max);
    return values;
}

void ColorMapper::setAboveRangeColor(const qln::Color3f& color)
{
    // Colour and alpha are written in one call, so the current alpha is passed back; otherwise a
    // new colour would change the masking.
    if (KRColorLegend* legend = m_pimpl->writeLegend())
        legend->SetAboveColor(Convert::toKRByteColor(color), legend->GetAboveAlpha());
}

qln::Color3f ColorMapper::aboveRangeColor() const { return Convert::toColor3f(m_pimpl->readLegend().GetAboveColor()); }

void ColorMapper::enableAboveRangeMasking(bool enable)
{
    // The reverse of the colour setter: the colour is passed back unchanged, so it is still there
    // when masking is turned off.
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetAboveColor(legend->GetAboveColor(), ugMaskAlpha(enable));
}

bool ColorMapper::isAboveRangeMaskingEnabled() const { return m_pimpl->readLegend().GetAboveAlpha() == 0; }

void ColorMapper::setBelowRangeColor(const qln::Color3f& color)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend())
        legend->SetBelowColor(Convert::toKRByteColor(color), legend->GetBelowAlpha());
}

qln::Color3f ColorMapper::belowRangeColor() const { return Convert::toColor3f(m_pimpl->readLegend().GetBelowColor()); }

void ColorMapper::enableBelowRangeMasking(bool enable)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetBelowColor(legend->GetBelowColor(), ugMaskAlpha(enable));
}

bool ColorMapper::isBelowRangeMaskingEnabled() const { return m_pimpl->readLegend().GetBelowAlpha() == 0; }

// Writes alpha 255 instead of keeping the current one as the above and below setters do, so
// enableUndefinedMasking(true) has to follow a change of this colour.
void ColorMapper::setUndefinedColor(const qln::Color3f& color)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetUndefinedColor(Convert::toKRByteColor(color), 255);
}

qln::Color3f ColorMapper::undefinedColor() const
{
    return Convert::toColor3f(m_pimpl->readLegend().GetUndefinedColor());
}

void ColorMapper::enableUndefinedMasking(bool enable)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend())
        legend->SetUndefinedColor(legend->GetUndefinedColor(), ugMaskAlpha(enable));
}

bool ColorMapper::isUndefinedMaskingEnabled() const { return m_pimpl->readLegend().GetUndefinedAlpha() == 0; }

void ColorMapper::setTextureSize(unsigned int size)
{
    KRColorLegend* legend = m_pimpl->writeLegend();
    if (!legend) return;
    // Sizes above INT_MAX are capped so that the cast cannot turn them negative.
    legend->SetMaxTextureSize(static_cast<int>(std::min<unsigned int>(size, INT_MAX)));
    static_cast<void>(legend->Generate());
}

} // namespace ug
} // namespace qln
