// Scalar settings write straight through to two engine objects of the
// model's frame set: the result's scalar settings (range rule, filtering,
// contour lines) and its colour legend (range, colours, overlay look). The
// public enumerations reach the engine through small tables, since the
// engine numbers several of them differently; values outside an
// enumeration change nothing or fall back to a fixed default on reading.

#include "Model/qlnUgScalarSettings_p.h"

#include "Model/qlnUgColorMapper_p.h"
#include "Model/qlnUgContourLines_p.h"
#include "qlnUgCheck_p.h"
#include "qlnUgConvert_p.h"

#include "DisplayModel/KROScalarSettings.h"
#include "KROColorLegend.h"

#include <algorithm>
#include <climits>

namespace qln {
namespace ug {

namespace {

const char* const kUgInvalidScalarColor = "Invalid color specified. All components must be in the 0.0 to 1.0 range.";

// Values above INT_MAX are held there, since a plain cast could turn them negative.
int ugScalarClampInt(unsigned int value) { return static_cast<int>(std::min<unsigned int>(value, INT_MAX)); }
// Takes a double so that the engine's int and float measures both fit. The fraction is cut off, so
// 2.7 reads as 2; negative values and NaN fail the comparison and give 0.
unsigned int ugScalarUnsigned(double value) { return value > 0.0 ? static_cast<unsigned int>(value) : 0u; }

} // namespace

// ---- private side ----

ScalarSettingsPrivate::ScalarSettingsPrivate()
    : m_colorMapper(new ColorMapper), m_contourLines(new ContourLines), m_nodeAveraged(false)
{
}

ScalarSettingsPrivate::~ScalarSettingsPrivate() = default;

// The colour mapper and contour lines work on the same engine settings, so they are rebound
// together with this object; otherwise they would go on using the previous ones.
void ScalarSettingsPrivate::setKRScalarSettings(KRScalarSettings* settings)
{
    m_krScalarSettings = settings;
    m_colorMapper->m_pimpl->setKRScalarSettings(settings);
    m_contourLines->m_pimpl->setKRScalarSettings(settings);
}

// Only the colour mapper is handed the legend as well; the contour lines get just the scalar
// settings.
void ScalarSettingsPrivate::setKRColorLegend(KRColorLegend* legend)
{
    m_krColorLegend = legend;
    m_colorMapper->m_pimpl->setKRColorLegend(legend);
}

// Reports an unbound object and then returns null, so each caller has to test the pointer before
// writing. It is const because readSettings() goes through it too.
KRScalarSettings* ScalarSettingsPrivate::writeSettings() const
{
    QLNUG_CHECK_AS(m_krScalarSettings.notNull(), "m_krScalarSettings.notNull()",
                   "The scalar settings are not bound to engine settings");
    return m_krScalarSettings.p();
}

// Counterpart of writeSettings() for the legend: null after a report when none is bound.
KRColorLegend* ScalarSettingsPrivate::writeLegend() const
{
    QLNUG_CHECK_AS(m_krColorLegend.notNull(), "m_krColorLegend.notNull()", "The scalar settings are not bound to a legend");
    return m_krColorLegend.p();
}

// Never fails: with nothing bound, the use is reported by writeSettings() and the answer comes
// from one default object, created on the first call and shared by all instances. It is handed out
// as const so that no caller can change the defaults for the others.
const KRScalarSettings& ScalarSettingsPrivate::readSettings() const
{
    static const zvl::ref<KRScalarSettings> s_defaults(new KRScalarSettings);
    const KRScalarSettings* settings = writeSettings();
    return settings ? *settings : *s_defaults;
}

// Works like readSettings(), with a default legend standing in for an unbound one.
const KRColorLegend& ScalarSettingsPrivate::readLegend() const
{
    static const zvl::ref<KRColorLegend> s_defaults(new KRColorLegend);
    const KRColorLegend* legend = writeLegend();
    return legend ? *legend : *s_defaults;
}

// ---- public side ----

ScalarSettings::ScalarSettings() : m_pimpl(new ScalarSettingsPrivate) {}
ScalarSettings::~ScalarSettings() = default;

// Settings and legend are fetched and tested separately, so each missing one is reported and a
// bound one still gets its half. The automatic range is switched off first so that the range given
// here is the one in force.
void ScalarSettings::setRange(double min, double max)
{
    KRScalarSettings* settings = m_pimpl->writeSettings();
    KRColorLegend* legend = m_pimpl->writeLegend();
    if (settings) static_cast<void>(settings->SetAutoFullRange(false));
    if (legend) static_cast<void>(legend->SetRange(KRRealRange(min, max), true));
}

// The range is read from the legend, not from the scalar settings, so in an automatic mode this is
// whatever range the legend holds at the time.
double ScalarSettings::rangeMinimum() const { return m_pimpl->readLegend().GetRange().min; }
double ScalarSettings::rangeMaximum() const { return m_pimpl->readLegend().GetRange().max; }

// One public mode becomes two engine flags, automatic range and visible items only: OFF gives
// false and false, ALL_ITEMS true and false, VISIBLE_ITEMS true and true.
void ScalarSettings::setAutoRangeMode(AutoRangeMode mode)
{
    if (mode != OFF && mode != ALL_ITEMS && mode != VISIBLE_ITEMS)
    {
        // A check that can't pass, used just to report the unknown mode; the return after it is
        // what keeps the settings unchanged.
        QLNUG_CHECK_AS(false, "0", nullptr);
        return;
    }
    KRScalarSettings* settings = m_pimpl->writeSettings();
    if (!settings) return;
    static_cast<void>(settings->SetAutoFullRange(mode != OFF));
    static_cast<void>(settings->SetComputeMinMaxFromVisibleItems(mode == VISIBLE_ITEMS));
}

// The automatic flag is tested first because setRange() clears only that one: after VISIBLE_ITEMS
// and then setRange(), the visible items flag is still set, yet the mode reads as OFF.
ScalarSettings::AutoRangeMode ScalarSettings::autoRangeMode() const
{
    const KRScalarSettings& settings = m_pimpl->readSettings();
    if (!settings.GetAutoFullRange()) return OFF;
    return settings.GetComputeMinMaxFromVisibleItems() ? VISIBLE_ITEMS : ALL_ITEMS;
}

// The mapper is created with these settings and stays owned by them; it follows each rebinding, so
// a host need not fetch it again afterwards.
ColorMapper* ScalarSettings::colorMapper()
{
    QLNUG_CHECK_AS(m_pimpl->m_colorMapper.notNull(), "m_pimpl->m_colorMapper", nullptr);
    return m_pimpl->m_colorMapper.p();
}

const ColorMapper* ScalarSettings::colorMapper() const
{
    QLNUG_CHECK_AS(m_pimpl->m_colorMapper.notNull(), "m_pimpl->m_colorMapper", nullptr);
    return m_pimpl->m_colorMapper.p();
}

// Owned and rebound in the same way as the colour mapper, but without the legend.
ContourLines* ScalarSettings::contourLines()
{
    QLNUG_CHECK_AS(m_pimpl->m_contourLines.notNull(), "m_pimpl->m_contourLines", nullptr);
    return m_pimpl->m_contourLines.p();
}

const ContourLines* ScalarSettings::contourLines() const
{
    QLNUG_CHECK_AS(m_pimpl->m_contourLines.notNull(), "m_pimpl->m_contourLines", nullptr);
    return m_pimpl->m_contourLines.p();
}

// Giving a range also turns the filter on. The range goes in first so that the filter is not
// enabled with the previous one.
void ScalarSettings::setFringesElementFilteringVisibleRange(double min, double max)
{
    KRScalarSettings* settings = m_pimpl->writeSettings();
    if (!settings) return;
    static_cast<void>(settings->SetVisibleRange(min, max));
    static_cast<void>(settings->EnableFiltering(true));
}

// Touches only the switch, not the range, which setFringesElementFilteringVisibleRange() wrote
// separately.
void ScalarSettings::disableFringesElementFiltering()
{
    if (KRScalarSettings* settings = m_pimpl->writeSettings()) static_cast<void>(settings->EnableFiltering(false));
}

bool ScalarSettings::isFringesElementFilteringEnabled() const { return m_pimpl->readSettings().IsFilteringEnabled(); }

double ScalarSettings::fringesElementFilteringVisibleRangeMinimum() const
{
    return m_pimpl->readSettings().GetVisibleRange().min;
}

double ScalarSettings::fringesElementFilteringVisibleRangeMaximum() const
{
    return m_pimpl->readSettings().GetVisibleRange().max;
}

// The engine phrases this as filtering parts with no result; the flag is passed on with the same
// sense, not inverted.
void ScalarSettings::setFilterUndefinedElements(bool filter)
{
    if (KRScalarSettings* settings = m_pimpl->writeSettings())
        static_cast<void>(settings->SetFilterPartsWithNoResult(filter));
}

bool ScalarSettings::filterUndefinedElements() const { return m_pimpl->readSettings().GetFilterPartsWithNoResult(); }

void ScalarSettings::setLegendVisibilityMode(LegendVisibilityMode mode)
{
    // Engine display: 0 auto, 1 always, 2 never.
    static const int s_display[3] = {2, 0, 1};
    // The mode is the index into the table, so anything outside NEVER to ALWAYS has to leave
    // before the lookup. NEVER, for example, picks the first entry, engine display 2.
    if (mode < NEVER || mode > ALWAYS) return;
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetDisplay(KRLegendDisplay(s_display[mode]));
}

ScalarSettings::LegendVisibilityMode ScalarSettings::legendVisibilityMode() const
{
    QLNUG_CHECK_AS(m_pimpl->krColorLegend(), "m_pimpl->krColorLegend()", nullptr);
    const int display = static_cast<int>(m_pimpl->readLegend().GetDisplay());
    // The table of setLegendVisibilityMode() read backwards; a display other than 1 or 2 counts as
    // AUTO.
    return display == 1 ? ALWAYS : display == 2 ? NEVER : AUTO;
}

// The colour is passed on in the engine's byte colour type, so legendTextColor() may return
// components that differ slightly from those set.
void ScalarSettings::setLegendTextColor(const qln::Color3f& color)
{
    QLNUG_CHECK(color.isValid(), kUgInvalidScalarColor);
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetTextColor(Convert::toKRByteColor(color));
}

qln::Color3f ScalarSettings::legendTextColor() const { return Convert::toColor3f(m_pimpl->readLegend().GetTextColor()); }

void ScalarSettings::setLegendLineColor(const qln::Color3f& color)
{
    QLNUG_CHECK(color.isValid(), kUgInvalidScalarColor);
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetLinesColor(Convert::toKRByteColor(color));
}

qln::Color3f ScalarSettings::legendLineColor() const
{
    return Convert::toColor3f(m_pimpl->readLegend().GetLinesColor());
}

// Clamped like the bar width below, since the engine takes both as int.
void ScalarSettings::setLegendLineWidth(unsigned int width)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetLineWidth(ugScalarClampInt(width));
}

unsigned int ScalarSettings::legendLineWidth() const { return ugScalarUnsigned(m_pimpl->readLegend().GetLineWidth()); }

void ScalarSettings::setLegendBarWidth(unsigned int width)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetLegendBarWidth(ugScalarClampInt(width));
}

unsigned int ScalarSettings::legendBarWidth() const
{
    return ugScalarUnsigned(m_pimpl->readLegend().GetLegendBarWidth());
}

// Changing the scale also has to refresh custom colour stops that were set under the old one. The
// legend is switched first, so that the stops are applied again with the new scale already in
// place.
void ScalarSettings::setLogarithmicMapping(bool logarithmic)
{
    KRColorLegend* legend = m_pimpl->writeLegend();
    // An unchanged scale returns early, so the custom stops are not applied again for nothing.
    if (!legend || legend->GetLogarithmic() == logarithmic) return;
    static_cast<void>(legend->SetLogarithmic(logarithmic, true));
    // The custom stops follow the new scale; a mapper that is no longer
    // continuous keeps them for later but cannot take them now.
    ColorMapper* mapper = m_pimpl->m_colorMapper.p();
    // A copy of the stop values, which stays intact while the mapper takes them in again through
    // its own setter.
    const std::vector<double> values = mapper->customContinuousValues();
    if (!values.empty() && mapper->type() == ColorMapper::CONTINUOUS)
        mapper->setCustomContinuousColorsAtValues(values, mapper->customContinuousColors());
}

bool ScalarSettings::logarithmicMapping() const { return m_pimpl->readLegend().GetLogarithmic(); }

// The flag is kept in the private object alone: no engine object is written, nothing is reported
// when unbound, and the value survives a rebinding.
void ScalarSettings::setNodeAveragedValues(bool nodeAveraged) { m_pimpl->m_nodeAveraged = nodeAveraged; }
bool ScalarSettings::nodeAveragedValues() const { return m_pimpl->m_nodeAveraged; }

// An empty title means going back to the engine's automatic description; any other title switches
// that off. The text is written in both cases, so a former custom title is not left in the legend.
void ScalarSettings::setCustomLegendTitle(const qln::Str& title)
{
    KRColorLegend* legend = m_pimpl->writeLegend();
    if (!legend) return;
    legend->SetDescription(Convert::toKRString(title));
    legend->SetAutoDescription(title.isEmpty());
}

// With the automatic description on, the answer is empty even if the legend holds a text, so that
// setting the returned title again keeps the legend in automatic mode.
qln::Str ScalarSettings::customLegendTitle() const
{
    const KRColorLegend& legend = m_pimpl->readLegend();
    return legend.GetAutoDescription() ? qln::Str() : Convert::toStr(legend.GetDescription());
}

// The engine numbers the positions 0 for above and 1 for below; any value other than ABOVE is
// treated as below.
void ScalarSettings::addColorMarker(MarkerPosition position, const qln::Color3f& color, const qln::Str& description)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend())
        legend->AddCustomMarker(KRColorLegend::MarkerPosition(position == ABOVE ? 0 : 1), Convert::toKRByteColor(color),
                                Convert::toKRString(description));
}

void ScalarSettings::clearColorMarkers()
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->ClearCustomMarkers();
}

// A negative engine count is turned into 0, as the cast to size_t would make it a huge number.
size_t ScalarSettings::colorMarkerCount() const
{
    const int count = m_pimpl->readLegend().CustomMarkerCount();
    return count > 0 ? static_cast<size_t>(count) : 0;
}

namespace {

// Marker i of the legend; the defaults past the end (reported).
void ugScalarMarker(const KRColorLegend& legend, size_t index, KRColorLegend::MarkerPosition* position,
                    KRByteColor* color, KRString* text)
{
    *position = KRColorLegend::MarkerPosition(0);
    // The count is raised to at least 0 before the cast, so a negative one can't let every index
    // through. With two markers, 0 and 1 pass and 2 is reported; the caller then keeps the
    // position set above and its own initial colour and text.
    if (!QLNUG_CHECK(index < static_cast<size_t>(std::max(legend.CustomMarkerCount(), 0)), "Invalid marker index"))
        return;
    legend.GetCustomMarker(static_cast<int>(index), position, color, text);
}

} // namespace

// The engine returns position, colour and text in one call, so each of the three marker getters
// fetches all of them and uses one. An index past the end is reported and reads as ABOVE.
ScalarSettings::MarkerPosition ScalarSettings::colorMarkerPosition(size_t index) const
{
    KRColorLegend::MarkerPosition position;
    KRByteColor color;
    KRString text;
    ugScalarMarker(m_pimpl->readLegend(), index, &position, &color, &text);
    return static_cast<int>(position) == 0 ? ABOVE : BELOW;
}

// An index past the end gives the conversion of a default-constructed engine colour.
qln::Color3f ScalarSettings::colorMarkerColor(size_t index) const
{
    KRColorLegend::MarkerPosition position;
    KRByteColor color;
    KRString text;
    ugScalarMarker(m_pimpl->readLegend(), index, &position, &color, &text);
    return Convert::toColor3f(color);
}

// An index past the end gives the conversion of a default-constructed engine string.
qln::Str ScalarSettings::colorMarkerDescription(size_t index) const
{
    KRColorLegend::MarkerPosition position;
    KRByteColor color;
    KRString text;
    ugScalarMarker(m_pimpl->readLegend(), index, &position, &color, &text);
    return Convert::toStr(text);
}

// The height travels as a float, which is exact for whole numbers up to 16777216; 16777217 would
// already be passed on as 16777216.
void ScalarSettings::setColorMarkerBoxHeight(unsigned int height)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetMarkerBoxHeight(static_cast<float>(height));
}

unsigned int ScalarSettings::colorMarkerBoxHeight() const
{
    return ugScalarUnsigned(m_pimpl->readLegend().GetMarkerBoxHeight());
}

void ScalarSettings::setColorMarkerMargin(unsigned int margin)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetMarkerVerticalMargin(static_cast<float>(margin));
}

unsigned int ScalarSettings::colorMarkerMargin() const
{
    return ugScalarUnsigned(m_pimpl->readLegend().GetMarkerVerticalMargin());
}

// The engine takes format and precision in one call, so the current precision is read from the
// legend and written back with the new format.
void ScalarSettings::setNumericFormat(char format)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetNumericFormat(format, legend->GetNumericPrecision());
}

char ScalarSettings::numericFormat() const { return m_pimpl->readLegend().GetNumericFormat(); }

// Mirror of setNumericFormat(): the current format character is written back with the new
// precision.
void ScalarSettings::setNumericPrecision(int precision)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetNumericFormat(legend->GetNumericFormat(), precision);
}

int ScalarSettings::numericPrecision() const { return m_pimpl->readLegend().GetNumericPrecision(); }

void ScalarSettings::setNumericScaling(double constantTerm, double firstDegreeFactor)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetUserScaling(constantTerm, firstDegreeFactor);
}

// The engine hands out both terms at once, and this getter returns the first. The locals start as
// the neutral scaling, 0 + 1 * v = v.
double ScalarSettings::numericScalingConstant() const
{
    double constant = 0.0;
    double factor = 1.0;
    m_pimpl->readLegend().GetUserScaling(&constant, &factor);
    return constant;
}

double ScalarSettings::numericScalingFirstDegreeFactor() const
{
    double constant = 0.0;
    double factor = 1.0;
    m_pimpl->readLegend().GetUserScaling(&constant, &factor);
    return factor;
}

void ScalarSettings::setForceTickMarkLinesToCoverLegend(bool force)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetDrawTickMarksInterpolatedLegendOverLegend(force);
}

bool ScalarSettings::forceTickMarkLinesToCoverLegend() const
{
    return m_pimpl->readLegend().GetDrawTickMarksInterpolatedLegendOverLegend();
}

void ScalarSettings::setDrawLegendWithMinimumValueOnTop(bool onTop)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetDrawLegendWithMinimumValueOnTop(onTop);
}

bool ScalarSettings::drawLegendWithMinimumValueOnTop() const
{
    return m_pimpl->readLegend().GetDrawLegendWithMinimumValueOnTop();
}

void ScalarSettings::setSkipOverlappingTickMarkLabels(bool skip)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetSkipOverlappingTickMarkLabels(skip);
}

bool ScalarSettings::skipOverlappingTickMarkLabels() const
{
    return m_pimpl->readLegend().GetSkipOverlappingTickMarkLabels();
}

void ScalarSettings::setAboveBelowRangeColorMarkerVisibilityMode(LegendVisibilityMode mode)
{
    // Engine on/off/auto: 0 off, 1 on, 2 auto.
    static const KROnOffAuto s_drawn[3] = {KR_OFF, KR_AUTO, KR_ON};
    // The guard protects the table lookup, as in setLegendVisibilityMode(), but the entries
    // differ: here the order is off, auto, on.
    if (mode < NEVER || mode > ALWAYS) return;
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetDrawAboveBelowColors(s_drawn[mode]);
}

ScalarSettings::LegendVisibilityMode ScalarSettings::aboveBelowRangeColorMarkerVisibilityMode() const
{
    const KROnOffAuto drawn = m_pimpl->readLegend().GetDrawAboveBelowColors();
    // Anything that is neither off nor on reads as AUTO.
    return drawn == KR_OFF ? NEVER : drawn == KR_ON ? ALWAYS : AUTO;
}

void ScalarSettings::setTickMarksPosition(TickMarksPosition position)
{
    // No table is needed here: the public number is cast straight to the engine's enumeration, so
    // both must keep the same order from LEFT to FOLLOW_LAYOUT. Other values change nothing.
    if (position < LEFT || position > FOLLOW_LAYOUT) return;
    if (KRColorLegend* legend = m_pimpl->writeLegend())
        legend->SetTickMarksPosition(KRColorLegend::TickMarksPosition(static_cast<int>(position)));
}

ScalarSettings::TickMarksPosition ScalarSettings::tickMarksPosition() const
{
    const int position = static_cast<int>(m_pimpl->readLegend().GetTickMarksPosition());
    // The public enumeration is built only from 0 to 3; any other engine value reads as
    // FOLLOW_LAYOUT.
    return position >= 0 && position <= 3 ? TickMarksPosition(position) : FOLLOW_LAYOUT;
}

void ScalarSettings::setTickMarkLabelsMinimumDistance(unsigned int distance)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetMinTickMarkTextDistance(static_cast<float>(distance));
}

unsigned int ScalarSettings::tickMarkLabelsMinimumDistance() const
{
    return ugScalarUnsigned(m_pimpl->readLegend().GetMinTickMarkTextDistance());
}

void ScalarSettings::setLegendDirection(LegendDirection direction)
{
    // Tested against both names because the number is then cast directly to the engine's
    // direction.
    if (direction != HORIZONTAL && direction != VERTICAL) return;
    if (KRColorLegend* legend = m_pimpl->writeLegend())
        legend->SetDirection(KRColorLegend::Direction(static_cast<int>(direction)));
}

ScalarSettings::LegendDirection ScalarSettings::legendDirection() const
{
    // Engine direction 0 is horizontal, and every other value reads as vertical.
    return static_cast<int>(m_pimpl->readLegend().GetDirection()) == 0 ? HORIZONTAL : VERTICAL;
}

void ScalarSettings::setSingleColorZeroRangeMode(const qln::Color3f& color)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetSingleColorZeroRangeMode(Convert::toKRByteColor(color));
}

void ScalarSettings::disableSingleColorZeroRangeMode()
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->DisableSingleColorZeroRangeMode();
}

// The colour is optional and may be null. It is written only when the mode is on, so after a false
// answer the caller's variable still has its old value.
bool ScalarSettings::isSingleColorZeroRangeModeEnabled(qln::Color3f* color) const
{
    KRByteColor stored;
    if (!m_pimpl->readLegend().IsSingleColorZeroRangeModeEnabled(&stored)) return false;
    if (color) *color = Convert::toColor3f(stored);
    return true;
}

void ScalarSettings::setForceUniformTickMarkSpacing(bool force)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetForceUniformTickMarkSpacing(force);
}

bool ScalarSettings::forceUniformTickMarkSpacing() const
{
    return m_pimpl->readLegend().GetForceUniformTickMarkSpacing();
}

void ScalarSettings::setForceUniformTextureLevels(bool force)
{
    if (KRColorLegend* legend = m_pimpl->writeLegend()) legend->SetForceUniformTextureLevels(force);
}

// Like the other legend getters, an unbound object reports the use and answers with the default
// legend's value.
bool ScalarSettings::forceUniformTextureLevels() const { return m_pimpl->readLegend().GetForceUniformTextureLevels(); }

} // namespace ug
} // namespace qln
