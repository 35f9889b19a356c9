/*
 * Exercises KRDataKRFxInterface, which opens a .krfx archive from disk or from memory, selects a
 * case and serves the database that case refers to. The fixture writes a standard archive before
 * each of its tests; the tests open it by a name that may carry a case ID, such as path|3, or
 * write further archives for states it does not have. Refused opens are checked by return value,
 * error code and logged message, and the switching tests also check which case and database are
 * still served afterwards. The last test does without the fixture, because it builds an archive
 * step by step and then damages one stored byte.
 */
#include "KRFxInterfaceTestSupport.h"

#include "Database/KRODataInterfaceDirectory.h"
#include "KRFInterface/KRODataKRFInterface.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "Foundation/KROError.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "LegacyProperties/KROLegacyAPIPropID.h"
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROUbyteArray.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace krfxtest;

namespace {

// Keeps the order and number of the names, so an empty vector gives an empty array. The open
// failure test relies on that for its "0 supplied" row.
KRStringArray KRFxNames(const std::vector<std::string>& names)
{
    KRStringArray as;
    for (const std::string& name : names) as.AddGrow(K(name));
    return as;
}

// GoogleTest builds a new fixture object for each test, so SetUp rewrites the archive every time
// and no test depends on what another one did to it.
class KRFxInterfaceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = TempPath("interface.krfx");
        WriteInterfaceArchive(m_path, StandardInterfaceArchive());
    }

    // Passes the whole text as one array entry, case suffix included, because the interface itself
    // splits the name from the case ID. pError may stay null when only the result matters.
    bool OpenName(KRDataKRFxInterface& krfx, const std::string& name, KRError* pError = nullptr)
    {
        return krfx.Open(KRFxNames({name}), nullptr, pError);
    }

    // The bare path with no case suffix. Tests append "|3" or similar to choose a case; without a
    // suffix the first case is opened.
    std::string m_path;
};

} // namespace

TEST_F(KRFxInterfaceFixture, DescribesItselfAndRecognisesKRFxFiles)
{
    KRDataKRFxInterface krfx;
    EXPECT_EQ(krfx.GetType(), 2);
    const KRDataInterfaceInfo info = krfx.GetInfo();
    EXPECT_EQ(U(info.GetInterfaceName()), "KRFx");
    EXPECT_EQ(U(info.GetFileDescription()), "KRFx (KRF 2.x) File");
    EXPECT_EQ(U(info.GetFileMasks()), "*.krfx");
    // IsDatabase is asked on an interface that has opened nothing, and the checks below show it
    // still has no case: ID -1 and empty texts.
    EXPECT_TRUE(krfx.IsDatabase(KRFxNames({m_path})));
    EXPECT_FALSE(krfx.IsDatabase(KRFxNames({TempPath("missing.krfx")})));
    EXPECT_EQ(krfx.GetCurrentCaseID(), -1);
    EXPECT_EQ(U(krfx.GetCurrentCaseName()), "");
    EXPECT_EQ(U(krfx.GetCurrentCaseDescription()), "");
    EXPECT_FALSE(krfx.HasPreComputedFeatures());

    // The caller owns the object that CreateInterface returns, hence the unique_ptr. The cast
    // gives null for a null pointer as well as for another type, so the ASSERT also protects the
    // two calls that follow it.
    std::unique_ptr<KRDataInterface> created(krfx.CreateInterface());
    ASSERT_NE(dynamic_cast<KRDataKRFxInterface*>(created.get()), nullptr);
    EXPECT_EQ(created->GetType(), 2);
    EXPECT_FALSE(created->IsOpen());
}

// Pins down how a name is split into path and case ID. Each row uses a new interface, so the case
// found can only come from that row's name.
TEST_F(KRFxInterfaceFixture, FileNameSelectsTheCase)
{
    struct Case
    {
        std::string name;
        int iCaseID;
        const char* pszCaseName;
        bool bFeatures;
    };
    // Blanks around the path are dropped when a bar follows it, so "  path\t|2" opens case 2. The
    // ID is read from the start of the text after the first bar and reading stops at the first
    // character that does not fit: "| 3 and more" and "|3|5" both give 3. The value -1 asks for
    // the first case, the same as no suffix.
    const Case cases[] = {
        {m_path, 1, "First", false},
        {m_path + " | 3", 3, "Third", true},
        {"  " + m_path + "\t|2", 2, "Second", false},
        {m_path + "|-1", 1, "First", false},
        {m_path + "| 3 and more", 3, "Third", true},
        {m_path + "|3|5", 3, "Third", true},
    };
    for (const Case& c : cases)
    {
        KRDataKRFxInterface krfx;
        KRError error;
        ASSERT_TRUE(OpenName(krfx, c.name, &error)) << c.name;
        EXPECT_TRUE(krfx.IsOpen());
        // A successful open leaves the error object as it was constructed, so callers can tell
        // success from failure by the code too.
        EXPECT_EQ(error.GetError(), KRError::KR_ERR_NOT_SET);
        EXPECT_EQ(krfx.GetCurrentCaseID(), c.iCaseID) << c.name;
        EXPECT_EQ(U(krfx.GetCurrentCaseName()), c.pszCaseName);
        EXPECT_EQ(krfx.HasPreComputedFeatures(), c.bFeatures) << c.name;
    }
}

TEST_F(KRFxInterfaceFixture, CasesDescriptionsAndFileDetails)
{
    KRDataKRFxInterface krfx;
    ASSERT_TRUE(OpenName(krfx, m_path));
    EXPECT_EQ(U(krfx.GetCurrentCaseDescription()), "About the first case");
    EXPECT_EQ(U(krfx.GetKRFxInfo()),
              "Filename : " + m_path + " Compressed : Yes Signed : No Encrypted : No Binary : Yes");
    EXPECT_EQ(krfx.GetNumCases(), 6);
    KRFxInfoCase info;
    // GetCase takes a position counted from zero, not a case ID: position 2 holds the case with ID
    // 3. With six cases the valid positions are 0 to 5, which makes 6 the first one refused.
    ASSERT_TRUE(krfx.GetCase(2, &info));
    EXPECT_EQ(info.m_iID, 3);
    EXPECT_EQ(info.m_iDatabaseID, 2);
    Messages messages;
    EXPECT_FALSE(krfx.GetCase(6, &info));
    EXPECT_TRUE(messages.Has("Error getting case."));
}

// Every refusal of the open: the error code and the one message that names
// the check.
TEST_F(KRFxInterfaceFixture, OpenFailuresSetTheirCodeAndMessage)
{
    const std::string text = TempPath("plain.krfx");
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the open tries to read it.
        std::ofstream(text) << "not an archive";
    }
    const std::string noCases = TempPath("nocases.krfx");
    {
        // One database and no case, so the open gets past the archive check and stops at the case
        // lookup. The next block does the reverse, a case without any database, to stop one step
        // later.
        InterfaceArchiveSpec spec;
        spec.aiDatabases = {1};
        WriteInterfaceArchive(noCases, spec);
    }
    const std::string noDatabases = TempPath("nodatabases.krfx");
    {
        InterfaceArchiveSpec spec;
        spec.cases = {{1, "Only", 1, "", ""}};
        WriteInterfaceArchive(noDatabases, spec);
    }
    struct Case
    {
        std::vector<std::string> names;
        KRError::ErrorCode eCode;
        std::string message;
    };
    // The rows run from checks on the name to checks on the content. After a bar an ID is
    // required, so both "|x" and "|" are refused, and so are 2147483647, the largest 32-bit int,
    // and a number beyond that range. The row with a leading blank has no bar, so the path is not
    // trimmed and the message quotes it with the blank. Cases 6, 5 and 4 exist, but fail in turn
    // on an invalid database ID, an absent database and a database that does not parse.
    const Case cases[] = {
        {{m_path, m_path}, KRError::KR_ERR_INVALID_REQUEST, "Only one file supported, 2 supplied"},
        {{}, KRError::KR_ERR_INVALID_REQUEST, "Only one file supported, 0 supplied"},
        {{m_path + "|x"}, KRError::KR_ERR_INVALID_REQUEST, "Could not parse case ID"},
        {{m_path + "|"}, KRError::KR_ERR_INVALID_REQUEST, "Could not parse case ID"},
        {{m_path + "|2147483647"}, KRError::KR_ERR_INVALID_REQUEST, "Could not parse case ID"},
        {{m_path + "|99999999999"}, KRError::KR_ERR_INVALID_REQUEST, "Could not parse case ID"},
        // Mended: these said only "is not a .krfx file", the missing one too.
        {{text}, KRError::KR_ERR_WRONG_FORMAT,
         "'" + text + "' is not a .krfx file: it is not a zip archive (Not a zip archive)"},
        {{" " + m_path}, KRError::KR_ERR_FILE_NOT_FOUND, "File not found. ' " + m_path + "'"},
        {{noCases}, KRError::KR_ERR_MISSING_DATA, "No cases found in file."},
        {{noDatabases}, KRError::KR_ERR_MISSING_DATA, "No databases found in file."},
        {{m_path + "|99"}, KRError::KR_ERR_MISSING_DATA, "The specified case does not exist (case ID 99)"},
        {{m_path + "|6"}, KRError::KR_ERR_MISSING_DATA, "Invalid database ID in case"},
        {{m_path + "|5"}, KRError::KR_ERR_MISSING_DATA, "Did not find database with ID=9"},
        {{m_path + "|4"}, KRError::KR_ERR_READ_FAILED, "Error parsing database"},
    };
    for (const Case& c : cases)
    {
        // A new interface for each row makes the -1 below meaningful: an object that had served a
        // case before could still report that one after a failed open.
        KRDataKRFxInterface krfx;
        KRError error;
        Messages messages;
        EXPECT_FALSE(krfx.Open(KRFxNames(c.names), nullptr, &error)) << c.message;
        EXPECT_EQ(error.GetError(), c.eCode) << c.message;
        EXPECT_TRUE(messages.Has(c.message)) << c.message;
        EXPECT_FALSE(krfx.IsOpen());
        EXPECT_EQ(krfx.GetCurrentCaseID(), -1);
        // The same request with no error object must fail in the same way, which shows that the
        // error pointer is optional on every refusal path in the table.
        EXPECT_FALSE(krfx.Open(KRFxNames(c.names), nullptr, nullptr)) << "null error object: " << c.message;
    }
}

TEST_F(KRFxInterfaceFixture, MemoryOpenFailuresSetTheirCodeAndMessage)
{
    const std::string noCases = TempPath("memnocases.krfx");
    {
        InterfaceArchiveSpec spec;
        spec.aiDatabases = {1};
        WriteInterfaceArchive(noCases, spec);
    }
    const std::string noDatabases = TempPath("memnodatabases.krfx");
    {
        InterfaceArchiveSpec spec;
        spec.cases = {{1, "Only", 1, "", ""}};
        WriteInterfaceArchive(noDatabases, spec);
    }
    // One memory file serves three rows of the table below, so it is opened repeatedly and must
    // come through a failed open unchanged.
    zvl::ref<KRFxZipMemFile> standard = LoadIntoMemory(m_path);
    zvl::ref<KRFxZipMemFile> garbage(new KRFxZipMemFile());
    {
        KRUbyteArray aubBytes;
        // Each byte is 7 more than the one before, modulo 256, so i = 37 gives 259 - 256 = 3. The
        // pair 0x50 0x4B that begins a zip signature would need a step down of 5, so it cannot
        // occur anywhere in these bytes.
        for (int i = 0; i < 64; ++i) aubBytes.AddGrow(static_cast<unsigned char>(i * 7));
        ASSERT_TRUE(garbage->CopyData(aubBytes));
    }
    struct Case
    {
        // A counted reference, so the files loaded inside the table stay alive while the loop
        // hands out raw pointers to them.
        zvl::ref<KRFxZipMemFile> mem;
        int iCaseID;
        KRError::ErrorCode eCode;
        std::string message;
    };
    // The case ID is a separate argument here, with -1 for the first case. Codes and texts differ
    // from the open by name: an archive without cases gives "Error getting first case." for -1 but
    // a missing case message for ID 1, and a database that does not parse gives
    // KR_ERR_MISSING_DATA where the open by name gives KR_ERR_READ_FAILED.
    const Case cases[] = {
        {garbage, -1, KRError::KR_ERR_OPEN_FAILED, "Error opening KRFx file"},
        {LoadIntoMemory(noCases), -1, KRError::KR_ERR_MISSING_DATA, "Error getting first case."},
        {LoadIntoMemory(noCases), 1, KRError::KR_ERR_MISSING_DATA, "The specified case does not exist (case ID 1)"},
        {LoadIntoMemory(noDatabases), -1, KRError::KR_ERR_MISSING_DATA, "No databases found in file"},
        {standard, 6, KRError::KR_ERR_MISSING_DATA, "Invalid database ID in case"},
        {standard, 5, KRError::KR_ERR_MISSING_DATA, "Did not find database with ID=9"},
        {standard, 4, KRError::KR_ERR_MISSING_DATA, "Error parsing database"},
    };
    for (const Case& c : cases)
    {
        KRDataKRFxInterface krfx;
        KRError error;
        Messages messages;
        EXPECT_FALSE(krfx.Open(c.mem.p(), c.iCaseID, nullptr, &error)) << c.message;
        EXPECT_EQ(error.GetError(), c.eCode) << c.message;
        EXPECT_TRUE(messages.Has(c.message)) << c.message;
        EXPECT_FALSE(krfx.IsOpen());
    }
}

// Follows one interface through two opens from memory, a failed reload and an open from disk,
// using the reference count to see who still holds the memory file.
TEST_F(KRFxInterfaceFixture, OpensFromMemoryAndCannotReloadThat)
{
    zvl::ref<KRFxZipMemFile> mem = LoadIntoMemory(m_path);
    KRDataKRFxInterface krfx;
    ASSERT_TRUE(krfx.Open(mem.p(), 3, nullptr, nullptr));
    EXPECT_EQ(krfx.GetCurrentCaseID(), 3);
    EXPECT_TRUE(krfx.HasPreComputedFeatures());
    // The test, the open archive and the interface hold it.
    EXPECT_EQ(mem->refCount(), 3);
    // Opening the same memory file again must release the earlier references as it takes new ones.
    // The count stays at 3; a leaked reference would raise it.
    ASSERT_TRUE(krfx.Open(mem.p(), -1, nullptr, nullptr));
    EXPECT_EQ(krfx.GetCurrentCaseID(), 1);
    EXPECT_EQ(mem->refCount(), 3);
    // A memory archive has no file name, so nothing stands between the two blanks after the colon.
    EXPECT_EQ(U(krfx.GetKRFxInfo()), "Filename :  Compressed : Yes Signed : No Encrypted : No Binary : Yes");

    Messages messages;
    // Reload opens by file name, and that is empty after an open from memory, hence the empty
    // quotes in the message. The failed reload also leaves the interface closed.
    EXPECT_FALSE(krfx.Reload());
    EXPECT_TRUE(messages.Has("'' is not a .krfx file"));
    EXPECT_FALSE(krfx.IsOpen());

    // An open from disk lets go of the memory archive.
    ASSERT_TRUE(OpenName(krfx, m_path));
    EXPECT_EQ(mem->refCount(), 1);
}

// Reload does not remember the case chosen in the name: opened with case 3, the interface comes
// back with case 1, and the feature flag follows that case's database.
TEST_F(KRFxInterfaceFixture, ReloadServesTheFirstCaseAgain)
{
    KRDataKRFxInterface krfx;
    ASSERT_TRUE(OpenName(krfx, m_path + " | 3"));
    ASSERT_TRUE(krfx.Reload());
    EXPECT_TRUE(krfx.IsOpen());
    EXPECT_EQ(krfx.GetCurrentCaseID(), 1);
    EXPECT_FALSE(krfx.HasPreComputedFeatures());

    ASSERT_TRUE(krfx.Close());
    EXPECT_FALSE(krfx.IsOpen());
    // The case and the database object stay after closing.
    EXPECT_EQ(krfx.GetCurrentCaseID(), 1);
}

TEST_F(KRFxInterfaceFixture, PasswordOpensEncryptedArchivesOnly)
{
    const std::string path = TempPath("encrypted.krfx");
    InterfaceArchiveSpec spec = StandardInterfaceArchive();
    spec.pszPassword = "s3cret";
    WriteInterfaceArchive(path, spec);
    zvl::ref<KRFxZipMemFile> mem = LoadIntoMemory(path);

    // Covers no password and a wrong one; both must end in the same error code, from disk and from
    // memory.
    for (const char* pszPassword : {"", "wrong-guess"})
    {
        KRDataKRFxInterface krfx;
        krfx.SetPassword(K(pszPassword));
        KRError error;
        Messages messages;
        EXPECT_FALSE(OpenName(krfx, path, &error)) << pszPassword;
        EXPECT_EQ(error.GetError(), KRError::KR_ERR_WRONG_PASSWORD);
        // Exactly one message is expected, so one refusal is not reported several times. The
        // ASSERT also guards the access to element 0 on the next line.
        ASSERT_EQ(messages.Count(), 1u);
        const std::string logged = messages.All()[0];
        EXPECT_NE(logged.find("password"), std::string::npos) << logged;
        // The log must not reveal the password that was tried. The empty one is left out because
        // searching for an empty string succeeds at position 0, so the check would fail without
        // anything having leaked.
        if (*pszPassword)
        {
            EXPECT_EQ(logged.find(pszPassword), std::string::npos) << logged;
        }

        // The password set earlier stays with the interface across opens, so it is not set again
        // for the memory archive.
        KRError memError;
        EXPECT_FALSE(krfx.Open(mem.p(), 3, nullptr, &memError));
        EXPECT_EQ(memError.GetError(), KRError::KR_ERR_WRONG_PASSWORD);
    }
    KRDataKRFxInterface krfx;
    krfx.SetPassword(K("s3cret"));
    krfx.SetReadShellsOnlyFlag(true);
    ASSERT_TRUE(OpenName(krfx, path + "|3"));
    EXPECT_EQ(krfx.GetCurrentCaseID(), 3);
    EXPECT_TRUE(krfx.HasPreComputedFeatures());
    EXPECT_EQ(U(krfx.GetCurrentCaseName()), "Third");
    KRDataKRFxInterface fromMemory;
    fromMemory.SetPassword(K("s3cret"));
    ASSERT_TRUE(fromMemory.Open(mem.p(), 2, nullptr, nullptr));
    EXPECT_EQ(fromMemory.GetCurrentCaseID(), 2);
}

// Shows that the changed flag speaks of the database and not of the case. The steps build on each
// other, so their order matters.
TEST_F(KRFxInterfaceFixture, SwitchesDatabasesAndCases)
{
    KRDataKRFxInterface krfx;
    ASSERT_TRUE(OpenName(krfx, m_path));
    // Starts as true so that the false expected after asking for the active database proves the
    // flag was written.
    bool bChanged = true;
    EXPECT_TRUE(krfx.SetActiveDatabase(1, &bChanged));
    EXPECT_FALSE(bChanged);
    EXPECT_TRUE(krfx.SetActiveDatabase(2, &bChanged));
    EXPECT_TRUE(bChanged);
    EXPECT_TRUE(krfx.HasPreComputedFeatures());
    {
        Messages messages;
        EXPECT_FALSE(krfx.SetActiveDatabase(9, &bChanged));
        EXPECT_FALSE(bChanged);
        EXPECT_TRUE(messages.Has("Did not find database with ID=9"));
    }

    EXPECT_TRUE(krfx.SetCurrentCaseID(2, &bChanged));
    EXPECT_TRUE(bChanged);
    EXPECT_EQ(krfx.GetCurrentCaseID(), 2);
    EXPECT_FALSE(krfx.HasPreComputedFeatures());
    // The case goes from 2 to 1 yet the flag is false, because both cases use database 1. The step
    // before reported true since database 2 was active at that point.
    EXPECT_TRUE(krfx.SetCurrentCaseID(1, &bChanged));
    EXPECT_FALSE(bChanged);
    EXPECT_EQ(krfx.GetCurrentCaseID(), 1);

    // Set to true again to catch a write. An unknown case ID leaves the flag alone, while an
    // unknown database ID above sets it to false, so callers must look at the return value before
    // they trust the flag.
    bChanged = true;
    Messages messages;
    EXPECT_FALSE(krfx.SetCurrentCaseID(77, &bChanged));
    EXPECT_TRUE(messages.Has("The specified case does not exist (case ID 77)"));
    EXPECT_TRUE(bChanged) << "the flag is not written when no case has the ID";
    EXPECT_EQ(krfx.GetCurrentCaseID(), 1);
    EXPECT_TRUE(krfx.IsOpen());
}

// Mended fault: a database that does not parse used to replace the active
// one (half filled, another folder) and a case switch took the new case
// whatever the switch's outcome. Both now keep the case and database served.
TEST_F(KRFxInterfaceFixture, FailedSwitchKeepsCaseAndDatabase)
{
    // Starts on case 3, whose database has precomputed features. The first case has none, so a
    // fall back to it would show in the checks below.
    KRDataKRFxInterface krfx;
    ASSERT_TRUE(OpenName(krfx, m_path + "|3"));
    bool bChanged = true;
    {
        Messages messages;
        EXPECT_FALSE(krfx.SetActiveDatabase(3, &bChanged));
        EXPECT_TRUE(messages.Has("Error parsing database (DB ID 3)"));
        EXPECT_FALSE(bChanged);
    }
    EXPECT_TRUE(krfx.HasPreComputedFeatures());
    // Still database 2: asking for it again rereads nothing.
    EXPECT_TRUE(krfx.SetActiveDatabase(2, &bChanged));
    EXPECT_FALSE(bChanged);

    // Case 4 exists, but its database does not parse. The switch has to read the database before
    // it takes over the case, or the ID and name would already be those of case 4.
    EXPECT_FALSE(krfx.SetCurrentCaseID(4, &bChanged));
    EXPECT_EQ(krfx.GetCurrentCaseID(), 3);
    EXPECT_EQ(U(krfx.GetCurrentCaseName()), "Third");
    EXPECT_TRUE(krfx.HasPreComputedFeatures());
    EXPECT_TRUE(krfx.IsOpen());
}

// Mended fault: a failed open at the database parse used to leave the
// unparsed object behind; the previous database stays instead.
TEST_F(KRFxInterfaceFixture, FailedOpenKeepsThePreviousDatabase)
{
    KRDataKRFxInterface krfx;
    ASSERT_TRUE(OpenName(krfx, m_path + "|3"));
    KRError error;
    EXPECT_FALSE(OpenName(krfx, m_path + "|4", &error));
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_READ_FAILED);
    EXPECT_TRUE(krfx.HasPreComputedFeatures());
    EXPECT_EQ(krfx.GetCurrentCaseID(), 3);
    bool bChanged = true;
    // Asking for database 2 and getting no change proves that it is still the active one, which
    // the feature flag alone would not.
    EXPECT_TRUE(krfx.SetActiveDatabase(2, &bChanged));
    EXPECT_FALSE(bChanged);
}

TEST_F(KRFxInterfaceFixture, DirectoryPicksTheReaderByFileKind)
{
    const std::string krf = TempPath("model.krf");
    {
        std::ofstream(krf) << "*KRF-1.0\n";
    }
    static int s_iManager = 0;
    // The pointer is merely a non-null address with no KRDataManager behind it, so nothing this
    // test reaches may dereference it.
    KRDataInterfaceDirectory directory(reinterpret_cast<KRDataManager*>(&s_iManager));
    ASSERT_TRUE(directory.AddInterfaceFactory(new KRDataKRFInterface));
    ASSERT_TRUE(directory.AddInterfaceFactory(new KRDataKRFxInterface));
    // With both readers registered, the number returned is the type of the reader that accepts the
    // file: 2 for the archive, 1 for the text file. The same number then serves as the key for
    // CreateInterface.
    EXPECT_EQ(directory.GetInterfaceType(KRFxNames({m_path})), 2);
    EXPECT_EQ(directory.GetInterfaceType(KRFxNames({krf})), 1);
    std::unique_ptr<KRDataInterface> created(directory.CreateInterface(2));
    EXPECT_NE(dynamic_cast<KRDataKRFxInterface*>(created.get()), nullptr);
}

// Reads cases by ID from an archive opened on its first case, so the lookup does not depend on the
// current case. The cases cover a good entry, no entry, a blank name, an absent entry, another
// root element and two unusable case documents.
TEST_F(KRFxInterfaceFixture, ReadsTheLegacyPropertyEntryOfACase)
{
    const std::string path = TempPath("legacy.krfx");
    InterfaceArchiveSpec spec;
    spec.aiDatabases = {1};
    spec.cases = {{1, "Legacy", 1, "", "Properties=\"Properties.xml\""},
                  {2, "None", 1, "", ""},
                  {3, "Blank", 1, "", "Properties=\" \t\""},
                  {4, "Missing", 1, "", "Properties=\"Gone.xml\""},
                  {5, "OtherRoot", 1, "", "Properties=\"Other.xml\""},
                  {6, "BadCase", 1, "", ""},
                  {7, "NotCase", 1, "", ""}};
    // Entry names join the case folder and the file name with a backslash, so "Properties.xml"
    // named by case 1 is found as Case001\Properties.xml. Case 4 names Gone.xml, for which there
    // is no entry here.
    spec.entries = {{"Case001\\Properties.xml",
                     "<KRPropertyGroupAPICollection><KRPropertyGroupAPI KRClassType=\"KR_CT_VIEW_SETTINGS\" ID=\"4\">"
                     "<Property ID=\"KR_PS_VS_VIEW_TITLE\" Value=\"Title\"/></KRPropertyGroupAPI>"
                     "</KRPropertyGroupAPICollection>"},
                    {"Case005\\Other.xml", "<Other/>"},
                    {"Case006\\Case.xml", "<Case"},
                    {"Case007\\Case.xml", "<Other/>"}};
    WriteInterfaceArchive(path, spec);

    KRDataKRFxInterface krfx;
    ASSERT_TRUE(OpenName(krfx, path));
    zvl::ref<KRLegacyPropertyGroupAPI> group(new KRLegacyPropertyGroupAPI);
    ASSERT_TRUE(krfx.ReadLegacyPropertiesFromArchive(1, group.p()));
    // The outer group takes the case ID as its ID and the view case class type; the group read
    // from the XML becomes its child and keeps its own ID 4.
    EXPECT_EQ(group->GetID(), 1);
    EXPECT_EQ(group->GetClassType(), KR_CT_VIEW_CASE);
    ASSERT_EQ(group->GetNumGroups(), 1);
    EXPECT_EQ(group->GetGroup(0)->GetID(), 4);
    EXPECT_EQ(U(group->GetGroup(0)->GetStringByID(KR_PS_VS_VIEW_TITLE, K(""))), "Title");

    // No entry named: true, the group untouched.
    for (int iCaseID : {2, 3})
    {
        zvl::ref<KRLegacyPropertyGroupAPI> untouched(new KRLegacyPropertyGroupAPI);
        // A class type that the reader would not set itself, so any write to the group shows up.
        untouched->SetClassType(KR_CT_BACKGROUND);
        EXPECT_TRUE(krfx.ReadLegacyPropertiesFromArchive(iCaseID, untouched.p()));
        EXPECT_EQ(untouched->GetClassType(), KR_CT_BACKGROUND);
        EXPECT_EQ(untouched->GetID(), -1);
    }
    zvl::ref<KRLegacyPropertyGroupAPI> other(new KRLegacyPropertyGroupAPI);
    // A readable document with another root element is no failure: the group is marked as a view
    // case but gets no children. That differs from cases 2 and 3, where the group is not touched
    // at all.
    EXPECT_TRUE(krfx.ReadLegacyPropertiesFromArchive(5, other.p()));
    EXPECT_EQ(other->GetClassType(), KR_CT_VIEW_CASE);
    EXPECT_EQ(other->GetNumGroups(), 0);

    struct Case
    {
        int iCaseID;
        std::string message;
    };
    // Case 9 does not exist and case 4 names an absent entry. Case 6 has a document that is not
    // well-formed XML, so it cannot be read, while the one for case 7 can be read but has the
    // wrong root element.
    const Case failures[] = {
        {9, "The specified case does not exist (case ID 9)"},
        {4, "Cannot read Properties.xml file for case ID 4"},
        {6, "Cannot read Case.xml file for case ID 6."},
        {7, "Invalid Case.xml file (case ID 7)"},
    };
    for (const Case& c : failures)
    {
        Messages messages;
        zvl::ref<KRLegacyPropertyGroupAPI> target(new KRLegacyPropertyGroupAPI);
        EXPECT_FALSE(krfx.ReadLegacyPropertiesFromArchive(c.iCaseID, target.p())) << c.message;
        EXPECT_TRUE(messages.Has(c.message)) << c.message;
    }
    EXPECT_TRUE(krfx.Close());
    Messages messages;
    EXPECT_FALSE(krfx.ReadLegacyPropertiesFromArchive(1, group.p()));
    EXPECT_TRUE(messages.Has("Error accessing file."));
}

// The open reads documents only: a data entry whose stored bytes are damaged
// (so that reading it fails its check) does not disturb it.
TEST(KRFxInterfaceOpen, ReadsNoDataEntry)
{
    const std::string path = TempPath("damaged-data.krfx");
    {
        KRFxAccess access;
        access.SetArchiveParameters(0, 7, 65536, 65536);
        ASSERT_TRUE(access.Open(K(path), KR_ZIP_CREATE));
        ASSERT_TRUE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr)));
        KRFxDatabase db(&access);
        ASSERT_TRUE(db.Create(K("M"), 1, K(""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, K("")));
        zvl::ref<TestIntBlock> nodes = new TestIntBlock(&db, 1);
        // All four bytes of the value are equal, so the 64 values form one run of 0x5A bytes
        // whatever the byte order, and the search below can find it in the raw file.
        for (int i = 0; i < 64; ++i) nodes->m_aiValues.AddGrow(0x5A5A5A5A);
        ASSERT_TRUE(nodes->WriteBlock());
        ASSERT_TRUE(db.WriteTOC());
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        zvl::XmlElement* pRoot = doc->createRootElement(zvl::String("Case"), -1, zvl::String("ns"));
        pRoot->setAttributeString(zvl::String("ID"), zvl::String("1"));
        // Must name the database created above with ID 1; otherwise the open would fail on the
        // database lookup and never show whether data entries are read.
        pRoot->setAttributeString(zvl::String("DatabaseID"), zvl::String("1"));
        pRoot->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
        ASSERT_TRUE(access.AddCase(doc.p(), false));
        ASSERT_TRUE(access.Close());
    }
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // These iterators read from the stream buffer directly and do not set the end-of-file
        // state on the stream, so the seek and write below work without clearing it. The seek is
        // also needed to go from reading to writing.
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const size_t pos = bytes.find(std::string(16, '\x5A'));
        ASSERT_NE(pos, std::string::npos);
        // Eight bytes into the run is inside the stored values and not in a zip header.
        // Overwriting one byte keeps the file length, so the offsets in the archive stay valid and
        // only the content check of this entry fails.
        file.seekp(static_cast<std::streamoff>(pos + 8));
        file.put('\x00');
    }
    KRDataKRFxInterface krfx;
    Messages messages;
    ASSERT_TRUE(krfx.Open(KRFxNames({path}), nullptr, nullptr));
    // The same Messages object is used again after the direct read below, so a count of zero here
    // ties the later messages to that read.
    EXPECT_EQ(messages.Count(), 0u);

    // The damage is seen by a read of the entry.
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    KRIntArray aiValues;
    EXPECT_FALSE(access.ReadDataInt(K("Database001\\Nodes\\Nodes0001-Values.dat"), &aiValues));
    EXPECT_GT(messages.Count(), 0u);
    EXPECT_TRUE(access.Close());
}
