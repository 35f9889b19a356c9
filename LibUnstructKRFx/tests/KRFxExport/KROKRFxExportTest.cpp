/*
 * Exercises the writer from outside: fill the export settings, Create or Open an archive, call
 * AddCase for each case, Close, and read the result back through a separate KRFxAccess. ReadIndex,
 * BlockCount and EntryExists open the finished file anew and close it again, so the tests judge
 * what was stored and not the writer's own state. A recurring subject is when a case gets a new
 * database and when it shares an earlier one. Failures are judged by the return value, the
 * reported message and what remains in the archive.
 */
#include "KRFxExportTestSupport.h"

#include "AssertTestSupport.h"
#include "DataModel/KROImage.h"
#include "Foundation/KROUtils.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxDatabase.h"
#include "KRFx/KROKRFxInfoCase.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "KRFx/KROKRFxZipMemFile.h"

#include "zvlPropertySetCollection.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using krfxtest::Messages;
using namespace krfxwtest;

namespace {

// The two overloads bring both string types to std::string, so that either can be compared with
// plain literals.
std::string KRFxExportText(const KRString& text)
{
    return U(text);
}

std::string KRFxExportText(const zvl::String& text)
{
    return std::string(text.toUtf8().ptr());
}

// The main document's case and database entries of a written archive.
struct KRFxExportIndex
{
    std::vector<KRFxInfoCase> cases;
    std::vector<KRFxInfoDatabase> databases;
    bool bDisplayModelOnly = false;
};

// Uses EXPECT and not ASSERT, because GoogleTest's ASSERT macros need a function that returns
// void. A failed step is reported and the function still returns what it has read.
KRFxExportIndex ReadIndex(const std::string& path)
{
    KRFxExportIndex index;
    KRFxAccess access;
    EXPECT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    // Both start at 0, so a count that is never filled in leaves its loop without a pass.
    int iNumCases = 0;
    int iNumDatabases = 0;
    EXPECT_TRUE(access.GetNumCases(&iNumCases));
    EXPECT_TRUE(access.GetNumDatabases(&iNumDatabases));
    for (int i = 0; i < iNumCases; ++i)
    {
        // The entry is added before it is filled, so the vector has as many entries as the archive
        // counts, even when reading one of them fails.
        index.cases.emplace_back();
        EXPECT_TRUE(access.GetCase(i, &index.cases.back()));
    }
    for (int i = 0; i < iNumDatabases; ++i)
    {
        index.databases.emplace_back();
        EXPECT_TRUE(access.GetDatabase(i, &index.databases.back()));
    }
    EXPECT_TRUE(access.IsDisplayModelOnly(&index.bDisplayModelOnly));
    EXPECT_TRUE(access.Close());
    return index;
}

// The number of blocks of a kind that a written database holds.
int BlockCount(const std::string& path, int iDatabaseID, KRFxBlockType eType)
{
    // The ID leads to the database's index entry, and the path in that entry tells Parse what to
    // load. The count is taken before the access is closed, since the database was made on that
    // access.
    KRFxAccess access;
    EXPECT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    KRFxInfoDatabase info;
    EXPECT_TRUE(access.GetDatabaseByID(iDatabaseID, &info));
    KRFxDatabase database(&access);
    EXPECT_TRUE(database.Parse(info.m_sPath, nullptr));
    const int iCount = database.GetNumBlocks(eType);
    EXPECT_TRUE(access.Close());
    return iCount;
}

bool EntryExists(const std::string& path, const std::string& entry)
{
    KRFxAccess access;
    EXPECT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    // Kept in a local because the access is closed before the function returns.
    const bool bFound = access.IsFileInArchive(K(entry));
    EXPECT_TRUE(access.Close());
    return bFound;
}

} // namespace

TEST(KRFxExport, TextureFileNameLiesInTheCaseTexturesFolder)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* folder;
        bool bRaw;
        const char* expected;
    };
    // The result is the folder, the Textures folder, PartTexture_ with the name, and then .raw or
    // .jpg depending on bRaw. Nothing is dropped or replaced on the way: Logo.png keeps its own
    // ending and gets .jpg after it, and an empty folder still leaves the leading backslash.
    const Case table[] = {
        {L"Steel", L"Case001", true, "Case001\\Textures\\PartTexture_Steel.raw"},
        {L"Steel", L"Case001", false, "Case001\\Textures\\PartTexture_Steel.jpg"},
        // An empty name is a name like any other.
        {L"", L"Case002", true, "Case002\\Textures\\PartTexture_.raw"},
        {L"Logo.png", L"", false, "\\Textures\\PartTexture_Logo.png.jpg"},
    };
    for (const Case& c : table)
    {
        EXPECT_EQ(KRFxExportText(KRFxExport::GetTextureFileName(KRString(c.name), KRString(c.folder), c.bRaw)),
                  c.expected);
    }
}

TEST(KRFxExport, DefaultsOfANewWriter)
{
    KRFxExport writer;
    // Refers to the settings that belong to the writer, so it must not be used after the writer is
    // gone.
    const KRFxExportSettings& s = *writer.GetExportSettings();
    EXPECT_FALSE(writer.IsIdenticalDatabaseForced());
    EXPECT_TRUE(KRFxExport(true).IsIdenticalDatabaseForced());
    // The defaults are joined into one check for those that are on and one for those that are off.
    // A failure tells that a default has changed, but not which one.
    EXPECT_TRUE(s.m_bPolygonModel && s.m_bVisiblePartsOnly && s.m_bStartAnimation && s.m_bOutlineAsBeams &&
                s.m_bRawTextures);
    EXPECT_FALSE(s.m_bExportAllSets || s.m_bWriteCrossSections || s.m_bWriteElementProperties ||
                 s.m_bScaledDisplacements || s.m_bRelativeDisplacements || s.m_bOnlyVisibleElements ||
                 s.m_bCompress || s.m_bUsePassword || s.m_bCreateSignature || s.m_bExportRelativeValues ||
                 s.m_bWriteAsciiDataFiles || s.m_bLocalPositions || s.m_bLocalResults);
    EXPECT_EQ(s.m_iCompressionLevel, 6);
    EXPECT_EQ(writer.GetCaseCount(), 0);
    EXPECT_FALSE(writer.IsPasswordValid());
    // Without an archive nothing is written.
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    // A writer without an archive refuses work through its return values, -1 for the case and
    // false for the text, while Close succeeds with nothing to close.
    EXPECT_EQ(writer.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_FALSE(writer.WriteTextFile(K("notes"), K("text")));
    EXPECT_TRUE(writer.Close());
}

TEST(KRFxExport, MainDocumentHoldsFileInfoAndEmptyLists)
{
    // Zeroed first, so the seconds, which are not set below, are 0. The one-digit values 3, 7, 9
    // and 5 show the padding to two digits, as in 2021-03-07 and 09:05:00.
    KRSystemTime time = {};
    time.iYear = 2021;
    time.iMonth = 3;
    time.iDay = 7;
    time.iHour = 9;
    time.iMinute = 5;
    for (bool bDisplayModelOnly : {true, false})
    {
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        ASSERT_TRUE(KRFxExport::CreateMainDocument(doc.p(), K("Writer 2"), &time, bDisplayModelOnly));
        const zvl::XmlElement* pRoot = doc->getRootElement(zvl::String("KRF"));
        ASSERT_TRUE(pRoot);
        EXPECT_EQ(KRFxExportText(pRoot->getAttributeString(zvl::String("xmlns"), zvl::String())),
                  zvl::XmlDocument::formatNamespaceUri());
        // Starts as true, so that the call itself has to clear it when the attribute is missing.
        bool bFound = true;
        pRoot->getAttributeInt(zvl::String("ID"), -1, &bFound);
        EXPECT_FALSE(bFound);
        std::vector<std::string> children;
        for (const zvl::XmlElement* p = pRoot->firstChildElement(); p; p = p->nextSiblingElement())
            children.push_back(KRFxExportText(p->name()));
        EXPECT_EQ(children, (std::vector<std::string>{"FileInfo", "Cases", "Databases"}));
        // Each child is taken as name=value, so one comparison covers names, values and order. The
        // empty DigitalSignature has to be present as well.
        std::vector<std::string> info;
        for (const zvl::XmlElement* p = pRoot->firstChildElement(zvl::String("FileInfo"))->firstChildElement(); p;
             p = p->nextSiblingElement())
            info.push_back(KRFxExportText(p->name()) + "=" + KRFxExportText(p->valueText()));
        EXPECT_EQ(info, (std::vector<std::string>{"ExportDate=2021-03-07", "ExportTime=09:05:00",
                                                  "ExportApplication=Writer 2", "DigitalSignature=",
                                                  bDisplayModelOnly ? "ExportType=DisplayModelOnly"
                                                                    : "ExportType=FullElementModel"}));
    }
}

TEST(KRFxExport, FirstCaseIsCaseOneOverDatabaseOne)
{
    WriterFrameSet model(WriterModelFile("writer-first-case", 1), {1});
    ASSERT_TRUE(model.Generate());
    for (bool bPolygonModel : {true, false})
    {
        SCOPED_TRACE(bPolygonModel);
        const std::string path = TempPath(bPolygonModel ? "writer-first-dmo.krfx" : "writer-first-fem.krfx");
        KRFxExport writer;
        writer.GetExportSettings()->m_bPolygonModel = bPolygonModel;
        writer.GetExportSettings()->m_sExportApplication = K("Test writer");
        EXPECT_EQ(WriteCase(writer, path, model.frameSet.p()), 1);
        const KRFxExportIndex index = ReadIndex(path);
        ASSERT_EQ(index.cases.size(), 1u);
        // IDs count from 1, and the folder names carry them with three digits: case 1 lies in
        // Case001 and database 1 in Database001.
        EXPECT_EQ(index.cases[0].m_iID, 1);
        EXPECT_EQ(U(index.cases[0].m_sName), "Case 1");
        EXPECT_EQ(U(index.cases[0].m_sFolder), "Case001");
        EXPECT_EQ(index.cases[0].m_iDatabaseID, 1);
        ASSERT_EQ(index.databases.size(), 1u);
        EXPECT_EQ(index.databases[0].m_iID, 1);
        EXPECT_EQ(U(index.databases[0].m_sFolder), "Database001");
        // The polygon model setting comes back as the archive's display-model flag, true in the
        // first pass and false in the second.
        EXPECT_EQ(index.bDisplayModelOnly, bPolygonModel);
        EXPECT_TRUE(EntryExists(path, "Case001\\Case.xml"));
        EXPECT_TRUE(EntryExists(path, "Database001\\Database-TOC.xml"));
    }
}

TEST(KRFxExport, CaseNameDescriptionSnapshotAndUserText)
{
    WriterFrameSet model(WriterModelFile("writer-case-items", 1), {1});
    ASSERT_TRUE(model.Generate());
    const std::string path = TempPath("writer-case-items.krfx");
    KRFxExport writer;
    ASSERT_TRUE(writer.Create(K(path)));
    KRRGBImage snapshot;
    // Width and height differ, so reading back a width of 4 also shows that the two were not
    // exchanged.
    ASSERT_TRUE(snapshot.Alloc(4, 2, true));
    // An empty description writes neither child nor entry; one character
    // writes both.
    writer.GetExportSettings()->m_sCaseName = K("Front view");
    EXPECT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, &snapshot, nullptr), 1);
    // Settings stay on the writer from one case to the next, so the first case's name has to be
    // cleared here. An empty name falls back to one made from the case number, "Case 2".
    writer.GetExportSettings()->m_sCaseName = KRString();
    writer.GetExportSettings()->m_sCaseDescription = K("x");
    EXPECT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(writer.GetCaseCount(), 2);
    struct Text
    {
        const char* name;
        bool bWritten;
    };
    // Empty and blank names are refused. A refusal leaves the writer usable, as the third name is
    // written after two of them.
    for (const Text& t : {Text{"", false}, Text{" \t", false}, Text{"notes", true}})
        EXPECT_EQ(writer.WriteTextFile(K(t.name), K("hello")), t.bWritten) << "'" << t.name << "'";
    ASSERT_TRUE(writer.Close());

    const KRFxExportIndex index = ReadIndex(path);
    ASSERT_EQ(index.cases.size(), 2u);
    EXPECT_EQ(U(index.cases[0].m_sName), "Front view");
    EXPECT_EQ(U(index.cases[1].m_sName), "Case 2");
    EXPECT_TRUE(EntryExists(path, "Case001\\Snapshot.jpeg"));
    EXPECT_FALSE(EntryExists(path, "Case001\\Description.html"));
    EXPECT_TRUE(EntryExists(path, "Case002\\Description.html"));
    EXPECT_TRUE(EntryExists(path, "UserData\\notes.txt"));
    KRFxAccess access;
    ASSERT_TRUE(access.Open(K(path), KR_ZIP_OPEN_READ_ONLY));
    KRString sDescription;
    // Cases are addressed by their ID here: 2 is the entry at index 1 of the list above.
    EXPECT_TRUE(access.GetCaseDescription(2, &sDescription));
    EXPECT_EQ(U(sDescription), "x");
    KRRGBImage read;
    EXPECT_TRUE(access.GetCaseSnapshot(1, &read));
    EXPECT_EQ(read.GetSize().width, 4);
    EXPECT_TRUE(access.Close());
}

TEST(KRFxExport, ArchiveFailuresAreReportedWithTheirCause)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        bool (*run)(KRFxExport&);
        const char* message;
    };
    const Case table[] = {
        {"create in a missing folder",
         [](KRFxExport& w) { return w.Create(K(TempPath("no-such-folder/a.krfx"))); }, "Error creating file."},
        {"open a missing file", [](KRFxExport& w) { return w.Open(K(TempPath("writer-missing.krfx"))); },
         "Cannot open KRFx file"},
    };
    for (const Case& c : table)
    {
        // Made anew for each row, so that a message from the row before cannot satisfy the check.
        Messages messages;
        KRFxExport writer;
        EXPECT_FALSE(c.run(writer)) << c.name;
        EXPECT_TRUE(messages.Has(c.message)) << c.name;
        // The unopened archive object goes with Close.
        EXPECT_TRUE(writer.Close());
        EXPECT_EQ(writer.GetCaseCount(), 0);
    }
}

TEST(KRFxExport, ForcedIdenticalDatabaseKeepsOneArchiveAndOneDatabase)
{
    WriterFrameSet model(WriterModelFile("writer-forced", 2), {1, 2});
    ASSERT_TRUE(model.Generate());
    const std::string path = TempPath("writer-forced.krfx");
    // A file left by an earlier run has to go first, or Open could find it instead of creating
    // one, and the case numbers would not start at 1.
    std::remove(path.c_str());
    KRFxExport writer(true);
    writer.GetExportSettings()->m_bPolygonModel = false;
    // The first Open of a forced identical database creates the file.
    ASSERT_TRUE(writer.Open(K(path)));
    EXPECT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr), 1);
    // This writer already has the file open. Opening the same path again succeeds, and the next
    // case joins the same archive as number 2.
    EXPECT_TRUE(writer.Open(K(path)));
    EXPECT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr), 2);
    {
        Messages messages;
        // Another path is refused as long as the first file is in use. The refusal does not
        // disturb that file: Close succeeds below and both cases are in its index.
        EXPECT_FALSE(writer.Open(K(TempPath("writer-forced-other.krfx"))));
        EXPECT_TRUE(
            messages.Has("Given KRFx file is different from the current one. Cannot save identical database."));
    }
    ASSERT_TRUE(writer.Close());
    const KRFxExportIndex index = ReadIndex(path);
    ASSERT_EQ(index.cases.size(), 2u);
    EXPECT_EQ(index.cases[0].m_iDatabaseID, 1);
    EXPECT_EQ(index.cases[1].m_iDatabaseID, 1);
    // One database is left after two cases of the same two states. It has 3 node blocks, and
    // storing the nodes of the second case again would have raised that number.
    ASSERT_EQ(index.databases.size(), 1u);
    // The second case's parts refer to the first case's blocks.
    EXPECT_EQ(BlockCount(path, 1, KRFX_BLOCK_NODES), 3);
    // Case 2 must be readable by its own number, with both states, although its data was stored by
    // case 1.
    zvl::ref<KRDatabase> second = ReadBack(path, 2);
    ASSERT_TRUE(second.notNull());
    EXPECT_EQ(second->GetNumStates(), 2);
}

TEST(KRFxExport, SecondCaseOfTheSameSourceReusesItsDatabase)
{
    const KRStringArray file = WriterModelFile("writer-reuse", 2);
    WriterFrameSet model(file, {1, 2});
    ASSERT_TRUE(model.Generate());
    // Made with the same arguments as the first model except for the file name, so it is the
    // source that tells the two apart.
    WriterFrameSet other(WriterModelFile("writer-reuse-other", 2), {1, 2});
    ASSERT_TRUE(other.Generate());
    for (bool bPolygonModel : {false, true})
    {
        SCOPED_TRACE(bPolygonModel);
        const std::string path = TempPath(bPolygonModel ? "writer-reuse-dmo.krfx" : "writer-reuse-fem.krfx");
        KRFxExport writer;
        writer.GetExportSettings()->m_bPolygonModel = bPolygonModel;
        ASSERT_TRUE(writer.Create(K(path)));
        EXPECT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr), 1);
        ASSERT_TRUE(writer.Close());
        // Counted after one case as the measure for later: as long as the second case shares the
        // stored blocks, these numbers must not grow.
        const int iNodeBlocks = BlockCount(path, 1, KRFX_BLOCK_NODES);
        const int iElementBlocks = BlockCount(path, 1, KRFX_BLOCK_ELEMENTS);
        // A later writer on the same archive finds database 1 by its source
        // and state records.
        KRFxExport appender;
        appender.GetExportSettings()->m_bPolygonModel = bPolygonModel;
        // Open and not Create, so that the existing case stays and the numbering goes on with 2.
        ASSERT_TRUE(appender.Open(K(path)));
        EXPECT_EQ(appender.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr), 2);
        EXPECT_EQ(appender.AddCase(other.frameSet.p(), nullptr, nullptr, nullptr, nullptr), 3);
        ASSERT_TRUE(appender.Close());
        const KRFxExportIndex index = ReadIndex(path);
        ASSERT_EQ(index.cases.size(), 3u);
        // Sharing is decided for each case: case 2 has the source of case 1 and gets database 1,
        // while case 3 has another source and gets database 2.
        EXPECT_EQ(index.cases[1].m_iDatabaseID, 1);
        EXPECT_EQ(index.cases[2].m_iDatabaseID, 2);
        EXPECT_EQ(U(index.databases[1].m_sFolder), "Database002");
        EXPECT_EQ(BlockCount(path, 1, KRFX_BLOCK_NODES), iNodeBlocks);
        EXPECT_EQ(BlockCount(path, 1, KRFX_BLOCK_ELEMENTS), iElementBlocks);
        for (int iCase : {1, 2, 3})
        {
            zvl::ref<KRDatabase> read = ReadBack(path, iCase);
            ASSERT_TRUE(read.notNull()) << iCase;
            EXPECT_EQ(read->GetNumStates(), 2) << iCase;
            EXPECT_TRUE(StatePart(*read, 2, 2)) << iCase;
        }
    }
}

TEST(KRFxExport, HidingAPartBetweenCasesGivesANewDatabase)
{
    WriterFrameSet model(WriterModelFile("writer-hide", 1), {1});
    ASSERT_TRUE(model.Generate());
    const std::string path = TempPath("writer-hide.krfx");
    KRFxExport writer;
    ASSERT_TRUE(writer.Create(K(path)));
    EXPECT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr), 1);
    // Database 1 was recorded with this part visible. Once the part is hidden the records no
    // longer match, and case 2 has to get database 2.
    model.frameSet->GetPartAttributes(0)->GetPartAttributes().SetVisible(false);
    EXPECT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr), 2);
    // Only the visibility flag of the part differs: with both comparing
    // settings off any database of the source is shared.
    writer.GetExportSettings()->m_bPolygonModel = false;
    writer.GetExportSettings()->m_bVisiblePartsOnly = false;
    EXPECT_EQ(writer.AddCase(model.frameSet.p(), nullptr, nullptr, nullptr, nullptr), 3);
    ASSERT_TRUE(writer.Close());
    const KRFxExportIndex index = ReadIndex(path);
    ASSERT_EQ(index.cases.size(), 3u);
    EXPECT_EQ(index.cases[0].m_iDatabaseID, 1);
    EXPECT_EQ(index.cases[1].m_iDatabaseID, 2);
    // Case 3 has the same hidden part as case 2 and still gets database 1: with the flags left out
    // of the comparison, the source's first database already fits.
    EXPECT_EQ(index.cases[2].m_iDatabaseID, 1);
}

TEST(KRFxExport, CaseWhoseSnapshotFailsIsNotRegistered)
{
    WriterFrameSet model(WriterModelFile("writer-bad-snapshot", 1), {1});
    ASSERT_TRUE(model.Generate());
    const std::string path = TempPath("writer-bad-snapshot.krfx");
    KRFxExport writer;
    ASSERT_TRUE(writer.Create(K(path)));
    // The properties are stored before the snapshot is tried, which gives the abandoned case an
    // entry that can be looked for afterwards.
    zvl::ref<zvl::PropertySetCollection> properties = new zvl::PropertySetCollection;
    // No pixels are allocated for this image, which is what makes writing the snapshot fail.
    const KRRGBImage empty;
    {
        Messages messages;
        EXPECT_EQ(writer.AddCase(model.frameSet.p(), properties.p(), nullptr, &empty, nullptr), -1);
        EXPECT_TRUE(messages.Has("Error writing the snapshot image to the KRFx file."));
    }
    // The count covers registered cases, so it is still 0, while the numbering has moved on: the
    // next case is 2 and not 1.
    EXPECT_EQ(writer.GetCaseCount(), 0);
    // The failed case's folder number is not used again.
    EXPECT_EQ(writer.AddCase(model.frameSet.p(), properties.p(), nullptr, nullptr, nullptr), 2);
    ASSERT_TRUE(writer.Close());
    // What was written before the failure stays in the archive. Case001 has its properties but no
    // Case.xml, and the index does not list it.
    EXPECT_TRUE(EntryExists(path, "Case001\\KRFxProperties.xml"));
    EXPECT_FALSE(EntryExists(path, "Case001\\Case.xml"));
    const KRFxExportIndex index = ReadIndex(path);
    ASSERT_EQ(index.cases.size(), 1u);
    EXPECT_EQ(index.cases[0].m_iID, 2);
}

TEST(KRFxExport, FrameSetWithoutDatabaseWritesNoCase)
{
    const std::string path = TempPath("writer-no-database.krfx");
    KRFxExport writer;
    ASSERT_TRUE(writer.Create(K(path)));
    // The archive is open this time, so the -1 comes from the frame set having no database and not
    // from a writer without an archive.
    zvl::ref<KRFrameSet> frameSet = new KRFrameSet;
    Messages messages;
    EXPECT_EQ(writer.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_TRUE(messages.Has("No database associated with the frameset"));
    // Close still succeeds and leaves an archive whose index can be read and has no cases.
    ASSERT_TRUE(writer.Close());
    EXPECT_TRUE(ReadIndex(path).cases.empty());
}

TEST(KRFxExport, ElementTypeOfASurfacePrimitive)
{
    KRFxExport writer;
    // The argument is the number of nodes of the primitive. Numbers that fit no type, such as 5
    // and 0, give the unknown type and not the nearest one.
    const std::pair<int, KRFEMElementType> table[] = {
        {1, KRFEM_POINTS},      {2, KRFEM_BEAMS},  {3, KRFEM_TRIANGLES},       {4, KRFEM_QUADS},
        {6, KRFEM_TRIANGLES_6}, {8, KRFEM_QUADS_8}, {5, KRFEM_UNKNOWN_ELEMENT}, {0, KRFEM_UNKNOWN_ELEMENT},
    };
    for (const auto& c : table)
        EXPECT_EQ(writer.GetElementType(c.first), c.second) << c.first;
}
