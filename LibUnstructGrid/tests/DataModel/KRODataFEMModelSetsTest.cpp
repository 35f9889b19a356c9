/*
 * Checks how a model fills a set with the elements picked by a scalar range or by a user property.
 * A selection covers the parts of the model's geometry and records a hit as geometry id, part id
 * and element index, so the expected members are written as such triples. Scalar values given at
 * nodes are averaged over each element first. The last test compares several selections gathered
 * through one bulk add with adding the same elements singly.
 */
#include "DataModel/KRODataFEMModel.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataSets.h"
#include "Foundation/KROIntArray.h"
#include "zvlRef.h"

#include "../Foundation/EngineTestRandom.h"
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "../Database/DatabaseTestSupport.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <vector>

namespace {

using dbtest::Ints;
using krtest::ExpectAssert;
using krtest::GeometryRef;
using krtest::MakeGeometry;
using krtest::MakeModel;
using krtest::MakeRowPart;
using krtest::ModelRef;
using krtest::PartRef;
using krtest::PartValues;
using SetRef = zvl::ref<KRDataSet>;

constexpr KRFEMResultMappingType kNodes = KRFEM_RESMAPPING_NODES;
constexpr KRFEMResultMappingType kElements = KRFEM_RESMAPPING_ELEMENT;

// The type is set before anything is added because it decides what a selection may put in: sets of
// elements get the hits, sets of nodes get none.
SetRef NewSet(KRItemType eType)
{
    SetRef set(new KRDataSet);
    set->SetType(eType);
    return set;
}

// Gives the members in the set's own order. The expected lists run by part id and then by element,
// not by slot.
std::vector<KRDataSetItem> Members(const KRDataSet& set)
{
    return set.itemSet();
}

// Geometry 3 with parts 7 (three hexahedra) and 5 (two), in this slot order.
class KRDataFEMModelSets : public ::testing::Test
{
protected:
    KRDataFEMModelSets()
    {
        // Slot 0 gets the higher part id, so hits merely appended slot by slot would come out in
        // the wrong order.
        parts = {MakeRowPart(7, 3), MakeRowPart(5, 2)};
        geometry = MakeGeometry(3, {parts[0].p(), parts[1].p()});
        model = MakeModel(0, geometry.p());
    }

    std::vector<PartRef> parts;
    GeometryRef geometry;
    ModelRef model;
};

TEST_F(KRDataFEMModelSets, ScalarSelectionTakesElementAveragesWithinTheRange)
{
    // Part 7 by element values; part 5 by node values, averaged per element:
    // element 0 of part 5 averages 10 + 5e-13, element 1 10.001.
    std::vector<double> nodeValues(static_cast<size_t>(parts[1]->GetNumNodes()), 10.0);
    // The row of two elements has 12 nodes, three along x, and shares nodes 1, 4, 7 and 10.
    // Element 0 averages four nodes at 10 + 1e-12 and four at 10, hence 10 + 5e-13. Element 1
    // averages four at 10 and four at 10.002, hence 10.001.
    const std::vector<int> firstNodes = {0, 3, 6, 9};   // nodes of element 0 only (x = 0)
    for (int n : firstNodes)
        nodeValues[static_cast<size_t>(n)] = 10.0 + 1e-12;
    for (int n : {2, 5, 8, 11})   // nodes of element 1 only (x = 2)
        nodeValues[static_cast<size_t>(n)] = 10.002;
    model->AddScalar(krtest::MakeScalarResult(KRResultID(1, -1), {PartValues<double>{kElements, {-1, 0, DBL_MAX}},
                                                                 PartValues<double>{kNodes, nodeValues}})
                             .p());

    SetRef set = NewSet(KR_ITEM_ELEMENT);
    // Part -1 stands for all parts. Element 0 of part 5 lies 5e-13 above the upper limit and is
    // still taken, so the range check has a small tolerance; 10.001 is outside it.
    EXPECT_TRUE(model->AddToSetByScalar(set.p(), KRResultID(1, -1), -1, KRRealRange(0, 10)));
    EXPECT_EQ(Members(*set), (std::vector<KRDataSetItem>{{3, 5, 0}, {3, 7, 1}}));

    // One part only; an undefined value is outside every finite range.
    SetRef onlyPart7 = NewSet(KR_ITEM_ELEMENT);
    // The filter is the part id 7, not a slot index.
    EXPECT_TRUE(model->AddToSetByScalar(onlyPart7.p(), KRResultID(1, -1), 7, KRRealRange(-5, 1e300)));
    EXPECT_EQ(Members(*onlyPart7), (std::vector<KRDataSetItem>{{3, 7, 0}, {3, 7, 1}}));

    // A set of nodes gets nothing; a missing result or geometry gives false.
    SetRef nodes = NewSet(KR_ITEM_NODE);
    EXPECT_TRUE(model->AddToSetByScalar(nodes.p(), KRResultID(1, -1), -1, KRRealRange(0, 10)));
    EXPECT_EQ(nodes->GetNumItems(), 0);
    // Result 1 exists, but not with section 0, so nothing is found.
    EXPECT_FALSE(model->AddToSetByScalar(set.p(), KRResultID(1, 0), -1, KRRealRange(0, 10)));
    KRDataFEMModel bare;
    EXPECT_FALSE(bare.AddToSetByScalar(set.p(), KRResultID(1, -1), -1, KRRealRange(0, 10)));
    ExpectAssert([&] { static_cast<void>(model->AddToSetByScalar(nullptr, KRResultID(1, -1), -1, KRRealRange(0, 10))); }, "pSet");
}

TEST_F(KRDataFEMModelSets, UserPropertySelectionTakesTheAcceptedValues)
{
    EXPECT_TRUE(parts[0]->GetElements()->AddUserProperty(Ints({4, 9, 4})));
    EXPECT_TRUE(parts[1]->GetElements()->AddUserProperty(Ints({9, 1})));
    SetRef set = NewSet(KR_ITEM_ELEMENT);
    // The repeated 9 adds nothing twice. Part 7 matches at element 1, part 5 at both of its
    // elements.
    EXPECT_TRUE(model->AddToSetByUserProperty(set.p(), 0, -1, Ints({9, 1, 9})));
    EXPECT_EQ(Members(*set), (std::vector<KRDataSetItem>{{3, 5, 0}, {3, 5, 1}, {3, 7, 1}}));

    SetRef part7 = NewSet(KR_ITEM_ELEMENT);
    EXPECT_TRUE(model->AddToSetByUserProperty(part7.p(), 0, 7, Ints({4})));
    EXPECT_EQ(Members(*part7), (std::vector<KRDataSetItem>{{3, 7, 0}, {3, 7, 2}}));

    // A column no block has, or no accepted value, selects nothing.
    SetRef none = NewSet(KR_ITEM_ELEMENT);
    EXPECT_TRUE(model->AddToSetByUserProperty(none.p(), 1, -1, Ints({4})));
    EXPECT_TRUE(model->AddToSetByUserProperty(none.p(), 0, -1, KRIntArray()));
    EXPECT_EQ(none->GetNumItems(), 0);

    SetRef nodes = NewSet(KR_ITEM_NODE);
    // Here a set of nodes is refused with false, unlike in the scalar selection, which returns
    // true and adds nothing.
    EXPECT_FALSE(model->AddToSetByUserProperty(nodes.p(), 0, -1, Ints({9})));
    KRDataFEMModel bare;
    EXPECT_FALSE(bare.AddToSetByUserProperty(set.p(), 0, -1, Ints({9})));
    ExpectAssert([&] { static_cast<void>(model->AddToSetByUserProperty(nullptr, 0, -1, Ints({9}))); }, "pSet");
}

// A column read from a file may hold fewer values than the block has
// elements: the elements past its end have no value and are never read.
TEST_F(KRDataFEMModelSets, UserPropertyColumnShorterThanTheBlock)
{
    EXPECT_TRUE(parts[0]->GetElements()->AddUserProperty(Ints({4, 9, 4})));
    // Cuts the column to its first value, 4. The values cut off, 9 and 4, are both accepted by the
    // selection below, so reading them would wrongly add elements 1 and 2.
    parts[0]->GetElements()->GetUserPropertiesArray(0)->SetNumItems(1);
    SetRef set = NewSet(KR_ITEM_ELEMENT);
    EXPECT_TRUE(model->AddToSetByUserProperty(set.p(), 0, 7, Ints({4, 9})));
    EXPECT_EQ(Members(*set), (std::vector<KRDataSetItem>{{3, 7, 0}}));
}

// Selections from several models, parts met in descending id order and
// members already present: the merged set equals adding each selected
// element one by one.
TEST(KRDataFEMModel, SelectionsMergeAsAddingElementByElement)
{
    krtest::Lcg random;
    std::vector<PartRef> parts;
    for (int iID : {40, 30, 20, 10})
        parts.push_back(MakeRowPart(iID, 50));
    // Ids fall from slot to slot and from the first geometry to the second, the opposite of the
    // set's order.
    std::vector<GeometryRef> geometries = {MakeGeometry(2, {parts[0].p(), parts[1].p()}),
                                           MakeGeometry(1, {parts[2].p(), parts[3].p()})};
    std::vector<ModelRef> models;
    std::vector<std::vector<std::vector<double>>> values;
    for (size_t m = 0; m < 3; ++m)
    {
        // Models 0 and 2 share a geometry, so both can select the same element.
        GeometryRef geometry = geometries[m % 2];
        models.push_back(MakeModel(static_cast<int>(m), geometry.p()));
        krtest::Slots<double> slots;
        values.emplace_back();
        for (int i = 0; i < geometry->GetNumParts(); ++i)
        {
            std::vector<double> partValues(50);
            for (double& v : partValues)
                v = 0.5 * (random.Next() + 1.0);
            // A copy of the numbers is kept so that the reference set can be built without the
            // model's selection.
            values.back().push_back(partValues);
            slots.push_back(PartValues<double>{kElements, partValues});
        }
        models.back()->AddScalar(krtest::MakeScalarResult(KRResultID(1, -1), slots).p());
    }

    SetRef merged = NewSet(KR_ITEM_ELEMENT);
    SetRef oneByOne = NewSet(KR_ITEM_ELEMENT);
    // Both sets start with the same eight elements of part 20, 0, 7 and so on up to 49, which the
    // selections may hit again.
    for (KRDataSet* pSet : {merged.p(), oneByOne.p()})
        for (int e = 0; e < 50; e += 7)
            pSet->Add(KRDataSetItem(1, 20, e));
    const KRRealRange range(0.2, 0.6);
    {
        // The inner block ends the bulk add before merged is read.
        KRDataSetBulkAdd bulk(*merged);
        for (const ModelRef& model : models)
            EXPECT_TRUE(model->AddToSetByScalar(bulk, KRResultID(1, -1), -1, range));
    }
    for (size_t m = 0; m < models.size(); ++m)
    {
        const KRDataFEMGeometry* pGeometry = models[m]->GetGeometry();
        for (int i = 0; i < pGeometry->GetNumParts(); ++i)
            for (int e = 0; e < 50; ++e)
                if (range.ValueInRange(values[m][static_cast<size_t>(i)][static_cast<size_t>(e)]))
                    oneByOne->Add(KRDataSetItem(pGeometry->GetPart(i)->GetPartID(), e));
    }
    // Guards against a hollow comparison: if nothing were selected, the two sets would still be
    // equal through their eight initial members.
    EXPECT_GT(merged->GetNumItems(), 50);
    EXPECT_EQ(Members(*merged), Members(*oneByOne));
}

} // namespace
