/*
 * Checks the part record and the owning part array that finds parts by id through a map. The
 * record's attributes keep the first value given for a name, while the array's map keeps the last
 * part added for an id. Much of the array's testing concerns keeping map and slots in step when
 * parts are replaced, shifted, renumbered or removed.
 */
#include "Database/KRODataFEMPartInfo.h"

#include "DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using dbtest::AddOwned;
using dbtest::Ints;
using dbtest::Names;
using dbtest::Narrow;
using dbtest::WithID;

namespace {

// The caller owns the part until AddOwned, or a release after a successful set, passes it to an
// array.
std::unique_ptr<KRDataFEMPartInfo> Part(int iID, const wchar_t* pszName = L"")
{
    auto p = WithID<KRDataFEMPartInfo>(iID);
    p->SetName(KRString(pszName));
    return p;
}

} // namespace

TEST(KRDataFEMPartInfo, StartsUnsetWithoutColour)
{
    const KRDataFEMPartInfo info;
    EXPECT_EQ(-1, info.GetID());
    EXPECT_TRUE(info.GetName().IsNull());
    // Minus one in all four channels lies outside the colour range and so marks a colour that was
    // not set.
    EXPECT_EQ(KRRGBAColor(-1.0f, -1.0f, -1.0f, -1.0f), info.GetDefaultColor());
    EXPECT_FALSE(info.GetBoundaryCondition());
    EXPECT_EQ(-1, info.GetParentId());
    EXPECT_EQ(0, info.GetAttributeNames().GetNumItems());
}

TEST(KRDataFEMPartInfo, KeepsTheFirstValueOfAnAttribute)
{
    KRDataFEMPartInfo info;
    info.SetAttribute(KRString(L"material"), KRString(L"steel"));
    // The second value for the same name is dropped, not stored over the first.
    info.SetAttribute(KRString(L"material"), KRString(L"wood"));
    info.SetAttribute(KRString(L"Zone"), KRString(L"A"));
    info.SetAttribute(KRString(L"colour"), KRString(L"red"));
    EXPECT_EQ("steel", Narrow(info.GetAttributeValue(KRString(L"material"))));
    // Sorted by character code: upper case first.
    EXPECT_EQ((std::vector<std::string>{"Zone", "colour", "material"}), Names(info.GetAttributeNames()));

    // A missing name answers one shared, empty (not null) string.
    const KRString& sMissing = info.GetAttributeValue(KRString(L"density"));
    EXPECT_TRUE(sMissing.IsEmpty());
    EXPECT_FALSE(sMissing.IsNull());
    // Comparing addresses across two objects shows that the empty string belongs to neither, so
    // the reference does not depend on the record that returned it.
    EXPECT_EQ(&sMissing, &KRDataFEMPartInfo().GetAttributeValue(KRString(L"other")));

    // A null and an empty name are one key.
    info.SetAttribute(KRString(), KRString(L"first"));
    info.SetAttribute(KRString(L""), KRString(L"second"));
    EXPECT_EQ("first", Narrow(info.GetAttributeValue(KRString(L""))));
    // Three named attributes plus the one shared by the null and the empty name.
    EXPECT_EQ(4, info.GetAttributeNames().GetNumItems());

    KRDataFEMPartInfo copy;
    copy = info;
    // Emptying the source after the assignment shows that the copy holds its own attributes.
    info.DeleteAllAttributes();
    EXPECT_EQ(0, info.GetAttributeNames().GetNumItems());
    EXPECT_EQ("steel", Narrow(copy.GetAttributeValue(KRString(L"material"))));
}

TEST(KRDataFEMPartInfo, CopiesEveryMember)
{
    KRDataFEMPartInfo info;
    // Each value set here differs from the one a new record starts with, so a member missed by the
    // copy constructor would show.
    info.SetID(4);
    info.SetName(KRString(L"door"));
    info.SetBoundaryCondition(true);
    info.SetParentID(2);
    info.SetAttribute(KRString(L"k"), KRString(L"v"));
    const KRDataFEMPartInfo copy(info);
    EXPECT_EQ(4, copy.GetID());
    EXPECT_EQ("door", Narrow(copy.GetName()));
    EXPECT_TRUE(copy.GetBoundaryCondition());
    EXPECT_EQ(2, copy.GetParentId());
    EXPECT_EQ("v", Narrow(copy.GetAttributeValue(KRString(L"k"))));
}

TEST(KRDataFEMPartInfoINPArray, FindsPartsByIdThroughTheMap)
{
    KRDataFEMPartInfoINPArray parts;
    KRDataFEMPartInfo* p10 = AddOwned(parts, Part(10));
    KRDataFEMPartInfo* p20 = AddOwned(parts, Part(20));
    EXPECT_EQ(0, parts.GetPartIndex(10));
    EXPECT_EQ(1, parts.GetPartIndex(20));
    EXPECT_EQ(-1, parts.GetPartIndex(30));
    EXPECT_EQ(p20, parts.GetByID(20));
    EXPECT_EQ(nullptr, parts.GetByID(30));

    // A later part with the same id takes the map entry over, unlike the
    // array's own search, which answers the first.
    KRDataFEMPartInfo* p10b = AddOwned(parts, Part(10));
    EXPECT_EQ(p10b, parts.GetByID(10));
    EXPECT_EQ(p10b, static_cast<const KRDataFEMPartInfoINPArray&>(parts).GetByID(10));
    // Slots 0, 1 and 2 hold ids 10, 20 and 10: the map answers slot 2, the linear search slot 0.
    EXPECT_EQ(2, parts.GetPartIndex(10));
    EXPECT_EQ(0, parts.FindID(10));
    EXPECT_NE(p10, p10b);

    // A mapped id answers whatever the index list says.
    const KRIntArray aiFirstOnly = Ints({0});
    EXPECT_EQ(p20, parts.GetByID(20, &aiFirstOnly));
}

TEST(KRDataFEMPartInfoINPArray, ReplacedAndMovedPartsAreFoundByTheirOwnIds)
{
    // Mends stale map entries: a part replaced in its slot, a part moved by
    // removing an earlier one, or a part given another id used to be answered
    // for the id of the part that had been there.
    KRDataFEMPartInfoINPArray parts;
    AddOwned(parts, Part(10));
    AddOwned(parts, Part(20));
    KRDataFEMPartInfo* p40 = AddOwned(parts, Part(40));

    auto p30 = Part(30);
    // The slot changes from id 20 to 30, so the map must gain 30 and stop answering 20.
    parts.SetAt(1, p30.get());
    KRDataFEMPartInfo* pNew = p30.release();
    EXPECT_EQ(pNew, parts.GetByID(30));
    EXPECT_EQ(1, parts.GetPartIndex(30));
    EXPECT_EQ(nullptr, parts.GetByID(20));
    EXPECT_EQ(-1, parts.GetPartIndex(20));

    // Removal shifts the later parts down: 30 goes from slot 1 to 0 and 40 from slot 2 to 1.
    parts.RemoveAt(0);
    EXPECT_EQ(p40, parts.GetByID(40));
    EXPECT_EQ(1, parts.GetPartIndex(40));
    EXPECT_EQ(nullptr, parts.GetByID(10));

    // The array is not told of this change, so a lookup has to compare the id of the part it
    // reaches; otherwise 40 would still answer this part.
    p40->SetID(41);
    EXPECT_EQ(p40, parts.GetByID(41));   // not mapped: the array's search finds it
    EXPECT_EQ(nullptr, parts.GetByID(40));
}

TEST(KRDataFEMPartInfoINPArray, GrowingSetMapsTheNewSlot)
{
    KRDataFEMPartInfoINPArray parts;
    auto p = Part(7);
    // Setting slot 3 of an empty array grows it to four, with slots 0 to 2 null. The part is
    // released only afterwards, so a failed set leaves it with the unique_ptr.
    ASSERT_TRUE(parts.SetAtGrow(3, p.get()));
    KRDataFEMPartInfo* p7 = p.release();
    EXPECT_EQ(4, parts.GetSize());
    EXPECT_EQ(nullptr, parts[0]);
    EXPECT_EQ(3, parts.GetPartIndex(7));
    EXPECT_EQ(p7, parts.GetByID(7));
}

TEST(KRDataFEMPartInfoINPArray, RefusesInsertionAndPartsWithoutId)
{
    KRDataFEMPartInfoINPArray parts;
    AddOwned(parts, Part(1));
    auto p = Part(2);
    // The refused part stays with p, which is why it can be offered again below and is freed at
    // the end of the test.
    dbtest::ExpectAssertMessage([&] { static_cast<void>(parts.InsertAt(0, p.get())); }, "Not supported");
    // The temporary part dies with this statement, so Add must throw before it stores the pointer.
    krtest::ExpectAssert([&] { parts.Add(Part(-1).get()); }, "CheckID(pObj)");
    {
        krtest::ContinueOnAssert cont;
        EXPECT_FALSE(parts.InsertAt(0, p.get()));
        EXPECT_EQ(1, parts.GetSize());
        // When assertions do not stop the call, a part without an id is stored, so ownership
        // really passes to the array.
        AddOwned(parts, Part(-1));   // appended all the same
    }
    EXPECT_EQ(2, parts.GetSize());
}

TEST(KRDataFEMPartInfoINPArray, RemoveAllForgetsTheMap)
{
    KRDataFEMPartInfoINPArray parts;
    AddOwned(parts, Part(1));
    AddOwned(parts, Part(2));
    parts.RemoveAll();
    EXPECT_EQ(0, parts.GetSize());
    EXPECT_EQ(-1, parts.GetPartIndex(2));
    KRDataFEMPartInfo* p2 = AddOwned(parts, Part(2));
    // Part 2 was in slot 1 before; a map entry surviving RemoveAll could give that old slot
    // instead of 0.
    EXPECT_EQ(0, parts.GetPartIndex(2));
    EXPECT_EQ(p2, parts.GetByID(2));
}
