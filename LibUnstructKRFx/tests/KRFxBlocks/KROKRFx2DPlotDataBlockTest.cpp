/*
 * Checks that a 2D plot block survives the trip through the archive, and how it answers to
 * documents that leave things out or are broken. Round trips write through one block and read
 * through another from Fresh, which is given only an ID and a document name, so the values
 * compared must come from the archive. The reading rules are tested with hand-written XML stored
 * by PutDocument under the name the block looks up. The fixture's database and archive are shared
 * by the blocks within a test; the bounds test needs neither.
 */
#include "KRFxBlockTestSupport.h"

#include "KRFxBlocks/KROKRFx2DPlotDataBlock.h"

#include <gtest/gtest.h>

using namespace krfxtest;

namespace {

// Returns a heap object that the tests hand straight to AddVariable and never delete themselves.
KRFx2DPlotVariable* MakePlotVariable(int iID, const char* pszName, std::initializer_list<float> values)
{
    KRFx2DPlotVariable* pVariable = new KRFx2DPlotVariable();
    pVariable->m_iID = iID;
    pVariable->m_sName = K(pszName);
    for (float f : values)
        pVariable->m_afValues.AddGrow(f);
    return pVariable;
}

} // namespace

TEST_F(BlockFixture, PlotRoundTripsInBothDataForms)
{
    // Pass 0 writes .dat entries under block ID 1, pass 1 writes .txt entries under ID 2, so
    // neither pass can find the other's entries.
    for (int iForm = 0; iForm < 2; ++iForm)
    {
        m_db->SetWriteASCIIDataFiles(iForm == 1);
        const int iID = 1 + iForm;
        zvl::ref<KRFx2DPlotDataBlock> block = new KRFx2DPlotDataBlock(m_db.get(), iID);
        block->SetName(K("Energy"));
        ASSERT_TRUE(block->AddVariable(MakePlotVariable(7, "Time", {0.0f, 0.5f, 1.25f})));
        // Values never set: no entry, and it reads back as an empty variable.
        ASSERT_TRUE(block->AddVariable(new KRFx2DPlotVariable()));
        // The values are compared exactly below, so the text form must keep enough digits to give
        // back the same float, even for 1e30f.
        ASSERT_TRUE(block->AddVariable(MakePlotVariable(9, "Kinetic", {-3.5f, 1e30f, 2.0f})));
        ASSERT_TRUE(block->WriteBlock());

        const std::string sExt = iForm == 1 ? ".txt" : ".dat";
        // The three fixed zeros match the four-digit padding of DocumentName only for one-digit
        // IDs.
        const std::string sBase = "Database001\\Plot2D\\Plot2D000" + std::to_string(iID);
        // Data entries are numbered by the variable's position from 1, not by m_iID (7 and 9
        // here). A variable without values still uses up its number: pass 1 leaves
        // Plot2D0002-0001.txt and Plot2D0002-0003.txt, with a gap at 0002.
        EXPECT_TRUE(m_access.IsFileInArchive(K(sBase + "-0001" + sExt)));
        EXPECT_FALSE(m_access.IsFileInArchive(K(sBase + "-0002" + sExt)));
        EXPECT_TRUE(m_access.IsFileInArchive(K(sBase + "-0003" + sExt)));

        zvl::ref<KRFx2DPlotDataBlock> read = Fresh<KRFx2DPlotDataBlock>(iID);
        ASSERT_TRUE(read->ReadBlock()) << iForm;
        EXPECT_EQ(U(read->GetName()), "Energy");
        ASSERT_EQ(read->GetNumVariables(), 3);
        for (int v = 0; v < 3; ++v)
        {
            const KRFx2DPlotVariable* pWritten = block->GetVariable(v);
            const KRFx2DPlotVariable* pRead = read->GetVariable(v);
            EXPECT_EQ(pRead->m_iID, pWritten->m_iID) << v;
            EXPECT_EQ(U(pRead->m_sName), U(pWritten->m_sName)) << v;
            ASSERT_EQ(pRead->m_afValues.GetNumItems(), pWritten->m_afValues.GetNumItems()) << v;
            for (int i = 0; i < pRead->m_afValues.GetNumItems(); ++i)
                EXPECT_EQ(pRead->m_afValues[i], pWritten->m_afValues[i]) << v << " " << i;
        }
        // The loop shows only that both sides agree; this pins the unset ID to -1.
        EXPECT_EQ(read->GetVariable(1)->m_iID, -1);
    }
}

TEST_F(BlockFixture, PlotWithoutVariablesWritesOnlyItsName)
{
    zvl::ref<KRFx2DPlotDataBlock> block = new KRFx2DPlotDataBlock(m_db.get(), 4);
    block->SetName(K("Empty"));
    ASSERT_TRUE(block->WriteBlock());
    // The tag is left open so that a variable with attributes would be found too.
    EXPECT_EQ(GetDocument(KRFX_BLOCK_PLOT_2D, 4).find("<Variable"), std::string::npos);
    zvl::ref<KRFx2DPlotDataBlock> read = Fresh<KRFx2DPlotDataBlock>(4);
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(U(read->GetName()), "Empty");
    EXPECT_EQ(read->GetNumVariables(), 0);
}

TEST_F(BlockFixture, PlotDocumentReadsDefaults)
{
    // An ID that is no number ("x") reads as -1, just like a missing one, and a variable without a
    // File element is accepted with no values.
    PutDocument(KRFX_BLOCK_PLOT_2D, 1, "<Plot2D ID=\"1\"><Variable/><Variable Name=\"v\" ID=\"x\"/><variable ID=\"3\"/></Plot2D>");
    zvl::ref<KRFx2DPlotDataBlock> read = Fresh<KRFx2DPlotDataBlock>(1);
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(U(read->GetName()), "");
    // Element names are case-sensitive: "variable" is not a variable.
    ASSERT_EQ(read->GetNumVariables(), 2);
    EXPECT_EQ(read->GetVariable(0)->m_iID, -1);
    EXPECT_EQ(U(read->GetVariable(0)->m_sName), "");
    EXPECT_EQ(read->GetVariable(1)->m_iID, -1);
    EXPECT_EQ(U(read->GetVariable(1)->m_sName), "v");
    EXPECT_EQ(read->GetVariable(1)->m_afValues.GetNumItems(), 0);
}

TEST_F(BlockFixture, PlotReadRefusesBrokenVariablesAndStartsEachReadEmpty)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"<Plot2D ID=\"1\"><Variable Name=\"a\"><File Filename=\"\" NumItems=\"2\"/></Variable></Plot2D>",
         "No data file specified for plot"},
        {"<Plot2D ID=\"1\"><Variable Name=\"a\"><File Filename=\"Missing.dat\" NumItems=\"2\"/></Variable></Plot2D>",
         "Error reading plot data"},
        // More values claimed than the entry holds.
        {"<Plot2D ID=\"1\"><Variable/><Variable><File Filename=\"v.txt\" NumItems=\"3\"/></Variable></Plot2D>",
         "Error reading plot data"},
        {"<Plot2D ID=\"1\"><Variable/><Variable><File Filename=\"v.txt\" NumItems=\"-1\"/></Variable></Plot2D>",
         "Error reading plot data"},
        {"<Nodes ID=\"1\"/>", "Invalid XML"},
    };
    // Filename is resolved within the database folder. The entry holds two values, so a NumItems
    // of 3 asks for one too many.
    ASSERT_TRUE(WriteText(m_access, "Database001\\v.txt", "1.5\n2.5\n"));
    for (const Case& c : cases)
    {
        PutDocument(KRFX_BLOCK_PLOT_2D, 1, c.text);
        zvl::ref<KRFx2DPlotDataBlock> read = Fresh<KRFx2DPlotDataBlock>(1);
        // The second attempt uses the same object: a failed read must fail again with the same
        // message, not pass as already read.
        for (int iAttempt = 0; iAttempt < 2; ++iAttempt)
        {
            Messages messages;
            EXPECT_FALSE(read->ReadBlock()) << c.text;
            EXPECT_TRUE(messages.Has(c.message)) << c.text;
            // Mended: a failed read leaves no half list behind to grow on the next read.
            EXPECT_EQ(read->GetNumVariables(), 0) << c.text;
            EXPECT_FALSE(read->IsRead());
        }
    }
    // The same entry with the right count is accepted, so the refusals above came from NumItems
    // and not from v.txt.
    PutDocument(KRFX_BLOCK_PLOT_2D, 1,
                "<Plot2D ID=\"1\"><Variable/><Variable><File Filename=\"v.txt\" NumItems=\"2\"/></Variable></Plot2D>");
    zvl::ref<KRFx2DPlotDataBlock> read = Fresh<KRFx2DPlotDataBlock>(1);
    ASSERT_TRUE(read->ReadBlock());
    ASSERT_EQ(read->GetNumVariables(), 2);
    EXPECT_EQ(read->GetVariable(1)->m_afValues[1], 2.5f);
}

TEST_F(BlockFixture, PlotFreeKeepsNameAndReadsAgain)
{
    zvl::ref<KRFx2DPlotDataBlock> block = new KRFx2DPlotDataBlock(m_db.get(), 2);
    block->SetName(K("P"));
    block->AddVariable(MakePlotVariable(1, "a", {1.0f}));
    ASSERT_TRUE(block->WriteBlock());
    zvl::ref<KRFx2DPlotDataBlock> read = Fresh<KRFx2DPlotDataBlock>(2);
    ASSERT_TRUE(read->ReadBlock());
    // Reading again without FreeBlock must not append: the count stays 1.
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(read->GetNumVariables(), 1);
    read->FreeBlock();
    EXPECT_EQ(read->GetNumVariables(), 0);
    EXPECT_EQ(U(read->GetName()), "P");
    EXPECT_FALSE(read->IsRead());
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(read->GetNumVariables(), 1);
}

TEST(KRFx2DPlotDataBlockTest, VariableAccessBounds)
{
    KRFx2DPlotDataBlock block(nullptr, 1);
    block.AddVariable(new KRFx2DPlotVariable());
    block.AddVariable(new KRFx2DPlotVariable());
    // Marks the first variable, so that the -1 found after SetNumVariables(3) proves the old
    // variables were replaced, not kept and topped up by one.
    block.GetVariable(0)->m_iID = 5;
    ASSERT_TRUE(block.SetNumVariables(3));
    ASSERT_EQ(block.GetNumVariables(), 3);
    EXPECT_EQ(block.GetVariable(0)->m_iID, -1);
    EXPECT_NE(block.GetVariable(2), nullptr);
    // Valid indexes run from 0 to the count less one; others, such as -1 or 3 of three, give null.
    EXPECT_EQ(block.GetVariable(-1), nullptr);
    EXPECT_EQ(block.GetVariable(3), nullptr);
    ASSERT_TRUE(block.SetNumVariables(0));
    EXPECT_EQ(block.GetNumVariables(), 0);
    EXPECT_EQ(block.GetVariable(0), nullptr);
}
