/*
 * Checks one result record and the array that holds such records. The identifier string links most
 * of the tests: a record works it out from its name and mapping unless a non-blank string was set,
 * and the array search compares against that final value. Most expectations sit in case tables
 * that a loop runs through, with enum values written as plain integers and cast, so that numbers
 * without a matching enumerator can be tried as well. The remaining tests cover defaults, derive
 * operations, copying and attributes.
 */
#include "Database/KRODataResultInfo.h"

#include "DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using dbtest::AddOwned;
using dbtest::Ints;
using dbtest::Narrow;
using dbtest::Vec;

namespace {

// Builds a record for the array tests. With a null pszIDString the setter is not called, so the
// record answers with its default string, such as STRESS_N for "Stress" mapped to nodes.
std::unique_ptr<KRDataResultInfo> Result(int iID, const wchar_t* pszName, KRFEMResultMappingType eMapping,
                                         const wchar_t* pszIDString = nullptr)
{
    auto p = std::make_unique<KRDataResultInfo>();
    p->SetID(iID);
    p->SetName(KRString(pszName));
    p->SetMappingType(eMapping);
    if (pszIDString)
        p->SetIDString(KRString(pszIDString));
    return p;
}

} // namespace

TEST(KRDataResultInfo, StartsAsAScalarWithoutMapping)
{
    const KRDataResultInfo info;
    EXPECT_EQ(-1, info.GetID());
    EXPECT_TRUE(info.GetName().IsNull());
    EXPECT_EQ(KRFEM_RESTYPE_SCALAR, info.GetResultType());
    EXPECT_EQ(KRFEM_STRAIN_NONE, info.GetStrainType());
    EXPECT_EQ(KRFEM_RESMAPPING_UNKNOWN, info.GetMappingType());
    EXPECT_EQ(0, info.GetResultSectionIDs().GetNumItems());
    EXPECT_EQ(0, info.GetModelIDs().GetNumItems());
    EXPECT_EQ(1.0f, info.GetDefaultScaleFactor());
    EXPECT_TRUE(info.GetUnit().IsNull());
    EXPECT_EQ(-1, info.GetBaseResultID());
    EXPECT_EQ(KRFEM_RESTYPE_NONE, info.GetBaseResultType());
    EXPECT_EQ(KRFEM_DERIVE_NONE, info.GetDeriveOperation());
    EXPECT_TRUE(info.GetResultCalculatorId().IsNull());
    // The nature starts as an empty string that is not null, unlike the name, unit and calculator
    // id above, so null checks and empty checks give different answers here.
    EXPECT_FALSE(info.GetNature().IsNull());
    EXPECT_TRUE(info.GetNature().IsEmpty());
    EXPECT_FALSE(info.GetLoadDefault());
    EXPECT_TRUE(info.GetPopulateFromInterface());
    EXPECT_EQ(0, info.GetAttributeNames().GetNumItems());
    // No name either: the default identifier string is the mapping's suffix.
    EXPECT_EQ("_UN", Narrow(info.GetIDString()));
}

TEST(KRDataResultInfo, DefaultIdStringsFromNameAndMapping)
{
    struct Case
    {
        const wchar_t* pszName;   // null: never assigned
        int iMapping;
        const char* pszExpected;
    };
    // The default string is the name in upper case with blanks turned into underscores, followed
    // by a suffix for the mapping. "Von Mises stress" with mapping 1 becomes VON_MISES_STRESS and
    // then VON_MISES_STRESS_N. Blanks are replaced one by one and not trimmed, so two leading
    // blanks give two underscores.
    const Case cases[] = {
        {L"Von Mises stress", 1, "VON_MISES_STRESS_N"},
        {L"Temp", 2, "TEMP_E"},
        {L"Temp", 3, "TEMP_EL"},
        {L"Temp", 4, "TEMP_ES"},
        {L"Temp", 99, "TEMP_UN"},
        {L"Temp", 5, "TEMP"},           // no suffix for another mapping
        {L"a\tb c", 1, "A\tB_C_N"},     // other white space stays
        {L"  x", 2, "__X_E"},
        {L"", 5, ""},
        {nullptr, 1, "_N"},
        {nullptr, 7, "<null>"},         // a null name without suffix stays null
    };
    for (const Case& c : cases)
    {
        // KRString() is null while KRString(L"") is only empty. The table needs both, since
        // without a suffix the first stays null and the second stays empty.
        const KRString sName = c.pszName ? KRString(c.pszName) : KRString();
        const auto eMapping = static_cast<KRFEMResultMappingType>(c.iMapping);
        EXPECT_EQ(c.pszExpected, Narrow(KRDataResultInfo::CreateDefaultIDString(sName, eMapping)))
            << c.pszExpected;
        // A fresh record has no identifier string of its own, so GetIDString must arrive at the
        // same text as the static function called above.
        KRDataResultInfo info;
        info.SetName(sName);
        info.SetMappingType(eMapping);
        EXPECT_EQ(c.pszExpected, Narrow(info.GetIDString())) << c.pszExpected;
    }
}

TEST(KRDataResultInfo, BlankIdStringFallsBackToTheDefault)
{
    KRDataResultInfo info;
    info.SetName(KRString(L"Stress"));
    info.SetMappingType(KRFEM_RESMAPPING_NODES);
    // One record serves all cases in turn, so a blank string must also displace the one set before
    // it: after "my id", setting three blanks brings back STRESS_N. A string with some visible
    // text is kept exactly, including its outer blanks and its case.
    const struct
    {
        const wchar_t* pszIDString;
        const char* pszExpected;
    } cases[] = {{L"my id", "my id"}, {L"   ", "STRESS_N"}, {L"\t\r\n", "STRESS_N"}, {L"", "STRESS_N"},
                 {L" x ", " x "}};
    for (const auto& c : cases)
    {
        info.SetIDString(KRString(c.pszIDString));
        EXPECT_EQ(c.pszExpected, Narrow(info.GetIDString())) << c.pszExpected;
    }
}

TEST(KRDataResultInfo, IdStringTestAgreesWithTheIdString)
{
    // HasIDString answers without building the default string; it must
    // answer exactly as comparing with GetIDString does.
    const wchar_t* const names[] = {nullptr, L"", L"Stress", L"von Mises", L"a\tb", L"x y z"};
    const int mappings[] = {1, 2, 3, 4, 99, 0, 5};
    const wchar_t* const idStrings[] = {nullptr, L"  ", L"OWN_ID"};
    // Near misses matter most here: STRESS_NX is one character too long, STRESS_ stops inside the
    // suffix, "VON MISES_E" keeps a blank that should be an underscore, and stress_n differs only
    // in case. The null and empty probes check that the two are told apart in the same way by both
    // methods.
    const wchar_t* const probes[] = {nullptr,       L"",          L"_N",       L"_UN",    L"STRESS",  L"STRESS_N",
                                     L"STRESS_NX",  L"STRESS_",   L"VON_MISES_E", L"VON MISES_E", L"A\tB_EL",
                                     L"X_Y_Z",      L"X_Y_Z_ES",  L"OWN_ID",   L"own_id", L"stress_n"};
    // Six names, seven mappings and three own strings give 126 records, each compared with 16
    // probes. No expected values are listed, because GetIDString itself is the reference.
    for (const wchar_t* pszName : names)
        for (int iMapping : mappings)
            for (const wchar_t* pszIDString : idStrings)
            {
                KRDataResultInfo info;
                if (pszName)
                    info.SetName(KRString(pszName));
                info.SetMappingType(static_cast<KRFEMResultMappingType>(iMapping));
                if (pszIDString)
                    info.SetIDString(KRString(pszIDString));
                for (const wchar_t* pszProbe : probes)
                {
                    const KRString sProbe = pszProbe ? KRString(pszProbe) : KRString();
                    EXPECT_EQ(info.GetIDString() == sProbe, info.HasIDString(sProbe))
                        << Narrow(info.GetIDString()) << " vs " << Narrow(sProbe);
                }
            }
}

TEST(KRDataResultInfo, DimensionPerResultType)
{
    struct Case
    {
        int iType;
        int iDimension;
    };
    // A scalar has one component, a vector three and a tensor (5) six, the count of a symmetric
    // tensor. Types 0, 4 and 7 answer 0 without an assertion, in contrast to the element type
    // below.
    const Case cases[] = {{1, 1}, {2, 3}, {3, 3}, {4, 0}, {5, 6}, {0, 0}, {7, 0}};
    for (const Case& c : cases)
    {
        KRDataResultInfo info;
        info.SetResultType(static_cast<KRFEMResultType>(c.iType));
        EXPECT_EQ(c.iDimension, info.GetDimension()) << c.iType;
    }
    KRDataResultInfo element;
    element.SetResultType(KRFEM_RESTYPE_ELEMENT);
    dbtest::ExpectAssertMessage([&] { element.GetDimension(); }, "Unhandled result type");
    // From here to the end of the test a failed assertion no longer stops the call, so the value
    // returned after it can be checked.
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(0, element.GetDimension());
}

TEST(KRDataResultInfo, DeriveOperationSetsLabelAndType)
{
    struct Case
    {
        int iOperation;
        const char* pszLabel;
        int iType;   // the type it leaves, starting from a tensor
    };
    // Operations 1 to 14 reduce the tensor to a scalar and 15 to 18 to a vector, while 0 and the
    // values outside that range leave it a tensor. Operations 12 and 15 share the label "1st
    // Principal", so the label alone does not tell the scalar from the vector.
    const Case cases[] = {
        {0, "", 5},   {1, "X", 1},   {2, "Y", 1},   {3, "Z", 1},   {4, "All", 1},          {5, "XX", 1},
        {6, "YY", 1}, {7, "ZZ", 1},  {8, "XY", 1},  {9, "YZ", 1},  {10, "ZX", 1},          {11, "vonMises", 1},
        {12, "1st Principal", 1},   {13, "2nd Principal", 1},   {14, "3rd Principal", 1},
        {15, "1st Principal", 2},   {16, "2nd Principal", 2},   {17, "3rd Principal", 2},
        {18, "", 2},  {99, "", 5},   {19, "", 5},   {-1, "", 5},
    };
    for (const Case& c : cases)
    {
        KRDataResultInfo info;
        // The type has to be in place before the operation, because setting the operation may
        // replace it.
        info.SetResultType(KRFEM_RESTYPE_TENSOR);
        info.SetDeriveOperation(static_cast<KRFEMResultDeriveOperation>(c.iOperation));
        // The operation is stored as given even when it has no effect, so 99 and -1 read back
        // unchanged.
        EXPECT_EQ(c.iOperation, info.GetDeriveOperation());
        EXPECT_EQ(c.iType, info.GetResultType()) << c.iOperation;
        const KRString sLabel = info.GetDerivedResultLabel();
        EXPECT_EQ(c.pszLabel, Narrow(sLabel)) << c.iOperation;
    }
}

TEST(KRDataResultInfo, DerivedNamesAndIdStrings)
{
    struct Case
    {
        int iOperation;
        const wchar_t* pszBaseName;
        const char* pszName;
        const wchar_t* pszBaseIDString;
        const char* pszIDString;
    };
    // The label goes in front of the name with a blank, and behind the identifier string with a
    // dot, there in upper case with underscores: "1st Principal" on STRESS_N gives
    // STRESS_N.1ST_PRINCIPAL. Without a label the blank and the dot are left out too, but the base
    // strings are still tidied, so "stress n" becomes STRESS_N.
    const Case cases[] = {
        {2, L"Stress", "Y Stress", L"STRESS_N", "STRESS_N.Y"},
        {0, L"Stress", "Stress", L"STRESS_N", "STRESS_N"},
        {11, L"Stress", "vonMises Stress", L"STRESS_N", "STRESS_N.VONMISES"},
        {12, L"Stress", "1st Principal Stress", L"STRESS_N", "STRESS_N.1ST_PRINCIPAL"},
        {99, L"  Stress", "Stress", L"stress n", "STRESS_N"},
        {4, L"", "All ", L"", ".ALL"},   // only leading white space goes
    };
    for (const Case& c : cases)
    {
        KRDataResultInfo info;
        // The operation comes first, since both derived strings take their label from it.
        info.SetDeriveOperation(static_cast<KRFEMResultDeriveOperation>(c.iOperation));
        info.SetDerivedName(KRString(c.pszBaseName));
        info.SetDerivedIDString(KRString(c.pszBaseIDString));
        EXPECT_EQ(c.pszName, Narrow(info.GetName())) << c.iOperation;
        EXPECT_EQ(c.pszIDString, Narrow(info.GetIDString())) << c.iOperation;
    }
}

TEST(KRDataResultInfo, CopiesEveryMember)
{
    // Each value set below differs from the default of a new record, so a member left out of a
    // copy shows up as its default.
    KRDataResultInfo info;
    info.SetID(3);
    info.SetIDString(KRString(L"S"));
    info.SetName(KRString(L"Stress"));
    info.SetStrainType(KRFEM_STRAIN_ENGINEERING);
    info.SetMappingType(KRFEM_RESMAPPING_ELEMENT);
    info.SetResultSectionIDs(Ints({2, 5}));
    info.GetModelIDs().AddGrow(7);
    info.SetDefaultScaleFactor(2.5f);
    info.SetBaseResultID(1);
    info.SetBaseResultType(KRFEM_RESTYPE_TENSOR);
    // This also changes the result type from the default scalar to a vector, which explains the
    // vector type expected of the copies although no type is set here.
    info.SetDeriveOperation(KRFEM_DERIVE_PRINCIPAL_DIR_1);
    info.SetResultCalculatorId(KRString(L"calc"));
    info.SetNature(KRString(L"stress"));
    info.SetLoadDefault(true);
    info.SetPopulateFromInterface(false);
    info.SetAttribute(KRString(L"Section Name"), KRString(L"top"));

    // Construction and assignment are separate statements so that the assignment operator runs; an
    // initialiser would call the copy constructor instead.
    KRDataResultInfo assigned;
    assigned = info;
    for (const KRDataResultInfo& copy : {KRDataResultInfo(info), assigned})
    {
        EXPECT_EQ(3, copy.GetID());
        EXPECT_EQ("S", Narrow(copy.GetIDString()));
        EXPECT_EQ("Stress", Narrow(copy.GetName()));
        EXPECT_EQ(KRFEM_RESTYPE_VECTOR, copy.GetResultType());
        EXPECT_EQ(KRFEM_STRAIN_ENGINEERING, copy.GetStrainType());
        EXPECT_EQ(KRFEM_RESMAPPING_ELEMENT, copy.GetMappingType());
        EXPECT_EQ((std::vector<int>{2, 5}), Vec(copy.GetResultSectionIDs()));
        EXPECT_EQ((std::vector<int>{7}), Vec(copy.GetModelIDs()));
        EXPECT_EQ(2.5f, copy.GetDefaultScaleFactor());
        EXPECT_EQ(1, copy.GetBaseResultID());
        EXPECT_EQ(KRFEM_RESTYPE_TENSOR, copy.GetBaseResultType());
        EXPECT_EQ(KRFEM_DERIVE_PRINCIPAL_DIR_1, copy.GetDeriveOperation());
        EXPECT_EQ("calc", Narrow(copy.GetResultCalculatorId()));
        EXPECT_EQ("stress", Narrow(copy.GetNature()));
        EXPECT_TRUE(copy.GetLoadDefault());
        EXPECT_FALSE(copy.GetPopulateFromInterface());
        EXPECT_EQ("top", Narrow(copy.GetAttributeValue(KRString(L"Section Name"))));
    }
}

TEST(KRDataResultInfo, KeepsTheFirstValueOfAnAttribute)
{
    KRDataResultInfo info;
    info.SetAttribute(KRString(L"Rotational Components"), KRString(L"yes"));
    // A second value for the same name is ignored, not written over the first.
    info.SetAttribute(KRString(L"Rotational Components"), KRString(L"no"));
    info.SetAttribute(KRString(L"A"), KRString(L"1"));
    EXPECT_EQ("yes", Narrow(info.GetAttributeValue(KRString(L"Rotational Components"))));
    // The names are expected in alphabetical order, not in the order of setting: "A" was added
    // last and comes first.
    EXPECT_EQ((std::vector<std::string>{"A", "Rotational Components"}), dbtest::Names(info.GetAttributeNames()));
    EXPECT_TRUE(info.GetAttributeValue(KRString(L"B")).IsEmpty());
    info.DeleteAllAttributes();
    EXPECT_EQ(0, info.GetAttributeNames().GetNumItems());
}

TEST(KRDataResultInfoINPArray, FindsTheFirstRecordWithAnIdString)
{
    KRDataResultInfoINPArray results;
    AddOwned(results, Result(1, L"Stress", KRFEM_RESMAPPING_NODES));                 // STRESS_N
    AddOwned(results, Result(2, L"Strain", KRFEM_RESMAPPING_NODES, L"STRESS_N"));    // same key, set
    auto p3 = Result(3, L"Temp", KRFEM_RESMAPPING_ELEMENT);
    // Writing to index 3 of a two-element array grows it to four slots and leaves a null pointer
    // in slot 2, which the searches below have to step over.
    EXPECT_TRUE(results.SetAtGrow(3, p3.get()));   // slot 2 stays empty
    KRDataResultInfo* pTemp = p3.release();

    struct Case
    {
        const wchar_t* pszIDString;
        std::vector<int> list;   // empty: no index list
        int iExpected;
    };
    // Results are array indices, not positions in the list. With the list {1, 0} the record at
    // index 1 is tried first and matches through its own string, so the answer is 1, although a
    // search of the whole array finds index 0. The list {3, 2} reaches only TEMP_E and the empty
    // slot, hence -1.
    const Case cases[] = {
        {L"STRESS_N", {}, 0},     {L"TEMP_E", {}, 3},       {L"stress_n", {}, -1}, {L"STRESS", {}, -1},
        {L"STRESS_N", {1, 0}, 1},  // list order, not array order
        {L"STRESS_N", {3, 2}, -1}, {L"TEMP_E", {2, 3}, 3},
    };
    for (const Case& c : cases)
    {
        KRIntArray aiList;
        for (int i : c.list)
            aiList.AddGrow(i);
        // A null list means that the whole array is searched, so an empty list in the table stands
        // for no restriction and not for nothing to search.
        const KRIntArray* paiList = c.list.empty() ? nullptr : &aiList;
        EXPECT_EQ(c.iExpected, results.FindIDString(KRString(c.pszIDString), paiList)) << c.iExpected;
    }
    EXPECT_EQ(pTemp, results.GetByIDString(KRString(L"TEMP_E")));
    // The cast to const selects the const overload, which must find the same first match.
    EXPECT_EQ(results[0], static_cast<const KRDataResultInfoINPArray&>(results).GetByIDString(KRString(L"STRESS_N")));
    EXPECT_EQ(nullptr, results.GetByIDString(KRString(L"NONE")));

    // Index 7 lies beyond the four slots, so the bounds assertion of the array access fires.
    const KRIntArray aiOutside = Ints({7});
    krtest::ExpectAssert([&] { results.FindIDString(KRString(L"TEMP_E"), &aiOutside); },
                         "iIdx >= 0 && iIdx < this->GetSize()");
    krtest::ContinueOnAssert cont;
    const KRIntArray aiMixed = Ints({-1, 7, 3});
    EXPECT_EQ(3, results.FindIDString(KRString(L"TEMP_E"), &aiMixed));   // bad entries are skipped
}
