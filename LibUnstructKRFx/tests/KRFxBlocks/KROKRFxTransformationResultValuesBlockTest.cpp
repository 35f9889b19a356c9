/*
 * Checks blocks that hold a transformation matrix and the block it maps to. Matrices and mapping
 * go through a write and a read by a second block object, with the document text inspected in
 * between; handwritten documents cover defaults and refusal. Unlike a block that drops its data,
 * this one stays read after being freed, so a later read does not look at the document again.
 */
#include "KRFxBlockTestSupport.h"

#include "KRFxBlocks/KROKRFxTransformationResultValuesBlock.h"

#include <gtest/gtest.h>

using namespace krfxtest;

TEST_F(BlockFixture, TransformationValuesRoundTrip)
{
    struct Case
    {
        KRFxBlockType mapToType;
        int mapToID;
        const char* typeText;
    };
    const Case cases[] = {
        {KRFX_BLOCK_ELEMENTS, 3, "Elements"},
        {KRFX_BLOCK_INDEXED_FACE_SET, 0, "IndexedFaceSet"},
        // An unknown kind is written as "INVALID_BLOCK" and reads back unknown.
        {KRFX_BLOCK_INVALID, -1, "INVALID_BLOCK"},
    };
    int iID = 1;
    for (const Case& c : cases)
    {
        zvl::ref<KRFxTransformationResultValuesBlock> block = new KRFxTransformationResultValuesBlock(m_db.get(), iID);
        KRMatrix4 matrix;
        matrix.LoadIdentity();
        matrix[3][0] = 1.5;
        matrix[3][1] = -2.0;
        // Gives 0.25, 0.5 and 0.75 in the three cases, so a matrix from another case would not
        // compare equal. These fractions are exact in binary, which suits the comparison without a
        // tolerance.
        matrix[0][1] = 0.25 * iID;
        block->SetMatrix(matrix);
        block->SetMapToBlockID(c.mapToID);
        block->SetMapToBlockType(c.mapToType);
        ASSERT_TRUE(block->WriteBlock());
        // Looks at the text itself, because a wrong name used by both writer and reader would pass
        // the read-back check.
        EXPECT_NE(GetDocument(KRFX_BLOCK_TRANSFORMATION_RESULT_VALUES, iID)
                      .find(std::string("MapToBlockType=\"") + c.typeText + "\""),
                  std::string::npos)
            << c.typeText;
        zvl::ref<KRFxTransformationResultValuesBlock> read = Fresh<KRFxTransformationResultValuesBlock>(iID);
        ASSERT_TRUE(read->ReadBlock());
        EXPECT_TRUE(read->GetMatrix() == matrix) << c.typeText;
        EXPECT_EQ(read->GetMapToBlockID(), c.mapToID);
        EXPECT_EQ(read->GetMapToBlockType(), c.mapToType);
        ++iID;
    }
}

TEST_F(BlockFixture, TransformationValuesDocumentReadsDefaults)
{
    PutDocument(KRFX_BLOCK_TRANSFORMATION_RESULT_VALUES, 1,
                "<TransformationResultValues ID=\"1\" MapToBlockType=\"elements\"/>");
    zvl::ref<KRFxTransformationResultValuesBlock> read = Fresh<KRFxTransformationResultValuesBlock>(1);
    ASSERT_TRUE(read->ReadBlock());
    // Without matrix data in the document the block has the identity, not zeros.
    EXPECT_TRUE(read->GetMatrix().IsIdentity());
    EXPECT_EQ(read->GetMapToBlockID(), -1);
    // Kind names are case-sensitive.
    EXPECT_EQ(read->GetMapToBlockType(), KRFX_BLOCK_INVALID);
    // Freeing keeps the matrix and the read state.
    read->FreeBlock();
    EXPECT_TRUE(read->IsRead());
    // Replaces the document with one of the wrong kind. The block that is already read still
    // answers true, while a new block below refuses the same text.
    PutDocument(KRFX_BLOCK_TRANSFORMATION_RESULT_VALUES, 1, "<Nodes ID=\"1\"/>");
    EXPECT_TRUE(read->ReadBlock());

    zvl::ref<KRFxTransformationResultValuesBlock> broken = Fresh<KRFxTransformationResultValuesBlock>(1);
    Messages messages;
    EXPECT_FALSE(broken->ReadBlock());
    EXPECT_TRUE(messages.Has("Invalid XML"));
}

TEST(KRFxTransformationResultValuesBlockTest, MatrixAccess)
{
    // Nothing is read or written here, so the block does without a database.
    KRFxTransformationResultValuesBlock block(nullptr, 1);
    EXPECT_EQ(block.GetType(), KRFX_BLOCK_TRANSFORMATION_RESULT_VALUES);
    EXPECT_TRUE(block.GetMatrix().IsIdentity());
    EXPECT_EQ(block.GetMapToBlockType(), KRFX_BLOCK_INVALID);
    // A null output pointer is answered with false and not written through.
    EXPECT_FALSE(block.GetMatrix(nullptr));
    KRMatrix4* pMatrix = nullptr;
    ASSERT_TRUE(block.GetMatrix(&pMatrix));
    // The caller gets the address of the block's own matrix, so changes made through it reach the
    // block, and it must not be used after the block is gone.
    EXPECT_EQ(pMatrix, &block.GetMatrix());
}
