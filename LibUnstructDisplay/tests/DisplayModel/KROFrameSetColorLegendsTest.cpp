/*
 * Checks how a frame set picks its colour legends: the current legend kind, the result ids that
 * call for a legend, and the order in which legends are drawn. The answers depend on the part
 * slots, the frame generator and the feature managers, so a test sets those up first and then
 * asks. SetColorLegendParts fills the part slots from a short table, and DrawOrderModel prepares a
 * frame set with six generated legends. Its Order turns the drawn list into text, so "P37" means
 * the part legend, then results 3 and 7.
 */
#include "AssertTestSupport.h"

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "Foundation/KROResultIDArray.h"
#include "DisplayModel/KROScalarAttributes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The kinds are written as numbers here, and the iExpected column of the first test compares
// against the same 0, 1 and 2.
const KRLegendType kDrawOrderScalarType = static_cast<KRLegendType>(0);
const KRLegendType kDrawOrderItemType = static_cast<KRLegendType>(1);
const KRLegendType kDrawOrderPartType = static_cast<KRLegendType>(2);

// Fringe settings of one part slot. The type counts apart from the flags: item colours select the
// item legend even with bFringes false.
struct ColorLegendPartFringes
{
    KRFringesDisplayType type;
    bool bFringes;
    bool bContourLines;
};

void SetColorLegendParts(KRFrameSet* pFrameSet, const std::vector<ColorLegendPartFringes>& parts)
{
    // The slots must exist before they are fetched by index below. An empty list leaves no slots,
    // which the "no parts" case relies on.
    pFrameSet->SetNumParts(int(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i)
    {
        KRFrameSetPartAttributes* pAttributes = pFrameSet->GetPartAttributes(int(i));
        pAttributes->SetFrameSetPartIdent(KRFrameSetPartIdent(0, int(i)));
        pAttributes->GetScalarAttributes().SetFringesType(parts[i].type);
        pAttributes->GetScalarAttributes().SetFringes(parts[i].bFringes);
        pAttributes->GetScalarAttributes().SetContourLines(parts[i].bContourLines);
    }
}

std::vector<KRResultID> ColorLegendIds(const KRResultIDArray& a)
{
    // Copying into a vector lets a single EXPECT_EQ compare length, order and repeated ids
    // together.
    std::vector<KRResultID> out;
    for (int i = 0; i < a.GetNumItems(); ++i) out.push_back(a.Get(i));
    return out;
}

} // namespace

// Item colours win as soon as one part asks for them, with fringes on or off. An automatic part
// with fringes on gives the item legend if the generator has an item colour source, else the
// scalar legend if there is a fringe result. Explicit result and node average parts give the
// scalar legend even with fringe id -1. Whatever is left, including no parts at all, falls back to
// the part legend.
TEST(FrameSetColorLegends, CurrentLegendTypeFollowsPartsAndItemColourSource)
{
    struct Case
    {
        const char* name;
        std::vector<ColorLegendPartFringes> parts;
        KRItemColorSource source;
        int iFringe;
        int iExpected;
    };
    // In the last row the first part alone would give 0, yet the answer is 1, so the search may
    // not stop at the first part that shows a result.
    const Case cases[] = {
        {"no parts", {}, KR_ITEM_COLOR_SOURCE_ELEMENT_SETS, 5, 2},
        {"item colours with fringes off", {{KR_FRINGES_ITEM_COLORS, false, false}}, KR_ITEM_COLOR_SOURCE_NONE, 5, 1},
        {"auto with item colours", {{KR_FRINGES_AUTO, true, false}}, KR_ITEM_COLOR_SOURCE_ELEMENT_SETS, 5, 1},
        {"auto with a fringe result", {{KR_FRINGES_AUTO, true, false}}, KR_ITEM_COLOR_SOURCE_NONE, 5, 0},
        {"auto without a fringe result", {{KR_FRINGES_AUTO, true, false}}, KR_ITEM_COLOR_SOURCE_NONE, -1, 2},
        {"auto with fringes off", {{KR_FRINGES_AUTO, false, false}}, KR_ITEM_COLOR_SOURCE_ELEMENT_SETS, 5, 2},
        {"result", {{KR_FRINGES_RESULT, true, false}}, KR_ITEM_COLOR_SOURCE_NONE, -1, 0},
        {"node average", {{KR_FRINGES_NODE_AVERAGE, true, false}}, KR_ITEM_COLOR_SOURCE_NONE, -1, 0},
        {"result with fringes off", {{KR_FRINGES_RESULT, false, false}}, KR_ITEM_COLOR_SOURCE_NONE, 5, 2},
        {"none", {{KR_FRINGES_NONE, true, false}}, KR_ITEM_COLOR_SOURCE_ELEMENT_SETS, 5, 2},
        {"a later part asks for item colours",
         {{KR_FRINGES_RESULT, true, false}, {KR_FRINGES_ITEM_COLORS, false, false}},
         KR_ITEM_COLOR_SOURCE_NONE,
         5,
         1},
    };
    for (const Case& c : cases)
    {
        // All rows share one EXPECT line, so the trace is what names the failing row.
        SCOPED_TRACE(c.name);
        zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
        SetColorLegendParts(frameSet.p(), c.parts);
        frameSet->GetGenerator()->SetItemColorSource(c.source);
        // An iFringe of -1 stands for "no fringe result"; it decides the outcome for automatic
        // parts but not for explicit result parts.
        frameSet->GetGenerator()->SetFringeResultID(KRResultID(c.iFringe, -1));
        EXPECT_EQ(c.iExpected, int(frameSet->GetCurrentLegendType()));
    }
}

// With the flag true the list starts with the fringe result, the fringe overrides and the contour
// result, followed by the feature results; with false it holds the feature results alone. Features
// come in the order isosurface, cutting plane, particle trace, whatever order they were created
// in.
TEST(FrameSetColorLegends, ResultIDsListModelResultsFirstAndNoNegativeIds)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRFrameGenerator& generator = *frameSet->GetGenerator();
    generator.SetFringeResultID(KRResultID(4, -1));
    // This override repeats the fringe result 4. Model results are listed without merging, so 4
    // appears twice at the head of the full list.
    generator.SetOverridePartFringesResultID(KRFrameSetPartIdent(0, 1), KRResultID(4, -1));
    generator.SetOverridePartFringesResultID(KRFrameSetPartIdent(0, 2), KRResultID(6, -1));
    generator.SetContourLinesResultID(KRResultID(9, -1));
    KRCutPlaneManager* pPlanes = frameSet->GetCutPlaneManager();
    pPlanes->GetParameters(pPlanes->Add(-1, false))->SetMapScalarID(KRResultID(7, -1));
    // A second plane that maps no result; its -1 must not reach the list.
    pPlanes->GetParameters(pPlanes->Add(-1, false))->SetMapScalarID(KRResultID(-1, -1));
    KRIsoSurfaceManager* pIso = frameSet->GetIsoSurfaceManager();
    const int iIso = pIso->Add(-1, false);
    // The result an isosurface is computed from draws no legend.
    pIso->SetIsoScalarID(iIso, KRResultID(22, -1));
    pIso->GetParameters(iIso)->SetMapScalarID(KRResultID(8, -1));
    zvl::ref<KRParticleTraceGroup> group = new KRParticleTraceGroup;
    // The trace group maps 4 as well. It is listed when features are asked for alone, but adds
    // nothing to the full list, where 4 is already present.
    group->SetMapScalarID(KRResultID(4, -1));
    frameSet->GetParticleTraceManager()->AddGroup(group.p());

    KRResultIDArray ids;
    // A stale entry: the call has to replace the contents of the array, so 99 may not survive.
    ids.AddGrow(KRResultID(99, -1));
    frameSet->GetColorLegendResultIDs(&ids, false);
    EXPECT_EQ((std::vector<KRResultID>{KRResultID(8, -1), KRResultID(7, -1), KRResultID(4, -1)}), ColorLegendIds(ids));
    frameSet->GetColorLegendResultIDs(&ids, true);
    EXPECT_EQ((std::vector<KRResultID>{KRResultID(4, -1), KRResultID(4, -1), KRResultID(6, -1), KRResultID(9, -1),
                                       KRResultID(8, -1), KRResultID(7, -1)}),
              ColorLegendIds(ids));
    // The contour result is a model result, so this covers the negative id on that path too, after
    // the cutting plane covered it for features.
    generator.SetContourLinesResultID(KRResultID(-1, -1));
    frameSet->GetColorLegendResultIDs(&ids, true);
    EXPECT_EQ(-1, ids.Find(KRResultID(-1, -1)));
    asserttest::expectAssertRefused([&] { frameSet->GetColorLegendResultIDs(nullptr, true); }, "paResultIDs",
                                    nullptr, asserttest::MessagePlace::Anywhere);
}

namespace {

// Fringe result 3, contour lines of 9, result 7 only mapped by a cutting
// plane, result 5 used by nothing; one generated legend of each kind.
struct DrawOrderModel
{
    // The model holds a reference to the frame set. The legend pointers below are plain pointers
    // that hold none, so they are used only while the model lives.
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    KRColorLegend* pPart = nullptr;
    KRColorLegend* pItem = nullptr;
    KRColorLegend* p3 = nullptr;
    KRColorLegend* p5 = nullptr;
    KRColorLegend* p7 = nullptr;
    KRColorLegend* p9 = nullptr;

    DrawOrderModel()
    {
        KRFrameGenerator& generator = *frameSet->GetGenerator();
        generator.SetFringeResultID(KRResultID(3, -1));
        generator.SetContourLinesResultID(KRResultID(9, -1));
        KRCutPlaneManager* pPlanes = frameSet->GetCutPlaneManager();
        pPlanes->GetParameters(pPlanes->Add(-1, false))->SetMapScalarID(KRResultID(7, -1));
        // Added out of id order: the draw order sorts them.
        p9 = Add(kDrawOrderScalarType, KRResultID(9, -1));
        p7 = Add(kDrawOrderScalarType, KRResultID(7, -1));
        pItem = Add(kDrawOrderItemType, KR_NO_RESULT_ID);
        p5 = Add(kDrawOrderScalarType, KRResultID(5, -1));
        p3 = Add(kDrawOrderScalarType, KRResultID(3, -1));
        pPart = Add(kDrawOrderPartType, KR_NO_RESULT_ID);
    }
    // Creates, configures, registers and generates one legend. Generation must succeed, because
    // the draw order leaves out a legend that has been freed.
    KRColorLegend* Add(KRLegendType type, const KRResultID& id)
    {
        KRColorLegend* pLegend = frameSet->CreateColorLegend();
        pLegend->SetType(type);
        pLegend->SetTypeID(id);
        // Item and part legends carry no result id, so they are given two explicit levels before
        // they are generated.
        if (type != kDrawOrderScalarType)
        {
            pLegend->SetMode(KR_LEGEND_LEVELS);
            pLegend->SetNumLevels(2, true);
        }
        frameSet->GetLegendHandler()->AddLegend(pLegend);
        EXPECT_TRUE(pLegend->Generate());
        return pLegend;
    }
    std::string Order() const
    {
        KRColorLegendConstPtrArray legends;
        frameSet->GetColorLegendDrawOrder(&legends);
        std::string out;
        for (int i = 0; i < legends.GetSize(); ++i)
        {
            const KRColorLegend* p = legends[i];
            out += p == pPart ? "P" : p == pItem ? "I" : std::to_string(p->GetTypeID().iID);
        }
        return out;
    }
};

} // namespace

// The part or item legend comes first and the scalar legends follow by ascending id. With fringes
// off, for example, the part legend is current and the cutting plane still needs 7, which gives
// "P7". Result 5 is used by nothing and never shows up. Displaying a legend always adds it
// although nothing needs it; displaying it never, placing it by hand or freeing it takes it out.
TEST(FrameSetColorLegends, DrawOrderTakesCurrentKindThenResultLegendsById)
{
    // Both are constants with constant initialisers, so the lambdas in the table can use them
    // without capturing them.
    const KRLegendDisplay always = static_cast<KRLegendDisplay>(1);
    const KRLegendDisplay never = static_cast<KRLegendDisplay>(2);
    struct Case
    {
        const char* name;
        std::vector<ColorLegendPartFringes> parts;
        std::function<void(DrawOrderModel&)> change;
        std::string expected;
    };
    const ColorLegendPartFringes result{KR_FRINGES_RESULT, true, false};
    const ColorLegendPartFringes resultWithContours{KR_FRINGES_RESULT, true, true};
    // Fringes off makes part colours current, although the type still says result.
    const ColorLegendPartFringes off{KR_FRINGES_RESULT, false, false};
    const ColorLegendPartFringes itemColours{KR_FRINGES_ITEM_COLORS, false, false};
    const auto nothing = [](DrawOrderModel&) {};
    const Case cases[] = {
        {"scalar fringes", {result}, nothing, "37"},
        {"scalar fringes and contour lines", {off, resultWithContours}, nothing, "379"},
        {"part colours", {off}, nothing, "P7"},
        {"item colours", {itemColours}, nothing, "I7"},
        {"part colours displayed never", {off}, [](DrawOrderModel& m) { m.pPart->SetDisplay(never); }, "7"},
        {"fringe legend displayed always", {off}, [](DrawOrderModel& m) { m.p3->SetDisplay(always); }, "P37"},
        {"contour legend displayed always", {result}, [](DrawOrderModel& m) { m.p9->SetDisplay(always); }, "379"},
        {"item legend displayed always", {result}, [](DrawOrderModel& m) { m.pItem->SetDisplay(always); }, "I37"},
        {"feature legend placed by hand", {result}, [](DrawOrderModel& m) { m.p7->SetAutoPlacement(false); }, "3"},
        {"current part legend placed by hand", {off}, [](DrawOrderModel& m) { m.pPart->SetAutoPlacement(false); },
         "7"},
        {"fringe legend freed", {result}, [](DrawOrderModel& m) { m.p3->Free(); }, "7"},
        {"fringe legend displayed never", {result}, [](DrawOrderModel& m) { m.p3->SetDisplay(never); }, "7"},
        {"fringe result a feature maps too",
         {off},
         [](DrawOrderModel& m) {
             // Fringes are off, so result 3 gets its legend here solely because the cutting
             // surface maps it.
             KRCutSurfaceManager* pSurfaces = m.frameSet->GetCutSurfaceManager();
             pSurfaces->GetParameters(pSurfaces->Add(-1, false))->SetMapScalarID(KRResultID(3, -1));
         },
         "P37"},
        {"a fringe override listing the fringe result again",
         {result},
         [](DrawOrderModel& m) {
             // Result 3 is now listed twice as a model result, yet its legend must be drawn once:
             // "37", not "337".
             m.frameSet->GetGenerator()->SetOverridePartFringesResultID(KRFrameSetPartIdent(0, 5), KRResultID(3, -1));
         },
         "37"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Rows change legends and features, so each one needs a fresh model. The parts are set
        // after the legends were generated, hence the order must reflect the state at the time of
        // the call.
        DrawOrderModel model;
        SetColorLegendParts(model.frameSet.p(), c.parts);
        c.change(model);
        EXPECT_EQ(c.expected, model.Order());
    }
}

// Unlike GetColorLegendResultIDs, which replaces the contents, the draw order is added behind
// existing entries.
TEST(FrameSetColorLegends, DrawOrderAppendsToWhatTheArrayHolds)
{
    DrawOrderModel model;
    SetColorLegendParts(model.frameSet.p(), {{KR_FRINGES_RESULT, true, false}});
    KRColorLegendConstPtrArray legends;
    // Legend 5 is one the frame set would not list itself, so finding it at index 0 proves that it
    // was kept.
    legends.Add(model.p5);
    model.frameSet->GetColorLegendDrawOrder(&legends);
    // One existing entry plus legends 3 and 7. A wrong size ends the test here, before the entries
    // are indexed.
    ASSERT_EQ(3, legends.GetSize());
    EXPECT_EQ(model.p5, legends[0]);
    EXPECT_EQ(model.p3, legends[1]);
    asserttest::expectAssertRefused([&] { model.frameSet->GetColorLegendDrawOrder(nullptr); }, "papLegends",
                                    nullptr, asserttest::MessagePlace::Anywhere);
}
