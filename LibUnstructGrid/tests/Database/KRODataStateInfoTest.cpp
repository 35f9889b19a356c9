/*
 * Checks how a state record keeps the ids of its results in six lists, one per kind, where a
 * missing list (null) means something other than an empty one. Setters, adders, copies and the
 * sorting of a mixed id list each have to respect that difference. The kinds are reached through a
 * table of member function pointers, so the same checks run on all six. For the sorting tests the
 * metadata directory decides which kind an id belongs to, and its lists are taken in the same
 * order as the table.
 */
#include "Database/KRODataStateInfo.h"

#include "Database/KRODatabaseMetaData.h"

#include "DatabaseTestSupport.h"
#include "../Foundation/EngineTestRandom.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using dbtest::AddOwned;
using dbtest::Ints;
using dbtest::Narrow;
using dbtest::Vec;
using dbtest::WithID;

namespace {

// The six per-kind lists of a state, in the order of its accessors.
struct Kind
{
    const char* pszName;
    // Pointers to member functions, called on a record as (info.*k.get)(). A null result means
    // that the state has no list of this kind.
    const KRIntArray* (KRDataStateInfo::*get)() const;
    void (KRDataStateInfo::*set)(const KRIntArray*);
    void (KRDataStateInfo::*clear)();
};

// The order is part of the contract: the adder test picks entries by index, and the sorting tests
// pair entry k with list k of the directory.
const Kind KINDS[] = {
    {"scalar", &KRDataStateInfo::GetScalarResultIDs, &KRDataStateInfo::SetScalarResultIDs,
     &KRDataStateInfo::ClearScalarResultIDs},
    {"vector", &KRDataStateInfo::GetVectorResultIDs, &KRDataStateInfo::SetVectorResultIDs,
     &KRDataStateInfo::ClearVectorResultIDs},
    {"displacement", &KRDataStateInfo::GetDisplacementResultIDs, &KRDataStateInfo::SetDisplacementResultIDs,
     &KRDataStateInfo::ClearDisplacementResultIDs},
    {"tensor", &KRDataStateInfo::GetTensorResultIDs, &KRDataStateInfo::SetTensorResultIDs,
     &KRDataStateInfo::ClearTensorResultIDs},
    {"element", &KRDataStateInfo::GetElementResultIDs, &KRDataStateInfo::SetElementResultIDs,
     &KRDataStateInfo::ClearElementResultIDs},
    {"visibility", &KRDataStateInfo::GetVisibilityResultIDs, &KRDataStateInfo::SetVisibilityResultIDs,
     &KRDataStateInfo::ClearVisibilityResultIDs},
};

// The directory's result lists in the same kind order as KINDS.
std::vector<KRDataResultInfoINPArray*> ResultLists(KRDatabaseMetaData& meta)
{
    // The pointers refer to lists inside meta, so they must not be used after it is gone.
    return {&meta.GetScalars(), &meta.GetVectors(),
            &meta.GetDisplacements(), &meta.GetTensors(), &meta.GetElementResults(), &meta.GetVisibilityResults()};
}

// Only the id matters to the sorting tests, since the directory is asked by id; the record keeps
// its other defaults.
void AddResult(KRDataResultInfoINPArray* paList, int iID)
{
    AddOwned(*paList, WithID<KRDataResultInfo>(iID));
}

} // namespace

TEST(KRDataStateInfo, StartsUnsetWithEveryResultListAbsent)
{
    const KRDataStateInfo info;
    EXPECT_EQ(-1, info.GetID());
    EXPECT_EQ(-1, info.GetParentID());
    EXPECT_FALSE(info.GetGroup());
    EXPECT_TRUE(info.GetName().IsNull());
    EXPECT_EQ(0.0, info.GetReferenceValue());
    EXPECT_EQ(KRFEM_REFERENCE_TIME, info.GetReferenceType());
    EXPECT_EQ(0, info.GetModelIDs().GetNumItems());
    EXPECT_EQ(0, info.GetGeometryIDs().GetNumItems());
    for (const Kind& k : KINDS)
        EXPECT_EQ(nullptr, (info.*k.get)()) << k.pszName;
}

TEST(KRDataStateInfo, ResultListSettersDistinguishAbsentFromEmpty)
{
    for (const Kind& k : KINDS)
    {
        SCOPED_TRACE(k.pszName);
        KRDataStateInfo info;
        const KRIntArray aiEmpty;
        (info.*k.set)(&aiEmpty);
        // Stops the test here when the list is missing, because the next line dereferences it.
        ASSERT_NE(nullptr, (info.*k.get)());
        EXPECT_EQ(0, (info.*k.get)()->GetNumItems());

        // The setter takes the list as it is: the order 4, 2, 4 and the repeated 4 both survive,
        // unlike with the adders, which drop repeats.
        KRIntArray aiIDs = Ints({4, 2, 4});
        (info.*k.set)(&aiIDs);
        aiIDs.Set(0, 99);   // the state holds its own copy
        EXPECT_EQ((std::vector<int>{4, 2, 4}), Vec((info.*k.get)()));

        (info.*k.set)((info.*k.get)());   // its own list: unchanged
        // Passing the state its own list is the hard case for a setter: one that released the old
        // list before copying would read freed memory.
        EXPECT_EQ((std::vector<int>{4, 2, 4}), Vec((info.*k.get)()));

        (info.*k.set)(nullptr);
        EXPECT_EQ(nullptr, (info.*k.get)());

        (info.*k.set)(&aiEmpty);
        (info.*k.clear)();
        EXPECT_EQ(nullptr, (info.*k.get)());
        // Looking at all six kinds shows that the calls for this kind left nothing behind in the
        // list of another one.
        for (const Kind& other : KINDS)
            EXPECT_EQ(nullptr, (info.*other.get)()) << other.pszName;
    }
}

TEST(KRDataStateInfo, AddersAppendEachIdOnce)
{
    struct Adder
    {
        const Kind& kind;
        void (KRDataStateInfo::*add)(int);
        // Text expected in the assertion message when the list is absent; it names the member, so
        // an adder tied to the wrong list is noticed.
        const char* pszMember;
    };
    const Adder adders[] = {{KINDS[0], &KRDataStateInfo::AddScalarResultID, "m_paiScalarResultIDs"},
                            {KINDS[1], &KRDataStateInfo::AddVectorResultID, "m_paiVectorResultIDs"},
                            {KINDS[2], &KRDataStateInfo::AddDisplacementResultID, "m_paiDisplacementResultIDs"},
                            {KINDS[3], &KRDataStateInfo::AddTensorResultID, "m_paiTensorResultIDs"}};
    for (const Adder& a : adders)
    {
        SCOPED_TRACE(a.kind.pszName);
        KRDataStateInfo info;
        krtest::ExpectAssert([&] { (info.*a.add)(5); }, a.pszMember);
        {
            // The inner block limits the guard to this one call, so assertions count again for the
            // adds that follow.
            krtest::ContinueOnAssert cont;
            (info.*a.add)(5);
        }
        EXPECT_EQ(nullptr, (info.*a.kind.get)());   // an absent list stays absent

        const KRIntArray aiEmpty;
        (info.*a.kind.set)(&aiEmpty);
        (info.*a.add)(5);
        (info.*a.add)(7);
        (info.*a.add)(5);
        // The adds were 5, 7 and 5; the last one finds 5 already present and changes nothing.
        EXPECT_EQ((std::vector<int>{5, 7}), Vec((info.*a.kind.get)()));
    }
}

TEST(KRDataStateInfo, ReferenceTypeTexts)
{
    struct Case
    {
        int iType;
        const char* pszText;
    };
    // Values outside the three known types give a null string, not an empty one or a fallback such
    // as "Time".
    const Case cases[] = {{0, "Time"}, {1, "Frequency"}, {2, "Load case"}, {3, "<null>"}, {-1, "<null>"}};
    for (const Case& c : cases)
    {
        KRDataStateInfo info;
        info.SetReferenceType(static_cast<KRFEMReferenceType>(c.iType));
        EXPECT_EQ(c.pszText, Narrow(info.GetReferenceTypeAsString())) << c.iType;
    }
}

TEST(KRDataStateInfo, CopiesOwnTheirResultLists)
{
    KRDataStateInfo source;
    source.SetID(3);
    source.SetParentID(1);
    source.SetGroup(true);
    source.SetName(KRString(L"t = 0.5"));
    source.SetReferenceValue(0.5);
    source.SetReferenceType(KRFEM_REFERENCE_LOAD_CASE);
    const KRIntArray aiScalars = Ints({1, 2});
    source.SetScalarResultIDs(&aiScalars);
    source.SetModelIDs(Ints({10, 11}));
    source.SetGeometryIDs(Ints({20, 21}));

    KRDataStateInfo copy(source);
    EXPECT_EQ(3, copy.GetID());
    EXPECT_EQ(1, copy.GetParentID());
    EXPECT_TRUE(copy.GetGroup());
    EXPECT_EQ("t = 0.5", Narrow(copy.GetName()));
    EXPECT_EQ(0.5, copy.GetReferenceValue());
    EXPECT_EQ(KRFEM_REFERENCE_LOAD_CASE, copy.GetReferenceType());
    EXPECT_EQ((std::vector<int>{10, 11}), Vec(copy.GetModelIDs()));
    EXPECT_EQ((std::vector<int>{20, 21}), Vec(copy.GetGeometryIDs()));
    ASSERT_NE(nullptr, copy.GetScalarResultIDs());
    // Different addresses show that the list was duplicated; with a shared pointer, the add below
    // would change the source and both records would release the same list.
    EXPECT_NE(source.GetScalarResultIDs(), copy.GetScalarResultIDs());
    EXPECT_EQ(nullptr, copy.GetVectorResultIDs());
    copy.AddScalarResultID(3);
    EXPECT_EQ((std::vector<int>{1, 2}), Vec(source.GetScalarResultIDs()));

    // Assignment makes a list the source lacks absent in the target.
    KRDataStateInfo target;
    // The target starts with a list that the source does not have, so an assignment that copied
    // only the lists present would leave the 8 behind.
    const KRIntArray aiVectors = Ints({8});
    target.SetVectorResultIDs(&aiVectors);
    target = source;
    EXPECT_EQ(nullptr, target.GetVectorResultIDs());
    EXPECT_EQ((std::vector<int>{1, 2}), Vec(target.GetScalarResultIDs()));
    // The reference makes the assignment operator receive its own object, where releasing the
    // lists before copying them would lose them.
    const KRDataStateInfo& self = target;
    target = self;   // self-assignment keeps everything
    EXPECT_EQ((std::vector<int>{1, 2}), Vec(target.GetScalarResultIDs()));
}

TEST(KRDataStateInfo, SortsMixedResultIdsByKind)
{
    KRDatabaseMetaData meta;
    const std::vector<KRDataResultInfoINPArray*> lists = ResultLists(meta);
    // Ids 3 to 8 go one to each kind, so the list in which an id ends up tells which kind was
    // chosen.
    for (int k = 0; k < 6; ++k)
        AddResult(lists[k], 3 + k);   // scalar 3, vector 4, ..., visibility 8

    KRDataStateInfo info;
    // The ids are out of order and 3 appears twice, so neither sorted input nor unique ids can be
    // taken for granted by the sorting.
    const KRIntArray aiIDs = Ints({8, 3, 4, 3, 5, 6, 7});
    info.SetResultIDs(&meta, &aiIDs);
    EXPECT_EQ((std::vector<int>{3, 3}), Vec(info.GetScalarResultIDs()));   // duplicates kept
    EXPECT_EQ((std::vector<int>{4}), Vec(info.GetVectorResultIDs()));
    EXPECT_EQ((std::vector<int>{5}), Vec(info.GetDisplacementResultIDs()));
    EXPECT_EQ((std::vector<int>{6}), Vec(info.GetTensorResultIDs()));
    EXPECT_EQ((std::vector<int>{7}), Vec(info.GetElementResultIDs()));
    EXPECT_EQ((std::vector<int>{8}), Vec(info.GetVisibilityResultIDs()));

    // Only scalars named: the other five lists become present and empty.
    const KRIntArray aiScalars = Ints({3, 3});
    info.SetResultIDs(&meta, &aiScalars);
    EXPECT_EQ((std::vector<int>{3, 3}), Vec(info.GetScalarResultIDs()));
    for (const Kind& k : KINDS)
    {
        ASSERT_NE(nullptr, (info.*k.get)()) << k.pszName;
        // Member function pointers can be compared, which here leaves out the one kind that does
        // hold ids.
        if (k.get != &KRDataStateInfo::GetScalarResultIDs)
        {
            EXPECT_EQ(0, (info.*k.get)()->GetNumItems()) << k.pszName;
        }
    }

    // A null id list makes all six lists absent, whereas the list before it, naming only scalars,
    // left five of them present and empty.
    info.SetResultIDs(&meta, nullptr);
    for (const Kind& k : KINDS)
        EXPECT_EQ(nullptr, (info.*k.get)()) << k.pszName;
}

TEST(KRDataStateInfo, SortingRefusesUnknownAndAmbiguousIds)
{
    KRDatabaseMetaData meta;
    AddResult(&meta.GetScalars(), 1);
    AddResult(&meta.GetScalars(), 9);
    AddResult(&meta.GetVectors(), 9);   // 9 is a scalar and a vector

    KRDataStateInfo info;
    // The directory is required even when there are no ids to look up.
    krtest::ExpectAssert([&] { info.SetResultIDs(nullptr, nullptr); }, "pDBMeta");
    // The known id 1 stands before the unknown 42, so the null check after the call also shows
    // that nothing is stored while the list is still being worked through.
    const KRIntArray aiUnknown = Ints({1, 42});
    krtest::ExpectAssert([&] { info.SetResultIDs(&meta, &aiUnknown); }, "pScl || pVec || pDis || pTns || pElm || pVis");
    EXPECT_EQ(nullptr, info.GetScalarResultIDs());   // a refused call changes nothing
    const KRIntArray aiAmbiguous = Ints({9});
    // Id 9 is found in two kinds, which makes the count 2 where exactly 1 is demanded.
    krtest::ExpectAssert([&] { info.SetResultIDs(&meta, &aiAmbiguous); }, "iNumCat == 1");

    krtest::ContinueOnAssert cont;
    info.SetResultIDs(&meta, &aiUnknown);   // the unknown id is dropped
    EXPECT_EQ((std::vector<int>{1}), Vec(info.GetScalarResultIDs()));
    info.SetResultIDs(&meta, &aiAmbiguous);   // the first kind that knows it wins
    EXPECT_EQ((std::vector<int>{9}), Vec(info.GetScalarResultIDs()));
    // The vector list is present but empty: the id went to the scalars alone, and the call still
    // created the other lists.
    EXPECT_EQ(0, info.GetVectorResultIDs()->GetNumItems());
}

TEST(KRDataStateInfo, SortingMatchesALookupPerIdOnLargeDirectories)
{
    // Ids spread over the six kinds at random, some kinds holding an id
    // twice; the state's lists must be what a look-up of each id in the
    // directory's lists gives.
    krtest::Lcg rng(7);
    KRDatabaseMetaData meta;
    const std::vector<KRDataResultInfoINPArray*> lists = ResultLists(meta);
    for (int iID = 0; iID < 600; ++iID)
    {
        // For values from -1 to 1 the product runs from 0 to 6, and the remainder brings a 6 back
        // to 0. A value of 0.2, for example, gives 3.6 and so index 3, the tensors.
        const int k = static_cast<int>((rng.Next() + 1.0) * 3.0) % 6;
        AddResult(lists[k], iID);
        // Every 17th id, beginning with 0, is entered twice in the same kind. That must not count
        // as ambiguous, since only an id found in different kinds is refused.
        if (iID % 17 == 0)
            AddResult(lists[k], iID);
    }
    KRIntArray aiIDs;
    // 2000 draws from 600 ids make repeats certain, so the comparison also covers duplicates and
    // their order.
    for (int i = 0; i < 2000; ++i)
        aiIDs.AddGrow(static_cast<int>((rng.Next() + 1.0) * 300.0) % 600);

    KRDataStateInfo info;
    info.SetResultIDs(&meta, &aiIDs);
    std::vector<int> expected[6];
    for (int i = 0; i < aiIDs.GetNumItems(); ++i)
    {
        const int iID = aiIDs.Get(i);
        // The plain reference method: ask the kinds in order and take the first that knows the id.
        // Ids are appended in input order, so the lists must agree in order as well as in content.
        for (int k = 0; k < 6; ++k)
            if (lists[k]->GetByID(iID))
            {
                expected[k].push_back(iID);
                break;
            }
    }
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(expected[k], Vec((info.*KINDS[k].get)())) << KINDS[k].pszName;
}
