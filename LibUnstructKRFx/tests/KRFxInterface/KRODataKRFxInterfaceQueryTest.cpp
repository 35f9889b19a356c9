// Value queries and result ranges of a KRFx case, answered from the values
// blocks without loading the states; derived results from their base
// values.

#include "KRFxModelArchiveSupport.h"
#include "LogTestSupport.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "DataModel/KRODataValueCollection.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "DataModel/KROFEMGeometryItem.h"
#include "Database/KROFEMQuerySpec.h"
#include "Foundation/KRORange.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROTensorMath.h"
#include "Foundation/KROVector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using namespace krfxtest;

namespace {

// The marker that stands in the file for an undefined value. It is an ordinary finite float, so
// nothing but a comparison can tell it from a real number. It differs from DBL_MAX, which a query
// gives for a position that has no stored value at all.
const float kKRFxQueryStoredUndefined = 3.4e38f;

// One quad (element ID 7) over node block 1 (node IDs 11 to 14) in states 1
// and 2. Results: scalar 1 per node with IDs (1, 5, -2, undefined) in state
// 1; scalar 4 per node without IDs; vector 2 per node for every state;
// tensor 3 per element in state 1; scalar 5 per element node.
KRFxModelSpec KRFxQueryModel()
{
    KRFxModelSpec model;
    model.nodes = {{1, 4, {11, 12, 13, 14}}};
    // The quad's corners are given as indices into the node block and not as node IDs: index 2 is
    // node ID 13. The 7 is the element's own ID.
    model.elements = {{1, 1, {{KRFEM_QUADS, {0, 1, 2, 3}, {7}}}}};
    model.geometryStates = {{1, {{{1, 1}}}}, {2, {{{1, 1}}}}};
    model.geometryInfos = {{{1, "Plate"}}};
    model.states = {{1, "One"}, {2, "Two"}};
    // A row starts with the ID of the result block, then gives the type, the result ID and the
    // name. The pairs after that lead from a state to its values blocks, so result 1 takes block
    // 100 in state 1 and has nothing for state 2. State -1 stands for every state.
    model.results = {{10, KRFEM_RESTYPE_SCALAR, 1, "Pressure", {{1, {100}}}},
                     {11, KRFEM_RESTYPE_VECTOR, 2, "Velocity", {{-1, {101}}}},
                     {12, KRFEM_RESTYPE_TENSOR, 3, "Stress", {{1, {102}}}, -1, KRFEM_RESMAPPING_ELEMENT},
                     {13, KRFEM_RESTYPE_SCALAR, 4, "Plain", {{1, {103}}}},
                     {14, KRFEM_RESTYPE_SCALAR, 5, "Corners", {{1, {104}}}, -1, KRFEM_RESMAPPING_ELEMENT_NODES}};
    // The third number is the count of components per value, so block 101 holds the two vectors
    // (3, 4, 0) and (0, 0, 1), fewer than the part has nodes. Block 100 alone carries a list of
    // IDs at the end; for the others a value is found by its position.
    model.values = {{100, 1, 1, {1.0f, 5.0f, -2.0f, kKRFxQueryStoredUndefined}, {11, 12, 13, 14}},
                    {101, 1, 3, {3, 4, 0, 0, 0, 1}},
                    {102, 1, 6, {1, 2, 3, 4, 5, 6}},
                    {103, 1, 1, {10, 20, 30, 40}},
                    {104, 1, 1, {1, 2, 3, 4}}};
    return model;
}

struct KRFxQueryLoaded
{
    explicit KRFxQueryLoaded(const std::string& path)
        : pInterface(new KRDataKRFxInterface), database(new KRDatabase(pInterface))
    {
        // This ID appears in the logged messages that the tests compare, as "(DB ID 1)".
        database->SetID(1);
        KRStringArray asFiles;
        asFiles.AddGrow(K(path));
        database->SetFilenames(asFiles);
        // The constructor cannot return a result, so bOpened carries it, and each test checks it
        // before use. State 1 has to be added after opening, because Geometry takes the model of
        // state 1.
        bOpened = database->Open(nullptr, &error) && database->AddState(1, KRStateSpec(), false, nullptr, &error);
    }
    // The ID of the registered derived scalar of the base with the operation.
    int DerivedScalarID(int iBaseID, KRFEMResultDeriveOperation eOperation) const
    {
        // Derived scalars are registered by the program and get their IDs there, so a test looks
        // them up by base result and operation and does not fix a number.
        const KRDataResultInfoINPArray& aScalars = database->GetMetaData()->GetScalars();
        for (int i = 0; i < aScalars.GetSize(); ++i)
        {
            const KRDataResultInfo* pInfo = aScalars.GetAt(i);
            if (pInfo && pInfo->GetBaseResultID() == iBaseID && pInfo->GetDeriveOperation() == eOperation)
                return pInfo->GetID();
        }
        return -1;
    }
    // The pointer belongs to the model inside the database, so it must not be used after this
    // object is gone. Null comes back when the state has no model.
    KRDataFEMGeometry* Geometry() const
    {
        KRDataFEMModel* pModel = database->GetFEMModel(1, 0);
        return pModel ? pModel->GetGeometry() : nullptr;
    }

    // Must stay declared before database: members are initialised in the order of their
    // declaration, and the database's constructor is given this pointer.
    KRDataKRFxInterface* pInterface;
    zvl::ref<KRDatabase> database;
    KRError error;
    bool bOpened = false;
};

KRFEMQuerySpec KRFxQuerySpec(KRFEMResultType eType, KRFEMResultMappingType eMapping, std::vector<int> states,
                             std::vector<int> results, std::vector<KRFEMGeometryItem> items)
{
    KRFEMQuerySpec spec;
    // Model 0 is the one the interface accepts; the test of refused queries sets another ID
    // afterwards.
    spec.SetModelID(0);
    spec.SetResultType(eType);
    spec.SetMappingType(eMapping);
    spec.SetStateIDs(KRFxIntArrayOf(states));
    spec.SetResultIDs(KRFxIntArrayOf(results));
    KRFEMGeometryItemArray aItems;
    // An item names its part and then its node or element, each as a pair of index and ID with -1
    // for a half that is not given: {{-1, 1}, {-1, 12}} is node ID 12 of part ID 1, {{0, 1}, {1,
    // -1}} is the node at index 1. A third number picks the corner of an element.
    for (const KRFEMGeometryItem& item : items) aItems.Add(item);
    spec.SetItems(aItems);
    return spec;
}

// The numbers of every value, in collection order.
std::vector<std::vector<double>> KRFxQueryNumbers(const KRDataValueCollection& values)
{
    std::vector<std::vector<double>> numbers;
    for (int i = 0; i < values.GetNumValues(); ++i)
    {
        const KRRealArray& a = values.GetValues().GetAt(i)->GetValues();
        numbers.emplace_back(a.GetDataPtr(), a.GetDataPtr() + a.GetNumItems());
    }
    return numbers;
}

std::string KRFxQueryLastMessage(const logtest::CaptureLogger& capture)
{
    // The empty string for an empty log keeps back() from being called on an empty list and turns
    // a missing message into a plain mismatch in the test.
    return capture.events().empty() ? std::string() : capture.events().back().message().toStdString();
}

} // namespace

TEST(KRFxQuery, ScalarsByNodeIDWithAndWithoutGeometry)
{
    // The answers must not depend on how the archive's entries are packed, so the whole test runs
    // for stored and for deflated entries.
    for (const KRFxArchiveForm& form : {KRFX_STORED, KRFX_DEFLATED})
    {
        SCOPED_TRACE(form.pszName);
        KRFxQueryLoaded loaded(KRFxModelArchive("query-scalars", form, KRFxQueryModel()));
        ASSERT_TRUE(loaded.bOpened);
        // Node IDs 12 and 14 of part 1, states 1 and 2 (no entry: no values).
        KRFEMQuerySpec spec = KRFxQuerySpec(KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES, {1, 2}, {1},
                                            {{{-1, 1}, {-1, 12}}, {{-1, 1}, {-1, 14}}});
        for (bool bGeometry : {false, true})
        {
            SCOPED_TRACE(bGeometry);
            // Both rounds must agree, because the values block of result 1 has its own node IDs:
            // ID 12 is second in that list and gives 5, ID 14 is fourth and gives the marker. Two
            // nodes in two states would make four values, but state 2 has no entry and adds none.
            spec.SetFEMGeometry(bGeometry ? loaded.Geometry() : nullptr);
            KRDataValueCollection values;
            ASSERT_TRUE(loaded.pInterface->Query(spec, &values, nullptr, nullptr));
            // The stored marker is handed over as stored.
            EXPECT_EQ(KRFxQueryNumbers(values),
                      (std::vector<std::vector<double>>{{5.0}, {static_cast<double>(kKRFxQueryStoredUndefined)}}));
            ASSERT_EQ(values.GetNumValues(), 2);
            const KRDataValue& first = *values.GetValues().GetAt(0);
            EXPECT_EQ(first.GetStateID(), 1);
            EXPECT_EQ(first.GetResultID(), 1);
            EXPECT_EQ(first.GetPartID(), 1);
            EXPECT_EQ(first.GetItemID(), 12);
        }
    }
}

// Values without IDs take the node's source index from the query's
// geometry; without a geometry the position is unknown and the value
// undefined.
TEST(KRFxQuery, NodeValuesWithoutIDsNeedTheGeometry)
{
    KRFxQueryLoaded loaded(KRFxModelArchive("query-plain", KRFX_STORED, KRFxQueryModel()));
    ASSERT_TRUE(loaded.bOpened);
    KRFEMQuerySpec spec =
        KRFxQuerySpec(KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES, {1}, {4}, {{{-1, 1}, {-1, 13}}});
    spec.SetFEMGeometry(loaded.Geometry());
    KRDataValueCollection values;
    // Node ID 13 is the third node of the geometry, so its index 2 leads to the value 30.
    ASSERT_TRUE(loaded.pInterface->Query(spec, &values, nullptr, nullptr));
    spec.SetFEMGeometry(nullptr);
    // The second answer is added behind the first in the same collection, which is why both are
    // compared at the end. An unknown position is no failure: the query succeeds and gives
    // DBL_MAX.
    ASSERT_TRUE(loaded.pInterface->Query(spec, &values, nullptr, nullptr));
    EXPECT_EQ(KRFxQueryNumbers(values), (std::vector<std::vector<double>>{{30.0}, {DBL_MAX}}));
}

// Positions outside the values, the part or the element give the undefined
// value: vector items past the values, element-node sub-indices past the
// element or none (255).
TEST(KRFxQuery, PositionsOutsideGiveUndefinedValues)
{
    KRFxQueryLoaded loaded(KRFxModelArchive("query-outside", KRFX_STORED, KRFxQueryModel()));
    ASSERT_TRUE(loaded.bOpened);
    // The items go by index. Index 1 gives the second vector; index 2 would start at number 6 of a
    // block that ends at number 5; -5 lies before its start. State 2 works because this result
    // holds for every state. An undefined vector has all three components undefined.
    KRFEMQuerySpec vectors = KRFxQuerySpec(KRFEM_RESTYPE_VECTOR, KRFEM_RESMAPPING_NODES, {2}, {2},
                                           {{{0, 1}, {1, -1}}, {{0, 1}, {2, -1}}, {{0, 1}, {-5, -1}}});
    KRDataValueCollection vectorValues;
    ASSERT_TRUE(loaded.pInterface->Query(vectors, &vectorValues, nullptr, nullptr));
    EXPECT_EQ(KRFxQueryNumbers(vectorValues),
              (std::vector<std::vector<double>>{{0, 0, 1}, {DBL_MAX, DBL_MAX, DBL_MAX}, {DBL_MAX, DBL_MAX, DBL_MAX}}));

    // Corner 3 is the last of the quad and gives 4; corner 4 does not exist.
    KRFEMQuerySpec corners = KRFxQuerySpec(KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_ELEMENT_NODES, {1}, {5},
                                           {{{0, 1}, {0, -1}, 3}, {{0, 1}, {0, -1}, 4}, {{0, 1}, {0, -1}, 255}});
    corners.SetFEMGeometry(loaded.Geometry());
    KRDataValueCollection cornerValues;
    ASSERT_TRUE(loaded.pInterface->Query(corners, &cornerValues, nullptr, nullptr));
    EXPECT_EQ(KRFxQueryNumbers(cornerValues), (std::vector<std::vector<double>>{{4.0}, {DBL_MAX}, {DBL_MAX}}));
}

TEST(KRFxQuery, TensorsAndDerivedVonMises)
{
    KRFxQueryLoaded loaded(KRFxModelArchive("query-tensor", KRFX_STORED, KRFxQueryModel()));
    ASSERT_TRUE(loaded.bOpened);
    KRFEMQuerySpec tensors =
        KRFxQuerySpec(KRFEM_RESTYPE_TENSOR, KRFEM_RESMAPPING_ELEMENT, {1}, {3}, {{{-1, 1}, {-1, 7}}});
    KRDataValueCollection tensorValues;
    ASSERT_TRUE(loaded.pInterface->Query(tensors, &tensorValues, nullptr, nullptr));
    EXPECT_EQ(KRFxQueryNumbers(tensorValues), (std::vector<std::vector<double>>{{1, 2, 3, 4, 5, 6}}));

    const int iVonMises = loaded.DerivedScalarID(3, KRFEM_DERIVE_VON_MISES);
    ASSERT_GE(iVonMises, 0);
    KRFEMQuerySpec derived =
        KRFxQuerySpec(KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_ELEMENT, {1}, {iVonMises}, {{{-1, 1}, {-1, 7}}});
    KRDataValueCollection derivedValues;
    ASSERT_TRUE(loaded.pInterface->Query(derived, &derivedValues, nullptr, nullptr));
    // The same numbers as in block 102, so the expected value comes from the same function on the
    // same input. By the usual formula the normal components add 3 under the root and the shears 3
    // * (16 + 25 + 36) = 231, which gives about 15.3.
    const double afTensor[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(derivedValues.GetNumValues(), 1);
    // The value carries the ID of the derived result that was asked for and not that of its base,
    // 3.
    EXPECT_EQ(derivedValues.GetValues().GetAt(0)->GetResultID(), iVonMises);
    EXPECT_EQ(KRFxQueryNumbers(derivedValues), (std::vector<std::vector<double>>{{KRComputeVonMises(afTensor, 6)}}));
}

TEST(KRFxQuery, DeriveFromBaseValuesOperations)
{
    KRDataKRFxInterface krfx;
    KRRealArray afBase;
    // Six components with ZX in the last place; the first and last are not zero, so a wrong index
    // shows up as 0 or 2 in place of 4.
    for (double d : {2.0, 0.0, 0.0, 0.0, 0.0, 4.0}) afBase.AddGrow(d);
    double dScalar = 0;
    KRVector vector;
    bool bScalar = false;
    ASSERT_TRUE(krfx.DeriveFromBaseValues(KRFEM_DERIVE_ZX, &afBase, &dScalar, &vector, &bScalar, false));
    // This flag tells which of the two outputs holds the answer: the scalar here, the vector for
    // the displacement below.
    EXPECT_TRUE(bScalar);
    EXPECT_EQ(dScalar, 4.0);
    // Engineering strain halves the shear before principal values.
    ASSERT_TRUE(krfx.DeriveFromBaseValues(KRFEM_DERIVE_PRINCIPAL_1, &afBase, &dScalar, &vector, &bScalar, true));
    // Halving touches the shears alone, so the 4 becomes 2 and the normal component 2 stays.
    // Without it the nonzero principal values would be 1 plus or minus the root of 17 in place of
    // the root of 5.
    const double afHalved[6] = {2, 0, 0, 0, 0, 2};
    EXPECT_DOUBLE_EQ(dScalar, KRComputePrincipal(afHalved, 6, 0));
    ASSERT_TRUE(krfx.DeriveFromBaseValues(KRFEM_DERIVE_DISPLACEMENT_VECTOR, &afBase, &dScalar, &vector, &bScalar,
                                          false));
    EXPECT_FALSE(bScalar);
    // A displacement takes the first three numbers and ignores the rest.
    EXPECT_EQ(vector, KRVector(2, 0, 0));
    // Too few or undefined base numbers give undefined values.
    KRRealArray afShort;
    afShort.AddGrow(1.0);
    ASSERT_TRUE(krfx.DeriveFromBaseValues(KRFEM_DERIVE_MAGNITUDE, &afShort, &dScalar, &vector, &bScalar, false));
    EXPECT_EQ(dScalar, DBL_MAX);
    // One undefined component is enough to make the whole direction undefined. Here the stored
    // marker counts as undefined, whereas a plain query hands it on as a number.
    afBase[1] = kKRFxQueryStoredUndefined;
    ASSERT_TRUE(krfx.DeriveFromBaseValues(KRFEM_DERIVE_PRINCIPAL_DIR_1, &afBase, &dScalar, &vector, &bScalar, false));
    EXPECT_TRUE(vector.IsUndefined());
}

TEST(KRFxQuery, RefusedQueriesNameTheirCheck)
{
    // Scalar 9's values block holds vectors.
    KRFxModelSpec model = KRFxQueryModel();
    // The result block says scalar while its values block has three components, so the mismatch
    // comes to light when the values are read.
    model.results.push_back({16, KRFEM_RESTYPE_SCALAR, 9, "Mixed", {{1, {105}}}});
    model.values.push_back({105, 1, 3, {1, 2, 3}});
    KRFxQueryLoaded loaded(KRFxModelArchive("query-refused", KRFX_STORED, model));
    ASSERT_TRUE(loaded.bOpened);
    struct Case
    {
        const char* pszName;
        KRFEMQuerySpec spec;
        int iCode;
        std::string message;
    };
    KRFEMQuerySpec model1 = KRFxQuerySpec(KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES, {1}, {1}, {});
    model1.SetModelID(1);
    // The item lists are empty, so no refusal depends on an item. The first two rows are errors in
    // the request itself and give INVALID_REQUEST; the last two are well-formed requests that the
    // archive cannot answer and give MISSING_DATA.
    const std::vector<Case> cases = {
        {"model 1", model1, KRError::KR_ERR_INVALID_REQUEST, "Only model ID 0 is available from the KRFx interface"},
        {"no mapping", KRFxQuerySpec(KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_UNKNOWN, {1}, {1}, {}),
         KRError::KR_ERR_INVALID_REQUEST, "No mapping specified for query"},
        {"no result", KRFxQuerySpec(KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES, {1}, {77}, {}),
         KRError::KR_ERR_MISSING_DATA, "Cannot find result block (DB ID 1)"},
        {"dimension", KRFxQuerySpec(KRFEM_RESTYPE_SCALAR, KRFEM_RESMAPPING_NODES, {1}, {9}, {}),
         KRError::KR_ERR_MISSING_DATA, "Error querying results from KRFx file."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // A new capture for each case, so that a message left by an earlier case cannot pass for
        // this one's.
        logtest::CaptureLogger capture("qln.zvl.unstruct.krfx");
        KRDataValueCollection values;
        KRError error;
        EXPECT_FALSE(loaded.pInterface->Query(c.spec, &values, nullptr, &error));
        EXPECT_EQ(error.GetError(), c.iCode);
        EXPECT_EQ(KRFxQueryLastMessage(capture), c.message);
    }
}

TEST(KRFxRanges, StoredResultsSkipUndefinedValues)
{
    KRFxQueryLoaded loaded(KRFxModelArchive("ranges", KRFX_STORED, KRFxQueryModel()));
    ASSERT_TRUE(loaded.bOpened);
    const auto range = [&](KRFEMResultType eType, int iID, int iStateID, int iGeometryIndex = 0) {
        KRRealMinMax minMax;
        // Section -1 goes with each result ID here. EXPECT and not ASSERT, because the lambda
        // returns a value; a state without an entry must pass this check too.
        EXPECT_TRUE(loaded.pInterface->GetResultMinMax(eType, KRResultID(iID, -1), iGeometryIndex, iStateID, &minMax));
        return minMax;
    };
    // The stored marker is skipped (it would make the maximum 3.4e38).
    KRRealMinMax scalar = range(KRFEM_RESTYPE_SCALAR, 1, 1);
    EXPECT_EQ(scalar.min, -2.0);
    EXPECT_EQ(scalar.max, 5.0);
    EXPECT_EQ(scalar.iMinIdx, -1);
    // Geometry index 5 gives the same maximum as index 0, so the index does not narrow the range
    // of this result.
    EXPECT_EQ(range(KRFEM_RESTYPE_SCALAR, 1, 1, 5).max, 5.0);
    KRRealMinMax widened;
    // The range handed in may already have limits. 0 to 3 lies inside -2 to 5, so both ends have
    // to move outwards.
    widened.SetMin(0.0, 3);
    widened.SetMax(3.0, 3);
    ASSERT_TRUE(loaded.pInterface->GetResultMinMax(KRFEM_RESTYPE_SCALAR, KRResultID(1, -1), 0, 1, &widened));
    EXPECT_EQ(widened.min, -2.0);
    EXPECT_EQ(widened.max, 5.0);
    KRRealMinMax vector = range(KRFEM_RESTYPE_VECTOR, 2, 2);
    // Vectors are ranged by their length: (0, 0, 1) gives 1 and (3, 4, 0) gives 5.
    EXPECT_EQ(vector.min, 1.0);
    EXPECT_EQ(vector.max, 5.0);
    KRRealMinMax tensor = range(KRFEM_RESTYPE_TENSOR, 3, 1);
    // Tensors are ranged over their single components, here the numbers 1 to 6.
    EXPECT_EQ(tensor.min, 1.0);
    EXPECT_EQ(tensor.max, 6.0);
    // No entry for state 2: unchanged.
    EXPECT_FALSE(range(KRFEM_RESTYPE_SCALAR, 1, 2).IsValid(false));
    const int iVonMises = loaded.DerivedScalarID(3, KRFEM_DERIVE_VON_MISES);
    const double afTensor[6] = {1, 2, 3, 4, 5, 6};
    // The part has one element, so the maximum is that element's value.
    EXPECT_DOUBLE_EQ(range(KRFEM_RESTYPE_SCALAR, iVonMises, 1).max, KRComputeVonMises(afTensor, 6));
}

TEST(KRFxRanges, MissingBlocksFailWithTheirMessage)
{
    KRFxModelSpec model = KRFxQueryModel();
    // Block 999 is not among the model's values, so the result is known but its numbers cannot be
    // found. That fails, unlike a state without an entry, which succeeds and leaves the range as
    // it was.
    model.results.push_back({15, KRFEM_RESTYPE_SCALAR, 6, "Lost", {{1, {999}}}});
    KRFxQueryLoaded loaded(KRFxModelArchive("ranges-missing", KRFX_STORED, model));
    ASSERT_TRUE(loaded.bOpened);
    logtest::CaptureLogger capture("qln.zvl.unstruct.krfx");
    KRRealMinMax minMax;
    EXPECT_FALSE(loaded.pInterface->GetResultMinMax(KRFEM_RESTYPE_SCALAR, KRResultID(6, -1), 0, 1, &minMax));
    EXPECT_EQ(KRFxQueryLastMessage(capture), "Could not find result values block (block ID 999) referenced by result "
                                             "block (block ID 15) (result ID 6, section ID -1) (DB ID 1)");
    // Here the result itself is unknown, so the search stops one step earlier and names the result
    // in place of a block. The capture is shared with the call above, which does no harm because
    // the last message is compared.
    EXPECT_FALSE(loaded.pInterface->GetResultMinMax(KRFEM_RESTYPE_SCALAR, KRResultID(77, -1), 0, 1, &minMax));
    EXPECT_EQ(KRFxQueryLastMessage(capture), "Cannot find block for result (ID 77, section ID -1) (DB ID 1)");
}
