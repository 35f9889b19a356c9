/*
 * Tests how a frame generator makes colour legends, settings for the results in use and item
 * colours for parts, and what it keeps when it runs again. Order matters throughout: legends are
 * updated first, because item colours are chosen by the levels of the item legend and scalar
 * settings expect the legend of their result to exist. A frame set subclass records what the
 * generator announces, which lets the tests tell a legend or setting that was made from one that
 * was reused. Most tests work on a model built in memory; the last one goes through the whole
 * display setup from a model file.
 */
#include "../DisplayModelTestSupport.h"
#include "AssertTestSupport.h"
#include "LogTestSupport.h"

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODataSetInfo.h"
#include "DataModel/KRODataSets.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSetSetAttributes.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "KROLegendLevel.h"
#include "FeatureDisplay/KROParticleTraceGroup.h"
#include "FeatureDisplay/KROParticleTraceManager.h"
#include "DisplayParts/KROPartItemColors.h"
#include "DisplayModel/KROScalarSettings.h"
#include "Foundation/KROString.h"
#include "DisplayModel/KROVectorSettings.h"
#include "DisplayParts/KROVizDataIFS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A result legend is looked up by type 0 together with its result ID. The item legend has type 1
// and is looked up with KR_NO_RESULT_ID, so there is one to find, whatever the colour source.
const KRLegendType kGeneratorResultLegend = static_cast<KRLegendType>(0);
const KRLegendType kGeneratorItemLegend = static_cast<KRLegendType>(1);

// Counts what the generator announces; the scalar-settings answer is ours
// to choose; a set-attribute slot can be emptied.
class LegendsFrameSet : public KRFrameSet
{
public:
    void OnNewLegendCreated(KRColorLegend* pLegend) override { announcedLegends.push_back(pLegend); }
    // The answer steers the generator: after true it goes on to set a full range for a displayed
    // scalar and logs that, after false it does not. The announcement is recorded either way.
    bool OnNewScalarSettings(KRScalarSettings* pSettings) override
    {
        announcedScalars.push_back(pSettings->GetResultID());
        return bScalarAnswer;
    }
    void OnNewVectorSettings(KRVectorSettings* pSettings) override
    {
        announcedVectors.push_back(pSettings->GetResultID());
    }
    // Leaves a null entry and keeps the array's length, so the entries behind it stay at their
    // index. The index is not checked and has to be in range.
    void EmptySetAttributesSlot(int i)
    {
        delete m_apSetAttributes[i];
        m_apSetAttributes[i] = nullptr;
    }
    std::vector<KRColorLegend*> announcedLegends;
    std::vector<KRResultID> announcedScalars;
    std::vector<KRResultID> announcedVectors;
    bool bScalarAnswer = true;
};

KRString LegendText(const std::string& s)
{
    return KRString(s.c_str());
}

// Enters a name for a result in the database's directory. No values are added, which is enough for
// tests of legend descriptions.
void AddScalarInfo(KRDatabase* pDatabase, int iID, const char* szName)
{
    KRDataResultInfo* pInfo = new KRDataResultInfo;
    pInfo->SetID(iID);
    pInfo->SetName(KRString(szName));
    pDatabase->GetMetaData()->GetScalars().Add(pInfo);
}

// Enters an element set in the directory only. The set has no members until a KRDataSet with the
// same ID is added to the set manager.
void AddSetInfo(KRDatabase* pDatabase, int iID, const char* szName)
{
    KRDataSetInfo* pInfo = new KRDataSetInfo;
    pInfo->SetID(iID);
    pInfo->SetName(KRString(szName));
    pInfo->SetItemType(KR_ITEM_ELEMENT);
    pDatabase->GetMetaData()->GetSets().Add(pInfo);
}

struct LegendsModel
{
    // There is no interface behind this database, so whatever a test needs has to be put into it
    // in memory.
    zvl::ref<KRDatabase> database = new KRDatabase(nullptr);
    zvl::ref<LegendsFrameSet> frameSet = new LegendsFrameSet;
    // Refers into the frame set and must therefore stay declared after it, since members are
    // initialised in the order of their declaration.
    KRFrameGenerator& generator = *frameSet->GetGenerator();

    LegendsModel() { frameSet->SetDatabase(database.p()); }
    // Removes the frames while the database is still attached and only then detaches it. Tests
    // that build their own frame set end with the same two calls in the same order.
    ~LegendsModel()
    {
        frameSet->SetNumFrames(0);
        frameSet->SetDatabase(nullptr);
    }
    KRColorLegend* Legend(KRLegendType type, const KRResultID& id)
    {
        return frameSet->GetLegendHandler()->Find(type, id);
    }
    // A missing legend gives a text that no legend is expected to have, so it shows up as a failed
    // comparison instead of a null access.
    KRString Description(int iResultID)
    {
        const KRColorLegend* pLegend = Legend(kGeneratorResultLegend, KRResultID(iResultID, -1));
        return pLegend ? pLegend->GetDescription() : KRString("<no legend>");
    }
    // Every feature kind mapping or computed from its own result id.
    void AddFeatures()
    {
        // Each use gets an ID of its own from 20 to 26, so the description of a legend shows which
        // use it was made for.
        frameSet->GetCutPlaneManager()->GetParameters(frameSet->GetCutPlaneManager()->Add(-1, false))
                ->SetMapScalarID(KRResultID(20, -1));
        frameSet->GetCutSurfaceManager()->GetParameters(frameSet->GetCutSurfaceManager()->Add(-1, false))
                ->SetMapScalarID(KRResultID(21, -1));
        // Isosurfaces and isovolumes need two results each, one they are computed from and one
        // mapped onto them. They therefore lead to two legends with different words, such as "Iso
        // [22]" and "Iso Map [23]".
        KRIsoSurfaceManager* pIso = frameSet->GetIsoSurfaceManager();
        const int iIso = pIso->Add(-1, false);
        pIso->SetIsoScalarID(iIso, KRResultID(22, -1));
        pIso->GetParameters(iIso)->SetMapScalarID(KRResultID(23, -1));
        KRIsoVolumeManager* pVolume = frameSet->GetIsoVolumeManager();
        const int iVolume = pVolume->Add(-1, false);
        pVolume->SetIsoScalarID(iVolume, KRResultID(24, -1));
        pVolume->GetParameters(iVolume)->SetMapScalarID(KRResultID(25, -1));
        zvl::ref<KRParticleTraceGroup> group = new KRParticleTraceGroup;
        group->SetMapScalarID(KRResultID(26, -1));
        frameSet->GetParticleTraceManager()->AddGroup(group.p());
    }
};

} // namespace

TEST(FrameGeneratorLegends, ResultLegendDescriptionsNameTheResultOrItsUse)
{
    struct Setup
    {
        int iFringe, iContour;
        std::vector<std::pair<int, std::string>> expected;
    };
    // A description is the directory's name if there is one, otherwise a word for the use followed
    // by the ID in brackets. In the first setup 14 is the contour result and becomes "Cont [14]",
    // while 15 has no word and keeps just the space and the bracketed ID. In the second setup 13
    // is both fringe and contour, and the fringe word is taken.
    const Setup setups[] = {
        // The directory's name wins; the unit line needs a unit, and the
        // directory has none here.
        {7, 14, {{7, "Stress"}, {14, "Cont [14]"}, {15, " [15]"}}},
        // Unknown to the directory: what uses it, fringes first.
        {13, 13, {{13, "Frin [13]"}, {20, "Cut [20]"}, {21, "CSu [21]"}, {22, "Iso [22]"}, {23, "Iso Map [23]"},
                  {24, "Isovol [24]"}, {25, "Isovol Map [25]"}, {26, "Particle [26]"}}},
    };
    for (const Setup& setup : setups)
    {
        SCOPED_TRACE(setup.iFringe);
        // Built anew for each setup, because legends stay in the handler when they are no longer
        // used and would upset the count below.
        LegendsModel model;
        AddScalarInfo(model.database.p(), 7, "Stress");
        model.AddFeatures();
        model.generator.SetFringeResultID(KRResultID(setup.iFringe, -1));
        model.generator.SetContourLinesResultID(KRResultID(setup.iContour, -1));
        // Only a per-part override uses 15: no word applies.
        model.generator.SetOverridePartFringesResultID(KRFrameSetPartIdent(0, 1), KRResultID(15, -1));
        ASSERT_TRUE(model.generator.UpdateScalarAndItemColorLegends());
        for (const auto& entry : setup.expected)
        {
            EXPECT_EQ(LegendText(entry.second), model.Description(entry.first)) << entry.first;
            const KRColorLegend* pLegend = model.Legend(kGeneratorResultLegend, KRResultID(entry.first, -1));
            ASSERT_TRUE(pLegend);
            // The legend also carries the result it stands for, so it can be traced back without
            // the handler.
            EXPECT_EQ(KRResultID(entry.first, -1), pLegend->GetTypeID());
        }
        // One announcement per legend made, and no item-colour legend
        // with the default source.
        EXPECT_EQ(size_t(model.frameSet->GetLegendHandler()->GetNumLegends()), model.frameSet->announcedLegends.size());
        EXPECT_EQ(nullptr, model.Legend(kGeneratorItemLegend, KR_NO_RESULT_ID));
    }
}

TEST(FrameGeneratorLegends, LaterSetupsReuseLegendsAndKeepDescriptionsNotAutomatic)
{
    LegendsModel model;
    model.generator.SetFringeResultID(KRResultID(12, -1));
    ASSERT_TRUE(model.generator.UpdateScalarAndItemColorLegends());
    KRColorLegend* pLegend = model.Legend(kGeneratorResultLegend, KRResultID(12, -1));
    ASSERT_TRUE(pLegend);
    EXPECT_EQ(LegendText("Frin [12]"), pLegend->GetDescription());
    // Marked by hand so that the second update has something to do; without it the last check
    // could pass even if the update ignored existing legends.
    pLegend->SetDirty(true);

    pLegend->SetAutoDescription(false);
    pLegend->SetDescription(KRString("Mine"));
    // The result now serves both fringes and contour lines. That must not lead to a second legend,
    // so the pointer stays the same and the number of announcements stays at one.
    model.generator.SetContourLinesResultID(KRResultID(12, -1));
    ASSERT_TRUE(model.generator.UpdateScalarAndItemColorLegends());
    EXPECT_EQ(pLegend, model.Legend(kGeneratorResultLegend, KRResultID(12, -1)));
    EXPECT_EQ(1u, model.frameSet->announcedLegends.size());
    EXPECT_EQ(LegendText("Mine"), pLegend->GetDescription());
    // The existing dirty legend was regenerated.
    EXPECT_FALSE(pLegend->GetDirty());
}

TEST(FrameGeneratorLegends, UnusedResultLegendFreesItsBuffersButStays)
{
    LegendsModel model;
    // Result 3 gets a legend first and is then replaced by 4, which leaves the handler with one
    // legend out of use and one in use.
    model.generator.SetFringeResultID(KRResultID(3, -1));
    ASSERT_TRUE(model.generator.UpdateScalarAndItemColorLegends());
    model.generator.SetFringeResultID(KRResultID(4, -1));
    ASSERT_TRUE(model.generator.UpdateScalarAndItemColorLegends());
    KRColorLegend* pLegend3 = model.Legend(kGeneratorResultLegend, KRResultID(3, -1));
    KRColorLegend* pLegend4 = model.Legend(kGeneratorResultLegend, KRResultID(4, -1));
    ASSERT_TRUE(pLegend3 && pLegend4);
    ASSERT_TRUE(pLegend3->Generate());
    ASSERT_TRUE(pLegend4->Generate());
    // The legend in use carries the flag too, so when it keeps its buffers below this is because
    // it is used and not because the flag is missing.
    pLegend4->SetFreeIfUnreferenced(true);

    struct Case
    {
        const char* name;
        bool bFreeIfUnreferenced;
        bool bFreed;
    };
    const Case cases[] = {{"kept without the flag", false, false}, {"freed with the flag", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Generated again in every case, so that the legend has buffers to lose and the outcome
        // does not depend on the case before.
        ASSERT_TRUE(pLegend3->Generate());
        pLegend3->SetFreeIfUnreferenced(c.bFreeIfUnreferenced);
        ASSERT_TRUE(model.generator.UpdateScalarAndItemColorLegends());
        EXPECT_EQ(c.bFreed, pLegend3->IsFreed());
        // Freeing drops the buffers only. The handler still returns the same object, so pointers
        // to the legend stay usable.
        EXPECT_EQ(pLegend3, model.Legend(kGeneratorResultLegend, KRResultID(3, -1)));
        // The legend in use is never freed.
        EXPECT_FALSE(pLegend4->IsFreed());
    }
    EXPECT_EQ(2, model.frameSet->GetLegendHandler()->GetNumLegends());
}

TEST(FrameGeneratorLegends, NoDatabaseMakesNoLegend)
{
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // A fringe result and an item colour source are both requested, so the count of zero legends
    // is due to the missing database and not to a lack of things to show.
    frameSet->GetGenerator()->SetFringeResultID(KRResultID(3, -1));
    frameSet->GetGenerator()->SetItemColorSource(KR_ITEM_COLOR_SOURCE_ELEMENT_SETS);
    EXPECT_FALSE(frameSet->GetGenerator()->UpdateScalarAndItemColorLegends());
    EXPECT_EQ(0, frameSet->GetLegendHandler()->GetNumLegends());
    EXPECT_FALSE(frameSet->GetGenerator()->UpdatePartLegend());
}

TEST(FrameGeneratorLegends, SetLegendHasOneLevelPerSetAttributes)
{
    LegendsModel model;
    AddSetInfo(model.database.p(), 8, "Welds");
    AddSetInfo(model.database.p(), 5, "");
    model.frameSet->SetNumSetAttributes(3);
    const int aiIDs[] = {8, 6, 5};
    for (int i = 0; i < 3; ++i)
    {
        KRFrameSetSetAttributes attributes;
        attributes.SetID(aiIDs[i]);
        // The red part follows the slot: 10, 20 and 30 for slots 0, 1 and 2. It shows below that
        // each level took its colour from its own slot.
        attributes.SetColor(KRByteColor(10 * (i + 1), 20, 30));
        model.frameSet->SetSetAttributes(i, attributes);
    }
    // Emptied after it was filled with set 6. The legend must still give this slot a level, shown
    // as "NULL set" with ID -1 in white, so that level numbers keep matching slot numbers and set
    // 5 stays at level 2.
    model.frameSet->EmptySetAttributesSlot(1);
    model.generator.SetItemColorSource(KR_ITEM_COLOR_SOURCE_ELEMENT_SETS);
    ASSERT_TRUE(model.generator.UpdateScalarAndItemColorLegends());

    KRColorLegend* pLegend = model.Legend(kGeneratorItemLegend, KR_NO_RESULT_ID);
    ASSERT_TRUE(pLegend);
    EXPECT_EQ(LegendText("Sets"), pLegend->GetDescription());
    EXPECT_EQ(KR_LEGEND_LEVELS, pLegend->GetMode());
    struct Level
    {
        int iID;
        std::string name;
        KRByteColor color;
    };
    const Level expected[] = {
        {8, "Welds", KRByteColor(10, 20, 30)},
        {-1, "NULL set", KRByteColor(255, 255, 255)},
        {5, "Set 5", KRByteColor(30, 20, 30)},
    };
    ASSERT_EQ(3, pLegend->GetNumLevels());
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const KRLegendLevel& level = pLegend->GetLevel(i);
        EXPECT_EQ(expected[i].iID, level.GetID());
        EXPECT_EQ(LegendText(expected[i].name), level.GetName());
        EXPECT_EQ(expected[i].color, level.GetColor());
        EXPECT_EQ(255, level.GetTopAlpha());
    }
    EXPECT_FALSE(pLegend->GetDirty());
    // Made now: announced when made and again once its levels exist.
    EXPECT_EQ((std::vector<KRColorLegend*>{pLegend, pLegend}), model.frameSet->announcedLegends);
    // Nothing new is made this time: the legend is the same object, and the two announcements from
    // the first update remain the only ones.
    ASSERT_TRUE(model.generator.UpdateScalarAndItemColorLegends());
    EXPECT_EQ(2u, model.frameSet->announcedLegends.size());
    EXPECT_EQ(pLegend, model.Legend(kGeneratorItemLegend, KR_NO_RESULT_ID));

    // Mended: the first level now shows set 6, which the directory does not
    // know; it must not keep the name "Welds" of the set it showed before.
    model.frameSet->GetSetAttributes(0)->SetID(6);
    ASSERT_TRUE(model.generator.UpdateScalarAndItemColorLegends());
    EXPECT_EQ(LegendText("Set 6"), pLegend->GetLevel(0).GetName());
}

TEST(FrameGeneratorLegends, UserPropertyLegendHasOneLevelPerDistinctValue)
{
    LegendsModel model;
    // State 1 with model 2 whose two parts carry property 1 (one without).
    zvl::ref<KRDataState> state = new KRDataState;
    state->SetID(1);
    KRDataFEMModel* pModel = new KRDataFEMModel;
    pModel->SetID(2);
    KRDataFEMGeometry* pGeometry = new KRDataFEMGeometry;
    pGeometry->SetID(0);
    // The distinct values over all parts are 10, 30 and 40. 40 occurs twice within one part and 10
    // in two different parts, so duplicates must be dropped both inside a part and between parts.
    const std::vector<std::vector<int>> properties = {{40, 10, 40}, {}, {30, 10}};
    for (size_t p = 0; p < properties.size(); ++p)
    {
        KRDataFEMPart* pPart = new KRDataFEMPart;
        pPart->SetID(int(p));
        // Parts with values are given 2 here and can then hold property index 1. The part without
        // values gets 0, so the generator also meets elements that have no such property.
        KRDataFEMElements* pElements = new KRDataFEMElements(false, false, false, properties[p].empty() ? 0 : 2);
        const int aiNodes[] = {0, 1};
        // The part without values still gets one element, so it is passed over for lacking the
        // property and not for being empty.
        for (size_t e = 0; e < std::max<size_t>(properties[p].size(), 1); ++e)
            EXPECT_TRUE(pElements->AddElement(KRFEM_BEAMS, aiNodes, 2, -1, -1));
        for (size_t e = 0; e < properties[p].size(); ++e)
            pElements->SetUserProperty(1, int(e), properties[p][e]);
        // Mended: a property array longer than the elements (as a file may
        // give) is read only as far as the elements go; 77 is past them.
        if (p == 2)
            pElements->GetUserPropertiesArray(1)->AddGrow(77);
        pPart->SetElements(pElements);
        pGeometry->AddPart(pPart);
    }
    pModel->SetGeometry(pGeometry);
    state->AddFEMModel(pModel);
    model.database->AddState(state.p());
    // The IDs 1 and 2 selected here are those given to the state and the model above; they tell
    // the generator which data to collect the values from.
    KRIntArray aiStates;
    aiStates.AddGrow(1);
    model.generator.SetStateIDs(aiStates);
    KRIntArray aiModels;
    aiModels.AddGrow(2);
    model.generator.SetFEMModelIDs(aiModels);
    model.generator.SetItemColorSource(KR_ITEM_COLOR_SOURCE_USER_PROPERTY);
    // For this colour source the source ID is the index of the user property, the same 1 that was
    // used when the values were set.
    model.generator.SetItemColorSourceID(1);

    ASSERT_TRUE(model.generator.UpdateScalarAndItemColorLegends());
    KRColorLegend* pLegend = model.Legend(kGeneratorItemLegend, KR_NO_RESULT_ID);
    ASSERT_TRUE(pLegend);
    EXPECT_EQ(LegendText("User"), pLegend->GetDescription());
    KRIntArray aiLevelIDs;
    pLegend->GetLevelIDs(&aiLevelIDs);
    // Compared in order, so the levels must be sorted by value and not follow the order in which
    // the elements were met, which would begin with 40.
    EXPECT_EQ((std::vector<int>{10, 30, 40}),
              std::vector<int>(aiLevelIDs.GetDataPtr(), aiLevelIDs.GetDataPtr() + aiLevelIDs.GetNumItems()));
    EXPECT_FALSE(pLegend->GetDirty());
    // The item legend is announced twice here too, once when it is made and once when it has its
    // levels.
    EXPECT_EQ(2u, model.frameSet->announcedLegends.size());

    // A property index the elements cannot have gives an empty legend.
    model.generator.SetItemColorSourceID(7);
    ASSERT_TRUE(model.generator.UpdateScalarAndItemColorLegends());
    // The legend object made before is kept and loses its three levels. Finding no values is not a
    // failure, so the update still returns true.
    EXPECT_EQ(0, pLegend->GetNumLevels());
}

namespace {

// Frame set with set 10 {e0, e2} and set 20 {e1} over one part (geometry 3,
// part 7) of three elements drawn as one point each, in every frame.
struct ItemColorsModel : LegendsModel
{
    explicit ItemColorsModel(int iNumFrames)
    {
        // All frames share this one data part with its three elements, so each frame should end up
        // with the same colours.
        KRDataFEMElements* pElements = new KRDataFEMElements(false, false, false, 0);
        const int aiNodes[] = {0, 1};
        for (int e = 0; e < 3; ++e) EXPECT_TRUE(pElements->AddElement(KRFEM_BEAMS, aiNodes, 2, -1, -1));
        dataPart->SetElements(pElements);
        dataPart->SetID(7);
        frameSet->SetNumFrames(iNumFrames);
        for (int f = 0; f < iNumFrames; ++f)
        {
            KRFrame* pFrame = frameSet->CreateFrame();
            frameSet->SetFrame(f, pFrame);
            pFrame->SetNumParts(1);
            KRPart* pPart = frameSet->CreatePart();
            pFrame->SetPart(0, pPart);
            // The last two numbers, geometry 3 and part 7, are the ones used in the items of the
            // sets. They have to agree, or the elements of the sets would not be found in this
            // part.
            pPart->SetID(KRPartInstanceID(1, 0, 3, 7));
            pPart->SetDataPart(dataPart.p());
            zvl::ref<KRVizDataIFS> ifs = new KRVizDataIFS;
            // The same array serves as point indices and as source elements, so point i is drawn
            // from element i and the colours can be read off element by element.
            const unsigned int auPoints[] = {0, 1, 2};
            ifs->pointsIndices = new zvl::Array<unsigned int>(auPoints, 3);
            ifs->pointsSourceElementIndices = new zvl::Array<unsigned int>(auPoints, 3);
            pPart->SetVizDataIFS(ifs.p());
        }
        AddSet(10, {0, 2});
        AddSet(20, {1});
        AddSetInfo(database.p(), 10, "Ten");
        AddSetInfo(database.p(), 20, "Twenty");
        frameSet->SetNumSetAttributes(2);
        // Slot 0 shows set 10 and slot 1 set 20. The legend has one level for each slot in this
        // order, which fixes the colour indices that the tests expect.
        for (int i = 0; i < 2; ++i)
        {
            KRFrameSetSetAttributes attributes;
            attributes.SetID(10 * (i + 1));
            frameSet->SetSetAttributes(i, attributes);
        }
    }
    // Adds the members of a set, each named by geometry, part and element. Name and colour come
    // from elsewhere: the name from the directory entry, the colour from the set attributes with
    // the same ID.
    void AddSet(int iID, const std::vector<int>& elements)
    {
        KRDataSet* pSet = new KRDataSet;
        pSet->SetID(iID);
        pSet->SetType(KR_ITEM_ELEMENT);
        for (int e : elements) pSet->Add(KRDataSetItem(3, 7, e));
        database->GetSetManager()->AddSet(pSet);
    }
    // Returns the colour index of each point, or an empty list if the part has no item colours, so
    // that a missing result fails the comparison instead of causing a null access.
    std::vector<int> Colors(int iFrame)
    {
        const KRPartItemColors* pColors = frameSet->GetFrame(iFrame)->GetPart(0)->GetItemColors();
        if (!pColors || !pColors->GetPolygonColorIndices())
            return {};
        const unsigned short* p = pColors->GetPolygonColorIndices();
        return std::vector<int>(p, p + pColors->GetNumPolygonColorIndices());
    }
    zvl::ref<KRDataFEMPart> dataPart = new KRDataFEMPart;
};

} // namespace

TEST(FrameGeneratorLegends, PartItemColorsFollowTheSourceAndTheLegend)
{
    ItemColorsModel model(1);
    KRPart* pPart = model.frameSet->GetFrame(0)->GetPart(0);
    model.generator.SetItemColorSource(KR_ITEM_COLOR_SOURCE_ELEMENT_SETS);
    ASSERT_TRUE(model.generator.UpdateScalarAndItemColorLegends());
    const KRColorLegend* pLegend = model.Legend(kGeneratorItemLegend, KR_NO_RESULT_ID);
    ASSERT_TRUE(pLegend);

    // Elements 0 and 2 belong to set 10 and get index 0 + 3 = 3, while element 1 belongs to set 20
    // and gets 1 + 3 = 4. That gives 3, 4, 3 over the points.
    ASSERT_TRUE(model.generator.UpdatePartItemColors(pPart, pLegend, model.database.p()));
    // Level k has colour index k + 3: set 10 is level 0, set 20 level 1.
    EXPECT_EQ((std::vector<int>{3, 4, 3}), model.Colors(0));
    ASSERT_TRUE(pPart->GetItemColors());
    EXPECT_EQ(KR_ITEM_COLOR_SOURCE_ELEMENT_SETS, pPart->GetItemColors()->GetSource());

    struct Case
    {
        const char* name;
        KRItemColorSource source;
        bool bLegend;
        int iLevels;
    };
    // In each of these cases there is nothing to colour by. The call then has to remove the
    // colours a part already has, and it counts as a success.
    const Case cases[] = {
        {"source none", KR_ITEM_COLOR_SOURCE_NONE, true, 2},
        {"no legend", KR_ITEM_COLOR_SOURCE_ELEMENT_SETS, false, 2},
        {"legend without levels", KR_ITEM_COLOR_SOURCE_ELEMENT_SETS, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Gives the part colours again at the start of each case, so the null check below shows
        // that they were removed and not that they had never been there. This needs the source to
        // be put back at the end of the loop.
        ASSERT_TRUE(model.generator.UpdatePartItemColors(pPart, pLegend, model.database.p()));
        ASSERT_TRUE(pPart->GetItemColors());
        model.generator.SetItemColorSource(c.source);
        KRColorLegend empty;
        empty.SetMode(KR_LEGEND_LEVELS);
        empty.SetNumLevels(c.iLevels, true);
        // Only the case with 0 levels uses the local legend. "source none" passes the real one, so
        // that the source alone is the reason for having no colours.
        const KRColorLegend* pUsed = !c.bLegend ? nullptr : (c.iLevels == 0 ? &empty : pLegend);
        EXPECT_TRUE(model.generator.UpdatePartItemColors(pPart, pUsed, model.database.p()));
        EXPECT_EQ(nullptr, pPart->GetItemColors());
        model.generator.SetItemColorSource(KR_ITEM_COLOR_SOURCE_ELEMENT_SETS);
    }
    // Unlike a missing legend, a missing database breaks a precondition and ends in an assertion.
    asserttest::expectAssertRefused(
            [&] { model.generator.UpdatePartItemColors(pPart, pLegend, nullptr); }, "pPart && pDatabase", nullptr,
            asserttest::MessagePlace::Anywhere);
}

TEST(FrameGeneratorLegends, ItemColorsOfEveryFrameAreComputedAndLogged)
{
    ItemColorsModel model(2);
    model.generator.SetItemColorSource(KR_ITEM_COLOR_SOURCE_ELEMENT_SETS);
    KRIntArray aiStates;
    aiStates.AddGrow(1);
    aiStates.AddGrow(2);
    model.generator.SetStateIDs(aiStates);
    // Run before the capture starts, both because the colours need the legend's levels and so that
    // nothing logged here is counted below.
    ASSERT_TRUE(model.generator.UpdateScalarAndItemColorLegends());
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    ASSERT_TRUE(model.generator.UpdateItemColors(model.database.p(), nullptr));
    EXPECT_EQ((std::vector<int>{3, 4, 3}), model.Colors(0));
    EXPECT_EQ((std::vector<int>{3, 4, 3}), model.Colors(1));
    const std::vector<std::string> lines = log.messages();
    // Must hold before the lines are indexed. The sets are loaded once for the whole call and not
    // once for each of the two frames, so there are two lines in total.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(0u, lines[0].find("UpdateItemColors(): Sets loaded. Time: "));
    EXPECT_EQ(0u, lines[1].find("UpdateItemColors() (set colors) finished. Time: "));
}

TEST(FrameGeneratorLegends, SetsThatFailToLoadAreLoggedAndColoursStillComputed)
{
    // A native-format source whose directory names a set it cannot read.
    zvl::ref<KRDatabase> database = displaytest::LoadStatesModel("legends-missing-set", 1);
    // The directory now names set 99, but the source has no data for it, so reading the sets is
    // bound to fail.
    AddSetInfo(database.p(), 99, "Ghost");
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetDatabase(database.p());
    frameSet->SetNumFrames(1);
    frameSet->SetFrame(0, displaytest::MakeStateFrame(*frameSet, database->GetStateByID(1)));
    KRFrameGenerator& generator = *frameSet->GetGenerator();
    KRIntArray aiStates;
    aiStates.AddGrow(1);
    generator.SetStateIDs(aiStates);
    generator.SetItemColorSource(KR_ITEM_COLOR_SOURCE_ELEMENT_SETS);
    // Fills the set attributes before the legend is updated. The legend takes one level from each
    // of them, and a legend without levels would leave the parts without colours.
    frameSet->UpdateSetAttributes();
    ASSERT_TRUE(generator.UpdateScalarAndItemColorLegends());
    logtest::CaptureAllLevels log("qln.zvl.unstruct");
    EXPECT_TRUE(generator.UpdateItemColors(database.p(), nullptr));
    const std::vector<std::string> lines = log.messages();
    // The place of the error among the lines is left open. What matters is that the line is there
    // and that the finishing line still comes last, so the failure did not end the work.
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "Error reading sets."));
    EXPECT_EQ(0u, lines.back().find("UpdateItemColors() (set colors) finished."));
    // The parts with elements got item colours all the same.
    const KRFrame* pFrame = frameSet->GetFrame(0);
    int iColoured = 0;
    for (int p = 0; p < pFrame->GetNumParts(); ++p) iColoured += pFrame->GetPart(p)->GetItemColors() ? 1 : 0;
    EXPECT_EQ(pFrame->GetNumParts(), iColoured);
    frameSet->SetNumFrames(0);
    frameSet->SetDatabase(nullptr);
}

TEST(FrameGeneratorLegends, ResultSettingsAreMadeOnceForEveryResultUsed)
{
    struct Case
    {
        const char* name;
        bool bAnswer;
        bool bLogged;
    };
    // The answer decides about the range only: settings are made and announced in both cases, with
    // the same IDs and in the same order.
    const Case cases[] = {{"announcement accepted", true, true}, {"announcement declined", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LegendsModel model;
        model.frameSet->bScalarAnswer = c.bAnswer;
        model.generator.SetFringeResultID(KRResultID(1, -1));
        model.generator.SetContourLinesResultID(KRResultID(2, -1));
        model.generator.SetVectorResultID(KRResultID(3, -1));
        // Mixes a new result 5, an unset entry of -1 and result 1, which is already the fringe
        // result. The unset one must be skipped, and result 1 must not get scalar settings twice.
        KRResultIDArray aElementResults;
        aElementResults.AddGrow(KRResultID(5, -1));
        aElementResults.AddGrow(KRResultID(-1, -1));
        aElementResults.AddGrow(KRResultID(1, -1));
        model.generator.SetElementResultIDs(aElementResults);
        ASSERT_TRUE(model.generator.UpdateScalarAndItemColorLegends());

        logtest::CaptureAllLevels log("qln.zvl.unstruct");
        ASSERT_TRUE(model.generator.UpdateResultsSettings());
        // Scalars come in the order fringe 1, contour 2, element result 5; the second 1 adds
        // nothing. Element results also get vector settings, so that list is 3, then 5 and 1,
        // where 1 is new.
        EXPECT_EQ((std::vector<KRResultID>{KRResultID(1, -1), KRResultID(2, -1), KRResultID(5, -1)}),
                  model.frameSet->announcedScalars);
        EXPECT_EQ((std::vector<KRResultID>{KRResultID(3, -1), KRResultID(5, -1), KRResultID(1, -1)}),
                  model.frameSet->announcedVectors);
        EXPECT_EQ(3, model.frameSet->GetNumScalarSettings());
        EXPECT_EQ(3, model.frameSet->GetNumVectorSettings());
        // Only the displayed scalars' announcements may ask for a full range.
        size_t iLogged = 0;
        for (const std::string& line : log.messages())
            iLogged += line == "Creating scalar settings and setting full range" ? 1 : 0;
        // The two lines belong to results 1 and 2. Result 5 is used only as an element result, so
        // its settings are made without a range even when the announcement is accepted.
        EXPECT_EQ(c.bLogged ? 2u : 0u, iLogged);
        // The legends of the new settings were generated.
        EXPECT_FALSE(model.Legend(kGeneratorResultLegend, KRResultID(1, -1))->GetDirty());

        // A second pass makes and announces nothing.
        ASSERT_TRUE(model.generator.UpdateResultsSettings());
        // Still three each, so the second pass found all the settings that the first one made.
        EXPECT_EQ(3u, model.frameSet->announcedScalars.size());
        EXPECT_EQ(3u, model.frameSet->announcedVectors.size());
    }
}

TEST(FrameGeneratorLegends, SettingsWithoutTheirLegendAreRefused)
{
    LegendsModel model;
    // The legend update is left out on purpose here, so result 9 has no legend when its settings
    // are to be made.
    model.generator.SetFringeResultID(KRResultID(9, -1));
    asserttest::expectAssertRefused([&] { model.generator.UpdateResultsSettings(); }, "pLegend", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    // Under the continue action the settings are still made.
    asserttest::ContinueOnAssert continueOnAssert;
    // A second model is used because the refused call may have left the first one partly updated.
    LegendsModel other;
    other.generator.SetFringeResultID(KRResultID(9, -1));
    EXPECT_TRUE(other.generator.UpdateResultsSettings());
    EXPECT_EQ(1u, continueOnAssert.countOf("pLegend"));
    EXPECT_EQ(1, other.frameSet->GetNumScalarSettings());
}

TEST(FrameGeneratorLegends, DisplayModelSetupMakesLegendsAndSettings)
{
    zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
    database->SetID(1);
    database->SetFilenames(
            krftest::ModelFile("legends-setup", krftest::AllForms()[1], krfres::StatesResultModel(1)));
    KRError error;
    // Opening reads the directory, from which the model IDs of state 1 are taken further down, so
    // it has to come first.
    ASSERT_TRUE(database->Open(nullptr, &error));
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    frameSet->SetDatabase(database.p());
    KRFrameGenerator& generator = *frameSet->GetGenerator();
    KRIntArray aiStates;
    aiStates.AddGrow(1);
    generator.SetStateIDs(aiStates);
    generator.SetFEMModelIDs(database->GetMetaData()->GetStates().GetByID(1)->GetModelIDs());
    generator.SetFringeResultID(KRResultID(1, -1));
    generator.SetVectorResultID(KRResultID(3, -1));
    ASSERT_TRUE(generator.PopulateDataModel(nullptr, -1, false, &error));
    // Needs the data that was loaded by the call before. The test makes no legend or settings
    // update itself, so whatever is found below was made by this setup.
    ASSERT_TRUE(generator.SetupDisplayModelStructures(nullptr, -1, false, &error));
    EXPECT_TRUE(frameSet->GetLegendHandler()->Find(kGeneratorResultLegend, KRResultID(1, -1)));
    // Type 2 is a third kind beside the result and item legends and, like the item legend, is not
    // tied to a result.
    EXPECT_TRUE(frameSet->GetLegendHandler()->Find(static_cast<KRLegendType>(2), KR_NO_RESULT_ID));
    EXPECT_TRUE(frameSet->GetScalarSettings(KRResultID(1, -1)));
    EXPECT_TRUE(frameSet->GetVectorSettings(KRResultID(3, -1)));
    frameSet->SetNumFrames(0);
    frameSet->SetDatabase(nullptr);
}
