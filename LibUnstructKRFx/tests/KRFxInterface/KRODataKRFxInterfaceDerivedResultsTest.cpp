/*
 * Tests how KRDataKRFxInterface adds derived results to a directory: four scalars from a vector or
 * displacement, ten scalars and three vectors from a tensor, and one vector from a displacement.
 * Most tests build a KRDatabaseMetaData in memory with KRFxAddInfo or KRFxDirectory, run the
 * registration or the ordering on it, and compare the result lists and the ID lists of the states.
 * IDs count separately per result kind, so a result is named by kind and ID together, and base
 * links carry both. The last test goes through a real archive and GetMetaData instead, where the
 * number and completeness of the cases decide whether anything is derived.
 */
#include "KRFxModelArchiveSupport.h"

#include "KRFxInterface/KRODataKRFxInterface.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROStringArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <tuple>
#include <vector>

using namespace krfxtest;

namespace {

// A stored result of the directory.
struct KRFxStoredInfo
{
    KRFEMResultType eKind;
    // Unique only within its kind: the tables hold a scalar 0, a vector 0 and a tensor 0 side by
    // side.
    int iID;
    std::string name;
    // With the defaults here and below the result has no base and is its own root; -1 is free for
    // this because real IDs start at 0.
    int iBaseID = -1;
    // Needed beside the ID, since base 2 alone could be a scalar, a vector or a tensor.
    KRFEMResultType eBaseType = KRFEM_RESTYPE_NONE;
    KRFEMResultDeriveOperation eOperation = KRFEM_DERIVE_NONE;
};

// Hands the new info to the directory's list of its kind and returns the same object, so that a
// test can go on changing it in place. The caller must not delete it.
KRDataResultInfo* KRFxAddInfo(KRDatabaseMetaData& meta, const KRFxStoredInfo& stored)
{
    KRDataResultInfo* pInfo = new KRDataResultInfo;
    pInfo->SetID(stored.iID);
    pInfo->SetName(K(stored.name));
    pInfo->SetBaseResultID(stored.iBaseID);
    pInfo->SetBaseResultType(stored.eBaseType);
    pInfo->SetDeriveOperation(stored.eOperation);
    pInfo->SetResultType(stored.eKind);
    // Just a starting value; the copy test sets another mapping, so that a derived info cannot
    // match by keeping this one.
    pInfo->SetMappingType(KRFEM_RESMAPPING_NODES);
    meta.GetResults(stored.eKind)->Add(pInfo);
    return pInfo;
}

// A directory of the stored results and states that list every result.
zvl::ref<KRDatabaseMetaData> KRFxDirectory(const std::vector<KRFxStoredInfo>& stored, int iNumStates = 2)
{
    zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
    // The results go in before the states, because each state takes its ID lists from what the
    // directory holds at that moment.
    for (const KRFxStoredInfo& s : stored) KRFxAddInfo(*meta, s);
    for (int s = 1; s <= iNumStates; ++s)
    {
        KRDataStateInfo* pState = new KRDataStateInfo;
        pState->SetID(s);
        // Each GetAll call replaces the contents, so one array serves the four kinds. A kind
        // without results still gives the state an empty list, which is not the same as no list:
        // derived IDs can be added to an empty one.
        KRIntArray aiIDs;
        meta->GetAllScalarIDs(&aiIDs);
        pState->SetScalarResultIDs(&aiIDs);
        meta->GetAllVectorIDs(&aiIDs);
        pState->SetVectorResultIDs(&aiIDs);
        meta->GetAllDisplacementIDs(&aiIDs);
        pState->SetDisplacementResultIDs(&aiIDs);
        meta->GetAllTensorIDs(&aiIDs);
        pState->SetTensorResultIDs(&aiIDs);
        meta->GetStates().Add(pState);
    }
    return meta;
}

// (ID, name) of every info of a list, in list order.
std::vector<std::pair<int, std::string>> KRFxListed(const KRDataResultInfoINPArray& aInfos)
{
    std::vector<std::pair<int, std::string>> listed;
    // Keeps the order of the list, so comparing with a table also catches a wrong sequence, a
    // duplicate or an extra entry, not just a wrong ID.
    for (int i = 0; i < aInfos.GetSize(); ++i) listed.emplace_back(aInfos.GetAt(i)->GetID(), U(aInfos.GetAt(i)->GetName()));
    return listed;
}

// These four constants are the kinds in the tables below; a quoted "T" or "D" beside them is
// merely a result's name.
const KRFEMResultType S = KRFEM_RESTYPE_SCALAR;
const KRFEMResultType V = KRFEM_RESTYPE_VECTOR;
const KRFEMResultType D = KRFEM_RESTYPE_DISPLACEMENT;
const KRFEMResultType T = KRFEM_RESTYPE_TENSOR;

} // namespace

// Both registration tables: every group of a base starts one ID above the
// previous group's last, scalars and vectors counting apart.
TEST(KRDataKRFxInterfaceDerivedResults, RegistersEachBaseGroupWithTheIDsOfThePlan)
{
    typedef std::vector<std::pair<int, std::string>> Listed;
    // The ten scalars of one tensor: six components, three principal values and vonMises. They
    // start at 9 because the velocity group before them ends at 7 and 8 stays unused.
    const Listed stressScalars = {{9, "XX Stress"},        {10, "YY Stress"},       {11, "ZZ Stress"},
                                  {12, "XY Stress"},       {13, "YZ Stress"},       {14, "ZX Stress"},
                                  {15, "1st Principal Stress"}, {16, "2nd Principal Stress"},
                                  {17, "3rd Principal Stress"}, {18, "vonMises Stress"}};
    const struct
    {
        const char* pszName;
        std::vector<KRFxStoredInfo> stored;
        Listed scalars;
        Listed vectors;
    } cases[] = {
        {"one of each",
         {{S, 0, "P0"}, {S, 1, "P1"}, {S, 2, "P2"}, {V, 0, "Velocity"}, {T, 0, "Stress"}, {D, 0, "Displacement"}},
         [&] {
             // The stored scalars end at 2, so the next free ID is 3; the group skips it and takes
             // 4 to 7. One ID is left unused before each group in this way.
             Listed l = {{0, "P0"}, {1, "P1"}, {2, "P2"}, {4, "X Velocity"}, {5, "Y Velocity"}, {6, "Z Velocity"},
                         {7, "All Velocity"}};
             l.insert(l.end(), stressScalars.begin(), stressScalars.end());
             // The stress group ends at 18, 19 is skipped, and the displacement takes 20 to 23.
             // Its vector follows the same rule in the other count: stored 0, principal directions
             // 2 to 4, then 6.
             l.insert(l.end(), {{20, "X Displacement"}, {21, "Y Displacement"}, {22, "Z Displacement"},
                                {23, "All Displacement"}});
             return l;
         }(),
         {{0, "Velocity"}, {2, "1st Principal Stress"}, {3, "2nd Principal Stress"}, {4, "3rd Principal Stress"},
          {6, "Displacement"}}},
        {"two vectors",
         {{S, 0, "A"}, {S, 1, "B"}, {S, 2, "C"}, {S, 3, "D"}, {S, 4, "E"}, {V, 0, "U"}, {V, 1, "W"}, {T, 0, "T"},
          {D, 0, "Disp"}},
         {{0, "A"},          {1, "B"},          {2, "C"},          {3, "D"},          {4, "E"},
          {6, "X U"},        {7, "Y U"},        {8, "Z U"},        {9, "All U"},      {11, "X W"},
          {12, "Y W"},       {13, "Z W"},       {14, "All W"},     {16, "XX T"},      {17, "YY T"},
          {18, "ZZ T"},      {19, "XY T"},      {20, "YZ T"},      {21, "ZX T"},      {22, "1st Principal T"},
          {23, "2nd Principal T"}, {24, "3rd Principal T"}, {25, "vonMises T"}, {27, "X Disp"}, {28, "Y Disp"},
          {29, "Z Disp"},    {30, "All Disp"}},
         {{0, "U"}, {1, "W"}, {3, "1st Principal T"}, {4, "2nd Principal T"}, {5, "3rd Principal T"}, {7, "Disp"}}},
        // Nothing stored of the kinds: both counters start at 0, the group
        // start makes the first ID 1.
        {"only a tensor",
         {{T, 0, "T"}},
         {{1, "XX T"}, {2, "YY T"}, {3, "ZZ T"}, {4, "XY T"}, {5, "YZ T"}, {6, "ZX T"}, {7, "1st Principal T"},
          {8, "2nd Principal T"}, {9, "3rd Principal T"}, {10, "vonMises T"}},
         {{1, "1st Principal T"}, {2, "2nd Principal T"}, {3, "3rd Principal T"}}},
        // The displacement's vector is stored: it gets nothing.
        {"stored displacement vector",
         {{D, 0, "Disp"}, {V, 5, "Disp", 0, D, KRFEM_DERIVE_DISPLACEMENT_VECTOR}},
         {{1, "X Disp"}, {2, "Y Disp"}, {3, "Z Disp"}, {4, "All Disp"}},
         {{5, "Disp"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        zvl::ref<KRDatabaseMetaData> meta = KRFxDirectory(c.stored);
        // A new interface for each case, as it remembers what it registered and would carry
        // results over from the case before.
        KRDataKRFxInterface krfx;
        krfx.AddDerivedResultInfos(meta.p());
        EXPECT_EQ(KRFxListed(meta->GetScalars()), c.scalars);
        EXPECT_EQ(KRFxListed(meta->GetVectors()), c.vectors);
        // Every state listed the bases: it lists every derived result.
        std::vector<int> scalarIDs;
        // The expected IDs include the stored scalars, which the state listed from the start. Both
        // sides are sorted because only membership matters here, not the order in which a state
        // gained its IDs.
        for (const auto& s : c.scalars) scalarIDs.push_back(s.first);
        std::sort(scalarIDs.begin(), scalarIDs.end());
        std::vector<int> stateScalars = KRFxListOf(meta->GetStates().GetAt(1)->GetScalarResultIDs());
        std::sort(stateScalars.begin(), stateScalars.end());
        EXPECT_EQ(stateScalars, scalarIDs);
    }
}

TEST(KRDataKRFxInterfaceDerivedResults, ADerivedResultCopiesItsBaseAndIsFoundAgain)
{
    zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
    KRDataResultInfo* pBase = KRFxAddInfo(*meta, {T, 3, "Strain"});
    // Mapping, strain type, sections and attributes are set to recognisable values before the
    // registration, since the derived info takes them from the base at that point.
    pBase->SetMappingType(KRFEM_RESMAPPING_ELEMENT_NODES);
    pBase->SetStrainType(KRFEM_STRAIN_ENGINEERING);
    pBase->SetResultSectionIDs(KRFxIntArrayOf({2, 5}));
    pBase->SetAttribute(K("Unit"), K("mm/mm"));
    pBase->SetAttribute(K("Layer"), K("Top"));
    KRDataKRFxInterface krfx;
    // The caller chooses kind, operation, target list and ID here; AddDerivedResultInfos is what
    // plans the IDs. The name comes from operation and base, "2nd Principal" plus "Strain".
    krfx.RegisterNewDerivedResultInfo(meta.p(), V, pBase, KRFEM_DERIVE_PRINCIPAL_DIR_2, &meta->GetVectors(), 12);
    ASSERT_EQ(meta->GetVectors().GetSize(), 1);
    const KRDataResultInfo& derived = *meta->GetVectors().GetAt(0);
    EXPECT_EQ(derived.GetID(), 12);
    EXPECT_EQ(U(derived.GetName()), "2nd Principal Strain");
    EXPECT_EQ(derived.GetResultType(), V);
    EXPECT_EQ(derived.GetBaseResultID(), 3);
    EXPECT_EQ(derived.GetBaseResultType(), T);
    EXPECT_EQ(derived.GetDeriveOperation(), KRFEM_DERIVE_PRINCIPAL_DIR_2);
    EXPECT_EQ(derived.GetMappingType(), KRFEM_RESMAPPING_ELEMENT_NODES);
    EXPECT_EQ(derived.GetStrainType(), KRFEM_STRAIN_ENGINEERING);
    EXPECT_EQ(KRFxValuesOf(derived.GetResultSectionIDs()), (std::vector<int>{2, 5}));
    EXPECT_EQ(U(derived.GetAttributeValue(K("Layer"))), "Top");
    EXPECT_EQ(derived.GetDefaultScaleFactor(), 1.0f);
    EXPECT_FALSE(derived.GetLoadDefault());

    // The lookup needs the interface alone, not the directory, and returns an info by value. No
    // match shows as ID -1, also when the ID exists under another kind, as with scalar 12 below.
    const KRDataResultInfo found = krfx.FindDerivedResult(V, 12);
    EXPECT_EQ(found.GetID(), 12);
    EXPECT_EQ(U(found.GetName()), "2nd Principal Strain");
    EXPECT_EQ(krfx.FindDerivedResult(S, 12).GetID(), -1);
    EXPECT_EQ(krfx.FindDerivedResult(T, 3).GetID(), -1);   // a stored result is no derived one
}

TEST(KRDataKRFxInterfaceDerivedResults, ADerivedResultExistsInTheStatesOfItsBase)
{
    zvl::ref<KRDatabaseMetaData> meta = KRFxDirectory({{S, 0, "P"}, {V, 0, "U"}, {T, 2, "T"}}, 4);
    KRDataStateInfoINPArray& states = meta->GetStates();
    // The vector only in states 2 and 3; the tensor not in state 3; state 4
    // has no tensor list (every tensor exists there) and no scalar list.
    KRIntArray aiNone;
    // Indices, not state IDs: 0 and 3 are states 1 and 4. An empty list says that no vector exists
    // in the state, whereas the Clear calls below remove the list itself.
    for (int s : {0, 3}) states.GetAt(s)->SetVectorResultIDs(&aiNone);
    states.GetAt(2)->SetTensorResultIDs(&aiNone);
    states.GetAt(3)->ClearTensorResultIDs();
    states.GetAt(3)->ClearScalarResultIDs();
    KRDataKRFxInterface krfx;
    krfx.AddDerivedResultInfos(meta.p());
    // Vector 0 gives scalars 2 to 5, tensor 2 scalars 7 to 16 and vectors 2 to 4.
    const std::vector<int> tensorScalars = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::vector<int> second = {0, 2, 3, 4, 5};
    second.insert(second.end(), tensorScalars.begin(), tensorScalars.end());
    // State 1 lists no vector, so it gets nothing from vector 0 (2 to 5) but all ten scalars of
    // tensor 2.
    EXPECT_EQ(KRFxListOf(states.GetAt(0)->GetScalarResultIDs()), (std::vector<int>{0, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(KRFxListOf(states.GetAt(1)->GetScalarResultIDs()), second);
    EXPECT_EQ(KRFxListOf(states.GetAt(2)->GetScalarResultIDs()), (std::vector<int>{0, 2, 3, 4, 5}));
    // A single -999 is what KRFxListOf gives for the cleared list: the registration does not
    // create a scalar list for a state that has none.
    EXPECT_EQ(KRFxListOf(states.GetAt(3)->GetScalarResultIDs()), std::vector<int>{-999});
    EXPECT_EQ(KRFxListOf(states.GetAt(2)->GetVectorResultIDs()), std::vector<int>{0});
    // The vector list of state 4 was empty but present, so it gains the three directions of tensor
    // 2, which counts as existing there.
    EXPECT_EQ(KRFxListOf(states.GetAt(3)->GetVectorResultIDs()), (std::vector<int>{2, 3, 4}));

    // An ID a state lists already is not listed twice.
    krfx.RegisterNewDerivedResultInfo(meta.p(), S, meta->GetVectors().GetAt(0), KRFEM_DERIVE_Z, &meta->GetScalars(), 40);
    // The same scalar ID 40 again, now from the tensor and stored in another list. State 2 holds
    // both bases and is offered 40 twice; state 1 holds only the tensor, so its 40 can come from
    // this call alone.
    krfx.RegisterNewDerivedResultInfo(meta.p(), S, meta->GetTensors().GetAt(0), KRFEM_DERIVE_ZZ,
                                      &meta->GetDisplacements(), 40);
    const std::vector<int> listed = KRFxListOf(states.GetAt(1)->GetScalarResultIDs());
    EXPECT_EQ(listed.back(), 40);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 40), 1);
    EXPECT_EQ(KRFxListOf(states.GetAt(0)->GetScalarResultIDs()).back(), 40);
}

// Expected order: 12 and 17 have no base, 13 has a vector as root, 11 and 14 a tensor, 10 a
// displacement. Last come 15, whose base does not exist, and 16, whose base is a scalar. Within a
// group the former order stays, which is why 11 precedes 14.
TEST(KRDataKRFxInterfaceDerivedResults, OrderByRootPutsBasesFirstThenTheRootKindsInTurn)
{
    zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
    const std::vector<KRFxStoredInfo> stored = {
        {S, 10, "from displacement", 1, D, KRFEM_DERIVE_X},
        {S, 11, "from tensor", 2, T, KRFEM_DERIVE_XX},
        {S, 12, "plain"},
        {S, 13, "from vector", 3, V, KRFEM_DERIVE_Y},
        // Through a derived vector to its tensor.
        {S, 14, "from derived vector", 4, V, KRFEM_DERIVE_Z},
        {S, 15, "lost base", 99, V, KRFEM_DERIVE_Z},
        {S, 16, "scalar base", 12, S, KRFEM_DERIVE_Z},
        {S, 17, "second plain"},
        {V, 3, "U"},
        {V, 4, "1st Principal T", 2, T, KRFEM_DERIVE_PRINCIPAL_DIR_1},
        {T, 2, "T"},
        {D, 1, "D"},
    };
    for (const KRFxStoredInfo& s : stored) KRFxAddInfo(*meta, s);
    meta->GetScalars().GetAt(2)->SetResultType(V);   // any type: ordering sets the list's
    KRDataKRFxInterface krfx;
    krfx.OrderByRoot(meta.p(), S);
    std::vector<int> ids;
    for (int i = 0; i < meta->GetScalars().GetSize(); ++i)
    {
        ids.push_back(meta->GetScalars().GetAt(i)->GetID());
        EXPECT_EQ(meta->GetScalars().GetAt(i)->GetResultType(), S);
    }
    EXPECT_EQ(ids, (std::vector<int>{12, 17, 13, 11, 14, 10, 15, 16}));
    krfx.OrderByRoot(meta.p(), V);
    EXPECT_EQ(meta->GetVectors().GetAt(0)->GetID(), 3);

    // The indices refer to the new order: 4 is scalar 14, which reaches tensor 2 through vector 4;
    // 0 is scalar 12, its own root; 6 is scalar 15, where the walk finds no base and answers -1.
    EXPECT_EQ(krfx.GetRootResultInfo(meta->GetScalars().GetAt(4), meta.p()).GetID(), 2);
    EXPECT_EQ(U(krfx.GetRootResultInfo(meta->GetScalars().GetAt(0), meta.p()).GetName()), "plain");
    EXPECT_EQ(krfx.GetRootResultInfo(meta->GetScalars().GetAt(6), meta.p()).GetID(), -1);
}

// Mended: a stored result naming itself or a circle of base links hung the
// walk to the root.
TEST(KRDataKRFxInterfaceDerivedResults, BaseLinksInACircleHaveNoRoot)
{
    // Scalar 1 leads to vector 5, which names itself; scalar 2 leads to vector 6, tensor 7 and
    // back to vector 6. Both walks must end with ID -1, and the ordering then puts these scalars
    // behind the plain one.
    zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
    for (const KRFxStoredInfo& s : std::vector<KRFxStoredInfo>{{S, 1, "self loop", 5, V, KRFEM_DERIVE_X},
                                                               {S, 2, "circle", 6, V, KRFEM_DERIVE_X},
                                                               {S, 3, "plain"},
                                                               {V, 5, "self", 5, V, KRFEM_DERIVE_NONE},
                                                               {V, 6, "to tensor", 7, T, KRFEM_DERIVE_NONE},
                                                               {T, 7, "to vector", 6, V, KRFEM_DERIVE_NONE}})
        KRFxAddInfo(*meta, s);
    KRDataKRFxInterface krfx;
    EXPECT_EQ(krfx.GetRootResultInfo(meta->GetScalars().GetAt(0), meta.p()).GetID(), -1);
    EXPECT_EQ(krfx.GetRootResultInfo(meta->GetScalars().GetAt(1), meta.p()).GetID(), -1);
    krfx.OrderByRoot(meta.p(), S);
    EXPECT_EQ(KRFxListed(meta->GetScalars()),
              (std::vector<std::pair<int, std::string>>{{3, "plain"}, {1, "self loop"}, {2, "circle"}}));
    // A full registration over such a directory ends too.
    zvl::ref<KRDatabaseMetaData> again = KRFxDirectory({{V, 5, "self", 5, V}, {T, 7, "T", 7, T}});
    krfx.AddDerivedResultInfos(again.p());
    // Both self-naming results still serve as bases: four scalars from the vector and ten from the
    // tensor.
    EXPECT_EQ(again->GetScalars().GetSize(), 14);
}

// Mended: IDs beyond the largest int overflowed the counters; such a
// directory gets no derived results.
TEST(KRDataKRFxInterfaceDerivedResults, RegistersNothingWhenTheIDsDoNotFitAnInt)
{
    zvl::ref<KRDatabaseMetaData> full = KRFxDirectory({{S, INT_MAX, "Top"}});
    // -1 means that no ID is left, as the largest stored one is INT_MAX already. An empty list
    // starts at 0.
    EXPECT_EQ(KRDataKRFxInterface::GetNextResultInfoID(&full->GetScalars()), -1);
    EXPECT_EQ(KRDataKRFxInterface::GetNextResultInfoID(&full->GetVectors()), 0);
    zvl::ref<KRDatabaseMetaData> below = KRFxDirectory({{S, INT_MAX - 1, "Top"}});
    EXPECT_EQ(KRDataKRFxInterface::GetNextResultInfoID(&below->GetScalars()), INT_MAX);

    // One vector needs five scalar IDs past the largest stored one.
    const struct
    {
        std::vector<KRFxStoredInfo> stored;
        // Totals after the run, stored results included. With P at INT_MAX - 5 the group skips
        // INT_MAX - 4 and ends exactly at INT_MAX, giving 1 + 4 = 5 scalars; one ID higher it no
        // longer fits and only P remains.
        int iNumScalars;
        int iNumVectors;
    } cases[] = {
        {{{S, INT_MAX - 5, "P"}, {V, 0, "U"}}, 5, 1},
        {{{S, INT_MAX - 4, "P"}, {V, 0, "U"}}, 1, 1},
        {{{S, INT_MAX, "P"}, {V, 0, "U"}}, 1, 1},
        // The vectors' IDs decide for the whole plan.
        {{{V, INT_MAX - 4, "U"}, {T, 0, "T"}}, 14, 4},
        {{{V, INT_MAX - 3, "U"}, {T, 0, "T"}}, 0, 1},
        {{{V, INT_MAX - 1, "U"}, {D, 0, "D"}}, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored[0].iID);
        zvl::ref<KRDatabaseMetaData> meta = KRFxDirectory(c.stored);
        KRDataKRFxInterface krfx;
        krfx.AddDerivedResultInfos(meta.p());
        EXPECT_EQ(meta->GetScalars().GetSize(), c.iNumScalars);
        // Scalars and vectors stand or fall together: with vector INT_MAX - 3 the third principal
        // direction would pass INT_MAX, so the fourteen scalars are not added either, though their
        // own IDs would fit.
        EXPECT_EQ(meta->GetVectors().GetSize(), c.iNumVectors);
        for (int i = 0; i < meta->GetScalars().GetSize(); ++i) EXPECT_GE(meta->GetScalars().GetAt(i)->GetID(), 0);
    }
}

TEST(KRDataKRFxInterfaceDerivedResults, OnlyASingleFullDatabaseCaseOffersDerivedResults)
{
    KRFxModelSpec model;
    model.nodes = {{10, 8}};
    model.elements = {{12, 10, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}}}}};
    model.geometryStates = {{1, {{{1, 12}}}}};
    model.geometryInfos = {{{1, "Solid"}}};
    model.states = {{1, "S1"}};
    // The only stored result is vector 0. With no stored scalars, ID 0 is skipped and its four
    // scalars get 1 to 4, hence the 4 in the table and the lookup of scalar 2 below.
    model.results = {{3, V, 0, "Velocity", {{1, {}}}}};
    const struct
    {
        const char* pszName;
        std::vector<KRFxCaseSpec> cases;
        int iNumScalars;
    } cases[] = {
        {"one full", {KRFxCaseSpec()}, 4},
        {"one partial", {{1, "Case", false}}, 0},
        {"two full", {{1, "A", true}, {2, "B", true}}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        KRDataKRFxInterface krfx;
        ASSERT_TRUE(OpenKRFxArchive(krfx, KRFxModelArchive(std::string("derived-") + c.pszName, KRFX_DEFLATED, model,
                                                           c.cases)));
        zvl::ref<KRDatabaseMetaData> meta(new KRDatabaseMetaData);
        ASSERT_TRUE(krfx.GetMetaData(meta.p(), nullptr, nullptr));
        EXPECT_EQ(meta->GetScalars().GetSize(), c.iNumScalars);
        EXPECT_EQ(krfx.FindDerivedResult(S, 2).GetID(), c.iNumScalars ? 2 : -1);
        // A second run does not pile them up.
        zvl::ref<KRDatabaseMetaData> again(new KRDatabaseMetaData);
        // The same interface fills a fresh directory, so derived results remembered from the first
        // run must not be added to the new ones. The state's scalar list holds derived IDs only,
        // as the model stores no scalar.
        ASSERT_TRUE(krfx.GetMetaData(again.p(), nullptr, nullptr));
        EXPECT_EQ(again->GetScalars().GetSize(), c.iNumScalars);
        EXPECT_EQ(KRFxListOf(again->GetStates().GetAt(0)->GetScalarResultIDs()).size(),
                  static_cast<size_t>(c.iNumScalars));
    }
}
