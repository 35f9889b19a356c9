/*
 * Covers what the block classes share: creation by kind, file names, the texts for enumeration
 * values, and writing and reading through a database. The first tests need no database and pass
 * null for it. The others use the fixture's archive, where a block is stored in the folder of its
 * database and is checked on reading against the kind and ID it was created with. The last test
 * goes the full way: create blocks, write them, write the table of contents, parse it with a
 * second database object and read the blocks from there.
 */
#include "../KRFx/KRFxDatabaseTestSupport.h"

#include "KRFx/KROKRFxBlock.h"
#include "KRFxBlocks/KROKRFxPositionResultValuesBlock.h"

#include <gtest/gtest.h>

using namespace krfxtest;

TEST(KRFxBlockTest, FactoryKeepsKindAndIdOrRefusesKindsWithoutClass)
{
    ContinueOnAssert keepGoing;
    // Runs from one below the first kind to one past the last, so both ends of the range are
    // tested along with the kinds that have no class.
    for (int t = -1; t <= KRFX_NUM_BLOCK_TYPES; ++t)
    {
        const bool bNoClass = t < 0 || t >= KRFX_NUM_BLOCK_TYPES || t == 6 || t == 7 || t == 9 || t == 13;
        zvl::ref<KRFxBlock> block = KRFxBlock::CreateBlock(static_cast<KRFxBlockType>(t), nullptr, 42);
        if (bNoClass)
        {
            // A kind without a class gives a null reference, so callers have to test the result
            // before using it.
            EXPECT_TRUE(block.isNull()) << t;
            continue;
        }
        ASSERT_TRUE(block.notNull()) << t;
        EXPECT_EQ(block->GetType(), t);
        EXPECT_EQ(block->GetID(), 42);
        // Creating a block reads nothing; content and meta data are loaded by separate calls.
        EXPECT_FALSE(block->IsRead());
        // Sets, results and transformation results read their meta data from
        // their document, which needs a database.
        EXPECT_EQ(block->ReadMetaData(), t != KRFX_BLOCK_SET && t != KRFX_BLOCK_RESULTS &&
                                             t != KRFX_BLOCK_TRANSFORMATION_RESULTS)
            << t;
        // The flag is set even for the three kinds whose ReadMetaData just returned false. It says
        // that reading was attempted, not that it succeeded.
        EXPECT_TRUE(block->IsMetaDataRead());
    }
}

// The name is the kind as folder, then the kind again followed by the ID. Four digits are a
// minimum: 7 becomes 0007, while 10000 keeps its five digits.
TEST(KRFxBlockTest, BaseFileNamePadsIdToFourDigits)
{
    EXPECT_EQ(U(TestIntBlock(nullptr, 1, KRFX_BLOCK_ELEMENTS).BaseFilename()), "Elements\\Elements0001");
    EXPECT_EQ(U(TestIntBlock(nullptr, 10000, KRFX_BLOCK_INDEXED_FACE_SET).BaseFilename()),
              "IndexedFaceSet\\IndexedFaceSet10000");
    EXPECT_EQ(U(TestIntBlock(nullptr, 7, KRFX_BLOCK_RESULTS).BaseFilename()), "Results\\Results0007");
}

TEST(KRFxBlockTest, EnumerationTextsReadInAnyCaseWithFallbacks)
{
    // One text is given to four parsers, and the numbers are the values expected from them. A text
    // that a parser does not know gives its fallback: 99 for mapping and derive operation, 1 for
    // result type and 0 for strain.
    struct ReadCase
    {
        const char* text;
        int mapping;
        int result;
        int strain;
        int derive;
    };
    // Matching ignores letter case but otherwise takes the whole text: "element" gives mapping 2
    // and result 6, while "Elements" falls back in all four. "Displacement" is a result type and
    // "displacement vector" a derive operation, so neither is accepted as a short form of the
    // other.
    const ReadCase cases[] = {
        {"surface", 4, 1, 0, 99},        {"POLYGON", 2, 1, 0, 99},       {"PolygonNode", 3, 1, 0, 99},
        {"SURFACENODE", 99, 1, 0, 99},   {"Elements", 99, 1, 0, 99},     {"element", 2, 6, 0, 99},
        {"", 99, 1, 0, 99},              {"standard", 99, 1, 2, 99},     {"Unknown", 99, 1, 0, 99},
        {"von mises", 99, 1, 0, 11},     {"XComponent", 99, 1, 0, 99},   {"none", 99, 1, 0, 0},
        {"displacement vector", 99, 1, 0, 18}, {"Displacement", 99, 3, 0, 99}, {" Node", 99, 1, 0, 99},
    };
    for (const ReadCase& c : cases)
    {
        EXPECT_EQ(KRFxBlock::GetMappingType(K(c.text)), c.mapping) << c.text;
        EXPECT_EQ(KRFxBlock::GetResultType(K(c.text)), c.result) << c.text;
        EXPECT_EQ(KRFxBlock::GetStrainType(K(c.text)), c.strain) << c.text;
        EXPECT_EQ(KRFxBlock::GetDeriveOperation(K(c.text)), c.derive) << c.text;
    }
    // The same names are overloaded to turn a value into its text. Values outside the enumeration
    // give "Unknown", except for the strain type, where they give "None".
    EXPECT_EQ(U(KRFxBlock::GetMappingType(KRFEM_RESMAPPING_UNKNOWN)), "Unknown");
    EXPECT_EQ(U(KRFxBlock::GetMappingType(KRFEM_RESMAPPING_ELEMENT_NODES)), "ElementNode");
    EXPECT_EQ(U(KRFxBlock::GetResultType(static_cast<KRFEMResultType>(7))), "Unknown");
    EXPECT_EQ(U(KRFxBlock::GetResultType(KRFEM_RESTYPE_NONE)), "None");
    EXPECT_EQ(U(KRFxBlock::GetStrainType(static_cast<KRFEMStrainType>(5))), "None");
    EXPECT_EQ(U(KRFxBlock::GetDeriveOperation(KRFEM_DERIVE_PRINCIPAL_DIR_2)), "2nd Principal Vector");
    EXPECT_EQ(U(KRFxBlock::GetDeriveOperation(static_cast<KRFEMResultDeriveOperation>(40))), "Unknown");
    // Every written text reads back as its value.
    for (int d = 0; d <= 18; ++d)
        EXPECT_EQ(KRFxBlock::GetDeriveOperation(KRFxBlock::GetDeriveOperation(static_cast<KRFEMResultDeriveOperation>(d))), d);
}

// Reading compares the document's root element and ID with the block, so a file that belongs to
// another block is refused instead of loaded.
TEST_F(DatabaseFixture, BlockDocumentMustNameItsKindAndId)
{
    KRFxDatabase db(&m_access);
    ASSERT_TRUE(db.Create(K("M"), 1, K(""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, K("")));
    struct Case
    {
        const char* text;
        const char* message;
    };
    // The second case has no ID attribute, which is read as -1 and so fails the same comparison as
    // a wrong number.
    const Case cases[] = {
        {"<Nodes ID=\"1\"/>", "Illegal root element in Elements block Xml 'b.xml'"},
        {"<Elements/>", "Elements block ID -1 in 'b.xml' does not match ID 1 in Database-TOC"},
        {"<Elements ID=\"2\"/>", "Elements block ID 2 in 'b.xml' does not match ID 1 in Database-TOC"},
    };
    for (const Case& c : cases)
    {
        // The flag lets each round replace the entry of the round before. The block's file name is
        // relative to the database folder, so "b.xml" is found as Database001\b.xml.
        ASSERT_TRUE(WriteText(m_access, "Database001\\b.xml", c.text, true));
        // A new block per round keeps the state of a failed read out of the next case.
        zvl::ref<TestIntBlock> block = new TestIntBlock(&db, 1, KRFX_BLOCK_ELEMENTS);
        block->SetFilename(K("b.xml"));
        Messages messages;
        EXPECT_FALSE(block->ReadBlock()) << c.text;
        EXPECT_TRUE(messages.Has(c.message)) << c.text;
    }
}

// A block can be written into a database other than its own. The target decides the folder, and
// the block keeps its ID 3 in the file name.
TEST_F(DatabaseFixture, WriteBlockIntoAnotherDatabaseRestoresItsOwn)
{
    KRFxDatabase first(&m_access);
    ASSERT_TRUE(first.Create(K("A"), 1, K(""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, K("")));
    KRFxDatabase second(&m_access);
    ASSERT_TRUE(second.Create(K("B"), 2, K(""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, K("")));
    zvl::ref<TestIntBlock> block = new TestIntBlock(&first, 3);
    block->m_aiValues.AddGrow(1);
    ASSERT_TRUE(block->WriteBlock(&second));
    EXPECT_TRUE(m_access.IsFileInArchive(K("Database002\\Nodes\\Nodes0003.xml")));
    EXPECT_FALSE(m_access.IsFileInArchive(K("Database001\\Nodes\\Nodes0003.xml")));
    // Without an argument the block writes to its own database. Had the call before left the
    // second one in place, this write would go to Database002 and the next check would fail.
    ASSERT_TRUE(block->WriteBlock());
    EXPECT_TRUE(m_access.IsFileInArchive(K("Database001\\Nodes\\Nodes0003.xml")));
}

// The store makes the block classes for the transformation, position,
// precomputed-feature, cross-section and 2D plot kinds: each written block
// parses back from the table of contents and reads through its class.
TEST_F(DatabaseFixture, FeatureKindsParseBackAndReadThroughTheirClasses)
{
    const KRFxBlockType aeKinds[] = {KRFX_BLOCK_CROSS_SECTIONS,
                                     KRFX_BLOCK_PLOT_2D,
                                     KRFX_BLOCK_TRANSFORMATION_RESULT_VALUES,
                                     KRFX_BLOCK_TRANSFORMATION_RESULTS,
                                     KRFX_BLOCK_PRECOMPUTED_ITEM,
                                     KRFX_BLOCK_POSITION_RESULT_VALUES,
                                     KRFX_BLOCK_PRECOMPUTED_CUTTING_PLANE,
                                     KRFX_BLOCK_PRECOMPUTED_ISOSURFACE,
                                     KRFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP,
                                     KRFX_BLOCK_PRECOMPUTED_ISOVOLUME};
    KRFxDatabase db(&m_access);
    ASSERT_TRUE(db.Create(K("M"), 1, K(""), KRFEM_SIMULATION_OTHER, KRFEM_SOLUTION_OTHER, K("")));
    for (KRFxBlockType eKind : aeKinds)
    {
        // The blocks share the ID 2, which works because an ID identifies a block only together
        // with its kind. The lookup after parsing therefore passes both.
        zvl::ref<KRFxBlock> block = KRFxBlock::CreateBlock(eKind, &db, 2);
        ASSERT_TRUE(block.notNull()) << eKind;
        if (eKind == KRFX_BLOCK_POSITION_RESULT_VALUES)
        {
            // A position block needs its element block and element indices.
            KRFxPositionResultValuesBlock* pPositions = static_cast<KRFxPositionResultValuesBlock*>(block.p());
            // This database has no element block with ID 1. The write needs the number to be set,
            // not the block to be there.
            pPositions->SetMapToBlockID(1);
            pPositions->Allocate(1);
        }
        EXPECT_TRUE(block->WriteBlock()) << eKind;
    }
    // Comes after the blocks are written, since the parse below learns of them from this file
    // alone.
    ASSERT_TRUE(db.WriteTOC());
    // A second database object on the same archive starts empty, so what it finds was read from
    // the entries and not left over in memory.
    KRFxDatabase parsed(&m_access);
    ASSERT_TRUE(parsed.Parse(K("Database001\\Database.xml"), nullptr));
    for (KRFxBlockType eKind : aeKinds)
    {
        KRFxBlock* pBlock = parsed.GetBlockByID(eKind, 2);
        ASSERT_NE(pBlock, nullptr) << eKind;
        Messages messages;
        EXPECT_TRUE(pBlock->ReadBlock()) << eKind;
        EXPECT_TRUE(pBlock->IsRead()) << eKind;
        // Stricter than the result of ReadBlock: a read that succeeds but reports something also
        // fails the test.
        EXPECT_EQ(messages.Count(), 0u) << eKind;
    }
}
