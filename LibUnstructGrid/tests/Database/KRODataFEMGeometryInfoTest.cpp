/*
 * Pins down how a geometry record matches ids, lists its parts and copies itself. An empty id list
 * acts as a wildcard, part slots may be empty, and a copy owns separate part objects packed
 * without the gaps. Parts are handed over through unique_ptr, released only after the list has
 * taken them, so a thrown assertion does not leak.
 */
#include "Database/KRODataFEMGeometryInfo.h"

#include "DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using dbtest::AddOwned;
using dbtest::Ints;
using dbtest::Narrow;
using dbtest::Vec;
using dbtest::WithID;

TEST(KRDataFEMGeometryInfo, EmptyIdListCoversEveryGeometry)
{
    struct Case
    {
        std::vector<int> ids;
        int iProbe;
        bool bFound;
    };
    // With no ids even -1 is found; once there is one id, only listed ids match.
    const Case cases[] = {
        {{}, 42, true}, {{}, -1, true}, {{7}, 7, true}, {{7}, 8, false}, {{3, 5, 9}, 9, true}, {{3, 5, 9}, 4, false},
    };
    for (const Case& c : cases)
    {
        KRDataFEMGeometryInfo info;
        KRIntArray aiIDs;
        for (int iID : c.ids)
            aiIDs.AddGrow(iID);
        info.SetGeometryIDs(aiIDs);
        EXPECT_EQ(c.bFound, info.FindID(c.iProbe)) << c.ids.size() << " ids, probe " << c.iProbe;
    }
}

TEST(KRDataFEMGeometryInfo, SetsAndClearsItsIds)
{
    KRDataFEMGeometryInfo info;
    info.SetGeometryIDs(Ints({1, 2, 3}));
    info.SetGeometryID(8);
    EXPECT_EQ((std::vector<int>{8}), Vec(info.GetGeometryIDs()));
    // The single id replaces the three earlier ones, and the storage shrinks with it.
    EXPECT_EQ(1, info.GetGeometryIDs().GetNumAllocated());
    EXPECT_FALSE(info.FindID(1));
    info.ClearGeometryIDs();
    EXPECT_EQ(0, info.GetGeometryIDs().GetNumItems());
    // Id 1 was refused while the list held 8; clearing the list brings the wildcard back.
    EXPECT_TRUE(info.FindID(1));
}

TEST(KRDataFEMGeometryInfo, ListsEachPartIdOnce)
{
    KRDataFEMGeometryInfo info;
    KRDataFEMPartInfoINPArray& parts = info.GetParts();
    AddOwned(parts, WithID<KRDataFEMPartInfo>(10));
    AddOwned(parts, WithID<KRDataFEMPartInfo>(20));
    AddOwned(parts, WithID<KRDataFEMPartInfo>(10));
    auto p30 = WithID<KRDataFEMPartInfo>(30);
    EXPECT_TRUE(parts.SetAtGrow(4, p30.get()));   // leaves slot 3 empty
    p30.release();

    // The old contents must vanish: the call replaces the array instead of appending to it.
    KRIntArray aiOut = Ints({99, 98});
    // Slots 0 to 4 hold 10, 20, 10, nothing and 30, so five slots yield three distinct ids.
    EXPECT_EQ(5, info.GetAllPartIDs(&aiOut));   // slots, not ids
    EXPECT_EQ((std::vector<int>{10, 20, 30}), Vec(aiOut));

    krtest::ExpectAssert([&] { info.GetAllPartIDs(nullptr); }, "paiPartIDs");
    // Stays in force to the end of the test, so it has to follow the check that expects the
    // assertion.
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(0, info.GetAllPartIDs(nullptr));
}

TEST(KRDataFEMGeometryInfo, CopiesOwnNewPartsAndTheirMap)
{
    KRDataFEMGeometryInfo source;
    source.SetGeometryIDs(Ints({4, 5}));
    source.SetName(KRString(L"mesh"));
    AddOwned(source.GetParts(), WithID<KRDataFEMPartInfo>(10));
    auto p20 = WithID<KRDataFEMPartInfo>(20);
    p20->SetAttribute(KRString(L"k"), KRString(L"v"));
    EXPECT_TRUE(source.GetParts().SetAtGrow(2, p20.get()));   // slot 1 stays empty
    p20.release();

    KRDataFEMGeometryInfo copy(source);
    EXPECT_EQ((std::vector<int>{4, 5}), Vec(copy.GetGeometryIDs()));
    EXPECT_EQ("mesh", Narrow(copy.GetName()));
    ASSERT_EQ(2, copy.GetParts().GetSize());   // the empty slot is not copied
    // Part 20 sat in slot 2 of the source and moves to slot 1 here, so the copy needs its own map;
    // the source's entry would point past its end.
    EXPECT_EQ(1, copy.GetParts().GetPartIndex(20));
    KRDataFEMPartInfo* pCopied = copy.GetParts().GetByID(20);
    ASSERT_NE(nullptr, pCopied);
    EXPECT_NE(source.GetParts().GetByID(20), pCopied);
    EXPECT_EQ("v", Narrow(pCopied->GetAttributeValue(KRString(L"k"))));
    // Renaming the copied part must not reach the source, whose part was never named.
    pCopied->SetName(KRString(L"changed"));
    EXPECT_TRUE(source.GetParts().GetByID(20)->GetName().IsNull());

    // Assignment replaces the target's parts.
    KRDataFEMGeometryInfo target;
    AddOwned(target.GetParts(), WithID<KRDataFEMPartInfo>(99));
    target = source;
    EXPECT_EQ(nullptr, target.GetParts().GetByID(99));
    EXPECT_EQ(2, target.GetParts().GetSize());
    const KRDataFEMGeometryInfo& self = target;
    // An assignment that emptied its target before copying would leave no parts here.
    target = self;   // self-assignment keeps everything
    EXPECT_EQ(2, target.GetParts().GetSize());
}
