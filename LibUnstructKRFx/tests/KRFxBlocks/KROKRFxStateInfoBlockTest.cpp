/*
 * Checks the records that describe states: their values, flags, ID lists and reference type. The
 * first test sends records through a write and a read by a second block object, and the other
 * feeds in handwritten documents to pin down defaults and accepted reference type texts. Lookup by
 * ID is checked together with the record list, since the two must agree after reading, adding and
 * freeing.
 */
#include "KRFxBlockTestSupport.h"

#include "KRFxBlocks/KROKRFxStateInfoBlock.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace krfxtest;

TEST_F(BlockFixture, StateInfoRecordsRoundTrip)
{
    zvl::ref<KRFxStateInfoBlock> block = new KRFxStateInfoBlock(m_db.get(), 1);
    // The reference type is a plain int here, so that a value outside the named ones, 7, can be
    // cast in. FLT_MAX, the empty name and the markup characters test what the document has to
    // carry unchanged.
    const struct
    {
        int id;
        const char* name;
        float ref;
        int refType;
        int parent;
        bool group;
        bool polygons;
    } cases[] = {
        {1, "Step 1", 0.5f, 0, -1, false, true},
        {2, "Mode <2> & \"x\"", 12.25f, 1, 1, true, false},
        {7, "", FLT_MAX, 2, -1, false, true},
        {8, "odd", -3.0f, 7, 2, false, false}, // reads back as "other"
    };
    for (const auto& c : cases)
    {
        KRFxStateInfo* pInfo = new KRFxStateInfo;
        pInfo->id = c.id;
        pInfo->name = K(c.name);
        pInfo->refValue = c.ref;
        pInfo->refType = static_cast<KRFEMReferenceType>(c.refType);
        pInfo->parentID = c.parent;
        pInfo->group = c.group;
        pInfo->polygonModel = c.polygons;
        pInfo->visiblePartsOnly = c.group;
        pInfo->firstOrderNodesOnly = !c.group;
        // Varies the list length with the ID: state 1 gets {10}, state 2 {20, 21}, state 7 {70}
        // and state 8 {80, 81}.
        for (int k = 0; k < c.id % 3; ++k) pInfo->visibleSetIDs.AddGrow(c.id * 10 + k);
        pInfo->partFlags.AddGrow(c.id);
        // A negative entry shows that the sign survives the document.
        pInfo->partFlags.AddGrow(-c.id);
        ASSERT_TRUE(block->AddStateInfo(pInfo));
    }
    ASSERT_TRUE(block->WriteBlock());
    zvl::ref<KRFxStateInfoBlock> back = Fresh<KRFxStateInfoBlock>(1);
    ASSERT_TRUE(back->ReadBlock());
    ASSERT_EQ(back->GetNumStates(), 4);
    for (int i = 0; i < 4; ++i)
    {
        const auto& c = cases[i];
        const KRFxStateInfo* pInfo = back->GetStateInfo(i);
        SCOPED_TRACE(c.id);
        EXPECT_EQ(pInfo->id, c.id);
        EXPECT_EQ(U(pInfo->name), c.name);
        EXPECT_EQ(pInfo->refValue, c.ref);
        // Type 7 has no text of its own and comes back as 3; 0, 1 and 2 come back unchanged.
        EXPECT_EQ(pInfo->refType, c.refType == 7 ? 3 : c.refType);
        EXPECT_EQ(pInfo->parentID, c.parent);
        EXPECT_EQ(pInfo->group, c.group);
        EXPECT_EQ(pInfo->polygonModel, c.polygons);
        EXPECT_EQ(pInfo->visiblePartsOnly, c.group);
        EXPECT_EQ(pInfo->firstOrderNodesOnly, !c.group);
        ASSERT_EQ(pInfo->visibleSetIDs.GetNumItems(), c.id % 3);
        for (int k = 0; k < c.id % 3; ++k) EXPECT_EQ(pInfo->visibleSetIDs.Get(k), c.id * 10 + k);
        ASSERT_EQ(pInfo->partFlags.GetNumItems(), 2);
        EXPECT_EQ(pInfo->partFlags.Get(1), -c.id);
        // Compares pointers: the lookup hands out the listed record itself, not a copy.
        EXPECT_EQ(back->GetStateInfoByID(c.id), pInfo);
    }
    EXPECT_EQ(back->GetStateInfoByID(3), nullptr);
    back->FreeBlock();
    EXPECT_EQ(back->GetNumStates(), 0);
    // The lookup must forget the records together with the list, or it would return a freed one.
    EXPECT_EQ(back->GetStateInfoByID(1), nullptr);
}

TEST_F(BlockFixture, StateInfoReadsDefaultsAndReferenceTypeTexts)
{
    // The Other element is skipped, which leaves four states. Two of them share ID 4 and the last
    // has no ID.
    ASSERT_TRUE(Put("StateInfo\\StateInfo0001.xml",
                    "<StateInfo ID=\"1\"><State ID=\"4\"/><Other/><State ID=\"5\" RefType=\"time\"/>"
                    "<State ID=\"4\" RefType=\"LoadCase\"/><State RefType=\"Load case\"/></StateInfo>"));
    zvl::ref<KRFxStateInfoBlock> block = Fresh<KRFxStateInfoBlock>(1);
    ASSERT_TRUE(block->ReadBlock());
    ASSERT_EQ(block->GetNumStates(), 4);
    const KRFxStateInfo* pFirst = block->GetStateInfo(0);
    EXPECT_TRUE(pFirst->name.IsBlank());
    EXPECT_EQ(pFirst->refValue, FLT_MAX);
    // A record read without a reference type gets 3, whereas one built in code starts with 0, as
    // checked further down.
    EXPECT_EQ(pFirst->refType, 3);
    EXPECT_EQ(pFirst->parentID, -1);
    EXPECT_FALSE(pFirst->group);
    EXPECT_TRUE(pFirst->polygonModel);
    EXPECT_FALSE(pFirst->visiblePartsOnly);
    EXPECT_FALSE(pFirst->firstOrderNodesOnly);
    EXPECT_EQ(pFirst->visibleSetIDs.GetNumItems(), 0);
    // The text "time" gives 0 and "LoadCase" gives 2, but "Load case" with a blank is not
    // recognised and falls back to 3.
    EXPECT_EQ(block->GetStateInfo(1)->refType, 0);
    EXPECT_EQ(block->GetStateInfo(2)->refType, 2);
    EXPECT_EQ(block->GetStateInfo(3)->refType, 3);
    EXPECT_EQ(block->GetStateInfo(3)->id, -1);
    // The first record of an ID answers, also after more records are added.
    EXPECT_EQ(block->GetStateInfoByID(4), pFirst);
    // Lookups have already run on this block, so the new record must become findable without
    // another read.
    KRFxStateInfo* pAdded = new KRFxStateInfo;
    pAdded->id = 9;
    ASSERT_TRUE(block->AddStateInfo(pAdded));
    EXPECT_EQ(block->GetStateInfoByID(9), pAdded);
    EXPECT_EQ(block->GetStateInfoByID(4), pFirst);
    EXPECT_EQ(KRFxStateInfo().refType, 0);
    // A value outside the known types has the text "Unknown", which is distinct from "Other" for
    // type 3.
    EXPECT_EQ(U(block->GetRefType(static_cast<KRFEMReferenceType>(7))), "Unknown");
    EXPECT_EQ(U(block->GetRefType(static_cast<KRFEMReferenceType>(3))), "Other");

    ASSERT_TRUE(Put("StateInfo\\StateInfo0002.xml", "<Set ID=\"2\"/>"));
    Messages messages;
    EXPECT_FALSE(Fresh<KRFxStateInfoBlock>(2)->ReadBlock());
    EXPECT_TRUE(messages.Has("Invalid XML"));
}
