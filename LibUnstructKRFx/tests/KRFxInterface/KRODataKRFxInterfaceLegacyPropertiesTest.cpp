// The legacy view properties of a case prepared for display: archives whose
// cases, legacy property documents, images and database blocks are written
// with the archive, database and block writers, read back with
// GetLegacyCaseProperties.

#include "KRFxInterfaceTestSupport.h"

#include "AssertTestSupport.h"
#include "Foundation/KROColor.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "Database/KRODataResultInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROIFS.h"
#include "DataModel/KROImage.h"
#include "DataModel/KROImageCollection.h"
#include "KRFxBlocks/KROKRFxIndexedFaceSetBlock.h"
#include "KRFxProperties/KROKRFxLegacyPropertyConverter.h"
#include "KRFxBlocks/KROKRFxNodeBlock.h"
#include "KRFxProperties/KROKRFxPropDef.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KRONodes.h"
#include "LegacyProperties/KROPropertyValue.h"
#include "Foundation/KROStringArray.h"

#include "zvlPropertySetCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace krfxtest;

namespace {

using LcpGroup = LegacyGroupSpec;

std::string LcpDocument(const std::vector<LcpGroup>& groups)
{
    return LegacyGroupsDocument(groups);
}

zvl::ref<KRRGBImage> LcpImage(int iWidth, int iHeight, unsigned char ubFirst)
{
    zvl::ref<KRRGBImage> image(new KRRGBImage);
    EXPECT_TRUE(image->Alloc(iWidth, iHeight, true));
    image->GetImageDataPtr()[0] = ubFirst;
    return image;
}

// A case whose legacy entry holds these groups; extra Case.xml content in body.
InterfaceCaseSpec LcpCase(int iID, int iDatabaseID, const std::string& body = "")
{
    return {iID, "Legacy", iDatabaseID, body, "Properties=\"Properties.xml\""};
}

std::string LcpEntry(int iCaseID)
{
    char szFolder[32];
    std::snprintf(szFolder, sizeof(szFolder), "Case%.3d", iCaseID);
    return std::string(szFolder) + "\\Properties.xml";
}

// Database 1 holds the blocks that cut surfaces name: node blocks 5 (three
// nodes) and 6 (none), face-set blocks 7 (a triangle over block 5) and 8 (a
// triangle over block 6), and block 9 of the node kind that does not read
// as one. Database 2 holds a precomputed item.
void LcpWriteDatabases(const std::string& path)
{
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN));
    {
        KRFxDatabase db(&access);
        ASSERT_TRUE(db.Create(K("Cut"), 1, K(""), KRFEM_SIMULATION_STRUCTURAL, KRFEM_SOLUTION_STATIC, K("")));
        zvl::ref<KRFxNodeBlock> nodes = new KRFxNodeBlock(&db, 5);
        const float afNodes[] = {0, 0, 0, 1, 0, 0, 0, 2, 0};
        ASSERT_TRUE(nodes->SetNodes(afNodes, 3, nullptr));
        ASSERT_TRUE(nodes->WriteBlock());
        zvl::ref<KRFxNodeBlock> none = new KRFxNodeBlock(&db, 6);
        ASSERT_TRUE(none->WriteBlock());
        const int aiTriangle[] = {0, 1, 2};
        const int aiStart[] = {0};
        for (int iID : {7, 8})
        {
            zvl::ref<KRFxIndexedFaceSetBlock> ifs = new KRFxIndexedFaceSetBlock(&db, iID);
            ifs->SetNodeBlockID(iID == 7 ? 5 : 6);
            ifs->SetConnects(aiTriangle, 3);
            ifs->SetPolygonStart(aiStart, 1);
            ASSERT_TRUE(ifs->WriteBlock());
        }
        zvl::ref<TestIntBlock> broken = new TestIntBlock(&db, 9, KRFX_BLOCK_NODES);
        broken->m_aiValues.AddGrow(1);
        ASSERT_TRUE(broken->WriteBlock());
        ASSERT_TRUE(db.WriteTOC());
    }
    {
        KRFxDatabase db(&access);
        ASSERT_TRUE(db.Create(K("Features"), 2, K(""), KRFEM_SIMULATION_STRUCTURAL, KRFEM_SOLUTION_STATIC, K("")));
        zvl::ref<TestIntBlock> item = new TestIntBlock(&db, 1, KRFX_BLOCK_PRECOMPUTED_ITEM);
        ASSERT_TRUE(item->WriteBlock());
        ASSERT_TRUE(db.WriteTOC());
    }
    ASSERT_TRUE(access.Close());
}

// Cases and their legacy documents, then the databases and the images.
void LcpWriteArchive(const std::string& path, const std::vector<InterfaceCaseSpec>& cases,
                     const std::vector<std::pair<int, std::vector<LcpGroup>>>& documents,
                     const std::vector<std::pair<std::string, zvl::ref<KRRGBImage>>>& images)
{
    InterfaceArchiveSpec spec;
    spec.cases = cases;
    for (const auto& doc : documents) spec.entries.push_back({LcpEntry(doc.first), LcpDocument(doc.second)});
    WriteInterfaceArchive(path, spec);
    LcpWriteDatabases(path);
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN));
    for (const auto& image : images) ASSERT_TRUE(access.WriteImage(K(image.first), *image.second));
    ASSERT_TRUE(access.Close());
}

bool LcpOpen(KRDataKRFxInterface& krfx, const std::string& path, int iCaseID)
{
    KRStringArray asFiles;
    asFiles.AddGrow(K(path + " | " + std::to_string(iCaseID)));
    return krfx.Open(asFiles, nullptr, nullptr);
}

std::vector<std::string> LcpImageNames(const KRImageCollection& images)
{
    std::vector<std::string> names;
    for (int i = 0; i < images.GetNumImages(); ++i) names.push_back(U(images.GetImage(i)->GetName()));
    return names;
}

const KRLegacyPropertyGroupAPI* LcpGroupByID(const KRLegacyPropertyGroupAPI& root, int iID)
{
    const int iIndex = root.FindGroup(iID, -1);
    return iIndex >= 0 ? root.GetGroup(iIndex) : nullptr;
}

std::vector<int> LcpClasses(const KRLegacyPropertyGroupAPI& root)
{
    std::vector<int> classes;
    for (int i = 0; i < root.GetNumGroups(); ++i) classes.push_back(root.GetGroup(i)->GetClassType());
    return classes;
}

const LcpGroup s_lcpCutPlane = {"KR_CT_CUTPLANE", 20, {1}, {}};
const LcpGroup s_lcpIsosurface = {"KR_CT_ISO_SURFACE", 21, {1}, {}};
const LcpGroup s_lcpIsovolume = {"KR_CT_ISO_VOLUME", 22, {1, 1}, {}};

// A cut surface over database 1's blocks.
LcpGroup LcpCutSurface(int iID, int iSurfaceID, const char* pszIFS, const char* pszNodes)
{
    LcpGroup group = {"KR_CT_CUT_SURFACE", iID, {0, iSurfaceID}, {}};
    if (pszIFS) group.values.push_back({"KR_PP_CU_PART_IFS_PTR", pszIFS});
    if (pszNodes) group.values.push_back({"KR_PN_CU_NODES_PTR", pszNodes});
    return group;
}

LcpGroup LcpPart(int iID, const char* pszToken, const std::string& texture)
{
    return {"KR_CT_PART_ATTRIBUTES", iID, {0, 0, 7, iID}, {{pszToken, texture}}};
}

} // namespace

TEST(KRFxInterfaceLegacyProperties, PreparesTheGroupsForDisplay)
{
    const std::string path = TempPath("legacy-case-properties.krfx");
    std::vector<LcpGroup> groups = {
        {"KR_CT_PART_ATTRIBUTES",
         1,
         {0, 0, 7, 11},
         {{"KR_PS_PA_TX_TEXTURE_IMAGE_NAME", "Tex/Steel.raw"},
          {"KR_PC_PA_DIFFUSE_FRONT", "10 20 30"},
          {"KR_PC_PA_PART_COLOR", "1 2 3"}}},
        // The same entry spelt with a backslash shares the image.
        {"KR_CT_PART_ATTRIBUTES",
         2,
         {0, 0, 7, 12},
         {{"KR_PS_PA_TX_TEXTURE_IMAGE_PTR", "Tex\\Steel.raw"}, {"KR_PC_PA_DIFFUSE_BACK", "40 50 60"}}},
        LcpPart(3, "KR_PS_PA_TX_TEXTURE_IMAGE_NAME", "  "),
        LcpPart(4, "KR_PS_PA_TX_TEXTURE_IMAGE_PTR", "Tex/Wood.jpg"),
        LcpPart(13, "KR_PS_PA_TX_TEXTURE_IMAGE_PTR", "Tex/Wood.jpg"),
        {"KR_CT_FRAME_GENERATOR_SETTINGS", 5, {1}, {{"KR_PI_FG_FEM_MODEL_IDS", "3"}, {"KR_PI_FG_FEM_MODEL_IDS", "4"}}},
        LcpCutSurface(6, 42, "7", "5"),
        LcpCutSurface(7, 43, "8", "6"),
        LcpCutSurface(9, 48, "7", "5"),
        {"KR_CT_NAVIGATION_CUBE",
         8,
         {},
         {{"KR_PG_NC_POS_X_IMAGE", "Cube/px.raw"},
          {"KR_PG_NC_NEG_X_IMAGE", "Cube\\px.raw"},
          {"KR_PG_NC_POS_Y_IMAGE", " "},
          {"KR_PG_NC_NEG_Y_IMAGE", "12"},
          {"KR_PG_NC_NEG_Z_IMAGE", "Cube/nz.raw"}}},
        s_lcpCutPlane,
        {"KR_CT_VIEW_SETTINGS", 10, {}, {{"KR_PI_VS_LO_LOGO_POSITION", "0"}}},
    };
    LcpWriteArchive(path,
                    {LcpCase(1, 1, "<Logo ImageFilename=\"Logo/logo.raw\" Position=\"3\" ScaleX=\"0.5\"/>"),
                     {4, "NoLegacy", 1, "<Logo ImageFilename=\"Logo/logo.raw\"/>", ""}},
                    {{1, groups}},
                    {{"Tex/Steel.raw", LcpImage(4, 2, 11)},
                     {"Tex/Wood.jpg", LcpImage(8, 8, 0)},
                     {"Cube/px.raw", LcpImage(2, 2, 33)},
                     {"Cube/nz.raw", LcpImage(3, 3, 44)},
                     {"Logo/logo.raw", LcpImage(5, 1, 55)}});

    KRDataKRFxInterface krfx;
    ASSERT_TRUE(LcpOpen(krfx, path, 1));
    Messages messages;
    zvl::ref<KRLegacyPropertyGroupAPI> root(new KRLegacyPropertyGroupAPI);
    zvl::ref<KRImageCollection> images(new KRImageCollection);
    ASSERT_TRUE(krfx.GetLegacyCaseProperties(1, root.p(), images.p()));
    EXPECT_EQ(messages.All(), std::vector<std::string>());

    // Textures and the logo, one image per entry, in ascending order of names.
    const std::vector<std::string> names = LcpImageNames(*images);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[1], "Tex/Steel.raw");
    EXPECT_EQ(names[2], "Tex/Wood.jpg");
    EXPECT_EQ(names[0].substr(names[0].size() - 14), "|Logo/logo.raw");
    EXPECT_EQ(images->GetImageByName(K("Tex/Steel.raw"))->GetImageDataPtr()[0], 11);
    EXPECT_EQ(images->GetImage(0)->GetSize().width, 5);
    EXPECT_EQ(images->GetImage(0)->refCount(), 1);

    // Part attributes: model 0, the texture under its current ID, colours.
    const KRLegacyPropertyGroupAPI* pPart = LcpGroupByID(*root, 1);
    ASSERT_NE(pPart, nullptr);
    EXPECT_EQ(pPart->GetContext(2), 0);
    EXPECT_EQ(pPart->GetContext(3), 11);
    EXPECT_EQ(pPart->FindProperty(KR_PS_PA_TX_TEXTURE_IMAGE_NAME), -1);
    EXPECT_EQ(U(pPart->GetStringByID(KR_PS_PA_TX_TEXTURE_IMAGE_PTR, K("?"))), "Tex/Steel.raw");
    EXPECT_EQ(pPart->GetByteColorByID(KR_PC_PA_PART_COLOR, KRByteColor()), KRByteColor(10, 20, 30));
    EXPECT_EQ(LcpGroupByID(*root, 2)->GetByteColorByID(KR_PC_PA_PART_COLOR_BACK, KRByteColor()),
              KRByteColor(40, 50, 60));
    EXPECT_EQ(U(LcpGroupByID(*root, 3)->GetStringByID(KR_PS_PA_TX_TEXTURE_IMAGE_PTR, K("?"))), "  ");

    // The frame set: the first model ID becomes 0.
    KRIntArray aiModels;
    ASSERT_TRUE(LcpGroupByID(*root, 5)->GetIntArray(KR_PI_FG_FEM_MODEL_IDS, &aiModels));
    ASSERT_EQ(aiModels.GetNumItems(), 2);
    EXPECT_EQ(aiModels[0], 0);
    EXPECT_EQ(aiModels[1], 4);

    // Cut surfaces hold their face set and nodes.
    const KRLegacyPropertyGroupAPI* pCut = LcpGroupByID(*root, 6);
    auto* pIFS = dynamic_cast<KRIFS*>(pCut->GetPropertyByID(KR_PP_CU_PART_IFS_PTR)->GetPointer());
    auto* pNodes = dynamic_cast<KRNodes*>(pCut->GetPropertyByID(KR_PN_CU_NODES_PTR)->GetPointer());
    ASSERT_NE(pIFS, nullptr);
    ASSERT_NE(pNodes, nullptr);
    EXPECT_EQ(pIFS->GetNumPolygons(), 1);
    ASSERT_EQ(pNodes->GetNumNodes(), 3);
    EXPECT_FALSE(pNodes->HasIDs());
    EXPECT_EQ(pNodes->Get(2).y, 2.0);
    // A second surface naming the same blocks shares them: a document cannot
    // make one call copy a node block once per group.
    const KRLegacyPropertyGroupAPI* pSameCut = LcpGroupByID(*root, 9);
    EXPECT_EQ(pSameCut->GetPropertyByID(KR_PP_CU_PART_IFS_PTR)->GetPointer(), pIFS);
    EXPECT_EQ(pSameCut->GetPropertyByID(KR_PN_CU_NODES_PTR)->GetPointer(), pNodes);
    EXPECT_EQ(pNodes->refCount(), 2);
    const KRLegacyPropertyGroupAPI* pEmptyCut = LcpGroupByID(*root, 7);
    auto* pNoNodes = dynamic_cast<KRNodes*>(pEmptyCut->GetPropertyByID(KR_PN_CU_NODES_PTR)->GetPointer());
    ASSERT_NE(pNoNodes, nullptr);
    EXPECT_EQ(pNoNodes->GetNumNodes(), 0);
    EXPECT_NE(pEmptyCut->GetPropertyByID(KR_PP_CU_PART_IFS_PTR)->GetPointer(), nullptr);

    // Navigation-cube faces hold their images, named by case and file name;
    // two spellings of one entry share one image.
    const KRLegacyPropertyGroupAPI* pCube = LcpGroupByID(*root, 8);
    auto* pPosX = dynamic_cast<KRRGBImage*>(pCube->GetPropertyByID(KR_PG_NC_POS_X_IMAGE)->GetPointer());
    ASSERT_NE(pPosX, nullptr);
    EXPECT_EQ(U(pPosX->GetName()), "1_px.raw");
    EXPECT_EQ(pPosX->GetImageDataPtr()[0], 33);
    EXPECT_EQ(pCube->GetPropertyByID(KR_PG_NC_NEG_X_IMAGE)->GetPointer(), pPosX);
    for (int iBlank : {KR_PG_NC_POS_Y_IMAGE, KR_PG_NC_NEG_Y_IMAGE})
    {
        EXPECT_EQ(pCube->GetPropertyByID(iBlank)->GetPropertyType(), KR_PT_REF_POINTER) << iBlank;
        EXPECT_EQ(pCube->GetPropertyByID(iBlank)->GetPointer(), nullptr) << iBlank;
    }
    EXPECT_EQ(pCube->GetPropertyByID(KR_PG_NC_POS_Z_IMAGE), nullptr);
    auto* pNegZ = dynamic_cast<KRRGBImage*>(pCube->GetPropertyByID(KR_PG_NC_NEG_Z_IMAGE)->GetPointer());
    ASSERT_NE(pNegZ, nullptr);
    EXPECT_EQ(U(pNegZ->GetName()), "1_nz.raw");

    // Without stored features the feature groups stay.
    EXPECT_NE(LcpGroupByID(*root, 20), nullptr);

    // The logo goes into the view settings, replacing what they held.
    const KRLegacyPropertyGroupAPI* pView = LcpGroupByID(*root, 10);
    EXPECT_TRUE(pView->GetBoolByID(KR_PB_VS_LO_LOGO_SHOW, false));
    EXPECT_EQ(U(pView->GetStringByID(KR_PG_VS_LO_LOGO_IMAGE, K("?"))), names[0]);
    EXPECT_EQ(pView->GetIntByID(KR_PI_VS_LO_LOGO_POSITION, -1), 3);
    EXPECT_EQ(pView->GetNumProperties(KR_PI_VS_LO_LOGO_POSITION), 1);
    EXPECT_EQ(pView->GetFloatByID(KR_PF_VS_LO_LOGO_XSCALE, -1.0f), 0.5f);
    EXPECT_EQ(pView->GetFloatByID(KR_PF_VS_LO_LOGO_YSCALE, -1.0f), 1.0f);
    EXPECT_EQ(pView->GetIntByID(KR_PI_VS_LO_LOGO_XOFFSET, -1), 5);
    EXPECT_EQ(pView->GetIntByID(KR_PI_VS_LO_LOGO_YOFFSET, -1), 5);
    EXPECT_EQ(root->GetNumGroups(), static_cast<int>(groups.size()));

    // Without an image collection the images are released and the groups
    // prepared all the same.
    zvl::ref<KRLegacyPropertyGroupAPI> again(new KRLegacyPropertyGroupAPI);
    ASSERT_TRUE(krfx.GetLegacyCaseProperties(1, again.p(), nullptr));
    EXPECT_TRUE(LcpGroupByID(*again, 10)->GetBoolByID(KR_PB_VS_LO_LOGO_SHOW, false));

    // A case without a legacy entry leaves the group as it was, logo or not.
    zvl::ref<KRLegacyPropertyGroupAPI> untouched(new KRLegacyPropertyGroupAPI);
    zvl::ref<KRLegacyPropertyGroupAPI> child(new KRLegacyPropertyGroupAPI);
    child->SetClassType(KR_CT_BACKGROUND);
    child->SetID(3);
    ASSERT_TRUE(untouched->AddGroup(child.p()));
    zvl::ref<KRImageCollection> none(new KRImageCollection);
    EXPECT_TRUE(krfx.GetLegacyCaseProperties(4, untouched.p(), none.p()));
    EXPECT_EQ(LcpClasses(*untouched), std::vector<int>{KR_CT_BACKGROUND});
    EXPECT_EQ(none->GetNumImages(), 0);
}

TEST(KRFxInterfaceLegacyProperties, StoredFeaturesDropTheFeatureGroupsAndALogoMakesViewSettings)
{
    const std::string path = TempPath("legacy-case-features.krfx");
    const std::vector<LcpGroup> groups = {s_lcpCutPlane, {"KR_CT_BACKGROUND", 30, {}, {}}, s_lcpIsosurface,
                                          s_lcpIsovolume, s_lcpCutPlane};
    LcpWriteArchive(path, {LcpCase(2, 2, "<Logo ImageFilename=\"Logo/logo.raw\" OffsetY=\"-7\"/>")}, {{2, groups}},
                    {{"Logo/logo.raw", LcpImage(1, 1, 1)}});

    KRDataKRFxInterface krfx;
    ASSERT_TRUE(LcpOpen(krfx, path, 2));
    ASSERT_TRUE(krfx.HasPreComputedFeatures());
    zvl::ref<KRLegacyPropertyGroupAPI> asStored(new KRLegacyPropertyGroupAPI);
    ASSERT_TRUE(krfx.ReadLegacyPropertiesFromArchive(2, asStored.p()));
    EXPECT_EQ(LcpClasses(*asStored), (std::vector<int>{KR_CT_CUTPLANE, KR_CT_BACKGROUND, KR_CT_ISO_SURFACE,
                                                       KR_CT_ISO_VOLUME, KR_CT_CUTPLANE}));

    zvl::ref<KRLegacyPropertyGroupAPI> root(new KRLegacyPropertyGroupAPI);
    zvl::ref<KRImageCollection> images(new KRImageCollection);
    ASSERT_TRUE(krfx.GetLegacyCaseProperties(2, root.p(), images.p()));
    EXPECT_EQ(LcpClasses(*root), (std::vector<int>{KR_CT_BACKGROUND, KR_CT_VIEW_SETTINGS}));
    // The new view settings take the next free ID: one above the highest of
    // the groups (the dropped ones included, as they were read).
    const KRLegacyPropertyGroupAPI* pView = root->GetGroup(1);
    EXPECT_EQ(pView->GetID(), 31);
    EXPECT_TRUE(pView->GetBoolByID(KR_PB_VS_LO_LOGO_SHOW, false));
    EXPECT_EQ(pView->GetIntByID(KR_PI_VS_LO_LOGO_POSITION, -1), 2);
    EXPECT_EQ(pView->GetIntByID(KR_PI_VS_LO_LOGO_YOFFSET, 0), -7);
    EXPECT_EQ(images->GetNumImages(), 1);
}

// Every failure logs which check refused, answers false and hands no image
// of the call to the collection; a good texture read before stays out too.
TEST(KRFxInterfaceLegacyProperties, FailuresLogWhichCheckRefused)
{
    const std::string path = TempPath("legacy-case-failures.krfx");
    const LcpGroup goodTexture = LcpPart(1, "KR_PS_PA_TX_TEXTURE_IMAGE_PTR", "Tex/Steel.raw");
    struct Case
    {
        int iCaseID;
        std::vector<LcpGroup> groups;
        std::string body;
        std::string message;
    };
    const std::vector<Case> cases = {
        {10, {goodTexture, LcpPart(2, "KR_PS_PA_TX_TEXTURE_IMAGE_PTR", "Tex/Gone.raw")}, "",
         "Error reading texture 'Tex/Gone.raw'"},
        // Mended fault: a cut surface without a block ID, or with a text that
        // names none, was only asserted; it fails as for a missing block.
        {11, {goodTexture, LcpCutSurface(3, 44, nullptr, "5")}, "",
         "Cannot find IFS block -1 for cut surface 44. (case ID 11) (DB ID 1)"},
        {12, {LcpCutSurface(3, 44, "abc", "5")}, "", "Cannot find IFS block -1 for cut surface 44. (case ID 12) (DB ID 1)"},
        {13, {LcpCutSurface(3, 44, "7", nullptr)}, "",
         "Cannot find nodes block -1 for cut surface 44. (case ID 13) (DB ID 1)"},
        {14, {LcpCutSurface(3, 45, "99", "5")}, "", "Cannot find IFS block 99 for cut surface 45. (case ID 14) (DB ID 1)"},
        // A node block's ID is no face-set block's.
        {15, {LcpCutSurface(3, 45, "5", "5")}, "", "Cannot find IFS block 5 for cut surface 45. (case ID 15) (DB ID 1)"},
        {16, {LcpCutSurface(3, 46, "7", "99")}, "",
         "Cannot find nodes block 99 for cut surface 46. (case ID 16) (DB ID 1)"},
        {17, {LcpCutSurface(3, 46, "7", "9")}, "", "Error reading block (DB ID 1)"},
        {18, {goodTexture, {"KR_CT_NAVIGATION_CUBE", 4, {}, {{"KR_PG_NC_NEG_Z_IMAGE", "Cube/gone.raw"}}}}, "",
         "Unable to read texture image"},
        {19, {goodTexture}, "<Logo Position=\"1\"/>", "Unable to read texture image"},
    };
    std::vector<InterfaceCaseSpec> specs;
    std::vector<std::pair<int, std::vector<LcpGroup>>> documents;
    for (const Case& c : cases)
    {
        specs.push_back(LcpCase(c.iCaseID, 1, c.body));
        documents.push_back({c.iCaseID, c.groups});
    }
    specs.push_back({20, "Missing", 1, "", "Properties=\"Gone.xml\""});
    specs.push_back({21, "Lost", 9, "", ""});
    specs.push_back(LcpCase(22, 1));
    documents.push_back({22, {LcpCutSurface(3, 47, "7", "5")}});
    LcpWriteArchive(path, specs, documents, {{"Tex/Steel.raw", LcpImage(2, 2, 1)}});

    KRDataKRFxInterface krfx;
    ASSERT_TRUE(LcpOpen(krfx, path, 10));
    for (const Case& c : cases)
    {
        Messages messages;
        zvl::ref<KRLegacyPropertyGroupAPI> root(new KRLegacyPropertyGroupAPI);
        zvl::ref<KRImageCollection> images(new KRImageCollection);
        EXPECT_FALSE(krfx.GetLegacyCaseProperties(c.iCaseID, root.p(), images.p())) << c.message;
        EXPECT_TRUE(messages.Has(c.message)) << c.iCaseID << ": " << c.message;
        EXPECT_EQ(images->GetNumImages(), 0) << c.message;
        // The groups stay with the caller as far as they were prepared: a
        // logo's new view settings are added before its image is read.
        EXPECT_EQ(root->GetNumGroups(), static_cast<int>(c.groups.size()) + (c.body.empty() ? 0 : 1)) << c.message;
    }
    const std::pair<int, std::string> early[] = {{20, "Cannot read Properties.xml file for case ID 20"},
                                                 {99, "The specified case does not exist (case ID 99)"}};
    for (const auto& e : early)
    {
        Messages messages;
        zvl::ref<KRLegacyPropertyGroupAPI> root(new KRLegacyPropertyGroupAPI);
        EXPECT_FALSE(krfx.GetLegacyCaseProperties(e.first, root.p(), nullptr)) << e.second;
        EXPECT_TRUE(messages.Has(e.second)) << e.second;
    }
    asserttest::expectAssertRefused([&] { static_cast<void>(krfx.GetLegacyCaseProperties(10, nullptr, nullptr)); },
                                    "pViewCaseGroup && m_pAccess", nullptr, asserttest::MessagePlace::Anywhere);

    // Mended fault: cut surfaces of an interface without an active database
    // reached a null database. The archive is open, its case's database is
    // not: the surface fails as for a missing block.
    KRDataKRFxInterface noDatabase;
    EXPECT_FALSE(LcpOpen(noDatabase, path, 21));
    Messages messages;
    zvl::ref<KRLegacyPropertyGroupAPI> root(new KRLegacyPropertyGroupAPI);
    EXPECT_FALSE(noDatabase.GetLegacyCaseProperties(22, root.p(), nullptr));
    EXPECT_TRUE(messages.Has("Cannot find IFS block -1 for cut surface 47. (case ID 22) (DB ID -1)"))
        << ::testing::PrintToString(messages.All());
}

TEST(KRFxInterfaceLegacyProperties, ImportRGBImagePropertyByValueType)
{
    const std::string path = TempPath("legacy-import-image.krfx");
    LcpWriteArchive(path, {LcpCase(1, 1)}, {{1, {}}}, {{"Cube/px.raw", LcpImage(2, 1, 9)}});
    KRDataKRFxInterface krfx;
    ASSERT_TRUE(LcpOpen(krfx, path, 1));
    EXPECT_TRUE(krfx.ImportRGBImageProperty(1, nullptr));

    KRPropertyValue path3(KR_PG_NC_POS_X_IMAGE);
    path3.SetString(K("Cube/px.raw"));
    ASSERT_TRUE(krfx.ImportRGBImageProperty(3, &path3));
    auto* pImage = dynamic_cast<KRRGBImage*>(path3.GetPointer());
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(U(pImage->GetName()), "3_px.raw");
    EXPECT_EQ(pImage->refCount(), 1);

    KRPropertyValue number(KR_PG_NC_POS_X_IMAGE);
    number.SetInt(12);
    EXPECT_TRUE(krfx.ImportRGBImageProperty(1, &number));
    EXPECT_EQ(number.GetPropertyType(), KR_PT_REF_POINTER);
    EXPECT_EQ(number.GetPointer(), nullptr);

    // A path the archive lacks keeps its text.
    KRPropertyValue gone(KR_PG_NC_POS_X_IMAGE);
    gone.SetString(K("Cube\\gone.raw"));
    Messages messages;
    EXPECT_FALSE(krfx.ImportRGBImageProperty(1, &gone));
    EXPECT_TRUE(messages.Has("Unable to read texture image"));
    EXPECT_EQ(U(gone.GetString()), "Cube\\gone.raw");
}

// A legacy case prepared for display converts into property sets that the
// schema validates, but for what the conversion writes otherwise than the
// schema defines: a part's draw style as an int code, and the colour schemes
// "custom" and "blue_to_white_to_red", which no colour mapper lists.
TEST(KRFxInterfaceLegacyProperties, PreparedCaseConvertsIntoValidatedSets)
{
    const std::string path = TempPath("legacy-case-convert.krfx");
    const std::vector<LcpGroup> groups = {
        {"KR_CT_VIEW_SETTINGS", 1, {}, {{"KR_PS_VS_VIEW_TITLE", "Converted"}}},
        {"KR_CT_PART_ATTRIBUTES", 2, {0, 0, 7, 11}, {{"KR_PI_PA_DRAW_STYLE", "1"}, {"KR_PC_PA_DIFFUSE_FRONT", "9 8 7"}}},
        // Result 5: levels with their own colours, a continuous gradient.
        {"KR_CT_SCALAR_SETTINGS", 3, {1, 5, 0}, {}},
        {"KR_CT_COLOR_LEGEND_SETTINGS", 4, {1, 0, 5, 0}, {{"KR_PI_CL_LEGEND_COLORING", "17"}, {"KR_PI_CL_LEGEND_MODE", "0"}}},
        {"KR_CT_COLOR_LEGEND_LEVEL",
         5,
         {1, 0, 5, 0, 0},
         {{"KR_PC_LL_TOP_COLOR", "255 0 0"}, {"KR_PC_LL_BOTTOM_COLOR", "0 0 255"}, {"KR_PF_LL_RANGE_MIN", "0"},
          {"KR_PF_LL_RANGE_MAX", "1"}}},
        // Result 6: uniform levels of a built-in colouring.
        {"KR_CT_COLOR_LEGEND_SETTINGS",
         6,
         {1, 0, 6, 0},
         {{"KR_PI_CL_LEGEND_COLORING", "17"}, {"KR_PI_CL_LEGEND_MODE", "1"}, {"KR_PI_CL_NUM_LEVELS", "5"}}},
    };
    LcpWriteArchive(path, {LcpCase(1, 1)}, {{1, groups}}, {});
    KRDataKRFxInterface krfx;
    ASSERT_TRUE(LcpOpen(krfx, path, 1));
    zvl::ref<KRLegacyPropertyGroupAPI> root(new KRLegacyPropertyGroupAPI);
    ASSERT_TRUE(krfx.GetLegacyCaseProperties(1, root.p(), nullptr));

    KRDatabaseMetaData meta;
    for (int iID : {5, 6})
    {
        KRDataResultInfo* pInfo = new KRDataResultInfo;
        pInfo->SetID(iID);
        meta.GetScalars().Add(pInfo);
    }
    const zvl::ref<zvl::PropertySetCollection> sets = KRFxLegacyPropertyConverter(*root, meta).convertToKRFx3Properties();
    ASSERT_GT(sets->count(), 0u);
    std::vector<zvl::String> messages;
    EXPECT_FALSE(KRFxPropDefCollection::validate(*sets, &messages));
    std::vector<std::string> texts;
    for (const zvl::String& m : messages) texts.push_back(m.toStdString());
    const std::string legal = "normal, normal_inverted, black_to_white, white_to_black, green_to_brown, "
                              "white_to_brown, metal_casting, thermal_1, thermal_2, thermal_3";
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Property color_mapper_continuous::color_scheme has illegal value. Value is 'custom', but "
                         "legal values are '" + legal + "'.",
                         "Property color_mapper_filled_contours_uniform::color_scheme has illegal value. Value is "
                         "'blue_to_white_to_red', but legal values are '" + legal + "'.",
                         "Property part_settings::draw_style has illegal data type. Type is 'Int' but should be "
                         "'String'."}));
}
