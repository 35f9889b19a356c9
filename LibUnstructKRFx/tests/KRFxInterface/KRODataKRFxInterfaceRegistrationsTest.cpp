// Registration of a case's stored cutting planes, isosurfaces and isovolumes
// in fresh feature managers: archives written with the block classes (new
// blocks and legacy items of two cases, one triangle of geometry each) and a
// legacy property document for case 1, opened on case 1.

#include "KRFxModelArchiveSupport.h"

#include "Features/KROCutPlaneManager.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "Algorithms/KROFeatureExtractionResult.h"
#include "DataModel/KROImage.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "KRFxBlocks/KROKRFxPrecomputedCuttingPlaneBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsosurfaceBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedIsovolumeBlock.h"
#include "KRFxBlocks/KROKRFxPrecomputedItemBlock.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace krfxtest;

namespace {

// A stored item's one state: the triangle of face set 43 over node block 30.
template <class TState>
TState* RegState(int iStateID)
{
    // Neither the state nor its part is deleted here: the part's pointer goes into the state's
    // part list, and the callers hand the state on to AddState.
    TState* pState = new TState;
    pState->iStateID = iStateID;
    KRFxPrecomputedItemPart* pPart = new KRFxPrecomputedItemPart;
    // These two IDs have to match the face set and node block that RegArchive puts into its model.
    // Change one side alone and the stored item refers to geometry the archive does not hold, so
    // the checks for 3 vertices lose their triangle.
    pPart->m_iIFSBlockID = 43;
    pPart->m_iNodeBlockID = 30;
    pState->apParts.Add(pPart);
    return pState;
}

// TBlock and TState have to be a matching pair, since the state goes straight into AddState of
// that block. The wrappers for planes, surfaces and volumes fix the pairs, so the tests never name
// them.
template <class TBlock, class TState>
void WriteRegBlock(KRFxDatabase& db, int iBlockID, int iCaseID, const std::function<void(TBlock&)>& fSet)
{
    zvl::ref<TBlock> block = new TBlock(&db, iBlockID);
    block->SetCaseID(iCaseID);
    // An empty std::function throws when called, hence the check. The hook runs before the block
    // is written, so whatever it sets ends up in the archive.
    if (fSet) fSet(*block);
    // Blocks of the new classes store their geometry under state 1, the state RegStoredVertices
    // asks for. Legacy items use -1 instead.
    block->AddState(RegState<TState>(1));
    EXPECT_TRUE(block->WriteBlock());
}

// A plane ID of -1 stands for a block without one; the registration then falls back to the block
// ID.
void WriteRegPlane(KRFxDatabase& db, int iBlockID, int iCaseID, int iPlaneID,
                   const std::function<void(KRFxPrecomputedCuttingPlaneBlock&)>& fSet = {})
{
    WriteRegBlock<KRFxPrecomputedCuttingPlaneBlock, KRFxPrecomputedCuttingPlaneState>(
        db, iBlockID, iCaseID, [&](KRFxPrecomputedCuttingPlaneBlock& block) {
            block.SetCuttingPlaneID(iPlaneID);
            // This default is set before the caller's hook runs, so a hook may replace it, as the
            // one for plane 5 does with (0, 1, 0).
            block.SetNormal(KRVector(0, 0, 1));
            if (fSet) fSet(block);
        });
}

// The surface ID is set before the hook runs. Unlike a plane, a surface gets no further default
// here, so a call without a hook writes a block with just its IDs and its one state.
void WriteRegSurface(KRFxDatabase& db, int iBlockID, int iCaseID, int iSurfaceID,
                     const std::function<void(KRFxPrecomputedIsosurfaceBlock&)>& fSet = {})
{
    WriteRegBlock<KRFxPrecomputedIsosurfaceBlock, KRFxPrecomputedIsosurfaceState>(
        db, iBlockID, iCaseID, [&](KRFxPrecomputedIsosurfaceBlock& block) {
            block.SetIsosurfaceID(iSurfaceID);
            if (fSet) fSet(block);
        });
}

// As with planes, a volume ID of -1 makes the registration use the block ID: block 2 of the
// texture test comes out as volume 2.
void WriteRegVolume(KRFxDatabase& db, int iBlockID, int iCaseID, int iVolumeID,
                    const std::function<void(KRFxPrecomputedIsovolumeBlock&)>& fSet = {})
{
    WriteRegBlock<KRFxPrecomputedIsovolumeBlock, KRFxPrecomputedIsovolumeState>(
        db, iBlockID, iCaseID, [&](KRFxPrecomputedIsovolumeBlock& block) {
            block.SetIsovolumeID(iVolumeID);
            if (fSet) fSet(block);
        });
}

// An aggregate, so the tests can write a row as {1, KRFX_PRECOMPUTED_CUTPLANE, 20}. A row of three
// values belongs to case 1 by the default below; a fourth value such as the 2 in {6,
// KRFX_PRECOMPUTED_CUTPLANE, 25, 2} moves it to the other case.
struct RegItem
{
    int iBlockID;
    KRFxPrecomputedType eType;
    int iItemID;
    int iCaseID = 1;
};

// Legacy items of all three kinds share this one block class and are told apart by their type
// alone. Their block IDs do not clash with those of the new classes: the isosurface test writes
// items 1 and 2 beside isosurface blocks 1 and 2. A legacy block carries only type, ID, case and
// state; its settings come from the property document.
void WriteRegItems(KRFxDatabase& db, const std::vector<RegItem>& items)
{
    for (const RegItem& item : items)
    {
        zvl::ref<KRFxPrecomputedItemBlock> block = new KRFxPrecomputedItemBlock(&db, item.iBlockID);
        block->SetItemType(item.eType);
        block->SetItemID(item.iItemID);
        block->SetCaseID(item.iCaseID);
        // Legacy items store their state as -1. The lookup of plane 20 for state 1 still has to
        // find this geometry.
        block->AddState(RegState<KRFxPrecomputedItemState>(-1));
        EXPECT_TRUE(block->WriteBlock());
    }
}

// An archive of one database (node block 30, face set 43) with the blocks
// the hook writes, case 1 with the legacy groups (when any) and case 2, and
// images written into the archive afterwards. Opened on case 1.
struct RegArchive
{
    // The order matters: the archive is written first, then the images are added, and only then
    // does the interface open the finished archive. Failures inside are recorded with EXPECT,
    // because the ASSERT macros return from the function and cannot be used in a constructor. Each
    // test therefore asserts bOpened before it goes on.
    RegArchive(const std::string& name, const std::function<void(KRFxDatabase&)>& fBlocks,
               const std::vector<LegacyGroupSpec>& groups,
               const std::vector<std::pair<std::string, zvl::ref<KRRGBImage>>>& images = {},
               const std::vector<std::pair<std::string, std::string>>& replaced = {})
    {
        KRFxModelSpec model;
        // Three nodes and one triangle over them are the whole geometry, which is why every
        // successful lookup in these tests counts 3 vertices.
        model.nodes = {{30, 3}};
        model.faceSets = {{43, 30, {{0, 1, 2}}}};
        model.fMore = fBlocks;
        // Each pair names a document of the archive and the text to put in its place. The
        // new-planes test uses it to damage a single block and leave its neighbours readable.
        model.replacedEntries = replaced;
        KRFxCaseSpec first;
        first.iID = 1;
        // Without groups the case gets no legacy property document at all, rather than an empty
        // one.
        if (!groups.empty()) first.legacyProperties = LegacyGroupsDocument(groups);
        KRFxCaseSpec second;
        second.iID = 2;
        second.pszName = "Other";
        // The name becomes part of the archive's name. The table-driven tests append the name of
        // their row, so each row works on an archive of its own.
        path = KRFxModelArchive("registrations-" + name, KRFX_STORED, model, {first, second});
        if (!images.empty())
        {
            // The images go in through a separate access, which is closed again before krfx opens
            // the archive.
            KRFxAccess access;
            EXPECT_TRUE(access.Open(K(path), KR_ZIP_OPEN));
            for (const auto& image : images) EXPECT_TRUE(access.WriteImage(K(image.first), *image.second));
            EXPECT_TRUE(access.Close());
        }
        bOpened = OpenKRFxArchive(krfx, path);
    }
    // Kept for tests that have to open the archive a second time, as the corrupt texture row does.
    std::string path;
    KRDataKRFxInterface krfx;
    bool bOpened = false;
};

// Turns a result ID into a pair that the tests can compare with a literal. The second number is
// the section: -1 for results of the new blocks and of legacy planes, while legacy isosurfaces and
// isovolumes keep the section from their group.
std::pair<int, int> RegID(KRResultID id)
{
    return {id.iID, id.iSectionID};
}

// The IDs come in the manager's own index order and are not sorted, so comparing them with a list
// checks the order of registration as well.
template <class TManager>
std::vector<int> RegIDs(const TManager& manager)
{
    std::vector<int> ids;
    for (int i = 0; i < manager.GetParameterArray().GetSize(); ++i) ids.push_back(manager.GetID(i));
    return ids;
}

// The stored geometry the interface finds for registered parameters: the
// triangle's vertex count, 0 when the lookup fails.
size_t RegStoredVertices(KRDataKRFxInterface& krfx, const KRCutPlaneParameters& params)
{
    KRFeatureExtractionResultPtrArray results;
    KRCutPlaneGrid* pGrid = nullptr;
    // The fixed 1 is the state ID. Plane, grid and the trailing outputs do not matter here; only
    // the extracted results are counted.
    const bool bRead = krfx.GetCutPlane(params, 1, &results, &pGrid, nullptr, nullptr);
    size_t nVertices = 0;
    for (int i = 0; i < results.GetSize(); ++i)
    {
        // Vertices count only if the call succeeded, but the delete below runs for every result
        // either way, since this function owns what the array was filled with.
        if (bRead && results[i]->vertexArray) nVertices += results[i]->vertexArray->size();
        delete results[i];
    }
    return nVertices;
}

// The first byte is a marker. When a test stores several images of the same size, it tells which
// entry was read back.
zvl::ref<KRRGBImage> RegImage(unsigned char ubFirst)
{
    zvl::ref<KRRGBImage> image(new KRRGBImage);
    EXPECT_TRUE(image->Alloc(2, 2, true));
    image->GetImageDataPtr()[0] = ubFirst;
    return image;
}

// Context of a part-attributes group: part type and the item's ID.
std::vector<int> RegPartContext(int iPartType, int iID)
{
    // Feature groups use the shorter context {0, ID}. In these tests part type 1 goes with
    // isosurfaces, 2 with cutting planes and 4 with isovolumes, so the same ID can occur once for
    // each kind without a mix-up.
    return {0, iPartType, 0, iID};
}

} // namespace

// Checks which blocks become planes, under which IDs and with which settings, and that a refused
// or unreadable block does not stop the ones after it.
TEST(KRDataKRFxInterfaceRegistrations, RegistersNewCuttingPlaneBlocksWithTheirSettings)
{
    // Blocks: 1 plane 5 of case 1 with every setting; 7 without plane ID
    // (registered as 7); 8 of case 2; 9 a second plane 5 (refused); 10 one
    // that does not read (skipped silently); 12 with plane ID -5 (refused).
    // No legacy item block: the enabled clip plane is not looked at.
    RegArchive archive(
        "new-planes",
        [](KRFxDatabase& db) {
            WriteRegPlane(db, 1, 1, 5, [](KRFxPrecomputedCuttingPlaneBlock& b) {
                b.SetPoint(KRVector(1, 2, 3));
                b.SetNormal(KRVector(0, 1, 0));
                b.SetMapScalarResultID(4);
                b.SetMapVectorResultID(6);
                b.SetGridSpacing(0.25);
                b.SetShowSurface(false);
                b.SetSurfaceColor(KRByteColor(10, 20, 30));
                b.SetOpacity(0.5f);
                b.SetSpecularIntensity(0.75f);
                b.SetUseClipping(false);
                b.SetGridLinesVisible(true);
                b.SetDrawStyle(KRString(L"outline"));
            });
            WriteRegPlane(db, 7, 1, -1, [](KRFxPrecomputedCuttingPlaneBlock& b) { b.SetUseClipping(true); });
            WriteRegPlane(db, 8, 2, 9);
            // The opacity is a marker: if the settings of this refused block were applied to the
            // plane registered before it, plane 7 would show 0.125 instead of 1.
            WriteRegPlane(db, 9, 1, 5, [](KRFxPrecomputedCuttingPlaneBlock& b) { b.SetOpacity(0.125f); });
            // This block would register as plane 11, but its document is replaced by broken text
            // below, so 11 must be absent from the manager.
            WriteRegPlane(db, 10, 1, 11);
            // A plane ID below -1 names nothing the geometry lookup or a
            // manager could hold: refused, not put under block ID 12.
            WriteRegPlane(db, 12, 1, -5);
        },
        {{"KR_CT_CLIPPING_SETTINGS",
          1,
          {0, 1},
          {{"KR_PF_CS_PLANE_A", "0"},
           {"KR_PF_CS_PLANE_B", "1"},
           {"KR_PF_CS_PLANE_C", "0"},
           {"KR_PF_CS_PLANE_D", "-9"},
           {"KR_PB_CS_ENABLE_PLANE", "1"}}}},
        {}, {{KRFxDocumentName(KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 10), "<Broken"}});
    ASSERT_TRUE(archive.bOpened);
    // Set up after opening and just before the registration, so the list compared below is about
    // the registration alone.
    Messages messages;
    KRCutPlaneManager manager;
    archive.krfx.AddPrecomputedCuttingPlanes(&manager);

    // Plane 5 comes from the plane ID of block 1. Block 7 stores -1 and is registered under its
    // block ID.
    EXPECT_EQ(RegIDs(manager), (std::vector<int>{5, 7}));
    // The active plane is the last one that was registered, not the last block looked at: blocks
    // 9, 10 and 12 came later and added nothing.
    EXPECT_EQ(manager.GetActiveID(), 7);
    // The unreadable block adds only the archive's own line.
    EXPECT_EQ(messages.All(), (std::vector<std::string>{"Stored cutting plane (ID 5) not registered: the manager "
                                                        "refuses its ID (block ID 9) (DB ID 1)",
                                                        "Error parsing Xml contents",
                                                        "Stored cutting plane (ID -5) not registered: the manager "
                                                        "refuses its ID (block ID 12) (DB ID 1)"}));
    const KRCutPlaneParameters& plane = *manager.GetParameters(0);
    EXPECT_EQ(plane.GetPos(), KRVector(1, 2, 3));
    EXPECT_EQ(plane.GetNormal(), KRVector(0, 1, 0));
    // The block stores a bare result number, so the section stays at -1.
    EXPECT_EQ(RegID(plane.GetMapScalarID()), std::make_pair(4, -1));
    EXPECT_EQ(RegID(plane.GetMapVectorID()), std::make_pair(6, -1));
    EXPECT_EQ(plane.GetGridSpacing(), 0.25);
    // A stored spacing is an absolute length, so taking it over has to switch the relative mode
    // off too. Otherwise 0.25 would be read as a relative value.
    EXPECT_FALSE(plane.GetRelativeGridSpacing());
    EXPECT_TRUE(plane.GetPrecomputed());
    const KRCutPlaneAttributes& look = *manager.GetAttributes(0);
    // The hook sets no flag for vectors. Both flags are expected on for this plane, which has a
    // mapped vector result.
    EXPECT_TRUE(look.GetShowVectors());
    EXPECT_TRUE(look.GetShowRegGridVectors());
    EXPECT_FALSE(look.GetShowSurface());
    EXPECT_EQ(look.GetColor(), KRByteColor(10, 20, 30));
    EXPECT_EQ(look.GetOpacity(), 0.5f);
    EXPECT_EQ(look.GetSpecularIntensity(), 0.75f);
    // The enabled clip plane of the property document has this plane's normal, and at the point
    // (1, 2, 3) it gives 0*1 + 1*2 + 0*3 - 9 = -7, so the plane lies behind it. With a legacy item
    // in the archive it would be a candidate for matching; here the stored value false has to
    // survive.
    EXPECT_FALSE(look.GetUseClipping());
    EXPECT_TRUE(look.GetShowRegGridLines());
    // Draw styles are stored as text. Between them the tests use "outline", "LINE" and
    // "surface_mesh", so the conversion has to accept lower and upper case.
    EXPECT_EQ(look.GetDrawStyle(), KR_FEATURE_DS_OUTLINE);
    // The refused block's settings reached no plane; without legacy items
    // the clip plane behind plane 5, of its normal, was not matched.
    EXPECT_TRUE(manager.GetAttributes(1)->GetUseClipping());
    EXPECT_EQ(manager.GetAttributes(1)->GetOpacity(), 1.0f);
    // Mended: block 7 stores no spacing (0), which the parameters refuse by
    // assertion; the manager's spacing stays.
    const KRCutPlaneParameters defaults;
    // Compared with a default-constructed object instead of a literal, so the test does not pin
    // the default spacing itself.
    EXPECT_EQ(manager.GetParameters(1)->GetGridSpacing(), defaults.GetGridSpacing());
    EXPECT_EQ(manager.GetParameters(1)->GetRelativeGridSpacing(), defaults.GetRelativeGridSpacing());

    // Both find their stored geometry by the IDs they were registered under.
    EXPECT_EQ(RegStoredVertices(archive.krfx, plane), 3u);
    // Block 7 stores no plane ID of its own, so the lookup for plane 7 has to fall back to the
    // block ID just as the registration did.
    EXPECT_EQ(RegStoredVertices(archive.krfx, *manager.GetParameters(1)), 3u);
}

// A legacy item brings no settings with it. They come from the first cutting plane group with
// context {0, ID} and from the part attributes group of part type 2 with that ID, and what neither
// group gives stays at the manager's default.
TEST(KRDataKRFxInterfaceRegistrations, RegistersLegacyCuttingPlanesFromTheirGroups)
{
    // Items 20 to 24 of case 1, 25 of case 2, one without ID, 20 again.
    RegArchive archive(
        "legacy-planes",
        [](KRFxDatabase& db) {
            // Item 23 has the ID range of the planes but the isosurface type, and item 25 belongs
            // to case 2, so neither may show up. The last row repeats ID 20 and must be refused,
            // because the first row has already taken it.
            WriteRegItems(db, {{1, KRFX_PRECOMPUTED_CUTPLANE, 20},
                               {2, KRFX_PRECOMPUTED_CUTPLANE, 21},
                               {3, KRFX_PRECOMPUTED_CUTPLANE, 22},
                               {4, KRFX_PRECOMPUTED_ISOSURFACE, 23},
                               {5, KRFX_PRECOMPUTED_CUTPLANE, 24},
                               {6, KRFX_PRECOMPUTED_CUTPLANE, 25, 2},
                               {7, KRFX_PRECOMPUTED_CUTPLANE, -1},
                               {8, KRFX_PRECOMPUTED_CUTPLANE, 20}});
        },
        {
            // Groups of another class or part type naming 20 come first.
            {"KR_CT_ISO_SURFACE", 1, {0, 20}, {{"KR_PF_IS_ISO_SCALAR_VALUE", "9"}}},
            {"KR_CT_PART_ATTRIBUTES", 2, RegPartContext(1, 20), {{"KR_PC_PA_PART_COLOR", "99 99 99"}}},
            {"KR_CT_CUTPLANE",
             3,
             {0, 20},
             {{"KR_PV_CP_POSITION", "1 2 3"},
              {"KR_PV_CP_NORMAL", "0 1 0"},
              {"KR_PR_CP_MAP_SCALAR_RES_ID", "4 2"},
              {"KR_PR_CP_MAP_VECTOR_RES_ID", "6 3"},
              {"KR_PF_CP_GRID_SPACING", "0.5"}}},
            // A spacing of 0 is no spacing (mended: it reached an assertion).
            {"KR_CT_CUTPLANE", 9, {0, 22}, {{"KR_PF_CP_GRID_SPACING", "0"}}},
            // A second group of plane 20 is never read.
            {"KR_CT_CUTPLANE", 4, {0, 20}, {{"KR_PF_CP_GRID_SPACING", "7"}}},
            {"KR_CT_PART_ATTRIBUTES",
             5,
             RegPartContext(2, 20),
             {{"KR_PC_PA_DIFFUSE_FRONT", "9 9 9"}, {"KR_PC_PA_PART_COLOR", "1 2 3"}, {"KR_PI_PA_DRAW_STYLE", "5"}}},
            {"KR_CT_CUTPLANE",
             6,
             {0, 21},
             {{"KR_PB_CP_SHOW_REG_GRID_VECTORS", "0"},
              {"KR_PR_CP_MAP_VECTOR_RES_ID", "6 3"},
              {"KR_PI_CP_ASSOCIATED_CLIP_PLANE_ID", "3"}}},
            {"KR_CT_PART_ATTRIBUTES",
             7,
             RegPartContext(2, 21),
             {{"KR_PC_PA_DIFFUSE_FRONT", "7 8 9"}, {"KR_PI_PA_DRAW_STYLE", "4"}}},
            {"KR_CT_CUTPLANE",
             8,
             {0, 24},
             {{"KR_PB_CP_SHOW_REG_GRID_VECTORS", "1"},
              {"KR_PR_CP_MAP_VECTOR_RES_ID", "6 3"},
              {"KR_PI_CP_ASSOCIATED_CLIP_PLANE_ID", "-1"}}},
        });
    ASSERT_TRUE(archive.bOpened);
    Messages messages;
    KRCutPlaneManager manager;
    archive.krfx.AddPrecomputedCuttingPlanes(&manager);

    // The item without ID takes the next free one.
    EXPECT_EQ(RegIDs(manager), (std::vector<int>{20, 21, 22, 24, 0}));
    // Only the repeated ID is reported. The isosurface item and the item of case 2 are passed over
    // without a message, since they are no candidates for this call.
    EXPECT_EQ(messages.All(), (std::vector<std::string>{"Stored cutting plane (ID 20) not registered: the manager "
                                                        "refuses its ID (block ID 8) (DB ID 1)"}));
    // These objects supply the expected values for whatever a group leaves out, so a change of the
    // defaults does not break the rows below.
    const KRCutPlaneParameters defaults;
    const KRCutPlaneAttributes defaultLook;
    struct Expected
    {
        int iID;
        KRVector pos;
        KRVector normal;
        std::pair<int, int> scalar;
        std::pair<int, int> vector;
        double dSpacing;
        KRByteColor color;
        bool bSurface;
        bool bClipping;
    };
    // The pair of a result ID that was never set, used in the rows for "no result mapped".
    const std::pair<int, int> none = RegID(defaults.GetMapScalarID());
    // Plane 20 takes results "4 2" and "6 3" without their sections, giving {4, -1} and {6, -1}.
    // Its spacing is 0.5 from the first group, not 7 from the second. Part colour 1 2 3 wins over
    // the diffuse 9 9 9, and draw style 5 hides the surface. Plane 21 has no part colour, so the
    // diffuse 7 8 9 counts, and its draw style 4 leaves the surface shown. Plane 24 names clip
    // plane -1, which means none, so it does not clip.
    const Expected aExpected[] = {
        {20, KRVector(1, 2, 3), KRVector(0, 1, 0), {4, -1}, {6, -1}, 0.5, KRByteColor(1, 2, 3), false, false},
        // Grid vectors off: no mapped vector; a clip plane named: clipping.
        {21, defaults.GetPos(), defaults.GetNormal(), none, none, defaults.GetGridSpacing(), KRByteColor(7, 8, 9),
         true, true},
        {22, defaults.GetPos(), defaults.GetNormal(), none, none, defaults.GetGridSpacing(), defaultLook.GetColor(),
         true, false},
        {24, defaults.GetPos(), defaults.GetNormal(), none, {6, -1}, defaults.GetGridSpacing(),
         defaultLook.GetColor(), true, false},
        {0, defaults.GetPos(), defaults.GetNormal(), none, none, defaults.GetGridSpacing(), defaultLook.GetColor(),
         true, false},
    };
    for (const Expected& e : aExpected)
    {
        SCOPED_TRACE(e.iID);
        const int iIndex = manager.Find(e.iID);
        // Find gives a negative index for an ID that is not there. ASSERT leaves the whole test at
        // that point, so the index is never used to fetch parameters.
        ASSERT_GE(iIndex, 0);
        const KRCutPlaneParameters& plane = *manager.GetParameters(iIndex);
        const KRCutPlaneAttributes& look = *manager.GetAttributes(iIndex);
        EXPECT_EQ(plane.GetPos(), e.pos);
        EXPECT_EQ(plane.GetNormal(), e.normal);
        EXPECT_EQ(RegID(plane.GetMapScalarID()), e.scalar);
        EXPECT_EQ(RegID(plane.GetMapVectorID()), e.vector);
        EXPECT_EQ(plane.GetGridSpacing(), e.dSpacing);
        // Relative only as long as the manager's spacing stays.
        EXPECT_EQ(plane.GetRelativeGridSpacing(), e.iID != 20 && defaults.GetRelativeGridSpacing());
        EXPECT_TRUE(plane.GetPrecomputed());
        EXPECT_EQ(look.GetColor(), e.color);
        EXPECT_EQ(look.GetShowSurface(), e.bSurface);
        EXPECT_EQ(look.GetUseClipping(), e.bClipping);
        // Legacy planes keep the manager's vector and grid-line defaults.
        EXPECT_EQ(look.GetShowVectors(), defaultLook.GetShowVectors());
    }
    // Two items carry ID 20, yet the count is 3 and not 6: the lookup returns the geometry of one
    // of them. It also finds it for state 1, although the item was stored with state -1.
    EXPECT_EQ(RegStoredVertices(archive.krfx, *manager.GetParameters(0)), 3u);
}

// Matching compares normals first and then the value A*x + B*y + C*z + D at the plane's point,
// divided by the length of (A, B, C). The expectations below fit a choice of the smallest signed
// value, with the first plane winning a tie.
TEST(KRDataKRFxInterfaceRegistrations, MatchesEnabledClipPlanesToCuttingPlanesOfTheirNormal)
{
    // New planes 1 and 4 at z = 0 and 2 at z = 2, all with normal (0, 0, 1);
    // 3 at x = 0 with normal (1, 0, 0); legacy plane 30 at y = 0 with normal
    // (0, 1, 0), naming clip plane 3 when asked to.
    const auto fClip = [](int iClipID, const char* pszA, const char* pszB, const char* pszC, const char* pszD,
                          const char* pszEnabled) {
        // Adding 100 keeps the group IDs of the clip planes apart from group 1 of the legacy
        // plane. The clip plane's own ID is the second number of the context.
        LegacyGroupSpec group = {"KR_CT_CLIPPING_SETTINGS", 100 + iClipID, {0, iClipID}, {}};
        const std::pair<const char*, const char*> values[] = {{"KR_PF_CS_PLANE_A", pszA},
                                                              {"KR_PF_CS_PLANE_B", pszB},
                                                              {"KR_PF_CS_PLANE_C", pszC},
                                                              {"KR_PF_CS_PLANE_D", pszD},
                                                              {"KR_PB_CS_ENABLE_PLANE", pszEnabled}};
        // A null value leaves the property out of the group altogether, which is a different case
        // from writing "0". The rows for a missing enable flag and a missing coefficient depend on
        // that.
        for (const auto& v : values)
            if (v.second) group.values.push_back({v.first, v.second});
        return group;
    };
    struct Case
    {
        const char* pszName;
        std::vector<LegacyGroupSpec> clips;
        // Adds a reference to clip plane 3 to the group of legacy plane 30.
        bool bNamesClip3;
        bool bLegacyItems;
        // The IDs of the planes expected to have clipping on after registration, and no others.
        std::set<int> clipping;
    };
    // For the first row, 2*z - 4 divided by 2 gives -2 for planes 1 and 4 at z = 0 and 0 for plane
    // 2 at z = 2, so plane 1 is chosen. In the second row z + 1 gives 1 for plane 1 and 3 for
    // plane 2, and plane 1 is chosen again. In the row with two clips, z - 1 picks plane 1 with
    // -1, and (3*y + 1) / 3 picks legacy plane 30 as the only one of that normal.
    const Case aCases[] = {
        // Behind it (-2) wins over on it (0); of two at -2 the first.
        {"behind-wins", {fClip(1, "0", "0", "2", "-4", "1")}, false, true, {1}},
        {"in-front", {fClip(1, "0", "0", "1", "1", "1")}, false, true, {1}},
        {"disabled", {fClip(1, "0", "0", "2", "-4", "0")}, false, true, {}},
        {"enable-missing", {fClip(1, "0", "0", "2", "-4", nullptr)}, false, true, {}},
        {"coefficient-missing", {fClip(1, "0", "0", "2", nullptr, "1")}, false, true, {}},
        {"flipped-normal", {fClip(1, "0", "0", "-1", "0", "1")}, false, true, {}},
        {"other-normal", {fClip(1, "1", "0", "0", "-5", "1")}, false, true, {3}},
        {"two-clips", {fClip(1, "0", "0", "1", "-1", "1"), fClip(2, "0", "3", "0", "1", "1")}, false, true, {1, 30}},
        // Named by legacy plane 30: that plane clips, the group is not matched.
        {"named", {fClip(3, "1", "0", "0", "-5", "1")}, true, true, {30}},
        {"no-legacy-items", {fClip(1, "0", "0", "2", "-4", "1")}, false, false, {}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        std::vector<LegacyGroupSpec> groups = c.clips;
        // No position is given, so plane 30 stays at the default position. Only its normal sets it
        // apart from the planes of the new blocks.
        LegacyGroupSpec legacyPlane = {"KR_CT_CUTPLANE", 1, {0, 30}, {{"KR_PV_CP_NORMAL", "0 1 0"}}};
        if (c.bNamesClip3) legacyPlane.values.push_back({"KR_PI_CP_ASSOCIATED_CLIP_PLANE_ID", "3"});
        // The group is written even for the row without legacy items. That row thus shows that the
        // stored item blocks, not the property groups, decide whether clip planes are looked at.
        groups.push_back(legacyPlane);
        // Copied into a local, so the lambda below can capture a plain bool by value.
        const bool bLegacyItems = c.bLegacyItems;
        RegArchive archive(
            std::string("clip-") + c.pszName,
            [bLegacyItems](KRFxDatabase& db) {
                // Blocks 1 and 4 are alike apart from their IDs. They always tie in a match, which
                // makes the rule that the first one wins visible.
                WriteRegPlane(db, 1, 1, 1);
                WriteRegPlane(db, 2, 1, 2, [](KRFxPrecomputedCuttingPlaneBlock& b) { b.SetPoint(KRVector(0, 0, 2)); });
                WriteRegPlane(db, 3, 1, 3, [](KRFxPrecomputedCuttingPlaneBlock& b) { b.SetNormal(KRVector(1, 0, 0)); });
                WriteRegPlane(db, 4, 1, 4);
                if (bLegacyItems) WriteRegItems(db, {{5, KRFX_PRECOMPUTED_CUTPLANE, 30}});
            },
            groups);
        ASSERT_TRUE(archive.bOpened);
        KRCutPlaneManager manager;
        archive.krfx.AddPrecomputedCuttingPlanes(&manager);
        // A set, because only membership matters here; the order of registration is checked
        // elsewhere.
        std::set<int> clipping;
        for (int i = 0; i < manager.GetNumPlanes(); ++i)
            if (manager.GetAttributes(i)->GetUseClipping()) clipping.insert(manager.GetID(i));
        EXPECT_EQ(clipping, c.clipping);
    }
}

// Covers new blocks and legacy items in one archive. The new blocks are registered first, so a
// legacy item with an ID already taken by a new block is the one that is refused.
TEST(KRDataKRFxInterfaceRegistrations, RegistersIsosurfacesOfBothGenerations)
{
    RegArchive archive(
        "isosurfaces",
        [](KRFxDatabase& db) {
            WriteRegSurface(db, 1, 1, 3, [](KRFxPrecomputedIsosurfaceBlock& b) {
                b.SetIsoValue(2.5);
                b.SetIsoScalarResultId(4);
                b.SetMapScalarResultId(5);
                b.SetMapVectorResultId(6);
                b.SetShowSurface(false);
                b.SetSurfaceColor(KRByteColor(10, 20, 30));
                b.SetOpacity(0.5f);
                b.SetSpecularIntensity(0.25f);
                b.SetDrawStyle(KRString(L"LINE"));
            });
            // Surface 4 belongs to case 2 and must not appear among the registered IDs.
            WriteRegSurface(db, 2, 2, 4);
            // Item 34 has the isovolume type and is passed over. The last item repeats ID 3, which
            // the new block has already taken.
            WriteRegItems(db, {{1, KRFX_PRECOMPUTED_ISOSURFACE, 30},
                               {2, KRFX_PRECOMPUTED_ISOSURFACE, 31},
                               {3, KRFX_PRECOMPUTED_ISOSURFACE, 32},
                               {4, KRFX_PRECOMPUTED_ISOSURFACE, 33},
                               {5, KRFX_PRECOMPUTED_ISOVOLUME, 34},
                               {6, KRFX_PRECOMPUTED_ISOSURFACE, 3}});
        },
        {
            {"KR_CT_ISO_SURFACE",
             1,
             {0, 30},
             {{"KR_PF_IS_ISO_SCALAR_VALUE", "1.5"},
              {"KR_PR_IS_ISO_SCALAR_RESULT_ID", "5 1"},
              {"KR_PR_IS_MAP_SCALAR_RESULT_ID", "8 2"},
              {"KR_PR_IS_MAP_VECTOR_RESULT_ID", "9 3"}}},
            {"KR_CT_PART_ATTRIBUTES",
             2,
             RegPartContext(1, 30),
             {{"KR_PB_PA_VISIBLE", "0"}, {"KR_PC_PA_PART_COLOR", "1 2 3"}}},
            {"KR_CT_ISO_SURFACE", 3, {0, 31}, {{"KR_PR_IS_ISO_SCALAR_RESULT_ID", "5 1"}}},
            // Fringes with a mapped scalar keep the colour ...
            {"KR_CT_PART_ATTRIBUTES",
             4,
             RegPartContext(1, 31),
             {{"KR_PB_PA_DRAW_FRINGE_COLORS", "1"}, {"KR_PC_PA_DIFFUSE_FRONT", "4 5 6"}}},
            // ... without one they turn it grey.
            {"KR_CT_PART_ATTRIBUTES",
             5,
             RegPartContext(1, 32),
             {{"KR_PC_PA_PART_COLOR", "1 2 3"}, {"KR_PB_PA_DRAW_FRINGE_COLORS", "1"}, {"KR_PI_PA_DRAW_STYLE", "7"}}},
            {"KR_CT_ISO_SURFACE", 6, {0, 33}, {}},
        });
    ASSERT_TRUE(archive.bOpened);
    Messages messages;
    KRIsoSurfaceManager manager;
    archive.krfx.AddPrecomputedIsosurfaces(&manager);

    EXPECT_EQ(RegIDs(manager), (std::vector<int>{3, 30, 31, 32, 33}));
    EXPECT_EQ(messages.All(), (std::vector<std::string>{"Stored isosurface (ID 3) not registered: the manager "
                                                        "refuses its ID (block ID 6) (DB ID 1)"}));
    const KRIsoSurfaceParameters& stored = *manager.GetParameters(0);
    EXPECT_EQ(stored.GetIsoScalarValue(), 2.5);
    // As with planes, the new block stores a plain result number, so all three results come out
    // with section -1.
    EXPECT_EQ(RegID(stored.GetIsoScalarID()), std::make_pair(4, -1));
    EXPECT_EQ(RegID(stored.GetMapScalarID()), std::make_pair(5, -1));
    EXPECT_EQ(RegID(stored.GetMapVectorID()), std::make_pair(6, -1));
    const KRIsoSurfaceAttributes& storedLook = *manager.GetAttributes(0);
    EXPECT_FALSE(storedLook.GetShowSurface());
    EXPECT_EQ(storedLook.GetColor(), KRByteColor(10, 20, 30));
    EXPECT_EQ(storedLook.GetOpacity(), 0.5f);
    EXPECT_EQ(storedLook.GetSpecularIntensity(), 0.25f);
    EXPECT_EQ(storedLook.GetDrawStyle(), KR_FEATURE_DS_LINE);

    const KRIsoSurfaceParameters defaults;
    const KRIsoSurfaceAttributes defaultLook;
    struct Expected
    {
        int iID;
        double dIsoValue;
        std::pair<int, int> scalar;
        std::pair<int, int> vector;
        bool bShown;
        KRByteColor color;
    };
    const std::pair<int, int> none = RegID(defaults.GetMapScalarID());
    // Surface 30 names both a mapped result "8 2" and an iso result "5 1", and the mapped one is
    // used; its visibility flag 0 hides it. Surface 31 names only the iso result, which takes the
    // place of the mapped one and so counts as a mapped scalar for the fringe rule. Surface 32 has
    // no feature group and hence no scalar, so fringes turn its colour 1 2 3 into grey 150.
    // Surface 33 has an empty feature group, which is enough for it to be shown.
    const Expected aExpected[] = {
        // The mapped scalar wins over the iso result; sections kept.
        {30, 1.5, {8, 2}, {9, 3}, false, KRByteColor(1, 2, 3)},
        {31, defaults.GetIsoScalarValue(), {5, 1}, none, true, KRByteColor(4, 5, 6)},
        // No feature group: the hiding draw style is not consulted.
        {32, defaults.GetIsoScalarValue(), none, none, defaultLook.GetShowSurface(), KRByteColor(150, 150, 150)},
        {33, defaults.GetIsoScalarValue(), none, none, true, defaultLook.GetColor()},
    };
    for (const Expected& e : aExpected)
    {
        SCOPED_TRACE(e.iID);
        const int iIndex = manager.Find(e.iID);
        ASSERT_GE(iIndex, 0);
        const KRIsoSurfaceParameters& surface = *manager.GetParameters(iIndex);
        EXPECT_EQ(surface.GetIsoScalarValue(), e.dIsoValue);
        EXPECT_EQ(RegID(surface.GetMapScalarID()), e.scalar);
        EXPECT_EQ(RegID(surface.GetMapVectorID()), e.vector);
        // The iso result of a legacy group is used at most as the mapped scalar. The iso scalar ID
        // of the parameters stays at its default, even for surfaces 30 and 31, whose groups name
        // one.
        EXPECT_EQ(RegID(surface.GetIsoScalarID()), RegID(defaults.GetIsoScalarID()));
        EXPECT_TRUE(surface.GetPrecomputed());
        EXPECT_EQ(manager.GetAttributes(iIndex)->GetShowSurface(), e.bShown);
        EXPECT_EQ(manager.GetAttributes(iIndex)->GetColor(), e.color);
    }
}

// Follows the isosurface test for IDs and settings and adds the textures, which are not in the
// block: it stores a name, and the image is read from the Textures entries of the case.
TEST(KRDataKRFxInterfaceRegistrations, RegistersIsovolumesWithTheirTextures)
{
    // Texture "Steel" is stored raw and as JPEG, "Wood" as JPEG only.
    RegArchive archive(
        "isovolumes",
        [](KRFxDatabase& db) {
            WriteRegVolume(db, 1, 1, 4, [](KRFxPrecomputedIsovolumeBlock& b) {
                b.SetMinIsoValue(1.0);
                b.SetMaxIsoValue(2.0);
                b.SetIsoScalarResultId(4);
                b.SetMapScalarResultId(5);
                b.SetMapVectorResultId(6);
                b.SetShowVolume(false);
                b.SetSurfaceColor(KRByteColor(10, 20, 30));
                b.SetOpacity(0.5f);
                b.SetSpecularIntensity(0.25f);
                b.SetDrawStyle(KRString(L"surface_mesh"));
                b.SetTextureImageName(KRString(L"Steel"));
                b.SetTextureEnvironmentMapping(true);
            });
            // There is no volume ID, so this becomes volume 2 from its block ID.
            WriteRegVolume(db, 2, 1, -1,
                           [](KRFxPrecomputedIsovolumeBlock& b) { b.SetTextureImageName(KRString(L"Wood")); });
            // No image of this name exists in the archive. The volume belongs to case 2, so its
            // texture must not even be tried; a try would show up in the message list, which has
            // to stay empty.
            WriteRegVolume(db, 3, 2, 7, [](KRFxPrecomputedIsovolumeBlock& b) { b.SetTextureImageName(KRString(L"Gone")); });
            // A name of blanks counts as no name: the volume is registered without a texture and
            // without a message.
            WriteRegVolume(db, 5, 1, 8, [](KRFxPrecomputedIsovolumeBlock& b) { b.SetTextureImageName(KRString(L" ")); });
            WriteRegItems(db, {{1, KRFX_PRECOMPUTED_ISOVOLUME, 40},
                               {2, KRFX_PRECOMPUTED_ISOVOLUME, 41},
                               {3, KRFX_PRECOMPUTED_ISOVOLUME, 42},
                               {4, KRFX_PRECOMPUTED_ISOVOLUME, 43, 2}});
        },
        {
            {"KR_CT_ISO_VOLUME",
             1,
             {0, 40},
             {{"KR_PF_IV_ISO_SCALAR_MIN_VALUE", "0.5"},
              {"KR_PF_IV_ISO_SCALAR_MAX_VALUE", "1.5"},
              {"KR_PR_IV_ISO_SCALAR_RESULT_ID", "5 1"},
              {"KR_PR_IV_MAP_SCALAR_RESULT_ID", "8 2"},
              {"KR_PR_IV_MAP_VECTOR_RESULT_ID", "9 3"}}},
            // An isosurface's part attributes of the same ID do not count.
            {"KR_CT_PART_ATTRIBUTES", 2, RegPartContext(1, 40), {{"KR_PB_PA_VISIBLE", "1"}}},
            {"KR_CT_PART_ATTRIBUTES",
             3,
             RegPartContext(4, 40),
             {{"KR_PI_PA_DRAW_STYLE", "7"}, {"KR_PB_PA_VISIBLE", "1"}, {"KR_PC_PA_PART_COLOR", "1 2 3"}}},
            {"KR_CT_PART_ATTRIBUTES", 4, RegPartContext(4, 41), {{"KR_PI_PA_DRAW_STYLE", "7"}}},
            {"KR_CT_ISO_VOLUME", 5, {0, 42}, {{"KR_PR_IV_ISO_SCALAR_RESULT_ID", "5 1"}}},
            {"KR_CT_PART_ATTRIBUTES",
             6,
             RegPartContext(4, 42),
             {{"KR_PB_PA_DRAW_FRINGE_COLORS", "1"}, {"KR_PC_PA_PART_COLOR", "4 5 6"}}},
        },
        {{"Case001\\Textures\\PartTexture_Steel.raw", RegImage(11)},
         {"Case001\\Textures\\PartTexture_Steel.jpg", RegImage(12)},
         {"Case001\\Textures\\PartTexture_Wood.jpg", RegImage(200)}});
    ASSERT_TRUE(archive.bOpened);
    Messages messages;
    KRIsoVolumeManager manager;
    archive.krfx.AddPrecomputedIsovolumes(&manager);

    // The volumes of the new blocks come in block order, 4, 2, 8, not sorted by ID, followed by
    // the legacy ones. Item 43 belongs to case 2 and is left out.
    EXPECT_EQ(RegIDs(manager), (std::vector<int>{4, 2, 8, 40, 41, 42}));
    // Volume 2 has no raw entry for its texture. Falling back to the JPEG entry has to happen
    // without a message.
    EXPECT_EQ(messages.All(), std::vector<std::string>());
    const KRIsoVolumeParameters& stored = *manager.GetParameters(0);
    EXPECT_EQ(stored.GetMinIsoScalarValue(), 1.0);
    EXPECT_EQ(stored.GetMaxIsoScalarValue(), 2.0);
    EXPECT_EQ(RegID(stored.GetIsoScalarID()), std::make_pair(4, -1));
    EXPECT_EQ(RegID(stored.GetMapScalarID()), std::make_pair(5, -1));
    EXPECT_EQ(RegID(stored.GetMapVectorID()), std::make_pair(6, -1));
    EXPECT_TRUE(stored.GetPrecomputed());
    const KRIsoVolumeAttributes& storedLook = *manager.GetAttributes(0);
    EXPECT_FALSE(storedLook.GetShowVolume());
    EXPECT_EQ(storedLook.GetColor(), KRByteColor(10, 20, 30));
    EXPECT_EQ(storedLook.GetOpacity(), 0.5f);
    EXPECT_EQ(storedLook.GetSpecularIntensity(), 0.25f);
    EXPECT_EQ(storedLook.GetDrawStyle(), KR_FEATURE_DS_SURFACE_MESH);
    EXPECT_TRUE(storedLook.GetEnvironmentMapping());

    // The raw entry first; the JPEG entry when there is no raw one; the
    // image named after the texture alone.
    struct Texture
    {
        int iID;
        const char* pszName;
        int iFirstByte; // -1: no texture
    };
    // The first byte tells the two "Steel" entries apart: 11 was stored raw and 12 as JPEG, so 11
    // proves that the raw one was read. JPEG compression is lossy, so the byte stored for "Wood"
    // need not come back exactly; -1 skips that check, and name and width have to do.
    for (const Texture& t : {Texture{4, "Steel", 11}, Texture{2, "Wood", -1}, Texture{8, "", -1}})
    {
        SCOPED_TRACE(t.iID);
        const auto image = manager.GetAttributes(manager.Find(t.iID))->GetTextureImage();
        // The two sides are compared as booleans: an image must exist exactly when the row gives a
        // texture name.
        ASSERT_EQ(image.p() != nullptr, *t.pszName != '\0');
        // Volume 8 ends here, since the checks below would go through a null image.
        if (!image.p()) continue;
        EXPECT_EQ(U(image->GetName()), t.pszName);
        if (t.iFirstByte >= 0)
        {
            EXPECT_EQ(image->GetImageDataPtr()[0], t.iFirstByte);
        }
        EXPECT_EQ(image->GetSize().width, 2);
    }
    EXPECT_FALSE(manager.GetAttributes(manager.Find(2))->GetEnvironmentMapping());

    const KRIsoVolumeParameters defaults;
    const KRIsoVolumeAttributes defaultLook;
    struct Expected
    {
        int iID;
        double dMin;
        double dMax;
        std::pair<int, int> scalar;
        bool bShown;
        KRByteColor color;
    };
    // Volume 40 is hidden by draw style 7 although its visibility flag is 1, so the style counts
    // before the flag. Volume 42 names only the iso result "5 1", which becomes the mapped scalar;
    // with it the fringe flag leaves the colour 4 5 6 alone.
    const Expected aExpected[] = {
        {40, 0.5, 1.5, {8, 2}, false, KRByteColor(1, 2, 3)},
        // No feature group: its hiding draw style leaves the default.
        {41, defaults.GetMinIsoScalarValue(), defaults.GetMaxIsoScalarValue(), RegID(defaults.GetMapScalarID()),
         defaultLook.GetShowVolume(), defaultLook.GetColor()},
        {42, defaults.GetMinIsoScalarValue(), defaults.GetMaxIsoScalarValue(), {5, 1}, true, KRByteColor(4, 5, 6)},
    };
    for (const Expected& e : aExpected)
    {
        SCOPED_TRACE(e.iID);
        const int iIndex = manager.Find(e.iID);
        ASSERT_GE(iIndex, 0);
        const KRIsoVolumeParameters& volume = *manager.GetParameters(iIndex);
        EXPECT_EQ(volume.GetMinIsoScalarValue(), e.dMin);
        EXPECT_EQ(volume.GetMaxIsoScalarValue(), e.dMax);
        EXPECT_EQ(RegID(volume.GetMapScalarID()), e.scalar);
        EXPECT_TRUE(volume.GetPrecomputed());
        EXPECT_EQ(manager.GetAttributes(iIndex)->GetShowVolume(), e.bShown);
        EXPECT_EQ(manager.GetAttributes(iIndex)->GetColor(), e.color);
    }
}

// A volume is added and given its settings before its texture is read. A failure there ends the
// loop over the new blocks and also keeps the legacy items from being registered, but it does not
// take back what was already added.
TEST(KRDataKRFxInterfaceRegistrations, EndsIsovolumeRegistrationAtATextureItCannotHave)
{
    // Volume 1 without texture, 2 with the failing one, 3 after it, and a
    // legacy volume: the ones after the failure are not registered, the
    // failing one stays without texture.
    struct Case
    {
        const char* pszName;
        bool bCorruptRaw;     // a raw entry that does not hold its size
        bool bClosed;         // the archive closed after the blocks were read
        // The complete list in order, so an extra or repeated message fails the row too.
        std::vector<std::string> messages;
    };
    // With neither entry present, the message names the JPEG entry, the last one tried. A raw
    // entry that exists but is damaged is reported itself, with no fallback to JPEG. In the closed
    // archive the failure comes earlier, at the main document, so no texture entry is named at
    // all.
    const Case aCases[] = {
        {"missing", false, false,
         {"Unable to read raw data from 'Case001\\Textures\\PartTexture_Gone.jpg', file not found.",
          "Error reading texture 'Case001\\Textures\\PartTexture_Gone.jpg'"}},
        {"corrupt", true, false,
         {"Invalid raw image 'Case001\\Textures\\PartTexture_Gone.raw': its size does not match its bytes.",
          "Error reading texture 'Case001\\Textures\\PartTexture_Gone.raw'"}},
        {"case-record", false, true,
         {"Archive is not open.", "Unable to read raw data from 'KRF.xml', file not found.",
          "Error reading main document (KRF.xml) file.", "Error accessing file."}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        RegArchive archive(
            std::string("texture-") + c.pszName,
            [](KRFxDatabase& db) {
                WriteRegVolume(db, 1, 1, 1);
                WriteRegVolume(db, 2, 1, 2, [](KRFxPrecomputedIsovolumeBlock& b) {
                    b.SetTextureImageName(KRString(L"Gone"));
                    // Marks the settings of the failing volume, so the test can see that they were
                    // applied although its texture was not.
                    b.SetOpacity(0.5f);
                });
                WriteRegVolume(db, 3, 1, 3);
                // This item is written to show that the failure also ends the legacy part: 40 must
                // not appear among the IDs.
                WriteRegItems(db, {{1, KRFX_PRECOMPUTED_ISOVOLUME, 40}});
            },
            {});
        ASSERT_TRUE(archive.bOpened);
        if (c.bCorruptRaw)
        {
            // The interface lets go of the archive while another access writes into it, and opens
            // it afresh below so that the added entry is seen.
            EXPECT_TRUE(archive.krfx.Close());
            KRFxAccess access;
            ASSERT_TRUE(access.Open(K(archive.path), KR_ZIP_OPEN));
            // Five characters of plain text stand where a raw image is expected, which gives the
            // message about size and bytes.
            ASSERT_TRUE(WriteText(access, "Case001\\Textures\\PartTexture_Gone.raw", "short", true));
            ASSERT_TRUE(access.Close());
            ASSERT_TRUE(OpenKRFxArchive(archive.krfx, archive.path));
        }
        if (c.bClosed)
        {
            // Fetching a block while the archive is still open has the blocks read in. Volumes 1
            // and 2 are registered after the close, so their blocks have to be available without
            // the archive by then.
            ASSERT_NE(archive.krfx.GetPrecomputedIsovolumeBlock(3, nullptr), nullptr);
            EXPECT_TRUE(archive.krfx.Close());
        }
        Messages messages;
        KRIsoVolumeManager manager;
        archive.krfx.AddPrecomputedIsovolumes(&manager);
        // Volume 2, the failing one, is registered; volume 3 and legacy item 40 are not.
        EXPECT_EQ(RegIDs(manager), (std::vector<int>{1, 2}));
        EXPECT_EQ(messages.All(), c.messages);
        // Index 1 is volume 2, the one whose texture could not be read.
        EXPECT_EQ(manager.GetAttributes(1)->GetTextureImage().p(), nullptr);
        EXPECT_EQ(manager.GetAttributes(1)->GetOpacity(), 0.5f);
        EXPECT_TRUE(manager.GetParameters(1)->GetPrecomputed());
    }
}

// A manager that holds an ID already keeps its item as it is: the stored
// item of that ID is skipped, not written over the holder (mended: the
// registration used to pass the refused index on).
TEST(KRDataKRFxInterfaceRegistrations, SkipsAStoredItemWhoseIDTheManagerHolds)
{
    RegArchive archive(
        "held",
        [](KRFxDatabase& db) {
            WriteRegPlane(db, 1, 1, 5);
            WriteRegSurface(db, 1, 1, 5);
            WriteRegVolume(db, 1, 1, 5);
            // All three items are of one block class and need different block IDs, which is why
            // the messages for ID 6 name blocks 1, 2 and 3, whereas those for ID 5 name block 1
            // each time.
            WriteRegItems(db, {{1, KRFX_PRECOMPUTED_CUTPLANE, 6},
                               {2, KRFX_PRECOMPUTED_ISOSURFACE, 6},
                               {3, KRFX_PRECOMPUTED_ISOVOLUME, 6}});
        },
        {{"KR_CT_CUTPLANE", 1, {0, 6}, {{"KR_PV_CP_POSITION", "1 1 1"}}}});
    ASSERT_TRUE(archive.bOpened);
    Messages messages;
    KRCutPlaneManager planes;
    KRIsoSurfaceManager surfaces;
    KRIsoVolumeManager volumes;
    // Fills each manager with 5 and 6 before the registration, 5 for the new blocks and 6 for the
    // legacy items. The returned index fixes the positions that the checks below rely on.
    ASSERT_EQ(planes.Add(5, false), 0);
    ASSERT_EQ(planes.Add(6, false), 1);
    ASSERT_EQ(surfaces.Add(5, false), 0);
    ASSERT_EQ(surfaces.Add(6, false), 1);
    ASSERT_EQ(volumes.Add(5, false), 0);
    ASSERT_EQ(volumes.Add(6, false), 1);
    archive.krfx.AddPrecomputedCuttingPlanes(&planes);
    archive.krfx.AddPrecomputedIsosurfaces(&surfaces);
    archive.krfx.AddPrecomputedIsovolumes(&volumes);

    EXPECT_EQ(RegIDs(planes), (std::vector<int>{5, 6}));
    EXPECT_EQ(RegIDs(surfaces), (std::vector<int>{5, 6}));
    EXPECT_EQ(RegIDs(volumes), (std::vector<int>{5, 6}));
    for (int i = 0; i < 2; ++i)
    {
        // Registration marks its items as precomputed, so a flag that is still false shows that
        // the holder was not touched.
        EXPECT_FALSE(planes.GetParameters(i)->GetPrecomputed());
        EXPECT_FALSE(surfaces.GetParameters(i)->GetPrecomputed());
        EXPECT_FALSE(volumes.GetParameters(i)->GetPrecomputed());
    }
    // Index 1 is plane 6. The legacy group for that ID gives the position 1 1 1, which must not
    // reach the plane already there.
    EXPECT_EQ(planes.GetPos(1), KRCutPlaneParameters().GetPos());
    const std::string sTail = " not registered: the manager refuses its ID (block ID ";
    // The order follows the three calls above, and within each call the new block with ID 5 comes
    // before the legacy item with ID 6.
    EXPECT_EQ(messages.All(), (std::vector<std::string>{"Stored cutting plane (ID 5)" + sTail + "1) (DB ID 1)",
                                                        "Stored cutting plane (ID 6)" + sTail + "1) (DB ID 1)",
                                                        "Stored isosurface (ID 5)" + sTail + "1) (DB ID 1)",
                                                        "Stored isosurface (ID 6)" + sTail + "2) (DB ID 1)",
                                                        "Stored isovolume (ID 5)" + sTail + "1) (DB ID 1)",
                                                        "Stored isovolume (ID 6)" + sTail + "3) (DB ID 1)"}));
}

// Every block here belongs to case 2 while the archive is open on case 1, so the three
// registrations have nothing to do and nothing to report.
TEST(KRDataKRFxInterfaceRegistrations, RegistersNothingOfAnotherCase)
{
    RegArchive archive(
        "other-case",
        [](KRFxDatabase& db) {
            WriteRegPlane(db, 1, 2, 5);
            WriteRegSurface(db, 1, 2, 5);
            // The texture does not exist in the archive, so any attempt to read it would leave a
            // message.
            WriteRegVolume(db, 1, 2, 5, [](KRFxPrecomputedIsovolumeBlock& b) { b.SetTextureImageName(KRString(L"X")); });
            WriteRegItems(db, {{1, KRFX_PRECOMPUTED_CUTPLANE, 6, 2}});
        },
        {});
    ASSERT_TRUE(archive.bOpened);
    Messages messages;
    // The Has queries are not limited to the open case: they report true for blocks of case 2
    // although no item will be registered. A true answer therefore does not promise that a manager
    // gets anything.
    EXPECT_TRUE(archive.krfx.HasPrecomputedCuttingPlanes());
    EXPECT_TRUE(archive.krfx.HasPrecomputedIsosurfaces());
    EXPECT_TRUE(archive.krfx.HasPrecomputedIsovolumes());
    KRCutPlaneManager planes;
    KRIsoSurfaceManager surfaces;
    KRIsoVolumeManager volumes;
    archive.krfx.AddPrecomputedCuttingPlanes(&planes);
    archive.krfx.AddPrecomputedIsosurfaces(&surfaces);
    archive.krfx.AddPrecomputedIsovolumes(&volumes);
    EXPECT_EQ(planes.GetNumPlanes(), 0);
    EXPECT_EQ(surfaces.GetNumSurfaces(), 0);
    EXPECT_EQ(volumes.GetNumVolumes(), 0);
    EXPECT_EQ(messages.All(), std::vector<std::string>());
}

// Works on property groups built in memory, without an archive, and calls the static lookups that
// decide which legacy group belongs to an item and whether its geometry is shown.
TEST(KRDataKRFxInterfaceRegistrations, FindsLegacyGroupsByClassPartTypeAndID)
{
    zvl::ref<KRLegacyPropertyGroupAPI> groups(new KRLegacyPropertyGroupAPI);
    // Class, context, a marker property (its value tells the groups apart).
    const struct
    {
        int iClass;
        std::vector<int> context;
        int iDrawStyle; // -1: none
        int iVisible;   // -1: none
    } aGroups[] = {
        {KR_CT_ISO_SURFACE, {0, 5}, -1, -1},               // 0
        {KR_CT_CUTPLANE, {0, 5}, -1, -1},                  // 1
        {KR_CT_CUTPLANE, {0, 5}, -1, -1},                  // 2
        {KR_CT_PART_ATTRIBUTES, {0, 1, 0, 5}, -1, -1},     // 3: decides nothing
        {KR_CT_PART_ATTRIBUTES, {0, 4, 0, 5}, 7, -1},      // 4
        {KR_CT_PART_ATTRIBUTES, {0, 1, 0, 5}, -1, 0},      // 5
        {KR_CT_PART_ATTRIBUTES, {0, 1, 0, 6}, 7, 1},       // 6: style 7 first
        {KR_CT_PART_ATTRIBUTES, {0, 1, 0, 7}, 3, 1},       // 7
        {KR_CT_PART_ATTRIBUTES, {0, 1, 0, 7}, 7, -1},      // 8: too late
        {KR_CT_PART_ATTRIBUTES, {0, 4, 0, 8}, -1, 1},      // 9
    };
    for (size_t i = 0; i < sizeof(aGroups) / sizeof(aGroups[0]); ++i)
    {
        zvl::ref<KRLegacyPropertyGroupAPI> group(new KRLegacyPropertyGroupAPI);
        group->SetClassType(aGroups[i].iClass);
        // The row number serves as group ID, so the lookups below can be checked by naming the row
        // they found.
        group->SetID(static_cast<int>(i));
        group->SetContext(KRFxIntArrayOf(aGroups[i].context));
        // A value of -1 leaves the property out. This is not the same as storing 0 or false: row 3
        // has neither property and must leave the decision to a later group, while row 5 stores
        // false and hides the surface.
        if (aGroups[i].iDrawStyle >= 0) group->AddInt(KR_PI_PA_DRAW_STYLE, aGroups[i].iDrawStyle, false);
        if (aGroups[i].iVisible >= 0) group->AddBool(KR_PB_PA_VISIBLE, aGroups[i].iVisible != 0, false);
        // Rows are added in table order, and that order counts, since the lookups return the first
        // group that fits.
        ASSERT_TRUE(groups->AddGroup(group.p()));
    }
    // Null becomes -1, which no row uses as its ID, so a lookup that finds nothing can be told
    // from row 0.
    const auto idOf = [](const KRLegacyPropertyGroupAPI* pGroup) { return pGroup ? pGroup->GetID() : -1; };
    // Rows 1 and 2 have the same class and context, and the first one wins.
    EXPECT_EQ(idOf(KRDataKRFxInterface::FindFeatureExtractionGroup(*groups, KR_CT_CUTPLANE, 5)), 1);
    EXPECT_EQ(idOf(KRDataKRFxInterface::FindFeatureExtractionGroup(*groups, KR_CT_ISO_SURFACE, 5)), 0);
    EXPECT_EQ(idOf(KRDataKRFxInterface::FindFeatureExtractionGroup(*groups, KR_CT_ISO_VOLUME, 5)), -1);
    EXPECT_EQ(idOf(KRDataKRFxInterface::FindFeatureExtractionGroup(*groups, KR_CT_CUTPLANE, 6)), -1);
    EXPECT_EQ(idOf(KRDataKRFxInterface::FindPartAttributesBlock(*groups, 1, 5)), 3);
    // Rows 3 and 5 both fit part type 1 and ID 5. The lookup returns row 3 although it holds no
    // properties; passing over groups that decide nothing is left to the visibility functions.
    EXPECT_EQ(idOf(KRDataKRFxInterface::FindPartAttributesBlock(*groups, 4, 5)), 4);
    EXPECT_EQ(idOf(KRDataKRFxInterface::FindPartAttributesBlock(*groups, 2, 5)), -1);
    EXPECT_EQ(idOf(KRDataKRFxInterface::FindPartAttributesBlock(*groups, 4, 8)), 9);

    // Surface 5 skips the undecided row 3 and is hidden by row 5. Surface 6 is hidden because
    // style 7 counts before its true flag. Surface 7 is settled as shown by row 7, so style 7 in
    // row 8 no longer matters. Surface 8 and volume 6 have groups of the other part type only and
    // are shown by default. Volume 5 is hidden by style 7 in row 4, and volume 8 is shown by its
    // flag in row 9.
    const struct
    {
        bool bVolume;
        int iID;
        bool bVisible;
    } aVisibility[] = {
        {false, 5, false}, {false, 6, false}, {false, 7, true}, {false, 8, true},
        {true, 5, false},  {true, 8, true},   {true, 6, true},
    };
    for (const auto& v : aVisibility)
    {
        SCOPED_TRACE(std::string(v.bVolume ? "volume " : "surface ") + std::to_string(v.iID));
        EXPECT_EQ(v.bVolume ? KRDataKRFxInterface::IsIsoVolumeGeometryVisible(*groups, v.iID)
                            : KRDataKRFxInterface::IsIsoSurfaceGeometryVisible(*groups, v.iID),
                  v.bVisible);
    }
}
