/*
 * Checks the containers that hold per-element results: entries of points with scalar or vector
 * values, a part result with slots of such entries, and an outer result with slots of parts.
 * Builder functions make entries with recognisable values, and two readers flatten a part into a
 * list, so that one comparison covers the whole slot layout. Entries are raw pointers that the
 * part takes over and deletes, while parts are shared through reference counts, which the last
 * tests follow step by step. Bad arguments run through ExpectAssert with the expected condition
 * text, or under ContinueOnAssert where the state after the assertion matters.
 */
#include "../Foundation/EngineTestSupport.h"
#include "../Foundation/ExpectAssert.h"
#include "DataModel/KRODataElementResults.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KRORange.h"
#include "zvlRef.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

using krtest::ExpectAssert;

// Passes the values on in the given order with repeats kept, so Remove sees lists such as {1, 3,
// 1, 3} as written.
KRIntArray ElementResultInts(std::vector<int> const& values)
{
    KRIntArray a;
    for (int v : values)
        a.AddGrow(v);
    return a;
}

// A scalar entry whose values are `first`, first + 1, ... (n points).
KRDataElementResult1D* Scalars(int n, float first)
{
    // The caller owns the returned entry until a part takes it through Add1DResult or Set1DResult.
    auto* pEntry = new KRDataElementResult1D;
    for (int i = 0; i < n; ++i)
        pEntry->Add(KRVector(i, 0, 0), first + static_cast<float>(i));
    return pEntry;
}

// All points sit at the origin with one arrow style, because the tests that use these entries look
// only at the vectors. Ownership passes on as with Scalars.
KRDataElementResult3D* Vectors(std::vector<KRVector> const& vectors)
{
    auto* pEntry = new KRDataElementResult3D;
    for (const KRVector& v : vectors)
        pEntry->Add(KRVector(0, 0, 0), v, KR_VECTORTYPE_SYMMETRIC_ARROW);
    return pEntry;
}

// The first value of each scalar slot, or -1 for an empty slot.
std::vector<double> FirstValues(const KRDataPartElementResult& part)
{
    std::vector<double> values;
    for (int i = 0; i < part.GetNum1DResults(); ++i)
    {
        const KRDataElementResult1D* pEntry = part.Get1DResult(i);
        // A slot that holds an entry must have at least one point, as GetResult(0) asserts on an
        // entry without any. The -1 marker is clear only while the test data itself does not start
        // with -1.
        values.push_back(pEntry ? pEntry->GetResult(0) : -1.0);
    }
    return values;
}

// Vector counterpart of FirstValues: the x of the first vector in each slot, or -1 for an empty
// slot.
std::vector<double> FirstVectorX(const KRDataPartElementResult& part)
{
    std::vector<double> values;
    for (int i = 0; i < part.GetNum3DResults(); ++i)
    {
        const KRDataElementResult3D* pEntry = part.Get3DResult(i);
        values.push_back(pEntry ? pEntry->GetResult(0).x : -1.0);
    }
    return values;
}

// Five scalar slots holding 0, 10, 20, 30, 40 and, optionally, five vector
// slots holding x = 0, 1, 2, 3, 4.
zvl::ref<KRDataPartElementResult> FiveSlots(bool bWithVectors)
{
    zvl::ref<KRDataPartElementResult> part = new KRDataPartElementResult;
    for (int i = 0; i < 5; ++i)
    {
        // The value encodes the original slot number, so after a removal the list tells which
        // slots survived. EXPECT_ is needed here because the ASSERT_ macros cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(part->Add1DResult(Scalars(1, 10.0f * static_cast<float>(i))));
        if (bWithVectors)
        {
            EXPECT_TRUE(part->Add3DResult(Vectors({KRVector(i, 0, 0)})));
        }
    }
    return part;
}

} // namespace

TEST(KRDataElementResult1D, HoldsPointsWithValues)
{
    KRDataElementResult1D entry;
    EXPECT_TRUE(entry.GetLocalCoordinates());
    EXPECT_EQ(0, entry.GetNumResults());
    entry.Add(KRVector(1, 2, 3), 0.5f);
    entry.Add(KRVector(4, 5, 6), FLT_MAX);   // undefined in single precision
    ASSERT_EQ(2, entry.GetNumResults());
    EXPECT_EQ(0.5, entry.GetResult(0));
    // The undefined marker must survive the widening from float to double. A plain conversion of
    // FLT_MAX would give about 3.4e38, which a later comparison with DBL_MAX would take for a real
    // value.
    EXPECT_EQ(DBL_MAX, entry.GetResult(1));
    EXPECT_TRUE(entry.GetPosition(1) == KRVector(4, 5, 6));
    entry.SetResult(0, 2.0);
    entry.SetPosition(0, KRVector(7, 7, 7));
    EXPECT_EQ(2.0, entry.GetResult(0));
    EXPECT_TRUE(entry.GetPosition(0) == KRVector(7, 7, 7));

    // The defined value becomes 2 * 3 = 6, while the undefined one must stay exactly DBL_MAX to
    // remain recognisable.
    entry.ScaleValues(3.0, true);
    EXPECT_EQ(6.0, entry.GetResult(0));
    EXPECT_EQ(DBL_MAX, entry.GetResult(1));

    // The two coordinate flags differ before the copy, so the check below proves that Copy carries
    // the flag over. Changing the source afterwards proves that the values are not shared.
    KRDataElementResult1D copy;
    copy.SetLocalCoordinates(true);
    entry.SetLocalCoordinates(false);
    EXPECT_TRUE(copy.Copy(entry));
    entry.SetResult(0, -1.0);
    EXPECT_EQ(6.0, copy.GetResult(0));
    EXPECT_FALSE(copy.GetLocalCoordinates());
    EXPECT_EQ(2, copy.GetNumResults());

    entry.SetNumResults(4);
    EXPECT_EQ(4, entry.GetNumResults());
    entry.SetNumResults(0);
    EXPECT_EQ(0, entry.GetNumResults());
    ExpectAssert([&] { entry.GetResult(0); }, "iIndex < m_iNumItems");
}

TEST(KRDataElementResult3D, HoldsPointsWithVectorsAndArrowStyles)
{
    KRDataElementResult3D entry;
    EXPECT_TRUE(entry.GetLocalCoordinates());
    EXPECT_FALSE(entry.GetLocalResult());
    // Points made by resizing start with the plain arrow style. Point 0 gets no vector in this
    // test, so its vector is never read.
    entry.SetNumResults(3);
    ASSERT_EQ(3, entry.GetNumResults());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(KR_VECTORTYPE_ARROW, entry.GetVectorType(i));

    entry.SetResult(1, KRVector(1, 2, 2));
    entry.SetResult(2, KR_UNDEFINED_VECTOR);
    entry.SetVectorType(1, KR_VECTORTYPE_SYMMETRIC_REVERSE_ARROW);
    entry.Add(KRVector(9, 9, 9), KRVector(0, 0, 1), KR_VECTORTYPE_SYMMETRIC_ARROW);
    ASSERT_EQ(4, entry.GetNumResults());
    EXPECT_EQ(KR_VECTORTYPE_SYMMETRIC_ARROW, entry.GetVectorType(3));
    EXPECT_TRUE(entry.GetPosition(3) == KRVector(9, 9, 9));

    // Scaling doubles (1, 2, 2) to (2, 4, 4) and leaves the undefined vector as it is.
    entry.ScaleValues(2.0f, true);
    EXPECT_TRUE(entry.GetResult(1) == KRVector(2, 4, 4));
    EXPECT_TRUE(entry.GetResult(2) == KR_UNDEFINED_VECTOR);

    KRDataElementResult3D copy;
    entry.SetLocalResult(true);
    entry.SetLocalCoordinates(false);
    EXPECT_TRUE(copy.Copy(entry));
    // Style and vector are both changed in the source after the copy, since each must have been
    // duplicated.
    entry.SetVectorType(1, KR_VECTORTYPE_ARROW);
    entry.SetResult(1, KRVector(0, 0, 0));
    EXPECT_EQ(KR_VECTORTYPE_SYMMETRIC_REVERSE_ARROW, copy.GetVectorType(1));
    EXPECT_TRUE(copy.GetResult(1) == KRVector(2, 4, 4));
    EXPECT_TRUE(copy.GetLocalResult());
    EXPECT_FALSE(copy.GetLocalCoordinates());

    entry.SetNumResults(0);
    EXPECT_EQ(0, entry.GetNumResults());
    ExpectAssert([&] { entry.GetVectorType(0); }, "nIndex >= 0 && nIndex < m_nSize");
}

TEST(KRDataPartElementResult, EmptyResultHasNoSlotsAndLeavesRangesAlone)
{
    const zvl::ref<KRDataPartElementResult> part = new KRDataPartElementResult;
    EXPECT_EQ(0, part->GetNum1DResults());
    EXPECT_EQ(0, part->GetNum3DResults());
    EXPECT_EQ(0, part->GetNum1DResultPoints());
    EXPECT_EQ(0, part->GetNum3DResultPoints());
    // Reading at or past the end gives null, and only a negative index asserts. A null therefore
    // does not tell an empty slot from one that does not exist.
    EXPECT_EQ(nullptr, part->Get1DResult(0));
    EXPECT_EQ(nullptr, part->Get3DResult(3));
    EXPECT_TRUE(part->GetVectorColor() == KRByteColor(255, 255, 255));
    EXPECT_EQ(1.0f, part->GetScalingFactor());

    KRRealRange valid(1.0, 2.0);
    // The return value tells whether the range is valid after the call, not whether the part added
    // anything: with no entries, a valid range gives true and an invalid one false, as below.
    EXPECT_TRUE(part->GetMinMax1D(&valid));
    EXPECT_TRUE(valid == KRRealRange(1.0, 2.0));
    KRRealRange invalid;
    invalid.SetInvalid();
    EXPECT_FALSE(part->GetMinMax3D(&invalid));
    ExpectAssert([&] { part->Get1DResult(-1); }, "iIndex >= 0");
}

TEST(KRDataPartElementResult, FillsSlotsAsReadersDo)
{
    // The const applies to the reference only; the part behind it can still be changed.
    const zvl::ref<KRDataPartElementResult> part = new KRDataPartElementResult;
    EXPECT_TRUE(part->SetNum1DResults(4));
    EXPECT_EQ(nullptr, part->Get1DResult(2));
    KRDataElementResult1D* pEntry = new KRDataElementResult1D;
    // The slot stores the pointer itself, so points added to the entry after this call are counted
    // by the part.
    part->Set1DResult(2, pEntry);
    pEntry->Add(KRVector(0, 0, 0), 1.5f);
    pEntry->Add(KRVector(0, 0, 0), 2.5f);
    // The same entry again is kept, not deleted.
    part->Set1DResult(2, pEntry);
    EXPECT_EQ(pEntry, part->Get1DResult(2));
    EXPECT_EQ(2, part->GetNum1DResultPoints());
    part->Set1DResult(0, Scalars(3, 0.0f));
    // Three points in slot 0 plus two in slot 2; empty slots add nothing.
    EXPECT_EQ(5, part->GetNum1DResultPoints());
    // Overwriting and emptying delete the old entries.
    part->Set1DResult(0, Scalars(1, 0.0f));
    part->Set1DResult(2, nullptr);
    // Only the single point of the new entry in slot 0 is left. pEntry was deleted when slot 2 was
    // emptied and must not be used from here on.
    EXPECT_EQ(1, part->GetNum1DResultPoints());
    EXPECT_EQ(nullptr, part->Get1DResult(4));

    EXPECT_TRUE(part->SetNum3DResults(2));
    part->Set3DResult(1, Vectors({KRVector(3, 4, 0), KRVector(0, 0, 0)}));
    EXPECT_EQ(2, part->GetNum3DResultPoints());
    EXPECT_EQ(0, part->Get3DResult(1)->GetResult(1).x);

    // A bad slot takes nothing: the caller keeps its entry.
    KRDataElementResult1D orphan;
    // The entry lives on the stack, so a part that took it would later delete memory that did not
    // come from new. Index 4 is one past the last slot: reading there gives null, but writing
    // asserts.
    ExpectAssert([&] { part->Set1DResult(4, &orphan); }, "iIndex >= 0 && iIndex < apEntries.GetSize()");
}

TEST(KRDataPartElementResult, ShrinkDeletesCutOffEntries)
{
    const zvl::ref<KRDataPartElementResult> part = FiveSlots(true);
    EXPECT_TRUE(part->SetNum1DResults(2));
    EXPECT_TRUE(part->SetNum3DResults(0));
    EXPECT_EQ((std::vector<double>{0, 10}), FirstValues(*part));
    EXPECT_EQ(0, part->GetNum3DResults());
    // Growing again must give empty slots, not the pointers of the entries deleted by the shrink.
    EXPECT_TRUE(part->SetNum1DResults(4));
    EXPECT_EQ((std::vector<double>{0, 10, -1, -1}), FirstValues(*part));
    // The upper bound in this condition concerns shrinking only, as growing from 2 to 4 has just
    // succeeded. The refused call leaves the count alone.
    ExpectAssert([&] { part->SetNum1DResults(-1); }, "iNumResults >= 0 && iNumResults < m_ap1DResults.GetSize()");
    EXPECT_EQ(4, part->GetNum1DResults());
}

TEST(KRDataPartElementResult, InsertAddsEmptySlotsOnlyToUsedArrays)
{
    const zvl::ref<KRDataPartElementResult> part = new KRDataPartElementResult;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(part->Add1DResult(Scalars(1, static_cast<float>(i))));
    // Two empty slots go in before slot 0 and move the scalars up by two. The vector array has no
    // slots and must stay that way, or it would appear to be in use.
    EXPECT_TRUE(part->Insert(0, 2));
    EXPECT_EQ((std::vector<double>{-1, -1, 0, 1, 2, 3, 4}), FirstValues(*part));
    EXPECT_EQ(0, part->GetNum3DResults());
}

TEST(KRDataPartElementResult, RemoveClosesTheGapsOfEveryUsedArray)
{
    // Lists in any order and with repeats remove the same slots.
    const std::vector<std::vector<int>> lists = {{1, 3}, {3, 1}, {1, 3, 1, 3}};
    for (const auto& list : lists)
    {
        const zvl::ref<KRDataPartElementResult> scalarsOnly = FiveSlots(false);
        // Indices mean slots as they were before the call. Removing 1 and then 3 one after the
        // other without adjusting would drop 10 and 40, leaving 0, 20, 30 instead of 0, 20, 40.
        EXPECT_TRUE(scalarsOnly->Remove(ElementResultInts(list)));
        EXPECT_EQ((std::vector<double>{0, 20, 40}), FirstValues(*scalarsOnly));
        EXPECT_EQ(0, scalarsOnly->GetNum3DResults());

        const zvl::ref<KRDataPartElementResult> both = FiveSlots(true);
        EXPECT_TRUE(both->Remove(ElementResultInts(list)));
        // Both arrays must lose the same slots, so that one index still refers to matching scalar
        // and vector entries.
        EXPECT_EQ((std::vector<double>{0, 20, 40}), FirstValues(*both));
        EXPECT_EQ((std::vector<double>{0, 2, 4}), FirstVectorX(*both));
    }
    const zvl::ref<KRDataPartElementResult> part = FiveSlots(true);
    // An empty list counts as success and changes nothing.
    EXPECT_TRUE(part->Remove(KRIntArray()));
    EXPECT_EQ(5, part->GetNum1DResults());
}

// Mended fault: a removal list that names a slot outside a used array used to
// remove what it could (and walk out of range); now it changes nothing.
TEST(KRDataPartElementResult, RemoveRefusesListsWithBadSlots)
{
    // Each list pairs a bad index with one that is valid in both arrays, so a partial removal
    // would show. The bad ones are 5, past both arrays, -1, and 4, which only the vector array
    // lacks.
    const std::vector<std::vector<int>> lists = {{1, 5}, {-1, 2}, {4, 3}};
    for (const auto& list : lists)
    {
        const zvl::ref<KRDataPartElementResult> part = FiveSlots(true);
        // The vector slots are fewer here: slot 4 exists only as a scalar slot.
        part->SetNum3DResults(4);
        // Lets execution go on past the assertion, so that the return value and the untouched
        // slots can be checked.
        krtest::ContinueOnAssert cont;
        EXPECT_FALSE(part->Remove(ElementResultInts(list)));
        EXPECT_EQ((std::vector<double>{0, 10, 20, 30, 40}), FirstValues(*part));
        EXPECT_EQ((std::vector<double>{0, 1, 2, 3}), FirstVectorX(*part));
    }
}

TEST(KRDataPartElementResult, RangesSkipUndefinedValues)
{
    const zvl::ref<KRDataPartElementResult> part = new KRDataPartElementResult;
    part->SetNum1DResults(3);
    KRDataElementResult1D* pEntry = Scalars(2, -2.0f);   // -2, -1
    pEntry->Add(KRVector(0, 0, 0), 5.0f);
    pEntry->Add(KRVector(0, 0, 0), FLT_MAX);
    part->Set1DResult(2, pEntry);
    KRDataElementResult1D* pUndefined = new KRDataElementResult1D;
    // SetResult needs an existing point, so the entry is sized first. Its only value is undefined,
    // which means the whole entry must add nothing to the range.
    pUndefined->SetNumResults(1);
    pUndefined->SetResult(0, DBL_MAX);
    part->Set1DResult(0, pUndefined);
    KRRealRange range;
    // Starting from an invalid range makes the result depend on the data alone, because
    // GetMinMax1D widens what it is given.
    range.SetInvalid();
    EXPECT_TRUE(part->GetMinMax1D(&range));
    EXPECT_TRUE(range == KRRealRange(-2.0, 5.0));
    // Not reset first: an earlier range is widened.
    KRRealRange wider(-10.0, 0.0);
    EXPECT_TRUE(part->GetMinMax1D(&wider));
    EXPECT_TRUE(wider == KRRealRange(-10.0, 5.0));

    // The range covers vector lengths: (3, 4, 0) gives 5 and (0, 0, 1) gives 1. One undefined
    // component is enough to leave a vector out, as the third one shows.
    EXPECT_TRUE(part->Add3DResult(Vectors({KRVector(3, 4, 0), KR_UNDEFINED_VECTOR, KRVector(DBL_MAX, 0, 0), KRVector(0, 0, 1)})));
    KRRealRange lengths;
    lengths.SetInvalid();
    EXPECT_TRUE(part->GetMinMax3D(&lengths));
    EXPECT_TRUE(lengths == KRRealRange(1.0, 5.0));
    ExpectAssert([&] { static_cast<void>(part->GetMinMax1D(nullptr)); }, "pRange");
}

TEST(KRDataPartElementResult, CopyIsDeepAndKeepsColourAndScaling)
{
    const zvl::ref<KRDataPartElementResult> source = new KRDataPartElementResult;
    source->SetNum1DResults(4);
    // Slot 2 stays empty to show that the copy keeps gaps in place and does not close them up.
    for (int i : {0, 1, 3})
        source->Set1DResult(i, Scalars(2, static_cast<float>(i)));
    EXPECT_TRUE(source->Add3DResult(Vectors({KRVector(7, 0, 0)})));
    source->SetVectorColor(KRByteColor(1, 2, 3));
    source->SetScalingFactor(4.0f);

    // The target starts with five slots of other values, so Copy has to replace its contents and
    // not append. Colour and scaling factor stay the target's own.
    const zvl::ref<KRDataPartElementResult> copy = FiveSlots(true);
    copy->SetScalingFactor(0.5f);
    copy->Copy(*source);
    EXPECT_EQ((std::vector<double>{0, 1, -1, 3}), FirstValues(*copy));
    EXPECT_EQ((std::vector<double>{7}), FirstVectorX(*copy));
    EXPECT_NE(source->Get1DResult(0), copy->Get1DResult(0));
    EXPECT_TRUE(copy->GetVectorColor() == KRByteColor(255, 255, 255));
    EXPECT_EQ(0.5f, copy->GetScalingFactor());

    // Changing one source entry and then deleting all of them must not reach the copy, which owns
    // separate entries.
    source->Get1DResult(1)->SetResult(0, 99.0);
    source->SetNum1DResults(0);
    EXPECT_EQ((std::vector<double>{0, 1, -1, 3}), FirstValues(*copy));
    // Copying onto itself must not clear the slots before reading them: three entries of two
    // points each still give 6.
    copy->Copy(*copy);
    EXPECT_EQ(6, copy->GetNum1DResultPoints());
}

TEST(KRDataElementResult, HoldsOneReferencePerPartSlot)
{
    zvl::ref<KRDataElementResult> result = new KRDataElementResult;
    EXPECT_TRUE(result->GetID() == KR_NO_RESULT_ID);
    result->SetID(KRResultID(5, 1));
    EXPECT_TRUE(result->GetID() == KRResultID(5, 1));

    const zvl::ref<KRDataPartElementResult> a = new KRDataPartElementResult;
    const zvl::ref<KRDataPartElementResult> b = new KRDataPartElementResult;
    EXPECT_TRUE(result->SetNumParts(3));
    EXPECT_EQ(nullptr, result->GetPart(0));
    result->SetPart(0, a.p());
    result->SetPart(0, a.p());
    // One reference is the local variable and one is slot 0. Setting the same part again must not
    // add another.
    EXPECT_EQ(2, a->refCount());
    result->SetPart(2, b.p());
    EXPECT_TRUE(result->AddPart(a.p()));
    EXPECT_EQ(4, result->GetNumParts());
    // The added part lands in slot 3, so a is now held by the variable and slots 0 and 3.
    EXPECT_EQ(3, a->refCount());
    EXPECT_EQ(a.p(), result->GetPart(3));

    result->SetPart(0, b.p());
    EXPECT_EQ(2, a->refCount());
    // Replacing slot 0 releases a there and leaves b held by its variable and slots 0 and 2.
    EXPECT_EQ(3, b->refCount());
    result->SetPart(0, nullptr);
    EXPECT_EQ(2, b->refCount());

    // Shrinking releases the cut-off slots; a holder elsewhere keeps them.
    EXPECT_TRUE(result->SetNumParts(1));
    EXPECT_EQ(1, a->refCount());
    EXPECT_EQ(1, b->refCount());
    EXPECT_TRUE(result->SetNumParts(2));
    result->SetPart(1, b.p());
    // Dropping the last reference to the result destroys it, which must release the part in slot 1
    // and leave only the variable's reference.
    result = nullptr;
    EXPECT_EQ(1, b->refCount());
}

TEST(KRDataElementResult, RefusesBadSlots)
{
    const zvl::ref<KRDataElementResult> result = new KRDataElementResult;
    result->SetNumParts(2);
    const zvl::ref<KRDataPartElementResult> part = new KRDataPartElementResult;
    // Unlike reading an entry slot of a part, reading a part slot past the end asserts.
    ExpectAssert([&] { result->GetPart(2); }, "nIndex >= 0 && nIndex < m_nSize");
    ExpectAssert([&] { result->SetPart(-1, part.p()); }, "iIndex >= 0 && iIndex < m_apParts.GetSize()");
    ExpectAssert([&] { result->SetNumParts(-1); }, "iNumParts >= 0 && iNumParts < m_apParts.GetSize()");
    // The refused SetPart must not have taken a reference, and the refused resize must not have
    // changed the slot count.
    EXPECT_EQ(1, part->refCount());
    EXPECT_EQ(2, result->GetNumParts());
    krtest::ContinueOnAssert cont;
    // When execution continues after the assertion, a bad index yields null and not a read outside
    // the array.
    EXPECT_EQ(nullptr, result->GetPart(-1));
}
