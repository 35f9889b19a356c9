/*
 * Exercises the main document of a KRFx archive, the entry KRF.xml: how it is created, how
 * databases and cases are registered in it, and how it is read back. A test first puts a main
 * document in place, either built by CreateMainDocument or handwritten XML, then calls the access
 * object and compares return values, filled structs and reported messages. The fixture's m_access
 * is opened by one of two helpers and closed in TearDown. Tests that loop over a table open a
 * local archive for each row instead and leave m_access unopened.
 */
#include "KRFxTestSupport.h"

#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxInfoCase.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "Foundation/KROUtils.h"

#include "zvlArray.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <gtest/gtest.h>

#include <string>

using namespace krfxtest;

namespace {

// Builds the string from pointer and length, so the raw bytes need no terminating zero.
std::string KRFxDocText(const zvl::XmlDocument& doc)
{
    zvl::Array<unsigned char> bytes;
    doc.getAsRawData(bytes);
    return std::string(reinterpret_cast<const char*>(bytes.ptr()), bytes.size());
}

// Makes a document with nothing but a root element carrying the given attributes. The tests vary
// the root name and leave attributes out to see what registration refuses and which defaults it
// fills in.
zvl::ref<zvl::XmlDocument> KRFxRootDoc(const char* pszRoot, const std::vector<std::pair<const char*, const char*>>& attrs)
{
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = doc->createRootElement(zvl::String(pszRoot), -1, zvl::String("ns"));
    for (const auto& a : attrs) pRoot->setAttributeString(zvl::String(a.first), zvl::String(a.second));
    return doc;
}

// An archive in memory holding only a main document with the given body.
class KRFxMainDocumentFixture : public ::testing::Test
{
protected:
    // Stores the text exactly as given, which lets tests plant main documents that the access
    // object would not produce itself. A failed ASSERT here returns from the helper only; the
    // calling test body still goes on.
    void OpenWithMain(const std::string& text)
    {
        ASSERT_TRUE(m_access.Open(K(TempPath("main.krfx")), KR_ZIP_CREATE));
        ASSERT_TRUE(WriteText(m_access, "KRF.xml", text));
    }
    // Starts from a main document that already has empty Cases and Databases elements, which
    // AddCase and AddDatabase need in order to register anything.
    void OpenWithCreatedMain()
    {
        ASSERT_TRUE(m_access.Open(K(TempPath("main.krfx")), KR_ZIP_CREATE));
        const KRSystemTime time{2021, 3, 7, 9, 5, 0, 0};
        zvl::ref<zvl::XmlDocument> doc = KRFxAccess::CreateMainDocument(K("Writer 1.0"), &time);
        ASSERT_TRUE(doc.notNull());
        ASSERT_TRUE(m_access.WriteMainDocumentFile(*doc));
    }
    // Runs after each test, including those that never opened m_access, so Close must return true
    // for an unopened archive too.
    void TearDown() override { EXPECT_TRUE(m_access.Close()); }

    KRFxAccess m_access;
};

TEST_F(KRFxMainDocumentFixture, CreatedMainDocumentHasFileInfoAndEmptyIndex)
{
    const KRSystemTime time{2021, 3, 7, 9, 5, 0, 0};
    zvl::ref<zvl::XmlDocument> doc = KRFxAccess::CreateMainDocument(K("Writer"), &time);
    // The whole text is compared, so indentation, element order and the final line break are part
    // of the expectation. Single digits are padded: month 3 and day 7 give 2021-03-07, hour 9 and
    // minute 5 give 09:05:00.
    EXPECT_EQ(KRFxDocText(*doc), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                 "<KRF xmlns=\"" + std::string(zvl::XmlDocument::formatNamespaceUri()) + "\">\n"
                                 "\t<FileInfo>\n"
                                 "\t\t<ExportDate>2021-03-07</ExportDate>\n"
                                 "\t\t<ExportTime>09:05:00</ExportTime>\n"
                                 "\t\t<ExportApplication>Writer</ExportApplication>\n"
                                 "\t\t<DigitalSignature />\n"
                                 "\t</FileInfo>\n"
                                 "\t<Cases />\n"
                                 "\t<Databases />\n"
                                 "</KRF>\n");
    // Without a time the document takes the clock's date: that of a reading
    // just before or just after, also when midnight falls between them.
    const auto dateText = [](const KRSystemTime& t) {
        // Tags and date take 35 characters, well within the 64. The precision pads with zeros as
        // the document does, so month 3 prints as 03.
        char szDate[64];
        std::snprintf(szDate, sizeof(szDate), "<ExportDate>%.4d-%.2d-%.2d</ExportDate>", t.iYear, t.iMonth, t.iDay);
        return std::string(szDate);
    };
    KRSystemTime before;
    KRGetSystemTime(&before, true);
    zvl::ref<zvl::XmlDocument> stamped = KRFxAccess::CreateMainDocument(K("Writer"), nullptr);
    KRSystemTime after;
    KRGetSystemTime(&after, true);
    const std::string text = KRFxDocText(*stamped);
    EXPECT_TRUE(text.find(dateText(before)) != std::string::npos || text.find(dateText(after)) != std::string::npos)
        << text;
}

TEST_F(KRFxMainDocumentFixture, RegistersDatabasesAndCasesAndFindsThem)
{
    OpenWithCreatedMain();
    // The temporary reference returned by KRFxRootDoc lives until the end of the full expression,
    // so the raw pointer from p() stays valid during the call. This first database has no Name,
    // which is read back as empty below.
    ASSERT_TRUE(m_access.AddDatabase(KRFxRootDoc("Database", {{"ID", "1"}, {"Folder", "Database001"}}).p(), false));
    ASSERT_TRUE(m_access.AddDatabase(
        KRFxRootDoc("Database", {{"Name", "Second"}, {"ID", "2"}, {"Folder", "Database002"}}).p(), false));
    ASSERT_TRUE(m_access.AddCase(
        KRFxRootDoc("Case", {{"ID", "1"}, {"Name", "View"}, {"DatabaseID", "2"}, {"Folder", "Case001"},
                             {"FullDatabase", "TRUE"}}).p(),
        false));
    // This is the fourth registered document. The two databases and two cases occupy indexes 0 to
    // 3, which leaves index 4 for the rewritten main document.
    ASSERT_TRUE(m_access.AddCase(KRFxRootDoc("Case", {{"ID", "5"}, {"Folder", "Case005"}}).p(), false));
    // Registration rewrites the main document, which moves to the end.
    EXPECT_EQ(m_access.InternalFindFile(K("KRF.xml"), KRFxAccess::SILENT), 4);
    // The entry path is the Folder attribute, a backslash and a file name that depends on the kind
    // of document: Database.xml or Case.xml.
    EXPECT_TRUE(m_access.IsFileInArchive(K("Database002\\Database.xml")));
    EXPECT_TRUE(m_access.IsFileInArchive(K("Case005\\Case.xml")));

    // Starting at -1 makes a count that was never written show up as a failure.
    int iCount = -1;
    ASSERT_TRUE(m_access.GetNumDatabases(&iCount));
    EXPECT_EQ(iCount, 2);
    ASSERT_TRUE(m_access.GetNumCases(&iCount));
    EXPECT_EQ(iCount, 2);

    KRFxInfoDatabase db;
    // Indexes follow the order of registration and are unrelated to the ID attribute: index 0
    // holds ID 1.
    ASSERT_TRUE(m_access.GetDatabase(0, &db));
    EXPECT_EQ(db.m_iID, 1);
    EXPECT_EQ(U(db.m_sName), "");
    EXPECT_EQ(U(db.m_sPath), "Database001\\Database.xml");
    ASSERT_TRUE(m_access.GetDatabaseByID(2, &db));
    EXPECT_EQ(U(db.m_sName), "Second");
    EXPECT_EQ(U(db.m_sFolder), "Database002");
    // An unknown ID is not an error: the call returns true and sets m_iID to -1. Callers have to
    // test the ID, not the return value. The struct still held ID 2 from the lookup before, so
    // this also shows that it is reset.
    ASSERT_TRUE(m_access.GetDatabaseByID(9, &db));
    EXPECT_EQ(db.m_iID, -1);

    KRFxInfoCase info;
    // The flag was given as "TRUE" in capitals and still reads as true.
    ASSERT_TRUE(m_access.GetCase(0, &info));
    EXPECT_EQ(info.m_iID, 1);
    EXPECT_EQ(U(info.m_sName), "View");
    EXPECT_EQ(info.m_iDatabaseID, 2);
    EXPECT_EQ(U(info.m_sPath), "Case001\\Case.xml");
    EXPECT_TRUE(info.m_bFullDatabase);
    // The struct is reused on purpose. Case 5 has neither DatabaseID nor FullDatabase, so the 2
    // and the true left by the first case must give way to -1 and false.
    ASSERT_TRUE(m_access.GetCase(1, &info));
    EXPECT_EQ(info.m_iID, 5);
    EXPECT_EQ(info.m_iDatabaseID, -1);
    EXPECT_FALSE(info.m_bFullDatabase);
    // The lookup by ID leaves the full-database flag alone.
    info.m_bFullDatabase = true;
    ASSERT_TRUE(m_access.GetCaseByID(5, &info));
    EXPECT_TRUE(info.m_bFullDatabase);
    ASSERT_TRUE(m_access.GetCaseByID(6, &info));
    EXPECT_EQ(info.m_iID, -1);

    zvl::ref<zvl::XmlDocument> mainDoc = zvl::XmlDocument::create();
    ASSERT_TRUE(m_access.ReadAndValidateMainDocumentFile(mainDoc.p()));
    // The second child is the case with ID 5. The pointer refers into mainDoc, which has to stay
    // alive while it is used.
    const zvl::XmlElement* pCase = KRFxAccess::GetCaseRoot(mainDoc.p())->firstChildElement()->nextSiblingElement();
    std::vector<zvl::String> names, values;
    const_cast<zvl::XmlElement*>(pCase)->getAttributes(names, values);
    // Case 5 was registered with two attributes, yet its entry has five: absent values are written
    // out, DatabaseID as empty text and FullDatabase as "False". The size is asserted first
    // because the next checks index into the vectors.
    ASSERT_EQ(names.size(), 5u);
    EXPECT_TRUE(names[2] == zvl::String("DatabaseID") && values[2] == zvl::String(""));
    EXPECT_TRUE(names[4] == zvl::String("FullDatabase") && values[4] == zvl::String("False"));
}

// Lookups by index past the entries, or without the index element, come
// from damaged files too: they return false instead of only asserting.
TEST_F(KRFxMainDocumentFixture, IndexLookupsPastEntriesOrWithoutIndexReturnFalse)
{
    // One case and no Databases element, so both kinds of failure can be provoked in one document.
    OpenWithMain(MainDocumentText("<FileInfo/><Cases><Case ID=\"1\"/></Cases>"));
    Messages messages;
    KRFxInfoCase info;
    EXPECT_FALSE(m_access.GetCase(1, &info));
    EXPECT_TRUE(messages.Has("No case at index 1 in main document"));
    EXPECT_EQ(info.m_iID, -1);
    KRFxInfoDatabase db;
    EXPECT_FALSE(m_access.GetDatabase(0, &db));
    EXPECT_TRUE(messages.Has("Databases root not found in main document"));
    // The 5 must become 0: a failed count clears its output.
    int iCount = 5;
    EXPECT_FALSE(m_access.GetNumDatabases(&iCount));
    EXPECT_EQ(iCount, 0);
    // The failed lookups before leave the archive open and readable.
    ASSERT_TRUE(m_access.GetCase(0, &info));
    EXPECT_EQ(info.m_iID, 1);
}

// AddCase stores the case document first and only then looks for the Cases element, so it can
// return false with the document already in the archive. Another attempt with the same folder and
// no overwriting would then meet an existing file.
TEST_F(KRFxMainDocumentFixture, MissingCasesRootFailsCountLookupAndRegistration)
{
    OpenWithMain(MainDocumentText("<FileInfo/><Databases/>"));
    Messages messages;
    int iCount = 0;
    EXPECT_FALSE(m_access.GetNumCases(&iCount));
    KRFxInfoCase info;
    EXPECT_FALSE(m_access.GetCaseByID(1, &info));
    EXPECT_TRUE(messages.Has("Cases root not found in main document"));
    EXPECT_FALSE(m_access.AddCase(KRFxRootDoc("Case", {{"Folder", "Case001"}}).p(), false));
    EXPECT_TRUE(messages.Has("Could not find case root element in main document"));
    // The case document stays stored.
    EXPECT_TRUE(m_access.IsFileInArchive(K("Case001\\Case.xml")));
}

// Cases and Databases are present under the wrong root, which proves that the root name is checked
// before anything below it is used.
TEST_F(KRFxMainDocumentFixture, EveryOperationRefusesForeignRoot)
{
    OpenWithMain("<Other><Cases/><Databases/></Other>");
    Messages messages;
    int iCount = 0;
    bool bFlag = false;
    KRSystemTime time;
    EXPECT_FALSE(m_access.GetNumDatabases(&iCount));
    EXPECT_FALSE(m_access.IsDisplayModelOnly(&bFlag));
    EXPECT_FALSE(m_access.GetExportDate(&time, nullptr));
    // The new document's own root is correct here, so the refusal comes from the main document.
    EXPECT_FALSE(m_access.AddDatabase(KRFxRootDoc("Database", {}).p(), false));
    // Four calls, four messages: each call reports the bad root exactly once.
    EXPECT_EQ(messages.Count(), 4u);
    for (const std::string& message : messages.All())
        EXPECT_EQ(message, "Error validating main document file, <KRF> missing");
}

TEST_F(KRFxMainDocumentFixture, RegistrationRefusesWrongRootAndExistingDocument)
{
    OpenWithCreatedMain();
    Messages messages;
    EXPECT_FALSE(m_access.AddDatabase(KRFxRootDoc("Case", {}).p(), false));
    EXPECT_TRUE(messages.Has("<Database> not found in database Xml document."));
    EXPECT_FALSE(m_access.AddCase(KRFxRootDoc("Database", {}).p(), false));
    EXPECT_TRUE(messages.Has("<Case> not found in case Xml document."));
    ASSERT_TRUE(m_access.AddCase(KRFxRootDoc("Case", {{"ID", "1"}, {"Folder", "Case001"}}).p(), false));
    // The clash is over the folder, which yields the same path Case001\Case.xml; the differing ID
    // does not help. The write fails before the main document is touched, so the count below stays
    // at 1.
    EXPECT_FALSE(m_access.AddCase(KRFxRootDoc("Case", {{"ID", "2"}, {"Folder", "Case001"}}).p(), false));
    EXPECT_TRUE(messages.Has("Xml file 'Case001\\Case.xml' exists in archive, and overwrite flag is not set"));
    EXPECT_TRUE(messages.Has("Error writing Xml file."));
    int iCount = 0;
    ASSERT_TRUE(m_access.GetNumCases(&iCount));
    EXPECT_EQ(iCount, 1);
}

TEST_F(KRFxMainDocumentFixture, ExportDateReadsLenientlyAndDisplayModelFlagIsCaseSensitive)
{
    struct Case { const char* date; const char* time; KRSystemTime expected; bool bValid; };
    // Unpadded numbers are accepted. With slashes, reading the date stops after the year, so month
    // and day stay 0 while the time is still read. Without ExportTime all fields are 0, even
    // though the date itself is well formed.
    const Case cases[] = {
        {"2021-3-7", "9:5:0", {2021, 3, 7, 9, 5, 0, 0}, true},
        {"2021/03/07", "09:05:00", {2021, 0, 0, 9, 5, 0, 0}, false},
        {"2021-03-07", nullptr, {0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        std::string body = std::string("<FileInfo><ExportDate>") + c.date + "</ExportDate>";
        if (c.time) body += std::string("<ExportTime>") + c.time + "</ExportTime>";
        body += "</FileInfo>";
        KRFxAccess access;
        ASSERT_TRUE(access.Open(K(TempPath("date.krfx")), KR_ZIP_CREATE));
        ASSERT_TRUE(WriteText(access, "KRF.xml", MainDocumentText(body)));
        // Time and flag start with values that differ from the expected ones, so an output left
        // unwritten fails the comparison. The call itself returns true in every row; only the flag
        // tells whether the date is usable.
        KRSystemTime time{1, 1, 1, 1, 1, 1, 1};
        bool bValid = !c.bValid;
        ASSERT_TRUE(access.GetExportDate(&time, &bValid)) << c.date;
        EXPECT_EQ(bValid, c.bValid) << c.date;
        EXPECT_EQ(KRSystemTimeCompare(time, c.expected), 0) << c.date;
        EXPECT_TRUE(access.Close());
    }

    struct TypeCase { const char* body; bool bResult; bool bFlag; };
    const TypeCase types[] = {
        {"<FileInfo><ExportType>DisplayModelOnly</ExportType></FileInfo>", true, true},
        {"<FileInfo><ExportType>displaymodelonly</ExportType></FileInfo>", true, false},
        {"<FileInfo><ExportType>FullElementModel</ExportType></FileInfo>", true, false},
        {"<FileInfo/>", false, true},
    };
    for (const TypeCase& t : types)
    {
        KRFxAccess access;
        ASSERT_TRUE(access.Open(K(TempPath("type.krfx")), KR_ZIP_CREATE));
        ASSERT_TRUE(WriteText(access, "KRF.xml", MainDocumentText(t.body)));
        // Starts as true so that the second and third rows prove it is cleared. In the last row
        // ExportType is absent: the call returns false and leaves the flag as it was.
        bool bFlag = true;
        EXPECT_EQ(access.IsDisplayModelOnly(&bFlag), t.bResult) << t.body;
        EXPECT_EQ(bFlag, t.bFlag) << t.body;
        EXPECT_TRUE(access.Close());
    }
}

TEST_F(KRFxMainDocumentFixture, NextFolderIndexCountsFoldersWithPrefix)
{
    struct Case { std::vector<std::string> folders; int expected; };
    // The result is the highest number after the prefix plus one, not a count: 001 and 007 give 8,
    // and gaps are not filled. Names with other characters between prefix and digits, with no
    // digits, or with a further folder level are ignored, and with no match numbering starts at 1.
    const Case cases[] = {
        {{}, 1},
        {{"Case001", "Case007", "Database003"}, 8},
        {{"Case"}, 1},
        {{"Cases002", "CaseX003", "Case002\\Sub", "Case-5"}, 1},
    };
    for (const Case& c : cases)
    {
        KRFxAccess access;
        ASSERT_TRUE(access.Open(K(TempPath("folders.krfx")), KR_ZIP_CREATE));
        // A folder exists only through the path of an entry in it, so each one gets a small file.
        for (const std::string& folder : c.folders) ASSERT_TRUE(WriteText(access, folder + "\\x.xml", "x"));
        EXPECT_EQ(access.GetNextFolderIdx(K(""), K("Case")), c.expected);
        EXPECT_TRUE(access.Close());
    }
}

} // namespace
