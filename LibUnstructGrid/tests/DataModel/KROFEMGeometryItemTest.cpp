/*
 * Checks that a geometry item names nothing by default and after Clear, and that its fields
 * survive copying and assignment.
 */
#include "DataModel/KROFEMGeometryItem.h"

#include <gtest/gtest.h>

namespace {

void ExpectCleared(const KRFEMGeometryItem& item)
{
    EXPECT_EQ(item.GetPart(), KRIndexID(-1, -1));
    EXPECT_EQ(item.GetItem(), KRIndexID(-1, -1));
    // The sub-index marks "none" with 255, unlike the -1 of the two ID pairs.
    EXPECT_EQ(item.GetSubIndex(), 255);
}

TEST(KRFEMGeometryItem, DefaultAndClearedItemsNameNothing)
{
    ExpectCleared(KRFEMGeometryItem());
    KRFEMGeometryItem item(KRIndexID(1, 10), KRIndexID(2, 20), 3);
    item.Clear();
    ExpectCleared(item);
}

TEST(KRFEMGeometryItem, FieldsAreSetAndCopied)
{
    KRFEMGeometryItem item;
    item.SetPart(KRIndexID(1, 10));
    item.SetItem(KRIndexID(2, 20));
    item.SetSubIndex(4);
    const KRFEMGeometryItem copy(item);
    KRFEMGeometryItem assigned;
    assigned = copy;
    // The cast gives both pointers one type, without which the braced list could not be deduced.
    for (const KRFEMGeometryItem* p : {&copy, static_cast<const KRFEMGeometryItem*>(&assigned)})
    {
        EXPECT_EQ(p->GetPart(), KRIndexID(1, 10));
        EXPECT_EQ(p->GetItem(), KRIndexID(2, 20));
        EXPECT_EQ(p->GetSubIndex(), 4);
    }
}

} // namespace
