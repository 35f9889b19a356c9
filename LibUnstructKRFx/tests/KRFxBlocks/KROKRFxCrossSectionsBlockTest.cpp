/*
 * Checks that cross sections survive being written to the test database and read back, that a
 * hand-written document is read with defaults, and that type names map to type codes and back. The
 * round trip fills a block, writes it under an ID and compares it with a second block opened on
 * the same ID. The second test puts XML in place directly, so it exercises the reader without the
 * writer. The name table uses static calls and a block without a database.
 */
#include "KRFxBlockTestSupport.h"

#include "KRFxBlocks/KROKRFxCrossSectionsBlock.h"

#include <cfloat>
#include <gtest/gtest.h>

using namespace krfxtest;

namespace {

// Names and values grow in step, so index i of one array belongs to index i of the other. The
// tests pass the raw pointer straight to Add and do not delete it themselves.
KRFxCrossSectionData* MakeCrossSection(KRCrossectionType eType, std::initializer_list<std::pair<const char*, float>> params)
{
    KRFxCrossSectionData* pData = new KRFxCrossSectionData();
    pData->m_eType = eType;
    for (const auto& p : params)
    {
        pData->m_asParameterNames.AddGrow(K(p.first));
        pData->m_afParameterValues.AddGrow(p.second);
    }
    return pData;
}

} // namespace

TEST_F(BlockFixture, CrossSectionsRoundTrip)
{
    zvl::ref<KRFxCrossSectionsBlock> block = new KRFxCrossSectionsBlock(m_db.get(), 1);
    // Add answers the zero-based position of the new entry, so the three calls give 0, 1 and 2,
    // and the read must keep that order.
    EXPECT_EQ(block->Add(MakeCrossSection(KR_CROSSECTION_PIPE, {{"OffsetY", 0.0f}, {"OffsetZ", -1.5f},
                                                                {"OuterDiameter", 0.123456789f}, {"Thickness", FLT_MAX}})),
              0);
    EXPECT_EQ(block->Add(MakeCrossSection(KR_CROSSECTION_NONE, {})), 1);
    EXPECT_EQ(block->Add(MakeCrossSection(KR_CROSSECTION_CONE, {{"R1", 2.0f}, {"R2", 1e-7f}})), 2);
    ASSERT_TRUE(block->WriteBlock());
    const std::string sDoc = GetDocument(KRFX_BLOCK_CROSS_SECTIONS, 1);
    // In the document the type NONE becomes "UNKNOWN" and the value FLT_MAX becomes "Undefined";
    // both must turn back into the same constants when read.
    EXPECT_NE(sDoc.find("Type=\"UNKNOWN\""), std::string::npos) << sDoc;
    EXPECT_NE(sDoc.find("Thickness=\"Undefined\""), std::string::npos) << sDoc;

    zvl::ref<KRFxCrossSectionsBlock> read = Fresh<KRFxCrossSectionsBlock>(1);
    ASSERT_TRUE(read->ReadBlock());
    ASSERT_EQ(read->GetNumCrossSections(), 3);
    // The third value is the text form with six significant digits: 0.123456789 comes back as
    // 0.123457. The gap of about 2e-7 is more than EXPECT_FLOAT_EQ tolerates at this size, so the
    // unrounded value would fail here.
    const float afExpected[] = {0.0f, -1.5f, 0.123457f, FLT_MAX};
    const KRFxCrossSectionData* pPipe = read->GetCrossSection(0);
    EXPECT_EQ(pPipe->m_eType, KR_CROSSECTION_PIPE);
    ASSERT_EQ(pPipe->m_afParameterValues.GetNumItems(), 4);
    ASSERT_EQ(pPipe->m_asParameterNames.GetNumItems(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(U(pPipe->m_asParameterNames.Get(i)), U(block->GetCrossSection(0)->m_asParameterNames.Get(i)));
        EXPECT_FLOAT_EQ(pPipe->m_afParameterValues.Get(i), afExpected[i]) << i;
    }
    EXPECT_EQ(read->GetCrossSection(1)->m_eType, KR_CROSSECTION_NONE);
    EXPECT_EQ(read->GetCrossSection(1)->m_afParameterValues.GetNumItems(), 0);
    EXPECT_EQ(read->GetCrossSection(2)->m_eType, KR_CROSSECTION_CONE);
    EXPECT_FLOAT_EQ(read->GetCrossSection(2)->m_afParameterValues.Get(1), 1e-7f);

    // A freed block can be read again, and the second read gives three entries, not entries added
    // to old ones.
    read->FreeBlock();
    EXPECT_EQ(read->GetNumCrossSections(), 0);
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(read->GetNumCrossSections(), 3);
}

TEST_F(BlockFixture, CrossSectionsDocumentReadsDefaults)
{
    // The element without attributes counts as an entry, while the one whose tag is in lower case
    // does not, so three elements give two cross sections.
    PutDocument(KRFX_BLOCK_CROSS_SECTIONS, 1,
                "<CrossSections ID=\"1\"><CrossSection/><CrossSection A=\"x\" Type=\" pipe \" B=\"2\"/>"
                "<crosssection Type=\"BAR\"/></CrossSections>");
    zvl::ref<KRFxCrossSectionsBlock> read = Fresh<KRFxCrossSectionsBlock>(1);
    ASSERT_TRUE(read->ReadBlock());
    ASSERT_EQ(read->GetNumCrossSections(), 2);
    EXPECT_EQ(read->GetCrossSection(0)->m_eType, KR_CROSSECTION_NONE);
    const KRFxCrossSectionData* pData = read->GetCrossSection(1);
    EXPECT_EQ(pData->m_eType, KR_CROSSECTION_PIPE);
    // "Type" is never a parameter, wherever it stands.
    ASSERT_EQ(pData->m_asParameterNames.GetNumItems(), 2);
    EXPECT_EQ(U(pData->m_asParameterNames.Get(0)), "A");
    // "x" is not a number, and the parameter is kept with FLT_MAX, the same value that "Undefined"
    // stands for, instead of being dropped.
    EXPECT_EQ(pData->m_afParameterValues.Get(0), FLT_MAX);
    EXPECT_EQ(U(pData->m_asParameterNames.Get(1)), "B");
    EXPECT_EQ(pData->m_afParameterValues.Get(1), 2.0f);

    // The document is stored for block 2 but carries ID 1, and the read refuses it.
    PutDocument(KRFX_BLOCK_CROSS_SECTIONS, 2, "<CrossSections ID=\"1\"/>");
    zvl::ref<KRFxCrossSectionsBlock> broken = Fresh<KRFxCrossSectionsBlock>(2);
    Messages messages;
    EXPECT_FALSE(broken->ReadBlock());
    EXPECT_TRUE(messages.Has("Invalid XML"));
}

TEST(KRFxCrossSectionsBlockTest, TypeTexts)
{
    struct Case
    {
        const char* text;
        int type;
    };
    // Case and surrounding white space do not matter, so " pipe\t" gives 1, but a space inside the
    // name does: "PI PE" gives -999, as do the empty text and names outside the list.
    const Case cases[] = {{"IORH", 0},  {" pipe\t", 1},          {"Box", 2},  {"CYLINDER", 3},     {"l", 4},
                          {"CHANNEL", 5}, {"bar", 6},             {"Unsymmetric_I", 7}, {"CONE", 8}, {"UNKNOWN", -999},
                          {"NONE", -999}, {"", -999},             {"PI PE", -999}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(KRFxCrossSectionsBlock::GetCrossSectionTypeFromName(K(c.text)), c.type) << c.text;
        if (c.type < 0) continue;
        EXPECT_EQ(KRFxCrossSectionsBlock::GetCrossSectionTypeFromName(
                      KRFxCrossSectionsBlock::GetCrossSectionNameFromType(static_cast<KRCrossectionType>(c.type))),
                  c.type);
    }
    ContinueOnAssert keepGoing;
    // 9 is one past the highest code in the table above, and the name falls back to "UNKNOWN".
    // Likewise index 0 of a block without entries gives null.
    EXPECT_EQ(U(KRFxCrossSectionsBlock::GetCrossSectionNameFromType(static_cast<KRCrossectionType>(9))), "UNKNOWN");
    KRFxCrossSectionsBlock block(nullptr, 1);
    EXPECT_EQ(block.GetCrossSection(0), nullptr);
}
