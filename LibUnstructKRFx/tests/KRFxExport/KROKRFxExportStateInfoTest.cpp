/*
 * Checks what an export writes for states, geometry and plots by writing archives and reading
 * their blocks back. Tests of a single block export it through WriteBlocks, while tests that span
 * several cases go through Create, AddCase and Close and read the file afterwards. State blocks
 * are flattened into StateRecord values, so that one comparison covers a whole block. The last two
 * tests need no archive: they use the plot container and the frame access directly, including the
 * assertions that refuse a bad index.
 */
#include "KRFxExportTestSupport.h"

#include "AssertTestSupport.h"
#include "KRFxBlocks/KROKRFx2DPlotDataBlock.h"
#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"
#include "KRFxBlocks/KROKRFxStateInfoBlock.h"
#include "KRFxExport/KROPlotData.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using namespace krfxwtest;

namespace {

// A frame set without database: one frame per listed state ID and part
// attribute slots of the given visibility and draw style.
zvl::ref<KRFrameSet> StateFrameSet(const std::vector<int>& stateIDs,
                                   const std::vector<std::pair<bool, KRDrawStyle>>& parts)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // Both lists are sized first and then filled by index. The IDs {1, 1, 2} give frames 0 to 2,
    // so a repeated state keeps a frame of its own.
    frameSet->SetNumFrames(static_cast<int>(stateIDs.size()));
    for (size_t i = 0; i < stateIDs.size(); ++i)
    {
        KRFrame* pFrame = frameSet->CreateFrame();
        pFrame->SetDataStateID(stateIDs[i]);
        frameSet->SetFrame(static_cast<int>(i), pFrame);
    }
    frameSet->SetNumParts(static_cast<int>(parts.size()));
    for (size_t j = 0; j < parts.size(); ++j)
    {
        KRPartAttributes& attributes = frameSet->GetPartAttributes(static_cast<int>(j))->GetPartAttributes();
        attributes.SetVisible(parts[j].first);
        attributes.SetDrawStyle(parts[j].second);
    }
    return frameSet;
}

struct StateRecord
{
    int id;
    std::string name;
    float refValue;
    bool polygonModel;
    std::vector<int> partFlags;
    // Reference values are compared exactly. That works for the values used here, FLT_MAX, 1.0f
    // and 2.0f, since none of them is rounded as a float.
    bool operator==(const StateRecord& o) const
    {
        return id == o.id && name == o.name && refValue == o.refValue && polygonModel == o.polygonModel &&
               partFlags == o.partFlags;
    }
};

// GoogleTest prints a record through this operator when a comparison fails. The part flags count
// in operator== but are not in this text.
std::ostream& operator<<(std::ostream& os, const StateRecord& r)
{
    return os << r.id << " '" << r.name << "' " << r.refValue << " " << r.polygonModel;
}

// Copies the states of state block 1 in block order. Without such a block the loop ends at the
// null pointer, so an empty result does not tell a missing block from one without states.
std::vector<StateRecord> StateRecords(const std::string& path, int iDatabaseID = 1)
{
    std::vector<StateRecord> records;
    WrittenBlocks blocks(path, iDatabaseID);
    KRFxStateInfoBlock* pBlock = blocks.Block<KRFxStateInfoBlock>(KRFX_BLOCK_STATE_INFO, 1);
    for (int i = 0; pBlock && i < pBlock->GetNumStates(); ++i)
    {
        const KRFxStateInfo& info = *pBlock->GetStateInfo(i);
        records.push_back({info.id, U(info.name), info.refValue, info.polygonModel, Values(info.partFlags)});
    }
    return records;
}

} // namespace

TEST(KRFxExportStateInfo, OneRecordPerStateWithItsExportFlags)
{
    struct Case
    {
        const char* name;
        std::vector<int> frames;
        int iModeShapeFrames;
        std::vector<int> expectedIDs;
    };
    const Case table[] = {
        {"a repeated state", {1, 1, 2}, 0, {1, 2}},
        // Mode-shape frames all show the first frame's state.
        {"mode-shape frames", {3, 3, 3, 3}, 4, {3}},
        {"no frames", {}, 0, {}},
    };
    for (const Case& c : table)
    {
        SCOPED_TRACE(c.name);
        zvl::ref<KRFrameSet> frameSet =
            StateFrameSet(c.frames, {{true, KR_DRAWSTYLE_OUTLINE}, {false, KR_DRAWSTYLE_SURFACE}});
        // Has to be set before the export. In the row with 4 it equals the number of frames, and
        // the four frames of state 3 come down to one record; with 0 it is the repeated ID alone
        // that is merged.
        frameSet->GetGenerator()->SetNumModeShapeFrames(c.iModeShapeFrames);
        KRFxExport writer;
        const std::string path = WriteBlocks("writer-state-records", [&](KRFxDatabase& database) {
            EXPECT_TRUE(writer.ExportStateInfo(&database, frameSet.p(), nullptr));
        });
        // The flags are expected in slot order: 3 for the visible outline part and 0 for the
        // hidden surface part.
        std::vector<StateRecord> expected;
        // Without the state in the meta data: no name, no reference value.
        for (int id : c.expectedIDs)
            expected.push_back({id, "", FLT_MAX, true, {3, 0}});
        EXPECT_EQ(StateRecords(path), expected);
    }
}

TEST(KRFxExportStateInfo, RecordsOfEarlierCasesKeepTheirValues)
{
    // The writer is forced to keep one identical database, so both cases go into database 1. State
    // 1 occurs in both of them and state 2 in the second alone.
    WriterFrameSet first(WriterModelFile("writer-states-first", 2), {1});
    ASSERT_TRUE(first.Generate());
    WriterFrameSet second(WriterModelFile("writer-states-second", 2), {1, 2});
    ASSERT_TRUE(second.Generate());
    const std::string path = TempPath("writer-states-kept.krfx");
    KRFxExport writer(true);
    ASSERT_TRUE(writer.Create(K(path)));
    ASSERT_EQ(writer.AddCase(first.frameSet.p(), nullptr, nullptr, nullptr, nullptr), 1);
    // Changed between the cases so that each record shows which case wrote it: state 1 must still
    // read true, while the added state 2 reads false.
    writer.GetExportSettings()->m_bPolygonModel = false;
    ASSERT_EQ(writer.AddCase(second.frameSet.p(), nullptr, nullptr, nullptr, nullptr), 2);
    ASSERT_TRUE(writer.Close());
    const std::vector<StateRecord> expected = {{1, "State 1", 1.0f, true, {1, 1, 1}},
                                               {2, "State 2", 2.0f, false, {1, 1, 1}}};
    EXPECT_EQ(StateRecords(path), expected);
}

TEST(KRFxExportStateInfo, GeometryInfoListsTheExportedParts)
{
    WriterFrameSet model(WriterModelFile("writer-geometry-info", 1), {1});
    ASSERT_TRUE(model.Generate());
    for (int j = 0; j < model.frameSet->GetNumParts(); ++j)
    {
        KRFrameSetPartAttributes* pAttributes = model.frameSet->GetPartAttributes(j);
        // The part is looked up by its ID, so its index in the frame set does not matter. Hiding
        // it is what separates the two passes below: {3, 1} against {3, 1, 2}.
        if (pAttributes->GetFrameSetPartIdent().iPartID == 2) pAttributes->GetPartAttributes().SetVisible(false);
    }
    for (bool bVisibleOnly : {true, false})
    {
        SCOPED_TRACE(bVisibleOnly);
        KRFxExport writer;
        writer.GetExportSettings()->m_bVisiblePartsOnly = bVisibleOnly;
        const std::string path = WriteBlocks("writer-geometry-info", [&](KRFxDatabase& database) {
            EXPECT_TRUE(writer.ExportGeometryInfo(&database, model.frameSet.p(), nullptr));
        });
        WrittenBlocks blocks(path);
        KRFxGeometryInfoBlock* pBlock = blocks.Block<KRFxGeometryInfoBlock>(KRFX_BLOCK_GEOMETRY_INFO, 1);
        ASSERT_TRUE(pBlock);
        ASSERT_EQ(pBlock->GetGeometryCountPerState(), 1);
        const KRFxGeometryInfo info = pBlock->GetGeometryInfo(0);
        std::vector<int> ids;
        for (int p = 0; p < info.GetNumPartInfos(); ++p)
            ids.push_back(info.GetPartInfo(p).GetID());
        // In the meta data's part order (the face set first).
        EXPECT_EQ(ids, bVisibleOnly ? (std::vector<int>{3, 1}) : (std::vector<int>{3, 1, 2}));
    }
}

TEST(KRFxExportStateInfo, PlotsBecomePlot2DBlocksNumberedAfterEarlierOnes)
{
    KRPlotData curves(K("Curves"));
    curves.addVariable(K("time"), {0.0, 0.1, 0.2});
    curves.addVariable(K("force"), {1.0, 2.0, 4.0});
    // A variable without values must keep its name and place, and the plot without variables must
    // still get a block of its own.
    curves.addVariable(K("empty"), {});
    const std::vector<KRPlotData> plots = {curves, KRPlotData(K("Nothing"))};
    WriterFrameSet model(WriterModelFile("writer-plots", 1), {1});
    ASSERT_TRUE(model.Generate());
    const std::string path = TempPath("writer-plots.krfx");
    // The second case of one kept database numbers its plots on (it used to
    // write over the first case's plot blocks).
    KRFxExport writer(true);
    ASSERT_TRUE(writer.Create(K(path)));
    ASSERT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, plots, nullptr), 1);
    ASSERT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, {curves}, nullptr), 2);
    ASSERT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, {}, nullptr), 3);
    ASSERT_TRUE(writer.Close());
    WrittenBlocks blocks(path);
    // Two plots of case 1, one of case 2 and none of case 3 make 3 blocks. The IDs run on over the
    // cases, so the plot of case 2 is block 3.
    EXPECT_EQ(blocks.Count(KRFX_BLOCK_PLOT_2D), 3);
    struct Expected
    {
        int iID;
        std::vector<std::string> names;
    };
    for (const Expected& e : {Expected{1, {"time", "force", "empty"}}, Expected{2, {}},
                              Expected{3, {"time", "force", "empty"}}})
    {
        KRFx2DPlotDataBlock* pBlock = blocks.Block<KRFx2DPlotDataBlock>(KRFX_BLOCK_PLOT_2D, e.iID);
        ASSERT_TRUE(pBlock) << e.iID;
        std::vector<std::string> names;
        for (int v = 0; v < pBlock->GetNumVariables(); ++v)
        {
            names.push_back(U(pBlock->GetVariable(v)->m_sName));
            EXPECT_EQ(pBlock->GetVariable(v)->m_iID, -1);
        }
        EXPECT_EQ(names, e.names) << e.iID;
    }
    // The plot data takes doubles, but the value read back is compared with 0.1f, which is not
    // equal to the double 0.1.
    const KRFx2DPlotVariable& time = *blocks.Block<KRFx2DPlotDataBlock>(KRFX_BLOCK_PLOT_2D, 1)->GetVariable(0);
    ASSERT_EQ(time.m_afValues.GetNumItems(), 3);
    EXPECT_EQ(time.m_afValues.Get(1), 0.1f);
}

TEST(KRFxExportStateInfo, PlotDataKeepsNamesAndValuesInOrder)
{
    KRPlotData plot(K("Title"));
    EXPECT_EQ(plot.variableCount(), 0u);
    plot.addVariable(K("a"), {1.5});
    plot.addVariable(K("b"), {2.5, 3.5});
    EXPECT_EQ(plot.variableCount(), 2u);
    EXPECT_EQ(U(plot.variableName(1)), "b");
    EXPECT_EQ(plot.variableValues(1), (std::vector<double>{2.5, 3.5}));
    const KRPlotData copy = plot;
    EXPECT_EQ(U(copy.variableName(0)), "a");
    EXPECT_EQ(U(copy.title()), "Title");
    // Two variables have the indexes 0 and 1, so 2 is the first one that must be refused.
    asserttest::expectAssertRefused([&] { (void)plot.variableValues(2); },
                                    "variableIndex < m_plotVariableValues.size()", nullptr,
                                    asserttest::MessagePlace::AtStart);
}

TEST(KRFxExportStateInfo, ModeShapeFrameSetsOfferOnlyTheirFirstFrame)
{
    zvl::ref<KRFrameSet> frameSet = StateFrameSet({4, 4, 4}, {});
    KRFxExport writer;
    EXPECT_EQ(writer.GetNumFrames(frameSet.p()), 3);
    // The same three frames count as 3 before this call and as 1 after it: the writer goes by the
    // generator's setting at the time it is asked.
    frameSet->GetGenerator()->SetNumModeShapeFrames(3);
    EXPECT_EQ(writer.GetNumFrames(frameSet.p()), 1);
    EXPECT_TRUE(writer.GetFrame(frameSet.p(), 0));
    // Index 1 lies within the three stored frames and is refused all the same, because mode-shape
    // frames are offered through index 0 alone.
    asserttest::expectAssertRefused([&] { (void)writer.GetFrame(frameSet.p(), 1); }, "iIndex == 0", nullptr,
                                    asserttest::MessagePlace::AtStart);
}
