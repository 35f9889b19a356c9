/*
 * Checks the record that describes a result query: its defaults, the dimension derived from the
 * result type, its own copy of the item list, and the reference it holds on a geometry.
 * ComputeIndices ties these together, as it takes the mapping type, the items and the geometry and
 * writes part and item indices back into the items. It therefore needs a geometry set beforehand.
 * The item helpers build lists from tuples and read them back, so that expected lists can be
 * written as tables.
 */
#include "Database/KROFEMQuerySpec.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KRONodes.h"
#include "zvlRef.h"

#include "../DataModel/PartTestSupport.h"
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

// What Fields returns for ThreeItems. The first item is built without a sub-index and reads back
// as 255.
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
    // Pairs of result type and expected dimension, as plain ints so that values such as 99 can be
    // cast in. Types 1, 2, 3 and 5 have 1, 3, 3 and 6 components; the other listed values give -1.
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
    // Four items are put in first, one more than the spec holds. Ending with three shows that
    // GetItems replaces the content of the target and does not append to it.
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

    // A null target is a broken precondition and raises an assertion that names the parameter.
    krtest::ExpectAssert([&] { spec.GetItems(nullptr); }, "paItems");
}

TEST(KRFEMQuerySpec, SetItemLeavesExactlyThatItem)
{
    KRFEMQuerySpec spec;
    spec.SetItems(ThreeItems());
    // Three items are present before the call, so the single tuple below proves that the old list
    // is dropped.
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
    // Gives the target an item of its own, which the assignment must replace rather than keep
    // beside the three copied ones.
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

    // Changing the source after the copy was made must not reach the copy, neither through an item
    // pointer nor through a new state list.
    spec.GetItemPtr(1)->SetItem(KRIndexID(0, 0));
    spec.SetStateIDs(Ints({1}));
    EXPECT_EQ(Fields(copy), kThreeItems);
    EXPECT_EQ(Vec(copy.GetStateIDs()), (std::vector<int>{7, 8, 9}));

    // Self-assignment must not clear the item list before reading from it.
    KRFEMQuerySpec& self = assigned;
    assigned = self;
    EXPECT_EQ(Fields(assigned), kThreeItems);
}

namespace {

// Geometry 1: part 10 (nodes 100 to 102, elements 500 and 501), an empty
// slot, part 30 (nodes 300 and 301, element 700).
zvl::ref<KRDataFEMGeometry> MakeQueryGeometry()
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    geometry->SetID(1);
    // Corner indices shared by all elements. The tests here look at element ids and their order,
    // not at the shape.
    const int aiCube[8] = {0, 1, 2, 0, 1, 2, 0, 1};
    // Builds one part from its node and element ids. Nodes and elements take their index from the
    // order of the ids, so in part 10 element 501 has index 1.
    auto addPart = [&](int iID, std::initializer_list<int> nodeIDs, std::initializer_list<int> elementIDs) {
        std::vector<KRVector> positions(nodeIDs.size(), KRVector(0, 0, 0));
        zvl::ref<KRNodes> nodes(krtest::MakeNodes(positions, std::vector<int>(nodeIDs)));
        zvl::ref<KRDataFEMElements> elements(new KRDataFEMElements);
        for (int iElementID : elementIDs)
            EXPECT_TRUE(elements->AddElement(KRFEM_HEXAHEDRONS, aiCube, 8, iElementID, -1));
        zvl::ref<KRDataFEMPart> part(krtest::MakePart(iID, elements.p(), nodes.p()));
        geometry->AddPart(part.p());
    };
    addPart(10, {100, 101, 102}, {500, 501});
    // The null part takes index 1, which puts part 30 at index 2.
    geometry->AddPart(nullptr);
    addPart(30, {300, 301}, {700});
    return geometry;
}

// Items from their fields.
struct ItemsOf : KRFEMGeometryItemArray
{
    explicit ItemsOf(const std::vector<ItemFields>& fields)
    {
        for (const ItemFields& f : fields)
            Add(KRFEMGeometryItem(KRIndexID(std::get<0>(f), std::get<1>(f)), KRIndexID(std::get<2>(f), std::get<3>(f)),
                                  static_cast<unsigned char>(std::get<4>(f))));
    }
};

} // namespace

TEST(KRFEMQuerySpec, HoldsOneReferenceOnItsGeometry)
{
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    {
        KRFEMQuerySpec spec;
        EXPECT_EQ(spec.GetFEMGeometry(), nullptr);
        // Setting the same geometry twice must not add a second reference: the count is 2, one for
        // the local ref and one for the spec.
        spec.SetFEMGeometry(geometry.p());
        spec.SetFEMGeometry(geometry.p());
        EXPECT_EQ(geometry->refCount(), 2);
        {
            const KRFEMQuerySpec copy(spec);
            KRFEMQuerySpec assigned;
            assigned = spec;
            EXPECT_EQ(copy.GetFEMGeometry(), geometry.p());
            EXPECT_EQ(assigned.GetFEMGeometry(), geometry.p());
            // The local ref, the spec, the copy and the assigned spec hold one reference each.
            // Leaving the inner scope brings the count back to 2, and destroying the spec leaves
            // 1.
            EXPECT_EQ(geometry->refCount(), 4);
        }
        EXPECT_EQ(geometry->refCount(), 2);
    }
    EXPECT_EQ(geometry->refCount(), 1);
}

TEST(KRFEMQuerySpec, ComputeIndicesResolvesUserIdsInTheGeometry)
{
    zvl::ref<KRDataFEMGeometry> geometry = MakeQueryGeometry();
    struct Case
    {
        const char* pszName;
        KRFEMResultMappingType eMapping;
        std::vector<ItemFields> in;
        std::vector<ItemFields> out;
    };
    // In the first group, node 301 is the second of part 30 and gives index 1. Unknown part 99
    // leaves item index 4 alone, while unknown node 999 in a known part turns 7 into -1. In the
    // second group 301 fails because it is a node id and elements are searched; the sub-index
    // stays as it was.
    const Case cases[] = {
        {"nodes",
         KRFEM_RESMAPPING_NODES,
         {{-1, 30, -1, 301, 255}, {2, -1, -1, 300, 255}, {-1, 99, 4, 100, 255}, {-1, 10, 7, 999, 255}},
         {{2, 30, 1, 301, 255}, {2, -1, 0, 300, 255}, {-1, 99, 4, 100, 255}, {0, 10, -1, 999, 255}}},
        {"element surfaces",
         KRFEM_RESMAPPING_ELEMENT_SURFACES,
         {{-1, 10, -1, 501, 2}, {-1, 30, -1, 700, 5}, {-1, 30, -1, 301, 0}},
         {{0, 10, 1, 501, 2}, {2, 30, 0, 700, 5}, {2, 30, -1, 301, 0}}},
    };
    for (const Case& c : cases)
    {
        // A new spec per case, so that the call without a geometry is tested before one is set.
        KRFEMQuerySpec spec;
        spec.SetMappingType(c.eMapping);
        spec.SetItems(ItemsOf(c.in));
        EXPECT_FALSE(spec.ComputeIndices()) << c.pszName;   // no geometry: nothing changes
        EXPECT_EQ(Fields(spec), c.in) << c.pszName;
        spec.SetFEMGeometry(geometry.p());
        EXPECT_TRUE(spec.ComputeIndices()) << c.pszName;
        EXPECT_EQ(Fields(spec), c.out) << c.pszName;
    }

    // The unknown mapping is reported for an item it would resolve; the call
    // still succeeds.
    KRFEMQuerySpec spec;
    spec.SetFEMGeometry(geometry.p());
    // No mapping is set on this spec, so it still has the unknown one it starts with.
    spec.SetItems(ItemsOf(std::vector<ItemFields>{{-1, 10, 3, 500, 255}}));
    dbtest::ExpectAssertMessage([&] { static_cast<void>(spec.ComputeIndices()); }, "Unhandled result mapping type");
    // In effect until the end of the test, so the call below runs to completion and returns its
    // result.
    krtest::ContinueOnAssert cont;
    EXPECT_TRUE(spec.ComputeIndices());
    // The part index is filled in although the item index stays at 3.
    EXPECT_EQ(Fields(spec), (std::vector<ItemFields>{{0, 10, 3, 500, 255}}));
}
