/*
 * Tests the scalar values of one part and the model result that joins several parts. A typical
 * test builds a part from a short list, applies one operation, then compares the values and the
 * min/max record, including the index of each extreme. Tests that need a geometry use two
 * hexahedra with shared nodes, a generated grid or a wide polyhedron, with results worked out by
 * hand or by a reference averaging. Later tests cover values kept as floats until first read;
 * reading widens them, so checks of the pending state depend on the order of calls.
 */
#include "DataModel/KRODataScalarResult.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KRONodes.h"
#include "Foundation/KRORealArray.h"
#include "zvlRef.h"

#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/EngineTestRandom.h"
#include "../Foundation/ExpectAssert.h"
#include "ResultTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using krtest::ExpectAssert;
using krtest::ExpectEmpty;
using krtest::ExpectRecord;
using ScalarRef = zvl::ref<KRDataPartScalarResult>;

// Stored value that means no result: the record and the averages leave it out, and a read past the
// end returns it.
constexpr double U = DBL_MAX;

// Builds a part whose values and record are current from the start. CopyResults must leave the
// part with values of its own, because the array filled here is gone when the function returns. An
// empty list skips Alloc and passes an array without items.
ScalarRef MakeScalars(KRFEMResultMappingType mapping, const std::vector<double>& values)
{
    ScalarRef result(new KRDataPartScalarResult);
    KRRealArray afValues;
    if (!values.empty())
    {
        afValues.Alloc(static_cast<int>(values.size()), -1, true);
        for (size_t i = 0; i < values.size(); ++i)
            afValues.Set(static_cast<int>(i), values[i]);
    }
    result->CopyResults(afValues);
    result->SetResultMapping(mapping);
    return result;
}

// Copies the items out so that whole lists can be compared. A null array gives an empty list too,
// so a test that must tell a missing array from an empty one has to look at the pointer itself.
std::vector<double> Items(const KRRealArray* pafValues)
{
    std::vector<double> values;
    for (int i = 0; pafValues && i < pafValues->GetNumItems(); ++i)
        values.push_back(pafValues->Get(i));
    return values;
}

TEST(KRDataPartScalarResult, NewResultIsEmptyWithUnknownMapping)
{
    ScalarRef result(new KRDataPartScalarResult);
    EXPECT_EQ(result->GetResultMapping(), KRFEM_RESMAPPING_UNKNOWN);
    // The value array exists from the start, with zero items. The node averages have no array
    // until ComputeNodeAverage makes one, hence the null pointer further down.
    ASSERT_NE(result->GetResults(), nullptr);
    EXPECT_EQ(result->GetNumResults(), 0);
    EXPECT_EQ(result->GetNodeAverageResults(), nullptr);
    EXPECT_EQ(result->GetNumNodeAverageResults(), 0);
    ExpectEmpty(result->GetMinMax());
    ExpectEmpty(result->GetNodeAverageMinMax());
}

TEST(KRDataPartScalarResult, MinMaxSkipsUndefinedValuesAndKeepsFirstExtremes)
{
    // Both 1 and 5 occur twice and the first index wins, giving 1 at index 2 and 5 at index 3. The
    // 1e308 at the end is not U itself but still counts as undefined; otherwise it would be the
    // maximum.
    ScalarRef result = MakeScalars(KRFEM_RESMAPPING_NODES, {3, U, 1, 5, 1, 5, 1e308});
    ExpectRecord(result->GetMinMax(), 1, 2, 5, 3);
    ExpectEmpty(MakeScalars(KRFEM_RESMAPPING_NODES, {U, U})->GetMinMax());
}

TEST(KRDataPartScalarResult, SingleWritesKeepMinMaxCurrent)
{
    // One write of fValue at iIndex into the list, followed by the record expected after it.
    struct Case
    {
        const char* pszName;
        std::vector<double> values;
        int iIndex;
        double fValue;
        double fMin;
        int iMinIdx;
        double fMax;
        int iMaxIdx;
    };
    // A write can beat an extreme, leave the record alone, or spoil the extreme it lands on. In
    // the third case the minimum 2 at index 1 becomes 5, leaving 4, 5, 6; the new minimum 4 at
    // index 0 can be found only by going through the values again. Writing U over the minimum has
    // the same effect.
    const Case cases[] = {
            {"new minimum", {4, 2, 6}, 0, 1, 1, 0, 6, 2},
            {"new maximum", {4, 2, 6}, 0, 9, 2, 1, 9, 0},
            {"minimum raised: rescan", {4, 2, 6}, 1, 5, 4, 0, 6, 2},
            {"maximum lowered: rescan", {4, 2, 6}, 2, 3, 2, 1, 4, 0},
            {"minimum undefined: rescan", {4, 2, 6}, 1, U, 4, 0, 6, 2},
            {"undefined elsewhere ignored", {4, 2, 6}, 0, U, 2, 1, 6, 2},
            {"only value changes", {4}, 0, 7, 7, 0, 7, 0},
            {"past the end ignored", {4, 2, 6}, 3, 0, 2, 1, 6, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ScalarRef result = MakeScalars(KRFEM_RESMAPPING_NODES, c.values);
        result->SetValue(c.iIndex, c.fValue);
        ExpectRecord(result->GetMinMax(), c.fMin, c.iMinIdx, c.fMax, c.iMaxIdx);
        // A write past the end is dropped and does not lengthen the list. Reading that index would
        // give U rather than the written value, so the comparison is left out there.
        if (c.iIndex < result->GetNumResults())
        {
            EXPECT_EQ(result->GetValue(c.iIndex), c.fValue);
        }
    }
}

// A record a setter left is the values' own and is not measured again; a
// record whose values were handed out for writing is.
TEST(KRDataPartScalarResult, MinMaxIsMeasuredAgainOnlyWhenValuesWereHandedOut)
{
    // A record that no walk over the values gives: kept means not measured.
    KRRealMinMax told;
    told.Reset();
    told.SetMin(-7, 2);
    told.SetMax(9, 0);
    // Gives the part a heap array holding 4, 5, 6 along with the told record. The array is not
    // deleted here, as the part takes it over. Measuring would give 4 at 0 and 6 at 2, so it is
    // plain afterwards which of the two records is in force.
    const auto takeTold = [&told](KRDataPartScalarResult& result) {
        KRRealArray* pafValues = new KRRealArray;
        pafValues->Alloc(3, -1, true);
        for (int i = 0; i < 3; ++i) pafValues->Set(i, 4.0 + i);
        result.TakeMeasuredResults(pafValues, told);
    };
    struct Case
    {
        const char* pszName;
        std::function<void(KRDataPartScalarResult&)> change;
        bool bMeasuredAgain;
    };
    // The cast to const in the second case selects the GetResults that hands out nothing for
    // writing; the overload without const makes the record unknown, even if nobody writes. The
    // single write of 4.5 lies between -7 and 9 and hits neither recorded index, so it leaves the
    // told record as it is.
    const Case cases[] = {
        {"taken with its record", [](KRDataPartScalarResult&) {}, false},
        {"read only", [](KRDataPartScalarResult& r) { static_cast<void>(static_cast<const KRDataPartScalarResult&>(r).GetResults()); }, false},
        {"single writes", [](KRDataPartScalarResult& r) { r.SetValue(1, 4.5); }, false},
        {"handed out", [](KRDataPartScalarResult& r) { static_cast<void>(r.GetResults()); }, true},
        {"handed out, copied",
         [](KRDataPartScalarResult& r) {
             // The unknown state has to travel with Copy. The part goes out to a second part, is
             // overwritten by a one-value result whose record is known, and comes back. If Copy
             // lost the state on the way, the told record would be kept instead of being measured
             // again.
             static_cast<void>(r.GetResults());
             ScalarRef copy(new KRDataPartScalarResult);
             copy->Copy(r);
             r.Copy(*MakeScalars(KRFEM_RESMAPPING_NODES, {1}));
             r.Copy(*copy);
         },
         true},
        // A writer that measured what it wrote tells the record: known again.
        {"handed out, record told",
         [&told](KRDataPartScalarResult& r) {
             // The order counts: telling the record first and handing the values out afterwards
             // would leave it unknown again.
             static_cast<void>(r.GetResults());
             r.TakeMeasuredMinMax(told);
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ScalarRef result(new KRDataPartScalarResult);
        takeTold(*result);
        c.change(*result);
        // Goes through the values only if the record is unknown, so the record read next shows
        // which of the two happened.
        result->MeasureMinMaxIfUnknown();
        if (c.bMeasuredAgain)
            ExpectRecord(result->GetMinMax(), 4, 0, 6, 2);
        else
            ExpectRecord(result->GetMinMax(), -7, 2, 9, 0);
    }
    // Written through the handed-out array: measured from what was written,
    // and then known until handed out again.
    ScalarRef result(new KRDataPartScalarResult);
    takeTold(*result);
    // The values are now 4, -3, 6, which gives -3 at index 1 and 6 at index 2.
    result->GetResults()->Set(1, -3);
    result->MeasureMinMaxIfUnknown();
    ExpectRecord(result->GetMinMax(), -3, 1, 6, 2);
    // Read through the const overload on purpose: the other one would hand the values out again,
    // and the second call below would have to measure once more. The pointer is used after that
    // call, so measuring must not replace the storage.
    const double* pfValues = static_cast<const KRDataPartScalarResult&>(*result).GetResults()->GetDataPtr();
    result->MeasureMinMaxIfUnknown();
    ExpectRecord(result->GetMinMax(), -3, 1, 6, 2);
    EXPECT_EQ(-3.0, pfValues[1]);
    // Pending values keep the record measured when they were set.
    ScalarRef pending(new KRDataPartScalarResult);
    auto pafFloats = std::make_shared<KRFloatArray>();
    pafFloats->Alloc(2, -1, true);
    pafFloats->Set(0, 2.0f);
    pafFloats->Set(1, 1.0f);
    // Two floats cover both items, so the record passed in is accepted as it stands. The floats 2
    // and 1 would themselves give 1 at index 1 and 2 at index 0.
    ASSERT_TRUE(pending->SetPendingValues(pafFloats, 2, &told));
    pending->MeasureMinMaxIfUnknown();
    ExpectRecord(pending->GetMinMax(), -7, 2, 9, 0);
}

// An equal value neither takes over an extreme nor counts as losing it, so SetValue needs strict
// comparisons both when it looks for a new extreme and when it decides on a rescan.
TEST(KRDataPartScalarResult, EqualWriteAtTheMinimumKeepsItsIndexWithoutRescan)
{
    ScalarRef result = MakeScalars(KRFEM_RESMAPPING_NODES, {3, 5, 1});
    result->SetValue(0, 1);   // ties do not move the minimum: still index 2
    ExpectRecord(result->GetMinMax(), 1, 2, 5, 1);
    result->SetValue(2, 1);   // a rescan would find index 0 first
    ExpectRecord(result->GetMinMax(), 1, 2, 5, 1);
}

// The two ends are treated differently: an index past the end reads as U, while a negative index
// is an assertion for reads and writes alike. The final comparison shows that the refused write
// changed nothing.
TEST(KRDataPartScalarResult, ValueReadsAndWritesPastTheEnd)
{
    ScalarRef result = MakeScalars(KRFEM_RESMAPPING_NODES, {4});
    EXPECT_EQ(result->GetValue(1), U);
    ExpectAssert([&] { result->GetValue(-1); }, "iIndex >= 0");
    ExpectAssert([&] { result->SetValue(-1, 0); }, "iIndex >= 0");
    EXPECT_EQ(Items(result->GetResults()), (std::vector<double>{4}));
}

TEST(KRDataPartScalarResult, SetNumResultsKeepsValuesAndAppendsUndefinedOnes)
{
    ScalarRef result = MakeScalars(KRFEM_RESMAPPING_NODES, {4, 2, 6});
    EXPECT_TRUE(result->SetNumResults(5));
    // Two undefined items are appended. They take no part in the record, which therefore stays at
    // 2 and 6 with the same indices.
    EXPECT_EQ(Items(result->GetResults()), (std::vector<double>{4, 2, 6, U, U}));
    ExpectRecord(result->GetMinMax(), 2, 1, 6, 2);
    EXPECT_TRUE(result->SetNumResults(2));
    EXPECT_EQ(Items(result->GetResults()), (std::vector<double>{4, 2}));
    EXPECT_TRUE(result->SetNumResults(0));
    // Going down to zero items empties the array but keeps the object, unlike the node averages,
    // which can be null.
    ASSERT_NE(result->GetResults(), nullptr);
    EXPECT_EQ(result->GetNumResults(), 0);
    ExpectEmpty(result->GetMinMax());
    ExpectAssert([&] { result->SetNumResults(-1); }, "iNumResults >= 0");
}

TEST(KRDataPartScalarResult, SetResultsTakesEmptiesOrKeepsTheArray)
{
    ScalarRef result = MakeScalars(KRFEM_RESMAPPING_NODES, {4, 2});
    KRRealArray* pafNew = new KRRealArray;
    pafNew->Alloc(1, -1, true);
    pafNew->Set(0, 8);
    // The part takes this very array, not a copy, as the pointer comparison below shows. From here
    // on it belongs to the part and must not be deleted by the test.
    result->SetResults(pafNew);
    EXPECT_EQ(result->GetResults(), pafNew);
    ExpectRecord(result->GetMinMax(), 8, 0, 8, 0);
    // Code that deleted the old array before taking the new one would be left with a dangling
    // pointer here, as both are the same.
    result->SetResults(pafNew);   // the held array again: kept
    EXPECT_EQ(Items(result->GetResults()), (std::vector<double>{8}));
    // Null means no values. The held array is emptied rather than deleted, so pafNew is still
    // valid and is still what GetResults returns.
    result->SetResults(nullptr);
    EXPECT_EQ(result->GetResults(), pafNew);
    EXPECT_EQ(result->GetNumResults(), 0);
    ExpectEmpty(result->GetMinMax());
}

TEST(KRDataPartScalarResult, FloatValuesKeepTheirUndefinedMarkerUntilConverted)
{
    ScalarRef result(new KRDataPartScalarResult);
    KRFloatArray afValues;
    afValues.Alloc(3, -1, true);
    afValues.Set(0, 1.5f);
    afValues.Set(1, FLT_MAX);
    afValues.Set(2, -2.0f);
    // Copying floats only widens them. FLT_MAX becomes a double of about 3.4e38, far below the
    // limit for undefined doubles, and so it counts as the maximum at first.
    result->CopyResults(afValues);
    EXPECT_EQ(result->GetValue(0), 1.5);
    EXPECT_EQ(result->GetValue(1), static_cast<double>(FLT_MAX));
    EXPECT_EQ(result->GetMinMax().max, static_cast<double>(FLT_MAX));
    // Replacing the marker by U has to renew the record as well: the maximum drops from the
    // widened FLT_MAX to 1.5 at index 0.
    result->ConvertUndefinedFloatToUndefinedRealIfNeeded();
    EXPECT_EQ(result->GetValue(1), U);
    ExpectRecord(result->GetMinMax(), -2, 2, 1.5, 0);
}

TEST(KRDataPartScalarResult, SetAllValuesCoversTheNodeAverages)
{
    krtest::TwoHexes hexes;
    ScalarRef result = MakeScalars(KRFEM_RESMAPPING_ELEMENT, {1, 2});
    // The averages must exist before SetAllValues, because the test is about both arrays and both
    // records changing together. Node 12 belongs to no element and was U; it becomes 3 like the
    // other twelve nodes.
    result->ComputeNodeAverage(hexes.part.p());
    result->SetAllValues(3);
    EXPECT_EQ(Items(result->GetResults()), (std::vector<double>{3, 3}));
    EXPECT_EQ(Items(result->GetNodeAverageResults()), std::vector<double>(13, 3.0));
    ExpectRecord(result->GetNodeAverageMinMax(), 3, 0, 3, 0);
}

// A mapping gives the stored values if it is the part's own, the node averages if it asks for
// nodes and they have been computed, and otherwise a null array or an empty record.
TEST(KRDataPartScalarResult, MappingSelectsValuesOrNodeAverages)
{
    krtest::TwoHexes hexes;
    ScalarRef result = MakeScalars(KRFEM_RESMAPPING_ELEMENT, {1, 2});
    EXPECT_EQ(result->GetResults(KRFEM_RESMAPPING_NODES), nullptr);
    result->ComputeNodeAverage(hexes.part.p());
    EXPECT_EQ(result->GetResults(KRFEM_RESMAPPING_ELEMENT), result->GetResults());
    EXPECT_EQ(result->GetResults(KRFEM_RESMAPPING_NODES), result->GetNodeAverageResults());
    EXPECT_EQ(result->GetResults(KRFEM_RESMAPPING_ELEMENT_NODES), nullptr);
    ExpectRecord(result->GetMinMax(KRFEM_RESMAPPING_ELEMENT), 1, 0, 2, 1);
    // Nodes at x = 0 take 1 from the first element and nodes at x = 2 take 2 from the second, so
    // the extremes first occur at nodes 0 and 2.
    ExpectRecord(result->GetMinMax(KRFEM_RESMAPPING_NODES), 1, 0, 2, 2);
    ExpectEmpty(result->GetMinMax(KRFEM_RESMAPPING_ELEMENT_SURFACES));
}

TEST(KRDataPartScalarResult, NodeAveragesOfElementValuesMeetAtSharedNodes)
{
    krtest::TwoHexes hexes;
    ScalarRef result = MakeScalars(KRFEM_RESMAPPING_ELEMENT, {2, 4});
    // A node takes the mean of the elements around it. At x = 1 both contribute, (2 + 4) / 2 = 3;
    // the others have one element and keep its value.
    result->ComputeNodeAverage(hexes.part.p());
    // Grid nodes x = 0, 1, 2 per row; x = 1 is shared. Node 12 is unused.
    const std::vector<double> expected = {2, 3, 4, 2, 3, 4, 2, 3, 4, 2, 3, 4, U};
    EXPECT_EQ(Items(result->GetNodeAverageResults()), expected);
    ExpectRecord(result->GetNodeAverageMinMax(), 2, 0, 4, 2);
    EXPECT_EQ(result->GetNodeAverageValue(1), 3);
    // The part has nodes 0 to 12, so index 13 lies past the averages and reads as U.
    EXPECT_EQ(result->GetNodeAverageValue(13), U);
}

// Three of a hexahedron's six surfaces meet at each corner, so an element contributes three
// surface values to each of its nodes, and a node shared by both elements averages six.
TEST(KRDataPartScalarResult, NodeAveragesCountAHexCornerOncePerSurface)
{
    krtest::TwoHexes hexes;
    // Surface s of element e holds 10 e + s.
    std::vector<double> values;
    // Surface values lie element by element, six in a row, so surface s of element e is item 6 e +
    // s. The outer loop must therefore run over the elements.
    for (int e = 0; e < 2; ++e)
        for (int s = 0; s < 6; ++s)
            values.push_back(10 * e + s);
    ScalarRef result = MakeScalars(KRFEM_RESMAPPING_ELEMENT_SURFACES, values);
    result->ComputeNodeAverage(hexes.part.p());
    // Node 0 is corner 0 of element 0 only, on its surfaces 0, 2 and 5.
    EXPECT_DOUBLE_EQ(result->GetNodeAverageValue(0), (0.0 + 2.0 + 5.0) / 3.0);
    EXPECT_EQ(Items(result->GetNodeAverageResults()),
              krtest::ReferenceNodeAverages(*hexes.block, 13, KRFEM_RESMAPPING_ELEMENT_SURFACES, values));
}

TEST(KRDataPartScalarResult, NodeAveragesMatchTheDefinitionOnARandomGrid)
{
    const krtest::HexGrid grid{4, 3, 2};
    zvl::ref<KRDataFEMElements> block(krtest::MakeHexBlock(grid));
    zvl::ref<KRNodes> nodes(krtest::MakeGridNodes(grid));
    zvl::ref<KRDataFEMPart> part(krtest::MakePart(1, block.p(), nodes.p()));
    // The fixed seed repeats the same values in each run, so a failing node can be looked at
    // again.
    krtest::Lcg rng(7);
    for (KRFEMResultMappingType mapping :
         {KRFEM_RESMAPPING_ELEMENT, KRFEM_RESMAPPING_ELEMENT_NODES, KRFEM_RESMAPPING_ELEMENT_SURFACES})
    {
        SCOPED_TRACE(mapping);
        // The length of the list follows from the mapping: one value per element, eight per
        // element for its nodes, six per element for its surfaces.
        const int iNumValues = mapping == KRFEM_RESMAPPING_ELEMENT         ? grid.NumElements()
                               : mapping == KRFEM_RESMAPPING_ELEMENT_NODES ? 8 * grid.NumElements()
                                                                           : 6 * grid.NumElements();
        std::vector<double> values;
        // One draw decides whether the value is undefined and a second one gives its size.
        // Undefined values must drop out of both the sum and the count of a node.
        for (int i = 0; i < iNumValues; ++i)
            values.push_back(rng.Next() < -0.8 ? U : 5.0 * rng.Next());
        ScalarRef result = MakeScalars(mapping, values);
        result->ComputeNodeAverage(part.p());
        const std::vector<double> expected = krtest::ReferenceNodeAverages(*block, nodes->GetNumNodes(), mapping, values);
        const std::vector<double> actual = Items(result->GetNodeAverageResults());
        // Stops here if the lengths differ, since the loop below indexes both lists with the same
        // n.
        ASSERT_EQ(actual.size(), expected.size());
        // Sums may be added in another order than in the reference, hence the small tolerance.
        // Where the reference is U the tolerance is zero, so the average has to be U exactly.
        for (size_t n = 0; n < expected.size(); ++n)
            EXPECT_NEAR(actual[n], expected[n], 1e-12 * (expected[n] == U ? 0.0 : 1.0)) << "node " << n;
    }
}

TEST(KRDataPartScalarResult, NodeAveragingStopsWhereThereIsNothingToAverage)
{
    krtest::TwoHexes hexes;
    // Values per node need no averaging. No second array is made, and asking for the node mapping
    // returns the stored values themselves.
    ScalarRef perNode = MakeScalars(KRFEM_RESMAPPING_NODES, std::vector<double>(13, 1.0));
    perNode->ComputeNodeAverage(hexes.part.p());
    EXPECT_EQ(perNode->GetNodeAverageResults(), nullptr);
    EXPECT_EQ(perNode->GetResults(KRFEM_RESMAPPING_NODES), perNode->GetResults());

    ScalarRef empty = MakeScalars(KRFEM_RESMAPPING_ELEMENT, {});
    empty->ComputeNodeAverage(hexes.part.p());
    EXPECT_EQ(empty->GetNodeAverageResults(), nullptr);

    zvl::ref<KRDataFEMPart> noElements(krtest::MakePart(2, nullptr, hexes.nodes.p()));
    ScalarRef elementValues = MakeScalars(KRFEM_RESMAPPING_ELEMENT, {1, 2});
    // Makes averages first, so that the next call has something to drop; without this line the
    // null pointer would prove nothing.
    elementValues->ComputeNodeAverage(hexes.part.p());
    elementValues->ComputeNodeAverage(noElements.p());   // the earlier averages go
    EXPECT_EQ(elementValues->GetNodeAverageResults(), nullptr);

    // An unknown mapping leaves every node undefined.
    ScalarRef unknown = MakeScalars(KRFEM_RESMAPPING_UNKNOWN, {1, 2});
    unknown->ComputeNodeAverage(hexes.part.p());
    // Here the array does exist, with one entry per node, in contrast to the cases above that
    // leave it null.
    EXPECT_EQ(Items(unknown->GetNodeAverageResults()), std::vector<double>(13, U));
    ExpectEmpty(unknown->GetNodeAverageMinMax());
    ExpectAssert([&] { unknown->ComputeNodeAverage(nullptr); }, "pDataPart");
}

// Counts and connectivity come from files: short value arrays, node indices
// outside the part and starts outside the connectivity drop contributions,
// never reading or writing out of range.
TEST(KRDataPartScalarResult, NodeAveragingOfForgedDataStaysInRange)
{
    krtest::TwoHexes hexes;
    // Nine values stand for sixteen element nodes. Element 0 has its eight ones, element 1 only
    // the 5 for its first node, which is grid node 1. That node averages (1 + 5) / 2 = 3, while
    // node 2 belongs to element 1 alone and gets nothing.
    ScalarRef shortNodes = MakeScalars(KRFEM_RESMAPPING_ELEMENT_NODES, {1, 1, 1, 1, 1, 1, 1, 1, 5});
    shortNodes->ComputeNodeAverage(hexes.part.p());
    EXPECT_EQ(shortNodes->GetNodeAverageValue(1), 3);   // element 1 gave only its first node
    EXPECT_EQ(shortNodes->GetNodeAverageValue(2), U);

    // Only the one contribution is lost: element 0 still gives its value to node 0, and element 1
    // to node 2.
    hexes.block->SetElementNode(0, 1, 500);   // a node the part does not have
    ScalarRef byElement = MakeScalars(KRFEM_RESMAPPING_ELEMENT, {1, 1});
    byElement->ComputeNodeAverage(hexes.part.p());
    EXPECT_EQ(byElement->GetNodeAverageValue(0), 1.0);
    EXPECT_EQ(byElement->GetNodeAverageValue(2), 1.0);

    // Element 1 starting past the connectivity also ends element 0 there:
    // the running position stops at the connectivity's end, and surfaces of
    // elements whose node list leaves it are dropped.
    hexes.block->SetElementStart(1, 40);
    struct Case
    {
        KRFEMResultMappingType mapping;
        double fNode0;
    };
    for (const Case& c : {Case{KRFEM_RESMAPPING_ELEMENT, 1.0}, Case{KRFEM_RESMAPPING_ELEMENT_NODES, 1.0},
                          Case{KRFEM_RESMAPPING_ELEMENT_SURFACES, U}})
    {
        // Sixteen ones are enough for two elements, sixteen element nodes or twelve surfaces. A U
        // at node 0 can then come only from the connectivity, not from a value list that is too
        // short.
        ScalarRef result = MakeScalars(c.mapping, std::vector<double>(16, 1.0));
        result->ComputeNodeAverage(hexes.part.p());
        EXPECT_EQ(result->GetNodeAverageValue(0), c.fNode0) << c.mapping;
    }
}

// Element, element-node and surface values of element 1 (right hexahedron)
// over the two hexes; node values are the node index.
struct ElementValueCase
{
    const char* pszName;
    KRFEMResultMappingType mapping;
    KRInterpolationType how;
    double fExpected;
    int iExpectedNode;   // -2: not written
};

TEST(KRDataPartScalarResult, ElementValueFromEveryMapping)
{
    krtest::TwoHexes hexes;
    hexes.block->ComputeNeighbourInformation();
    // Element 1 has nodes 1, 2, 5, 4, 7, 8, 11, 10.
    std::vector<double> nodeValues(12);
    for (int n = 0; n < 12; ++n)
        nodeValues[static_cast<size_t>(n)] = n;
    // Item p holds 100 - p and element 1 owns items 8 to 15, so its values fall from 92 to 85. The
    // maximum is at its first node, grid node 1, and the minimum at its last, grid node 10.
    std::vector<double> elementNodeValues(16);
    for (int p = 0; p < 16; ++p)
        elementNodeValues[static_cast<size_t>(p)] = 100 - p;
    // Element 1 owns items 6 to 11. Item 9 is the one with remainder 3, so its surfaces hold 6, 7,
    // 8, -1, 10, 11 with the sum 41.
    std::vector<double> surfaceValues(12);
    for (int s = 0; s < 12; ++s)
        surfaceValues[static_cast<size_t>(s)] = s % 6 == 3 ? -1.0 : s;
    // The average over the nodes is (1 + 2 + 5 + 4 + 7 + 8 + 11 + 10) / 8 = 6. An average, a value
    // stored per element and an unknown interpolation leave the node index at its starting -2. The
    // surface minimum does write it, as -1, because that extreme belongs to a surface and to no
    // node.
    const ElementValueCase cases[] = {
            {"element", KRFEM_RESMAPPING_ELEMENT, KR_INTERPOLATION_MINIMUM, 7, -2},
            {"nodes average", KRFEM_RESMAPPING_NODES, KR_INTERPOLATION_AVERAGE, 6, -2},
            {"nodes minimum", KRFEM_RESMAPPING_NODES, KR_INTERPOLATION_MINIMUM, 1, 1},
            {"nodes maximum", KRFEM_RESMAPPING_NODES, KR_INTERPOLATION_MAXIMUM, 11, 11},
            {"element nodes minimum", KRFEM_RESMAPPING_ELEMENT_NODES, KR_INTERPOLATION_MINIMUM, 85, 10},
            {"element nodes maximum", KRFEM_RESMAPPING_ELEMENT_NODES, KR_INTERPOLATION_MAXIMUM, 92, 1},
            {"surfaces minimum", KRFEM_RESMAPPING_ELEMENT_SURFACES, KR_INTERPOLATION_MINIMUM, -1, -1},
            {"surfaces average", KRFEM_RESMAPPING_ELEMENT_SURFACES, KR_INTERPOLATION_AVERAGE, (6 + 7 + 8 - 1 + 10 + 11) / 6.0, -2},
            {"unknown interpolation", KRFEM_RESMAPPING_NODES, static_cast<KRInterpolationType>(7), U, -2},
    };
    for (const ElementValueCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // One branch is a temporary vector, so the whole conditional yields a temporary. Binding
        // it to a const reference keeps it alive to the end of the loop body.
        const std::vector<double>& values = c.mapping == KRFEM_RESMAPPING_NODES           ? nodeValues
                                            : c.mapping == KRFEM_RESMAPPING_ELEMENT_NODES ? elementNodeValues
                                            : c.mapping == KRFEM_RESMAPPING_ELEMENT       ? std::vector<double>{3, 7}
                                                                                          : surfaceValues;
        ScalarRef result = MakeScalars(c.mapping, values);
        bool bDerived = false;
        int iNode = -2;
        EXPECT_DOUBLE_EQ(result->GetElementValue(1, hexes.block.p(), &bDerived, c.how, &iNode), c.fExpected);
        EXPECT_EQ(iNode, c.iExpectedNode);
        // Only a value stored per element counts as not derived; the flag is also set when the
        // interpolation is unknown and the value is U.
        EXPECT_EQ(bDerived, c.mapping != KRFEM_RESMAPPING_ELEMENT);
    }
}

TEST(KRDataPartScalarResult, ElementValueSkipsUndefinedAndMissingNodes)
{
    krtest::TwoHexes hexes;
    // Nodes 8 and up have no value; node 2 is undefined.
    ScalarRef result = MakeScalars(KRFEM_RESMAPPING_NODES, {0, 1, U, 3, 4, 5, 6, 7});
    int iNode = -2;
    // Of element 1's nodes 1, 2, 5, 4, 7, 8, 11, 10 only 1, 5, 4 and 7 have a value, so the mean
    // is 17 / 4 and the count is four, not eight. Both output pointers may be null when the caller
    // has no use for them.
    EXPECT_DOUBLE_EQ(result->GetElementValue(1, hexes.block.p(), nullptr, KR_INTERPOLATION_AVERAGE, nullptr),
                     (1 + 5 + 4 + 7) / 4.0);
    EXPECT_EQ(result->GetElementValue(1, hexes.block.p(), nullptr, KR_INTERPOLATION_MAXIMUM, &iNode), 7);
    EXPECT_EQ(iNode, 7);

    ScalarRef undefined = MakeScalars(KRFEM_RESMAPPING_NODES, std::vector<double>(12, U));
    for (KRInterpolationType how : {KR_INTERPOLATION_AVERAGE, KR_INTERPOLATION_MINIMUM, KR_INTERPOLATION_MAXIMUM})
    {
        // Set back before each call: with no defined node there is no extreme to name, and the
        // index must be left as the caller set it.
        iNode = -2;
        EXPECT_EQ(undefined->GetElementValue(0, hexes.block.p(), nullptr, how, &iNode), U);
        EXPECT_EQ(iNode, -2);
    }
    ExpectAssert([&] { result->GetElementValue(0, nullptr, nullptr, KR_INTERPOLATION_AVERAGE, nullptr); },
                 "pElements");
    // A missing node value is skipped, but a missing element value is an assertion: element 1
    // exists in the block, yet the list holds a single value.
    ScalarRef elements = MakeScalars(KRFEM_RESMAPPING_ELEMENT, {3});
    ExpectAssert([&] { elements->GetElementValue(1, hexes.block.p(), nullptr, KR_INTERPOLATION_AVERAGE, nullptr); },
                 "iElement >= 0 && iElement < iNumValues");
}

TEST(KRDataPartScalarResult, NodeAndElementNodeValues)
{
    krtest::TwoHexes hexes;
    bool bDerived = true;
    ScalarRef perNode = MakeScalars(KRFEM_RESMAPPING_NODES, {0, 1, 2, 3});
    EXPECT_EQ(perNode->GetNodeValue(3, &bDerived), 3);
    EXPECT_FALSE(bDerived);
    // The list ends at node 3; a node past it reads as U, the same as a node without a value.
    EXPECT_EQ(perNode->GetNodeValue(4, &bDerived), U);
    EXPECT_EQ(perNode->GetElementNodeValue(0, 3, hexes.block.p(), &bDerived), 3);   // element 0, local 3 = node 3

    ScalarRef perElement = MakeScalars(KRFEM_RESMAPPING_ELEMENT, {2, 4});
    // The flag describes the mapping and not the success: it is set although there are no averages
    // to take a value from.
    EXPECT_EQ(perElement->GetNodeValue(1, &bDerived), U);   // no averages yet
    EXPECT_TRUE(bDerived);
    perElement->ComputeNodeAverage(hexes.part.p());
    EXPECT_EQ(perElement->GetNodeValue(1, &bDerived), 3);
    EXPECT_EQ(perElement->GetElementNodeValue(1, 1, hexes.block.p(), &bDerived), 4);   // node 2

    std::vector<double> elementNodeValues(16);
    for (int p = 0; p < 16; ++p)
        elementNodeValues[static_cast<size_t>(p)] = p;
    ScalarRef perElementNode = MakeScalars(KRFEM_RESMAPPING_ELEMENT_NODES, elementNodeValues);
    // Element 1 starts at item 8, so its local node 2 is item 10, and the items hold their own
    // position. The value is stored for exactly this place, hence not derived.
    EXPECT_EQ(perElementNode->GetElementNodeValue(1, 2, hexes.block.p(), &bDerived), 10);
    EXPECT_FALSE(bDerived);
    // A hexahedron has local nodes 0 to 7, so 9 gives U instead of an assertion.
    EXPECT_EQ(perElementNode->GetElementNodeValue(1, 9, hexes.block.p(), &bDerived), U);
}

TEST(KRDataPartScalarResult, ElementSurfaceValueFromEveryMapping)
{
    krtest::TwoHexes hexes;
    hexes.block->ComputeNeighbourInformation();
    bool bDerived = false;
    // Surface 1 of element 0 is (4, 5, 6, 7): nodes 6, 7, 10, 9.
    std::vector<double> nodeValues(12);
    for (int n = 0; n < 12; ++n)
        nodeValues[static_cast<size_t>(n)] = n;
    // Takes one of the four face nodes out, so the mean must divide by three: (6 + 10 + 9) / 3.
    nodeValues[7] = U;
    EXPECT_DOUBLE_EQ(MakeScalars(KRFEM_RESMAPPING_NODES, nodeValues)
                             ->GetElementSurfaceValue(0, 1, hexes.block.p(), &bDerived),
                     (6 + 10 + 9) / 3.0);
    EXPECT_TRUE(bDerived);

    // Surface 1 uses local nodes 4 to 7, which for element 1 are items 12 to 15; their mean is
    // 13.5.
    std::vector<double> elementNodeValues(16);
    for (int p = 0; p < 16; ++p)
        elementNodeValues[static_cast<size_t>(p)] = p;
    EXPECT_DOUBLE_EQ(MakeScalars(KRFEM_RESMAPPING_ELEMENT_NODES, elementNodeValues)
                             ->GetElementSurfaceValue(1, 1, hexes.block.p(), &bDerived),
                     (12 + 13 + 14 + 15) / 4.0);

    // A value per element holds for each of its surfaces and is passed on as it is, so it does not
    // count as derived.
    EXPECT_EQ(MakeScalars(KRFEM_RESMAPPING_ELEMENT, {2, 4})->GetElementSurfaceValue(1, 3, hexes.block.p(), &bDerived),
              4);
    EXPECT_FALSE(bDerived);

    std::vector<double> surfaceValues(12);
    for (int s = 0; s < 12; ++s)
        surfaceValues[static_cast<size_t>(s)] = 100 + s;
    // Read directly from item 6 * 1 + 2 = 8, which holds 108.
    EXPECT_EQ(MakeScalars(KRFEM_RESMAPPING_ELEMENT_SURFACES, surfaceValues)
                      ->GetElementSurfaceValue(1, 2, hexes.block.p(), &bDerived),
              108);
    // Starts at true to show that an unknown mapping does not clear the flag.
    bDerived = true;
    EXPECT_EQ(MakeScalars(KRFEM_RESMAPPING_UNKNOWN, {1})->GetElementSurfaceValue(0, 0, hexes.block.p(), &bDerived), U);
    EXPECT_TRUE(bDerived);   // untouched
}

// Pins a mended fault: a surface was copied into 255 entries under a check
// that wants more room than the face holds, so a polyhedron face of 255 nodes
// gave no value.
TEST(KRDataPartScalarResult, SurfaceValueOfAPolyhedronFaceOf255Nodes)
{
    zvl::ref<KRDataFEMElements> block(krtest::MakeWidePolyhedron());
    // Values 0 to 254 have the mean 127. Losing just the last node would give 126.5, so the number
    // proves that the whole face was used.
    std::vector<double> values(255);
    for (int n = 0; n < 255; ++n)
        values[static_cast<size_t>(n)] = n;
    bool bDerived = false;
    EXPECT_DOUBLE_EQ(MakeScalars(KRFEM_RESMAPPING_NODES, values)->GetElementSurfaceValue(0, 0, block.p(), &bDerived),
                     127.0);
    EXPECT_TRUE(bDerived);
}

// Pins a mended fault: element-node values on a polyhedron face were looked
// up in the type table, which has no polyhedron rows (an assertion and no
// value); the face comes from the block's face lists now.
TEST(KRDataPartScalarResult, ElementNodeSurfaceValueOfAPolyhedron)
{
    zvl::ref<KRDataFEMElements> block(krtest::MakeWidePolyhedron());
    // The values outside nodes 0 to 2 are zero. The mean over just these three is (3 + 6 + 9) / 3
    // = 6, and any further node counted in would lower it.
    std::vector<double> values(255, 0.0);
    values[0] = 3;
    values[1] = 6;
    values[2] = 9;
    EXPECT_DOUBLE_EQ(MakeScalars(KRFEM_RESMAPPING_ELEMENT_NODES, values)->GetElementSurfaceValue(0, 1, block.p(), nullptr),
                     6.0);
    ExpectAssert([&] { MakeScalars(KRFEM_RESMAPPING_ELEMENT_NODES, values)->GetElementSurfaceValue(0, 2, block.p(), nullptr); },
                 "eltSurf");
}

TEST(KRDataPartScalarResult, BlendIsLinearAndKeepsUndefinedValues)
{
    krtest::TwoHexes hexes;
    ScalarRef res0 = MakeScalars(KRFEM_RESMAPPING_ELEMENT, {0, 10});
    ScalarRef res1 = MakeScalars(KRFEM_RESMAPPING_NODES, {U, 20});
    ScalarRef blend = MakeScalars(KRFEM_RESMAPPING_UNKNOWN, {});
    // The weight 0.25 belongs to the second operand: 10 + 0.25 * (20 - 10) = 12.5. A value
    // undefined on either side gives U, as item 0 shows. The mapping comes from the first operand,
    // even though the second one has another.
    blend->CreateInterpolatedResult(*res0, *res1, 0.25);
    EXPECT_EQ(Items(blend->GetResults()), (std::vector<double>{U, 12.5}));
    EXPECT_EQ(blend->GetResultMapping(), KRFEM_RESMAPPING_ELEMENT);
    ExpectRecord(blend->GetMinMax(), 12.5, 1, 12.5, 1);
    blend->CreateInterpolatedResult(*res0, *res0, 0.0);
    EXPECT_EQ(Items(blend->GetResults()), (std::vector<double>{0, 10}));

    // From here one operand has node averages and the other has not. Such a pair is refused, as
    // there would be nothing to blend the averages with.
    res0->ComputeNodeAverage(hexes.part.p());
    ExpectAssert([&] { blend->CreateInterpolatedResult(*res0, *res1, 0.5); },
                 "(res0.m_pafNodeAverageData && res1.m_pafNodeAverageData) || (!res0.m_pafNodeAverageData && "
                 "!res1.m_pafNodeAverageData)");
    // At x = 0, 1, 2 the averages are 0, 5, 10 in res0 and 10, 20, 30 here. Halfway between them
    // lie 5, 12.5 and 20, so the extremes are at nodes 0 and 2.
    ScalarRef res2 = MakeScalars(KRFEM_RESMAPPING_ELEMENT, {10, 30});
    res2->ComputeNodeAverage(hexes.part.p());
    blend->CreateInterpolatedResult(*res0, *res2, 0.5);
    EXPECT_EQ(blend->GetNodeAverageValue(1), (5.0 + 20.0) / 2);
    ExpectRecord(blend->GetNodeAverageMinMax(), 5, 0, 20, 2);
}

TEST(KRDataPartScalarResult, CopyTakesValuesAndAveragesButNotTheMapping)
{
    krtest::TwoHexes hexes;
    ScalarRef source = MakeScalars(KRFEM_RESMAPPING_ELEMENT, {2, 4});
    source->ComputeNodeAverage(hexes.part.p());
    // Starts with another mapping and another length than the source, so that it shows what Copy
    // replaces and what it leaves.
    ScalarRef copy = MakeScalars(KRFEM_RESMAPPING_NODES, {9});
    copy->Copy(*source);
    EXPECT_EQ(copy->GetResultMapping(), KRFEM_RESMAPPING_NODES);
    EXPECT_EQ(Items(copy->GetResults()), (std::vector<double>{2, 4}));
    EXPECT_EQ(Items(copy->GetNodeAverageResults()), Items(source->GetNodeAverageResults()));
    // Equal averages in separate arrays: a later averaging of one part must not reach the other.
    EXPECT_NE(copy->GetNodeAverageResults(), source->GetNodeAverageResults());
    ExpectRecord(copy->GetMinMax(), 2, 0, 4, 1);
    // A source without averages has to remove those held here, as they would otherwise describe
    // values that are no longer in the part.
    copy->Copy(*MakeScalars(KRFEM_RESMAPPING_NODES, {1}));
    EXPECT_EQ(copy->GetNodeAverageResults(), nullptr);
}

TEST(KRDataScalarResult, ModelMinMaxJoinsThePartsWithLocalIndices)
{
    zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
    EXPECT_EQ(result->GetID(), KRResultID(-1, -1));
    result->SetID(KRResultID(4, 2));
    EXPECT_EQ(result->GetID(), KRResultID(4, 2));
    EXPECT_EQ(result->GetResultMapping(), KRFEM_RESMAPPING_UNKNOWN);
    // An empty slot has no mapping to offer, so the model stays at unknown until a real part is
    // added. It then answers with the mapping of the element part, although the next part is
    // mapped to nodes.
    result->AddPart(nullptr);
    EXPECT_EQ(result->GetResultMapping(), KRFEM_RESMAPPING_UNKNOWN);
    // The temporary reference ends with this statement; from then on the slot's own reference
    // keeps the part alive.
    result->AddPart(MakeScalars(KRFEM_RESMAPPING_ELEMENT, {5, 1, 3}).p());
    result->AddPart(MakeScalars(KRFEM_RESMAPPING_NODES, {U}).p());
    result->AddPart(MakeScalars(KRFEM_RESMAPPING_ELEMENT, {0.5, 9, 2}).p());
    EXPECT_EQ(result->GetResultMapping(), KRFEM_RESMAPPING_ELEMENT);
    // The indices count within the part that holds the extreme. Here 0.5 is item 0 and 9 is item 1
    // of the last part, and the record does not say which part that is.
    ExpectRecord(result->GetMinMax(), 0.5, 0, 9, 1);
    ExpectRecord(result->GetMinMax(KRFEM_RESMAPPING_ELEMENT), 0.5, 0, 9, 1);
    // No averages have been computed, and the one part mapped to nodes holds only U, so nothing is
    // left for this record.
    ExpectEmpty(result->GetMinMax(KRFEM_RESMAPPING_NODES));
    ExpectEmpty(result->GetMinMax(KRFEM_RESMAPPING_ELEMENT_NODES));
}

TEST(KRDataScalarResult, NodeAveragesOfEveryPartWithAGeometryPart)
{
    krtest::TwoHexes hexes;
    zvl::ref<KRDataFEMGeometry> geometry(new KRDataFEMGeometry);
    geometry->AddPart(hexes.part.p());
    // Result parts and geometry parts are matched by slot. An empty geometry slot is skipped
    // without an assertion, and the result part in the same slot gets no averages.
    geometry->AddPart(nullptr);
    zvl::ref<KRDataScalarResult> result(new KRDataScalarResult);
    ScalarRef first = MakeScalars(KRFEM_RESMAPPING_ELEMENT, {2, 4});
    ScalarRef second = MakeScalars(KRFEM_RESMAPPING_ELEMENT, {1, 1});
    result->AddPart(first.p());
    result->AddPart(second.p());
    result->ComputeNodeAverage(geometry.p());
    EXPECT_EQ(first->GetNodeAverageValue(1), 3);
    EXPECT_EQ(second->GetNodeAverageResults(), nullptr);   // no geometry part in slot 1
    ExpectRecord(result->GetNodeAverageMinMax(), 2, 0, 4, 2);
    // Both parts hold element values, so asking for the node mapping leads to the record of the
    // averages.
    ExpectRecord(result->GetMinMax(KRFEM_RESMAPPING_NODES), 2, 0, 4, 2);
    ExpectAssert([&] { result->ComputeNodeAverage(nullptr); }, "pGeometry");
}

} // namespace

// ---------------------------------------------------------------------------
// Values kept as the file's floats until first use

namespace {

// The part a reader that converts at once makes: item k takes the widened
// float k, converted, below both counts, the undefined value after.
ScalarRef ConvertedAtOnce(const std::vector<float>& afFile, int iNumItems)
{
    // Five items made from the floats 4, FLT_MAX, -1, 2 read as 4, an undefined value, -1, 2 and
    // U. Fewer items than floats simply leave the surplus floats out.
    KRRealArray afValues;
    if (iNumItems > 0)
        afValues.Alloc(iNumItems, -1, true);
    for (int k = 0; k < iNumItems; ++k)
        afValues.Set(k, k < static_cast<int>(afFile.size())
                            ? KRDataPartScalarResult::ConvertedValue(static_cast<double>(afFile[static_cast<size_t>(k)]))
                            : U);
    ScalarRef result(new KRDataPartScalarResult);
    result->CopyResults(afValues);
    return result;
}

// Gives shared, constant floats: a part and its copies can hold the same ones, so none of them may
// write to them.
std::shared_ptr<const KRFloatArray> FileFloats(const std::vector<float>& afFile)
{
    auto pafFloats = std::make_shared<KRFloatArray>();
    if (!afFile.empty())
        pafFloats->Alloc(static_cast<int>(afFile.size()), -1, true);
    for (size_t i = 0; i < afFile.size(); ++i)
        pafFloats->Set(static_cast<int>(i), afFile[i]);
    return pafFloats;
}

// Passes no record, so the part has to measure the floats itself. The mapping stays unknown unless
// the caller sets it.
ScalarRef KeptAsFloats(const std::vector<float>& afFile, int iNumItems)
{
    ScalarRef result(new KRDataPartScalarResult);
    EXPECT_TRUE(result->SetPendingValues(FileFloats(afFile), iNumItems));
    return result;
}

// Compares the stored bits, because == treats 0.0 and -0.0 as equal and a NaN as different from
// itself.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

// The record a walk in order over the values gives: strict comparisons from
// the reset record, undefined values and NaNs skipped.
KRRealMinMax WalkInOrder(const std::vector<double>& values)
{
    // A fresh record starts with the maximum -1e300 at index -1. Minus infinity can therefore
    // become the minimum but does not beat the starting maximum.
    KRRealMinMax record;
    for (size_t i = 0; i < values.size(); ++i)
        if (!KRIsUndefined(values[i]))
            record.Update(values[i], static_cast<int>(i), false);
    return record;
}

TEST(KRDataPartScalarResult, RecomputedMinMaxIsThatOfAWalkInOrder)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The lists aim at places where a scan that takes several values at a time can differ from a
    // plain walk: the index of a tie, the sign of a zero, NaNs between numbers, and extremes in
    // the last few items.
    const std::vector<std::pair<std::string, std::vector<double>>> cases = {
        {"empty", {}},
        {"one", {2}},
        {"undefined only", {U, 1e308, inf, nan, U}},
        {"ties keep the first", {3, 1, 7, 1, 7, 1, 7}},
        {"zeros of both signs", {0.0, -0.0, 1, -0.0, 0.0}},
        {"negative zero first", {-0.0, 0.0, -1, 5, -1}},
        {"start values are not taken", {1e300, -1e300, 1e300}},
        {"just inside the start values", {1e300, 9.99e299, -9.99e299, -1e300}},
        {"minus infinity is a minimum, never a maximum", {-inf, 2, -inf, 1}},
        {"below the undefined limit", {1e307, 9.99e307, 1e308, -1e307}},
        {"extremes in the tail past the lanes", {5, 5, 5, 5, 5, 5, 5, 5, 2, 9}},
        {"extremes in the last lane", {5, 5, 5, 9, 5, 5, 5, 2}},
        {"NaNs between", {nan, 4, nan, -3, nan, nan, 8, nan, -3}},
    };
    krtest::Lcg rng(23);
    std::vector<std::pair<std::string, std::vector<double>>> all = cases;
    const double special[] = {U, nan, inf, -inf, 1e300, -1e300, 0.0, -0.0};
    for (int r = 0; r < 200; ++r)
    {
        // The remainder runs through lengths 0 to 22, at least eight times each in 200 rounds, so
        // tails of different lengths occur.
        std::vector<double> values(static_cast<size_t>(r % 23));
        for (double& v : values)
        {
            // Above 0.8 the draw picks a special value: x = 0.9 gives 3.999 and so entry 3, and x
            // = 1 would give 7.998, still inside the eight entries. Other draws are rounded to
            // small whole numbers, which makes ties frequent, and a small negative x even gives
            // -0.0.
            const double x = rng.Next();
            v = x > 0.8 ? special[static_cast<int>((x - 0.8) * 39.99)] : std::round(x * 6.0);
        }
        all.emplace_back("random " + std::to_string(r), values);
    }
    for (const auto& c : all)
    {
        ScalarRef result = MakeScalars(KRFEM_RESMAPPING_NODES, c.second);
        result->RecomputeMinMax();
        const KRRealMinMax expected = WalkInOrder(c.second);
        const KRRealMinMax& got = result->GetMinMax();
        EXPECT_TRUE(SameBits(expected.min, got.min)) << c.first << ": " << got.min;
        EXPECT_TRUE(SameBits(expected.max, got.max)) << c.first << ": " << got.max;
        EXPECT_EQ(expected.iMinIdx, got.iMinIdx) << c.first;
        EXPECT_EQ(expected.iMaxIdx, got.iMaxIdx) << c.first;
    }
}

// Same record and values, bit for bit; the values compared last, as they
// widen pending ones.
void ExpectSameResult(const KRDataPartScalarResult& expected, const KRDataPartScalarResult& actual,
                      const std::string& context)
{
    const KRRealMinMax& e = expected.GetMinMax();
    const KRRealMinMax& a = actual.GetMinMax();
    EXPECT_TRUE(SameBits(e.min, a.min) && SameBits(e.max, a.max)) << context << ": " << a.min << " " << a.max;
    EXPECT_EQ(e.iMinIdx, a.iMinIdx) << context;
    EXPECT_EQ(e.iMaxIdx, a.iMaxIdx) << context;
    // Ends this helper if the lengths differ, as the loop would otherwise compare values with
    // reads past the end. The calling test carries on.
    ASSERT_EQ(expected.GetNumResults(), actual.GetNumResults()) << context;
    for (int k = 0; k < expected.GetNumResults(); ++k)
        EXPECT_TRUE(SameBits(expected.GetValue(k), actual.GetValue(k))) << context << " item " << k;
    // The parameters are const, so this is the read-only GetResults and the parts' records stay
    // known.
    ASSERT_EQ(expected.GetResults()->GetNumItems(), actual.GetResults()->GetNumItems()) << context;
}

// Value lists that test the undefined markers, NaNs, infinities and ties at
// both extremes (zeros of both signs included), at sizes around the lanes.
std::vector<std::pair<std::string, std::vector<float>>> FileValueCases()
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    const float fLimit = KR_UNDEFINED_FLOAT_LIMIT;
    // The nearest float above the limit, so the comparison is tested right at the boundary with no
    // gap between.
    const float fAbove = std::nextafter(fLimit, fInf);
    std::vector<std::pair<std::string, std::vector<float>>> cases = {
        {"none", {}},
        {"one", {2.5f}},
        {"ties", {3, 1, 7, 1, 7, 2, 3, 1, 7}},
        {"zeros, minus first", {-0.0f, 0.0f, 0.0f, -0.0f, -0.0f}},
        {"zeros, plus first", {0.0f, -0.0f, -0.0f, 0.0f, 0.0f, 0.0f, -0.0f}},
        {"markers", {FLT_MAX, 4, fAbove, fLimit, -2, FLT_MAX, fLimit, 1}},
        {"NaN and infinities", {fNaN, -fInf, 5, fInf, fNaN, -3, -fInf, 5, fNaN}},
        {"only undefined", {FLT_MAX, fNaN, fInf, fAbove, fNaN}},
        {"only minus infinity", {-fInf, fNaN, -fInf, -fInf, FLT_MAX}},
        {"denormals", {1e-45f, -1e-45f, 0.0f, 1e-40f, -1e-40f}},
    };
    // Longer lists with the extremes late, after many lanes' worth of
    // values, and in the unaligned tail.
    krtest::Lcg random(77);
    // Lengths just below, at and just above 64 leave different remainders behind full groups of
    // values; 1001 is odd and leaves one too.
    for (int iSize : {63, 64, 65, 1001})
    {
        std::vector<float> values;
        for (int i = 0; i < iSize; ++i)
        {
            const double dKind = random.Next();
            values.push_back(dKind < -0.9 ? fNaN : dKind > 0.9 ? FLT_MAX : static_cast<float>(100 * random.Next()));
        }
        // Written after the random fill, so nothing overwrites them. The maximum is the very last
        // item. The minimum -1000 occurs both in the middle and next to the end, and the record
        // must name the middle one, because it comes first.
        values[static_cast<size_t>(iSize - 1)] = 1000;
        values[static_cast<size_t>(iSize - 2)] = -1000;
        values[static_cast<size_t>(iSize / 2)] = -1000;
        cases.push_back({"random " + std::to_string(iSize), values});
    }
    return cases;
}

} // namespace

// The defined values a reader leaves, counted the same whether the values
// are still the file's floats or widened: undefined markers, NaNs, plus
// infinity and the items past the floats do not count.
TEST(KRDataPartScalarResult, DefinedValuesAreCountedWithoutWideningPendingOnes)
{
    for (const auto& c : FileValueCases())
    {
        const int iNumFloats = static_cast<int>(c.second.size());
        // Covers no items at all, fewer items than floats, where the surplus must not be counted,
        // and three items past the floats, which are undefined.
        for (const int iNumItems : {0, iNumFloats / 2, iNumFloats + 3})
        {
            const std::string context = c.first + ", items " + std::to_string(iNumItems);
            ScalarRef atOnce = ConvertedAtOnce(c.second, iNumItems);
            // Counted here value by value on the converted doubles, so the expected number does
            // not come from the method under test.
            int iExpected = 0;
            for (int k = 0; k < iNumItems; ++k)
                iExpected += KRIsUndefined(atOnce->GetValue(k)) ? 0 : 1;
            ScalarRef pending = KeptAsFloats(c.second, iNumItems);
            // The count is asked for before the pending state, so the next check proves that
            // counting left the floats unwidened.
            EXPECT_EQ(iExpected, pending->GetNumDefinedValues()) << context;
            EXPECT_EQ(iNumItems > 0, pending->HasPendingValues()) << context;
            EXPECT_EQ(iExpected, atOnce->GetNumDefinedValues()) << context;
        }
    }
    // Three numbers among six floats and four items past them.
    EXPECT_EQ(3, KeptAsFloats({FLT_MAX, 4, 1e38f, -2, std::numeric_limits<float>::quiet_NaN(), FLT_MAX}, 10)
                      ->GetNumDefinedValues());
}

TEST(KRDataPartScalarResult, PendingValuesEqualThoseConvertedAtOnce)
{
    for (const auto& c : FileValueCases())
    {
        const int iNumFloats = static_cast<int>(c.second.size());
        for (const int iNumItems : {0, iNumFloats / 2, iNumFloats, iNumFloats + 3})
        {
            const std::string context = c.first + ", items " + std::to_string(iNumItems);
            ScalarRef pending = KeptAsFloats(c.second, iNumItems);
            EXPECT_EQ(iNumItems > 0, pending->HasPendingValues()) << context;
            EXPECT_EQ(iNumItems, pending->GetNumResults()) << context;
            ExpectSameResult(*ConvertedAtOnce(c.second, iNumItems), *pending, context);
            // The comparison read the values, and the first read widens them. With zero items
            // nothing was pending to begin with.
            EXPECT_FALSE(pending->HasPendingValues()) << context;
            // Pieces measured in order and joined give the whole record.
            if (iNumItems != iNumFloats)
                continue;
            // The start of each piece is passed along so that its indices refer to the whole list:
            // with pieces of 3, the third one reports places from 6 on. Joining in rising order
            // keeps the earlier index on a tie. The last piece may be shorter, as 9 floats in
            // pieces of 4 give 4, 4 and 1.
            for (const int iPiece : {1, 3, 4, 7})
            {
                KRRealMinMax joined;
                for (int iFirst = 0; iFirst < iNumFloats; iFirst += iPiece)
                    joined.Update(KRDataPartScalarResult::MeasureFileValues(
                                      c.second.data() + iFirst, std::min(iPiece, iNumFloats - iFirst), iFirst),
                                  false);
                // Has to be a copy: the part behind the temporary reference is gone after this
                // statement, and its record with it.
                const KRRealMinMax whole = ConvertedAtOnce(c.second, iNumItems)->GetMinMax();
                EXPECT_TRUE(SameBits(whole.min, joined.min) && SameBits(whole.max, joined.max))
                    << context << " pieces of " << iPiece;
                EXPECT_EQ(whole.iMinIdx, joined.iMinIdx) << context << " pieces of " << iPiece;
                EXPECT_EQ(whole.iMaxIdx, joined.iMaxIdx) << context << " pieces of " << iPiece;
                // A record handed in is taken when the items cover the floats.
                ScalarRef measured(new KRDataPartScalarResult);
                ASSERT_TRUE(measured->SetPendingValues(FileFloats(c.second), iNumItems, &joined));
                ExpectSameResult(*ConvertedAtOnce(c.second, iNumItems), *measured, context + " measured record");
            }
        }
    }
    // Null floats or a negative count are refused with false, and the part stays without pending
    // values.
    ScalarRef result(new KRDataPartScalarResult);
    EXPECT_FALSE(result->SetPendingValues(nullptr, 3));
    EXPECT_FALSE(result->SetPendingValues(FileFloats({1}), -1));
    EXPECT_FALSE(result->HasPendingValues());
}

TEST(KRDataPartScalarResult, PendingPartsBehaveAsPartsWithStoredValues)
{
    // Used with five items, so both parts hold two undefined values: the marker at index 1 and the
    // item past the floats at index 4.
    const std::vector<float> afFile = {4, FLT_MAX, -1, 2};
    // Each change made to a pending part and to one that converted at once.
    const struct
    {
        const char* pszWhat;
        // A plain function pointer takes only lambdas without captures, so no state can pass from
        // the run on one part to the run on the other.
        void (*fChange)(KRDataPartScalarResult&);
    } changes[] = {
        {"nothing", [](KRDataPartScalarResult&) {}},
        {"a write", [](KRDataPartScalarResult& r) { r.SetValue(2, 9); }},
        {"a write moving the minimum in", [](KRDataPartScalarResult& r) { r.SetValue(2, 0); }},
        {"all values", [](KRDataPartScalarResult& r) { r.SetAllValues(3); }},
        {"fewer values", [](KRDataPartScalarResult& r) { EXPECT_TRUE(r.SetNumResults(2)); }},
        {"more values", [](KRDataPartScalarResult& r) { EXPECT_TRUE(r.SetNumResults(6)); }},
        {"conversion and rescan",
         [](KRDataPartScalarResult& r) {
             r.ConvertUndefinedFloatToUndefinedRealIfNeeded();
             r.RecomputeMinMax();
         }},
        {"writable values", [](KRDataPartScalarResult& r) { r.GetResults()->Set(0, -5); }},
        {"new values", [](KRDataPartScalarResult& r) { r.CopyResults(KRRealArray()); }},
        {"a blend with itself",
         [](KRDataPartScalarResult& r) {
             // The target is also the first operand, so each value must be read, and a pending one
             // widened, before it is overwritten. The blend with ones gives 2.5, U, 0, 1.5, U.
             ScalarRef other = KeptAsFloats({1, 1, 1, 1, 1}, 5);
             r.CreateInterpolatedResult(r, *other, 0.5);
         }},
    };
    for (const auto& change : changes)
    {
        // Both parts are made anew for each change, since a change or the comparison after it can
        // widen the pending one.
        ScalarRef expected = ConvertedAtOnce(afFile, 5);
        ScalarRef pending = KeptAsFloats(afFile, 5);
        change.fChange(*expected);
        change.fChange(*pending);
        ExpectSameResult(*expected, *pending, change.pszWhat);
    }

    // Copies share the floats: each widens on its own, the source stays
    // pending until it is read.
    ScalarRef source = KeptAsFloats(afFile, 5);
    ScalarRef copy(new KRDataPartScalarResult);
    copy->Copy(*source);
    EXPECT_TRUE(copy->HasPendingValues());
    EXPECT_EQ(5, copy->GetNumResults());
    EXPECT_EQ(-1, copy->GetValue(2));
    EXPECT_FALSE(copy->HasPendingValues());
    EXPECT_TRUE(source->HasPendingValues());
    ExpectSameResult(*ConvertedAtOnce(afFile, 5), *source, "source of a copy");
    ScalarRef widened(new KRDataPartScalarResult);
    // The comparison above has widened the source, so this copy takes stored doubles and has
    // nothing pending.
    widened->Copy(*source);
    EXPECT_FALSE(widened->HasPendingValues());
    ExpectSameResult(*source, *widened, "copy of a widened part");

    // Node averages of pending element values.
    krtest::TwoHexes hexes;
    ScalarRef elements = KeptAsFloats({2, 4}, 2);
    elements->SetResultMapping(KRFEM_RESMAPPING_ELEMENT);
    // Averaging needs the element values as doubles, so it has to cope with a part that still
    // holds only the floats 2 and 4. The averages are those of stored values, with 3 at the shared
    // nodes.
    elements->ComputeNodeAverage(hexes.part.p());
    EXPECT_EQ(Items(elements->GetNodeAverageResults()),
              (std::vector<double>{2, 3, 4, 2, 3, 4, 2, 3, 4, 2, 3, 4, U}));
}

// Many readers meeting pending values at once all see them whole.
TEST(KRDataPartScalarResult, PendingValuesWidenOnceForConcurrentReaders)
{
    // The items run three past the floats, so widening must also fill the undefined tail. The
    // longer it takes, the likelier the threads are to meet in it.
    std::vector<float> afFile(100000);
    for (size_t i = 0; i < afFile.size(); ++i)
        afFile[i] = static_cast<float>(i % 1000) - 500.0f;
    ScalarRef expected = ConvertedAtOnce(afFile, 100003);
    for (int iRound = 0; iRound < 4; ++iRound)
    {
        // Widening happens once in the life of a part, so each round needs a new one.
        ScalarRef pending = KeptAsFloats(afFile, 100003);
        std::vector<double> sums(8, 0.0);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < sums.size(); ++t)
            threads.emplace_back([&, t] {
                // The const reference selects the read-only GetResults. The other overload hands
                // the values out for writing and changes the state of the record, which concurrent
                // readers must not do.
                const KRDataPartScalarResult& part = *pending;
                // Even threads fetch the array and odd ones ask value by value, so both ways of
                // starting the widening can meet.
                const KRRealArray* pafValues = (t % 2 == 0) ? part.GetResults() : nullptr;
                double dSum = 0;
                // The threads add the same items in the same order, so rounding cannot make their
                // sums differ.
                for (int k = 0; k < part.GetNumResults(); k += 7)
                    dSum += pafValues ? pafValues->Get(k) : part.GetValue(k);
                // Each thread writes an element of its own and the vector keeps its size while
                // they run, so no lock is needed.
                sums[t] = dSum;
            });
        // Joined before the sums are read and before the part goes out of scope, as the threads
        // refer to both.
        for (std::thread& thread : threads)
            thread.join();
        for (size_t t = 1; t < sums.size(); ++t)
            EXPECT_EQ(sums[0], sums[t]) << "round " << iRound << " thread " << t;
        ExpectSameResult(*expected, *pending, "round " + std::to_string(iRound));
    }
}

namespace {

// The record of a walk in order over the defined values: what RecomputeMinMax
// was defined to give, value by value.
KRRealMinMax WalkedRecord(const std::vector<double>& values, KRRealMinMax record = KRRealMinMax())
{
    // Continues from the record passed in, with indices counted from 0. That record is a copy, so
    // the caller's stays unchanged.
    for (size_t i = 0; i < values.size(); ++i)
        if (!KRIsUndefined(values[i]))
            record.Update(values[i], static_cast<int>(i), false);
    return record;
}

// Compares the bounds by their bits, so that a -0.0 taken in place of 0.0 is noticed, and reports
// both bounds and both indices even after a mismatch.
void ExpectSameRecord(const KRRealMinMax& expected, const KRRealMinMax& actual, const std::string& context)
{
    EXPECT_TRUE(SameBits(expected.min, actual.min) && SameBits(expected.max, actual.max))
        << context << ": " << actual.min << " " << actual.max;
    EXPECT_EQ(expected.iMinIdx, actual.iMinIdx) << context;
    EXPECT_EQ(expected.iMaxIdx, actual.iMaxIdx) << context;
}

// Double lists with the undefined markers (DBL_MAX, the limit and values
// above it), NaNs, infinities, ties of both signs of zero, defined values
// above the record's start, and long lists whose extremes and undefined
// values sit in some pieces of the tracker only.
std::vector<std::pair<std::string, std::vector<double>>> TrackedValueCases()
{
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    const double dInf = std::numeric_limits<double>::infinity();
    const double dLimit = KR_UNDEFINED_REAL_LIMIT;
    // The double next to the limit on the defined side. It is larger than ordinary values, so it
    // must turn up as a maximum where the limit itself is skipped.
    const double dBelow = std::nextafter(dLimit, 0.0);
    std::vector<std::pair<std::string, std::vector<double>>> cases = {
        {"none", {}},
        {"one", {2.5}},
        {"ties", {3, 1, 7, 1, 7, 2, 3, 1, 7}},
        {"zeros, minus first", {-0.0, 0.0, 0.0, -0.0, -0.0}},
        {"zeros, plus first", {0.0, -0.0, -0.0, 0.0, 0.0, 0.0, -0.0}},
        {"markers", {U, 4, dLimit, std::nextafter(dLimit, dInf), -2, U, dBelow, 1}},
        {"NaN and infinities", {dNaN, -dInf, 5, dInf, dNaN, -3, -dInf, 5, dNaN}},
        {"only undefined", {U, dNaN, dInf, dLimit, dNaN}},
        {"only minus infinity", {-dInf, dNaN, -dInf, -dInf, U}},
        {"above the start values", {2e300, dBelow, 5e300, -2e300, -5e300}},
        {"only above the start", {2e300, 5e300, U}},
        {"denormals", {4.9e-324, -4.9e-324, 0.0, 1e-310, -1e-310}},
    };
    krtest::Lcg random(91);
    // Three of the lengths straddle 1024. Only 3100 exceeds 2048 and so receives the values
    // planted below.
    for (int iSize : {5, 1023, 1024, 1025, 3100})
    {
        std::vector<double> values;
        for (int i = 0; i < iSize; ++i)
        {
            const double dKind = random.Next();
            values.push_back(dKind < -0.95 ? dNaN : 100 * random.Next());
        }
        // The largest value after an undefined one in the second piece, the
        // smallest in the tail; the first piece holds no undefined value.
        if (iSize > 2048)
        {
            values[1500] = U;
            // The maximum occurs twice, at 1800 and 2100, and the record must name 1800. It
            // follows the undefined value at 1500, so a tracker must not give up on the values
            // behind one.
            values[1800] = 1000;
            values[2100] = 1000;
            values[2500] = dLimit;
        }
        // Puts the minimum into the very last item for each length, where a tracker that stopped
        // at the last full group would miss it.
        values[static_cast<size_t>(iSize - 1)] = -1000;
        cases.push_back({"random " + std::to_string(iSize), values});
    }
    cases.push_back({"a piece of undefined values", std::vector<double>(1100, U)});
    // The first 1050 values give nothing, yet the record must end at -7 with index 1050 and 9 with
    // index 1060.
    cases.back().second[1050] = -7;
    cases.back().second[1060] = 9;
    return cases;
}

} // namespace

TEST(KRDataPartScalarResult, TrackedValuesGiveTheRecordOfAWalkInOrder)
{
    for (const auto& c : TrackedValueCases())
    {
        const std::vector<double>& values = c.second;
        const int iNumValues = static_cast<int>(values.size());
        const KRRealMinMax expected = WalkedRecord(values);
        KRRealMinMax whole;
        KRDataPartScalarResult::TrackValues(whole, values.data(), iNumValues);
        ExpectSameRecord(expected, whole, c.first);
        // Pieces tracked in order into one record give the whole record.
        for (const int iPiece : {1, 3, 4, 7, 1000})
        {
            // One record is carried from piece to piece here, while the float test joins separate
            // records. The offset iFirst keeps the indices those of the whole list.
            KRRealMinMax joined;
            for (int iFirst = 0; iFirst < iNumValues; iFirst += iPiece)
                KRDataPartScalarResult::TrackValues(joined, values.data() + iFirst,
                                                    std::min(iPiece, iNumValues - iFirst), iFirst);
            ExpectSameRecord(expected, joined, c.first + ", pieces of " + std::to_string(iPiece));
        }
        // A record that already holds bounds keeps those not beaten.
        KRRealMinMax seeded;
        // The indices 9999 and 9998 lie beyond the longest list, so a bound that survived can be
        // told from one that was found. For 3, 1, 7 and the like both survive; the -1000 in the
        // random lists replaces the minimum.
        seeded.SetMin(-50, 9999);
        seeded.SetMax(50, 9998);
        // Copied before TrackValues changes the seeded record, since both ways must start from the
        // same bounds.
        KRRealMinMax walkedSeeded = seeded;
        walkedSeeded = WalkedRecord(values, walkedSeeded);
        KRDataPartScalarResult::TrackValues(seeded, values.data(), iNumValues);
        ExpectSameRecord(walkedSeeded, seeded, c.first + ", seeded");
        // The range pass of stored values is the same tracking.
        ExpectSameRecord(expected, MakeScalars(KRFEM_RESMAPPING_NODES, values)->GetMinMax(), c.first + ", stored");
    }
    // A null pointer or a count of zero must leave the record alone. The 0.5 would have replaced
    // the minimum 1 if it had been read, and the maximum still shows its starting value with index
    // -1.
    KRRealMinMax untouched;
    untouched.SetMin(1, 1);
    KRDataPartScalarResult::TrackValues(untouched, nullptr, 5);
    const double one = 0.5;
    KRDataPartScalarResult::TrackValues(untouched, &one, 0);
    ExpectRecord(untouched, 1, 1, -1e300, -1);
}

// A writer that measured the values it wrote hands the record over; pending
// values keep theirs, as a rescan of them does.
TEST(KRDataPartScalarResult, AMeasuredRecordReplacesTheRescan)
{
    // A scan of 3, 1, 4 gives 1 at index 1 and 4 at index 2. The measured record differs in both
    // bounds and both indices, so reading it back proves that it was taken over unchecked.
    ScalarRef result = MakeScalars(KRFEM_RESMAPPING_NODES, {3, 1, 4});
    KRRealMinMax measured;
    measured.SetMin(-1, 2);
    measured.SetMax(8, 0);
    result->TakeMeasuredMinMax(measured);
    ExpectRecord(result->GetMinMax(), -1, 2, 8, 0);
    EXPECT_EQ(4, result->GetValue(2)) << "the values stay";

    ScalarRef pending = KeptAsFloats({4, 2}, 2);
    // Has no effect on a pending part: the floats 4 and 2 keep their own record, with 2 at index 1
    // and 4 at index 0.
    pending->TakeMeasuredMinMax(measured);
    ExpectRecord(pending->GetMinMax(), 2, 1, 4, 0);
}
