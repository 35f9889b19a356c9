/*
 * Checks that names, parent IDs and boundary condition flags of parts survive writing and reading,
 * and which documents the block accepts. Part infos are gathered in a geometry info, which is set
 * on the block under its geometry index after the count per state is known. Reading runs on a
 * fresh block with the same ID.
 */
#include "KRFxBlockTestSupport.h"

#include "KRFxBlocks/KROKRFxGeometryInfoBlock.h"

#include <gtest/gtest.h>

using namespace krfxtest;

TEST_F(BlockFixture, GeometryInfoRoundTripsPartInfos)
{
    zvl::ref<KRFxGeometryInfoBlock> block = new KRFxGeometryInfoBlock(m_db.get(), 1);
    block->SetGeometryCountPerState(3);
    KRFxGeometryInfo info;
    // The name holds characters that are markup in XML, so it comes back intact only if it is
    // escaped on writing and unescaped on reading.
    info.AddPartInfo(1, -1, K("Frame & <bolts>"), false);
    info.AddPartInfo(KRFxPartInfo(2, 1, K(""), true));
    // Only index 2 of 3 is filled; the gaps must read back as empty infos rather than shift the
    // others.
    block->SetGeometryInfo(2, info);
    ASSERT_TRUE(block->WriteBlock());
    zvl::ref<KRFxGeometryInfoBlock> back = Fresh<KRFxGeometryInfoBlock>(1);
    ASSERT_TRUE(back->ReadBlock());
    ASSERT_EQ(back->GetGeometryCountPerState(), 3);
    EXPECT_EQ(back->GetGeometryInfo(0).GetNumPartInfos(), 0);
    const KRFxGeometryInfo read = back->GetGeometryInfo(2);
    ASSERT_EQ(read.GetNumPartInfos(), 2);
    EXPECT_EQ(read.GetPartInfo(0).GetID(), 1);
    EXPECT_EQ(U(read.GetPartInfo(0).GetName()), "Frame & <bolts>");
    EXPECT_FALSE(read.GetPartInfo(0).GetBoundaryConditionFlag());
    EXPECT_EQ(read.GetPartInfo(1).GetParentID(), 1);
    EXPECT_TRUE(read.GetPartInfo(1).GetBoundaryConditionFlag());
    // Freeing also resets the count, unlike in the geometry block, which keeps it.
    back->FreeBlock();
    EXPECT_EQ(back->GetGeometryCountPerState(), 0);
}

TEST_F(BlockFixture, GeometryInfoReadsDefaultsAndRefusesBadCounts)
{
    struct Case
    {
        const char* doc;
        int count; // -1: the read fails
        const char* message;
    };
    // In the second document two elements name index 1: their parts add up to two, and the unknown
    // element is skipped. With a count of 0 even index 0 is out of range.
    const Case cases[] = {
        {"<GeometryInfo ID=\"1\" GeometryCountPerState=\"0\"/>", 0, nullptr},
        {"<GeometryInfo ID=\"1\" GeometryCountPerState=\"2\"><Geometry Index=\"1\"><Part/></Geometry>"
         "<Geometry Index=\"1\"><Part PartID=\"4\"/></Geometry><Other/></GeometryInfo>",
         2, nullptr},
        {"<GeometryInfo ID=\"1\" GeometryCountPerState=\"0\"><Geometry Index=\"0\"/></GeometryInfo>", -1,
         "GeometryInfo::Geometry::Index invalid"},
        {"<GeometryInfo ID=\"1\"/>", -1, "GeometryInfo::GeometryCountPerState invalid"},
        // Mended: the count sizes the list, so it is bounded like the Geometry block's.
        {"<GeometryInfo ID=\"1\" GeometryCountPerState=\"1048577\"/>", -1, "GeometryInfo::GeometryCountPerState invalid"},
        {"<Geometry ID=\"1\"/>", -1, "Invalid XML"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.doc);
        ASSERT_TRUE(Put("GeometryInfo\\GeometryInfo0001.xml", c.doc));
        zvl::ref<KRFxGeometryInfoBlock> block = Fresh<KRFxGeometryInfoBlock>(1);
        Messages messages;
        EXPECT_EQ(block->ReadBlock(), c.count >= 0);
        if (c.count < 0)
        {
            EXPECT_TRUE(messages.Has(c.message));
            EXPECT_EQ(block->GetGeometryCountPerState(), 0);
            continue;
        }
        ASSERT_EQ(block->GetGeometryCountPerState(), c.count);
        if (c.count == 2)
        {
            const KRFxGeometryInfo info = block->GetGeometryInfo(1);
            ASSERT_EQ(info.GetNumPartInfos(), 2);
            // A part without attributes keeps -1 for both IDs and a blank name; its position is
            // not used as an ID here.
            EXPECT_EQ(info.GetPartInfo(0).GetID(), -1);
            EXPECT_EQ(info.GetPartInfo(0).GetParentID(), -1);
            EXPECT_TRUE(info.GetPartInfo(0).GetName().IsBlank());
            EXPECT_EQ(info.GetPartInfo(1).GetID(), 4);
        }
    }
}
