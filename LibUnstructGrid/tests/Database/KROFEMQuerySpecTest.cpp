#include "KROFEMQuerySpec.h"

#include "DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include <tuple>
#include <vector>

using dbtest::Ints;
using dbtest::Vec;

namespace {

// (part index, part id, item index, item id, sub-index) of every item.
using ItemFields = std::tuple<int, int, int, int, int>;

std::vector<ItemFields> Fields(const KRFEMQuerySpec& spec)
{
    std::vector<ItemFields> v;
    for (int i = 0; i < spec.GetNumItems(); ++i)
    {
        const KRFEMGeometryItem* p = spec.GetItem(i);
        v.emplace_back(p->GetPart().iIdx, p->GetPart().iID, p->GetItem().iIdx, p->GetItem().iID, p->GetSubIndex());
    }
    return v;
}

// Three items with every field set somewhere.
class ThreeItems : public KRFEMGeometryItemArray
{
public:
    ThreeItems()
    {
        Add(KRFEMGeometryItem(KRIndexID(0, 10), KRIndexID(-1, 100)));
        Add(KRFEMGeometryItem(KRIndexID(-1, 11), KRIndexID(5, 101), 2));
        Add(KRFEMGeometryItem(KRIndexID(2, -1), KRIndexID(-1, 102), 7));
    }
};

const std::vector<ItemFields> kThreeItems = {
    {0, 10, -1, 100, 255}, {-1, 11, 5, 101, 2}, {2, -1, -1, 102, 7}};

} // namespace

TEST(KRFEMQuerySpec, StartsAsUnknownMappingScalarQueryWithoutItems)
{
    const KRFEMQuerySpec spec;
    EXPECT_EQ(spec.GetMappingType(), KRFEM_RESMAPPING_UNKNOWN);
    EXPECT_EQ(spec.GetResultType(), KRFEM_RESTYPE_SCALAR);
    EXPECT_EQ(spec.GetModelID(), -1);
    EXPECT_EQ(spec.GetResultSectionID(), -1);
    EXPECT_EQ(spec.GetResultIDs().GetNumItems(), 0);
    EXPECT_EQ(spec.GetStateIDs().GetNumItems(), 0);
    EXPECT_EQ(spec.GetNumItems(), 0);
}

TEST(KRFEMQuerySpec, ResultDimensionFollowsResultType)
{
    const std::vector<std::pair<int, int>> cases = {{0, -1}, {1, 1}, {2, 3}, {3, 3}, {4, -1},
                                                    {5, 6},  {6, -1}, {99, -1}};
    KRFEMQuerySpec spec;
    for (const auto& c : cases)
    {
        spec.SetResultType(static_cast<KRFEMResultType>(c.first));
        EXPECT_EQ(spec.GetResultDim(), c.second) << "result type " << c.first;
    }
}

TEST(KRFEMQuerySpec, ItemsAreCopiedInOrder)
{
    KRFEMQuerySpec spec;
    const ThreeItems items;
    spec.SetItems(items);
    EXPECT_EQ(Fields(spec), kThreeItems);

    KRFEMGeometryItemArray out;
    out.Add(KRFEMGeometryItem());
    out.Add(KRFEMGeometryItem());
    out.Add(KRFEMGeometryItem());
    out.Add(KRFEMGeometryItem());
    spec.GetItems(&out);
    ASSERT_EQ(out.GetSize(), 3);
    EXPECT_EQ(out[1].GetItem().iIdx, 5);
    EXPECT_EQ(out[2].GetSubIndex(), 7);

    // The spec owns its copy.
    spec.GetItemPtr(0)->SetSubIndex(1);
    EXPECT_EQ(items[0].GetSubIndex(), KRFEMGeometryItem::NO_SUB_INDEX);

    krtest::ExpectAssert([&] { spec.GetItems(nullptr); }, "paItems");
}

TEST(KRFEMQuerySpec, SetItemLeavesExactlyThatItem)
{
    KRFEMQuerySpec spec;
    spec.SetItems(ThreeItems());
    spec.SetItem(KRFEMGeometryItem(KRIndexID(1, 2), KRIndexID(3, 4), 5));
    EXPECT_EQ(Fields(spec), (std::vector<ItemFields>{{1, 2, 3, 4, 5}}));

    // An item of the spec itself survives the list shrinking under it.
    spec.SetItems(ThreeItems());
    spec.SetItem(*spec.GetItem(2));
    EXPECT_EQ(Fields(spec), (std::vector<ItemFields>{kThreeItems[2]}));
}

TEST(KRFEMQuerySpec, CopiesEveryFieldIntoAnIndependentRecord)
{
    KRFEMQuerySpec spec;
    spec.SetResultIDs(Ints({3, 4}));
    spec.SetResultSectionID(2);
    spec.SetStateIDs(Ints({7, 8, 9}));
    spec.SetMappingType(KRFEM_RESMAPPING_ELEMENT_NODES);
    spec.SetResultType(KRFEM_RESTYPE_TENSOR);
    spec.SetModelID(6);
    spec.SetItems(ThreeItems());

    KRFEMQuerySpec assigned;
    assigned.SetItem(KRFEMGeometryItem());
    assigned = spec;
    const KRFEMQuerySpec copy(spec);
    for (const KRFEMQuerySpec* p : std::initializer_list<const KRFEMQuerySpec*>{&copy, &assigned})
    {
        EXPECT_EQ(Vec(p->GetResultIDs()), (std::vector<int>{3, 4}));
        EXPECT_EQ(p->GetResultSectionID(), 2);
        EXPECT_EQ(Vec(p->GetStateIDs()), (std::vector<int>{7, 8, 9}));
        EXPECT_EQ(p->GetMappingType(), KRFEM_RESMAPPING_ELEMENT_NODES);
        EXPECT_EQ(p->GetResultType(), KRFEM_RESTYPE_TENSOR);
        EXPECT_EQ(p->GetModelID(), 6);
        EXPECT_EQ(Fields(*p), kThreeItems);
    }

    spec.GetItemPtr(1)->SetItem(KRIndexID(0, 0));
    spec.SetStateIDs(Ints({1}));
    EXPECT_EQ(Fields(copy), kThreeItems);
    EXPECT_EQ(Vec(copy.GetStateIDs()), (std::vector<int>{7, 8, 9}));

    KRFEMQuerySpec& self = assigned;
    assigned = self;
    EXPECT_EQ(Fields(assigned), kThreeItems);
}
