/*
 * Checks two kinds of block: result values, which hold the numbers with an optional list of IDs,
 * and results, which describe a result and list the value blocks of its states. Data goes through
 * a write and a read by a second block object, or comes from a handwritten document, and the
 * outcome is compared with the table of cases. Memory-only tests cover the limits of filling by
 * hand. Value counts and item counts differ throughout: one item takes as many floats as the
 * dimension.
 */
#include "KRFxBlockTestSupport.h"

#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxResultValuesBlock.h"
#include "Foundation/KROStringArray.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace krfxtest;

namespace {

// Copies the array into a vector so that a whole comparison takes one line. A null array gives an
// empty vector, so a missing array shows up as a failed comparison and not as a crash.
std::vector<float> Floats(const KRFloatArray* p)
{
    return p ? std::vector<float>(p->GetDataPtr(), p->GetDataPtr() + p->GetNumItems()) : std::vector<float>();
}

} // namespace

TEST_F(BlockFixture, ResultValuesRoundTripEveryDimensionInBothForms)
{
    struct Case
    {
        int dimension;
        std::vector<float> values;
        std::vector<int> ids;
        int items;
    };
    // The item count is the number of values divided by the dimension: 6 values of dimension 3
    // make 2 items, and so do 12 values of dimension 6. IDs are given per item, not per value,
    // hence 2 IDs for the 6 values.
    const Case cases[] = {
        {1, {1.5f, -2.0f, 3.25f}, {}, 3},
        {1, {0.5f, 7.0f}, {40, 10}, 2},
        {3, {1, 2, 3, 4, 5, 6}, {9, 8}, 2},
        {6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}, 2},
        {4, {1, 2, 3, 4}, {}, 0}, // no values entry for other dimensions
    };
    // Counts on across both forms, so the five binary and five text cases use IDs 1 to 10 and
    // share no document.
    int iID = 0;
    for (bool bText : {false, true})
    {
        for (const Case& c : cases)
        {
            ++iID;
            SCOPED_TRACE(std::to_string(c.dimension) + (bText ? " text" : " binary"));
            zvl::ref<KRFxResultValuesBlock> block = new KRFxResultValuesBlock(m_db.get(), iID);
            block->SetMapToBlockID(5);
            block->SetDimension(c.dimension);
            // Dimension 4 gets no values, which leaves the block with 0 items but still lets it be
            // written.
            if (c.dimension != 4)
            {
                ASSERT_TRUE(block->SetResults(c.values.data(), static_cast<int>(c.values.size()),
                                              c.ids.empty() ? nullptr : c.ids.data()));
            }
            ASSERT_EQ(block->GetNumResultItems(), c.items);
            ASSERT_TRUE(Write(*block, bText));
            zvl::ref<KRFxResultValuesBlock> back = Fresh<KRFxResultValuesBlock>(iID);
            Messages messages;
            // The condition is true in the dimension 4 case as well, because its item count is 0:
            // a block without values reads successfully.
            EXPECT_EQ(back->ReadBlock(), c.dimension != 4 || c.items == 0);
            EXPECT_EQ(back->GetMapToBlockID(), 5);
            EXPECT_EQ(back->GetNumResultItems(), c.items);
            if (c.dimension == 3)
            {
                ASSERT_NE(back->Get3DValues(), nullptr);
                // Values are taken three at a time, so item 1 is {4, 5, 6} and its z is 6.
                EXPECT_EQ(back->Get3DValues()->Get(1).z, 6.0f);
                EXPECT_EQ(back->Get1DValues(), nullptr);
                KRVectorArray wide;
                // This overload fills an array owned by the caller instead of returning the
                // block's own.
                back->Get3DValues(&wide);
                ASSERT_EQ(wide.GetNumItems(), 2);
                EXPECT_EQ(wide.Get(0).x, 1.0);
            }
            else if (c.dimension != 4)
            {
                // Dimension 6 is kept in the flat float array too: two tensors come back as 12
                // consecutive floats.
                EXPECT_EQ(Floats(back->Get1DValues()), c.values);
                EXPECT_EQ(back->Get3DValues(), nullptr);
            }
            EXPECT_EQ(back->WithID(), !c.ids.empty());
            // Turns an ID into its position in the order given, without sorting: with IDs {40,
            // 10}, ID 40 is at 0 and ID 10 at 1.
            for (size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(back->GetIndex(c.ids[i]), static_cast<int>(i));
            if (back->WithID())
            {
                EXPECT_EQ(back->GetIndex(1234), -1);
            }
            back->FreeBlock();
            EXPECT_EQ(back->GetNumResultItems(), 0);
            EXPECT_FALSE(back->WithID());
        }
    }
}

// A writer that gathers every block into one buffer lends it to the block:
// the block writes the values from there and neither changes nor frees the
// buffer, which serves the next block.
TEST_F(BlockFixture, LentValuesAreWrittenAndTheBufferStaysTheCallers)
{
    // Twelve values divide evenly by each dimension used below, giving 12, 4 and 2 items.
    std::vector<float> buffer = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<float> original = buffer;
    int iID = 100;
    for (const int iDimension : {1, 3, 6})
    {
        SCOPED_TRACE(iDimension);
        ++iID;
        {
            // The inner scope lets go of the block before the buffer is compared, so damage done
            // while the block is released would be noticed as well.
            zvl::ref<KRFxResultValuesBlock> block = new KRFxResultValuesBlock(m_db.get(), iID);
            block->SetDimension(iDimension);
            ASSERT_TRUE(block->ShareResults(buffer.data(), static_cast<int>(buffer.size())));
            EXPECT_EQ(block->GetNumResultItems(), 12 / iDimension);
            ASSERT_TRUE(Write(*block, false));
        }
        EXPECT_EQ(buffer, original);
        zvl::ref<KRFxResultValuesBlock> back = Fresh<KRFxResultValuesBlock>(iID);
        ASSERT_TRUE(back->ReadBlock());
        std::vector<float> read;
        // Vectors are flattened back into x, y, z order, so that one comparison with the original
        // serves the three dimensions.
        if (iDimension == 3)
        {
            ASSERT_NE(back->Get3DValues(), nullptr);
            for (int i = 0; i < back->Get3DValues()->GetNumItems(); ++i)
            {
                const KRVectorFloat& v = back->Get3DValues()->Get(static_cast<size_t>(i));
                read.insert(read.end(), {v.x, v.y, v.z});
            }
        }
        else
        {
            read = Floats(back->Get1DValues());
        }
        EXPECT_EQ(read, original);
    }
}

TEST_F(BlockFixture, ResultValuesReadDefaultsAndRefuseBadDocuments)
{
    // Holds two values, which is what the NumItems counts in the cases are measured against.
    ASSERT_TRUE(Put("f.txt", "1\n2\n"));
    struct Case
    {
        const char* doc;
        bool ok;
        const char* message;
    };
    // A missing or zero NumItems is accepted, but a missing File element is not. NumItems 3 fails
    // because f.txt has two values, and an ID list that is named but cannot be read fails the
    // whole block. Without NumDimensions the dimension is not an error, while 2 is refused.
    const Case cases[] = {
        {"<ResultValues ID=\"1\"><File Filename=\"f.txt\"/></ResultValues>", true, nullptr},
        {"<ResultValues ID=\"1\"><File Filename=\"f.txt\" NumItems=\"0\"/></ResultValues>", true, nullptr},
        {"<ResultValues ID=\"1\" WithID=\"true\"><File Filename=\"f.txt\" NumItems=\"2\"/></ResultValues>", true, nullptr},
        {"<ResultValues ID=\"1\"/>", false, "Cannot get info from Xml (Result values block ID 1)"},
        {"<ResultValues ID=\"1\" NumDimensions=\"2\"><File Filename=\"f.txt\" NumItems=\"2\"/></ResultValues>", false,
         "Illegal number of dimensions for result values"},
        {"<ResultValues ID=\"1\"><File Filename=\"f.txt\" NumItems=\"3\"/></ResultValues>", false,
         "Error reading result values (Result values block ID 1)"},
        {"<ResultValues ID=\"1\" WithID=\"true\"><File Filename=\"f.txt\" NumItems=\"2\" IDs=\"x.txt\"/></ResultValues>",
         false, "Error reading result IDs"},
        {"<Results ID=\"1\"/>", false, "Invalid XML"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.doc);
        // The same document is replaced for each case, so a new block is needed each time to read
        // the new text.
        ASSERT_TRUE(Put("ResultValues\\ResultValues0001.xml", c.doc));
        zvl::ref<KRFxResultValuesBlock> block = Fresh<KRFxResultValuesBlock>(1);
        Messages messages;
        EXPECT_EQ(block->ReadBlock(), c.ok);
        EXPECT_EQ(block->IsRead(), c.ok);
        if (c.ok)
        {
            // This includes the case with WithID set to true: it names no IDs file, and without a
            // list the block reports that it has no IDs.
            EXPECT_FALSE(block->WithID());
        }
        else
        {
            EXPECT_TRUE(messages.Has(c.message));
        }
    }
}

TEST(KRFxResultValuesBlockTest, FillingStaysWithinTheRoom)
{
    // Filling happens in memory, so no database is needed.
    KRFxResultValuesBlock block(nullptr, 1);
    EXPECT_FALSE(block.Allocate(0, false, false));
    // Makes room for a single value of dimension 1.
    ASSERT_TRUE(block.Allocate(1, false, false));
    EXPECT_FALSE(block.AddResult(KRVectorFloat(1, 2, 3), -1)); // dimension 1
    EXPECT_FALSE(block.AddResult(1.0f, 7));                      // no ID list
    // The count is 1 although both adds above returned false, and the next add, which asks for no
    // ID, finds the room used up.
    EXPECT_EQ(block.GetNumResultItems(), 1);
    EXPECT_FALSE(block.AddResult(2.0f, -1));
    // SetResult replaces a value inside the existing range; index 1 lies past the one value there
    // is.
    EXPECT_TRUE(block.SetResult(0, 4.0f, -1));
    EXPECT_FALSE(block.SetResult(1, 4.0f, -1));

    KRFxResultValuesBlock tensors(nullptr, 2);
    tensors.SetDimension(6);
    // Two tensors of 6 floats give 12 places, and the count is 2 at once, without an add.
    ASSERT_TRUE(tensors.Allocate(2, true, true));
    EXPECT_EQ(tensors.GetNumResultItems(), 2);
    // The index counts floats, while the ID belongs to the item: 11 / 6 is 1, so ID 33 is stored
    // for item 1. Index 12 is the first one out of range.
    EXPECT_TRUE(tensors.SetResult(11, 1.0f, 33));
    EXPECT_EQ(tensors.GetIDs()->Get(1), 33);
    EXPECT_FALSE(tensors.SetResult(12, 1.0f, -1));
    EXPECT_EQ(tensors.GetIndex(33), 1);
}

TEST_F(BlockFixture, ResultBlockRoundTripsMetaDataAttributesAndStates)
{
    zvl::ref<KRFxResultBlock> block = new KRFxResultBlock(m_db.get(), 2);
    block->SetName(K("Stress & \"strain\""));
    block->SetResultType(KRFEM_RESTYPE_TENSOR);
    block->SetStrainType(KRFEM_STRAIN_ENGINEERING);
    block->SetResultMapping(KRFEM_RESMAPPING_ELEMENT_NODES);
    block->SetResultID(KRResultID(7, 2));
    block->SetDefaultScaleFactor(2.5f);
    block->SetRelativeDisplacementResults(true);
    block->SetBaseResultID(3);
    block->SetBaseResultType(KRFEM_RESTYPE_VECTOR);
    block->SetDeriveOperation(KRFEM_DERIVE_X);
    block->AddAttribute(K("Unit"), K("MPa"));
    block->AddAttribute(K("Layer"), K("Top"));
    // Adds a name that is already there. The first value, MPa, has to stay, and the number of
    // names must not grow.
    block->AddAttribute(K("Unit"), K("Pa"));
    for (int s = 0; s < 3; ++s)
    {
        KRFxResultState* pState = new KRFxResultState;
        pState->iStateID = 10 + s;
        // State s gets s value blocks: state 10 none, state 11 block 100, state 12 blocks 200 and
        // 201.
        for (int k = 0; k < s; ++k) pState->aiValuesBlockIDs.AddGrow(100 * s + k);
        ASSERT_TRUE(block->AddState(pState));
    }
    ASSERT_TRUE(block->WriteBlock());

    zvl::ref<KRFxResultBlock> back = Fresh<KRFxResultBlock>(2);
    // The metadata read fills the descriptive fields and attributes but leaves the states out; the
    // later ReadBlock must still bring them in.
    ASSERT_TRUE(back->ReadMetaData());
    EXPECT_EQ(back->GetNumStates(), 0);
    EXPECT_EQ(U(back->GetName()), "Stress & \"strain\"");
    EXPECT_EQ(back->GetResultType(), KRFEM_RESTYPE_TENSOR);
    EXPECT_EQ(back->GetStrainType(), KRFEM_STRAIN_ENGINEERING);
    EXPECT_EQ(back->GetResultMapping(), KRFEM_RESMAPPING_ELEMENT_NODES);
    EXPECT_TRUE(back->GetResultID() == KRResultID(7, 2));
    EXPECT_EQ(back->GetDefaultScaleFactor(), 2.5f);
    EXPECT_TRUE(back->GetRelativeDisplacementResults());
    EXPECT_EQ(back->GetBaseResultID(), 3);
    EXPECT_EQ(back->GetBaseResultType(), KRFEM_RESTYPE_VECTOR);
    EXPECT_EQ(back->GetDeriveOperation(), KRFEM_DERIVE_X);
    const KRStringArray names = back->GetAttributeNames();
    ASSERT_EQ(names.GetNumItems(), 2);
    // Layer comes first although Unit was added before it, so callers cannot rely on the order of
    // adding.
    EXPECT_EQ(U(names.Get(0)), "Layer");
    EXPECT_EQ(U(back->GetAttribute(K("Unit"))), "MPa");
    EXPECT_TRUE(back->GetAttribute(K("None")).IsBlank());
    ASSERT_TRUE(back->ReadBlock());
    ASSERT_EQ(back->GetNumStates(), 3);
    EXPECT_EQ(back->GetStateByID(12)->aiValuesBlockIDs.GetNumItems(), 2);
    EXPECT_EQ(back->GetStateByID(10)->aiValuesBlockIDs.GetNumItems(), 0);
    // With several states listed, an unknown state ID gives null; the fallback for a single state
    // of ID -1 does not apply.
    EXPECT_EQ(back->GetStateByID(13), nullptr);
    EXPECT_EQ(back->GetStateIDs().GetNumItems(), 3);
    back->FreeBlock();
    EXPECT_EQ(back->GetNumStates(), 0);
    ASSERT_TRUE(back->ReadBlock());
    // The states are loaded again after the free, 3 and not 6.
    EXPECT_EQ(back->GetNumStates(), 3);
}

TEST_F(BlockFixture, ResultBlockDefaultsSingleStateAndLookupById)
{
    // Attribute A appears twice and the first value wins. The State element has no ID, so it is
    // read as state -1.
    ASSERT_TRUE(Put("Results\\Results0001.xml",
                    "<Results ID=\"1\" ResultID=\"4\" SectionID=\"0\"><Attribute Name=\"A\" Value=\"1\"/>"
                    "<Attribute Name=\"A\" Value=\"2\"/><State/></Results>"));
    zvl::ref<KRFxResultBlock> block = Fresh<KRFxResultBlock>(1);
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetResultType(), KRFEM_RESTYPE_SCALAR);
    EXPECT_EQ(block->GetStrainType(), KRFEM_STRAIN_NONE);
    EXPECT_EQ(block->GetResultMapping(), KRFEM_RESMAPPING_UNKNOWN);
    EXPECT_EQ(block->GetDefaultScaleFactor(), 1.0f);
    EXPECT_EQ(block->GetDeriveOperation(), KRFEM_DERIVE_NONE);
    EXPECT_EQ(U(block->GetAttribute(K("A"))), "1");
    // One entry of state -1 serves every state.
    ASSERT_NE(block->GetStateByID(77), nullptr);
    EXPECT_EQ(block->GetStateByID(77)->iStateID, -1);

    // Blocks 3 and 2 get the same result ID, with the higher block ID written first, so the lookup
    // below shows that the order of writing does not decide which one is found.
    for (int id : {3, 2})
    {
        zvl::ref<KRFxResultBlock> result = new KRFxResultBlock(m_db.get(), id);
        result->SetResultID(KRResultID(4, 0));
        ASSERT_TRUE(result->WriteBlock());
    }
    // The second database learns of the blocks by parsing this file, so it has to be written
    // first.
    ASSERT_TRUE(m_db->WriteTOC());
    KRFxDatabase parsed(&m_access);
    ASSERT_TRUE(parsed.Parse(K("Database001\\Database.xml"), nullptr));
    KRFxResultBlock* pFound = parsed.GetResultBlockByID(KRFEM_RESTYPE_SCALAR, KRResultID(4, 0));
    ASSERT_NE(pFound, nullptr);
    EXPECT_EQ(pFound->GetID(), 2);
    // Result ID, section ID and result type must all match: section 1 or type vector finds
    // nothing.
    EXPECT_EQ(parsed.GetResultBlockByID(KRFEM_RESTYPE_SCALAR, KRResultID(4, 1)), nullptr);
    EXPECT_EQ(parsed.GetResultBlockByID(KRFEM_RESTYPE_VECTOR, KRResultID(4, 0)), nullptr);
}
