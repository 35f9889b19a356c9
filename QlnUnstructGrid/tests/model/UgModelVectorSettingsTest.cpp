// Vector settings: every setter read back through the engine field it
// writes, the single-precision defaults, the enumeration tables, the
// registry, settings made before the first update kept under the id the
// update uses, and the settings of no model.

#include "UgModelTestSupport.h"

#include "Model/qlnUgVectorSettings_p.h"
#include "qlnUgModelSpec.h"
#include "Model/qlnUgUnstructGridModel_p.h"
#include "qlnUgVectorSettings.h"

#include "DisplayModel/KROVectorSettings.h"

#include <functional>
#include <vector>

using namespace qln::ug;
using ugtest::UgReaderModel;

namespace {

// One row of the table: a change made through the public setters, then two independent checks of
// it. engineHolds looks at the engine record itself and readsBack goes through the public getters,
// so a setter and getter that agree with each other but miss the engine field still fail.
struct UgVectorCase
{
    // Printed when a check fails, since all rows share the same two EXPECT lines.
    const char* name;
    std::function<void(VectorSettings&)> set;
    std::function<bool(const KRVectorSettings&)> engineHolds;
    std::function<bool(const VectorSettings&)> readsBack;
};

} // namespace

TEST(UgVectorSettings, SettersWriteTheEngineRecordAndReadBack)
{
    UgReaderModel m;
    // Every row below works on this one object, so a value set by one row is still there for the
    // next.
    VectorSettings* v = m.model->vectorSettings(2);
    ASSERT_NE(nullptr, v);
    // The order of the rows matters. Several check that a value from an earlier row survived, and
    // those passing an out-of-range enumerator follow a row that set a non-fallback value. The
    // colour mode, for instance, is COLOR_BY_FRINGES before ColorMode(6) is passed, so ending at
    // SINGLE proves the setter wrote the fallback and did not just ignore the call. Moving or
    // removing a row can break or weaken the ones after it.
    const std::vector<UgVectorCase> cases = {
            {"absolute", [](VectorSettings& x) { x.setScaleFactor(VectorSettings::ABSOLUTE, 3); },
             [](const KRVectorSettings& e) { return !e.IsAutoscalingEnabled() && e.GetVectorScaleFactor() == 3; },
             [](const VectorSettings& x) { return x.scaleMode() == VectorSettings::ABSOLUTE && x.scaleFactor() == 3; }},
            {"relative keeps the absolute factor", [](VectorSettings& x) { x.setScaleFactor(VectorSettings::RELATIVE, 0.1); },
             [](const KRVectorSettings& e) {
                 // The engine keeps two separate numbers, and the mode picks which one
                 // setScaleFactor writes. RELATIVE 0.1 goes to the extent ratio, while the
                 // absolute factor stays at the 3 from the row before.
                 return e.IsAutoscalingEnabled() && e.GetMaxVectorModelExtentRatio() == 0.1 && e.GetVectorScaleFactor() == 3;
             },
             [](const VectorSettings& x) { return x.scaleMode() == VectorSettings::RELATIVE && x.scaleFactor() == 0.1; }},
            {"scale mode outside is absolute", [](VectorSettings& x) { x.setScaleFactor(VectorSettings::ScaleMode(5), 4); },
             [](const KRVectorSettings& e) {
                 // ScaleMode(5) names no mode and is handled as ABSOLUTE: autoscaling goes off, 4
                 // replaces 3 as the absolute factor, and the ratio keeps its 0.1.
                 return !e.IsAutoscalingEnabled() && e.GetVectorScaleFactor() == 4 && e.GetMaxVectorModelExtentRatio() == 0.1;
             },
             [](const VectorSettings& x) { return x.scaleMode() == VectorSettings::ABSOLUTE && x.scaleFactor() == 4; }},
            {"world coordinates", [](VectorSettings& x) { x.setResultInLocalCoordinates(false); },
             [](const KRVectorSettings& e) { return !e.GetLocalCoordinates(); },
             [](const VectorSettings& x) { return !x.resultInLocalCoordinates(); }},
            {"by fringes", [](VectorSettings& x) { x.setColorMode(VectorSettings::COLOR_BY_FRINGES); },
             [](const KRVectorSettings& e) { return e.GetColorMode() == KR_VECTOR_COLOR_SCALAR_LEGEND; },
             [](const VectorSettings& x) { return x.colorMode() == VectorSettings::COLOR_BY_FRINGES; }},
            {"colour mode outside", [](VectorSettings& x) { x.setColorMode(VectorSettings::ColorMode(6)); },
             [](const KRVectorSettings& e) { return e.GetColorMode() == KR_VECTOR_COLOR_SINGLE; },
             [](const VectorSettings& x) { return x.colorMode() == VectorSettings::SINGLE; }},
            {"colour", [](VectorSettings& x) { x.setSingleVectorColor(qln::Color3f(0, 0, 1)); },
             [](const KRVectorSettings& e) { return e.GetColor() == KRByteColor(0, 0, 255); },
             [](const VectorSettings& x) { return x.singleVectorColor() == qln::Color3f(0, 0, 1); }},
            {"line width", [](VectorSettings& x) { x.setSimpleVectorLineWidth(4); },
             [](const KRVectorSettings& e) { return e.GetSimpleVectorLineWidth() == 4; },
             [](const VectorSettings& x) { return x.simpleVectorLineWidth() == 4; }},
            {"symmetric", [](VectorSettings& x) { x.setVectorType(VectorSettings::SYMMETRIC_ARROW); },
             [](const KRVectorSettings& e) { return e.GetVectorType() == 101; },
             [](const VectorSettings& x) { return x.vectorType() == VectorSettings::SYMMETRIC_ARROW; }},
            {"reverse", [](VectorSettings& x) { x.setVectorType(VectorSettings::REVERSE_SYMMETRIC_ARROW); },
             [](const KRVectorSettings& e) { return e.GetVectorType() == 102; },
             [](const VectorSettings& x) { return x.vectorType() == VectorSettings::REVERSE_SYMMETRIC_ARROW; }},
            {"type outside", [](VectorSettings& x) { x.setVectorType(VectorSettings::VectorType(8)); },
             [](const KRVectorSettings& e) { return e.GetVectorType() == 1; },
             [](const VectorSettings& x) { return x.vectorType() == VectorSettings::ARROW; }},
            {"simple", [](VectorSettings& x) { x.setDrawMode(VectorSettings::SIMPLE); },
             [](const KRVectorSettings& e) { return e.GetDrawMode() == KR_VECTOR_DRAW_SIMPLE_LINES; },
             [](const VectorSettings& x) { return x.drawMode() == VectorSettings::SIMPLE; }},
            {"draw mode outside", [](VectorSettings& x) { x.setDrawMode(VectorSettings::DrawMode(3)); },
             [](const KRVectorSettings& e) { return e.GetDrawMode() == KR_VECTOR_DRAW_ARROWS; },
             [](const VectorSettings& x) { return x.drawMode() == VectorSettings::NORMAL; }},
            {"clamping", [](VectorSettings& x) { x.setClampingRange(1, 2); },
             [](const KRVectorSettings& e) { return e.IsClampingEnabled() && e.GetClampRange().max == 2; },
             [](const VectorSettings& x) {
                 // The engine check of this row covers the maximum; the minimum is checked in the
                 // engine by the next row, which also shows that disabling clamping leaves the
                 // range in place.
                 return x.isClampingEnabled() && x.clampingRangeMinimum() == 1 && x.clampingRangeMaximum() == 2;
             }},
            {"clamping off", [](VectorSettings& x) { x.disableClamping(); },
             [](const KRVectorSettings& e) { return !e.IsClampingEnabled() && e.GetClampRange().min == 1; },
             [](const VectorSettings& x) { return !x.isClampingEnabled(); }},
            {"filtering", [](VectorSettings& x) { x.setLengthFilteringRange(0.5, 4); },
             [](const KRVectorSettings& e) { return e.IsFilteringEnabled() && e.GetVisibleRange().min == 0.5; },
             [](const VectorSettings& x) {
                 // Same pattern as clamping: the next row switches filtering off and expects the
                 // engine to still hold the maximum of 4.
                 return x.isLengthFilteringEnabled() && x.lengthFilteringMinimum() == 0.5 && x.lengthFilteringMaximum() == 4;
             }},
            {"filtering off", [](VectorSettings& x) { x.disableLengthFiltering(); },
             [](const KRVectorSettings& e) { return !e.IsFilteringEnabled() && e.GetVisibleRange().max == 4; },
             [](const VectorSettings& x) { return !x.isLengthFilteringEnabled(); }},
            {"proportions", [](VectorSettings& x) {
                 // The three proportions get different values, so a setter wired to the wrong
                 // engine field would be caught.
                 x.setArrowShaftRelativeRadius(0.05);
                 x.setArrowHeadRelativeRadius(0.1);
                 x.setArrowHeadRelativeLength(0.3);
             },
             [](const KRVectorSettings& e) {
                 // Exact comparison with 0.05 and 0.1 holds only if the values stay in double
                 // precision. Passing through a float would turn 0.05 into about 0.0500000007.
                 return e.GetShaftRelativeRadius() == 0.05 && e.GetHeadRelativeRadius() == 0.1 && e.GetHeadRelativeLength() == 0.3;
             },
             [](const VectorSettings& x) {
                 return x.arrowShaftRelativeRadius() == 0.05 && x.arrowHeadRelativeRadius() == 0.1 &&
                        x.arrowHeadRelativeLength() == 0.3;
             }},
            {"interior", [](VectorSettings& x) { x.setShowInteriorVectors(true); },
             [](const KRVectorSettings& e) { return !e.GetShowReferencedNodesOnly(); },
             [](const VectorSettings& x) { return x.showInteriorVectors(); }},
            {"thinning", [](VectorSettings& x) { x.setDrawSkipBy(3); x.setDrawMaximumCount(500); },
             [](const KRVectorSettings& e) { return e.GetDrawSkipBy() == 3 && e.GetDrawMaxCount() == 500; },
             [](const VectorSettings& x) { return x.drawSkipBy() == 3 && x.drawMaximumCount() == 500; }},
    };
    // The checks are EXPECT, so a failing row does not stop the table, but later rows that build
    // on its values may then fail too. Look at the first reported name first.
    for (const UgVectorCase& c : cases)
    {
        c.set(*v);
        // Reaches past the public class to the engine record that the setters write.
        EXPECT_TRUE(c.engineHolds(*v->m_pimpl->krVectorSettings())) << c.name;
        EXPECT_TRUE(c.readsBack(*v)) << c.name;
    }
}

TEST(UgVectorSettings, DefaultsAreTheEngineSinglePrecisionValues)
{
    UgReaderModel m;
    const VectorSettings* v = m.model->vectorSettings(2);
    ASSERT_NE(nullptr, v);
    // The mode decides what scaleFactor() returns, so the next value is the relative ratio and not
    // the absolute factor.
    EXPECT_EQ(VectorSettings::RELATIVE, v->scaleMode());
    // This is 0.2 as a float widened to double. Writing 0.2 here would fail, because the
    // comparison is exact and the double nearest to 0.2 is a different number.
    EXPECT_EQ(0.20000000298023224, v->scaleFactor());
    EXPECT_EQ(0.02500000037252903, v->arrowShaftRelativeRadius());
    EXPECT_EQ(0.08500000089406967, v->arrowHeadRelativeRadius());
    // 0.25 is a power of two and exact in both precisions, so it needs no long form like the radii
    // above.
    EXPECT_EQ(0.25, v->arrowHeadRelativeLength());
    EXPECT_TRUE(v->resultInLocalCoordinates());
    EXPECT_EQ(VectorSettings::SINGLE, v->colorMode());
    EXPECT_EQ(VectorSettings::ARROW, v->vectorType());
    EXPECT_FALSE(v->showInteriorVectors());
    EXPECT_EQ(0u, v->drawSkipBy());
}

TEST(UgVectorSettings, RegistryCreatesForVectorIdsOnly)
{
    UgReaderModel m;
    EXPECT_EQ(nullptr, m.model->vectorSettings(1)) << "1 is a scalar result only";
    // Must come before the first vectorSettings(2) call, which creates the entry. It shows that
    // the existing-only lookup returns null and creates nothing.
    EXPECT_EQ(nullptr, m.model->existingVectorSettings(2));
    VectorSettings* v = m.model->vectorSettings(2);
    // A second request returns the same object, so callers may hold on to the pointer and see each
    // other's changes.
    EXPECT_EQ(v, m.model->vectorSettings(2));
    EXPECT_EQ(v, m.model->existingVectorSettings(2));
}

// The mended fault: settings made before the first update carry the id the
// update asks the frame set for, so they are the ones the vectors use.
TEST(UgVectorSettings, SettingsMadeBeforeTheFirstUpdateAreUsedByIt)
{
    UgReaderModel m;
    VectorSettings* v = m.model->vectorSettings(2);
    // 7 differs from the default, so finding it after the update proves these settings were kept
    // and not replaced by fresh ones.
    v->setScaleFactor(VectorSettings::ABSOLUTE, 7);
    m.model->modelSpec().setVectorResultId(2);
    m.model->modelSpec().setStateId(1);
    // ASSERT, because the checks below read the state the update leaves behind.
    ASSERT_TRUE(m.update());
    UnstructGridModelPrivate& p = *m.model->m_pimpl;
    const KRResultID id = p.krResultId(2, 2);
    EXPECT_EQ(id, v->m_pimpl->krVectorSettings()->GetResultID());
    // Compares addresses, not contents: the frame set must hold the very record the settings
    // object writes to, or later setter calls would not reach the drawn vectors.
    EXPECT_EQ(v->m_pimpl->krVectorSettings(), p.krFrameSet()->GetVectorSettings(id));
    EXPECT_EQ(v, m.model->existingVectorSettings(2));
    EXPECT_EQ(7.0, v->scaleFactor());
    double min = 0, max = 0;
    EXPECT_TRUE(m.model->vectorRange(2, &min, &max));
    // Equal ends are allowed, as when all vectors have the same length.
    EXPECT_LE(min, max);
}

TEST(UgVectorSettings, InvalidInputAndUnboundObjectsAreReported)
{
    UgReaderModel m;
    VectorSettings* v = m.model->vectorSettings(2);
    // Has to exist before the first invalid call, so that failed checks are recorded and the test
    // runs on past them.
    ugtest::ContinueAndRecord record;
    v->setSimpleVectorLineWidth(0);
    EXPECT_TRUE(record.has("width > 0", "Invalid simple vector line width specified. Need to be greater than 0."));
    // Cleared between cases so that a match can come only from the call just made.
    record.clear();
    // One component below 0 is enough to make the colour invalid.
    v->setSingleVectorColor(qln::Color3f(0, -1, 0));
    EXPECT_TRUE(record.has("color.isValid()", "Invalid color specified. All components must be in the 0.0 to 1.0 range."));
    record.clear();
    // Created directly and not through a model, so it has no engine record to write to.
    qln::PtrRef<VectorSettings> unbound = new VectorSettings;
    unbound->setScaleFactor(VectorSettings::ABSOLUTE, 5);
    EXPECT_TRUE(record.has("m_krVectorSettings.notNull()"));
    // The setter asked for ABSOLUTE, yet the getter answers RELATIVE: the call changed nothing,
    // and reading an unbound object gives the default mode.
    EXPECT_EQ(VectorSettings::RELATIVE, unbound->scaleMode());
    double min = 0, max = 0;
    record.clear();
    // Both output pointers are required; a null one makes the call report the failed condition and
    // return false.
    EXPECT_FALSE(m.model->vectorRange(2, nullptr, &max));
    EXPECT_TRUE(record.has("min && max"));
    EXPECT_EQ(0.0, min);
}
