// The settings converter, reached as the Brisk interface reaches it, over
// the directory the interface reads from the file: each test file holds a
// model that the directory lists (geometry "Bracket", states 4 and 9, scalar
// 11, displacement 12) besides the settings blocks under test.

#include "KRFInterface/KRODataKRFBriskInterface.h"
#include "KRFInterface/KROKRFTvx6Converter.h"

#include "../KRF/KRFBriskTestSupport.h"
#include "KRFInterfaceFileSupport.h"
#include "KRFResultsTestSupport.h"
#include "Foundation/KROColor.h"
#include "Database/KRODataResultInfo.h"
#include "DataModel/KROImageCollection.h"
#include "KRF/KROKRFInternalStringBlock.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROVector.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using krftest::BriskFile;
using krftest::ITEMS_ID;
using krftest::KRFLog;
using krftest::PART_ATTRIBUTES_ID;
using krftest::Path;
using krftest::Rec;
using krftest::RecordToWrite;
using krftest::SETTINGS_ID;
using krftest::TempPath;
using krftest::Text;
using krftest::WriteBriskBlock;
using krftest::WriteFile;

namespace {

// The tests write small Brisk files, open them with the interface and compare the legacy property
// groups that the conversion puts into a view case. Open() writes the shared model first and a
// test's own blocks after it, so the same states and results stand behind each case. Most checks
// go through GetLegacyProperties() and Groups(), which lists the view case in order, so that a
// group's position, context and ID can be checked together. The extent and displacement tests
// build a converter directly on the opened interface, and for that this class hands out its
// parser.
class TestBriskInterface : public KRDataKRFBriskInterface
{
public:
    // The cast has no run-time check: it holds only because Open() gives the interface a Brisk
    // file.
    KRFBriskParser* Parser() { return static_cast<KRFBriskParser*>(m_pParser); }
};

// Node block 1 and face set 2 make geometry 1 ("Bracket") from step 1 on;
// states 4 and 9 are steps 1 and 2; scalar 11 and displacement 12 give a
// value per node at both steps.
void Tvx6WriteModel(KRFParser& writer)
{
    // The triangle spans 1 along x and y and 0 along z. The extent test relies on that 1, so
    // moving a node changes its expected value.
    krftest::WriteNodes(writer, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    krftest::WriteFaceSet(writer, 2, 1, {{0, 1, 2}});
    KRFTovrexGeometryBlock geometry(&writer, 1);
    geometry.SetName(KRString(L"Bracket"));
    // The step goes to the geometry block as a raw pointer and is not deleted here; the same goes
    // for the state infos below.
    auto* pStep = new KRFTovrexGeometryStep;
    pStep->iStepNumber = 1;
    pStep->iStateID = 4;
    pStep->iGeometryID = 1;
    pStep->aiFaceSetIDs.AddGrow(2);
    EXPECT_TRUE(geometry.AddStep(pStep));
    EXPECT_TRUE(geometry.WriteBlock());
    KRFTovrexStateInfoBlock states(&writer, 1);
    // The state IDs 4 and 9 differ from the step numbers 1 and 2 on purpose of the checks: the
    // frame generator must list 9, not 2, as its second state.
    for (int i : {1, 2})
    {
        auto* pInfo = new KRFTovrexStateInfo;
        pInfo->m_iStateID = i == 1 ? 4 : 9;
        pInfo->m_iStepNumber = i;
        EXPECT_TRUE(states.AddStateInfo(pInfo));
    }
    EXPECT_TRUE(states.WriteBlock());
    // Three nodes need three scalar values here and nine displacement values, three per node, in
    // the next block. Both steps refer to the same value blocks, 30 and 31.
    krfres::WriteValues(writer, {30, 1, KRF_RESULT_PER_NODE, 1, {1, 2, 3}, {}});
    krfres::WriteValues(writer, {31, 3, KRF_RESULT_PER_NODE, 1, {0, 0, 1, 0, 0, 2, 0, 0, 3}, {}});
    krfres::WriteScalar(writer, 11, {{1, {30}}, {2, {30}}});
    krfres::WriteDisplacement(writer, 12, {{1, {31}}, {2, {31}}}, true);
}

// Writes the text that the model extent is read from: a first word and six numbers, separated by
// semicolons. The first word matters, as the extent test shows with "box".
void WriteBoundingBox(KRFParser& writer, const wchar_t* pszText)
{
    KRFInternalStringBlock block(&writer, 20004);
    block.SetString(KRString(pszText));
    EXPECT_TRUE(block.WriteBlock());
}

// An opened interface on a new Brisk file.
std::unique_ptr<TestBriskInterface> Open(const std::string& name, const std::function<void(KRFParser&)>& fWrite)
{
    const std::string path = TempPath(name);
    // The file is complete before it is opened below. A test that calls Open() in a loop writes
    // the same path again on each pass, and its interface, local to the loop body, is destroyed
    // before that.
    WriteFile(path, BriskFile(name + "-bytes", [&](KRFParser& writer) {
                  Tvx6WriteModel(writer);
                  fWrite(writer);
              }));
    std::unique_ptr<TestBriskInterface> pInterface(new TestBriskInterface);
    KRStringArray asFiles;
    asFiles.AddGrow(Path(path));
    // A failed open is only recorded and the interface is still returned, so the calling test goes
    // on and may report further failures that follow from this one.
    EXPECT_TRUE(pInterface->Open(asFiles, nullptr, nullptr)) << name;
    return pInterface;
}

// The pointer is borrowed from the view case. It must not be used after another conversion into
// the same view case, which replaces the groups.
struct Group
{
    int iClass;
    std::vector<int> context;
    int iID;
    const KRLegacyPropertyGroupAPI* pGroup;
};

// Keeps the order of the view case, so an index into the result is also the group's position
// there.
std::vector<Group> Groups(const KRLegacyPropertyGroupAPI& viewCase)
{
    std::vector<Group> groups;
    for (int i = 0; i < viewCase.GetNumGroups(); ++i)
    {
        const KRLegacyPropertyGroupAPI* pGroup = viewCase.GetGroup(i);
        std::vector<int> context;
        for (int k = 0; k < pGroup->GetNumContextItems(); ++k)
            context.push_back(pGroup->GetContext(k));
        groups.push_back({pGroup->GetClassType(), context, pGroup->GetID(), pGroup});
    }
    return groups;
}

// Gives null when no group has the class. Callers that go on to read the group have to check this
// first.
const KRLegacyPropertyGroupAPI* FirstOfClass(const KRLegacyPropertyGroupAPI& viewCase, int iClass)
{
    for (const Group& group : Groups(viewCase))
    {
        if (group.iClass == iClass)
            return group.pGroup;
    }
    return nullptr;
}

// FindProperty() gives an index, so 0 counts as found and only a negative result means absent. The
// group itself must not be null.
bool Has(const KRLegacyPropertyGroupAPI* pGroup, int iPropertyID)
{
    return pGroup->FindProperty(iPropertyID) >= 0;
}

// The odd default (1, 2, 3) marks a missing property: no test expects that colour, so a property
// that was not added cannot pass as black.
std::vector<int> Tvx6Color(const KRLegacyPropertyGroupAPI* pGroup, int iPropertyID)
{
    const KRByteColor color = pGroup->GetByteColorByID(iPropertyID, KRByteColor(1, 2, 3));
    return {color.r, color.g, color.b};
}

// Gives the settings that the tests start from. Fields not set here keep their unset values, and
// some checks need that: the last frame delay, for one, must stay unset so that no property is
// made for it.
KRFTovrexSettings Tovrex()
{
    KRFTovrexSettings t;
    t.iBackgroundType = 3;
    // All channels are 0.5 but the red of the fourth colour, which becomes 1.0 below. That tells
    // the fourth corner from the others: it comes out as (255, 127, 127).
    for (float* pf : {t.afBackgroundColor1, t.afBackgroundColor2, t.afBackgroundColor3, t.afBackgroundColor4})
        pf[0] = pf[1] = pf[2] = 0.5f;
    t.afBackgroundColor4[0] = 1.0f;
    // Becomes a delay between frames in milliseconds: 1000 / 25 = 40. The first frame delay is in
    // seconds, so 0.5 becomes 500.
    t.iFramesPerSecond = 25;
    t.fFirstFrameDelay = 0.5f;
    t.iAnimateAllStates = 1;
    t.iParticleAnimation = 0;
    t.iNumContourLevels = 8;
    t.iTraceDirection = 0;
    t.iTraceMaxPoints = 500;
    t.iTraceTailPoints = 1;
    KRFSetRecordText(t.szLogoImage, KRString(L"logo.png"));
    KRFSetRecordText(t.szUserText, KRString(L"note"));
    t.fUserValue1 = 2.5f;
    return t;
}

} // namespace

// The view case is given a property and a group beforehand, so the test sees that the conversion
// empties it even when it finds nothing to convert and returns false.
TEST(KRFTvx6Converter, FileWithoutPlaceholdersGivesNothing)
{
    std::unique_ptr<TestBriskInterface> pInterface = Open("tvx6-none", [](KRFParser&) {});
    const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
    pViewCase->AddInt(KR_PI_VS_MOVE_AS_MODE, 1, true);
    pViewCase->AddGroup(new KRLegacyPropertyGroupAPI);
    EXPECT_FALSE(pInterface->GetLegacyProperties(pViewCase.p(), nullptr));
    EXPECT_EQ(0, pViewCase->GetNumGroups());
    EXPECT_EQ(0, pViewCase->GetNumProperties());
}

// The file has no settings block, which part attributes can do without. Each of the four records
// covers other edge cases of style, opacity and colour.
TEST(KRFTvx6Converter, PartAttributesAloneGiveOneGroupPerPart)
{
    KRFPartAttributes parts[4];
    // Style 5 is in the table and maps to 6; style 9, given to the second part, is not and maps to
    // 0.
    parts[0].iDrawStyle = 5;
    parts[0].iVisible = 1;
    parts[0].fOpacity = 0.5f;
    // The part colour is the sum of colours 2 and 4 per channel. Red is 0.6 + 0.6 = 1.2, clamped
    // to 1 and so 255; green is 0.2 + 0.0, or 51; blue is unset at -1 in both, and the negative
    // sum clamps to 0.
    parts[0].afColor2[0] = 0.6f;
    parts[0].afColor4[0] = 0.6f;
    parts[0].afColor2[1] = 0.2f;
    parts[0].afColor4[1] = 0.0f;
    parts[1].iDrawStyle = 9;
    // Times 255 this is about 2.55e32, far above the largest int, so the value has to be tested
    // before it is converted.
    parts[1].fOpacity = 1e30f;
    parts[1].afColor2[2] = std::numeric_limits<float>::quiet_NaN();
    parts[2].fOpacity = std::numeric_limits<float>::quiet_NaN();
    parts[3].fOpacity = 1.0f;
    std::unique_ptr<TestBriskInterface> pInterface = Open("tvx6-parts", [&](KRFParser& writer) {
        // The count in braces must match the number of records that follow it.
        WriteBriskBlock(writer, PART_ATTRIBUTES_ID, 0, {4}, {Rec(parts[0]), Rec(parts[1]), Rec(parts[2]), Rec(parts[3])});
    });
    const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
    ASSERT_TRUE(pInterface->GetLegacyProperties(pViewCase.p(), nullptr));
    EXPECT_EQ(KR_CT_VIEW_CASE, pViewCase->GetClassType());
    EXPECT_EQ(1, pViewCase->GetID());
    const std::vector<Group> groups = Groups(*pViewCase);
    // Stops the test on a wrong count, since the checks below index the groups directly.
    ASSERT_EQ(4u, groups.size());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(KR_CT_PART_ATTRIBUTES, groups[i].iClass);
        // The last context item counts parts from 1, while the group ID checked next counts from
        // 0.
        EXPECT_EQ((std::vector<int>{1, 0, 0, i + 1}), groups[i].context);
        EXPECT_EQ(i, groups[i].iID);
        // The line width comes from the settings, which this file lacks. The last test checks the
        // opposite case.
        EXPECT_FALSE(Has(groups[i].pGroup, KR_PI_PA_LINE_WIDTH));
        // The default is the opposite of the expected value, so the check fails if the property is
        // missing.
        EXPECT_FALSE(groups[i].pGroup->GetBoolByID(KR_PB_PA_DIFFERENT_FRONT_AND_BACK, true));
    }
    EXPECT_EQ(6, groups[0].pGroup->GetIntByID(KR_PI_PA_DRAW_STYLE, -5));
    EXPECT_EQ(0, groups[1].pGroup->GetIntByID(KR_PI_PA_DRAW_STYLE, -5));
    EXPECT_TRUE(groups[0].pGroup->GetBoolByID(KR_PB_PA_VISIBLE, false));
    // The unset -1 counts as on.
    EXPECT_TRUE(groups[1].pGroup->GetBoolByID(KR_PB_PA_SMOOTH, false));
    // 0.5 * 255 = 127.5, cut to 127 and not rounded up.
    EXPECT_EQ(127, groups[0].pGroup->GetIntByID(KR_PI_PA_ALPHA_FRONT, -5));
    EXPECT_EQ(255, groups[3].pGroup->GetIntByID(KR_PI_PA_ALPHA_FRONT, -5));
    // Pins mended faults: an opacity whose product with 255 does not fit an
    // int, or NaN, adds no alpha; colour sums are clamped to 0..1, NaN as 0.
    EXPECT_FALSE(Has(groups[1].pGroup, KR_PI_PA_ALPHA_FRONT));
    EXPECT_FALSE(Has(groups[2].pGroup, KR_PI_PA_ALPHA_FRONT));
    EXPECT_EQ((std::vector<int>{255, 51, 0}), Tvx6Color(groups[0].pGroup, KR_PC_PA_PART_COLOR));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Tvx6Color(groups[1].pGroup, KR_PC_PA_PART_COLOR));
}

// Covers a full conversion. The order of the groups is part of what is checked, because their IDs
// follow from it.
TEST(KRFTvx6Converter, ConvertsSettingsItemsAndPartsInOrder)
{
    KRFTovrexSettings t = Tovrex();
    // This entry leads to the second cutplane: the clipping group checked below holds the plane z
    // = 3, which is planes[1].
    t.aiClippingCutPlanes[0] = 1;
    KRFScalarSettings s;
    s.fLegendMin = -1.0f;
    s.fLegendMax = 7.0f;
    KRFVectorSettings v;
    v.iColorMode = 1;
    // The first plane stays unset, to show that a plane without a grid size gets no grid spacing.
    KRFItemCutplane planes[2];
    planes[1].afPoint[0] = planes[1].afPoint[1] = planes[1].afPoint[2] = 0.0f;
    planes[1].afNormal[0] = 0.0f;
    planes[1].afNormal[1] = 0.0f;
    // The normal has length 2 on purpose: the converter must bring it to length 1. With the point
    // at z = 3 this gives C = 1 and D = -3; without the scaling they would be 2 and -6.
    planes[1].afNormal[2] = 2.0f;
    planes[1].afPoint[2] = 3.0f;
    planes[1].iGridSizeI = 10;
    planes[1].iGridSizeJ = 10;
    KRFItemIsoSurface iso;
    iso.fIsoValue = 0.75f;
    KRFPartAttributes part;
    // Set before Open() runs the lambda, which captures t by reference and copies it into the
    // record only then.
    t.iLighting = 0;
    t.iLineWidth = 3;
    std::unique_ptr<TestBriskInterface> pInterface = Open("tvx6-all", [&](KRFParser& writer) {
        WriteBoundingBox(writer, L"boundingbox;0;0;0;2;5;3");
        // The counts say how many records of each kind follow, in this order: one general, one
        // scalar and one vector record, and none of the fourth kind.
        WriteBriskBlock(writer, SETTINGS_ID, 3, {1, 1, 1, 0}, {Rec(t), Rec(s), Rec(v)});
        // Two cutplanes come before one isosurface in the file, yet the isosurface group comes
        // first in the result.
        WriteBriskBlock(writer, ITEMS_ID, 3, {2, 1, 0, 0, 0}, {Rec(planes[0]), Rec(planes[1]), Rec(iso)});
        WriteBriskBlock(writer, PART_ATTRIBUTES_ID, 0, {1}, {Rec(part)});
    });
    const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
    zvl::ref<KRImageCollection> pImages(new KRImageCollection);
    ASSERT_TRUE(pInterface->GetLegacyProperties(pViewCase.p(), pImages.p()));

    const std::vector<Group> groups = Groups(*pViewCase);
    // Each cutplane is followed at once by its own part attributes, whose last context item is the
    // plane's number. The attributes of the model's part come later and have 0 as their second
    // item.
    const std::vector<std::pair<int, std::vector<int>>> expected = {
        {KR_CT_ISO_SURFACE, {1, 1}},
        {KR_CT_CUTPLANE, {1, 1}},
        {KR_CT_PART_ATTRIBUTES, {1, 2, 0, 1}},
        {KR_CT_CUTPLANE, {1, 2}},
        {KR_CT_PART_ATTRIBUTES, {1, 2, 0, 2}},
        {KR_CT_CLIPPING_SETTINGS, {1, 1}},
        {KR_CT_PART_ATTRIBUTES, {1, 0, 0, 1}},
        {KR_CT_SCALAR_SETTINGS, {1, 1, -1}},
        {KR_CT_COLOR_LEGEND_SETTINGS, {1, 0, 1, -1}},
        {KR_CT_VECTOR_SETTINGS, {1, 1, -1}},
        {KR_CT_VIEW_SETTINGS, {1}},
        {KR_CT_BACKGROUND, {1}},
        {KR_CT_ANIMATION_CONTROL, {1}},
        {KR_CT_NAVIGATION_SETUP, {1}},
        {KR_CT_FRAME_SET_ATTRIBUTES, {1}},
        {KR_CT_MIRROR_SETTINGS, {1}},
        {KR_CT_FRAME_GENERATOR_SETTINGS, {1}},
        {501, {1}},
    };
    ASSERT_EQ(expected.size(), groups.size());
    // The IDs run on across all classes from 0, so they equal the positions on the first
    // conversion of an interface.
    for (size_t i = 0; i < groups.size(); ++i)
    {
        EXPECT_EQ(expected[i].first, groups[i].iClass) << i;
        EXPECT_EQ(expected[i].second, groups[i].context) << i;
        EXPECT_EQ(static_cast<int>(i), groups[i].iID);
    }

    EXPECT_EQ(0.75f, groups[0].pGroup->GetFloatByID(KR_PF_IS_ISO_SCALAR_VALUE, 0.0f));
    // The model extent 5 from the bounding-box text, over (10 + 10) / 2.
    EXPECT_EQ(0.5f, groups[3].pGroup->GetFloatByID(KR_PF_CP_GRID_SPACING, 0.0f));
    // The unset first plane: with no grid counts to divide by, the property is left out.
    EXPECT_FALSE(Has(groups[1].pGroup, KR_PF_CP_GRID_SPACING));
    // The file has scalar step blocks: the planes map the first result.
    EXPECT_EQ(1, groups[1].pGroup->GetResultIDByID(KR_PR_CP_MAP_SCALAR_RES_ID, KRResultID()).iID);
    // The plane z = 3: 0x + 0y + 1z - 3.
    EXPECT_EQ(1.0f, groups[5].pGroup->GetFloatByID(KR_PF_CS_PLANE_C, 0.0f));
    EXPECT_EQ(-3.0f, groups[5].pGroup->GetFloatByID(KR_PF_CS_PLANE_D, 0.0f));
    EXPECT_TRUE(groups[5].pGroup->GetBoolByID(KR_PB_CS_ENABLE_PLANE, false));

    // Lighting 0 and line width 3 come from the general settings, not from the part record, which
    // is left unset.
    EXPECT_FALSE(groups[6].pGroup->GetBoolByID(KR_PB_PA_LIGHTING, true));
    EXPECT_EQ(3, groups[6].pGroup->GetIntByID(KR_PI_PA_MESH_LINE_WIDTH, 0));
    EXPECT_TRUE(groups[6].pGroup->GetBoolByID(KR_PB_PA_CONTOUR_LINES, false));
    EXPECT_EQ(8, groups[7].pGroup->GetIntByID(KR_PI_SA_NUM_CONTOUR_LEVELS, 0));
    EXPECT_EQ(7.0f, groups[8].pGroup->GetFloatByID(KR_PF_CL_RANGE_MAX, 0.0f));
    EXPECT_EQ(1, groups[9].pGroup->GetIntByID(KR_PI_VA_COLOR_MODE, 0));
    // Unset colours (-1.0) come out black.
    EXPECT_EQ((std::vector<int>{0, 0, 0}), Tvx6Color(groups[9].pGroup, KR_PC_VA_VECTOR_COLOR));

    const KRLegacyPropertyGroupAPI* pView = groups[10].pGroup;
    // The title is the name of the model's geometry, as no title is set in the settings.
    EXPECT_EQ(L"Bracket", Text(pView->GetStringByID(KR_PS_VS_VIEW_TITLE, KRString(L""))));
    EXPECT_FALSE(Has(pView, KR_PF_VS_DS_MESH_FACTOR));
    // The logo's name is kept and its show flag set even though no image is loaded.
    EXPECT_EQ(L"logo.png", Text(pView->GetStringByID(KR_PG_VS_LO_LOGO_IMAGE, KRString(L""))));
    EXPECT_TRUE(pView->GetBoolByID(KR_PB_VS_LO_LOGO_SHOW, false));
    // The texture cannot be loaded yet: no image.
    EXPECT_EQ(0, pImages->GetNumImages());

    const KRLegacyPropertyGroupAPI* pBackground = groups[11].pGroup;
    EXPECT_EQ(3, pBackground->GetIntByID(KR_PI_BG_TYPE, 0));
    EXPECT_EQ((std::vector<int>{255, 127, 127}), Tvx6Color(pBackground, KR_PC_BG_TOP_RIGHT_COLOR));
    EXPECT_TRUE(Has(pBackground, KR_PC_BG_BOTTOM_RIGHT_COLOR));
    // Background type 3 uses the corner colours and has no centre colour.
    EXPECT_FALSE(Has(pBackground, KR_PC_BG_CENTER_COLOR));

    const KRLegacyPropertyGroupAPI* pAnimation = groups[12].pGroup;
    EXPECT_EQ(40, pAnimation->GetIntByID(KR_PI_AC_FRAME_CHANGE_DELAY, 0));
    EXPECT_EQ(500, pAnimation->GetIntByID(KR_PI_AC_FIRST_FRAME_DELAY, 0));
    // Pins a mended fault: the unset delay (3.4e38 s) is no int and is not
    // added.
    EXPECT_FALSE(Has(pAnimation, KR_PI_AC_LAST_FRAME_DELAY));
    EXPECT_FALSE(Has(pAnimation, KR_PI_AC_NUM_ANIMATION_FRAMES));

    // Undefined camera vectors are left out.
    EXPECT_FALSE(Has(groups[13].pGroup, KR_PV_NS_EYE_POINT));
    EXPECT_EQ((std::vector<int>{255, 0, 255}), Tvx6Color(groups[14].pGroup, KR_PC_FS_BOUNDING_BOX_COLOR));

    const KRLegacyPropertyGroupAPI* pGenerator = groups[16].pGroup;
    KRIntArray aiStates;
    ASSERT_TRUE(pGenerator->GetIntArray(KR_PI_FG_STATE_IDS, &aiStates));
    // Has to stop the test on a wrong count, because the next line reads the second item.
    ASSERT_EQ(2, aiStates.GetNumItems());
    EXPECT_EQ(9, aiStates[1]);
    // The one model of every state of a native file.
    EXPECT_EQ(0, pGenerator->GetIntByID(KR_PI_FG_FEM_MODEL_IDS, -1));
    // The contour result carries the file's own ID 11, whereas the cutplanes above name their
    // scalar as result 1.
    EXPECT_EQ(11, pGenerator->GetResultIDByID(KR_PR_FG_CONTOUR_RESULT_ID, KRResultID()).iID);
    EXPECT_EQ(12, pGenerator->GetIntByID(KR_PI_FG_DISPLACEMENT_RESULT_ID, 0));

    // The user text and the first user value come back in the group of class 501, each under its
    // own property ID.
    EXPECT_EQ(L"note", Text(groups[17].pGroup->GetStringByID(50005, KRString(L""))));
    EXPECT_EQ(2.5f, groups[17].pGroup->GetFloatByID(50006, 0.0f));

    // A second conversion numbers its groups after the first's.
    ASSERT_TRUE(pInterface->GetLegacyProperties(pViewCase.p(), nullptr));
    // The interface goes on counting: the first run used 0 to 17, so the first group is now 18.
    EXPECT_EQ(static_cast<int>(groups.size()), pViewCase->GetGroup(0)->GetID());
    // Still 18 groups and not 36, as the second run replaced the first one's.
    EXPECT_EQ(static_cast<int>(groups.size()), pViewCase->GetNumGroups());
}

// Runs twice, with the legend table that the converter knows as the default and with a changed
// copy of it.
TEST(KRFTvx6Converter, CollapsesACustomLegendAndKeepsTheDefaultOne)
{
    // Legend colours are on a scale of 0 to 255, unlike the background and part colours, which go
    // from 0 to 1. The custom pass needs this exact table to start from, and the default pass
    // needs it unchanged.
    static const float s_afDefault[16][3] = {{0, 0, 255},   {0, 125, 255}, {0, 170, 255}, {0, 215, 255},
                                             {0, 255, 255}, {0, 255, 195}, {0, 255, 130}, {0, 255, 65},
                                             {75, 255, 0},  {150, 255, 0}, {220, 255, 0}, {255, 255, 0},
                                             {255, 215, 0}, {255, 170, 0}, {255, 125, 0}, {255, 0, 0}};
    for (bool bCustom : {false, true})
    {
        KRFTovrexSettings t = Tovrex();
        std::memcpy(t.afLegendColors, s_afDefault, sizeof s_afDefault);
        if (bCustom)
        {
            // Colours 1 and 2 become equal neighbours of 0; colour 15 is out
            // of range and clamps.
            for (int k : {1, 2})
                std::memcpy(t.afLegendColors[k], t.afLegendColors[0], sizeof t.afLegendColors[0]);
            // Raises the green of the last colour from 0 to 300. It clamps to 255, so the top
            // level becomes (255, 255, 0).
            t.afLegendColors[15][1] = 300.0f;
        }
        std::unique_ptr<TestBriskInterface> pInterface = Open("tvx6-legend", [&](KRFParser& writer) {
            WriteBriskBlock(writer, SETTINGS_ID, 1, {1, 1, 1, 0},
                            {Rec(t), Rec(KRFScalarSettings()), Rec(KRFVectorSettings())});
        });
        const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
        ASSERT_TRUE(pInterface->GetLegacyProperties(pViewCase.p(), nullptr));
        const KRLegacyPropertyGroupAPI* pLegend = FirstOfClass(*pViewCase, KR_CT_COLOR_LEGEND_SETTINGS);
        ASSERT_TRUE(pLegend);
        // Colours 0, 1 and 2 are equal and merge into one level: 16 - 2 = 14. The default table
        // keeps all 16.
        EXPECT_EQ(bCustom ? 14 : 16, pLegend->GetIntByID(KR_PI_CL_NUM_LEVELS, 0));
        EXPECT_EQ(bCustom ? 0 : 1, pLegend->GetIntByID(KR_PI_CL_LEGEND_MODE, -1));
        EXPECT_EQ(bCustom ? 0 : 2, pLegend->GetIntByID(KR_PI_CL_DRAW_ABOVE_BELOW_COLORS, -1));
        EXPECT_EQ(!bCustom, Has(pLegend, KR_PI_CL_NUM_INTERP_CONT_LEVELS));
        std::vector<const KRLegacyPropertyGroupAPI*> levels;
        for (const Group& group : Groups(*pViewCase))
        {
            if (group.iClass == KR_CT_COLOR_LEGEND_LEVEL)
            {
                EXPECT_EQ((std::vector<int>{1, 0, 1, -1, static_cast<int>(levels.size())}), group.context);
                levels.push_back(group.pGroup);
            }
        }
        // Only a custom legend gets a group for each level; the default one is described by its
        // mode and number of levels alone.
        ASSERT_EQ(bCustom ? 14u : 0u, levels.size());
        if (bCustom)
        {
            EXPECT_EQ((std::vector<int>{0, 0, 255}), Tvx6Color(levels[0], KR_PC_LL_TOP_COLOR));
            // Level 0 took in colours 0 to 2, so level 1 starts with colour 3 of the table.
            EXPECT_EQ((std::vector<int>{0, 215, 255}), Tvx6Color(levels[1], KR_PC_LL_BOTTOM_COLOR));
            EXPECT_EQ((std::vector<int>{255, 255, 0}), Tvx6Color(levels[13], KR_PC_LL_TOP_COLOR));
        }
    }
}

// Checks the grid of seed points and the meaning of the trace direction: 0 traces both ways, 1
// forward only and -1 backward only.
TEST(KRFTvx6Converter, SeedsParticleTracesOverTheirBox)
{
    for (int iDirection : {0, 1, -1})
    {
        KRFTovrexSettings t = Tovrex();
        t.iTraceDirection = iDirection;
        KRFItemParticeTrace trace;
        // The counts make 2 * 1 * 3 = 6 seeds. The box side of 4 is split into one step of 4 along
        // x and two steps of 2 along z.
        trace.iNumSeedsX = 2;
        trace.iNumSeedsY = 1;
        trace.iNumSeedsZ = 3;
        for (int k = 0; k < 3; ++k)
        {
            trace.afSeedBoxMin[k] = 0.0f;
            trace.afSeedBoxMax[k] = 4.0f;
        }
        std::unique_ptr<TestBriskInterface> pInterface = Open("tvx6-traces", [&](KRFParser& writer) {
            WriteBriskBlock(writer, SETTINGS_ID, 1, {1, 0, 0, 0}, {Rec(t)});
            WriteBriskBlock(writer, ITEMS_ID, 1, {0, 0, 1, 0, 0}, {Rec(trace)});
        });
        const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
        // Without scalar settings the scalar step fails after the items.
        EXPECT_FALSE(pInterface->GetLegacyProperties(pViewCase.p(), nullptr));
        const std::vector<Group> groups = Groups(*pViewCase);
        // Six seeds with two groups each, a trace and its attributes. They stay in the view case
        // although the conversion failed, since they were added before the failing step.
        ASSERT_EQ(12u, groups.size());
        // The seeds run with z fastest and x slowest, both ends of the box included.
        const double adExpected[6][3] = {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {4, 0, 0}, {4, 0, 2}, {4, 0, 4}};
        for (int i = 0; i < 6; ++i)
        {
            const KRLegacyPropertyGroupAPI* pTrace = groups[2 * i].pGroup;
            EXPECT_EQ(KR_CT_PARTICLE_TRACE, groups[2 * i].iClass);
            EXPECT_EQ((std::vector<int>{1, i}), groups[2 * i].context);
            EXPECT_EQ(KR_CT_PARTICLE_TRACE_ATTRIBUTES, groups[2 * i + 1].iClass);
            const KRVector seed = pTrace->GetVectorByID(KR_PV_PT_START_POSITION, KRVector(-1, -1, -1));
            EXPECT_EQ(adExpected[i][0], seed.x) << i;
            EXPECT_EQ(adExpected[i][2], seed.z) << i;
            // The default is the opposite of the expected value for each direction, so a missing
            // flag fails here and in the next check.
            EXPECT_EQ(iDirection >= 0, pTrace->GetBoolByID(KR_PB_PT_FORWARD, iDirection < 0));
            EXPECT_EQ(iDirection <= 0, pTrace->GetBoolByID(KR_PB_PT_BACKWARD, iDirection > 0));
            EXPECT_EQ(500, pTrace->GetIntByID(KR_PI_PT_MAX_NUM_POINTS, 0));
            EXPECT_EQ(2, groups[2 * i + 1].pGroup->GetIntByID(KR_PI_TA_DRAW_STYLE, 0));
        }
    }
}

// Pins a mended fault: one 44-byte record made nx * ny * nz pairs of groups
// from file counts.
TEST(KRFTvx6Converter, RefusesMoreSeedPointsThanItsLimit)
{
    KRFItemParticeTrace trace;
    // Each count fits an int, but the product of the three is 8e27, too large even for 64 bits. A
    // limit tested on the plain product could be passed by overflow.
    trace.iNumSeedsX = 2000000000;
    trace.iNumSeedsY = 2000000000;
    trace.iNumSeedsZ = 2000000000;
    std::unique_ptr<TestBriskInterface> pInterface = Open("tvx6-seed-limit", [&](KRFParser& writer) {
        WriteBriskBlock(writer, SETTINGS_ID, 1, {1, 0, 0, 0}, {Rec(Tovrex())});
        WriteBriskBlock(writer, ITEMS_ID, 1, {0, 0, 1, 0, 0}, {Rec(trace)});
    });
    const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
    // Has to exist before the conversion, so that it can catch the message.
    KRFLog log;
    EXPECT_FALSE(pInterface->GetLegacyProperties(pViewCase.p(), nullptr));
    EXPECT_TRUE(log.Contains("Too many particle trace seed points in the items block: more than 100000"));
    // The refusal comes before the first group is made, so none is left behind.
    EXPECT_EQ(0, pViewCase->GetNumGroups());
}

// The extent is the longest side of the box: the sides 2, 5 and 3 give 5. A text with another
// first word gives FLT_MAX and does not fall back to the nodes.
TEST(KRFTvx6Converter, FindsTheModelExtentInTheBoundingBoxText)
{
    struct Case
    {
        const wchar_t* pszText;
        float fExtent;
    } cases[] = {{L"boundingbox;0;0;0;2;5;3", 5.0f},
                 {L"box;0;0;0;2;5;3", FLT_MAX},
                 // Without the text, the box of the first step's nodes: the
                 // triangle spans 1 along x and y.
                 {nullptr, 1.0f}};
    for (const Case& c : cases)
    {
        std::unique_ptr<TestBriskInterface> pInterface = Open("tvx6-extent", [&](KRFParser& writer) {
            // A null text means that no block is written at all, which is a different case from a
            // text that cannot be used.
            if (c.pszText)
                WriteBoundingBox(writer, c.pszText);
        });
        KRFTvx6Converter converter(pInterface.get(), pInterface->Parser());
        EXPECT_EQ(c.fExtent, converter.GetModelExtent());
        // Asked a second time, the same converter must give the same extent.
        EXPECT_EQ(c.fExtent, converter.GetModelExtent());
    }
    // Values outside a table map to 0, as move type 5 and background type 7 do here.
    EXPECT_EQ(6, KRFTvx6Converter::GetDrawStyle(5));
    EXPECT_EQ(0, KRFTvx6Converter::GetMoveAsType(5));
    EXPECT_EQ(4, KRFTvx6Converter::GetTexturePlane(4));
    EXPECT_EQ(0, KRFTvx6Converter::GetBackgroundType(7));
}

// The displacement switch of part 0 decides whether the infos are changed; the scale then comes
// from the first vector settings.
TEST(KRFTvx6Converter, CompletesDisplacementInfosFromPartZeroAndTheFirstVector)
{
    for (int iDisplacements : {1, 0})
    {
        KRFPartAttributes part;
        part.iDisplacements = iDisplacements;
        KRFVectorSettings v;
        v.fScaleFactor = 2.5f;
        std::unique_ptr<TestBriskInterface> pInterface = Open("tvx6-displacements", [&](KRFParser& writer) {
            // Only the vector record is written, which is enough here as no full conversion is
            // run.
            WriteBriskBlock(writer, SETTINGS_ID, 1, {0, 0, 1, 0}, {Rec(v)});
            WriteBriskBlock(writer, PART_ATTRIBUTES_ID, 0, {1}, {Rec(part)});
        });
        KRDataResultInfoINPArray aInfos;
        KRDataResultInfo* pInfo = new KRDataResultInfo;
        pInfo->SetID(1);
        // Differs from the 2.5 in the file, so the test can tell an info that was left alone from
        // one that was filled in.
        pInfo->SetDefaultScaleFactor(7.0f);
        aInfos.Add(pInfo);
        KRFTvx6Converter converter(pInterface.get(), pInterface->Parser());
        ASSERT_TRUE(converter.GetDisplacementInfo(&aInfos));
        EXPECT_EQ(iDisplacements != 0, pInfo->GetLoadDefault());
        EXPECT_EQ(iDisplacements != 0 ? 2.5f : 7.0f, pInfo->GetDefaultScaleFactor());
    }
}

// The first file has items and parts but no settings, the second has settings and parts but no
// items.
TEST(KRFTvx6Converter, ItemsNeedTheSettingsAndPartsDoNot)
{
    KRFItemIsoSurface iso;
    KRFPartAttributes part;
    std::unique_ptr<TestBriskInterface> pInterface = Open("tvx6-items-alone", [&](KRFParser& writer) {
        WriteBriskBlock(writer, ITEMS_ID, 1, {0, 1, 0, 0, 0}, {Rec(iso)});
        WriteBriskBlock(writer, PART_ATTRIBUTES_ID, 0, {1}, {Rec(part)});
    });
    // A file's items without settings fail the conversion (not an
    // assertion: the file is at fault, not the caller).
    const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
    EXPECT_FALSE(pInterface->GetLegacyProperties(pViewCase.p(), nullptr));
    // The part attributes could have been converted alone, but the failure on the items comes
    // first and leaves no groups.
    EXPECT_EQ(0, pViewCase->GetNumGroups());

    // A background type the table does not know gives type 0 and no colour.
    KRFTovrexSettings t = Tovrex();
    t.iBackgroundType = 7;
    std::unique_ptr<TestBriskInterface> pOther = Open("tvx6-background", [&](KRFParser& writer) {
        WriteBriskBlock(writer, SETTINGS_ID, 1, {1, 1, 1, 0}, {Rec(t), Rec(KRFScalarSettings()), Rec(KRFVectorSettings())});
        WriteBriskBlock(writer, PART_ATTRIBUTES_ID, 0, {1}, {Rec(part)});
    });
    // Uses the view case of the failed conversion again, with another interface.
    ASSERT_TRUE(pOther->GetLegacyProperties(pViewCase.p(), nullptr));
    const KRLegacyPropertyGroupAPI* pBackground = FirstOfClass(*pViewCase, KR_CT_BACKGROUND);
    ASSERT_TRUE(pBackground);
    EXPECT_EQ(0, pBackground->GetIntByID(KR_PI_BG_TYPE, -1));
    // The type is the only property, which shows that no colour was added.
    EXPECT_EQ(1, pBackground->GetNumProperties());
    // With settings the part groups carry the settings' values.
    EXPECT_TRUE(Has(FirstOfClass(*pViewCase, KR_CT_PART_ATTRIBUTES), KR_PI_PA_LINE_WIDTH));
}
