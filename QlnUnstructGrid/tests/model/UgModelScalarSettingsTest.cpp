// Scalar settings, colour mappers and contour lines: every setter read back
// through the engine field it writes, the enumeration tables with their
// fallbacks, the mapper's types and custom colours, the model's registry
// and binding (values set before the first update survive it), the in-use
// rules, and the settings of no model, which report each use and change
// nothing.

#include "UgModelTestSupport.h"

#include "Model/qlnUgColorMapper_p.h"
#include "Model/qlnUgScalarSettings_p.h"
#include "qlnUgColorMapper.h"
#include "qlnUgContourLines.h"
#include "qlnUgModelSpec.h"
#include "qlnUgScalarSettings.h"
#include "Model/qlnUgUnstructGridModel_p.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "DisplayModel/KROScalarSettings.h"
#include "Features/KROCutPlaneAttributes.h"
#include "Features/KROCutPlaneManager.h"
#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace qln::ug;
using ugtest::UgReaderModel;

namespace {

// Both helpers dereference the engine pointers without a check, so they fit settings obtained from
// a model. A ScalarSettings built by its public constructor has neither record and must not be
// passed here.
KRScalarSettings& ugEngine(ScalarSettings* s) { return *s->m_pimpl->krScalarSettings(); }
KRColorLegend& ugLegend(ScalarSettings* s) { return *s->m_pimpl->krColorLegend(); }

// Colours go through engine bytes and come back as floats, hence a tolerance. One byte step is
// 1/255, about 0.0039, far above 1e-6, so a colour that is off by a single byte still fails.
bool ugSameColor(const qln::Color3f& a, const qln::Color3f& b)
{
    return std::fabs(a.r() - b.r()) < 1e-6f && std::fabs(a.g() - b.g()) < 1e-6f && std::fabs(a.b() - b.b()) < 1e-6f;
}

// One table row: a change made through the public API and two checks of its effect, one on the
// engine records and one through the public getters. Rows run in table order on a single object,
// so a row can build on what earlier rows left behind.
struct UgScalarCase
{
    // Printed when a check fails. The rows share the same two EXPECT lines, so the name is what
    // tells them apart.
    const char* name;
    std::function<void(ScalarSettings&)> set;
    // Receives both records because some settings live in the scalar settings and others in the
    // colour legend. The const references keep a check from altering state that later rows see.
    std::function<bool(const KRScalarSettings&, const KRColorLegend&)> engineHolds;
    std::function<bool(const ScalarSettings&)> readsBack;
};

} // namespace

TEST(UgScalarSettings, SettersWriteTheEngineRecordsAndReadBack)
{
    UgReaderModel m;
    ScalarSettings* s = m.model->scalarSettings(1);
    ASSERT_NE(nullptr, s);
    const qln::Color3f half(0.5f, 0.5f, 0.5f);
    // 0.5 * 255 is 127.5, stored as byte 128, and 128/255 reads back as about 0.50196. Comparing
    // with the 0.5 that was set would fail the tolerance.
    const float q = 128.0f / 255.0f;
    // Row order matters. Legend mode 7, tick position 9 and direction 5 lie outside their
    // enumerations, and their rows expect the value that the row before them set. The scaling row
    // checks constant + factor * value: 2 + 10 * 1 = 12. Lambdas with [&] refer to half and q,
    // which are declared before the table and so outlive it.
    const std::vector<UgScalarCase> cases = {
            {"range", [](ScalarSettings& x) { x.setRange(5, 2); },
             [](const KRScalarSettings& e, const KRColorLegend& l) {
                 // The bounds are given as 5 and 2 on purpose: a minimum above the maximum is kept
                 // as passed, neither swapped nor rejected. Setting explicit bounds also leaves
                 // automatic mode, so the mode then reads OFF.
                 return !e.GetAutoFullRange() && l.GetRange().min == 5 && l.GetRange().max == 2;
             },
             [](const ScalarSettings& x) {
                 return x.rangeMinimum() == 5 && x.rangeMaximum() == 2 && x.autoRangeMode() == ScalarSettings::OFF;
             }},
            {"visible items", [](ScalarSettings& x) { x.setAutoRangeMode(ScalarSettings::VISIBLE_ITEMS); },
             [](const KRScalarSettings& e, const KRColorLegend&) {
                 // Two engine flags carry the three modes. With automatic range off the mode is
                 // OFF; with it on, the second flag separates VISIBLE_ITEMS (true) from ALL_ITEMS
                 // (false).
                 return e.GetAutoFullRange() && e.GetComputeMinMaxFromVisibleItems();
             },
             [](const ScalarSettings& x) { return x.autoRangeMode() == ScalarSettings::VISIBLE_ITEMS; }},
            {"all items", [](ScalarSettings& x) { x.setAutoRangeMode(ScalarSettings::ALL_ITEMS); },
             [](const KRScalarSettings& e, const KRColorLegend&) {
                 return e.GetAutoFullRange() && !e.GetComputeMinMaxFromVisibleItems();
             },
             [](const ScalarSettings& x) { return x.autoRangeMode() == ScalarSettings::ALL_ITEMS; }},
            {"filtering", [](ScalarSettings& x) { x.setFringesElementFilteringVisibleRange(1, 3); },
             [](const KRScalarSettings& e, const KRColorLegend&) {
                 // One call both stores the bounds 1 and 3 and switches filtering on; there is no
                 // separate enabling step.
                 return e.IsFilteringEnabled() && e.GetVisibleRange().min == 1 && e.GetVisibleRange().max == 3;
             },
             [](const ScalarSettings& x) {
                 return x.isFringesElementFilteringEnabled() && x.fringesElementFilteringVisibleRangeMinimum() == 1 &&
                        x.fringesElementFilteringVisibleRangeMaximum() == 3;
             }},
            {"filtering off keeps the range", [](ScalarSettings& x) { x.disableFringesElementFiltering(); },
             [](const KRScalarSettings& e, const KRColorLegend&) {
                 // Disabling clears the flag and leaves the bounds alone. The 3 comes from the row
                 // before, so this row must stay directly after it.
                 return !e.IsFilteringEnabled() && e.GetVisibleRange().max == 3;
             },
             [](const ScalarSettings& x) { return !x.isFringesElementFilteringEnabled(); }},
            {"undefined elements", [](ScalarSettings& x) { x.setFilterUndefinedElements(true); },
             [](const KRScalarSettings& e, const KRColorLegend&) { return e.GetFilterPartsWithNoResult(); },
             [](const ScalarSettings& x) { return x.filterUndefinedElements(); }},
            {"legend never", [](ScalarSettings& x) { x.setLegendVisibilityMode(ScalarSettings::NEVER); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return static_cast<int>(l.GetDisplay()) == 2; },
             [](const ScalarSettings& x) { return x.legendVisibilityMode() == ScalarSettings::NEVER; }},
            {"legend always", [](ScalarSettings& x) { x.setLegendVisibilityMode(ScalarSettings::ALWAYS); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return static_cast<int>(l.GetDisplay()) == 1; },
             [](const ScalarSettings& x) { return x.legendVisibilityMode() == ScalarSettings::ALWAYS; }},
            {"legend outside the enumeration", [](ScalarSettings& x) { x.setLegendVisibilityMode(ScalarSettings::LegendVisibilityMode(7)); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return static_cast<int>(l.GetDisplay()) == 1; },
             [](const ScalarSettings& x) { return x.legendVisibilityMode() == ScalarSettings::ALWAYS; }},
            {"text colour quantised", [&](ScalarSettings& x) { x.setLegendTextColor(half); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return l.GetTextColor() == KRByteColor(128, 128, 128); },
             [&](const ScalarSettings& x) { return ugSameColor(x.legendTextColor(), qln::Color3f(q, q, q)); }},
            {"line colour", [](ScalarSettings& x) { x.setLegendLineColor(qln::Color3f(1, 0, 0)); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return l.GetLinesColor() == KRByteColor(255, 0, 0); },
             [](const ScalarSettings& x) { return ugSameColor(x.legendLineColor(), qln::Color3f(1, 0, 0)); }},
            {"line and bar width", [](ScalarSettings& x) { x.setLegendLineWidth(3); x.setLegendBarWidth(40); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return l.GetLineWidth() == 3 && l.GetLegendBarWidth() == 40; },
             [](const ScalarSettings& x) { return x.legendLineWidth() == 3 && x.legendBarWidth() == 40; }},
            {"logarithmic", [](ScalarSettings& x) { x.setRange(1, 100); x.setLogarithmicMapping(true); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return l.GetLogarithmic(); },
             [](const ScalarSettings& x) { return x.logarithmicMapping(); }},
            {"custom title", [](ScalarSettings& x) { x.setCustomLegendTitle("Heat"); },
             [](const KRScalarSettings&, const KRColorLegend& l) {
                 // A custom title needs both the text and the automatic description switched off.
                 // The next row passes an empty title, which is how a caller returns to the
                 // automatic one.
                 return !l.GetAutoDescription() && l.GetDescription() == KRString("Heat");
             },
             [](const ScalarSettings& x) { return x.customLegendTitle() == qln::Str("Heat"); }},
            {"empty title is automatic", [](ScalarSettings& x) { x.setCustomLegendTitle(""); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return l.GetAutoDescription(); },
             [](const ScalarSettings& x) { return x.customLegendTitle().isEmpty(); }},
            {"marker", [](ScalarSettings& x) { x.addColorMarker(ScalarSettings::BELOW, qln::Color3f(0, 1, 0), "low"); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return l.CustomMarkerCount() == 1; },
             [](const ScalarSettings& x) {
                 return x.colorMarkerCount() == 1 && x.colorMarkerPosition(0) == ScalarSettings::BELOW &&
                        ugSameColor(x.colorMarkerColor(0), qln::Color3f(0, 1, 0)) && x.colorMarkerDescription(0) == qln::Str("low");
             }},
            {"marker position outside is below",
             [](ScalarSettings& x) { x.addColorMarker(ScalarSettings::MarkerPosition(5), qln::Color3f(1, 0, 0), "odd"); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return l.CustomMarkerCount() == 2; },
             [](const ScalarSettings& x) {
                 // The count of 2 and the index 1 include the marker added by the row before:
                 // markers are appended, not replaced. Position 5 is no enumerator and reads back
                 // as BELOW.
                 return x.colorMarkerCount() == 2 && x.colorMarkerPosition(1) == ScalarSettings::BELOW &&
                        x.colorMarkerDescription(1) == qln::Str("odd");
             }},
            {"marker boxes", [](ScalarSettings& x) { x.setColorMarkerBoxHeight(30); x.setColorMarkerMargin(4); },
             [](const KRScalarSettings&, const KRColorLegend& l) {
                 // The API takes whole numbers while the engine holds floats. 30 and 4 are exact
                 // as floats, so plain equality works.
                 return l.GetMarkerBoxHeight() == 30.0f && l.GetMarkerVerticalMargin() == 4.0f;
             },
             [](const ScalarSettings& x) { return x.colorMarkerBoxHeight() == 30 && x.colorMarkerMargin() == 4; }},
            {"numbers", [](ScalarSettings& x) { x.setNumericFormat('e'); x.setNumericPrecision(3); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return l.GetNumericFormat() == 'e' && l.GetNumericPrecision() == 3; },
             [](const ScalarSettings& x) { return x.numericFormat() == 'e' && x.numericPrecision() == 3; }},
            {"scaling", [](ScalarSettings& x) { x.setNumericScaling(2, 10); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return l.ConvertValueUserScaling(1) == 12; },
             [](const ScalarSettings& x) { return x.numericScalingConstant() == 2 && x.numericScalingFirstDegreeFactor() == 10; }},
            {"tick flags", [](ScalarSettings& x) {
                 // Label skipping and uniform tick spacing start out true in new settings, so they
                 // are set to false here; a setter that did nothing would be noticed.
                 x.setForceTickMarkLinesToCoverLegend(true);
                 x.setDrawLegendWithMinimumValueOnTop(true);
                 x.setSkipOverlappingTickMarkLabels(false);
                 x.setForceUniformTickMarkSpacing(false);
                 x.setForceUniformTextureLevels(true);
             },
             [](const KRScalarSettings&, const KRColorLegend& l) {
                 // The flag that makes tick lines cover the legend has a different name in the
                 // engine, GetDrawTickMarksInterpolatedLegendOverLegend. The other four names
                 // match their API counterparts.
                 return l.GetDrawTickMarksInterpolatedLegendOverLegend() && l.GetDrawLegendWithMinimumValueOnTop() &&
                        !l.GetSkipOverlappingTickMarkLabels() && !l.GetForceUniformTickMarkSpacing() &&
                        l.GetForceUniformTextureLevels();
             },
             [](const ScalarSettings& x) {
                 return x.forceTickMarkLinesToCoverLegend() && x.drawLegendWithMinimumValueOnTop() &&
                        !x.skipOverlappingTickMarkLabels() && !x.forceUniformTickMarkSpacing() && x.forceUniformTextureLevels();
             }},
            {"above/below markers auto", [](ScalarSettings& x) { x.setAboveBelowRangeColorMarkerVisibilityMode(ScalarSettings::AUTO); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return l.GetDrawAboveBelowColors() == KR_AUTO; },
             [](const ScalarSettings& x) { return x.aboveBelowRangeColorMarkerVisibilityMode() == ScalarSettings::AUTO; }},
            {"above/below markers always", [](ScalarSettings& x) { x.setAboveBelowRangeColorMarkerVisibilityMode(ScalarSettings::ALWAYS); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return l.GetDrawAboveBelowColors() == KR_ON; },
             [](const ScalarSettings& x) { return x.aboveBelowRangeColorMarkerVisibilityMode() == ScalarSettings::ALWAYS; }},
            {"tick position", [](ScalarSettings& x) { x.setTickMarksPosition(ScalarSettings::TOP); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return static_cast<int>(l.GetTickMarksPosition()) == 2; },
             [](const ScalarSettings& x) { return x.tickMarksPosition() == ScalarSettings::TOP; }},
            {"tick position outside", [](ScalarSettings& x) { x.setTickMarksPosition(ScalarSettings::TickMarksPosition(9)); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return static_cast<int>(l.GetTickMarksPosition()) == 2; },
             [](const ScalarSettings& x) { return x.tickMarksPosition() == ScalarSettings::TOP; }},
            {"label distance", [](ScalarSettings& x) { x.setTickMarkLabelsMinimumDistance(7); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return l.GetMinTickMarkTextDistance() == 7.0f; },
             [](const ScalarSettings& x) { return x.tickMarkLabelsMinimumDistance() == 7; }},
            {"direction", [](ScalarSettings& x) { x.setLegendDirection(ScalarSettings::HORIZONTAL); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return static_cast<int>(l.GetDirection()) == 0; },
             [](const ScalarSettings& x) { return x.legendDirection() == ScalarSettings::HORIZONTAL; }},
            {"direction outside", [](ScalarSettings& x) { x.setLegendDirection(ScalarSettings::LegendDirection(5)); },
             [](const KRScalarSettings&, const KRColorLegend& l) { return static_cast<int>(l.GetDirection()) == 0; },
             [](const ScalarSettings& x) { return x.legendDirection() == ScalarSettings::HORIZONTAL; }},
            {"zero range colour", [](ScalarSettings& x) { x.setSingleColorZeroRangeMode(qln::Color3f(0, 1, 0)); },
             [](const KRScalarSettings&, const KRColorLegend& l) {
                 KRByteColor c;
                 // The enabled test comes first because the colour is an output of that same call;
                 // && compares c after the call has had its chance to fill it.
                 return l.IsSingleColorZeroRangeModeEnabled(&c) && c == KRByteColor(0, 255, 0);
             },
             [](const ScalarSettings& x) {
                 qln::Color3f c;
                 return x.isSingleColorZeroRangeModeEnabled(&c) && ugSameColor(c, qln::Color3f(0, 1, 0));
             }},
    };
    // The object is not reset between rows, so each row is checked right after its own setter.
    // Later rows overwrite earlier values: the range 5 to 2 of the first row becomes 1 to 100 in
    // the logarithmic row.
    for (const UgScalarCase& c : cases)
    {
        c.set(*s);
        // Checking the engine before the getter separates the two directions: if this fails the
        // setter wrote wrongly, if just the next one fails the getter converts wrongly. EXPECT
        // lets the remaining rows run after a failure.
        EXPECT_TRUE(c.engineHolds(ugEngine(s), ugLegend(s))) << c.name;
        EXPECT_TRUE(c.readsBack(*s)) << c.name;
    }
}

// No update has run here, so these are the values a caller sees on settings fresh from the model.
// Changing one of these defaults changes what untouched settings show, and this test has to change
// with it.
TEST(UgScalarSettings, NewSettingsHaveTheModelDefaults)
{
    UgReaderModel m;
    ScalarSettings* s = m.model->scalarSettings(1);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(ScalarSettings::ALL_ITEMS, s->autoRangeMode());
    // The bounds are readable in automatic mode too, and before any update has computed a range
    // they read 0 and 1.
    EXPECT_EQ(0.0, s->rangeMinimum());
    EXPECT_EQ(1.0, s->rangeMaximum());
    EXPECT_EQ(ScalarSettings::AUTO, s->legendVisibilityMode());
    EXPECT_EQ(ScalarSettings::NEVER, s->aboveBelowRangeColorMarkerVisibilityMode());
    EXPECT_EQ(ScalarSettings::FOLLOW_LAYOUT, s->tickMarksPosition());
    EXPECT_EQ(ScalarSettings::VERTICAL, s->legendDirection());
    EXPECT_EQ('g', s->numericFormat());
    EXPECT_EQ(-1, s->numericPrecision());
    EXPECT_EQ(25u, s->legendBarWidth());
    EXPECT_TRUE(s->skipOverlappingTickMarkLabels());
    EXPECT_TRUE(s->forceUniformTickMarkSpacing());
    // Filled with a recognisable grey to show that the getter leaves its output alone when the
    // mode is off. If it wrote a colour anyway, the comparison after the call would fail.
    qln::Color3f untouched(0.25f, 0.25f, 0.25f);
    EXPECT_FALSE(s->isSingleColorZeroRangeModeEnabled(&untouched));
    EXPECT_EQ(qln::Color3f(0.25f, 0.25f, 0.25f), untouched);
    const ColorMapper* mapper = s->colorMapper();
    EXPECT_EQ(ColorMapper::FILLED_CONTOURS_UNIFORM, mapper->type());
    EXPECT_EQ(10u, mapper->numberOfFilledContoursColors());
    EXPECT_EQ(ColorMapper::NORMAL, mapper->colorScheme());
    EXPECT_FALSE(mapper->isAboveRangeMaskingEnabled());
    const ContourLines* lines = s->contourLines();
    // Bound contour lines start with 10 levels, whereas an object from the public constructor
    // reads 17, so this value shows that the model's own defaults were applied.
    EXPECT_EQ(10u, lines->levelCount());
    EXPECT_EQ(1u, lines->lineWidth());
    EXPECT_EQ(ContourLines::SINGLE, lines->colorMode());
    EXPECT_EQ(qln::Color3f(1, 1, 1), lines->singleColor());
}

TEST(UgScalarSettings, RegistryCreatesForScalarIdsOnly)
{
    UgReaderModel m;
    // Must come before any scalarSettings(1) call: this lookup does not create, while
    // scalarSettings does so for a scalar id.
    EXPECT_EQ(nullptr, m.model->existingScalarSettings(1));
    EXPECT_EQ(nullptr, m.model->scalarSettings(2)) << "2 is a vector result only";
    // The refused request for id 2 must leave no entry behind, or later lookups would find
    // settings for a result that is not a scalar.
    EXPECT_EQ(nullptr, m.model->existingScalarSettings(2));
    ScalarSettings* s = m.model->scalarSettings(1);
    // A repeated request returns the same object, so values set through one pointer are seen
    // through the other.
    EXPECT_EQ(s, m.model->scalarSettings(1));
    EXPECT_EQ(s, m.model->existingScalarSettings(1));
    // A model with no data source offers no scalars, so even id 1, accepted above, gives null.
    qln::PtrRef<UnstructGridModel> bare = new UnstructGridModel;
    EXPECT_EQ(nullptr, bare->scalarSettings(1));
}

TEST(UgScalarSettings, ValuesSetBeforeTheFirstUpdateSurviveIt)
{
    UgReaderModel m;
    ScalarSettings* s = m.model->scalarSettings(5);
    // The values set here differ from the defaults: -2 to 8 against 0 to 1, 4 levels against 10,
    // bar width 33 against 25. If the update replaced them with defaults, the later checks would
    // show it.
    s->setRange(-2, 8);
    s->colorMapper()->setColorScheme(ColorMapper::THERMAL_2);
    s->contourLines()->setLevelCount(4);
    s->setLegendBarWidth(33);
    m.model->modelSpec().setFringesResultId(5);
    m.model->modelSpec().setContourLinesResultId(5);
    m.model->modelSpec().setStateId(1);
    // ASSERT, because the frame set is dereferenced below and the checks have no meaning without a
    // completed update.
    ASSERT_TRUE(m.update());
    FrameSet* fs = m.model->m_pimpl->krFrameSet();
    const KRResultID id = m.model->m_pimpl->krResultId(1, 5);
    // Pointer identity is the point: the frame set has to use the very record the API object
    // writes to. With an equal copy, the values below would still match but later setters would no
    // longer reach the frame set.
    EXPECT_EQ(s->m_pimpl->krScalarSettings(), fs->GetScalarSettings(id));
    // The legend is kept by a separate handler, so its binding under the same result id is checked
    // on its own.
    EXPECT_EQ(s->m_pimpl->krColorLegend(), fs->GetLegendHandler()->Find(KRLegendType(0), id));
    EXPECT_EQ(s, m.model->existingScalarSettings(5));
    EXPECT_EQ(-2.0, s->rangeMinimum());
    EXPECT_EQ(8.0, s->rangeMaximum());
    EXPECT_EQ(ColorMapper::THERMAL_2, s->colorMapper()->colorScheme());
    EXPECT_EQ(4u, s->contourLines()->levelCount());
    EXPECT_EQ(33u, s->legendBarWidth());
    double min = 0, max = 0;
    // This is the range of the data, not the one set above. Had the two been mixed up, min would
    // be -2 and the first bound would fail.
    EXPECT_TRUE(m.model->scalarRange(5, &min, &max));
    EXPECT_LE(1.0, min);
    EXPECT_LE(min, max);
}

TEST(UgScalarSettings, EngineSettingsOfTheUpdateGetApiObjects)
{
    // The opposite direction to the test before: nobody asks for settings ahead of the update,
    // which creates the engine record itself. The lookup that follows does not create, so finding
    // an object shows that the update registered one.
    UgReaderModel m;
    m.model->modelSpec().setFringesResultId(1);
    m.model->modelSpec().setStateId(1);
    ASSERT_TRUE(m.update());
    ScalarSettings* s = m.model->existingScalarSettings(1);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(m.model->m_pimpl->krFrameSet()->GetScalarSettings(m.model->m_pimpl->krResultId(1, 1)),
              s->m_pimpl->krScalarSettings());
    EXPECT_NE(nullptr, s->m_pimpl->krColorLegend());
}

TEST(UgScalarSettings, ScalarInUseRules)
{
    UgReaderModel m;
    m.model->modelSpec().setFringesResultId(1);
    m.model->modelSpec().setContourLinesResultId(5);
    m.model->modelSpec().setStateId(1);
    ASSERT_TRUE(m.update());
    // The queries below follow changes to part settings, filtering and cutting planes with no
    // update in between, so the answer must come from the current state and not from one saved at
    // the last update.
    UnstructGridModelPrivate& p = *m.model->m_pimpl;
    EXPECT_TRUE(p.isScalarResultInUse(1));
    EXPECT_TRUE(p.isScalarResultInUse(5));
    EXPECT_FALSE(p.isScalarResultInUse(3)) << "not a scalar of the source";
    // Fringes are hidden on both parts before the check, so that no part is left drawing result 1,
    // although the model specification still names it.
    m.model->partSettings(0, 10)->setFringesVisible(false);
    m.model->partSettings(0, 20)->setFringesVisible(false);
    EXPECT_FALSE(p.isScalarResultInUse(1));
    // Filtering needs the scalar values to decide which elements to show, so it keeps the result
    // in use even with the fringes of both parts hidden.
    m.model->scalarSettings(1)->setFringesElementFilteringVisibleRange(0, 1);
    EXPECT_TRUE(p.isScalarResultInUse(1)) << "filtering counts as use";
    // Contour lines have their own visibility flag per part. Hiding the fringes above did not
    // touch it, so result 5 needs this separate step.
    m.model->partSettings(0, 10)->setContourLinesVisible(false);
    m.model->partSettings(0, 20)->setContourLinesVisible(false);
    EXPECT_FALSE(p.isScalarResultInUse(5));
    // A scalar only mapped on a cutting plane is in use.
    KRCutPlaneManager* planes = p.krFrameSet()->GetCutPlaneManager();
    zvl::ref<KRCutPlaneParameters> parameters = new KRCutPlaneParameters;
    zvl::ref<KRCutPlaneAttributes> attributes = new KRCutPlaneAttributes;
    // Result 5 was just found not in use, so the plane's mapping is what turns the next answer to
    // true.
    parameters->SetMapScalarID(p.krResultId(1, 5));
    planes->Add(parameters.p(), attributes.p());
    EXPECT_TRUE(p.isScalarResultInUse(5));
}

TEST(UgScalarSettings, LogarithmicReplaysCustomStopsOnlyOnAContinuousMapper)
{
    UgReaderModel m;
    ScalarSettings* s = m.model->scalarSettings(1);
    ColorMapper* mapper = s->colorMapper();
    s->setRange(1, 100);
    // The mapper has to be continuous before it takes custom stops, because setting them checks
    // the type.
    mapper->setTypeContinuous();
    // Values and colours pair up by position: 1 is blue, 10 is green and 100 is red. The values
    // are positive, as a logarithmic mapping requires.
    mapper->setCustomContinuousColorsAtValues({1, 10, 100}, {qln::Color3f(0, 0, 1), qln::Color3f(0, 1, 0), qln::Color3f(1, 0, 0)});
    s->setLogarithmicMapping(true);
    // The legend counts segments, not stops: 1 to 10 and 10 to 100 are two levels, and adding one
    // gives the three stops.
    EXPECT_EQ(3, ugLegend(s).GetNumLevels() + 1) << "three stops, two segments";
    // The mended fault: a mapper that holds stops but is no longer
    // continuous is not replayed (the replay would fail its type check).
    mapper->setTypeFilledContoursUniform(4);
    // Created just before the toggle, so the count covers what the toggle and later calls report
    // and nothing from the setup.
    ugtest::ContinueAndRecord record;
    s->setLogarithmicMapping(false);
    EXPECT_EQ(0u, record.count()) << record.all();
    EXPECT_EQ(4u, mapper->numberOfFilledContoursColors());
    // Changing the type does not discard the stops. Code that decides whether to replay them must
    // therefore look at the type as well as at whether stops exist.
    EXPECT_EQ(3u, mapper->customContinuousValues().size());
}

TEST(UgScalarSettings, InvalidInputIsReported)
{
    UgReaderModel m;
    ScalarSettings* s = m.model->scalarSettings(1);
    // Has to exist before the first invalid call, since it collects the reports and lets the test
    // carry on after them.
    ugtest::ContinueAndRecord record;
    s->setLegendTextColor(qln::Color3f(1.5f, 0, 0));
    // The condition and the message are matched as text, so rewording either in the check behind
    // the setter breaks this test.
    EXPECT_TRUE(record.has("color.isValid()", "Invalid color specified. All components must be in the 0.0 to 1.0 range."));
    // Emptied so that the next expectation cannot be met by a report from the colour call.
    record.clear();
    s->setAutoRangeMode(ScalarSettings::AutoRangeMode(3));
    EXPECT_TRUE(record.has("0")) << record.all();
    // The rejected value 3 leaves the mode at ALL_ITEMS, which is also the default of new
    // settings.
    EXPECT_EQ(ScalarSettings::ALL_ITEMS, s->autoRangeMode());
}

// The mended fault: objects of the public constructors are bound to no
// engine records; their use is reported and changes nothing.
TEST(UgScalarSettings, UnboundObjectsReportAndReadDefaults)
{
    ugtest::ContinueAndRecord record;
    qln::PtrRef<ScalarSettings> s = new ScalarSettings;
    s->setRange(3, 4);
    // One setRange call yields two reports because it needs both records: the automatic flag is in
    // the scalar settings, the bounds are in the legend.
    EXPECT_TRUE(record.has("m_krScalarSettings.notNull()"));
    EXPECT_TRUE(record.has("m_krColorLegend.notNull()"));
    EXPECT_EQ(ScalarSettings::ALL_ITEMS, s->autoRangeMode());
    // Checks just that the 3 was not kept; the value an unbound object returns instead is left
    // open.
    EXPECT_NE(3.0, s->rangeMinimum());
    qln::PtrRef<ContourLines> lines = new ContourLines;
    // The condition expected next has the same text as one reported by setRange above. Without
    // clearing, the check would pass on the old entry.
    record.clear();
    lines->setLevelCount(3);
    EXPECT_TRUE(record.has("m_krScalarSettings.notNull()"));
    // 17 is the fallback of an unbound object, not the 10 a model assigns, and it shows that the 3
    // was dropped.
    EXPECT_EQ(17u, lines->levelCount());
    qln::PtrRef<ColorMapper> mapper = new ColorMapper;
    record.clear();
    mapper->setColorScheme(ColorMapper::THERMAL_1);
    // The mapper depends on the legend record, while contour lines depend on the scalar settings
    // record, hence the different condition.
    EXPECT_TRUE(record.has("m_krColorLegend.notNull()"));
    EXPECT_EQ(ColorMapper::NORMAL, mapper->colorScheme());
}

TEST(UgContourLines, SettersWriteTheEngineRecord)
{
    UgReaderModel m;
    ScalarSettings* s = m.model->scalarSettings(1);
    ContourLines* lines = s->contourLines();
    // Held as a reference so that the checks below see each write. A copy taken here would keep
    // the values from before the first setter.
    const KRContourLines& engine = ugEngine(s).GetContourLines();
    // Zero levels is a valid count and is stored as it is, not raised to one or replaced by the
    // default 10.
    lines->setLevelCount(0);
    EXPECT_EQ(0, engine.GetNumLevels());
    EXPECT_EQ(0u, lines->levelCount());
    // The engine count is a 32-bit int, so larger values are clamped to 2147483647. A plain cast
    // would keep the low 32 bits of 2^40, which are all zero, and silently give no levels. The
    // shift needs a 64-bit size_t.
    lines->setLevelCount(size_t(1) << 40);
    EXPECT_EQ(2147483647, engine.GetNumLevels());
    lines->setLineWidth(3);
    EXPECT_EQ(3, engine.GetLineWidth());
    EXPECT_EQ(3u, lines->lineWidth());
    lines->setColorMode(ContourLines::COLOR_BY_SCALAR);
    EXPECT_EQ(KR_CONTOUR_LINES_LEGEND_COLORS, engine.GetColorMode());
    EXPECT_EQ(ContourLines::COLOR_BY_SCALAR, lines->colorMode());
    // The mode was COLOR_BY_SCALAR just before, so reading SINGLE shows that an unknown value
    // falls back to SINGLE and is not simply ignored.
    lines->setColorMode(ContourLines::ColorMode(4));
    EXPECT_EQ(KR_CONTOUR_LINES_SINGLE_COLOR, engine.GetColorMode());
    EXPECT_EQ(ContourLines::SINGLE, lines->colorMode());
    lines->setSingleColor(qln::Color3f(0.5f, 0, 1));
    // Components are rounded to bytes: 0.5 becomes 128, 0 stays 0 and 1 becomes 255. The getter
    // then returns 128/255 for the first, not 0.5.
    EXPECT_EQ(KRByteColor(128, 0, 255), engine.GetSingleColor());
    EXPECT_EQ(qln::Color3f(128.0f / 255.0f, 0, 1), lines->singleColor());
}
