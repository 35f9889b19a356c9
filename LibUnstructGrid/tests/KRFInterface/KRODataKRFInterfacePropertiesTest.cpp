/*
 * Checks what GetLegacyProperties and LoadTexture give back for KRF files that the tests write
 * themselves. The Write helpers put texture and properties blocks into a parser; a test hands them
 * to krftest::WrittenPath or OpenBrisk, opens the resulting path through an interface, and
 * compares the groups, images and log messages with what was written. Block IDs, write order and
 * pixel bytes are chosen so that a result can be traced to its block, so changing a helper shifts
 * the expected numbers in several tests. The last test does the same through the Brisk interface,
 * where settings may come from a converter instead of properties blocks.
 */
#include "KRFInterface/KRODataKRFBriskInterface.h"
#include "KRFInterface/KRODataKRFInterface.h"

#include "KRFInterfaceFileSupport.h"
#include "../KRF/KRFBriskTestSupport.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROColor.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROIFS.h"
#include "DataModel/KROImage.h"
#include "DataModel/KROImageCollection.h"
#include "KRFBlocks/KROKRFPropertiesBlock.h"
#include "KRFBlocks/KROKRFTextureBlock.h"
#include "KRFInterface/KROKRFTvx6Converter.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KRONodes.h"
#include "LegacyProperties/KROPropertyValue.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using krftest::FileForm;
using krftest::KRFLog;
using krftest::OpenInterface;
using krftest::Path;
using krftest::TempPath;
using krftest::WriteFile;

namespace {

// The two forms that hold properties and textures.
const FileForm kBinaryForms[] = {{"binary", true, false}, {"compressed", true, true}};

// Fills the image with bytes that start at ten times the block ID and rise by one, so the first
// byte of a loaded image tells which block it came from: block 1 starts with 10, block 2 with 20.
// Tests below rely on this to tell equally named textures apart.
void WriteTexture(KRFParser& writer, int iBlockID, const wchar_t* pszName, int iCategory, int iWidth, int iHeight)
{
    KRFTextureBlock block(&writer, iBlockID);
    block.SetName(KRString(pszName));
    block.SetSize(iWidth, iHeight);
    block.SetImageCategory(iCategory);
    // Three bytes a pixel with no padding at the row ends: a 2 by 1 image takes 6 bytes.
    const size_t iNumBytes = static_cast<size_t>(iWidth * iHeight * 3);
    unsigned char* pubData = new unsigned char[iNumBytes];
    for (size_t i = 0; i < iNumBytes; ++i)
        pubData[i] = static_cast<unsigned char>(iBlockID * 10 + i);
    // The block is handed the array itself, and this function doesn't delete it afterwards.
    block.SetTextureData(pubData);
    EXPECT_TRUE(block.WriteBlock());
}

// A properties block of one group of the class and context, filled by
// fFill.
void WriteGroup(KRFParser& writer, int iBlockID, int iClass, const std::vector<int>& context,
                const std::function<void(KRLegacyPropertyGroupAPI&)>& fFill = nullptr)
{
    KRFPropertiesBlock block(&writer, iBlockID);
    // The group belongs to the block, so the reference is good only while the block lives; fFill
    // must not keep it.
    KRLegacyPropertyGroupAPI& group = *block.GetProperties();
    group.SetClassType(iClass);
    // The position in the vector is the context index: {1, 2, 5, 1} sets context 2 to 5.
    for (size_t i = 0; i < context.size(); ++i)
        group.SetContext(static_cast<int>(i), context[i]);
    // Runs after class and context are set and before the block is written, so what it adds
    // reaches the file.
    if (fFill)
        fFill(group);
    EXPECT_TRUE(block.WriteBlock());
}

// Writes the block IDs as plain integers under the two pointer properties; the reader is expected
// to load those blocks and put real pointers in their place. INT_MIN for either ID leaves that
// property out altogether, which differs from naming a block that doesn't exist.
void WriteCutSurfaceGroup(KRFParser& writer, int iBlockID, int iSurfaceID, int iIFSBlockID, int iNodeBlockID)
{
    WriteGroup(writer, iBlockID, KR_CT_CUT_SURFACE, {1, iSurfaceID}, [&](KRLegacyPropertyGroupAPI& group) {
        if (iIFSBlockID != INT_MIN)
            group.AddInt(KR_PP_CU_PART_IFS_PTR, iIFSBlockID, false);
        if (iNodeBlockID != INT_MIN)
            group.AddInt(KR_PN_CU_NODES_PTR, iNodeBlockID, false);
    });
}

// Every kind of group that the reader adapts, and the blocks they name.
void WriteSettings(KRFParser& writer)
{
    // Of the three textures in this file, "snap" has category 1 and no group names it, so it must
    // not turn up among the images.
    WriteTexture(writer, 1, L"brick", 0, 2, 1);
    WriteTexture(writer, 2, L"snap", 1, 1, 1);
    // Nodes and face set share ID 10, which works because IDs are looked up by block type. The cut
    // surface in block 9 names both.
    krftest::WriteNodes(writer, 10, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    krftest::WriteFaceSet(writer, 10, 10, {{0, 1, 2}});
    WriteGroup(writer, 1, 102, {1});
    // Context 2 is 5 here and must be read back as 0. The texture is given under the NAME property
    // and the colour as a diffuse one, so both need adapting.
    WriteGroup(writer, 2, KR_CT_PART_ATTRIBUTES, {1, 2, 5, 1}, [](KRLegacyPropertyGroupAPI& group) {
        group.AddString(KR_PS_PA_TX_TEXTURE_IMAGE_NAME, KRString(L"brick"), false);
        group.AddByteColor(KR_PC_PA_DIFFUSE_FRONT, KRByteColor(255, 0, 0), false);
    });
    // Holds both back colours with different values, so the test can see which one wins.
    WriteGroup(writer, 3, KR_CT_PART_ATTRIBUTES, {1, 1, 5, 2}, [](KRLegacyPropertyGroupAPI& group) {
        group.AddString(KR_PS_PA_TX_TEXTURE_IMAGE_PTR, KRString(L"brick"), false);
        group.AddByteColor(KR_PC_PA_DIFFUSE_BACK, KRByteColor(0, 0, 9), false);
        group.AddByteColor(KR_PC_PA_PART_COLOR_BACK, KRByteColor(1, 1, 1), false);
    });
    // A name of blanks only asks for no texture; were it looked up, the whole read would fail.
    WriteGroup(writer, 4, KR_CT_PART_ATTRIBUTES, {1, 0, 5, 3}, [](KRLegacyPropertyGroupAPI& group) {
        group.AddString(KR_PS_PA_TX_TEXTURE_IMAGE_NAME, KRString(L"  "), false);
    });
    // One frame generator group has a single model ID and the next has none. Both must end up with
    // an array holding just 0.
    WriteGroup(writer, 5, KR_CT_FRAME_GENERATOR_SETTINGS, {1},
               [](KRLegacyPropertyGroupAPI& group) { group.AddInt(KR_PI_FG_FEM_MODEL_IDS, 3, false); });
    WriteGroup(writer, 6, KR_CT_FRAME_GENERATOR_SETTINGS, {1});
    WriteGroup(writer, 7, KR_CT_CUTPLANE, {1, 1});
    WriteGroup(writer, 8, KR_CT_ISO_SURFACE, {1, 1});
    WriteCutSurfaceGroup(writer, 9, 4, 10, 10);
    // Written after brick but sorting before it, so the order of the images shows whether they
    // follow names or blocks.
    WriteTexture(writer, 3, L"asphalt", 0, 1, 1);
    WriteGroup(writer, 10, KR_CT_PART_ATTRIBUTES, {1, 2, 5, 4}, [](KRLegacyPropertyGroupAPI& group) {
        group.AddString(KR_PS_PA_TX_TEXTURE_IMAGE_PTR, KRString(L"asphalt"), false);
    });
}

// Lists the class types in group order, so one comparison checks count, kinds and order together.
std::vector<int> Classes(const KRLegacyPropertyGroupAPI& viewCase)
{
    std::vector<int> classes;
    for (int i = 0; i < viewCase.GetNumGroups(); ++i)
        classes.push_back(viewCase.GetGroup(i)->GetClassType());
    return classes;
}

// The fallback (7, 7, 7) equals no colour written in this file, so a missing property shows up as
// a mismatch.
std::vector<int> Color(const KRLegacyPropertyGroupAPI* pGroup, int iPropertyID)
{
    const KRByteColor color = pGroup->GetByteColorByID(iPropertyID, KRByteColor(7, 7, 7));
    return {color.r, color.g, color.b};
}

} // namespace

// Runs the same checks on both forms. Groups keep the order of their blocks, so group index i is
// properties block i + 1: GetGroup(1) is block 2 and the cut surface, GetGroup(8), is block 9.
TEST(KRDataKRFInterfaceProperties, GathersAndAdaptsTheFilesGroups)
{
    for (const FileForm& form : kBinaryForms)
    {
        std::unique_ptr<KRDataKRFInterface> pInterface =
            OpenInterface(krftest::WrittenPath("properties-all", form, WriteSettings));
        const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
        const zvl::ref<KRImageCollection> pImages(new KRImageCollection);
        ASSERT_TRUE(pInterface->GetLegacyProperties(pViewCase.p(), pImages.p())) << form.pszName;
        EXPECT_EQ(1, pViewCase->GetID());
        EXPECT_EQ(KR_CT_VIEW_CASE, pViewCase->GetClassType());
        // The file has no feature text, so the cut plane (115) and iso surface (116) groups are
        // kept here, unlike in the next test.
        ASSERT_EQ((std::vector<int>{102, 119, 119, 119, 114, 114, 115, 116, 121, 119}), Classes(*pViewCase));

        const KRLegacyPropertyGroupAPI* pOlder = pViewCase->GetGroup(1);
        EXPECT_EQ(0, pOlder->GetContext(2));
        // The name has moved from the NAME property to the PTR property, and the negative index
        // below shows that the old one is gone.
        EXPECT_EQ(L"brick", std::wstring(~pOlder->GetStringByID(KR_PS_PA_TX_TEXTURE_IMAGE_PTR, KRString(L""))));
        EXPECT_LT(pOlder->FindProperty(KR_PS_PA_TX_TEXTURE_IMAGE_NAME), 0);
        // The diffuse front colour is copied to the part colour, while the diffuse property itself
        // stays.
        EXPECT_EQ((std::vector<int>{255, 0, 0}), Color(pOlder, KR_PC_PA_PART_COLOR));
        EXPECT_EQ((std::vector<int>{255, 0, 0}), Color(pOlder, KR_PC_PA_DIFFUSE_FRONT));
        // The deprecated back colour replaces the new one.
        EXPECT_EQ((std::vector<int>{0, 0, 9}), Color(pViewCase->GetGroup(2), KR_PC_PA_PART_COLOR_BACK));
        // The old value (1, 1, 1) is replaced and not joined by a second property of the same ID.
        EXPECT_EQ(1, pViewCase->GetGroup(2)->GetNumProperties(KR_PC_PA_PART_COLOR_BACK));
        for (int i : {4, 5})
        {
            KRIntArray aiModels;
            ASSERT_TRUE(pViewCase->GetGroup(i)->GetIntArray(KR_PI_FG_FEM_MODEL_IDS, &aiModels));
            ASSERT_EQ(1, aiModels.GetNumItems()) << i;
            EXPECT_EQ(0, aiModels[0]);
        }

        // Two groups name the brick texture: loaded once, one image of that
        // name. The images come in the order of their names.
        ASSERT_EQ(2, pImages->GetNumImages());
        EXPECT_EQ(L"asphalt", std::wstring(~pImages->GetImage(0)->GetName()));
        const KRRGBImage* pImage = pImages->GetImage(1);
        EXPECT_EQ(L"brick", std::wstring(~pImage->GetName()));
        EXPECT_EQ(2, pImage->GetSize().width);
        // 10 is the first byte of texture block 1: 1 * 10 + 0.
        EXPECT_EQ(10, pImage->GetImageDataPtr()[0]);

        KRLegacyPropertyGroupAPI* pCut = pViewCase->GetGroup(8);
        const KRPropertyValue* pIFSValue = pCut->GetPropertyByID(KR_PP_CU_PART_IFS_PTR);
        const KRPropertyValue* pNodesValue = pCut->GetPropertyByID(KR_PN_CU_NODES_PTR);
        // The type is asserted before GetPointer is used, since the file held integers under these
        // IDs.
        ASSERT_EQ(KR_PT_REF_POINTER, pIFSValue->GetPropertyType());
        ASSERT_EQ(KR_PT_REF_POINTER, pNodesValue->GetPropertyType());
        // The cast gives null for an object of another class, which the assertion after it
        // catches.
        const KRIFS* pIFS = dynamic_cast<const KRIFS*>(pIFSValue->GetPointer());
        const KRNodes* pNodes = dynamic_cast<const KRNodes*>(pNodesValue->GetPointer());
        ASSERT_TRUE(pIFS && pNodes);
        EXPECT_EQ(1, pIFS->GetNumPolygons());
        EXPECT_EQ(3, pNodes->GetNumNodes());

        // A second call finds the changes made and keeps the loaded surface.
        const zvl::ref<KRLegacyPropertyGroupAPI> pAgain(new KRLegacyPropertyGroupAPI);
        // The image collection is optional: null reads the groups alone. The view case is new, so
        // the 10 groups come from this call only.
        ASSERT_TRUE(pInterface->GetLegacyProperties(pAgain.p(), nullptr));
        EXPECT_EQ(10, pAgain->GetNumGroups());
        EXPECT_EQ(pIFS, pCut->GetPropertyByID(KR_PP_CU_PART_IFS_PTR)->GetPointer());
    }
}

// Once the file's text has a feature line, cut plane and iso surface groups are both left out of
// the view case, though the text here names only a cut plane. The group of class 102 still comes
// through.
TEST(KRDataKRFInterfaceProperties, LeavesFeatureGroupsToTheFeatureReaders)
{
    std::unique_ptr<KRDataKRFInterface> pInterface =
        OpenInterface(krftest::WrittenPath("properties-features", kBinaryForms[0], [](KRFParser& writer) {
            krftest::WriteText(writer, 1, L"%CUTPLANE 1 0\n");
            WriteGroup(writer, 1, KR_CT_CUTPLANE, {1, 1});
            WriteGroup(writer, 2, KR_CT_ISO_SURFACE, {1, 1});
            WriteGroup(writer, 3, 102, {1});
        }));
    const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
    ASSERT_TRUE(pInterface->GetLegacyProperties(pViewCase.p(), nullptr));
    EXPECT_EQ((std::vector<int>{102}), Classes(*pViewCase));
}

// Each case writes a file whose groups lead to a block that can't be used, and expects a false
// result, a message and no images. Groups read before the failing one stay in the view case, so
// callers can't take it as untouched after a failure.
TEST(KRDataKRFInterfaceProperties, FailsOnTexturesAndCutSurfacesThatCannotBeLoaded)
{
    struct Case
    {
        const char* pszName;
        std::function<void(KRFParser&)> fWrite;
        const char* pszMessage;
        // Groups already added when the read fails: 1 where a group of class 102 precedes the bad
        // one, otherwise 0.
        int iGroupsAdded;
    } cases[] = {
        {"missing-texture",
         [](KRFParser& writer) {
             WriteGroup(writer, 1, 102, {1});
             WriteGroup(writer, 2, KR_CT_PART_ATTRIBUTES, {1, 2, 0, 1}, [](KRLegacyPropertyGroupAPI& group) {
                 group.AddString(KR_PS_PA_TX_TEXTURE_IMAGE_PTR, KRString(L"wood"), false);
             });
         },
         "Error reading texture 'wood'", 1},
        // Pins a mended fault: a texture name of another type than text
        // reached an assertion.
        {"texture-not-text",
         [](KRFParser& writer) {
             WriteGroup(writer, 1, 102, {1});
             WriteGroup(writer, 2, KR_CT_PART_ATTRIBUTES, {1, 2, 0, 1}, [](KRLegacyPropertyGroupAPI& group) {
                 // Stores an integer under a text property; the check makes sure the group
                 // accepted it, since otherwise the case would test nothing.
                 EXPECT_TRUE(group.AddInt(KR_PS_PA_TX_TEXTURE_IMAGE_NAME, 5, false));
             });
         },
         "Texture name of the part attributes (block ID 2) is no text", 1},
        {"snapshot-only",
         [](KRFParser& writer) {
             // The name matches, but the category is 1, and such a texture doesn't count for part
             // attributes.
             WriteTexture(writer, 1, L"wood", 1, 1, 1);
             WriteGroup(writer, 1, KR_CT_PART_ATTRIBUTES, {1, 2, 0, 1}, [](KRLegacyPropertyGroupAPI& group) {
                 group.AddString(KR_PS_PA_TX_TEXTURE_IMAGE_PTR, KRString(L"wood"), false);
             });
         },
         "Error reading texture 'wood'", 0},
        {"no-face-set",
         [](KRFParser& writer) {
             // Node block 13 exists, so only the missing face set 12 can cause the failure.
             krftest::WriteNodes(writer, 13, {{0, 0, 0}});
             WriteCutSurfaceGroup(writer, 1, 4, 12, 13);
         },
         "Not able to read IFS block 12 for cut surface 4", 0},
        {"no-nodes",
         [](KRFParser& writer) {
             krftest::WriteNodes(writer, 10, {{0, 0, 0}});
             // The face set rests on node block 10, which exists, while the group names 13. The
             // face set therefore loads and the failure comes from the group's own node ID.
             krftest::WriteFaceSet(writer, 12, 10, {{0, 0, 0}});
             WriteCutSurfaceGroup(writer, 1, 4, 12, 13);
         },
         "Not able to read Nodes block 13 for cut surface 4", 0},
        // Pins a mended fault: the block ids were only asserted present and
        // a group without them dereferenced null.
        {"no-face-set-value",
         [](KRFParser& writer) {
             krftest::WriteNodes(writer, 13, {{0, 0, 0}});
             // The property is left out, and the message then reports the absent ID as -1.
             WriteCutSurfaceGroup(writer, 1, 4, INT_MIN, 13);
         },
         "Not able to read IFS block -1 for cut surface 4", 0},
        {"no-nodes-value",
         [](KRFParser& writer) {
             krftest::WriteNodes(writer, 10, {{0, 0, 0}});
             krftest::WriteFaceSet(writer, 12, 10, {{0, 0, 0}});
             WriteCutSurfaceGroup(writer, 1, 4, 12, INT_MIN);
         },
         "Not able to read Nodes block -1 for cut surface 4", 0},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<KRDataKRFInterface> pInterface =
            OpenInterface(krftest::WrittenPath(std::string("properties-") + c.pszName, kBinaryForms[0], c.fWrite));
        const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
        const zvl::ref<KRImageCollection> pImages(new KRImageCollection);
        // Created before the call so that the message logged during the read is there to be found.
        KRFLog log;
        EXPECT_FALSE(pInterface->GetLegacyProperties(pViewCase.p(), pImages.p())) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszName;
        EXPECT_EQ(c.iGroupsAdded, pViewCase->GetNumGroups()) << c.pszName;
        EXPECT_EQ(0, pImages->GetNumImages());
    }

    // Without properties blocks the view case stays as it was.
    std::unique_ptr<KRDataKRFInterface> pInterface =
        OpenInterface(krftest::WrittenPath("properties-none", kBinaryForms[0], [](KRFParser& writer) {
            WriteTexture(writer, 1, L"wood", 0, 1, 1);
        }));
    const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
    // A successful read sets the ID to 1, so 5 would be lost if the call touched the view case
    // before failing.
    pViewCase->SetID(5);
    EXPECT_FALSE(pInterface->GetLegacyProperties(pViewCase.p(), nullptr));
    EXPECT_EQ(5, pViewCase->GetID());
}

// Two textures share the name "wood" with different sizes and first bytes, so the result shows
// that the first one in the file is taken.
TEST(KRDataKRFInterfaceProperties, LoadsTexturesOfCategoryZeroByExactName)
{
    std::unique_ptr<KRDataKRFInterface> pInterface =
        OpenInterface(krftest::WrittenPath("textures", kBinaryForms[1], [](KRFParser& writer) {
            WriteTexture(writer, 1, L"only-snapshot", 1, 1, 1);
            WriteTexture(writer, 2, L"wood", 0, 3, 2);
            WriteTexture(writer, 3, L"wood", 0, 1, 1);
        }));
    const zvl::ref<KRRGBImage> pWood(pInterface->LoadTexture(KRString(L"wood")));
    ASSERT_TRUE(pWood);
    EXPECT_EQ(3, pWood->GetSize().width);
    EXPECT_EQ(2, pWood->GetSize().height);
    EXPECT_EQ(L"wood", std::wstring(~pWood->GetName()));
    // 20 is the first byte of texture block 2; block 3 would give 30.
    EXPECT_EQ(20, pWood->GetImageDataPtr()[0]);
    // The caller holds the sole reference: the interface keeps none to the image it returns.
    EXPECT_EQ(1, pWood->refCount());
    EXPECT_FALSE(pInterface->LoadTexture(KRString(L"only-snapshot")));
    // Upper and lower case count as different, so "Wood" finds nothing and the result is null.
    EXPECT_FALSE(pInterface->LoadTexture(KRString(L"Wood")));
}

namespace {

// The Brisk interface with an empty directory, so that its settings
// converter runs.
class BriskInterface : public KRDataKRFBriskInterface
{
public:
    // Reports success without filling in anything, which leaves the directory empty.
    bool GetMetaData(KRDatabaseMetaData*, KRProgress*, KRError*) override { return true; }
};

// The suffix keeps the name given to BriskFile apart from that of the file written and opened
// here.
std::unique_ptr<BriskInterface> OpenBrisk(const std::string& name, const std::function<void(KRFParser&)>& fWrite)
{
    const std::string path = TempPath(name);
    WriteFile(path, krftest::BriskFile(name + "-bytes", fWrite));
    return OpenInterface<BriskInterface>(path);
}

} // namespace

// Covers the two sources of settings in a Brisk file, properties blocks and the converter, and
// then the converter's model extent taken from geometry.
TEST(KRDataKRFInterfaceProperties, BriskFilesReadTheirPropertiesAndTexturesThroughTheInterface)
{
    // A Brisk file with properties blocks gives their groups, not the
    // converter's.
    std::unique_ptr<BriskInterface> pWithGroups = OpenBrisk("brisk-properties", [](KRFParser& writer) {
        krftest::WriteNodes(writer, 1, {{0, 0, 0}});
        WriteGroup(writer, 1, 102, {1});
    });
    const zvl::ref<KRLegacyPropertyGroupAPI> pViewCase(new KRLegacyPropertyGroupAPI);
    ASSERT_TRUE(pWithGroups->GetLegacyProperties(pViewCase.p(), nullptr));
    EXPECT_EQ((std::vector<int>{102}), Classes(*pViewCase));

    // The converter's logo is a texture of the file.
    KRFTovrexSettings t;
    // The text must equal the name of the texture block below, because the logo is looked up by
    // that name. It is set before OpenBrisk runs the lambda, which captures the record by
    // reference.
    KRFSetRecordText(t.szLogoImage, KRString(L"logo.png"));
    std::unique_ptr<BriskInterface> pWithLogo = OpenBrisk("brisk-logo", [&](KRFParser& writer) {
        krftest::WriteNodes(writer, 1, {{0, 0, 0}});
        WriteTexture(writer, 1, L"logo.png", 0, 2, 2);
        // This file has a settings block but no properties block, so the groups come from the
        // converter.
        krftest::WriteBriskBlock(writer, krftest::SETTINGS_ID, 1, {1, 1, 1, 0},
                                 {krftest::Rec(t), krftest::Rec(KRFScalarSettings()), krftest::Rec(KRFVectorSettings())});
    });
    const zvl::ref<KRLegacyPropertyGroupAPI> pConverted(new KRLegacyPropertyGroupAPI);
    const zvl::ref<KRImageCollection> pImages(new KRImageCollection);
    ASSERT_TRUE(pWithLogo->GetLegacyProperties(pConverted.p(), pImages.p()));
    ASSERT_EQ(1, pImages->GetNumImages());
    EXPECT_EQ(L"logo.png", std::wstring(~pImages->GetImage(0)->GetName()));
    EXPECT_EQ(2, pImages->GetImage(0)->GetSize().height);

    // Without a bounding-box text the model extent is the geometry's box.
    std::unique_ptr<BriskInterface> pWithGeometry = OpenBrisk("brisk-extent", [](KRFParser& writer) {
        // The box of these nodes is 2 by 7 by 1, and the extent is its longest side, 7. The beam
        // below uses both nodes, so both count towards the geometry.
        krftest::WriteNodes(writer, 1, {{0, 0, 0}, {2, 7, 1}});
        krftest::WriteBeams(writer, 1, 1, {0, 1});
        krftest::WriteGeometry(writer, 1, {{1, -1, {}, {1}}});
    });
    // The converter is given a plain pointer, so the interface has to outlive it; being declared
    // first, it is destroyed last. The cast gives the null argument a definite type.
    KRFTvx6Converter converter(pWithGeometry.get(), static_cast<KRFBriskParser*>(nullptr));
    EXPECT_EQ(7.0f, converter.GetModelExtent());
}
