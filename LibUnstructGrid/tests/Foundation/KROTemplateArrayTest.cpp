/*
 * Checks the array templates for growth, element lifetime, bad indexes and lookup by id or name.
 * ProbeArray opens up the slot count, and ArrayCounted tallies constructions and destructions to
 * show which slots hold live objects. For the owning arrays, PlainItem and CountedItem add to a
 * counter in the test when they are destroyed, so deletes by the array and by the test can be told
 * apart. Those counters are declared outside the array's scope, because the array's destructor
 * still writes to them. The throw checks need asserts to throw, so a ContinueOnAssert guard comes
 * last in its scope.
 */
#include "Foundation/KROTemplateArray.h"
#include "Foundation/KROTemplateIDNameArray.h"

#include "ArrayTestSupport.h"
#include "EngineTestSupport.h"
#include "ExpectAssert.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <stdexcept>
#include <vector>

namespace {

// A deterministic generator for the random list operations.
struct Rng
{
    unsigned long long state;
    // Uniform in [lo, hi].
    int Int(int lo, int hi)
    {
        // Unsigned arithmetic wraps by definition, so the step is the same on every platform. The
        // result uses the upper bits because the low bits of such a generator repeat after short
        // periods. The range must not be empty: Int(0, 3) reduces modulo 4 and gives 0 to 3.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return lo + static_cast<int>((state >> 33) % static_cast<unsigned long long>(hi - lo + 1));
    }
};

// Exposes the slot count the growth rule produces.
template <class T>
struct ProbeArray : KROArray<T, T>
{
    // The base class depends on T, so its members have to be reached through this->; the plain
    // names would not be looked up there.
    int Slots() const { return this->m_nMaxSize; }
    bool HasBuffer() const { return this->m_pData != nullptr; }
};

// An element class that counts its constructions and destructions.
struct ArrayCounted
{
    static int s_iConstructed;
    static int s_iDestructed;
    // The value 7 marks a default-constructed element, so a test can tell a freshly built slot
    // from one with old contents.
    int iValue = 7;
    ArrayCounted() { ++s_iConstructed; }
    ArrayCounted(const ArrayCounted& other) : iValue(other.iValue) { ++s_iConstructed; }
    // Assignment neither creates nor ends an object, so it leaves both counters alone.
    ArrayCounted& operator=(const ArrayCounted&) = default;
    ~ArrayCounted() { ++s_iDestructed; }
    static void Reset() { s_iConstructed = s_iDestructed = 0; }
    static int Alive() { return s_iConstructed - s_iDestructed; }
};
int ArrayCounted::s_iConstructed = 0;
int ArrayCounted::s_iDestructed = 0;

TEST(KROArray, GrowthFollowsTheStepRule)
{
    ProbeArray<int> a;
    // Collects the distinct slot counts in order. With 41 slots full the step is 41 / 8 = 5,
    // giving 46, then 46 / 8 = 5 for 51, 51 / 8 = 6 for 57 and 57 / 8 = 7 for 64.
    std::vector<int> aiSlots;
    for (int i = 0; i < 60; ++i)
    {
        EXPECT_EQ(i, a.Add(i));
        if (aiSlots.empty() || aiSlots.back() != a.Slots())
            aiSlots.push_back(a.Slots());
    }
    // Step 4 up to 40 elements, then an eighth of the size.
    EXPECT_EQ((std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64}), aiSlots);
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(i, a[i]);

    ProbeArray<int> b;
    // A first SetSize allocates exactly what is asked. The Add after it needs an eleventh slot and
    // grows by the step of 4, to 14.
    b.SetSize(10);
    EXPECT_EQ(10, b.Slots());
    b.Add(1);
    EXPECT_EQ(14, b.Slots());

    ProbeArray<int> c;
    // The second argument is a growth step that the array keeps: SetSize(6) then gives 5 + 100 =
    // 105 slots. A request for 300 lies beyond 105 + 100, so exactly 300 are taken.
    c.SetSize(5, 100);
    c.SetSize(6);
    EXPECT_EQ(105, c.Slots());
    c.SetSize(300);
    EXPECT_EQ(300, c.Slots());
    c.SetSize(10);
    EXPECT_EQ(300, c.Slots()) << "removals keep the capacity";
    // Size 0 is the one shrink that gives the buffer back; the cut to 10 above kept its 300 slots.
    c.SetSize(0);
    EXPECT_FALSE(c.HasBuffer());
    EXPECT_EQ(0, c.Slots());
}

TEST(KROArray, ManyAddsKeepEveryValue)
{
    KROArray<int, int> a;
    // Growth by an eighth means roughly a hundred reallocations for this count, where a fixed step
    // of 4 would need half a million. The largest value stored, 5999997, fits an int.
    const int n = 2000000;
    for (int i = 0; i < n; ++i)
        a.Add(i * 3);
    ASSERT_EQ(n, a.GetSize());
    long long sum = 0;
    for (int i = 0; i < n; ++i)
        sum += a[i] - i * 3;
    EXPECT_EQ(0, sum);
}

// Random inserts and removes against a reference vector.
TEST(KROArray, InsertAndRemoveMatchAReferenceList)
{
    // The fixed seed makes a failing sequence repeat exactly.
    Rng rng{17};
    KROArray<int, int> a;
    std::vector<int> ref;
    for (int step = 0; step < 3000; ++step)
    {
        const int iOp = rng.Int(0, 3);
        const int iSize = static_cast<int>(ref.size());
        // An empty list can only be inserted into, because the remove and set branches need at
        // least one valid index.
        if (iOp == 0 || iSize == 0)
        {
            const int iIdx = rng.Int(0, iSize + 3);
            const int iCount = rng.Int(1, 3);
            ASSERT_TRUE(a.InsertAt(iIdx, step, iCount));
            // The index can lie up to 3 past the end. The array fills such a gap itself, but
            // std::vector cannot insert there, so the reference is first padded with the zeros
            // expected in the gap.
            if (iIdx > iSize)
                ref.resize(iIdx, 0);
            ref.insert(ref.begin() + iIdx, iCount, step);
        }
        else if (iOp == 1)
        {
            const int iIdx = rng.Int(0, iSize - 1);
            // The count may be 0, which RemoveAt accepts as a removal of nothing, unlike InsertAt,
            // which refuses a count of 0.
            const int iCount = rng.Int(0, iSize - iIdx);
            a.RemoveAt(iIdx, iCount);
            ref.erase(ref.begin() + iIdx, ref.begin() + iIdx + iCount);
        }
        else if (iOp == 2)
        {
            ASSERT_EQ(iSize, a.Add(-step));
            ref.push_back(-step);
        }
        else
        {
            const int iIdx = rng.Int(0, iSize - 1);
            a.SetAt(iIdx, step);
            ref[iIdx] = step;
        }
        ASSERT_EQ(static_cast<int>(ref.size()), a.GetSize());
    }
    for (int i = 0; i < a.GetSize(); ++i)
        ASSERT_EQ(ref[i], a.GetAt(i)) << i;
}

TEST(KROArray, OnlySlotsInUseAreConstructed)
{
    ArrayCounted::Reset();
    {
        KROArray<ArrayCounted, ArrayCounted> a;
        a.SetSize(3);
        EXPECT_EQ(3, ArrayCounted::Alive());
        a.ElementAt(0).iValue = 1;
        a.ElementAt(2).iValue = 3;
        // Growth moves the elements as bytes: only the new slots are built.
        const int iBuilt = ArrayCounted::s_iConstructed;
        a.SetSize(40);
        EXPECT_EQ(37, ArrayCounted::s_iConstructed - iBuilt);
        EXPECT_EQ(40, ArrayCounted::Alive());
        EXPECT_EQ(1, a[0].iValue);
        EXPECT_EQ(3, a[2].iValue);

        // Shrinking destroys the 38 elements cut off but keeps their slots. The next SetSize must
        // construct new objects in two of them, which is why a[3] shows 7 again.
        a.SetSize(2);
        EXPECT_EQ(2, ArrayCounted::Alive());
        a.SetSize(4);   // within the old capacity: fresh elements
        EXPECT_EQ(4, ArrayCounted::Alive());
        EXPECT_EQ(7, a[3].iValue);

        // The remaining elements move down by one: 1, 7, 7, 7 becomes 7, 7, 7.
        a.RemoveAt(0, 1);
        EXPECT_EQ(3, ArrayCounted::Alive());
        EXPECT_EQ(7, a[0].iValue);

        ArrayCounted c;
        c.iValue = 9;
        ASSERT_TRUE(a.InsertAt(1, c, 2));
        EXPECT_EQ(5, a.GetSize());
        EXPECT_EQ(9, a[1].iValue);
        EXPECT_EQ(9, a[2].iValue);
        // The extra one is the local c, which is alive beside the five elements of the array.
        EXPECT_EQ(5 + 1, ArrayCounted::Alive());
    }
    EXPECT_EQ(0, ArrayCounted::Alive()) << "every element destructed exactly once";
}

TEST(KROArray, InsertBeyondTheEndLeavesNullSlots)
{
    KROArray<int*, int*> a;
    int x = 0;
    a.Add(&x);
    // The array has one element, so inserting two at index 4 gives 4 + 2 = 6, and the skipped
    // slots 1 to 3 must read as null and not as leftover memory.
    ASSERT_TRUE(a.InsertAt(4, &x, 2));
    EXPECT_EQ(6, a.GetSize());
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(nullptr, a[i]);
    EXPECT_EQ(&x, a[4]);
    EXPECT_EQ(&x, a[5]);

    a.RemoveAt(2, 0);
    EXPECT_EQ(6, a.GetSize());

    ProbeArray<int> empty;
    empty.SetSize(0);
    EXPECT_FALSE(empty.HasBuffer());
}

// Pins a mended fault: under the continue action bad indices were read or written after the report.
TEST(KROArray, BadIndexesAreReportedAndHarmless)
{
    KROArray<int, int> a;
    a.Add(5);
    EXPECT_THROW(a.GetAt(1), std::logic_error);
    EXPECT_THROW(a.SetAt(-1, 0), std::logic_error);
    EXPECT_THROW(a.RemoveAt(0, 2), std::logic_error);
    EXPECT_THROW(a.InsertAt(0, 1, 0), std::logic_error);
    EXPECT_THROW(a.SetSize(-1), std::logic_error);

    // From here to the end of the test failed checks continue. Reads then give 0 or a null
    // pointer, writes and removals do nothing, and the calls with a result return false, so the
    // single 5 must survive.
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(0, a.GetAt(3));
    EXPECT_EQ(nullptr, a.GetData(1));
    a.ElementAt(9) = 3;   // goes to a scratch element
    a.SetAt(1, 2);
    a.RemoveAt(1, 1);
    EXPECT_FALSE(a.InsertAt(-1, 1));
    EXPECT_FALSE(a.SetAtGrow(-2, 1));
    ASSERT_EQ(1, a.GetSize());
    EXPECT_EQ(5, a[0]);
}

// The checks report the engine's own condition texts.
TEST(KROArray, AssertionTextsNameTheCondition)
{
    KROArray<int, int> a;
    a.Add(5);
    krtest::ExpectAssert([&] { a.RemoveAt(0, 2); }, "nIndex + nCount <= m_nSize");
    krtest::ExpectAssert([&] { a.GetAt(1); }, "nIndex >= 0 && nIndex < m_nSize");
    // GetData spells its condition with iIndex where GetAt uses nIndex, so the expected texts
    // differ although the rule is the same.
    krtest::ExpectAssert([&] { a.GetData(1); }, "iIndex >= 0 && iIndex < m_nSize");
    krtest::ExpectAssert([&] { a.InsertAt(0, 1, 0); }, "nCount > 0");
    krtest::ExpectAssert([&] { static_cast<void>(a.SetAtGrow(-1, 1)); }, "nIndex >= 0");
    krtest::ExpectAssert([&] { a.SetSize(-1); }, "nNewSize >= 0");
}

// Only a grow-by of 0 is automatic; any other step is taken as given, and a
// negative one leaves the new slot count at the requested size.
TEST(KROArray, NegativeGrowByGivesTheRequestedSize)
{
    ProbeArray<int> a;
    a.SetSize(10);
    // 10 - 3 = 7 slots would be fewer than the 11 requested, so the request wins. The step is
    // kept: for the next Add 11 - 3 = 8 is again too small, and the array gets 12.
    a.SetSize(11, -3);
    EXPECT_EQ(11, a.Slots());
    a.Add(1);
    EXPECT_EQ(12, a.Slots());
}

// ---- owning pointer arrays ----------------------------------------------

struct Owner
{
};

// Element of the owning arrays: ids, a name, a parent, and a tally of its
// destructions shared by the test.
class ItemBase
{
public:
    // pszName may be null, which gives the item a null name. piDestroyed is kept as a pointer, so
    // the counter has to outlive the item.
    ItemBase(std::vector<int> aiIDs, const wchar_t* pszName, int* piDestroyed)
        : m_aiIDs(std::move(aiIDs)), m_sName(pszName), m_piDestroyed(piDestroyed)
    {
    }
    // An item can answer to several ids, so two items in one array may share an id.
    bool FindID(int iID) const
    {
        for (int i : m_aiIDs)
            if (i == iID)
                return true;
        return false;
    }
    const KRString& GetName() const { return m_sName; }
    void Rename(const wchar_t* pszName) { m_sName = pszName; }
    void SetIDs(std::vector<int> aiIDs) { m_aiIDs = std::move(aiIDs); }
    void SetParent(Owner* pParent) { m_pParent = pParent; }
    Owner* Parent() const { return m_pParent; }

protected:
    void CountDestruction() { ++*m_piDestroyed; }

private:
    std::vector<int> m_aiIDs;
    KRString m_sName;
    int* m_piDestroyed;
    Owner* m_pParent = nullptr;
};

class PlainItem : public ItemBase
{
public:
    using ItemBase::ItemBase;
    // ItemBase has no virtual destructor, so the tally depends on the item being deleted as a
    // PlainItem*, the pointer type these arrays hold.
    ~PlainItem() { CountDestruction(); }
};

class CountedItem : public KRRefCountClass, public ItemBase
{
public:
    using ItemBase::ItemBase;
    ~CountedItem() override { CountDestruction(); }
};

using PlainArray = KRAEX<PlainItem*, KRANRC<PlainItem*>, KRADP*, KRANP<PlainItem*, KRADP*>>;
using CountedArray = KRAEX<CountedItem*, KRARC<CountedItem*>, Owner*, KRAP<CountedItem*, Owner*>>;
using PlainIDArray = KRTemplateIPArray_NRP<PlainItem*>;
using PlainNameArray = KRTemplateINPArray_NRP<PlainItem*>;

TEST(KRAEX, PlainOwnerDeletesEachLeavingElementOnce)
{
    int iDestroyed = 0;
    auto make = [&](int id) { return new PlainItem({id}, L"", &iDestroyed); };
    PlainItem* pKept = nullptr;
    {
        PlainArray a;
        for (int i = 0; i < 6; ++i)
            a.Add(make(i));
        // The last argument decides ownership: true lets the array delete the element, false only
        // takes it out of the array and leaves the delete to the caller, as with pKept.
        a.RemoveAt(0, 1, true);
        EXPECT_EQ(1, iDestroyed);
        pKept = a[0];
        a.RemoveAt(0, 1, false);   // handed back alive
        EXPECT_EQ(1, iDestroyed);
        EXPECT_EQ(4, a.GetSize());

        PlainItem* pOld = a[0];
        a.SetAt(0, pOld, true);   // same pointer: nothing happens
        EXPECT_EQ(1, iDestroyed);
        // The element replaced, id 2, is deleted here. With false in the call below, id 3 stays
        // alive and the test deletes it itself.
        a.SetAt(0, make(10), true);
        EXPECT_EQ(2, iDestroyed);
        PlainItem* pReturned = a[1];
        a.SetAt(1, make(11), false);
        EXPECT_EQ(2, iDestroyed);
        delete pReturned;
        EXPECT_EQ(3, iDestroyed);

        // The array holds four elements, so index 5 makes the size 6 and leaves slot 4 null.
        EXPECT_TRUE(a.SetAtGrow(5, make(12), true));   // beyond the end: nothing released
        EXPECT_EQ(3, iDestroyed);
        EXPECT_EQ(6, a.GetSize());
        EXPECT_EQ(nullptr, a[4]);

        // The three slots cut off are id 5, the null slot and id 12, so two deletes take the count
        // from 3 to 5.
        a.SetSize(3);   // cuts off three elements, one of them a null slot
        EXPECT_EQ(5, iDestroyed);
        a.SetSize(5);   // grown slots are null
        EXPECT_EQ(nullptr, a[4]);

        // Pins a mended fault: one plain-owned element in several slots was deleted twice.
        PlainItem* pTwice = make(20);
        // A plain owner deletes once per slot, so one pointer must not fill two slots. The refused
        // call leaves the size alone and pTwice with the test. Null may be repeated, since there
        // is nothing to delete.
        EXPECT_THROW(a.InsertAt(0, pTwice, 2), std::logic_error);
        EXPECT_EQ(5, a.GetSize());
        EXPECT_TRUE(a.InsertAt(0, pTwice, 1));
        EXPECT_TRUE(a.InsertAt(1, nullptr, 3));
        EXPECT_EQ(9, a.GetSize());
    }
    // Destruction deletes the remaining four (pTwice and three of the array).
    EXPECT_EQ(9, iDestroyed);
    delete pKept;
    EXPECT_EQ(10, iDestroyed);
}

TEST(KRAEX, CountedOwnerHoldsOneReferencePerSlot)
{
    int iDestroyed = 0;
    Owner owner;
    CountedItem* pA = new CountedItem({1}, L"a", &iDestroyed);
    CountedItem* pB = new CountedItem({2}, L"b", &iDestroyed);
    // A new item starts with a count of 0. This reference keeps pA alive after the array has let
    // go of it, so its count can still be read.
    pA->addRef();   // the test's own reference
    {
        CountedArray a;
        a.SetParent(&owner);
        a.Add(pA);
        EXPECT_EQ(2, pA->refCount());
        EXPECT_EQ(&owner, pA->Parent());

        a.SetAt(0, pA, true);
        EXPECT_EQ(2, pA->refCount()) << "the pointer already stored changes no count";
        a.SetAt(0, pB, true);
        EXPECT_EQ(1, pA->refCount());
        EXPECT_EQ(1, pB->refCount());
        EXPECT_EQ(nullptr, pB->Parent()) << "SetAt gives no parent";

        // Three slots take three references: 1 + 3 = 4. Removing two with release brings the count
        // back to 2.
        ASSERT_TRUE(a.InsertAt(0, pA, 3));
        EXPECT_EQ(4, pA->refCount());
        a.RemoveAt(0, 2, true);
        EXPECT_EQ(2, pA->refCount());
        // The slot goes but its reference does not, so the count stays at 2 until the release
        // below gives up the one taken over.
        a.RemoveAt(0, 1, false);   // the caller takes over that reference
        EXPECT_EQ(2, pA->refCount());
        pA->release();
        EXPECT_EQ(0, iDestroyed);
    }
    // The array's destruction released pB's only reference; pA lives on.
    EXPECT_EQ(1, iDestroyed);
    EXPECT_EQ(1, pA->refCount());
    pA->release();
    EXPECT_EQ(2, iDestroyed);
}

// A bad index on an owning array is reported with the array's own condition
// and leaves every reference count as it was.
// Pins a mended fault: under the continue action bad indices were read or written after the report.
TEST(KRAEX, BadIndexesTakeAndReleaseNothing)
{
    int iDestroyed = 0;
    Owner owner;
    CountedItem* pA = new CountedItem({1}, L"a", &iDestroyed);
    pA->addRef();
    {
        CountedArray a;
        a.SetParent(&owner);
        a.Add(pA);
        // One reference belongs to the test and one to the slot. The refused calls must leave this
        // at 2, whether the assert throws or continues.
        ASSERT_EQ(2, pA->refCount());
        krtest::ExpectAssert([&] { a.SetAt(1, pA, true); }, "nIndex >= 0 && nIndex < m_nSize");
        krtest::ExpectAssert([&] { a.RemoveAt(0, 2, true); }, "nIndex + nCount <= m_nSize");
        krtest::ExpectAssert([&] { static_cast<void>(a.SetAtGrow(-1, pA, true)); }, "nIndex >= 0");
        krtest::ExpectAssert([&] { a.InsertAt(-1, pA, 1); }, "nIndex >= 0");
        EXPECT_EQ(2, pA->refCount());

        krtest::ContinueOnAssert cont;
        EXPECT_FALSE(a.SetAtGrow(-1, pA, true));
        EXPECT_FALSE(a.InsertAt(0, pA, 0));
        a.RemoveAt(0, 5, true);
        a.SetAt(-1, nullptr, true);
        EXPECT_EQ(1, a.GetSize());
        EXPECT_EQ(2, pA->refCount());
    }
    EXPECT_EQ(1, pA->refCount());
    pA->release();
    EXPECT_EQ(1, iDestroyed);
}

// Pins a mended fault: a refused element kept the reference taken before the parent check.
TEST(KRAEX, ParentPolicies)
{
    int iDestroyed = 0;
    CountedArray withParent;
    CountedItem* pItem = new CountedItem({1}, L"", &iDestroyed);
    pItem->addRef();
    // The parent policy of CountedArray needs a parent before the first element is added. The
    // count of 1 checked further down shows that this refused Add kept no reference.
    EXPECT_THROW(withParent.Add(pItem), std::logic_error) << "no parent given yet";

    Owner owner;
    withParent.SetParent(&owner);
    ASSERT_TRUE(withParent.InsertAt(0, pItem));
    EXPECT_EQ(&owner, pItem->Parent());
    withParent.RemoveAll();
    EXPECT_EQ(&owner, pItem->Parent()) << "a released element keeps its parent";
    EXPECT_EQ(1, pItem->refCount());
    pItem->release();
    EXPECT_EQ(1, iDestroyed);

    PlainArray noParent;
    KRADP dummyParent;
    // The plain arrays have the opposite policy: once a parent is set, Add refuses the element,
    // which then still belongs to the caller and is deleted by the test.
    noParent.SetParent(&dummyParent);
    PlainItem* pPlain = new PlainItem({1}, L"", &iDestroyed);
    EXPECT_THROW(noParent.Add(pPlain), std::logic_error);
    delete pPlain;
    EXPECT_EQ(2, iDestroyed);
}

TEST(KRAIP, FindsByIdAndSurvivesChanges)
{
    int iDestroyed = 0;
    PlainIDArray a;
    for (int id : {4, 2, 9})
        a.Add(new PlainItem({id}, L"", &iDestroyed));
    a.Add(nullptr);
    a.Add(new PlainItem({9, 30}, L"", &iDestroyed));   // answers to two ids

    struct Case
    {
        int iID;
        std::vector<int> aiList;   // empty: whole array
        int iExpected;
    };
    // Slot 3 is null and has to be skipped. A list sets the order of the search: id 9 is held by
    // slots 2 and 4, and the list {4, 2} gives 4 where the whole array gives 2.
    const Case cases[] = {
        {4, {}, 0}, {2, {}, 1}, {9, {}, 2}, {30, {}, 4}, {5, {}, -1}, {-1, {}, -1},
        {9, {4, 2}, 4}, {9, {3, 1}, -1}, {2, {2, 1, 0}, 1},
    };
    for (const Case& c : cases)
    {
        KRIntArray aiList = FromList(c.aiList);
        // A null list pointer means the whole array.
        const KRIntArray* pList = c.aiList.empty() ? nullptr : &aiList;
        EXPECT_EQ(c.iExpected, a.FindID(c.iID, pList)) << c.iID;
        PlainItem* pFound = a.GetByID(c.iID, pList);
        EXPECT_EQ(c.iExpected < 0 ? nullptr : a[c.iExpected], pFound);
    }

    EXPECT_FALSE(a.DeleteByID(77));
    EXPECT_EQ(5, a.GetSize());
    // Deletes the first match, slot 2. The null slot moves down to 2 and the item with ids 9 and
    // 30 to 3.
    EXPECT_TRUE(a.DeleteByID(9));
    EXPECT_EQ(1, iDestroyed);
    EXPECT_EQ(3, a.FindID(9)) << "the other element answering to 9";
    // The id changes without a call to the array, so a lookup must not answer from ids remembered
    // earlier.
    a[0]->SetIDs({12});
    EXPECT_EQ(-1, a.FindID(4));
    EXPECT_EQ(0, a.FindID(12));

    const PlainIDArray& constRef = a;
    EXPECT_EQ(a[1], constRef.GetByID(2));

    PlainItem* pNoID = new PlainItem({-1}, L"", &iDestroyed);
    // -1 is the "not found" answer of FindID, and an element that answers to it is refused. The
    // test still owns it and deletes it.
    EXPECT_THROW(a.Add(pNoID), std::logic_error);
    delete pNoID;

    KRIntArray aiBad = FromList({7});
    EXPECT_THROW(a.FindID(2, &aiBad), std::logic_error);
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(-1, a.FindID(2, &aiBad)) << "entries outside the array are skipped";
}

TEST(KRAIP, UnusedIdIsTheSmallestFreeOneBelowTheSize)
{
    struct Case
    {
        std::vector<int> aiIDs;
        int iExpected;
    };
    // With n elements of one id each, the answer lies between 0 and n. It is n when the ids fill 0
    // to n - 1 in whatever order. Larger ids take no candidate away: in {1, 0, 7, 2} the 7 does
    // not matter and 3 is free.
    const Case cases[] = {
        {{0, 1, 3}, 2}, {{0, 1, 2}, 3}, {{2, 1, 0}, 3}, {{5, 6, 7}, 0}, {{}, 0}, {{1, 0, 7, 2}, 3},
    };
    int iDestroyed = 0;
    for (const Case& c : cases)
    {
        PlainIDArray a;
        for (int id : c.aiIDs)
            a.Add(new PlainItem({id}, L"", &iDestroyed));
        EXPECT_EQ(c.iExpected, a.GetUnusedID());
    }

    // Many elements with ids in order, then one gap.
    PlainIDArray big;
    const int n = 20000;
    // The item at 12345 gets id 20005, beyond the size, so its own number is the only gap below
    // 20000.
    for (int i = 0; i < n; ++i)
        big.Add(new PlainItem({i == 12345 ? n + 5 : i}, L"", &iDestroyed));
    EXPECT_EQ(12345, big.GetUnusedID());
}

TEST(KRAINP, FindsByNameFromAStartIndex)
{
    int iDestroyed = 0;
    PlainNameArray a;
    const wchar_t* apszNames[] = {L"Shell", L"Solid", L"shell", L"Shell", L"", L"Beam"};
    for (int i = 0; i < 6; ++i)
        a.Add(new PlainItem({i}, apszNames[i], &iDestroyed));
    a.Add(new PlainItem({6}, nullptr, &iDestroyed));   // null name

    struct Case
    {
        const wchar_t* pszName;
        int iStart;
        std::vector<int> aiList;
        int iExpected;
    };
    // Names compare with case, so "shell" is found at 2 and not at 0. A negative start searches
    // from the beginning. An empty name matches slot 4 and not the null name in slot 6, which only
    // a null string finds.
    const Case cases[] = {
        {L"Shell", 0, {}, 0}, {L"Shell", 1, {}, 3}, {L"shell", 0, {}, 2}, {L"Beam", -3, {}, 5},
        {L"Truss", 0, {}, -1}, {L"Shell", 4, {}, -1}, {L"", 0, {}, 4},
        {L"Shell", 1, {0, 3}, 3},   // the matching entry 0 is below the start
        {L"Shell", 0, {1, 2}, -1},
    };
    for (const Case& c : cases)
    {
        KRIntArray aiList = FromList(c.aiList);
        // The temporary KRString lives until the end of the statement, so its narrow text can
        // still be read while the message is streamed.
        EXPECT_EQ(c.iExpected, a.FindName(c.pszName, c.iStart, c.aiList.empty() ? nullptr : &aiList))
            << static_cast<const char*>(KRString(c.pszName).ShortChar()) << " from " << c.iStart;
    }
    EXPECT_EQ(6, a.FindName(KRString()));

    a[0]->Rename(L"Plate");
    EXPECT_EQ(3, a.FindName(L"Shell"));
    EXPECT_EQ(0, a.FindName(L"Plate"));
    // The first "Shell" was renamed above and this removes the other, so the name is gone; "Beam"
    // moves from 5 to 4.
    a.RemoveAt(3, 1, true);
    EXPECT_EQ(-1, a.FindName(L"Shell"));
    EXPECT_EQ(4, a.FindName(L"Beam"));

    // The name lookup wants its list in ascending order, whereas FindID accepts {4, 2} and follows
    // that order.
    KRIntArray aiUnsorted = FromList({3, 1});
    EXPECT_THROW(a.FindName(L"Beam", 0, &aiUnsorted), std::logic_error);

    // A list entry outside the array is reported by the name lookup itself.
    KRIntArray aiOutside = FromList({1, 40});
    try
    {
        a.FindName(L"Beam", 0, &aiOutside);
        // Reached only if nothing was thrown. ADD_FAILURE records the failure without throwing, so
        // the handler below does not run for it.
        ADD_FAILURE() << "no assertion";
    }
    catch (const std::logic_error& e)
    {
        const std::string sWhat = e.what();
        EXPECT_NE(std::string::npos, sWhat.find("Assertion: iIdx >= 0 && iIdx < this->GetSize()")) << sWhat;
        EXPECT_NE(std::string::npos, sWhat.find("KROTemplateIDNameArray")) << sWhat;
    }
}

TEST(KRAINP, DestructionDeletesEveryElementOnce)
{
    int iDestroyed = 0;
    {
        PlainNameArray a;
        for (int i = 0; i < 100; ++i)
            a.Add(new PlainItem({i}, L"x", &iDestroyed));
        // These 20 are deleted at once and the destructor deletes the other 80; a total other than
        // 100 would mean a leak or a second delete.
        a.RemoveAt(10, 20, true);
        EXPECT_EQ(20, iDestroyed);
    }
    EXPECT_EQ(100, iDestroyed);
}

} // namespace
