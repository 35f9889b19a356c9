// The plain records of the directory: models, sets, transformations, result
// sections and section groups, element properties.

#include "Database/KRODataElementPropertyInfo.h"
#include "Database/KRODataFEMModelInfo.h"
#include "Database/KRODataResultSectionInfo.h"
#include "Database/KRODataSetInfo.h"
#include "Database/KRODataTransformationInfo.h"

#include "DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using dbtest::AddOwned;
using dbtest::Narrow;
using dbtest::Vec;
using dbtest::WithID;

// An unset record has id -1 and a null name, unlike the simulation record, whose texts start
// empty.
TEST(KRDataFEMModelInfo, StartsUnsetAndCopies)
{
    KRDataFEMModelInfo info;
    EXPECT_EQ(-1, info.GetID());
    EXPECT_TRUE(info.GetName().IsNull());
    EXPECT_FALSE(info.GetReadFromInterface());
    info.SetID(2);
    info.SetName(KRString(L"body"));
    info.SetReadFromInterface(true);
    const KRDataFEMModelInfo copy(info);
    EXPECT_EQ(2, copy.GetID());
    EXPECT_EQ("body", Narrow(copy.GetName()));
    EXPECT_TRUE(copy.GetReadFromInterface());
    EXPECT_TRUE(copy.FindID(2));
    // The copy has id 2, so looking for -1 finds nothing; -1 would match only while the id is
    // unset.
    EXPECT_FALSE(copy.FindID(-1));
}

TEST(KRDataSetInfo, StartsUnsetAndCopies)
{
    KRDataSetInfo info;
    EXPECT_EQ(-1, info.GetID());
    EXPECT_TRUE(info.GetName().IsNull());
    EXPECT_TRUE(info.GetDescription().IsNull());
    EXPECT_EQ(KR_ITEM_NONE, info.GetItemType());
    info.SetID(4);
    info.SetName(KRString(L"welds"));
    info.SetDescription(KRString(L"spot welds"));
    info.SetItemType(KR_ITEM_ELEMENT);
    const KRDataSetInfo copy(info);
    EXPECT_EQ(4, copy.GetID());
    EXPECT_EQ("welds", Narrow(copy.GetName()));
    EXPECT_EQ("spot welds", Narrow(copy.GetDescription()));
    EXPECT_EQ(KR_ITEM_ELEMENT, copy.GetItemType());
}

TEST(KRDataTransformationInfo, StartsUnsetAndCopies)
{
    KRDataTransformationInfo info;
    EXPECT_EQ(-1, info.GetID());
    EXPECT_TRUE(info.GetName().IsNull());
    EXPECT_EQ(0, info.GetModelIDs().GetNumItems());
    EXPECT_FALSE(info.GetLoadDefault());
    info.SetID(1);
    info.SetName(KRString(L"rigid"));
    // GetModelIDs gives access to the record's own list, so the id is added in place and there is
    // no separate setter call. The copy made below must then hold the same single id 3.
    info.GetModelIDs().AddGrow(3);
    info.SetLoadDefault(true);
    const KRDataTransformationInfo copy(info);
    EXPECT_EQ(1, copy.GetID());
    EXPECT_EQ("rigid", Narrow(copy.GetName()));
    EXPECT_EQ((std::vector<int>{3}), Vec(copy.GetModelIDs()));
    EXPECT_TRUE(copy.GetLoadDefault());
}

TEST(KRDataResultSectionInfo, StartsWithoutCategoryAndCopies)
{
    KRDataResultSectionInfo info;
    EXPECT_EQ(-1, info.GetID());
    EXPECT_EQ(-1, info.GetCategoryID());
    EXPECT_TRUE(info.GetName().IsNull());
    EXPECT_TRUE(info.GetCategoryName().IsNull());
    info.SetID(5);
    info.SetName(KRString(L"Top"));
    const KRDataResultSectionInfo copy(info);
    EXPECT_EQ(5, copy.GetID());
    EXPECT_EQ("Top", Narrow(copy.GetName()));
    // No category was set, so the copy has to show the unset -1 and not the section's own id 5.
    EXPECT_EQ(-1, copy.GetCategoryID());

    const KRDataResultSectionGroupInfo group;
    EXPECT_EQ(-1, group.GetID());
    EXPECT_TRUE(group.GetName().IsNull());
    EXPECT_EQ(0, group.GetSectionIds().GetNumItems());
}

TEST(KRDataElementPropertyInfo, ListsAreSearchableByIdAndName)
{
    KRDataElementPropertiesINPArray properties;
    auto p = WithID<KRDataElementPropertyInfo>(3);
    p->SetName(KRString(L"thickness"));
    // The list takes over the object and p is empty after the move, so the plain pointer returned
    // here is what the later check compares. It is valid only while the list keeps the object.
    KRDataElementPropertyInfo* pInfo = AddOwned(properties, std::move(p));
    EXPECT_EQ(pInfo, properties.GetByID(3));
    // FindName answers with a position and GetByID with the object: the property has id 3 but
    // stands at position 0.
    EXPECT_EQ(0, properties.FindName(KRString(L"thickness")));

    KRDataElementPropertyNameINPArray names;
    auto pName = WithID<KRDataElementPropertyName>(0);
    pName->SetName(KRString(L"t1"));
    AddOwned(names, std::move(pName));
    // Id and position are both 0 here; the answer is the position. A name that is not in the list
    // gives -1, as the next check shows.
    EXPECT_EQ(0, names.FindID(0));
    EXPECT_EQ(-1, names.FindName(KRString(L"t2")));
}
