// 3D viewer controls and embedded KRFx files: adding and converting
// controls, finding the files they show, the reference list and its ids,
// embedding with the resolution of "FileURL" paths, and the refusal of
// files that are no KRFx archives.

#include "impl/KROOpenXMLPptArchive.h"

#include "OfficeTestSupport.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using officetest::contains;
using officetest::entryText;
using officetest::text;

namespace {

// The word-processor package's fields, as its editor sets them.
class KrfxTestWordPackage : public KROpenXMLArchive
{
public:
    // The folder fields end in a separator because part names are appended to them directly, while
    // m_sMainRelsPath names a whole part. The conversion test relies on these values: its expected
    // target word/krfxFiles/krfx1.krfx lies in m_sKrfxFolder.
    KrfxTestWordPackage()
    {
        m_sAppFolder = sm_szWord;
        m_sKrfxFolder = L"word\\krfxFiles\\";
        m_sMainRelsPath = L"word\\_rels\\document.xml.rels";
        m_sMediaFolder = L"word\\media\\";
    }
};

// A small KRFx archive (a zip holding KRF.xml).
void KrfxTestWriteModel(const std::filesystem::path& path)
{
    // Callers name files in folders that need not exist yet, such as sub/ or data/, so the parent
    // is made before the zip is created.
    std::filesystem::create_directories(path.parent_path());
    XBZipArchive model;
    // ASSERT_TRUE returns from this helper only, which is why it must return void. The test is
    // marked as failed, but the calling test body goes on.
    ASSERT_TRUE(model.Open(KRString(path.string().c_str()), XB_ZIP_CREATE));
    ASSERT_TRUE(model.WriteDataString(KRString(L"KRF.xml"), KRString(L"<KRF/>")));
    ASSERT_TRUE(model.Close());
}

// A control part of the viewer with the given FileURL.
std::string KrfxTestControl(const std::string& fileUrl)
{
    // fileUrl goes into the attribute unescaped, so callers must pass text without quotes,
    // ampersands or angle brackets. The class id comes from the library's own constant, so the
    // control counts as a viewer control.
    return std::string("<ax:ocx xmlns:ax=\"http://schemas.microsoft.com/office/2006/activeX\" ax:classid=\"") +
           officetest::text(KRString(KROpenXMLArchive::sm_szViewerClassId)) +
           "\"><ax:ocxPr ax:name=\"FileURL\" ax:value=\"" + fileUrl + "\"/></ax:ocx>";
}

// Gives each test a fresh presentation package, opened for editing as m_package. Its slide already
// shows one viewer control, activeX1.xml, whose FileURL is model.krfx; several tests count on that
// starting state.
class OfficeKrfx : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two levels below the krfx folder, so that FileURLs climbing with ../ or ../../ still end
        // inside the test's own tree.
        m_folder = std::filesystem::path(reptest::path("krfx")) / "r" / "a";
        std::filesystem::create_directories(m_folder);
        const KRString sZipped = officetest::zipPackage("presentation", "krfx-src.pptx");
        m_path = KRString((m_folder / "out.pptx").string().c_str());
        // Every test uses the same out.pptx, so the copy must overwrite what the previous test
        // left there.
        std::filesystem::copy_file(text(sZipped), text(m_path), std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(m_package.Open(m_path, XB_ZIP_OPEN));
    }
    // Tests that check the finished file close the package themselves, so this may be the second
    // Close on the same object.
    void TearDown() override { m_package.Close(); }

    // Replaces the control part or creates it. No content type is registered, so a test that wants
    // an entry for a new part adds it separately.
    void setControl(const char* part, const std::string& fileUrl)
    {
        const std::string xml = KrfxTestControl(fileUrl);
        ASSERT_TRUE(m_package.WriteDataRaw(KRString(part), xml.data(), static_cast<unsigned int>(xml.size()), true));
    }

    // The folder of the opened package, against which relative FileURLs are resolved.
    std::filesystem::path m_folder;
    KRString m_path;
    KROpenXMLPresentation m_package;
};

} // namespace

TEST_F(OfficeKrfx, ConvertsOlderControlsAndRelationships)
{
    // The toolbar setting depends on the kind of package: the presentation gets 0 here, the
    // word-processor document further down gets 1.
    m_package.ConvertFromOldPlugin();
    const std::string control = entryText(m_package, "ppt/activeX/activeX1.xml");
    EXPECT_TRUE(contains(control, "ax:name=\"_ExtentX\" ax:value=\"5292\""));
    EXPECT_TRUE(contains(control, "ax:name=\"_ExtentY\" ax:value=\"3969\""));
    EXPECT_TRUE(contains(control, "ax:name=\"Toolbar\" ax:value=\"0\""));
    // checkPackage takes the path and not the open object, so the package is closed first to have
    // the edits in the file.
    m_package.Close();
    officetest::checkPackage(m_path);

    const KRString sWord = officetest::zipPackage("document", "convert.docx");
    KrfxTestWordPackage word;
    ASSERT_TRUE(word.Open(sWord, XB_ZIP_OPEN));
    word.ConvertFromOldPlugin();
    EXPECT_TRUE(contains(entryText(word, "word/activeX/activeX1.xml"), "ax:name=\"Toolbar\" ax:value=\"1\""));
    // The relationship krfx1 must end up in the package-level part and no longer in the
    // document's. Its target is therefore written from the package root, with the word/ folder in
    // front.
    EXPECT_FALSE(contains(entryText(word, "word/_rels/document.xml.rels"), "krfx1"));
    EXPECT_TRUE(contains(entryText(word, "_rels/.rels"), "Id=\"krfx1\" Type=\"" +
                                                             text(KRString(KROpenXMLArchive::sm_szRelationTypeKrfx)) +
                                                             "\" Target=\"word/krfxFiles/krfx1.krfx\""));
}

TEST_F(OfficeKrfx, AddsControlsFromATemplateControl)
{
    const KRString sRels(L"ppt\\slides\\_rels\\slide1.xml.rels");
    const std::string before = entryText(m_package, "ppt/slides/_rels/slide1.xml.rels");
    // rId77 names no relationship of the slide, so there is no template control to copy. The
    // refusal has to come before anything is written: the relationships stay identical and no
    // activeX2.xml appears.
    EXPECT_FALSE(m_package.AddActiveXPluginFile(sRels, KRString(L"m.krfx"), KRString(L"rId77"), KRString(L"rId9")));
    EXPECT_EQ(before, entryText(m_package, "ppt/slides/_rels/slide1.xml.rels"));
    EXPECT_EQ(-1, m_package.FindFile(KRString(L"ppt/activeX/activeX2.xml")));

    // rId3 is the slide's existing control, used as the template, and rId9 is the id for the new
    // one. As activeX1.xml is taken, the copy becomes activeX2.xml, and its target is relative to
    // ppt/slides.
    ASSERT_TRUE(m_package.AddActiveXPluginFile(sRels, KRString(L"C:/data/m.krfx"), KRString(L"rId3"), KRString(L"rId9")));
    EXPECT_TRUE(contains(entryText(m_package, "ppt/activeX/activeX2.xml"), "ax:name=\"FileURL\" ax:value=\"C:/data/m.krfx\""));
    EXPECT_TRUE(contains(entryText(m_package, "ppt/slides/_rels/slide1.xml.rels"),
                         "<Relationship Id=\"rId9\" Type=\"" + text(KRString(KROpenXMLArchive::sm_szRelationTypeControl)) +
                             "\" Target=\"../activeX/activeX2.xml\""));
    EXPECT_TRUE(contains(entryText(m_package, "[Content_Types].xml"), "PartName=\"/ppt/activeX/activeX2.xml\""));
    // The template control is left as it was.
    EXPECT_TRUE(contains(entryText(m_package, "ppt/activeX/activeX1.xml"), "ax:value=\"model.krfx\""));
    m_package.Close();
    officetest::checkPackage(m_path);
    officetest::keepPackage(m_path, "controls-added.pptx");
}

// The relationship part is template content: one that does not read is
// logged and refused, never asserted.
TEST_F(OfficeKrfx, AddingToARelationshipPartWithoutRootIsRefused)
{
    const std::string broken = "not xml";
    ASSERT_TRUE(m_package.WriteDataRaw(KRString(L"ppt/x.rels"), broken.data(), 7, true));
    // Has to be in place before the call below, so that an assert raised there would be counted
    // and the test could still report it.
    asserttest::ContinueOnAssert asserts;
    reptest::ReportLog log;
    EXPECT_FALSE(m_package.AddActiveXPluginFile(KRString(L"ppt\\x.rels"), KRString(L"m"), KRString(L"rId3"),
                                                KRString(L"rId9")));
    // The message quotes the path as the caller passed it, with the backslash, although the entry
    // was written with a forward slash.
    EXPECT_TRUE(log.has("Relationship part 'ppt\\x.rels' has no root element"));
    EXPECT_EQ(0u, asserts.count());
}

TEST_F(OfficeKrfx, SetsTheFileOfAControl)
{
    KRXmlDocument control;
    KRXmlElement* pRoot = control.CreateRootElement(KRString(L"ax:ocx"));
    // The result tells whether a FileURL property was already there, not whether the call worked:
    // false here, though the property has just been added, and true below, where a.krfx is
    // replaced by b.krfx.
    EXPECT_FALSE(m_package.SetKrfxPathForPlugin(control, KRString(L"a.krfx")));
    EXPECT_EQ("<ax:ocx><ax:ocxPr ax:name=\"FileURL\" ax:value=\"a.krfx\" /></ax:ocx>", control.PrintCompact());
    EXPECT_TRUE(m_package.SetKrfxPathForPlugin(control, KRString(L"b.krfx")));
    EXPECT_EQ("b.krfx", text(pRoot->GetFirstChildElement()->GetAttributeString(KRString(L"ax:value"), KRString())));
    // Without a root there is nowhere to put the property, so this false does mean that nothing
    // was set.
    KRXmlDocument empty;
    EXPECT_FALSE(m_package.SetKrfxPathForPlugin(empty, KRString(L"a.krfx")));
}

TEST_F(OfficeKrfx, EmbedsEachReferredFileOnce)
{
    KrfxTestWriteModel(m_folder / "model.krfx");
    // The same file as in activeX1.xml, so two controls share one model and must end up sharing
    // one id.
    setControl("ppt/activeX/activeX2.xml", "model.krfx");
    // Already marked as embedded. It must be left out of the files to embed and keep its mark.
    setControl("ppt/activeX/activeX3.xml", "Embedded[krfx3]");
    // Another class of control: passed over.
    const std::string other = "<ax:ocx xmlns:ax=\"http://schemas.microsoft.com/office/2006/activeX\" ax:classid=\"{00000000-0000-0000-0000-000000000000}\"><ax:ocxPr "
                              "ax:name=\"FileURL\" ax:value=\"other.krfx\"/></ax:ocx>";
    ASSERT_TRUE(m_package.WriteDataRaw(KRString(L"ppt/activeX/activeX4.xml"), other.data(),
                                       static_cast<unsigned int>(other.size()), true));
    for (const wchar_t* pszPart : {L"/ppt/activeX/activeX2.xml", L"/ppt/activeX/activeX3.xml", L"/ppt/activeX/activeX4.xml"})
        ASSERT_TRUE(m_package.AddContentToContentTypesXml(KRString(pszPart), OXML_CONTENT_ACTIVEX));
    KRStringArray asFiles;
    // The return value counts names newly added to the array. activeX1.xml and activeX2.xml both
    // name model.krfx, which gives 1; the repeated call finds it already listed and gives 0.
    EXPECT_EQ(1, m_package.GetReferredKrfxFiles(&asFiles, false));
    EXPECT_EQ("model.krfx", text(asFiles.Get(0)));
    EXPECT_EQ(0, m_package.GetReferredKrfxFiles(&asFiles, false));
    KRStringArray asEmbedded;
    // With true, the controls already marked are collected instead, and the id is taken out of its
    // Embedded[...] wrapping.
    EXPECT_EQ(1, m_package.GetReferredKrfxFiles(&asEmbedded, true));
    EXPECT_EQ("krfx3", text(asEmbedded.Get(0)));

    KRString sSummary;
    ASSERT_TRUE(m_package.EmbedAllKrfxFilesInArchive(true, &sSummary));
    // The summary counts distinct files, not controls: two controls changed, yet it says 1 of 1.
    EXPECT_EQ("1 of 1 KRFx files embedded\n\nEmbedding successful.", text(sSummary));
    EXPECT_TRUE(contains(entryText(m_package, "ppt/activeX/activeX1.xml"), "ax:value=\"Embedded[krfx1]\""));
    EXPECT_TRUE(contains(entryText(m_package, "ppt/activeX/activeX2.xml"), "ax:value=\"Embedded[krfx1]\""));
    EXPECT_TRUE(contains(entryText(m_package, "ppt/activeX/activeX3.xml"), "ax:value=\"Embedded[krfx3]\""));
    EXPECT_TRUE(contains(entryText(m_package, "ppt/activeX/activeX4.xml"), "ax:value=\"other.krfx\""));
    // The stored part must equal the source file byte for byte.
    EXPECT_EQ(officetest::readFileText(m_folder / "model.krfx"), entryText(m_package, "ppt/krfxFiles/krfx1.krfx"));
    const std::string list = entryText(m_package, "ppt/krfxFiles/krfxReferenceIds.xml");
    EXPECT_TRUE(contains(list, "standalone=\"yes\""));
    EXPECT_TRUE(contains(list, "<krfxReferencedFiles xmlns=\"" +
                                   text(KRString(KROpenXMLArchive::sm_szKrfxReferenceNamespace)) +
                                   "\"><krfxPath rId=\"krfx1\" originalPath=\"model.krfx\" /></krfxReferencedFiles>"));
    EXPECT_TRUE(contains(entryText(m_package, "[Content_Types].xml"),
                         "<Default Extension=\"krfx\" ContentType=\"application/octet-stream\""));
    EXPECT_TRUE(contains(entryText(m_package, "_rels/.rels"), "Target=\"ppt/krfxFiles/krfx1.krfx\""));
    KRString sStored;
    // A value that is already a mark is reported as success and not looked up as a file path.
    EXPECT_TRUE(m_package.EmbedKrfxInArchive(KRString(L"Embedded[krfx3]"), sStored));
    // Nothing left to embed.
    ASSERT_TRUE(m_package.EmbedAllKrfxFilesInArchive(true, &sSummary));
    // No files to embed counts as success, and the summary replaces the earlier text instead of
    // being appended to it.
    EXPECT_EQ("0 of 0 KRFx files embedded\n\nEmbedding successful.", text(sSummary));
    m_package.Close();
    officetest::checkPackage(m_path);
    officetest::keepPackage(m_path, "krfx-embedded.pptx");
}

TEST_F(OfficeKrfx, ResolvesFileUrlsAgainstThePackage)
{
    struct Case
    {
        const char* url;
        std::filesystem::path file;
    };
    // With the package in krfx/r/a, this is krfx/r, so ../../data/d.krfx resolves to
    // krfx/data/d.krfx.
    const std::filesystem::path up = m_folder.parent_path();
    const Case cases[] = {{"bare.krfx", m_folder / "bare.krfx"},
                          {"./sub/m.krfx", m_folder / "sub" / "m.krfx"},
                          {"../m.krfx", up / "m.krfx"},
                          {"../../data/d.krfx", up.parent_path() / "data" / "d.krfx"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        KrfxTestWriteModel(c.file);
        setControl("ppt/activeX/activeX1.xml", c.url);
        KRString sStored;
        // sStored receives the file name with its extension, ready to be appended to the krfxFiles
        // folder.
        ASSERT_TRUE(m_package.EmbedKrfxInArchive(KRString(c.url), sStored));
        EXPECT_EQ(officetest::readFileText(c.file),
                  entryText(m_package, "ppt/krfxFiles/" + text(sStored)));
    }
    setControl("ppt/activeX/activeX1.xml", (up / "m.krfx").string());
    KRString sStored;
    EXPECT_TRUE(m_package.EmbedKrfxInArchive(KRString((up / "m.krfx").string().c_str()), sStored));
    // The four cases above took krfx1 to krfx4. This absolute path leads to the same file as
    // ../m.krfx, but its text differs, so it is stored again under a new id.
    EXPECT_EQ("krfx5.krfx", text(sStored));
}

TEST_F(OfficeKrfx, EmbedsOnlyKrfxArchives)
{
    // Files a template may name that are no KRFx archives: not copied, the
    // control keeps its path.
    std::ofstream(m_folder / "notes.krfx") << "plain text";
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the package reads it.
    std::ofstream(m_folder / "secret.txt") << "secret";
    KrfxTestWriteModel(m_folder / "good.krfx");
    // Four ways to fail: the right extension with wrong content, an absolute path to a text file,
    // a file that does not exist, and ../a, which is the package's own folder and so a directory.
    for (const std::string& url : {std::string("notes.krfx"), (m_folder / "secret.txt").string(), std::string("missing.krfx"),
                                  std::string("../a")})
    {
        SCOPED_TRACE(url);
        setControl("ppt/activeX/activeX1.xml", url);
        KRString sStored;
        EXPECT_FALSE(m_package.EmbedKrfxInArchive(KRString(url.c_str()), sStored));
        EXPECT_EQ(-1, m_package.FindFile(KRString(L"ppt/krfxFiles/") + sStored));
        EXPECT_TRUE(contains(entryText(m_package, "ppt/activeX/activeX1.xml"), "ax:value=\"" + url + "\""));
    }
    setControl("ppt/activeX/activeX1.xml", "notes.krfx");
    setControl("ppt/activeX/activeX2.xml", "good.krfx");
    KRString sSummary;
    // One bad file makes the result false but does not stop the run: notes.krfx is listed as
    // failed, while good.krfx is still embedded, hence 1 of 2.
    EXPECT_FALSE(m_package.EmbedAllKrfxFilesInArchive(true, &sSummary));
    EXPECT_EQ("Failed to embed:\n\"notes.krfx\"\n\n1 of 2 KRFx files embedded\n\nEmbedding unsuccessful.",
              text(sSummary));
    m_package.Close();
    officetest::checkPackage(m_path);
}

TEST_F(OfficeKrfx, ReferenceIdsFillTheFirstGap)
{
    struct Case
    {
        const char* ids;
        const char* expected;
    };
    // The last cases list their ids out of order: the gap is that of the
    // sorted numbers, not of the list order.
    const Case cases[] = {{"krfx1 krfx2 krfx4", "krfx3"}, {"krfx2", "krfx1"}, {"krfx1 krfx2", "krfx3"},
                          {"krfx2147483647", "krfx1"},    {"krfx1 krfx1", "krfx2"}, {"krfx4 krfx1 krfx2", "krfx3"},
                          {"krfx3 krfx1", "krfx2"},       {"krfx2 krfx3 krfx1", "krfx4"}};
    for (const Case& c : cases)
    {
        std::string xml = "<krfxReferencedFiles>";
        std::istringstream ids(c.ids);
        for (std::string id; ids >> id;) xml += "<krfxPath rId=\"" + id + "\" originalPath=\"p" + id + "\"/>";
        xml += "</krfxReferencedFiles>";
        // Overwrites the whole list, including the entry the previous case added, so the cases do
        // not affect one another.
        ASSERT_TRUE(m_package.WriteDataRaw(KRString(L"ppt/krfxFiles/krfxReferenceIds.xml"), xml.data(),
                                           static_cast<unsigned int>(xml.size()), true));
        KRString sId;
        // With true the call adds new.krfx and returns the chosen id in sId; with false, as
        // further down, sId is the input and names the entry to remove.
        ASSERT_TRUE(m_package.UpdateKrfxPathReference(sId, KRString(L"new.krfx"), true)) << c.ids;
        EXPECT_EQ(c.expected, text(sId)) << c.ids;
    }
    // Removal: the element goes, and the last one takes the list with it.
    const std::string two = "<krfxReferencedFiles><krfxPath rId=\"krfx1\" originalPath=\"a\"/>"
                            "<krfxPath rId=\"krfx2\" originalPath=\"b\"/></krfxReferencedFiles>";
    ASSERT_TRUE(m_package.WriteDataRaw(KRString(L"ppt/krfxFiles/krfxReferenceIds.xml"), two.data(),
                                       static_cast<unsigned int>(two.size()), true));
    KRString sId(L"krfx1");
    ASSERT_TRUE(m_package.UpdateKrfxPathReference(sId, KRString(), false));
    EXPECT_FALSE(contains(entryText(m_package, "ppt/krfxFiles/krfxReferenceIds.xml"), "rId=\"krfx1\""));
    sId = L"krfx2";
    ASSERT_TRUE(m_package.UpdateKrfxPathReference(sId, KRString(), false));
    EXPECT_EQ(-1, m_package.FindFile(KRString(L"ppt/krfxFiles/krfxReferenceIds.xml")));
    // The list is gone by now, so removing from it reports false instead of creating an empty one.
    EXPECT_FALSE(m_package.UpdateKrfxPathReference(sId, KRString(), false));
    // A list without a root is rebuilt, past stored files it lost.
    ASSERT_TRUE(m_package.WriteDataRaw(KRString(L"ppt/krfxFiles/krfxReferenceIds.xml"), "x", 1, true));
    // The list yields no ids, but this stored part occupies krfx1 by its name alone, whatever its
    // content. The next id must be krfx2, or the new file would overwrite it.
    ASSERT_TRUE(m_package.WriteDataRaw(KRString(L"ppt/krfxFiles/krfx1.krfx"), "x", 1, true));
    ASSERT_TRUE(m_package.UpdateKrfxPathReference(sId, KRString(L"p.krfx"), true));
    EXPECT_EQ("krfx2", text(sId));
}

TEST_F(OfficeKrfx, PackagesWithoutControlsEmbedNothing)
{
    const KRString sWord = officetest::zipPackage("document", "plain.docx");
    KrfxTestWordPackage word;
    ASSERT_TRUE(word.Open(sWord, XB_ZIP_OPEN));
    // Removes the document's viewer control, leaving a package with nothing to embed.
    ASSERT_TRUE(word.Delete(KRString(L"word/activeX/activeX1.xml")));
    const std::string before = entryText(word, "_rels/.rels");
    // Succeeds without a summary argument and must not add a relationship, which the comparison
    // with the text read before confirms.
    EXPECT_TRUE(word.EmbedAllKrfxFilesInArchive(false));
    EXPECT_EQ(before, entryText(word, "_rels/.rels"));
    EXPECT_EQ(0, word.ReplacePathToKrfxFileInPlugins(KRString(L"a"), KRString(L"b")));
}
