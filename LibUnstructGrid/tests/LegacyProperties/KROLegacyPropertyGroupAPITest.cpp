/*
 * Checks KRLegacyPropertyGroupAPI, a reference-counted node that holds a class type, an id, a
 * context of integers, a list of typed values and child groups. Setting the class type sizes the
 * context, values are stored and read by property id, and a child without an id gets one when it
 * is added to a parent. Wrong use is tested in two steps: ExpectReport checks the text that is
 * reported, then the call is repeated under ContinueOnAssert to check what it returns and leaves
 * unchanged. The helpers build groups and turn the library's arrays into vectors that can be
 * compared.
 */
#include "LegacyProperties/KROLegacyPropertyGroupAPI.h"

#include "Foundation/KROColor.h"
#include "Foundation/KROIdentifiers.h"
#include "LegacyProperties/KROLegacyAPIPropClassType.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROResultIDArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROVector.h"

#include "../Foundation/EngineTestSupport.h"
#include "LegacyPropertiesTestSupport.h"

#include "zvlRef.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// A group that tells when it is destroyed.
class CountedGroup : public KRLegacyPropertyGroupAPI
{
public:
    // The counter belongs to the test and must outlive the group, because the destructor writes to
    // it. Several groups may share one counter.
    explicit CountedGroup(int* piDestroyed) : m_piDestroyed(piDestroyed) {}
    ~CountedGroup() override { ++*m_piDestroyed; }

private:
    int* m_piDestroyed;
};

// Returns a group that nobody references yet; a zvl::ref or AddGroup must take it over. With the
// default -1 the id stays unset, so that AddGroup chooses one. 0 is a valid id and is set.
KRLegacyPropertyGroupAPI* NewGroup(int iClassType, int iID = -1)
{
    KRLegacyPropertyGroupAPI* pGroup = new KRLegacyPropertyGroupAPI;
    pGroup->SetClassType(iClassType);
    if (iID >= 0)
        pGroup->SetID(iID);
    return pGroup;
}

std::vector<int> Ints(const KRIntArray& ai)
{
    std::vector<int> v;
    for (int i = 0; i < ai.GetNumItems(); ++i)
        v.push_back(ai[i]);
    return v;
}

// Lists the ids in child order, so it also shows whether a removal keeps the order of the rest.
std::vector<int> ChildIDs(const KRLegacyPropertyGroupAPI& group)
{
    std::vector<int> v;
    for (int i = 0; i < group.GetNumGroups(); ++i)
        v.push_back(group.GetGroup(i)->GetID());
    return v;
}

} // namespace

TEST(KRLegacyPropertyGroupAPI, NewGroupIsEmpty)
{
    zvl::ref<KRLegacyPropertyGroupAPI> group(new KRLegacyPropertyGroupAPI);
    // -1 stands for "not set" in both the class type and the id.
    EXPECT_EQ(group->GetClassType(), -1);
    EXPECT_EQ(group->GetID(), -1);
    EXPECT_EQ(group->GetNumContextItems(), 0);
    EXPECT_EQ(group->GetNumProperties(), 0);
    EXPECT_EQ(group->GetNumGroups(), 0);
}

TEST(KRLegacyPropertyGroupAPI, ContextLengthOfEveryClassType)
{
    // Entry i belongs to class type 100 + i: 111 has aiLengths[11], which is 5. The -1 at index 6
    // only holds the place of 106, which is no class type and is skipped below.
    const int aiLengths[] = {1, 1, 1, 1, 2, 1, -1, 1, 3, 3, 4, 5, 2, 2, 1,
                             2, 2, 2, 2, 4, 1, 2, 2, 3, 3, 2, 3, 1, 1, 2};
    for (int iClassType = 100; iClassType <= 129; ++iClassType)
    {
        if (iClassType == 106)
            continue;
        EXPECT_EQ(KRLegacyPropertyGroupAPI::GetNumContextItems(iClassType), aiLengths[iClassType - 100])
            << iClassType;
    }
    // User classes choose their own length.
    for (int iClassType : {KR_CT_USER_CLASS_BASE, 501, INT_MAX})
        EXPECT_EQ(KRLegacyPropertyGroupAPI::GetNumContextItems(iClassType), -1);
    // Numbers that are no class type are reported.
    for (int iClassType : {106, 99, 130, 499, -1, INT_MIN})
    {
        SCOPED_TRACE(iClassType);
        // User classes and unknown numbers both give -1. The report, or IsClassType, tells them
        // apart.
        lptest::ExpectReport([&] { KRLegacyPropertyGroupAPI::GetNumContextItems(iClassType); },
                             "Unhandled class type");
        krtest::ContinueOnAssert cont;
        EXPECT_EQ(KRLegacyPropertyGroupAPI::GetNumContextItems(iClassType), -1);
        EXPECT_FALSE(KRLegacyPropertyGroupAPI::IsClassType(iClassType));
    }
}

// Readers ask whether a number from a file is a class type without a report.
TEST(KRLegacyPropertyGroupAPI, TellsClassTypesWithoutAReport)
{
    // Takes both ends of the built-in range, the neighbours of the hole at 106, and both ends of
    // the user range.
    for (int iClassType : {100, 105, 107, 129, KR_CT_USER_CLASS_BASE, INT_MAX})
        EXPECT_TRUE(KRLegacyPropertyGroupAPI::IsClassType(iClassType)) << iClassType;
    for (int iClassType : {99, 106, 130, KR_CT_USER_CLASS_BASE - 1, 0, INT_MIN})
        EXPECT_FALSE(KRLegacyPropertyGroupAPI::IsClassType(iClassType)) << iClassType;
}

TEST(KRLegacyPropertyGroupAPI, ClassTypeSizesAnUnsetContext)
{
    zvl::ref<KRLegacyPropertyGroupAPI> group(new KRLegacyPropertyGroupAPI);
    group->SetClassType(KR_CT_COLOR_LEGEND_LEVEL);
    EXPECT_EQ(group->GetClassType(), 111);
    ASSERT_EQ(group->GetNumContextItems(), 5);
    // 0x7FFFFFFE marks an entry that has not been set. It is not -1, because -1 is a legal context
    // value, as entry 3 shows below.
    EXPECT_EQ(Ints(group->GetContext()), std::vector<int>(5, 0x7FFFFFFE));
    for (int i = 0; i < 5; ++i)
    {
        // Checked before each write, so the context must count as incomplete as long as even one
        // of the five entries is unset.
        EXPECT_FALSE(group->VerifyContext());
        group->SetContext(i, i == 3 ? -1 : i);
    }
    EXPECT_TRUE(group->VerifyContext());
    EXPECT_EQ(group->GetContext(3), -1);

    KRIntArray aiContext;
    aiContext.AssignConsecutive(5, 10);
    // Replaces the whole context at once with 10 to 14. This works because the array has the
    // length that the class type asks for.
    group->SetContext(aiContext);
    EXPECT_EQ(Ints(group->GetContext()), (std::vector<int>{10, 11, 12, 13, 14}));

    // A new class type starts a new unset context.
    group->SetClassType(KR_CT_VIEW_SETTINGS);
    // The old values are gone, not cut down to the first one: the single entry is unset again.
    EXPECT_EQ(Ints(group->GetContext()), std::vector<int>(1, 0x7FFFFFFE));
}

TEST(KRLegacyPropertyGroupAPI, UnhandledClassTypeEmptiesTheContext)
{
    zvl::ref<KRLegacyPropertyGroupAPI> group(NewGroup(KR_CT_CUTPLANE));
    lptest::ExpectReport([&] { group->SetClassType(106); }, "Unhandled class type");

    krtest::ContinueOnAssert cont;
    // Starts again from a context with two entries, so that the empty context below must come from
    // the repeated call.
    group->SetClassType(KR_CT_CUTPLANE);
    group->SetClassType(106);
    // The unknown number is kept as the class type, but the group has no context, and
    // VerifyContext refuses it.
    EXPECT_EQ(group->GetClassType(), 106);
    EXPECT_EQ(group->GetNumContextItems(), 0);
    EXPECT_FALSE(group->VerifyContext());
}

TEST(KRLegacyPropertyGroupAPI, UserClassSizesItsOwnContext)
{
    zvl::ref<KRLegacyPropertyGroupAPI> group(NewGroup(KR_CT_CUTPLANE));
    {
        // The inner block limits the capture to this one call, which must run without a report
        // although GetNumContextItems gives -1 for 501.
        logtest::CaptureLogger capture("qln.zvl");
        group->SetClassType(501);
        EXPECT_TRUE(lptest::AssertLines(capture).empty());
    }
    EXPECT_EQ(group->GetNumContextItems(), 0);
    // An empty context is complete for a user class, unlike for the unknown class type 106.
    EXPECT_TRUE(group->VerifyContext());
    group->SetNumContextItems(1);
    ASSERT_EQ(group->GetNumContextItems(), 1);
    group->SetContext(0, 42);
    EXPECT_TRUE(group->VerifyContext());
    EXPECT_EQ(group->GetContext(0), 42);

    // Only user classes may.
    zvl::ref<KRLegacyPropertyGroupAPI> builtIn(NewGroup(KR_CT_CUTPLANE));
    lptest::ExpectReport([&] { builtIn->SetNumContextItems(3); }, "GetClassType() >= KR_CT_USER_CLASS_BASE");
    krtest::ContinueOnAssert cont;
    builtIn->SetNumContextItems(3);
    // The refused call leaves the two entries that the cut plane class asks for.
    EXPECT_EQ(builtIn->GetNumContextItems(), 2);
}

TEST(KRLegacyPropertyGroupAPI, ContextWritesStayInsideTheContext)
{
    zvl::ref<KRLegacyPropertyGroupAPI> group(NewGroup(KR_CT_CUTPLANE));
    // A cut plane has two context entries, so 2 is the first index behind them and -1 the last one
    // before them.
    lptest::ExpectReport([&] { group->SetContext(2, 1); }, "(iIndex >= 0) && iIndex < m_aiContext.GetNumItems()");
    lptest::ExpectReport([&] { group->SetContext(-1, 1); }, "(iIndex >= 0) && iIndex < m_aiContext.GetNumItems()");
    KRIntArray aiThree;
    aiThree.AssignConsecutive(3, 0);
    lptest::ExpectReport([&] { group->SetContext(aiThree); },
                         "m_aiContext.GetNumItems() == aiContext.GetNumItems()");

    krtest::ContinueOnAssert cont;
    group->SetContext(2, 1);
    group->SetContext(aiThree);
    // Neither the write behind the end nor the array of the wrong length changed an entry. A
    // longer array is not copied in part.
    EXPECT_EQ(Ints(group->GetContext()), std::vector<int>(2, 0x7FFFFFFE));
}

TEST(KRLegacyPropertyGroupAPI, ValuesOfOneIdFormAnArrayAndReplaceHitsTheFirst)
{
    zvl::ref<KRLegacyPropertyGroupAPI> group(new KRLegacyPropertyGroupAPI);
    EXPECT_TRUE(group->AddInt(7, 1, false));
    // Without replace an equal value under the same id is stored again, so the list now has two
    // entries for id 7.
    EXPECT_TRUE(group->AddInt(7, 1, false));
    EXPECT_TRUE(group->AddInt(8, 9, false));
    EXPECT_EQ(group->GetNumProperties(), 3);
    EXPECT_EQ(group->GetNumProperties(7), 2);
    EXPECT_EQ(group->GetIntByID(7, -1), 1);

    // Overwrites position 0, the first value with id 7, and leaves the second one alone. The
    // number of values does not change.
    EXPECT_TRUE(group->AddInt(7, 5, true));
    EXPECT_EQ(group->GetNumProperties(7), 2);
    EXPECT_EQ(group->GetProperty(0)->GetInt(), 5);
    EXPECT_EQ(group->GetProperty(1)->GetInt(), 1);
    // The second argument is the position where the search starts, not a count of matches. Id 7
    // stands at 0 and 1, and position 2 belongs to id 8, so a search from 2 finds nothing.
    EXPECT_EQ(group->FindProperty(7, 0), 0);
    EXPECT_EQ(group->FindProperty(7, 1), 1);
    EXPECT_EQ(group->FindProperty(7, 2), -1);

    // Replacing may change the type.
    EXPECT_TRUE(group->AddFloat(7, 2.5f, true));
    EXPECT_EQ(group->GetProperty(0)->GetPropertyType(), KR_PT_FLOAT);
    EXPECT_EQ(group->GetFloatByID(7, 0.0f), 2.5f);

    // Replace on an id without values appends.
    EXPECT_TRUE(group->AddBool(9, true, true));
    // Three values were stored before, so the appended one gets position 3.
    EXPECT_EQ(group->FindProperty(9, 0), 3);

    group->DeleteAllProperties();
    EXPECT_EQ(group->GetNumProperties(), 0);
    EXPECT_EQ(group->GetPropertyByID(7), nullptr);
}

TEST(KRLegacyPropertyGroupAPI, TypedAddersAndReadersWithDefaults)
{
    // Stores one value of each type under ids 1 to 10 and reads each back with a default that
    // differs from it, so a reader that merely returned its default would fail.
    zvl::ref<KRLegacyPropertyGroupAPI> group(new KRLegacyPropertyGroupAPI);
    KRMatrix4 matrix(0.0);
    matrix.LoadIdentity();
    const KRPartItem item(1, 2, 3, 4, 5, 6);
    EXPECT_TRUE(group->AddInt(1, 3, false));
    EXPECT_TRUE(group->AddFloat(2, 0.5f, false));
    EXPECT_TRUE(group->AddVector(3, KRVector(1, 2, 3), false));
    EXPECT_TRUE(group->AddMatrix4(4, matrix, false));
    EXPECT_TRUE(group->AddBool(5, true, false));
    EXPECT_TRUE(group->AddResultID(6, KRResultID(4, 1), false));
    EXPECT_TRUE(group->AddString(7, KRString(L"name"), false));
    EXPECT_TRUE(group->AddByteColor(8, KRByteColor(1, 2, 3), false));
    EXPECT_TRUE(group->AddRGBAColor(9, KRRGBAColor(0, 0, 1, 1), false));
    EXPECT_TRUE(group->AddPartItem(10, item, false));

    EXPECT_EQ(group->GetIntByID(1, -1), 3);
    EXPECT_EQ(group->GetFloatByID(2, -1.0f), 0.5f);
    EXPECT_EQ(group->GetVectorByID(3, KRVector(0, 0, 0)), KRVector(1, 2, 3));
    EXPECT_EQ(group->GetMatrix4ByID(4, KRMatrix4(0.0)), matrix);
    EXPECT_TRUE(group->GetBoolByID(5, false));
    EXPECT_EQ(group->GetResultIDByID(6, KR_NO_RESULT_ID), KRResultID(4, 1));
    EXPECT_TRUE(group->GetStringByID(7, KRString()) == KRString(L"name"));
    EXPECT_EQ(group->GetByteColorByID(8, KRByteColor(0, 0, 0)), KRByteColor(1, 2, 3));
    // The RGBA colour is read through the property itself, while the other values go through
    // readers that take a default.
    EXPECT_EQ(group->GetPropertyByID(9)->GetRGBAColor(), KRRGBAColor(0, 0, 1, 1));
    EXPECT_EQ(group->GetPartItem(10, KRPartItem()), item);

    // Absent ids give the defaults.
    EXPECT_EQ(group->GetIntByID(100, -1), -1);
    EXPECT_EQ(group->GetFloatByID(100, 7.0f), 7.0f);
    EXPECT_EQ(group->GetVectorByID(100, KRVector(9, 9, 9)), KRVector(9, 9, 9));
    EXPECT_FALSE(group->GetBoolByID(100, false));
    EXPECT_EQ(group->GetResultIDByID(100, KRResultID(1, 1)), KRResultID(1, 1));
    EXPECT_TRUE(group->GetStringByID(100, KRString(L"d")) == KRString(L"d"));
    EXPECT_EQ(group->GetByteColorByID(100, KRByteColor(9, 9, 9)), KRByteColor(9, 9, 9));
    EXPECT_EQ(group->GetPartItem(100, item), item);
}

// A value of another type than the reader expects (a file may store any type
// under any id) is reported and gives the caller's default, never its bytes.
TEST(KRLegacyPropertyGroupAPI, ReadersGiveTheDefaultForAValueOfAnotherType)
{
    zvl::ref<KRLegacyPropertyGroupAPI> group(new KRLegacyPropertyGroupAPI);
    group->AddFloat(1, 2.5f, false);
    group->AddString(2, KRString(L"text"), false);
    // The reader for integers meets a float, and the report names the type it expected.
    lptest::ExpectReport([&] { group->GetIntByID(1, 0); }, "m_dataType == KR_PT_INT");

    krtest::ContinueOnAssert cont;
    logtest::CaptureLogger capture("qln.zvl");
    EXPECT_EQ(group->GetIntByID(1, -4), -4);
    EXPECT_EQ(group->GetVectorByID(2, KRVector(1, 1, 1)), KRVector(1, 1, 1));
    EXPECT_EQ(group->GetMatrix4ByID(2, KRMatrix4(2.0)), KRMatrix4(2.0));
    // The default is true here because false could also be the result of reading something empty.
    EXPECT_TRUE(group->GetBoolByID(2, true));
    EXPECT_TRUE(group->GetStringByID(1, KRString(L"d")) == KRString(L"d"));
    EXPECT_EQ(group->GetPartItem(1, KRPartItem(1, 1, 1, 1, 1, 1)), KRPartItem(1, 1, 1, 1, 1, 1));
    // Six reads of a value of another type make six reports, one each.
    EXPECT_EQ(lptest::AssertLines(capture).size(), 6u);
}

TEST(KRLegacyPropertyGroupAPI, IntArrayReadsIntsAndResultIds)
{
    zvl::ref<KRLegacyPropertyGroupAPI> group(new KRLegacyPropertyGroupAPI);
    group->AddInt(12002, 3, false);
    group->AddInt(1, 100, false);   // another id in between
    group->AddResultID(12002, KRResultID(9, 2), false);
    group->AddInt(12002, 4, false);
    KRIntArray aiValues;
    aiValues.AddGrow(77);   // the output is emptied first
    // An integer gives its value and a result id its first number, so KRResultID(9, 2) becomes 9.
    // The order is that of the list, and the value of id 1 in between is passed over.
    EXPECT_TRUE(group->GetIntArray(12002, &aiValues));
    EXPECT_EQ(Ints(aiValues), (std::vector<int>{3, 9, 4}));

    // An id without values is no failure: the result is true and the output is empty.
    EXPECT_TRUE(group->GetIntArray(555, &aiValues));
    EXPECT_EQ(aiValues.GetNumItems(), 0);

    group->AddString(12002, KRString(L"x"), false);
    group->AddInt(12002, 5, false);
    // Reading stops at the string. The three values before it stay in the output, and the 5 behind
    // it is not reached, so after false the array is incomplete.
    EXPECT_FALSE(group->GetIntArray(12002, &aiValues));
    EXPECT_EQ(Ints(aiValues), (std::vector<int>{3, 9, 4}));

    lptest::ExpectReport([&] { static_cast<void>(group->GetIntArray(12002, nullptr)); }, "Assertion: paiValues");
}

TEST(KRLegacyPropertyGroupAPI, ResultArrayReadsResultIdsAndInts)
{
    zvl::ref<KRLegacyPropertyGroupAPI> group(new KRLegacyPropertyGroupAPI);
    group->AddInt(12010, 3, false);
    group->AddResultID(12010, KRResultID(9, 2), false);
    KRResultIDArray aValues;
    EXPECT_TRUE(group->GetResArray(12010, &aValues));
    ASSERT_EQ(aValues.GetNumItems(), 2);
    // An integer has no second number, so it becomes a result id with -1 in that place.
    EXPECT_EQ(aValues.Get(0), KRResultID(3, -1));
    EXPECT_EQ(aValues.Get(1), KRResultID(9, 2));

    group->AddFloat(12010, 1.0f, false);
    // The float ends the reading, and the two values before it stay in the output.
    EXPECT_FALSE(group->GetResArray(12010, &aValues));
    EXPECT_EQ(aValues.GetNumItems(), 2);
    lptest::ExpectReport([&] { static_cast<void>(group->GetResArray(12010, nullptr)); }, "Assertion: paValues");
}

TEST(KRLegacyPropertyGroupAPI, ArraysAppendOneValuePerElementBehindTheExistingOnes)
{
    zvl::ref<KRLegacyPropertyGroupAPI> group(new KRLegacyPropertyGroupAPI);
    group->AddInt(5, 1, false);
    KRIntArray aiValues;
    aiValues.AssignConsecutive(3, 10);
    // The array form does not replace: the 1 that is already there stays in front of 10, 11 and
    // 12.
    EXPECT_TRUE(group->AddIntArray(5, &aiValues));
    KRIntArray aiRead;
    EXPECT_TRUE(group->GetIntArray(5, &aiRead));
    EXPECT_EQ(Ints(aiRead), (std::vector<int>{1, 10, 11, 12}));

    KRStringArray asValues;
    asValues.AddGrow(KRString(L"a"));
    asValues.AddGrow(KRString(L"b"));
    EXPECT_TRUE(group->AddStringArray(6, &asValues));
    EXPECT_EQ(group->GetNumProperties(6), 2);
    EXPECT_TRUE(group->GetProperty(group->FindProperty(6, 0))->GetString() == KRString(L"a"));
    // The integers take positions 0 to 3, "a" is at 4 and "b" at 5, so a search that starts at 5
    // finds "b".
    EXPECT_TRUE(group->GetProperty(group->FindProperty(6, 5))->GetString() == KRString(L"b"));

    KRResultIDArray aResults;
    aResults.AddGrow(KRResultID(1, 2));
    EXPECT_TRUE(group->AddResArray(7, &aResults));
    EXPECT_EQ(group->GetResultIDByID(7, KR_NO_RESULT_ID), KRResultID(1, 2));

    const int iBefore = group->GetNumProperties();
    KRIntArray aiEmpty;
    // An empty array counts as success although it stores nothing, while a null pointer gives
    // false. Neither changes the number of values.
    EXPECT_TRUE(group->AddIntArray(8, &aiEmpty));
    EXPECT_FALSE(group->AddIntArray(8, nullptr));
    EXPECT_FALSE(group->AddStringArray(8, nullptr));
    EXPECT_FALSE(group->AddResArray(8, nullptr));
    EXPECT_EQ(group->GetNumProperties(), iBefore);
}

TEST(KRLegacyPropertyGroupAPI, ValueLookupsStayInsideTheList)
{
    zvl::ref<KRLegacyPropertyGroupAPI> group(new KRLegacyPropertyGroupAPI);
    group->AddInt(1, 1, false);
    lptest::ExpectReport([&] { group->GetProperty(1); }, "iIndex >= 0 && iIndex < m_apValues.GetSize()");
    // FindProperty reports the id -1, and GetPropertyByID reports a negative id.
    lptest::ExpectReport([&] { group->FindProperty(-1, 0); }, "Assertion: iID != -1");
    lptest::ExpectReport([&] { group->GetPropertyByID(-2); }, "Assertion: iID >= 0");
    lptest::ExpectReport([&] { group->AddCreateProperty(-1, false); }, "iPropertyID != -1");

    krtest::ContinueOnAssert cont;
    EXPECT_EQ(group->GetProperty(-1), nullptr);
    EXPECT_EQ(group->GetProperty(1), nullptr);
    EXPECT_EQ(group->FindProperty(-1, 0), -1);
    // A negative start position is treated as the beginning of the list.
    EXPECT_EQ(group->FindProperty(1, -5), 0);
    EXPECT_EQ(group->GetPropertyByID(-2), nullptr);
    // A value without an id is never stored.
    EXPECT_EQ(group->AddCreateProperty(-1, false), nullptr);
    // The typed adders rely on AddCreateProperty, so the null pointer for id -1 must reach the
    // caller as false and not be written through.
    EXPECT_FALSE(group->AddInt(-1, 4, false));
    EXPECT_EQ(group->GetNumProperties(), 1);
}

TEST(KRLegacyPropertyGroupAPI, FloatColourBecomesTruncatedBytes)
{
    zvl::ref<KRLegacyPropertyGroupAPI> group(new KRLegacyPropertyGroupAPI);
    const float afColor[3] = {0.5f, 1.0f, 0.0f};
    EXPECT_TRUE(group->AddByteColor(1, afColor, false));
    // 0.5 times 255 is 127.5, which is cut to 127 and not rounded to 128.
    EXPECT_EQ(group->GetByteColorByID(1, KRByteColor(9, 9, 9)), KRByteColor(127, 255, 0));

    const float afBad[3] = {1.5f, -0.5f, std::nanf("")};
    lptest::ExpectReport([&] { group->AddByteColor(2, afBad, false); },
                         "(pfColor[0] >= 0.0f) && (pfColor[0] <= 1.0f)");
    // The cast gives the null pointer the type const float*, so that the overload for three floats
    // is called.
    lptest::ExpectReport([&] { group->AddByteColor(2, static_cast<const float*>(nullptr), false); },
                         "Assertion: pfColor");

    krtest::ContinueOnAssert cont;
    logtest::CaptureLogger capture("qln.zvl");
    EXPECT_TRUE(group->AddByteColor(2, afBad, false));
    // Each component is limited on its own: 1.5 gives 255, -0.5 gives 0 and the value that is not
    // a number gives 0. The colour is stored nevertheless.
    EXPECT_EQ(group->GetByteColorByID(2, KRByteColor(9, 9, 9)), KRByteColor(255, 0, 0));
    // One report for each component outside 0 to 1. The comparison with a value that is not a
    // number is false, so it is reported too.
    EXPECT_EQ(lptest::AssertLines(capture).size(), 3u);
}

TEST(KRLegacyPropertyGroupAPI, PointerValuesAreReleasedWithTheirGroup)
{
    int iDestroyed = 0;
    // Starts without a reference of the test's own, so the group's values alone keep the object
    // alive, and pObject must not be used after the inner block.
    lptest::Counted* pObject = new lptest::Counted(&iDestroyed);
    {
        zvl::ref<KRLegacyPropertyGroupAPI> group(new KRLegacyPropertyGroupAPI);
        EXPECT_TRUE(group->AddPointer(1402, pObject, false));
        EXPECT_TRUE(group->AddPointer(1402, pObject, false));
        // Both values hold a reference of their own, although they point to the same object under
        // the same id.
        EXPECT_EQ(pObject->refCount(), 2);
        group->RemoveAllGroupsOfType(0);   // touches no value
        EXPECT_EQ(pObject->refCount(), 2);
    }
    // The object goes when the second value releases it, and only once.
    EXPECT_EQ(iDestroyed, 1);
}

TEST(KRLegacyPropertyGroupAPI, UserPropertyRanges)
{
    const struct
    {
        int id;
        bool user;
    } cases[] = {{15899, false}, {15900, true}, {16000, true}, {16001, false},
                 {49999, false}, {50000, true}, {INT_MAX, true}, {-1, false}, {1002, false}};
    for (const auto& c : cases)
        EXPECT_EQ(KRLegacyPropertyGroupAPI::IsUserProperty(c.id), c.user) << c.id;
}

TEST(KRLegacyPropertyGroupAPI, ChildrenWithoutIdGetTheNextFreeId)
{
    zvl::ref<KRLegacyPropertyGroupAPI> root(NewGroup(KR_CT_VIEW_CASE));
    EXPECT_EQ(root->GetUnusedGroupID(), 0);
    EXPECT_TRUE(root->AddGroup(NewGroup(KR_CT_CUTPLANE)));
    EXPECT_TRUE(root->AddGroup(NewGroup(KR_CT_CUTPLANE)));
    EXPECT_TRUE(root->AddGroup(NewGroup(KR_CT_CUTPLANE, 7)));
    EXPECT_TRUE(root->AddGroup(NewGroup(KR_CT_CUTPLANE)));
    // The third child brought its own id 7, so the fourth gets 8, the largest id plus one. The gap
    // from 2 to 6 is not filled.
    EXPECT_EQ(ChildIDs(*root), (std::vector<int>{0, 1, 7, 8}));
    EXPECT_EQ(root->GetUnusedGroupID(), 9);

    lptest::ExpectReport([&] { root->AddGroup(nullptr); }, "Assertion: pGroup");
    // Four children have the indices 0 to 3, so 4 is the first one outside.
    lptest::ExpectReport([&] { root->GetGroup(4); }, "iIndex >= 0 && iIndex < m_papGroups->GetSize()");
    krtest::ContinueOnAssert cont;
    EXPECT_FALSE(root->AddGroup(nullptr));
    EXPECT_EQ(root->GetGroup(4), nullptr);
    EXPECT_EQ(root->GetGroup(-1), nullptr);
}

// Pins a mended fault: a child id of INT_MAX (ids come from files) left no
// id above it, and "the largest plus one" overflowed.
TEST(KRLegacyPropertyGroupAPI, LargestPossibleChildIdLeavesTheSmallestFreeId)
{
    zvl::ref<KRLegacyPropertyGroupAPI> root(NewGroup(KR_CT_VIEW_CASE));
    root->AddGroup(NewGroup(KR_CT_CUTPLANE, 0));
    root->AddGroup(NewGroup(KR_CT_CUTPLANE, INT_MAX));
    root->AddGroup(NewGroup(KR_CT_CUTPLANE, 1));
    root->AddGroup(NewGroup(KR_CT_CUTPLANE, 3));
    // The ids 0, 1 and 3 are taken and nothing lies above INT_MAX, so the search goes to the
    // smallest gap, which is 2.
    EXPECT_EQ(root->GetUnusedGroupID(), 2);
    root->AddGroup(NewGroup(KR_CT_CUTPLANE));
    // With 2 given away, 0 to 3 are all in use and 4 is next.
    EXPECT_EQ(root->GetUnusedGroupID(), 4);
    EXPECT_EQ(ChildIDs(*root), (std::vector<int>{0, INT_MAX, 1, 3, 2}));
}

// The largest child id is cached; each step below changes it in another way
// and the next free id must follow as if every child were asked again.
TEST(KRLegacyPropertyGroupAPI, NextFreeIdFollowsRemovalsAndLaterIdChanges)
{
    zvl::ref<KRLegacyPropertyGroupAPI> root(NewGroup(KR_CT_VIEW_CASE));
    zvl::ref<KRLegacyPropertyGroupAPI> other(NewGroup(KR_CT_VIEW_CASE));
    // The test holds its own references to cut and part, so both survive being removed and can
    // change their ids afterwards.
    zvl::ref<KRLegacyPropertyGroupAPI> cut(NewGroup(KR_CT_CUTPLANE));
    zvl::ref<KRLegacyPropertyGroupAPI> part(NewGroup(KR_CT_PART_ATTRIBUTES));
    root->AddGroup(NewGroup(KR_CT_VIEW_SETTINGS));   // id 0
    root->AddGroup(cut.get());                        // id 1
    root->AddGroup(part.get());                       // id 2
    // A group may have several parents. The part already has an id, so the second parent does not
    // give it a new one, and a later change must reach both parents.
    other->AddGroup(part.get());                      // keeps id 2
    EXPECT_EQ(root->GetUnusedGroupID(), 3);

    // The steps build on each other and must run in this order. After the second one the root has
    // the ids 0, 10 and 12. When the part then shrinks to 4, the root's largest is 10 and the next
    // id is 11, while the other parent, with the part alone, gives 5.
    const struct
    {
        const char* step;
        std::function<void()> change;
        int iRootNext;
        int iOtherNext;
    } steps[] = {
        {"a child raises its id", [&] { cut->SetID(10); }, 11, 3},
        {"a child of two parents raises its id", [&] { part->SetID(12); }, 13, 13},
        {"the largest id shrinks", [&] { part->SetID(4); }, 11, 5},
        {"the child with the largest id leaves", [&] { root->RemoveAllGroupsOfType(KR_CT_CUTPLANE); }, 5, 5},
        {"a removed child no longer counts", [&] { cut->SetID(40); }, 5, 5},
        {"all children leave", [&] { root->DeleteAllGroups(); }, 0, 5},
        {"a child that left one parent still counts in the other", [&] { part->SetID(7); }, 0, 8},
        {"a child is held twice", [&] { root->AddGroup(part.get()); root->AddGroup(part.get()); }, 8, 8},
        {"one of its two slots is emptied", [&] { other->DeleteAllGroups(); part->SetID(2); }, 3, 0},
    };
    for (const auto& s : steps)
    {
        // Both parents are asked after each step, so that a change meant for one of them also
        // shows when it wrongly touches the other.
        s.change();
        EXPECT_EQ(root->GetUnusedGroupID(), s.iRootNext) << s.step;
        EXPECT_EQ(other->GetUnusedGroupID(), s.iOtherNext) << s.step;
    }

    // A child outliving its parent changes its id without reaching it.
    root = nullptr;
    // The root held the part twice and is gone. The part must have forgotten it completely, or
    // this call would reach a destroyed parent.
    part->SetID(50);
    EXPECT_EQ(part->GetID(), 50);
}

TEST(KRLegacyPropertyGroupAPI, ManyChildrenWithoutIdsGetConsecutiveIds)
{
    // Asking every earlier child at each addition would take about five thousand million steps for
    // this number, so the test also depends on the largest id being kept.
    const int iNumChildren = 100000;
    zvl::ref<KRLegacyPropertyGroupAPI> root(NewGroup(KR_CT_VIEW_CASE));
    for (int i = 0; i < iNumChildren; ++i)
        ASSERT_TRUE(root->AddGroup(NewGroup(KR_CT_CUTPLANE)));
    // Checks 11 samples, from child 0 to child 99730, instead of every child.
    for (int i = 0; i < iNumChildren; i += 9973)
        EXPECT_EQ(root->GetGroup(i)->GetID(), i);
    EXPECT_EQ(root->GetUnusedGroupID(), iNumChildren);
}

TEST(KRLegacyPropertyGroupAPI, FindGroupByIdTypeAndStart)
{
    zvl::ref<KRLegacyPropertyGroupAPI> root(NewGroup(KR_CT_VIEW_CASE));
    root->AddGroup(NewGroup(KR_CT_VIEW_SETTINGS));   // id 0
    root->AddGroup(NewGroup(KR_CT_CUTPLANE));        // id 1
    root->AddGroup(NewGroup(KR_CT_PART_ATTRIBUTES)); // id 2
    root->AddGroup(NewGroup(KR_CT_CUTPLANE));        // id 3

    // -1 leaves the id open, so only the class type counts. Starting again one behind the last hit
    // visits all groups of a type, here 1 and then 3.
    const int iFirst = root->FindGroup(-1, KR_CT_CUTPLANE, 0);
    EXPECT_EQ(iFirst, 1);
    EXPECT_EQ(root->FindGroup(-1, KR_CT_CUTPLANE, iFirst + 1), 3);
    EXPECT_EQ(root->FindGroup(-1, KR_CT_CUTPLANE, 4), -1);
    EXPECT_EQ(root->FindGroup(2, -1, 0), 2);
    // With both given, both must match: the child with id 2 is no cut plane.
    EXPECT_EQ(root->FindGroup(2, KR_CT_CUTPLANE, 0), -1);
    // A negative start position searches from the first child.
    EXPECT_EQ(root->FindGroup(3, KR_CT_CUTPLANE, -3), 3);

    // With neither an id nor a type there is nothing to search for. This is reported and gives -1,
    // not the first child.
    lptest::ExpectReport([&] { root->FindGroup(-1, -1, 0); }, "iID != -1 || iGroupType != -1");
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(root->FindGroup(-1, -1, 0), -1);
}

TEST(KRLegacyPropertyGroupAPI, ParentHoldsOneReferenceToEachChild)
{
    // Declared before the references so that it is destroyed after them: the kept group still
    // writes to it at the end of the test.
    int iDestroyed = 0;
    zvl::ref<KRLegacyPropertyGroupAPI> root(NewGroup(KR_CT_VIEW_CASE));
    CountedGroup* pKept = new CountedGroup(&iDestroyed);
    pKept->SetClassType(KR_CT_PART_ATTRIBUTES);
    zvl::ref<KRLegacyPropertyGroupAPI> keep(pKept);
    for (int i = 0; i < 2; ++i)
    {
        CountedGroup* pPart = new CountedGroup(&iDestroyed);
        pPart->SetClassType(KR_CT_PART_ATTRIBUTES);
        root->AddGroup(pPart);
        CountedGroup* pCut = new CountedGroup(&iDestroyed);
        pCut->SetClassType(KR_CT_CUTPLANE);
        root->AddGroup(pCut);
    }
    root->AddGroup(pKept);
    // One reference comes from keep and one from the parent.
    EXPECT_EQ(pKept->refCount(), 2);

    // The children have the ids 0 to 4, and 0, 2 and 4 are parts. The first two have no other
    // owner and are destroyed; the kept one only loses the parent's reference.
    root->RemoveAllGroupsOfType(KR_CT_PART_ATTRIBUTES);
    EXPECT_EQ(iDestroyed, 2);   // the kept group has a reference of its own
    EXPECT_EQ(pKept->refCount(), 1);
    ASSERT_EQ(root->GetNumGroups(), 2);
    // The cut planes keep their order and their ids; nothing is renumbered after a removal.
    EXPECT_EQ(ChildIDs(*root), (std::vector<int>{1, 3}));

    root->DeleteAllGroups();
    // The two cut planes follow the two parts, which makes four.
    EXPECT_EQ(iDestroyed, 4);
    EXPECT_EQ(root->GetNumGroups(), 0);

    // A tree goes with its root.
    CountedGroup* pChild = new CountedGroup(&iDestroyed);
    pChild->SetClassType(KR_CT_ISO_SURFACE);
    CountedGroup* pGrandChild = new CountedGroup(&iDestroyed);
    pGrandChild->SetClassType(KR_CT_PART_ATTRIBUTES);
    pChild->AddGroup(pGrandChild);
    root->AddGroup(pChild);
    // Releases the last reference to the root, which releases the child, which releases the
    // grandchild: two more, so six. The kept group is not counted because keep still holds it.
    root = nullptr;
    EXPECT_EQ(iDestroyed, 6);
}
