/*
 * Checks how a database of finite element blocks is stored in an archive and read back through an
 * access object. The fixture tests write entries with Create, WriteBlock, WriteTOC or plain text,
 * then parse them with a second database object, so what is checked has passed through the archive
 * and not through memory. Parse is exercised both with a table of contents and, when there is
 * none, by a scan of the database's folder. The block store is tested on its own, with blocks that
 * have no database, for order, replacement and reference counts. Refusals are told apart by their
 * message text, so a changed wording breaks these tests.
 */
#include "KRFxDatabaseTestSupport.h"

#include "KRFx/KROKRFxBlockDB.h"
#include "KRFx/KROKRFxInfoDatabase.h"

#include "zvlArray.h"

#include <gtest/gtest.h>

#include <string>

using namespace krfxtest;

namespace {

std::string KRFxDbEntryText(KRFxAccess& access, const std::string& name)
{
    return ReadText(access, name);
}

// Writes a database document and a table of contents of the given children.
void KRFxWriteDatabase(KRFxAccess& access, const std::string& folder, int iID, const std::string& tocBody)
{
    // ASSERT_TRUE leaves only this helper when it fails; the calling test runs on and will
    // probably fail again at its Parse.
    ASSERT_TRUE(WriteText(access, folder + "\\Database.xml",
                          "<Database ID=\"" + std::to_string(iID) + "\" Folder=\"" + folder + "\"/>", true));
    // An empty body leaves the table of contents out altogether, which makes Parse scan the folder
    // instead.
    if (!tocBody.empty())
    {
        ASSERT_TRUE(WriteText(access, folder + "\\Database-TOC.xml",
                              "<DatabaseTOC DatabaseID=\"" + std::to_string(iID) + "\">" + tocBody + "</DatabaseTOC>",
                              true));
    }
}

} // namespace

TEST_F(DatabaseFixture, CreateWritesDocumentAndRefusesIdInUse)
{
    KRFxDatabase db(&m_access);
    ASSERT_TRUE(db.Create(K("Model"), 7, K("source.odb"), KRFEM_SIMULATION_THERMAL, KRFEM_SOLUTION_TRANSIENT,
                          K("About it")));
    // The number in the folder name is padded to three digits and never cut: ID 7 gives
    // Database007, ID 1234 below gives Database1234.
    EXPECT_EQ(U(db.GetFolder()), "Database007");
    const std::string text = KRFxDbEntryText(m_access, "Database007\\Database.xml");
    EXPECT_NE(text.find("ID=\"7\" Name=\"Model\" Folder=\"Database007\" SourceName=\"source.odb\" "
                        "SimulationType=\"Thermal\" SolutionType=\"Transient\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<Description>About it</Description>"), std::string::npos) << text;
    EXPECT_EQ(db.GetNumBlocks(KRFX_BLOCK_NODES), 0);
    EXPECT_EQ(db.GetBlockByID(KRFX_BLOCK_NODES, 1), nullptr);
    // A new database hands out IDs from 1 for every kind, unlike the bare block store, which
    // answers 0 for a kind it holds nothing of.
    for (int t = 0; t < KRFX_NUM_BLOCK_TYPES; ++t) EXPECT_EQ(db.GetNextUnusedBlockID(static_cast<KRFxBlockType>(t)), 1);

    // This second object shares just the access with the first, so the refusal has to come from
    // what was recorded through it and not from the first object's members.
    KRFxDatabase again(&m_access);
    Messages messages;
    EXPECT_FALSE(again.Create(K("Other"), 7, K(""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, K("")));
    EXPECT_TRUE(messages.Has("Database with ID=7 already exists"));

    KRFxDatabase big(&m_access);
    ASSERT_TRUE(big.Create(K("Big"), 1234, K(""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, K("")));
    EXPECT_EQ(U(big.GetFolder()), "Database1234");
}

TEST_F(DatabaseFixture, WrittenBlocksParseBackFromTheTableOfContents)
{
    KRFxDatabase db(&m_access);
    ASSERT_TRUE(db.Create(K("Model"), 1, K(""), KRFEM_SIMULATION_STRUCTURAL, KRFEM_SOLUTION_STATIC, K("")));
    // Written out of order on purpose: the parsed blocks must come back ascending, as 1, 2, 3.
    for (int iID : {3, 1, 2})
    {
        zvl::ref<TestIntBlock> block = new TestIntBlock(&db, iID);
        // The number of values and the values both depend on the ID: block 2 holds 20 and 21,
        // which the reader at the end of this test looks for.
        for (int k = 0; k < iID; ++k) block->m_aiValues.AddGrow(10 * iID + k);
        ASSERT_TRUE(block->WriteBlock());
    }
    // A block of another kind with a higher ID. Kinds are numbered apart, so the next free node ID
    // below is 4, not 6.
    zvl::ref<TestIntBlock> result = new TestIntBlock(&db, 5, KRFX_BLOCK_RESULTS);
    ASSERT_TRUE(result->WriteBlock());
    // The blocks were never added to the database by a call here; making them with it and writing
    // them is enough for the table of contents to list them.
    ASSERT_TRUE(db.WriteTOC());
    const std::string toc = KRFxDbEntryText(m_access, "Database001\\Database-TOC.xml");
    EXPECT_NE(toc.find("<DatabaseTOC xmlns="), std::string::npos) << toc;
    EXPECT_NE(toc.find("DatabaseID=\"1\""), std::string::npos) << toc;
    // File names carry the ID padded to four digits, and their path is relative to the database's
    // folder.
    EXPECT_NE(toc.find("<Nodes ID=\"3\" File=\"Nodes\\Nodes0003.xml\" />"), std::string::npos) << toc;
    EXPECT_NE(KRFxDbEntryText(m_access, "Database001\\Nodes\\Nodes0002.xml").find("<Nodes xmlns="), std::string::npos);

    KRFxDatabase parsed(&m_access);
    ASSERT_TRUE(parsed.Parse(K("Database001\\Database.xml"), nullptr));
    EXPECT_EQ(parsed.GetID(), 1);
    EXPECT_EQ(parsed.GetSimulationType(), KRFEM_SIMULATION_STRUCTURAL);
    ASSERT_EQ(parsed.GetNumBlocks(KRFX_BLOCK_NODES), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(parsed.GetBlockByIndex(KRFX_BLOCK_NODES, i)->GetID(), i + 1);
    // Three blocks have positions 0 to 2; a position past the end gives null, not a failure.
    EXPECT_EQ(parsed.GetBlockByIndex(KRFX_BLOCK_NODES, 3), nullptr);
    EXPECT_EQ(parsed.GetNumBlocks(KRFX_BLOCK_RESULTS), 1);
    EXPECT_EQ(parsed.GetNextUnusedBlockID(KRFX_BLOCK_NODES), 4);
    // Parsed blocks are of their kind's class: the node block refuses the
    // test block's int entry as node coordinates.
    KRFxBlock* pNodes = parsed.GetBlockByID(KRFX_BLOCK_NODES, 2);
    ASSERT_NE(pNodes, nullptr);
    EXPECT_EQ(U(pNodes->GetXmlFilename()), "Nodes\\Nodes0002.xml");
    Messages messages;
    EXPECT_FALSE(pNodes->ReadBlock());
    EXPECT_TRUE(messages.Has("Error reading node data"));

    // The test block reads what was written, once until freed.
    zvl::ref<TestIntBlock> reader = new TestIntBlock(&parsed, 2);
    // A block made by hand knows its ID but not its document, so the name is taken over from the
    // parsed block before reading.
    reader->SetFilename(pNodes->GetXmlFilename());
    ASSERT_TRUE(reader->ReadBlock());
    ASSERT_TRUE(reader->ReadBlock());
    EXPECT_EQ(reader->m_iReads, 1);
    ASSERT_EQ(reader->m_aiValues.GetNumItems(), 2);
    EXPECT_EQ(reader->m_aiValues[1], 21);
    reader->FreeBlock();
    ASSERT_TRUE(reader->ReadBlock());
    EXPECT_EQ(reader->m_iReads, 2);
}

TEST_F(DatabaseFixture, ScanWithoutTableOfContentsFindsBlockDocuments)
{
    KRFxWriteDatabase(m_access, "Database002", 2, "");
    // This and the next entry differ from the database's own documents in case only. Both hold a
    // Nodes root, so a scan that compared those names exactly would count three node blocks
    // instead of one.
    ASSERT_TRUE(WriteText(m_access, "Database002\\DATABASE.XML", "<Nodes ID=\"9\"/>"));
    ASSERT_TRUE(WriteText(m_access, "Database002\\database-toc.xml", "<Nodes ID=\"8\"/>"));
    ASSERT_TRUE(WriteText(m_access, "Database002\\Nodes\\Nodes0004.xml", "<Nodes ID=\"4\"/>"));
    // The scan goes down into nested folders and accepts the extension in any case.
    ASSERT_TRUE(WriteText(m_access, "Database002\\Deep\\More\\el.XML", "<Elements ID=\"1\"/>"));
    // A root that is no block kind is passed over without failing the scan; the .dat entry after
    // it is skipped for its extension although its text is a valid block.
    ASSERT_TRUE(WriteText(m_access, "Database002\\other.xml", "<NotABlock ID=\"1\"/>"));
    ASSERT_TRUE(WriteText(m_access, "Database002\\data.dat", "<Nodes ID=\"5\"/>"));
    // This folder's name starts with Database002. Matching by bare prefix, without the separator,
    // would bring node block 6 into the wrong database.
    ASSERT_TRUE(WriteText(m_access, "Database0020\\Nodes\\Nodes0006.xml", "<Nodes ID=\"6\"/>"));
    KRFxDatabase db(&m_access);
    ASSERT_TRUE(db.Parse(K("Database002\\Database.xml"), nullptr));
    ASSERT_EQ(db.GetNumBlocks(KRFX_BLOCK_NODES), 1);
    EXPECT_EQ(U(db.GetBlockByID(KRFX_BLOCK_NODES, 4)->GetXmlFilename()), "Nodes\\Nodes0004.xml");
    ASSERT_EQ(db.GetNumBlocks(KRFX_BLOCK_ELEMENTS), 1);
    EXPECT_EQ(U(db.GetBlockByID(KRFX_BLOCK_ELEMENTS, 1)->GetXmlFilename()), "Deep\\More\\el.XML");
    // The table of contents written afterwards lists what the scan found.
    ASSERT_TRUE(db.WriteTOC());
    KRFxDatabase again(&m_access);
    ASSERT_TRUE(again.Parse(K("Database002\\Database.xml"), nullptr));
    EXPECT_EQ(again.GetNumBlocks(KRFX_BLOCK_NODES), 1);
    EXPECT_EQ(again.GetNumBlocks(KRFX_BLOCK_ELEMENTS), 1);

    ASSERT_TRUE(WriteText(m_access, "Database003\\Database.xml", "<Database ID=\"3\" Folder=\"Database003\"/>"));
    // A missing ID reads as -1. Unlike an unknown root, a known kind with an invalid ID fails the
    // whole Parse.
    ASSERT_TRUE(WriteText(m_access, "Database003\\n.xml", "<Nodes/>"));
    Messages messages;
    KRFxDatabase bad(&m_access);
    EXPECT_FALSE(bad.Parse(K("Database003\\Database.xml"), nullptr));
    EXPECT_TRUE(messages.Has("Invalid ID specified for block (type 'Nodes', ID -1)"));
}

TEST_F(DatabaseFixture, ParseRefusalsNameTheirCheck)
{
    struct Case
    {
        const char* database;
        // Null in database stands for a valid document with ID 4; null in toc writes none, so an
        // entry from an earlier row would stay. The rows without one therefore come first.
        const char* toc;
        const char* message;
    };
    // The rows follow the order of the checks. The kind 'nodes' fails because names are matched by
    // exact case, while 'Texture' passes that check and is refused only when its block is to be
    // made.
    const Case cases[] = {
        {"<Other/>", nullptr, "Illegal root element in database.xml file."},
        {"<Database Folder=\"Database004\"/>", nullptr, "Invalid Database ID -1 specified"},
        {"<Database ID=\"4\" Folder=\" \t\"/>", nullptr, "Invalid Database Folder, is blank."},
        {nullptr, "<Other/>", "Illegal root element in database TOC file."},
        {nullptr, "<DatabaseTOC DatabaseID=\"5\"/>", "Illegal database ID in TOC file."},
        {nullptr, "<DatabaseTOC DatabaseID=\"4\"><Nodes ID=\"1\"/></DatabaseTOC>", "No filename specified for block."},
        {nullptr, "<DatabaseTOC DatabaseID=\"4\"><Nodes ID=\"-2\" File=\"a\"/></DatabaseTOC>",
         "Invalid ID -2 specified for block"},
        {nullptr, "<DatabaseTOC DatabaseID=\"4\"><nodes ID=\"1\" File=\"a\"/></DatabaseTOC>",
         "Invalid block type 'nodes' specified"},
        {nullptr, "<DatabaseTOC DatabaseID=\"4\"><Texture ID=\"1\" File=\"a\"/></DatabaseTOC>",
         "Error create block (type 'Texture', ID 1)"},
    };
    for (const Case& c : cases)
    {
        // Rewritten for every row, so that a broken document from one row cannot cause the refusal
        // expected of the next.
        ASSERT_TRUE(WriteText(m_access, "Database004\\Database.xml",
                              c.database ? c.database : "<Database ID=\"4\" Folder=\"Database004\"/>", true));
        if (c.toc)
        {
            ASSERT_TRUE(WriteText(m_access, "Database004\\Database-TOC.xml", c.toc, true));
        }
        // A fresh collector for each row keeps a message of an earlier row from satisfying this
        // one.
        Messages messages;
        KRFxDatabase db(&m_access);
        EXPECT_FALSE(db.Parse(K("Database004\\Database.xml"), nullptr)) << c.message;
        EXPECT_TRUE(messages.Has(c.message)) << c.message;
    }
    Messages messages;
    KRFxDatabase db(&m_access);
    EXPECT_FALSE(db.Parse(K("Nowhere\\Database.xml"), nullptr));
    EXPECT_TRUE(messages.Has("Database Xml file not found."));
}

TEST_F(DatabaseFixture, DuplicateTocEntriesKeepTheLastBlockAndBothEntries)
{
    // Two entries with the same kind and ID: Parse keeps one block, the later one, but WriteTOC
    // still writes both entries. The written table is thus not simply a list of the blocks held.
    KRFxWriteDatabase(m_access, "Database001", 1,
                      "<Nodes ID=\"2\" File=\"first.xml\"/><Nodes ID=\"2\" File=\"second.xml\"/>");
    KRFxDatabase db(&m_access);
    ASSERT_TRUE(db.Parse(K("Database001\\Database.xml"), nullptr));
    ASSERT_EQ(db.GetNumBlocks(KRFX_BLOCK_NODES), 1);
    EXPECT_EQ(U(db.GetBlockByID(KRFX_BLOCK_NODES, 2)->GetXmlFilename()), "second.xml");
    ASSERT_TRUE(db.WriteTOC());
    const std::string toc = KRFxDbEntryText(m_access, "Database001\\Database-TOC.xml");
    EXPECT_NE(toc.find("first.xml"), std::string::npos);
    EXPECT_NE(toc.find("second.xml"), std::string::npos);
}

TEST_F(DatabaseFixture, FileReferencesCarryExtensionAndDefaults)
{
    KRFxDatabase db(&m_access);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = doc->createRootElement(zvl::String("Nodes"), 1, zvl::String());
    // The names are given without extension; it is added here according to the setting in force,
    // .dat by default.
    ASSERT_TRUE(db.AddFile(pRoot, K("Nodes\\Nodes0001"), 12, K("Nodes\\Nodes0001-IDs")));
    // Affects only references added afterwards: the first one still reads back as .dat below, the
    // Extra one as .txt.
    db.SetWriteASCIIDataFiles(true);
    ASSERT_TRUE(db.AddFileInfo(pRoot, K("Extra"), K("Nodes\\Nodes0001-Extra"), 3));
    EXPECT_FALSE(db.AddFile(nullptr, K("x"), 1, K("")));
    KRString sFile, sIDs;
    int iCount = 0;
    ASSERT_TRUE(db.GetFile(pRoot, &sFile, &iCount, &sIDs));
    EXPECT_EQ(U(sFile), "Nodes\\Nodes0001.dat");
    EXPECT_EQ(U(sIDs), "Nodes\\Nodes0001-IDs.dat");
    EXPECT_EQ(iCount, 12);
    ASSERT_TRUE(db.GetFileInfo(pRoot, K("Extra"), &sFile, &iCount));
    EXPECT_EQ(U(sFile), "Nodes\\Nodes0001-Extra.txt");
    EXPECT_EQ(iCount, 3);

    zvl::XmlElement* pBare = pRoot->addChildElement(zvl::String("Bare"), zvl::String());
    pBare->addChildElement(zvl::String("File"), zvl::String())->setAttributeString(zvl::String("Filename"), zvl::String("a.dat"));
    // A reference without a count is valid and gives -1, which sets it apart from a count of 0.
    // The IDs output may be null.
    ASSERT_TRUE(db.GetFile(pBare, &sFile, &iCount, nullptr));
    EXPECT_EQ(iCount, -1);
    zvl::XmlElement* pBlank = pRoot->addChildElement(zvl::String("Blank"), zvl::String());
    // A file name of blanks counts as missing, so GetFile fails although the File element is
    // there.
    pBlank->addChildElement(zvl::String("File"), zvl::String())->setAttributeString(zvl::String("Filename"), zvl::String(" "));
    EXPECT_FALSE(db.GetFile(pBlank, &sFile, &iCount, nullptr));
    EXPECT_FALSE(db.GetFileInfo(pRoot, K("Missing"), &sFile, &iCount));
}

TEST_F(DatabaseFixture, WriteTocBeforeCreateFailsQuietly)
{
    KRFxDatabase db(&m_access);
    Messages messages;
    // Failure is told by the return value alone; no message may be issued.
    EXPECT_FALSE(db.WriteTOC());
    EXPECT_EQ(messages.Count(), 0u);
}

TEST(KRFxDatabaseNamesTest, KindNamesAreExactAndBounded)
{
    EXPECT_EQ(KRFxDatabase::GetBlockType(K("Nodes")), KRFX_BLOCK_NODES);
    EXPECT_EQ(KRFxDatabase::GetBlockType(K("PrecomputedIsovolume")), KRFX_BLOCK_PRECOMPUTED_ISOVOLUME);
    // Lookup is by the whole name in exact case, so neither another case nor the shortened 'Node'
    // finds the kind.
    EXPECT_EQ(KRFxDatabase::GetBlockType(K("NODES")), KRFX_BLOCK_INVALID);
    EXPECT_EQ(KRFxDatabase::GetBlockType(K("")), KRFX_BLOCK_INVALID);
    EXPECT_EQ(KRFxDatabase::GetBlockType(K("Node")), KRFX_BLOCK_INVALID);
    EXPECT_STREQ(KRFxDatabase::GetBlockElementName(KRFX_BLOCK_GEOMETRY_INFO), "GeometryInfo");
    // Values outside the kinds, above or below, give a fixed name, so the result can be used
    // without a null check.
    EXPECT_STREQ(KRFxDatabase::GetBlockElementName(static_cast<KRFxBlockType>(23)), "INVALID_BLOCK");
    EXPECT_STREQ(KRFxDatabase::GetBlockElementName(static_cast<KRFxBlockType>(-1)), "INVALID_BLOCK");
    for (int t = 0; t < KRFX_NUM_BLOCK_TYPES; ++t)
    {
        // The table is indexed by the kind's value, so its rows must stay in the order of the
        // enumeration; a kind added to one must be added at the same place in the other.
        EXPECT_EQ(sg_KRFxBlocks[t].eType, t);
        EXPECT_EQ(KRFxDatabase::GetBlockType(K(sg_KRFxBlocks[t].szElementName)), t);
    }
}

TEST(KRFxBlockDBTest, KeepsEachKindAscendingAndFindsByIdAndPosition)
{
    KRFxBlockDB store;
    for (int iID : {5, 1, 9})
    {
        // This reference ends with each pass, after which only the store's own keeps the block
        // alive.
        zvl::ref<TestIntBlock> block = new TestIntBlock(nullptr, iID);
        bool bReplaced = false;
        ASSERT_TRUE(store.AddBlock(block.p(), &bReplaced));
        EXPECT_FALSE(bReplaced);
    }
    // The IDs now stand as 1, 5, 9, so ID 5 is at position 1.
    EXPECT_EQ(store.GetBlockIndex(KRFX_BLOCK_NODES, 5), 1);
    EXPECT_EQ(store.GetBlockIndex(KRFX_BLOCK_NODES, 4), -1);
    // The position a new ID would take: 4 goes before 5 at position 1, 10 at the end, 0 at the
    // front. An ID already held has none, so 9 gives -1.
    EXPECT_EQ(store.GetInsertionIndex(KRFX_BLOCK_NODES, 4), 1);
    EXPECT_EQ(store.GetInsertionIndex(KRFX_BLOCK_NODES, 10), 3);
    EXPECT_EQ(store.GetInsertionIndex(KRFX_BLOCK_NODES, 0), 0);
    EXPECT_EQ(store.GetInsertionIndex(KRFX_BLOCK_NODES, 9), -1);
    // One more than the highest ID, 9 + 1 = 10; the gap at 2 is not filled.
    EXPECT_EQ(store.GetUnusedBlockID(KRFX_BLOCK_NODES), 10);
    EXPECT_EQ(store.GetUnusedBlockID(KRFX_BLOCK_SET), 0);

    zvl::ref<TestIntBlock> other = new TestIntBlock(nullptr, 5);
    bool bReplaced = false;
    ASSERT_TRUE(store.AddBlock(other.p(), &bReplaced));
    EXPECT_TRUE(bReplaced);
    EXPECT_EQ(store.GetBlockByID(KRFX_BLOCK_NODES, 5), other.p());
    // One reference is held by this test and one by the store; after Reset only the test's is
    // left.
    EXPECT_EQ(other->refCount(), 2);

    zvl::ref<TestIntBlock> set = new TestIntBlock(nullptr, 0, KRFX_BLOCK_SET);
    ASSERT_TRUE(store.AddBlock(set.p(), nullptr));
    EXPECT_EQ(store.GetNumBlocks(), 4);
    // Positions without a kind run on across kinds: the three nodes take 0 to 2 and the set 3,
    // while position 3 among the nodes alone is null.
    EXPECT_EQ(store.GetBlock(3), set.p());
    EXPECT_EQ(store.GetBlock(4), nullptr);
    EXPECT_EQ(store.GetBlock(KRFX_BLOCK_NODES, 3), nullptr);
    EXPECT_FALSE(store.AddBlock(nullptr, nullptr));
    store.Reset();
    EXPECT_EQ(other->refCount(), 1);
    EXPECT_EQ(store.GetNumBlocks(), 0);
}

TEST(KRFxBlockDBTest, DirectChecksAndSearchAgreeForGaplessAndGappedIds)
{
    // IDs from 0 and from 1 without gaps are found directly; with gaps by search.
    for (int iFirst : {0, 1})
    {
        KRFxBlockDB store;
        // The temporary reference lives until the end of the statement, long enough for the store
        // to take its own.
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(store.AddBlock(zvl::ref<TestIntBlock>(new TestIntBlock(nullptr, iFirst + i)).p(), nullptr));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(store.GetBlockIndex(KRFX_BLOCK_NODES, iFirst + i), i);
        // One past the last ID, and -1 below, must not be taken for a position: counting from 0,
        // ID 5 would point just behind the five blocks.
        EXPECT_EQ(store.GetBlockIndex(KRFX_BLOCK_NODES, iFirst + 5), -1);
        EXPECT_EQ(store.GetBlockIndex(KRFX_BLOCK_NODES, -1), -1);
    }
}

TEST(KRFxBlockDBTest, DeferredAdditionsSortAndKeepTheLastOfEqualIds)
{
    KRFxBlockDB store;
    zvl::ref<TestIntBlock> first = new TestIntBlock(nullptr, 3);
    zvl::ref<TestIntBlock> last = new TestIntBlock(nullptr, 3);
    // Deferred blocks may come in any order: 7, 2, 3, 3 are added here and read back as 2, 3, 7.
    for (int iID : {7, 2})
        EXPECT_TRUE(store.AddBlockDeferred(zvl::ref<TestIntBlock>(new TestIntBlock(nullptr, iID)).p()));
    EXPECT_TRUE(store.AddBlockDeferred(first.p()));
    EXPECT_TRUE(store.AddBlockDeferred(last.p()));
    ASSERT_EQ(store.GetNumBlocksByType(KRFX_BLOCK_NODES), 3);
    EXPECT_EQ(store.GetBlock(KRFX_BLOCK_NODES, 0)->GetID(), 2);
    EXPECT_EQ(store.GetBlock(KRFX_BLOCK_NODES, 1), last.p());
    EXPECT_EQ(store.GetBlock(KRFX_BLOCK_NODES, 2)->GetID(), 7);
    // The store has let go of the earlier block with ID 3, leaving only this test's reference.
    EXPECT_EQ(first->refCount(), 1);
}

TEST_F(DatabaseFixture, ParseTakesDefaultsForMissingTypesAndEmptyDescription)
{
    // No SimulationType, an empty Description and no block documents: none of these fails Parse,
    // and the missing type becomes OTHER.
    ASSERT_TRUE(WriteText(m_access, "Database009\\Database.xml",
                          "<Database ID=\"9\" Folder=\"Database009\" SolutionType=\"Buckling\"><Description/></Database>"));
    KRFxDatabase db(&m_access);
    ASSERT_TRUE(db.Parse(K("Database009\\Database.xml"), nullptr));
    EXPECT_EQ(db.GetSimulationType(), KRFEM_SIMULATION_OTHER);
    EXPECT_EQ(db.GetSolutionType(), KRFEM_SOLUTION_BUCKLING);
    EXPECT_TRUE(db.GetDescription().IsEmpty());
    EXPECT_EQ(db.GetNumBlocks(KRFX_BLOCK_NODES), 0);
}

TEST(KRFxDatabaseCreateTest, NeedsAReadableMainDocument)
{
    KRFxAccess access;
    // A new archive without a main document. Create must refuse and also leave no database
    // document behind, which the archive lookup below checks.
    ASSERT_TRUE(access.Open(K(TempPath("nomain.krfx")), KR_ZIP_CREATE));
    Messages messages;
    KRFxDatabase db(&access);
    EXPECT_FALSE(db.Create(K("M"), 1, K(""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, K("")));
    EXPECT_TRUE(messages.Has("File structure error."));
    EXPECT_FALSE(access.IsFileInArchive(K("Database001\\Database.xml")));
    EXPECT_TRUE(access.Close());

    // Read-only: the lookup works, storing the database document does not.
    ASSERT_TRUE(access.Open(K(TempPath("readonly.krfx")), KR_ZIP_CREATE));
    // Stored so that Create gets past the check for the main document and fails only at writing.
    ASSERT_TRUE(access.WriteMainDocumentFile(*KRFxAccess::CreateMainDocument(K("Test"), nullptr)));
    ASSERT_TRUE(access.Close());
    ASSERT_TRUE(access.Open(K(TempPath("readonly.krfx")), KR_ZIP_OPEN_READ_ONLY));
    KRFxDatabase readOnly(&access);
    EXPECT_FALSE(readOnly.Create(K("M"), 1, K(""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, K("")));
    EXPECT_TRUE(messages.Has("Error adding database."));
    EXPECT_TRUE(access.Close());
}
