// The view properties of a case through the data interface: archives whose
// cases, property sets and textures are written with the archive layer, read
// back with HasProperties and GetCaseProperties.

#include "KRFxInterfaceTestSupport.h"

#include "AssertTestSupport.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "DataModel/KROImage.h"
#include "DataModel/KROImageCollection.h"
#include "KRFxProperties/KROKRFxPropDef.h"
#include "Foundation/KROStringArray.h"

#include "zvlPropertySet.h"
#include "zvlPropertySetCollection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace krfxtest;

namespace {

// A null keyword leaves the set without any value, and pszName is then not touched. That differs
// from a keyword holding an empty string: a set without the keyword is skipped when textures are
// looked up, while an empty name is looked up like any other and fails, as the texture test
// further down expects.
zvl::ref<zvl::PropertySet> PropsNamingSet(const char* pszClassType, const char* pszKeyword, const char* pszName)
{
    zvl::ref<zvl::PropertySet> set(new zvl::PropertySet(zvl::String(pszClassType)));
    if (pszKeyword) set->setValue(zvl::String(pszKeyword), zvl::Variant(pszName));
    return set;
}

// An image of that size whose pixels follow a seed; incompressible enough
// that its archive entry keeps about its size.
zvl::ref<KRRGBImage> PropsPatternImage(int iWidth, int iHeight, uint32_t uiSeed)
{
    zvl::ref<KRRGBImage> image(new KRRGBImage);
    // EXPECT and not ASSERT, because the fatal googletest checks return without a value and so
    // cannot stand in a function that returns one.
    EXPECT_TRUE(image->Alloc(iWidth, iHeight, false));
    unsigned char* pubPixels = image->GetImageDataPtr();
    uint32_t x = uiSeed;
    for (int i = 0; i < image->GetNumImageBytes(); ++i)
    {
        // One step of a linear congruential generator; the unsigned 32-bit product wraps around by
        // definition. The top byte is taken because the low bits of such a generator repeat after
        // short periods, which would let the entry compress. Seed 1 gives x = 1015568748, and
        // shifted right by 24 bits the first pixel byte is 60. The same seed gives the same image
        // each time.
        x = x * 1664525u + 1013904223u;
        pubPixels[i] = static_cast<unsigned char>(x >> 24);
    }
    return image;
}

// Adds entries to an archive written before.
void PropsAddEntries(const std::string& path, const std::function<void(KRFxAccess&)>& fnAdd)
{
    KRFxAccess access;
    // A failed ASSERT here leaves this helper but not the test that called it: the failure is
    // recorded and the test goes on. The same holds for the lambdas passed in as fnAdd, whose
    // ASSERTs leave the lambda, so that Close still runs after them.
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN));
    fnAdd(access);
    ASSERT_TRUE(access.Close());
}

// Spells the entry path that the interface looks up for a texture name. The precision in %.3d pads
// the ID to three digits, so case 1 with "Steel" and ".raw" becomes
// Case001\Textures\PartTexture_Steel.raw. The name goes in unchanged, also when it is empty or
// holds separators; two of the tests below depend on that.
std::string PropsTexturePath(int iCaseID, const std::string& name, const char* pszExtension)
{
    char szFolder[32];
    std::snprintf(szFolder, sizeof(szFolder), "Case%.3d", iCaseID);
    return std::string(szFolder) + "\\Textures\\PartTexture_" + name + pszExtension;
}

// Open takes a list of file names, so the single path goes in as a list of one. The result is
// returned and not checked here, so that the calling test can stop itself with ASSERT_TRUE.
bool PropsOpenPath(KRDataKRFxInterface& krfx, const std::string& path)
{
    KRStringArray asFiles;
    asFiles.AddGrow(K(path));
    return krfx.Open(asFiles, nullptr, nullptr);
}

// The names come in collection order, so comparing the whole vector checks order, number and
// duplicates at once.
std::vector<std::string> PropsImageNames(const KRImageCollection& images)
{
    std::vector<std::string> names;
    for (int i = 0; i < images.GetNumImages(); ++i) names.push_back(U(images.GetImage(i)->GetName()));
    return names;
}

// Bytes this process has read through system calls so far, or -1 where the
// system does not tell.
long long PropsBytesReadByProcess()
{
    // On Linux this file holds one "key: value" pair per line. rchar counts the bytes handed over
    // by read calls, including those served from the page cache, so a warm cache does not change
    // the result. Where the file does not exist, the stream fails at once, the loop is not entered
    // and -1 comes back.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
    {
        // Extraction splits at white space, so the colon stays part of the key.
        if (key == "rchar:") return value;
    }
    return -1;
}

// The attribute's value is relative to the case's folder: for case 1 it leads to
// Case001\KRFxProperties.xml. Such an entry is written in a second step through PropsAddEntries or
// given as text in spec.entries; case 8 of the failures test leaves it out on purpose.
const char* const s_pszPropsAttribute = "KRFxProperties=\"KRFxProperties.xml\"";

} // namespace

// Nine sets go in and all nine must come back unchanged, while they yield just four images. The
// sets that name no texture, or name one under a key that does not count for their class, are kept
// as sets and add nothing to the images.
TEST(KRFxInterfaceProperties, ReadsPropertySetsAndTheImagesTheyName)
{
    const std::string path = TempPath("case-properties.krfx");
    InterfaceArchiveSpec spec;
    spec.aiDatabases = {1};
    spec.cases = {{1, "Props", 1, "", s_pszPropsAttribute}};
    WriteInterfaceArchive(path, spec);

    zvl::ref<zvl::PropertySetCollection> written(new zvl::PropertySetCollection);
    zvl::ref<zvl::PropertySet> first = PropsNamingSet("part_settings", "texture_image_name", "Steel");
    // A second, integer value in the same set, so that the comparison of keys and values below
    // covers a set with more than one entry and more than one type of value.
    first->setValue(zvl::String("context_part_id"), zvl::Variant(1));
    written->addPropertySet(first.p());
    written->addPropertySet(PropsNamingSet("isovolume", "texture_image_name", "Wood").p());
    // Textures are named by pairs of class and key: texture_image_name in part_settings and
    // isovolume, image_name in overlay_image. Steel is named through two of these pairs and once
    // more in the last set, and must still give one image.
    written->addPropertySet(PropsNamingSet("overlay_image", "image_name", "Steel").p());
    written->addPropertySet(PropsNamingSet("part_settings", "texture_image_name", "Both").p());
    written->addPropertySet(PropsNamingSet("camera", "projection_type", "ortho").p());
    // No name: skipped.
    written->addPropertySet(PropsNamingSet("part_settings", nullptr, nullptr).p());
    // The overlay image's key in another class names nothing.
    written->addPropertySet(PropsNamingSet("part_settings", "image_name", "Nowhere").p());
    // Added near the end although it sorts first. The expected image list starts with it, which
    // shows that images follow the order of their names and not that of the sets.
    written->addPropertySet(PropsNamingSet("part_settings", "texture_image_name", "Aaa").p());
    written->addPropertySet(PropsNamingSet("part_settings", "texture_image_name", "Steel").p());

    zvl::ref<KRRGBImage> steel = PropsPatternImage(4, 2, 1);
    zvl::ref<KRRGBImage> both = PropsPatternImage(3, 1, 2);
    PropsAddEntries(path, [&](KRFxAccess& access) {
        ASSERT_TRUE(access.WriteProperties(K("Case001\\KRFxProperties.xml"), *written));
        ASSERT_TRUE(access.WriteImage(K(PropsTexturePath(1, "Steel", ".raw")), *steel));
        ASSERT_TRUE(access.WriteImage(K(PropsTexturePath(1, "Wood", ".jpg")), *PropsPatternImage(8, 8, 3)));
        // Raw wins over JPEG.
        ASSERT_TRUE(access.WriteImage(K(PropsTexturePath(1, "Both", ".raw")), *both));
        // The two forms of Both differ in size, 3 by 1 as raw and 16 by 16 as JPEG, so the width
        // checked at the end tells which entry was loaded.
        ASSERT_TRUE(access.WriteImage(K(PropsTexturePath(1, "Both", ".jpg")), *PropsPatternImage(16, 16, 4)));
        ASSERT_TRUE(access.WriteImage(K(PropsTexturePath(1, "Aaa", ".jpg")), *PropsPatternImage(2, 2, 5)));
    });

    KRDataKRFxInterface krfx;
    ASSERT_TRUE(PropsOpenPath(krfx, path));
    EXPECT_TRUE(krfx.HasProperties(1));
    Messages messages;
    zvl::ref<zvl::PropertySetCollection> read(new zvl::PropertySetCollection);
    zvl::ref<KRImageCollection> images(new KRImageCollection);
    ASSERT_TRUE(krfx.GetCaseProperties(1, read.p(), images.p()));
    EXPECT_EQ(messages.All(), std::vector<std::string>());

    // The sets as written, in order.
    ASSERT_EQ(read->count(), written->count());
    for (size_t i = 0; i < read->count(); ++i)
    {
        EXPECT_EQ(read->propertySet(i)->classType(), written->propertySet(i)->classType()) << i;
        EXPECT_EQ(read->propertySet(i)->allKeys(), written->propertySet(i)->allKeys()) << i;
        EXPECT_EQ(read->propertySet(i)->allValues(), written->propertySet(i)->allValues()) << i;
    }
    // One image per name, in the order of the names, named by the name.
    EXPECT_EQ(PropsImageNames(*images), (std::vector<std::string>{"Aaa", "Both", "Steel", "Wood"}));
    const KRRGBImage* pSteel = images->GetImageByName(K("Steel"));
    ASSERT_NE(pSteel, nullptr);
    ASSERT_EQ(pSteel->GetNumImageBytes(), steel->GetNumImageBytes());
    // 4 by 2 pixels of three bytes each make 24 bytes. The raw form keeps pixels exactly, so they
    // can be compared byte by byte; JPEG is lossy, so Wood is checked by its width alone.
    EXPECT_EQ(std::vector<unsigned char>(pSteel->GetImageDataPtr(), pSteel->GetImageDataPtr() + 24),
              std::vector<unsigned char>(steel->GetImageDataPtr(), steel->GetImageDataPtr() + 24));
    EXPECT_EQ(images->GetImageByName(K("Both"))->GetSize().width, 3);
    // Wood exists in the archive as JPEG alone, so this width also shows the fallback from the raw
    // path to the JPEG path.
    EXPECT_EQ(images->GetImageByName(K("Wood"))->GetSize().width, 8);
    // The collection holds its own references; the interface keeps none.
    EXPECT_EQ(images->GetImage(0)->refCount(), 1);
}

TEST(KRFxInterfaceProperties, CasesWithoutTheNewEntry)
{
    const std::string path = TempPath("case-properties-kinds.krfx");
    InterfaceArchiveSpec spec;
    spec.aiDatabases = {1};
    // Case 2 holds nothing but white space in the new attribute, which counts as absent, so the
    // older Properties attribute decides. Case 3 does the same with an empty value, but its older
    // entry is not in the archive. Case 4 names both entries, and the sets must come from the new
    // one. Cases 1 and 5 name neither.
    spec.cases = {{1, "None", 1, "", ""},
                  {2, "BlankNewLegacy", 1, "", "KRFxProperties=\" \t\r\n\" Properties=\"Properties.xml\""},
                  {3, "MissingLegacy", 1, "", "KRFxProperties=\"\" Properties=\"Gone.xml\""},
                  {4, "Both", 1, "", "KRFxProperties=\"KRFxProperties.xml\" Properties=\"Properties.xml\""},
                  {5, "FolderEntry", 1, "", ""}};
    spec.entries = {{"Case002\\Properties.xml", "<KRPropertyGroupAPICollection/>"},
                    {"Case004\\Properties.xml", "<KRPropertyGroupAPICollection/>"},
                    // The case folder as an entry of its own, as some zip tools
                    // write folders.
                    {"Case005\\", ""}};
    WriteInterfaceArchive(path, spec);
    zvl::ref<zvl::PropertySetCollection> written(new zvl::PropertySetCollection);
    written->addPropertySet(PropsNamingSet("viewer", "view_title", "Both").p());
    PropsAddEntries(path, [&](KRFxAccess& access) {
        ASSERT_TRUE(access.WriteProperties(K("Case004\\KRFxProperties.xml"), *written));
    });

    KRDataKRFxInterface krfx;
    ASSERT_TRUE(PropsOpenPath(krfx, path));
    struct Case
    {
        int iCaseID;
        bool bHasProperties;
        size_t nSets;
    };
    // Case 5 pins a mended fault: an absent attribute joined to the folder
    // named the folder entry, so the case seemed to have properties.
    const Case table[] = {{1, false, 0}, {2, true, 0}, {3, false, 0}, {4, true, 1}, {5, false, 0}};
    for (const Case& c : table)
    {
        EXPECT_EQ(krfx.HasProperties(c.iCaseID), c.bHasProperties) << c.iCaseID;
        Messages messages;
        zvl::ref<zvl::PropertySetCollection> read(new zvl::PropertySetCollection);
        zvl::ref<KRImageCollection> images(new KRImageCollection);
        // Having no properties is no failure, so each of these calls succeeds without a message.
        // That includes case 3, whose older attribute names a missing entry; a missing entry named
        // by the new attribute makes the call fail, as case 8 of the next test shows.
        EXPECT_TRUE(krfx.GetCaseProperties(c.iCaseID, read.p(), images.p())) << c.iCaseID;
        EXPECT_EQ(read->count(), c.nSets) << c.iCaseID;
        EXPECT_EQ(images->GetNumImages(), 0);
        EXPECT_EQ(messages.Count(), 0u) << c.iCaseID;
    }
}

TEST(KRFxInterfaceProperties, FailuresLogWhichStepRefused)
{
    const std::string path = TempPath("case-properties-failures.krfx");
    InterfaceArchiveSpec spec;
    spec.aiDatabases = {1};
    // ID 9 is left out of this list on purpose, as the failures table asks for it as a case that
    // does not exist. Case 1 is sound and is asked for after Close, so that its refusal comes from
    // the closed archive and not from the case.
    spec.cases = {{1, "Good", 1, "", s_pszPropsAttribute},
                  {6, "BadCase", 1, "", ""},
                  {7, "NotCase", 1, "", ""},
                  {8, "Missing", 1, "", "KRFxProperties=\"Gone.xml\""},
                  {10, "OtherRoot", 1, "", s_pszPropsAttribute},
                  {11, "NoCollection", 1, "", s_pszPropsAttribute}};
    // "<Case" is not well-formed XML, while "<Other/>" parses but has the wrong root element, so
    // cases 6 and 7 stop at two different checks with two different messages. Cases 10 and 11
    // repeat this idea one level down: a wrong root, then the right root without a collection in
    // it.
    spec.entries = {{"Case006\\Case.xml", "<Case"},
                    {"Case007\\Case.xml", "<Other/>"},
                    {"Case010\\KRFxProperties.xml", "<Other/>"},
                    {"Case011\\KRFxProperties.xml", "<KRFxProperties/>"}};
    WriteInterfaceArchive(path, spec);
    PropsAddEntries(path, [&](KRFxAccess& access) {
        ASSERT_TRUE(access.WriteProperties(K("Case001\\KRFxProperties.xml"), zvl::PropertySetCollection()));
    });

    KRDataKRFxInterface krfx;
    ASSERT_TRUE(PropsOpenPath(krfx, path));
    struct Case
    {
        int iCaseID;
        bool bHasProperties;
        std::string message;
    };
    const Case failures[] = {
        {9, false, "The specified case does not exist (case ID 9)"},
        {6, false, "Cannot read Case.xml file for case ID 6."},
        {7, false, "Invalid Case.xml file (case ID 7)"},
        {8, false, "Cannot read properties file for case ID 8."},
        // The entry exists, whatever it holds.
        {10, true, "Cannot read properties file for case ID 10."},
        {11, true, "Cannot read properties file for case ID 11."},
    };
    for (const Case& c : failures)
    {
        EXPECT_EQ(krfx.HasProperties(c.iCaseID), c.bHasProperties) << c.message;
        Messages messages;
        zvl::ref<zvl::PropertySetCollection> read(new zvl::PropertySetCollection);
        zvl::ref<KRImageCollection> images(new KRImageCollection);
        EXPECT_FALSE(krfx.GetCaseProperties(c.iCaseID, read.p(), images.p())) << c.message;
        EXPECT_TRUE(messages.Has(c.message)) << c.message;
        // A refused call leaves the caller's collection as empty as it was.
        EXPECT_EQ(read->count(), 0u);
    }
    EXPECT_TRUE(krfx.Close());
    Messages messages;
    zvl::ref<zvl::PropertySetCollection> read(new zvl::PropertySetCollection);
    zvl::ref<KRImageCollection> images(new KRImageCollection);
    EXPECT_FALSE(krfx.HasProperties(1));
    EXPECT_FALSE(krfx.GetCaseProperties(1, read.p(), images.p()));
    EXPECT_TRUE(messages.Has("Error accessing file."));

    // A null collection is an error of the caller and runs into an assert, unlike the closed
    // archive just above, which gives false and a logged message. The string is the condition that
    // the assert has to name, so it must follow if the condition in the interface is reworded.
    asserttest::expectAssertRefused([&] { static_cast<void>(krfx.GetCaseProperties(1, nullptr, images.p())); },
                                    "propertySetCollection && m_pAccess", nullptr, asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([&] { static_cast<void>(krfx.ReadPropertiesFromArchive(1, nullptr)); },
                                    "propertySetCollection && m_pAccess", nullptr, asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([&] { krfx.LoadReferencedResources(read.p(), nullptr, K("Case001")); },
                                    "propertySetCollection && pImageResources", nullptr,
                                    asserttest::MessagePlace::Anywhere);
}

// A texture that cannot be read does not fail the call: the sets are delivered, the path is
// logged, and the images that this call would have added are all left out, the readable ones too.
TEST(KRFxInterfaceProperties, UnreadableTextureAddsNoImageOfTheCall)
{
    const std::string path = TempPath("case-properties-textures.krfx");
    InterfaceArchiveSpec spec;
    spec.aiDatabases = {1};
    spec.cases = {{1, "Missing", 1, "", s_pszPropsAttribute},
                  {2, "Forged", 1, "", s_pszPropsAttribute},
                  {3, "EmptyName", 1, "", s_pszPropsAttribute}};
    // A raw image whose header claims more pixels than its bytes hold.
    spec.entries = {{PropsTexturePath(2, "Forged", ".raw"), std::string("\x00\x10\x00\x00\x00\x10\x00\x00" "abc", 11)}};
    WriteInterfaceArchive(path, spec);
    zvl::ref<zvl::PropertySetCollection> missing(new zvl::PropertySetCollection);
    // Good can be read and comes before Lost, both among the sets and by name. Its image must
    // still be missing from the result, which shows that one bad texture drops the others of the
    // same call.
    missing->addPropertySet(PropsNamingSet("part_settings", "texture_image_name", "Good").p());
    missing->addPropertySet(PropsNamingSet("isovolume", "texture_image_name", "Lost").p());
    zvl::ref<zvl::PropertySetCollection> forged(new zvl::PropertySetCollection);
    forged->addPropertySet(PropsNamingSet("overlay_image", "image_name", "Forged").p());
    zvl::ref<zvl::PropertySetCollection> emptyName(new zvl::PropertySetCollection);
    emptyName->addPropertySet(PropsNamingSet("part_settings", "texture_image_name", "").p());
    PropsAddEntries(path, [&](KRFxAccess& access) {
        ASSERT_TRUE(access.WriteProperties(K("Case001\\KRFxProperties.xml"), *missing));
        ASSERT_TRUE(access.WriteImage(K(PropsTexturePath(1, "Good", ".raw")), *PropsPatternImage(2, 2, 7)));
        ASSERT_TRUE(access.WriteProperties(K("Case002\\KRFxProperties.xml"), *forged));
        ASSERT_TRUE(access.WriteProperties(K("Case003\\KRFxProperties.xml"), *emptyName));
    });

    KRDataKRFxInterface krfx;
    ASSERT_TRUE(PropsOpenPath(krfx, path));
    struct Case
    {
        int iCaseID;
        size_t nSets;
        std::string message;
    };
    // The path in the message depends on what was found. Case 2 has a raw entry that cannot be
    // decoded, so the raw path is named and the JPEG path is not. Case 3 looks for the empty name,
    // which leaves nothing between the underscore and the extension.
    const Case table[] = {
        // Neither entry: the JPEG path is the one reported.
        {1, 2, "Error reading texture 'Case001\\Textures\\PartTexture_Lost.jpg'"},
        {2, 1, "Error reading texture 'Case002\\Textures\\PartTexture_Forged.raw'"},
        {3, 1, "Error reading texture 'Case003\\Textures\\PartTexture_.jpg'"},
    };
    for (const Case& c : table)
    {
        Messages messages;
        zvl::ref<zvl::PropertySetCollection> read(new zvl::PropertySetCollection);
        zvl::ref<KRImageCollection> images(new KRImageCollection);
        // An image the caller had stays.
        zvl::ref<KRRGBImage> own = PropsPatternImage(1, 1, 9);
        own->SetName(K("Own"));
        ASSERT_GE(images->AddImage(own.p()), 0);
        EXPECT_TRUE(krfx.GetCaseProperties(c.iCaseID, read.p(), images.p())) << c.message;
        EXPECT_TRUE(messages.Has(c.message)) << c.message;
        EXPECT_EQ(read->count(), c.nSets) << c.message;
        EXPECT_EQ(PropsImageNames(*images), std::vector<std::string>{"Own"}) << c.message;
    }
}

// Many sets naming few textures read each texture's entry once: the bytes
// that the process reads stay below twice the textures' bytes.
TEST(KRFxInterfaceProperties, EachTextureIsReadOnce)
{
    // GTEST_SKIP returns from the test, so nothing below runs where the counter cannot be read.
    if (PropsBytesReadByProcess() < 0) GTEST_SKIP() << "no read counter on this system";
    const std::string path = TempPath("case-properties-once.krfx");
    InterfaceArchiveSpec spec;
    spec.aiDatabases = {1};
    spec.cases = {{1, "Many", 1, "", s_pszPropsAttribute}};
    WriteInterfaceArchive(path, spec);
    const int iNumTextures = 3;
    const int iSide = 256;
    zvl::ref<zvl::PropertySetCollection> written(new zvl::PropertySetCollection);
    // 60 sets share three names, T0 to T2, so each texture is named 20 times.
    for (int i = 0; i < 60; ++i)
    {
        const std::string name = "T" + std::to_string(i % iNumTextures);
        written->addPropertySet(PropsNamingSet("part_settings", "texture_image_name", name.c_str()).p());
    }
    PropsAddEntries(path, [&](KRFxAccess& access) {
        ASSERT_TRUE(access.WriteProperties(K("Case001\\KRFxProperties.xml"), *written));
        for (int i = 0; i < iNumTextures; ++i)
        {
            ASSERT_TRUE(access.WriteImage(K(PropsTexturePath(1, "T" + std::to_string(i), ".raw")),
                                          *PropsPatternImage(iSide, iSide, 11 + i)));
        }
    });
    // The raw form is 8 header bytes and three bytes per pixel: 8 + 3 * 256 * 256 = 196616 per
    // texture, 589848 for three. Reading once per set would take 60 * 196616 = 11796960 bytes, ten
    // times the upper limit of 1179696. The textures are this large so that the small reads of the
    // properties entry hardly count.
    const long long llTextureBytes = static_cast<long long>(iNumTextures) * (8 + 3 * iSide * iSide);

    KRDataKRFxInterface krfx;
    ASSERT_TRUE(PropsOpenPath(krfx, path));
    zvl::ref<zvl::PropertySetCollection> read(new zvl::PropertySetCollection);
    zvl::ref<KRImageCollection> images(new KRImageCollection);
    // The counter belongs to the whole process, so it is taken right around the call. Opening the
    // archive comes before it and is not counted.
    const long long llBefore = PropsBytesReadByProcess();
    ASSERT_TRUE(krfx.GetCaseProperties(1, read.p(), images.p()));
    const long long llRead = PropsBytesReadByProcess() - llBefore;
    EXPECT_EQ(images->GetNumImages(), iNumTextures);
    // The entries keep nearly all their bytes in the archive.
    EXPECT_GE(llRead, llTextureBytes * 9 / 10);
    EXPECT_LT(llRead, 2 * llTextureBytes);
}

// Mended fault: names that reach one archive entry (the archive stores "a/b"
// and "a\b" as one name) were each read and kept, so a small case could make
// one call decode one entry as often as it spelt its name. The entry is read
// once; the collection holds its image once, under the first of its names.
TEST(KRFxInterfaceProperties, SpellingsOfOneTextureReadItOnce)
{
    if (PropsBytesReadByProcess() < 0) GTEST_SKIP() << "no read counter on this system";
    const std::string path = TempPath("case-properties-spellings.krfx");
    InterfaceArchiveSpec spec;
    spec.aiDatabases = {1};
    spec.cases = {{1, "Spellings", 1, "", s_pszPropsAttribute}};
    WriteInterfaceArchive(path, spec);
    const char* const apszClasses[][2] = {
        {"part_settings", "texture_image_name"}, {"isovolume", "texture_image_name"}, {"overlay_image", "image_name"}};
    zvl::ref<zvl::PropertySetCollection> written(new zvl::PropertySetCollection);
    int iNumSpellings = 0;
    // The three bits of the mask choose the separators before b, c and d: 7 gives a\b\c\d, 5 gives
    // a\b/c\d and 0 gives a/b/c/d. Counting down writes a/b/c/d last. It is still the name
    // expected for the image, so the first name is the first in sorted order, where the slash
    // comes before the backslash, and not the first among the sets.
    for (int iMask = 7; iMask >= 0; --iMask, ++iNumSpellings)
    {
        std::string name = "a";
        // The separator is wrapped in a std::string because adding a character to a plain literal
        // would move its pointer. The cast is needed because 'b' + i is an int.
        for (int i = 0; i < 3; ++i) name += std::string((iMask >> i) & 1 ? "\\" : "/") + static_cast<char>('b' + i);
        for (const auto& cls : apszClasses)
            written->addPropertySet(PropsNamingSet(cls[0], cls[1], name.c_str()).p());
    }
    const int iSide = 256;
    PropsAddEntries(path, [&](KRFxAccess& access) {
        ASSERT_TRUE(access.WriteProperties(K("Case001\\KRFxProperties.xml"), *written));
        // The entry is written under one spelling; the other seven have to reach it through the
        // archive's own treatment of separators.
        ASSERT_TRUE(access.WriteImage(K(PropsTexturePath(1, "a/b/c/d", ".raw")), *PropsPatternImage(iSide, iSide, 5)));
    });
    const long long llTextureBytes = 8 + 3LL * iSide * iSide;

    KRDataKRFxInterface krfx;
    ASSERT_TRUE(PropsOpenPath(krfx, path));
    Messages messages;
    zvl::ref<zvl::PropertySetCollection> read(new zvl::PropertySetCollection);
    zvl::ref<KRImageCollection> images(new KRImageCollection);
    const long long llBefore = PropsBytesReadByProcess();
    ASSERT_TRUE(krfx.GetCaseProperties(1, read.p(), images.p()));
    const long long llRead = PropsBytesReadByProcess() - llBefore;
    EXPECT_EQ(messages.Count(), 0u);
    // Eight spellings in three classes make 24 sets, and all are kept as written. Merging concerns
    // the images alone.
    EXPECT_EQ(read->count(), static_cast<size_t>(3 * iNumSpellings));
    EXPECT_EQ(PropsImageNames(*images), std::vector<std::string>{"a/b/c/d"});
    EXPECT_EQ(images->GetImage(0)->GetSize().width, iSide);
    EXPECT_EQ(images->GetImage(0)->refCount(), 1);
    EXPECT_GE(llRead, llTextureBytes * 9 / 10);
    // One texture takes 196616 bytes, so the limit is 393232. One read per spelling would take
    // 1572928 bytes, four times as much.
    EXPECT_LT(llRead, 2 * llTextureBytes);
}
