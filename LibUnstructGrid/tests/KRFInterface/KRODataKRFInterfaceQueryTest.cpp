/*
 * The tests here write small KRF files, open them through the interface and compare the answers of
 * Query, ComputeIndices and GetMapResultBlockID with tables worked out by hand. WriteQueryFile
 * makes the file, QueryParts makes the geometry that goes with it, QuerySpec turns plain ids into
 * a request, and ExpectRecords checks the answers in order. The written file and the parts
 * describe the same blocks twice, so a change to one has to be made in the other. A request
 * without a geometry takes another path, in which ids are resolved through the file's own blocks.
 */
#include "KRFResultsTestSupport.h"

#include "DataModel/KRODataValueCollection.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KROFEMQuerySpec.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFIndexedFaceSetBlock.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using krftest::AllForms;
using krftest::FileForm;
using krftest::KRFLog;
using krfres::NewGeometry;
using krfres::Opened;
using krfres::PartDef;
using krfres::Values;

namespace {

// The undefined value as queries return it. In the expected tables it stands for an item that is
// answered but has no value, which differs from an item with no record.
const double U = DBL_MAX;

// Parts in the file's order: face set #5, then element blocks #2 and #3,
// all over node block #1 (ids 101 ... 106).
std::vector<PartDef> QueryParts()
{
    // The fields are part id, element block (-1 for the face set), node block, source indices into
    // the node block, node ids, elements, and element ids. Elements count nodes within the part:
    // the quad {0, 1, 2, 3} of part 3 means sources 2 to 5, ids 103 to 106. Sources and ids go
    // together, source i having id 101 + i.
    return {{1, -1, 1, {0, 1, 2}, {101, 102, 103}, {}, {}},
            {2, 2, 1, {0, 1, 2, 3}, {101, 102, 103, 104}, {{0, 1, 2}, {1, 2, 3}}, {11, 12}},
            {3, 3, 1, {2, 3, 4, 5}, {103, 104, 105, 106}, {{0, 1, 2, 3}}, {21}}};
}

// Writes the one file that most tests share. The block ids used here are the ones the result
// blocks, the geometry block and the tests' tables refer to.
void WriteQueryFile(KRFParser& writer)
{
    krfres::WriteStates(writer, 3);
    krftest::WriteNodeBlock(writer, 6, true);
    KRFIndexedFaceSetBlock faces(&writer, 5);
    faces.SetNodeBlockID(1);
    faces.Allocate(1, 3, false);
    // Connectivity in the file counts nodes from one, so 1, 2, 3 are the sources 0, 1, 2 of the
    // first part, not the node ids 101 to 103.
    const int aiPolygon[] = {1, 2, 3};
    EXPECT_TRUE(faces.AddPolygon(aiPolygon, 3, -1));
    EXPECT_TRUE(faces.WriteBlock());
    KRFElementBlock triangles(&writer, 2);
    triangles.SetNodeBlockID(1);
    const int aiTriangles[] = {1, 2, 3, 2, 3, 4};
    const int aiTriangleIDs[] = {11, 12};
    EXPECT_TRUE(triangles.AddElements(KRFEM_TRIANGLES, aiTriangles, 2, aiTriangleIDs, -1, -1));
    EXPECT_TRUE(triangles.WriteBlock());
    KRFElementBlock quads(&writer, 3);
    quads.SetNodeBlockID(1);
    const int aiQuad[] = {3, 4, 5, 6};
    const int aiQuadIDs[] = {21};
    EXPECT_TRUE(quads.AddElements(KRFEM_QUADS, aiQuad, 1, aiQuadIDs, -1, -1));
    EXPECT_TRUE(quads.WriteBlock());
    // The geometry lists an element block #8 that the file lacks.
    krfres::WriteGeometry(writer, {5}, {2, 3, 8});
    // The fields are block id, dimension, mapping, the block mapped to, values and item ids.
    // Without ids a value belongs to the item at its position: block 10 gives node 104, source 3,
    // the value 3.5. Block 11 has ids, so its 7 goes to node 104 and its 8 to node 101. Block 13
    // holds two triangles times three nodes, six values in a row.
    const std::vector<Values> blocks = {
        {10, 1, KRF_RESULT_PER_NODE, 1, {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f}, {}},
        {11, 1, KRF_RESULT_PER_NODE, 1, {7, 8}, {104, 101}},
        {12, 1, KRF_RESULT_PER_ELEMENT, 2, {3, 4}, {}},
        {13, 1, KRF_RESULT_PER_ELEMENT_NODE, 2, {1, 2, 3, 4, 5, 6}, {}},
        {14, 1, KRF_RESULT_PER_ELEMENT_FACE, 2, {1, 2}, {}},
        {15, 3, KRF_RESULT_PER_NODE, 1, {1, 0, 0, 0, 2, 0, 0, 0, 3, 4, 0, 0, 0, 5, 0, 0, 0, 6}, {}},
        {16, 1, KRF_RESULT_PER_ELEMENT, 3, {9}, {}},
    };
    for (const Values& values : blocks)
        krfres::WriteValues(writer, values);
    // Scalar 1 has steps for states 1 and 2 only, so state 3 falls back on the step of state 2.
    // Scalar 2 lists two blocks in one step, one per element block. Scalar 5 names a block 99 that
    // is not written, for the test of failures.
    krfres::WriteScalar(writer, 1, {{1, {10}}, {2, {11}}});
    krfres::WriteScalar(writer, 2, {{1, {12, 16}}});
    krfres::WriteScalar(writer, 3, {{1, {13}}});
    krfres::WriteScalar(writer, 4, {{1, {14}}});
    krfres::WriteScalar(writer, 5, {{1, {99}}});
    krfres::WriteVector(writer, 6, {{1, {15}}});
}

struct ItemDef
{
    int iPartID;
    int iItemID;
    unsigned char ubSubIndex;
};

// Builds a request for model 0. A null geometry is allowed and makes the query resolve ids through
// the file.
KRFEMQuerySpec QuerySpec(KRDataFEMGeometry* pGeometry, KRFEMResultType eType, KRFEMResultMappingType mapping,
                         const std::vector<int>& aiStateIDs, const std::vector<int>& aiResultIDs,
                         const std::vector<ItemDef>& items)
{
    KRFEMQuerySpec spec;
    spec.SetModelID(0);
    spec.SetResultType(eType);
    spec.SetMappingType(mapping);
    spec.SetFEMGeometry(pGeometry);
    KRIntArray aiStates;
    for (int i : aiStateIDs)
        aiStates.AddGrow(i);
    spec.SetStateIDs(aiStates);
    KRIntArray aiResults;
    for (int i : aiResultIDs)
        aiResults.AddGrow(i);
    spec.SetResultIDs(aiResults);
    KRFEMGeometryItemArray aItems;
    // Part and item are given by id with index -1, so the code under test has to find the indices
    // itself. An index left at -1 after ComputeIndices means the id was not resolved.
    for (const ItemDef& item : items)
        aItems.Add(KRFEMGeometryItem(KRIndexID(-1, item.iPartID), KRIndexID(-1, item.iItemID), item.ubSubIndex));
    spec.SetItems(aItems);
    return spec;
}

// One expected record: state, result, part id, item id and the value.
struct Record
{
    int iStateID;
    int iResultID;
    int iPartID;
    int iItemID;
    double fValue;
};

// Compares in order, so the expected records must follow the order of states and then items. A
// wrong count ends the check at once, which keeps the loop from reading past the values.
void ExpectRecords(const KRDataValueCollection& values, const std::vector<Record>& expected,
                   const std::string& context)
{
    ASSERT_EQ(static_cast<int>(expected.size()), values.GetNumValues()) << context;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const KRDataValue& value = *values.GetValues()[static_cast<int>(i)];
        const std::string where = context + " record " + std::to_string(i);
        EXPECT_EQ(expected[i].iStateID, value.GetStateID()) << where;
        EXPECT_EQ(expected[i].iResultID, value.GetResultID()) << where;
        EXPECT_EQ(expected[i].iPartID, value.GetPartID()) << where;
        EXPECT_EQ(expected[i].iItemID, value.GetItemID()) << where;
        EXPECT_EQ(0, value.GetModelID()) << where;
        // The undefined value is compared exactly, since EXPECT_FLOAT_EQ takes floats and DBL_MAX
        // does not fit into one.
        if (expected[i].fValue == U)
            EXPECT_EQ(U, value.GetValue()) << where;
        else
            EXPECT_FLOAT_EQ(expected[i].fValue, value.GetValue()) << where;
    }
}

const unsigned char NONE = KRFEMGeometryItem::NO_SUB_INDEX;

} // namespace

TEST(KRDataKRFInterfaceQuery, ScalarValuesOfItemsOverStatesResultsAndBlocks)
{
    // In the first case node 104 has source 3, so block 10 gives 3.5 at state 1, while block 11
    // gives 7 by id at state 2. In the element node case element 12 is the second triangle, so its
    // sub-index 2 reads value 1 * 3 + 2 = 5, counted from zero, which is 6. Sub-index 3 of element
    // 11 would land on position 3, a value of element 12, and must give the undefined value
    // instead. An unknown state gives no records and still succeeds.
    const struct
    {
        KRFEMResultMappingType mapping;
        std::vector<int> aiStates;
        std::vector<int> aiResults;
        std::vector<ItemDef> items;
        std::vector<Record> records;
        const char* pszWhat;
    } cases[] = {
        // By source index at state 1, by id at state 2; node 106 is not in
        // part 2 and gets the undefined value.
        {KRFEM_RESMAPPING_NODES,
         {1, 2},
         {1},
         {{2, 104, NONE}, {1, 101, NONE}, {2, 106, NONE}},
         {{1, 1, 2, 104, 3.5}, {1, 1, 1, 101, 0.5}, {1, 1, 2, 106, U}, {2, 1, 2, 104, 7}, {2, 1, 1, 101, 8},
          {2, 1, 2, 106, U}},
         "nodes"},
        // Each block answers the items on its own element block.
        {KRFEM_RESMAPPING_ELEMENT,
         {1},
         {2},
         {{2, 12, NONE}, {3, 21, NONE}},
         {{1, 2, 2, 12, 4}, {1, 2, 3, 21, 9}},
         "elements"},
        // Pins a mended fault: a sub-index of 255 or past the element's
        // nodes, and an element the part lacks, read another element's
        // values; they give the undefined value.
        {KRFEM_RESMAPPING_ELEMENT_NODES,
         {1},
         {3},
         {{2, 12, 2}, {2, 11, NONE}, {2, 11, 3}, {2, 99, 0}},
         {{1, 3, 2, 12, 6}, {1, 3, 2, 11, U}, {1, 3, 2, 11, U}, {1, 3, 2, 99, U}},
         "element nodes"},
        {KRFEM_RESMAPPING_ELEMENT_SURFACES, {1}, {4}, {{2, 11, 0}}, {{1, 4, 2, 11, U}}, "element faces"},
        {KRFEM_RESMAPPING_NODES, {3}, {1}, {{2, 104, NONE}}, {{3, 1, 2, 104, 7}}, "step in force"},
        {KRFEM_RESMAPPING_NODES, {9}, {1}, {{2, 104, NONE}}, {}, "unknown state"},
    };
    for (const FileForm& form : AllForms())
    {
        auto pInterface = Opened("query", form, WriteQueryFile);
        zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(QueryParts());
        for (const auto& c : cases)
        {
            const std::string context = std::string(form.pszName) + ": " + c.pszWhat;
            KRDataValueCollection values;
            KRError error;
            // True is expected for undefined values and for no records as well; neither counts as
            // a failure of the query.
            EXPECT_TRUE(pInterface->Query(QuerySpec(geometry.p(), KRFEM_RESTYPE_SCALAR, c.mapping, c.aiStates,
                                                    c.aiResults, c.items),
                                          &values, nullptr, &error))
                << context;
            ExpectRecords(values, c.records, context);
        }
    }
}

TEST(KRDataKRFInterfaceQuery, VectorAndDisplacementQueriesReadTheVectorByItemIndex)
{
    auto pInterface = Opened("query-vectors", AllForms()[2], WriteQueryFile);
    zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(QueryParts());
    // The file has no displacement blocks, so the displacement request for id 6 is answered from
    // the vector block. The answer is the vector itself, not the moved position: node 102 has
    // source 1 and gets the second triple (0, 2, 0) of block 15.
    for (KRFEMResultType eType : {KRFEM_RESTYPE_VECTOR, KRFEM_RESTYPE_DISPLACEMENT})
    {
        KRDataValueCollection values;
        ASSERT_TRUE(pInterface->Query(QuerySpec(geometry.p(), eType, KRFEM_RESMAPPING_NODES, {1}, {6},
                                                {{2, 102, NONE}, {3, 101, NONE}}),
                                      &values, nullptr, nullptr));
        ASSERT_EQ(2, values.GetNumValues()) << eType;
        KRVector vector;
        ASSERT_TRUE(values.GetValues()[0]->GetValue(&vector));
        EXPECT_EQ(KRVector(0, 2, 0), vector); // node 1 of the part
        ASSERT_TRUE(values.GetValues()[1]->GetValue(&vector));
        EXPECT_TRUE(vector.IsUndefined()); // id 101 is not in part 3
    }
}

TEST(KRDataKRFInterfaceQuery, RefusedRequestsAndMissingBlocks)
{
    auto pInterface = Opened("query-failures", AllForms()[1], WriteQueryFile);
    zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(QueryParts());
    // One request per way to fail. Result 8 has no step block at all, whereas result 5 has one
    // whose step names a block 99 that is not in the file; the two share an error code and differ
    // in the message.
    const struct
    {
        int iModelID;
        KRFEMResultType eType;
        KRFEMResultMappingType mapping;
        int iResultID;
        KRError::ErrorCode iCode;
        const char* pszMessage;
    } cases[] = {
        {1, KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES, 1, KRError::KR_ERR_INVALID_REQUEST,
         "Only model 0 is available from the KRF interface"},
        {0, KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_UNKNOWN, 1, KRError::KR_ERR_INVALID_REQUEST, "No mapping specified"},
        {0, KRFEM_RESTYPE_TENSOR, KRFEM_RESMAPPING_NODES, 1, KRError::KR_ERR_MISSING_DATA,
         "Dimension 6 not supported in KRF Query."},
        {0, KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES, 8, KRError::KR_ERR_MISSING_DATA,
         "Could not find the block in the KRF file."},
        {0, KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES, 5, KRError::KR_ERR_MISSING_DATA,
         "Could not find *RESULTS block with ID #99. Referenced by *TOVREXSCALAR block with ID #5"},
    };
    for (const auto& c : cases)
    {
        KRFEMQuerySpec spec = QuerySpec(geometry.p(), c.eType, c.mapping, {1}, {c.iResultID}, {{2, 104, NONE}});
        // QuerySpec sets model 0, so the model of the case has to be set after it.
        spec.SetModelID(c.iModelID);
        KRFLog log;
        KRError error;
        KRDataValueCollection values;
        EXPECT_FALSE(pInterface->Query(spec, &values, nullptr, &error)) << c.pszMessage;
        EXPECT_EQ(c.iCode, error.GetError()) << c.pszMessage;
        EXPECT_TRUE(log.Contains(c.pszMessage)) << c.pszMessage;
    }
}

// Part ids count through the geometry block, face sets before element blocks: face set 5 is part
// 1, block 2 is part 2, block 3 is part 3. The index is the id less one, so part 7 gets index 6
// although there is no such part. Node ids are looked up in the whole node block, which is why
// node 106 resolves for part 1 although its face set does not use that node.
TEST(KRDataKRFInterfaceQuery, WithoutAGeometryItemsResolveThroughTheFileBlocks)
{
    for (const FileForm& form : AllForms())
    {
        auto pInterface = Opened("query-no-geometry", form, WriteQueryFile);
        // Part id 3 is the second element block (after one face set);
        // node ids resolve to their position in the node block.
        const struct
        {
            KRFEMResultMappingType mapping;
            ItemDef item;
            int iPartIndex;
            int iItemIndex;
        } cases[] = {
            {KRFEM_RESMAPPING_ELEMENT, {3, 21, NONE}, 2, 0},
            {KRFEM_RESMAPPING_ELEMENT, {2, 12, NONE}, 1, 1},
            {KRFEM_RESMAPPING_NODES, {2, 104, NONE}, 1, 3},
            {KRFEM_RESMAPPING_NODES, {1, 106, NONE}, 0, 5},
            {KRFEM_RESMAPPING_NODES, {2, 999, NONE}, 1, -1},
            // A part the geometry does not have stays unresolved.
            {KRFEM_RESMAPPING_NODES, {7, 101, NONE}, 6, -1},
        };
        for (const auto& c : cases)
        {
            KRFEMQuerySpec spec = QuerySpec(nullptr, KRFEM_RESTYPE_SCALAR, c.mapping, {1}, {1}, {c.item});
            // An unknown node id or part id is no failure here: the call returns true and leaves
            // the item index at -1.
            ASSERT_TRUE(pInterface->ComputeIndices(&spec)) << form.pszName;
            EXPECT_EQ(c.iPartIndex, spec.GetItem(0)->GetPart().iIdx) << form.pszName << " " << c.item.iItemID;
            EXPECT_EQ(c.iItemIndex, spec.GetItem(0)->GetItem().iIdx) << form.pszName << " " << c.item.iItemID;
        }

        // Element values by position; node values given with ids.
        KRDataValueCollection values;
        ASSERT_TRUE(pInterface->Query(
            QuerySpec(nullptr, KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_ELEMENT, {1}, {2}, {{3, 21, NONE}}), &values,
            nullptr, nullptr));
        ExpectRecords(values, {{1, 2, 3, 21, 9}}, std::string(form.pszName) + " element");
        KRDataValueCollection nodeValues;
        // The states are asked for as 2, 1 and the records come back in that order. State 2 has
        // values with ids and finds 7 for node 104.
        ASSERT_TRUE(pInterface->Query(
            QuerySpec(nullptr, KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES, {2, 1}, {1}, {{2, 104, NONE}}),
            &nodeValues, nullptr, nullptr));
        // Without the part's nodes a value without ids cannot be placed.
        ExpectRecords(nodeValues, {{2, 1, 2, 104, 7}, {1, 1, 2, 104, U}}, std::string(form.pszName) + " nodes");
    }
}

TEST(KRDataKRFInterfaceQuery, ResolvingThroughMissingBlocksFailsAndKeepsTheRestAsItWas)
{
    auto pInterface = Opened("query-missing-blocks", AllForms()[0], WriteQueryFile);
    // Part 4 stands for the geometry's third element block, 8, which the file does not contain. It
    // sits between two good items to show that resolving stops there: the first item has its
    // index, the third stays as it was.
    KRFEMQuerySpec spec = QuerySpec(nullptr, KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_ELEMENT, {1}, {2},
                                    {{2, 12, NONE}, {4, 1, NONE}, {3, 21, NONE}});
    KRFLog log;
    EXPECT_FALSE(pInterface->ComputeIndices(&spec));
    EXPECT_TRUE(log.Contains("Cannot find element block 8."));
    EXPECT_EQ(1, spec.GetItem(0)->GetItem().iIdx);
    EXPECT_EQ(-1, spec.GetItem(1)->GetPart().iIdx);
    EXPECT_EQ(-1, spec.GetItem(2)->GetPart().iIdx);
    // The query goes on with what was resolved.
    KRDataValueCollection values;
    // The two items without a part index add no record, not even an undefined one. Only element
    // 12, at position 1 of block 12, is answered, with 4.
    EXPECT_TRUE(pInterface->Query(spec, &values, nullptr, nullptr));
    ExpectRecords(values, {{1, 2, 2, 12, 4}}, "partly resolved");

    auto pNoGeometry = Opened("query-no-geometry-block", AllForms()[0], [](KRFParser& writer) {
        krfres::WriteStates(writer, 1);
        krftest::WriteNodeBlock(writer, 2, true);
    });
    KRFLog noGeometryLog;
    KRFEMQuerySpec nodes = QuerySpec(nullptr, KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES, {1}, {1}, {{1, 101, NONE}});
    EXPECT_FALSE(pNoGeometry->ComputeIndices(&nodes));
    EXPECT_TRUE(noGeometryLog.Contains("Tovrex Geometry Block (*TOVREXGEOMETRY) with id = 1 not found in KRF file."));
}

TEST(KRDataKRFInterfaceQuery, DamagedBytesAnywhereNeverBreakAQuery)
{
    // Queries with and without a geometry on a written file with one word
    // changed at many places: a query may fail, but must stay in bounds.
    zvl::ref<KRDataFEMGeometry> geometry = NewGeometry(QueryParts());
    // Node ids, element ids and sub-indices are mixed, so under each mapping some items fit and
    // others have to be turned down.
    const std::vector<ItemDef> items = {{1, 101, NONE}, {2, 104, NONE}, {2, 12, 2}, {3, 21, 0}, {3, 106, 1}};
    const KRFEMResultMappingType aMappings[] = {KRFEM_RESMAPPING_NODES, KRFEM_RESMAPPING_ELEMENT,
                                                KRFEM_RESMAPPING_ELEMENT_NODES, KRFEM_RESMAPPING_ELEMENT_SURFACES};
    for (const FileForm& form : {AllForms()[1], AllForms()[2]})
    {
        krfres::ForEachDamagedCopy("query-damaged", form, WriteQueryFile, 777, 300, [&](KRDataKRFInterface& interface) {
            // The null geometry sends the same requests through the file's own blocks, which the
            // damage may have hit. The cast gives both list entries one type.
            for (KRDataFEMGeometry* pGeometry : {geometry.p(), static_cast<KRDataFEMGeometry*>(nullptr)})
            {
                for (KRFEMResultMappingType mapping : aMappings)
                {
                    KRDataValueCollection values;
                    // A damaged copy may be read or refused; living through it is the check.
                    static_cast<void>(interface.Query(
                        QuerySpec(pGeometry, KRFEM_RESTYPE_SCALAR, mapping, {1, 2, 3}, {1, 2, 3, 4, 5}, items), &values,
                        nullptr, nullptr));
                    static_cast<void>(
                        interface.Query(QuerySpec(pGeometry, KRFEM_RESTYPE_VECTOR, mapping, {1, 2}, {6}, items),
                                        &values, nullptr, nullptr));
                }
            }
        });
    }
}

TEST(KRDataKRFInterfaceQuery, PartBlocksFollowTheGeometryOfEachState)
{
    for (const FileForm& form : AllForms())
    {
        auto pInterface = Opened("query-geometries", form, [](KRFParser& writer) {
            WriteQueryFile(writer);
            // A geometry block of the same id after the file's own takes its
            // place: from step 2 on a second geometry, the quad block first.
            krftest::WriteGeometry(writer, 1, {{1, 1, {5}, {2, 3}}, {2, 2, {}, {3, 2}}});
        });
        // At state 1 the parts are face set 5 and element blocks 2 and 3, and the node mapping
        // gives node block 1. From state 2 on the second geometry lists blocks 3 and 2, so part 0
        // becomes block 3 and part 1 block 2. State 3 has no step of its own and uses that of
        // state 2. A part past the end and an unknown state both give -1.
        const struct
        {
            int iStateID;
            int iPartIndex;
            KRFEMResultMappingType mapping;
            int iBlockID;
        } cases[] = {{1, 0, KRFEM_RESMAPPING_ELEMENT, 5}, {1, 1, KRFEM_RESMAPPING_ELEMENT, 2},
                     {1, 0, KRFEM_RESMAPPING_NODES, 1},   {2, 0, KRFEM_RESMAPPING_ELEMENT, 3},
                     {3, 1, KRFEM_RESMAPPING_ELEMENT, 2}, {3, 2, KRFEM_RESMAPPING_ELEMENT, -1},
                     {1, 2, KRFEM_RESMAPPING_ELEMENT, 3}, {9, 0, KRFEM_RESMAPPING_ELEMENT, -1}};
        for (const auto& c : cases)
            EXPECT_EQ(c.iBlockID, pInterface->GetMapResultBlockID(c.iPartIndex, c.mapping, c.iStateID))
                << form.pszName << " state " << c.iStateID << " part " << c.iPartIndex;
    }
}
