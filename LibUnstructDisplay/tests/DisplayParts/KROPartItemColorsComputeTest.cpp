/*
 * Checks how a part's polygons and elements get colour indices from element sets or from a user
 * property, by way of legend level ids. The fixture builds the part, the legend and an empty
 * database; a test then adds sets, picks a source on the colors object, calls the compute method
 * and compares the resulting arrays. Index 0 stands for an item that no level colours. The last
 * test uses a part without elements, where the source index of each point takes the place of the
 * element index.
 */
#include "KROColorLegend.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMPart.h"
#include "DataModel/KRODataSets.h"
#include "Database/KRODatabase.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROIntArray.h"
#include "KROLegendLevel.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartItemColors.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A part (geometry 3, part 7) of four elements drawn as four points (one per
// element, element order) in a frame set; a database with element sets; an
// item-colour legend with levels of ids 10, 20, 30 (colour indices 3, 4, 5).
struct ItemColorsFixture
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    zvl::ref<KRDatabase> database = new KRDatabase(nullptr);
    KRPart* pPart = nullptr;
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
    KRColorLegend legend;
    zvl::ref<KRPartItemColors> colors = new KRPartItemColors;

    // With bElements false the data part gets an id but no elements, which is what the face set
    // test needs.
    explicit ItemColorsFixture(bool bElements = true)
    {
        frameSet->SetNumParts(1);
        frameSet->SetNumFrames(1);
        KRFrame* pFrame = frameSet->CreateFrame();
        frameSet->SetFrame(0, pFrame);
        pFrame->SetNumParts(1);
        pPart = frameSet->CreatePart();
        pFrame->SetPart(0, pPart);
        // Geometry 3 and part 7 must agree with the first two numbers of the set items, or the
        // sets would not apply to this part.
        pPart->SetID(KRPartInstanceID(1, 0, 3, 7));
        if (bElements)
        {
            KRDataFEMElements* pElements = new KRDataFEMElements(false, false, false, 1);
            for (int e = 0; e < 4; ++e) EXPECT_TRUE(pElements->AddElement(KRFEM_BEAMS, std::vector<int>{e, e + 1}.data(), 2, -1, -1));
            // One value per element, matched against the level ids: 20 gives colour 4, 99 has no
            // level and gives 0, 10 gives 3 and 30 gives 5.
            const int aiProperty[] = {20, 99, 10, 30};
            for (int e = 0; e < 4; ++e) pElements->SetUserProperty(0, e, aiProperty[e]);
            dataPart->SetElements(pElements);
        }
        dataPart->SetID(7);
        pPart->SetDataPart(dataPart.p());
        SetPointSources({0, 1, 2, 3});

        legend.SetMode(KR_LEGEND_LEVELS);
        legend.SetNumLevels(3, true);
        for (int k = 0; k < 3; ++k) legend.GetLevel(k).SetID(10 * (k + 1));
    }
    // Replaces the drawn geometry with one point per entry. Point i comes from sources[i], so the
    // polygon colours come out in the order of this list.
    void SetPointSources(const std::vector<unsigned int>& sources)
    {
        zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
        std::vector<unsigned int> points(sources.size());
        for (size_t i = 0; i < points.size(); ++i) points[i] = unsigned(i);
        ifs->pointsIndices = new zvl::Array<unsigned int>(points.data(), points.size());
        ifs->pointsSourceElementIndices = new zvl::Array<unsigned int>(sources.data(), sources.size());
        pPart->SetVizDataIFS(ifs.p());
    }
    // The order of the AddSet calls matters: it is the manager order that decides which set
    // colours an element found in several.
    void AddSet(int iID, std::vector<KRDataSetItem> items)
    {
        KRDataSet* pSet = new KRDataSet;
        pSet->SetID(iID);
        pSet->SetType(KR_ITEM_ELEMENT);
        for (const KRDataSetItem& item : items) pSet->Add(item);
        database->GetSetManager()->AddSet(pSet);
    }
    std::vector<int> Polygons() const
    {
        std::vector<int> out;
        for (int i = 0; i < colors->GetNumPolygonColorIndices(); ++i) out.push_back(colors->GetPolygonColorIndices()[i]);
        return out;
    }
};

} // namespace

TEST(ItemColors, SetsColourElementsInManagerOrder)
{
    struct Case
    {
        const char* name;
        KRSetMode mode;
        std::vector<int> visible;
        std::vector<int> expected;
    };
    // Sets in manager order: 30 {e0, e1}, 20 {e1, e2}, 77 {e3} (no level),
    // 10 {e3}; items of another part and out-of-range indices are ignored.
    const Case cases[] = {
        {"no mode: all sets", KR_SET_MODE_NONE, {20}, {5, 5, 4, 3}},
        {"show with no list: all sets", KR_SET_MODE_SHOW_MEMBERS, {}, {5, 5, 4, 3}},
        {"show 20 and 10", KR_SET_MODE_SHOW_MEMBERS, {10, 20, 555}, {0, 4, 4, 3}},
        {"hide 30", KR_SET_MODE_HIDE_MEMBERS, {30}, {0, 4, 4, 3}},
        {"hide all: the complement is empty", KR_SET_MODE_HIDE_MEMBERS, {30, 20, 77, 10}, {5, 5, 4, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ItemColorsFixture f;
        // With all sets in use, 30 colours e0 and e1 with 5. Set 20 finds e1 taken and colours
        // only e2 with 4. Set 77 has no level and leaves e3 open, so 10 can give it 3. The item of
        // part 8 would turn e2 into 5 if the part id were not compared.
        f.AddSet(30, {{3, 7, 0}, {3, 7, 1}, {3, 8, 2}});
        f.AddSet(20, {{3, 7, 1}, {3, 7, 2}, {3, 7, 4}, {3, 7, -1}}); // 4 and -1 lie outside the part
        f.AddSet(77, {{3, 7, 3}});
        f.AddSet(10, {{3, 7, 3}});
        KRIntArray aiVisible;
        for (int id : c.visible) aiVisible.AddGrow(id);
        f.frameSet->GetGenerator()->SetVisibleSetIDs(aiVisible);
        f.frameSet->GetGenerator()->SetSetMode(c.mode);
        f.colors->SetSource(KR_ITEM_COLOR_SOURCE_ELEMENT_SETS);
        f.colors->ComputeItemColorIndices(f.pPart, &f.legend, f.database.p());
        EXPECT_EQ(c.expected, f.Polygons());
        ASSERT_EQ(4, f.colors->GetNumElementColorIndices());
        EXPECT_EQ(c.expected[3], f.colors->GetElementColorIndices()[3]);
    }
}

TEST(ItemColors, UserPropertyAndPolygonsOfMissingElements)
{
    ItemColorsFixture f;
    // The last two points name elements that do not exist. They must get 0 without a read past the
    // four elements.
    f.SetPointSources({0, 1, 2, 3, 9, 0xFFFFFFFFu});
    f.colors->SetSource(KR_ITEM_COLOR_SOURCE_USER_PROPERTY);
    f.colors->SetSourceID(0);
    f.colors->ComputeItemColorIndices(f.pPart, &f.legend, f.database.p());
    EXPECT_EQ((std::vector<int>{4, 0, 3, 5, 0, 0}), f.Polygons());
    // An unknown property slot computes nothing.
    ItemColorsFixture g;
    g.colors->SetSource(KR_ITEM_COLOR_SOURCE_USER_PROPERTY);
    // The fixture fills slot 0 only. For slot 3 the array stays null rather than being filled with
    // zeros.
    g.colors->SetSourceID(3);
    g.colors->ComputeItemColorIndices(g.pPart, &g.legend, g.database.p());
    EXPECT_EQ(nullptr, g.colors->GetPolygonColorIndices());
}

TEST(ItemColors, FaceSetPartsKeyBySourceIndex)
{
    ItemColorsFixture f(false);
    // Scattered source indices, one far beyond any chunk written before.
    f.SetPointSources({5, 100000, 0xFFFFFFFFu, 7});
    // Index 5 is in both sets and keeps colour 4 from set 20, which was added first; set 10 then
    // colours only 7. The negative index must be skipped, and the third point matches no item and
    // stays 0.
    f.AddSet(20, {{3, 7, 100000}, {3, 7, -5}, {3, 7, 5}});
    f.AddSet(10, {{3, 7, 5}, {3, 7, 7}});
    f.colors->SetSource(KR_ITEM_COLOR_SOURCE_ELEMENT_SETS);
    f.colors->ComputeItemColorIndices(f.pPart, &f.legend, f.database.p());
    EXPECT_EQ((std::vector<int>{4, 4, 0, 3}), f.Polygons());
    EXPECT_EQ(nullptr, f.colors->GetElementColorIndices());

    f.colors->SetSource(KR_ITEM_COLOR_SOURCE_USER_PROPERTY);
    try
    {
        f.colors->ComputeItemColorIndicesIFS(f.pPart, &f.legend, f.database.p());
        // Reached only if the call returns without throwing.
        ADD_FAILURE() << "no assertion";
    }
    catch (std::logic_error const& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Not implemented")) << e.what();
    }
    // The colours 4, 4, 0, 3 of the earlier run are gone: the array is reset to zeros before the
    // assertion is raised.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), f.Polygons());
}
