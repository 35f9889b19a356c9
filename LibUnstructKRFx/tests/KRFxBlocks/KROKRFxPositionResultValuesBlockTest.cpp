/*
 * Tests how a block of position results, scalar or vector, gets to an XML document plus data files
 * and back. FillPositionBlock builds a consistent block, WriteBlock stores it in the database of
 * the BlockFixture, and a block from Fresh with the same ID reads it again for ExpectSamePositions
 * to compare. Other tests skip the writer: they put a hand-written document and small text files
 * in place to check defaults and refusals. The arrays for element indices, positions, results and
 * vector types run in parallel, and much of the code checks that differing lengths are refused on
 * both sides. A block has to be written before a fresh one of its ID can read it.
 */
#include "KRFxBlockTestSupport.h"

#include "KRFxBlocks/KROKRFxPositionResultValuesBlock.h"

#include <gtest/gtest.h>

using namespace krfxtest;

namespace {

// Compares with == and no tolerance, so a value has to come back bit for bit equal (apart from the
// sign of zero), in the ASCII data form as well as in the other one.
bool PositionTestSameVector(const KRVectorFloat& a, const KRVectorFloat& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// A block of n positions in elements 0, 0, 1, 1, ... of element block 4.
void FillPositionBlock(KRFxPositionResultValuesBlock* pBlock, int iDimension, int n)
{
    pBlock->SetDimension(iDimension);
    pBlock->SetMapToBlockID(4);
    pBlock->Allocate(n);
    for (int i = 0; i < n; ++i)
    {
        // The element index i / 2 is handed to each setter of entry i, so position, result and
        // vector type name the same element. For n = 7 the indices are 0, 0, 1, 1, 2, 2, 3: the
        // last element has one position where the others have two.
        pBlock->SetPosition(i, KRVectorFloat(i * 1.0f, -0.5f * i, 3.25f), i / 2);
        if (iDimension == 1)
        {
            // A scalar entry is complete here. The continue keeps vectors and vector types out of
            // a block of dimension 1, which the round trip later checks in the document.
            pBlock->Set1DResult(i, 10.0f + i, i / 2);
            continue;
        }
        // The component -1e20f puts a very large magnitude next to small numbers, so a text form
        // that cuts exponents or digits would fail the exact comparison.
        pBlock->Set3DResult(i, KRVectorFloat(1.0f, 2.0f * i, -1e20f), i / 2);
        const KRVectorType aeTypes[] = {KR_VECTORTYPE_ARROW, KR_VECTORTYPE_SYMMETRIC_ARROW,
                                        KR_VECTORTYPE_SYMMETRIC_REVERSE_ARROW};
        // i % 3 cycles through the three types. With 7 entries each type occurs at least twice, so
        // a reader that returns one constant type is noticed.
        pBlock->SetVectorType(i, aeTypes[i % 3], i / 2);
    }
}

// Compares attributes with EXPECT, which goes on after a difference, but counts with ASSERT. A
// failing ASSERT leaves this helper and not the calling test, so the caller still runs its
// remaining checks.
void ExpectSamePositions(const KRFxPositionResultValuesBlock& a, const KRFxPositionResultValuesBlock& b)
{
    EXPECT_EQ(a.GetDimension(), b.GetDimension());
    EXPECT_EQ(a.GetMapToBlockID(), b.GetMapToBlockID());
    EXPECT_EQ(a.GetGlobalPositions(), b.GetGlobalPositions());
    EXPECT_EQ(a.GetGlobalResults(), b.GetGlobalResults());
    EXPECT_TRUE(a.GetVectorColor() == b.GetVectorColor());
    EXPECT_EQ(a.GetScalingFactor(), b.GetScalingFactor());
    // The counts have to be settled before the loops, because these run to the length of a's
    // arrays and use the same index in b.
    ASSERT_EQ(a.GetIDs().GetNumItems(), b.GetIDs().GetNumItems());
    ASSERT_EQ(a.GetPositions().GetNumItems(), b.GetPositions().GetNumItems());
    ASSERT_EQ(a.Get1DResults().GetNumItems(), b.Get1DResults().GetNumItems());
    ASSERT_EQ(a.Get3DResults().GetNumItems(), b.Get3DResults().GetNumItems());
    ASSERT_EQ(a.GetVectorTypes().GetNumItems(), b.GetVectorTypes().GetNumItems());
    for (int i = 0; i < a.GetIDs().GetNumItems(); ++i)
    {
        EXPECT_EQ(a.GetIDs()[i], b.GetIDs()[i]);
        EXPECT_TRUE(PositionTestSameVector(a.GetPositions()[i], b.GetPositions()[i])) << i;
    }
    for (int i = 0; i < a.Get1DResults().GetNumItems(); ++i)
        EXPECT_EQ(a.Get1DResults()[i], b.Get1DResults()[i]);
    // Vector types are compared inside the loop over the 3D results, which relies on one type for
    // each vector. For a scalar block the loop does not run, and the types are compared by their
    // count alone.
    for (int i = 0; i < a.Get3DResults().GetNumItems(); ++i)
    {
        EXPECT_TRUE(PositionTestSameVector(a.Get3DResults()[i], b.Get3DResults()[i])) << i;
        EXPECT_EQ(a.GetVectorTypes()[i], b.GetVectorTypes()[i]);
    }
}

} // namespace

TEST_F(BlockFixture, PositionResultsRoundTripInBothDataFormsAndDimensions)
{
    // Counts on over both loops, so the four combinations of form and dimension get the block IDs
    // 1 to 4 and none reads the document of another.
    int iID = 1;
    for (int iForm = 0; iForm < 2; ++iForm)
    {
        for (int iDimension : {1, 3})
        {
            // Has to be set before WriteBlock, since it selects the form of the data files
            // written. The second pass, iForm 1, is the ASCII one.
            m_db->SetWriteASCIIDataFiles(iForm == 1);
            zvl::ref<KRFxPositionResultValuesBlock> block = new KRFxPositionResultValuesBlock(m_db.get(), iID);
            FillPositionBlock(block.p(), iDimension, 7);
            // These three values differ from what a document without the attributes yields (true,
            // white and 1.0), so an attribute lost in writing or reading can't pass as a default.
            block->SetGlobalPositions(false);
            block->SetVectorColor(KRByteColor(255, 0, 128));
            block->SetScalingFactor(2.5f);
            ASSERT_TRUE(block->WriteBlock());
            const std::string sDoc = GetDocument(KRFX_BLOCK_POSITION_RESULT_VALUES, iID);
            // Both sides are truth values: the entry must be absent exactly when the dimension is
            // 1. For dimension 3 find returns a position, the left side is false, and iDimension
            // == 1 is false too. The scalar check below mirrors this with 3.
            EXPECT_EQ(sDoc.find("<VectorResult") == std::string::npos, iDimension == 1) << sDoc;
            EXPECT_EQ(sDoc.find("<VectorTypes") == std::string::npos, iDimension == 1) << sDoc;
            EXPECT_EQ(sDoc.find("<ScalarResult") == std::string::npos, iDimension == 3) << sDoc;

            zvl::ref<KRFxPositionResultValuesBlock> read = Fresh<KRFxPositionResultValuesBlock>(iID);
            ASSERT_TRUE(read->ReadBlock()) << iForm << " " << iDimension;
            ExpectSamePositions(*block, *read);
            // FreeBlock must drop the arrays but keep the attributes, here dimension and scaling
            // factor. The next ReadBlock then has to load the 7 positions again instead of taking
            // the block as already read.
            read->FreeBlock();
            EXPECT_EQ(read->GetPositions().GetNumItems(), 0);
            EXPECT_EQ(read->GetDimension(), iDimension);
            EXPECT_EQ(read->GetScalingFactor(), 2.5f);
            ASSERT_TRUE(read->ReadBlock());
            EXPECT_EQ(read->GetPositions().GetNumItems(), 7);
            ++iID;
        }
    }
}

TEST_F(BlockFixture, PositionDocumentReadsDefaults)
{
    // One file serves both as positions and as vector results, as both are stored as three numbers
    // on a line.
    ASSERT_TRUE(WriteText(m_access, "Database001\\p.txt", "0 0 0\n1 1 1\n"));
    ASSERT_TRUE(WriteText(m_access, "Database001\\i.txt", "0\n3\n"));
    ASSERT_TRUE(WriteText(m_access, "Database001\\t.txt", "101\n1\n"));
    // No "Dimension": the vector entries are read.
    PutDocument(KRFX_BLOCK_POSITION_RESULT_VALUES, 1,
                "<PositionResultValues ID=\"1\"><Positions Filename=\"p.txt\" NumItems=\"2\"/>"
                "<ElementIndices Filename=\"i.txt\" NumItems=\"2\"/><VectorResult Filename=\"p.txt\" NumItems=\"2\"/>"
                "<VectorTypes Filename=\"t.txt\" NumItems=\"2\"/></PositionResultValues>");
    zvl::ref<KRFxPositionResultValuesBlock> read = Fresh<KRFxPositionResultValuesBlock>(1);
    ASSERT_TRUE(read->ReadBlock());
    // The missing dimension is reported as -1 and not turned into 3, although the vector entries
    // were read. Code that branches on GetDimension has to expect this value after a read.
    EXPECT_EQ(read->GetDimension(), -1);
    EXPECT_EQ(read->GetMapToBlockID(), -1);
    EXPECT_TRUE(read->GetGlobalPositions());
    EXPECT_TRUE(read->GetGlobalResults());
    EXPECT_TRUE(read->GetVectorColor() == KRByteColor(255, 255, 255));
    EXPECT_EQ(read->GetScalingFactor(), 1.0f);
    ASSERT_EQ(read->Get3DResults().GetNumItems(), 2);
    // The file holds type numbers and not type names; 101 is the number that the text
    // SYMMETRIC_ARROW maps to.
    EXPECT_EQ(read->GetVectorTypes()[0], 101);
    EXPECT_EQ(read->GetIDs()[1], 3);
}

// The read side of the parallel-array mend: counts that disagree are rejected
// before any entry is read.
TEST_F(BlockFixture, PositionReadRejectsMissingEntriesAndDifferingCounts)
{
    ASSERT_TRUE(WriteText(m_access, "Database001\\p.txt", "0 0 0\n1 1 1\n"));
    ASSERT_TRUE(WriteText(m_access, "Database001\\i.txt", "0\n3\n"));
    ASSERT_TRUE(WriteText(m_access, "Database001\\s.txt", "0.5\n1.5\n"));
    // One value more than the other files, which lets a case state a NumItems of 3 that its data
    // file really fulfils. The refusal then comes from the comparison of counts and not from a
    // short file.
    ASSERT_TRUE(WriteText(m_access, "Database001\\s3.txt", "0.5\n1.5\n2.5\n"));
    struct Case
    {
        // The children of the root element, inserted as they stand; the message is the one the
        // failed read has to issue.
        const char* body;
        const char* message;
    };
    const std::string sPositions = "<Positions Filename=\"p.txt\" NumItems=\"2\"/>";
    const std::string sIndices = "<ElementIndices Filename=\"i.txt\" NumItems=\"2\"/>";
    // All of these are read with dimension 1. There the count of vector types in the message
    // follows the number of results: 3 scalars give "3 results, 3 vector types" although the
    // document has no vector types at all. The missing entry is therefore no difference in itself.
    const Case cases[] = {
        {"<Positions Filename=\"p.txt\" NumItems=\"2\"/><ScalarResult Filename=\"s.txt\" NumItems=\"2\"/>",
         "No element indices specified for position result values"},
        {"<ElementIndices Filename=\"i.txt\" NumItems=\"2\"/><ScalarResult Filename=\"s.txt\" NumItems=\"2\"/>",
         "No positions specified for position result values"},
        {"<ElementIndices Filename=\"i.txt\" NumItems=\"2\"/><Positions Filename=\"p.txt\" NumItems=\"2\"/>",
         "No scalar values specified for position result values"},
        {"<ElementIndices Filename=\"i.txt\" NumItems=\"2\"/><Positions Filename=\"p.txt\" NumItems=\"2\"/>"
         "<ScalarResult Filename=\"s3.txt\" NumItems=\"3\"/>",
         "Position result entry counts differ: 2 element indices, 2 positions, 3 results, 3 vector types"},
        {"<ElementIndices Filename=\"i.txt\" NumItems=\"1\"/><Positions Filename=\"p.txt\" NumItems=\"2\"/>"
         "<ScalarResult Filename=\"s.txt\" NumItems=\"2\"/>",
         "Position result entry counts differ: 1 element indices, 2 positions, 2 results, 2 vector types"},
        // Counts agree but the entry holds fewer items than stated.
        {"<ElementIndices Filename=\"i.txt\" NumItems=\"3\"/><Positions Filename=\"p.txt\" NumItems=\"3\"/>"
         "<ScalarResult Filename=\"s3.txt\" NumItems=\"3\"/>",
         "Error reading position data"},
        {"<ElementIndices Filename=\"none.txt\" NumItems=\"2\"/><Positions Filename=\"p.txt\" NumItems=\"2\"/>"
         "<ScalarResult Filename=\"s.txt\" NumItems=\"2\"/>",
         "Error reading position data"},
    };
    for (const Case& c : cases)
    {
        // The document of ID 1 is put anew for each case and read by a fresh block, so no state is
        // carried over from the case before.
        PutDocument(KRFX_BLOCK_POSITION_RESULT_VALUES, 1,
                    std::string("<PositionResultValues ID=\"1\" Dimension=\"1\">") + c.body + "</PositionResultValues>");
        zvl::ref<KRFxPositionResultValuesBlock> read = Fresh<KRFxPositionResultValuesBlock>(1);
        Messages messages;
        EXPECT_FALSE(read->ReadBlock()) << c.body;
        EXPECT_TRUE(messages.Has(c.message)) << c.body;
        // A failed read must not leave the block marked as read, or callers would take its content
        // for valid.
        EXPECT_FALSE(read->IsRead());
    }
    // With dimension 3 both vector entries are required. Each body supplies one of them, and the
    // message has to name the other.
    for (const char* pszBody : {"<VectorTypes Filename=\"i.txt\" NumItems=\"2\"/>",
                                "<VectorResult Filename=\"p.txt\" NumItems=\"2\"/>"})
    {
        PutDocument(KRFX_BLOCK_POSITION_RESULT_VALUES, 1,
                    "<PositionResultValues ID=\"1\" Dimension=\"3\">" + sPositions + sIndices + pszBody +
                        "</PositionResultValues>");
        zvl::ref<KRFxPositionResultValuesBlock> read = Fresh<KRFxPositionResultValuesBlock>(1);
        Messages messages;
        EXPECT_FALSE(read->ReadBlock());
        // Index 7 is the letter after "<Vector": 'T' in "<VectorTypes", which leaves the values
        // missing, and 'R' in "<VectorResult", which leaves the types missing.
        EXPECT_TRUE(messages.Has(pszBody[1] == 'V' && pszBody[7] == 'T'
                                     ? "No vector values specified for position result values"
                                     : "No vector types specified for position result values"))
            << pszBody;
    }
}

// The write side of the parallel-array mend: inconsistent arrays are refused
// before any entry is written.
TEST_F(BlockFixture, PositionWriteRefusesInconsistentBlocks)
{
    struct Case
    {
        // The extra fields say by how many entries an array is made longer or, for positions,
        // shorter than the results. Zero leaves the array as filled.
        int dimension;
        int mapTo;
        int extraPositions;
        int extraIndices;
        int extraTypes;
        const char* message;
    };
    const Case cases[] = {
        {2, 4, 0, 0, 0, "Result has illegal dimension."},
        {1, -1, 0, 0, 0, "No map to block ID (element) specified."},
        {1, 4, 1, 0, 0, "Num positions differs from num. results"},
        {3, 4, -1, 0, 0, "Num positions differs from num. results"},
        {1, 4, 0, 1, 0, "Num IDs differs from num. results"},
        {3, 4, 0, 0, 1, "Num vector types differs from num. results"},
    };
    ContinueOnAssert keepGoing;
    int iID = 1;
    for (const Case& c : cases)
    {
        zvl::ref<KRFxPositionResultValuesBlock> block = new KRFxPositionResultValuesBlock(m_db.get(), iID);
        // A block of the illegal dimension 2 is first filled as a scalar one and relabelled
        // afterwards. Its arrays are then consistent, and the dimension is the one thing left to
        // refuse.
        FillPositionBlock(block.p(), c.dimension == 3 ? 3 : 1, 3);
        if (c.dimension != 1 && c.dimension != 3) block->SetDimension(c.dimension);
        // Replaces the 4 set by FillPositionBlock; -1 stands for no element block and must be
        // refused.
        block->SetMapToBlockID(c.mapTo);
        // Unbalance one array; the setters keep them parallel.
        KRVectorFloatArray& avPositions = const_cast<KRVectorFloatArray&>(block->GetPositions());
        KRIntArray& aiIndices = const_cast<KRIntArray&>(block->GetIDs());
        KRIntArray& aiTypes = const_cast<KRIntArray&>(block->GetVectorTypes());
        if (c.extraPositions > 0) avPositions.AddGrow(KRVectorFloat(0, 0, 0));
        // Cuts the 3 positions to 2, so that too few entries are covered as well as too many.
        if (c.extraPositions < 0) avPositions.SetNumItems(2);
        if (c.extraIndices > 0) aiIndices.AddGrow(0);
        if (c.extraTypes > 0) aiTypes.AddGrow(1);
        Messages messages;
        EXPECT_FALSE(block->WriteBlock()) << c.message;
        EXPECT_TRUE(messages.Has(c.message)) << c.message;
        // The refusal has to come before the first data file is created. The file name has the ID
        // padded to four digits, and the fixed "000" fits because the six cases use the IDs 1 to
        // 6.
        EXPECT_FALSE(m_access.IsFileInArchive(
            K("Database001\\PositionResultValues\\PositionResultValues000" + std::to_string(iID) + "-Positions.dat")))
            << c.message;
        ++iID;
    }
}

// Writing and reading differ in strictness: the writer accepts a block without element indices and
// leaves the entry out, while the reader insists on it.
TEST_F(BlockFixture, PositionWithoutElementIndicesWritesButDoesNotReadBack)
{
    zvl::ref<KRFxPositionResultValuesBlock> block = new KRFxPositionResultValuesBlock(m_db.get(), 1);
    FillPositionBlock(block.p(), 1, 2);
    // An empty index array counts as not given. With 2 results, 0 indices are written without
    // complaint, whereas the test above has 4 indices for 3 results refused.
    const_cast<KRIntArray&>(block->GetIDs()).SetNumItems(0);
    ASSERT_TRUE(block->WriteBlock());
    EXPECT_EQ(GetDocument(KRFX_BLOCK_POSITION_RESULT_VALUES, 1).find("ElementIndices"), std::string::npos);
    zvl::ref<KRFxPositionResultValuesBlock> read = Fresh<KRFxPositionResultValuesBlock>(1);
    Messages messages;
    EXPECT_FALSE(read->ReadBlock());
    EXPECT_TRUE(messages.Has("No element indices specified for position result values"));
}

TEST(KRFxPositionResultValuesBlockTest, VectorTypeTextsInAnyCase)
{
    struct Case
    {
        const char* text;
        int type;
    };
    // Case is ignored, but the spelling has to match: a blank instead of the underscore, an empty
    // text and unknown words all fall back to 1, the normal arrow.
    const Case cases[] = {{"NORMAL_ARROW", 1},          {"symmetric_arrow", 101}, {"Symmetric_Reverse_Arrow", 102},
                          {"SYMMETRIC ARROW", 1},       {"", 1},                  {"UNKNOWN", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(KRFxPositionResultValuesBlock::GetVectorTypeFromString(K(c.text)), c.type) << c.text;
    EXPECT_EQ(U(KRFxPositionResultValuesBlock::GetVectorTypeAsString(KR_VECTORTYPE_SYMMETRIC_REVERSE_ARROW)),
              "SYMMETRIC_REVERSE_ARROW");
    EXPECT_EQ(U(KRFxPositionResultValuesBlock::GetVectorTypeAsString(KR_VECTORTYPE_ARROW)), "NORMAL_ARROW");
    ContinueOnAssert keepGoing;
    // The value 7 is no known type and gives the text UNKNOWN. Converting that text back yields 1,
    // so such a value does not survive a trip through text.
    EXPECT_EQ(U(KRFxPositionResultValuesBlock::GetVectorTypeAsString(static_cast<KRVectorType>(7))), "UNKNOWN");
}
