/*
 * Tests the interface that presents several data interfaces as one database with ids of its own.
 * Recording sub-interfaces describe small directories; a merge reads them in the order in which
 * they were added, numbers states and results from 1 and fills the tables between merged and local
 * ids. Requests then carry merged ids, and the tests compare what reaches each sub-interface with
 * the expected local ids. Directories must be set up before the merge that is to use them, and the
 * sub-interfaces must outlive the merged one, which works on the caller's objects.
 */
#include "Database/KRODataInterfaceMerged.h"

#include "DataModel/KRODataDisplacements.h"
#include "DataModel/KRODataValueCollection.h"
#include "DataModel/KRODataVisibilityResult.h"
#include "Database/KRODatabaseMetaData.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMGeometrySpec.h"
#include "Database/KROFEMQuerySpec.h"
#include "Database/KROFEMResultSpec.h"
#include "Database/KROFEMSetSpec.h"
#include "Foundation/KRORange.h"

#include "../Foundation/EngineTestRandom.h"
#include "DatabaseTestSupport.h"
#include "FakeDataInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using dbtest::AddOwned;
using dbtest::Ints;
using dbtest::Narrow;
using dbtest::Vec;
using dbtest::WithID;

namespace {

// A sub-interface describing the directory a test gives it and recording
// every request that reaches it, with the ids and the target object it got.
class SubInterface : public dbtest::FakeDataInterface
{
public:
    // One call as the sub-interface saw it, so both ids are local ones. The target is compared by
    // address, which shows that the caller's own object was passed on.
    struct Request
    {
        std::string sOperation;
        int iStateID;
        int iID;   // result id, or geometry id for geometry
        const void* pTarget;
        bool operator==(const Request& o) const
        {
            return sOperation == o.sOperation && iStateID == o.iStateID && iID == o.iID && pTarget == o.pTarget;
        }
    };
    // The id lists of one sub-query. Their order counts in the comparison, so a test also sees how
    // the merged interface arranged them.
    struct QueryRequest
    {
        std::vector<int> aiStateIDs;
        std::vector<int> aiResultIDs;
        bool operator==(const QueryRequest& o) const
        {
            return aiStateIDs == o.aiStateIDs && aiResultIDs == o.aiResultIDs;
        }
    };

    SubInterface()
    {
        // The lambda holds this, so a SubInterface must stay at its address; the tests keep it as
        // a local, as a member of TwoSources or behind a unique_ptr.
        fillMetaData = [this](KRDatabaseMetaData* pMeta) {
            if (directory)
                directory(*pMeta);
            // The flag is read after the directory was filled, so a failing call still delivers
            // its records.
            return !failMetaData;
        };
    }

    bool GetGeometry(const KRFEMGeometrySpec& spec, KRDataFEMGeometry* pGeometry, KRProgress*,
                     KRError* pError) override
    {
        return Answer("GetGeometry", spec.GetStateID(), spec.GetGeometryID(), pGeometry, pError);
    }
    bool GetScalar(const KRFEMResultSpec& spec, KRDataScalarResult* p, KRProgress*, KRError* pError) override
    {
        return Answer("GetScalar", spec.GetStateID(), spec.GetResultID(), p, pError);
    }
    bool GetVector(const KRFEMResultSpec& spec, KRDataVectorResult* p, KRProgress*, KRError* pError) override
    {
        return Answer("GetVector", spec.GetStateID(), spec.GetResultID(), p, pError);
    }
    bool GetTensor(const KRFEMResultSpec& spec, KRDataTensorResult* p, KRProgress*, KRError* pError) override
    {
        return Answer("GetTensor", spec.GetStateID(), spec.GetResultID(), p, pError);
    }
    // These two name the loaded result by the sub-interface's own id.
    bool GetDisplacement(const KRFEMResultSpec& spec, KRDataDisplacements* p, KRProgress*, KRError* pError) override
    {
        // Done only for a request that will succeed, so a failed load leaves the caller's id
        // alone. The local id written here is what the merged interface has to replace.
        if (p && !failRequests)
            p->SetID(spec.GetResultID());
        return Answer("GetDisplacement", spec.GetStateID(), spec.GetResultID(), p, pError);
    }
    bool GetVisibility(const KRFEMResultSpec& spec, KRDataVisibilityResult* p, KRProgress*, KRError* pError) override
    {
        if (p && !failRequests)
            p->SetID(spec.GetResultID());
        return Answer("GetVisibility", spec.GetStateID(), spec.GetResultID(), p, pError);
    }
    bool GetElementResult(const KRFEMResultSpec& spec, KRDataElementResult* p, KRProgress*, KRError* pError) override
    {
        return Answer("GetElementResult", spec.GetStateID(), spec.GetResultID(), p, pError);
    }
    bool Query(const KRFEMQuerySpec& spec, KRDataValueCollection* pValues, KRProgress* pProgress,
               KRError* pError) override
    {
        // Recorded ahead of the failure check, so a failing sub-query is listed as well.
        queries.push_back({Vec(spec.GetStateIDs()), Vec(spec.GetResultIDs())});
        if (failRequests)
        {
            KRError::SafeSetError(pError, KRError::KR_ERR_READ_FAILED);
            return false;
        }
        // The base fake supplies the values, from which a test can tell in what order the
        // sub-queries were joined.
        return FakeDataInterface::Query(spec, pValues, pProgress, pError);
    }

    // Run each time the directory is asked for, so a test can change what it describes between two
    // merges. It may be left unset, which gives an empty directory.
    std::function<void(KRDatabaseMetaData&)> directory;
    bool failMetaData = false;
    // Fails geometry, result and query requests with a read error; the directory call has its own
    // flag.
    bool failRequests = false;
    std::vector<Request> requests;
    std::vector<QueryRequest> queries;

private:
    // Common end of the geometry and result requests. It records the call first, so failing ones
    // are listed too, and then reports the error. Nothing is read or written through pTarget,
    // which lets tests pass addresses where no real object lives.
    bool Answer(const char* pszOperation, int iStateID, int iID, const void* pTarget, KRError* pError)
    {
        requests.push_back({pszOperation, iStateID, iID, pTarget});
        if (failRequests)
            KRError::SafeSetError(pError, KRError::KR_ERR_READ_FAILED);
        return !failRequests;
    }
};

using Requests = std::vector<SubInterface::Request>;
using IdNames = std::vector<std::pair<int, std::string>>;

// Appends a state and returns it for further settings such as SetGroup; the directory's list owns
// it. A parent id is local to the directory, and -1 stands for no parent.
KRDataStateInfo* AddState(KRDatabaseMetaData& meta, int iID, const char* pszName, int iParentID = -1)
{
    auto p = WithID<KRDataStateInfo>(iID);
    p->SetName(KRString(pszName));
    p->SetParentID(iParentID);
    return AddOwned(meta.GetStates(), std::move(p));
}

// The list is picked by type, so one helper serves all result kinds. Each result gets the node
// mapping because the mapping is part of the comparison: two results made here with the same type
// and name are alike until a test changes one.
KRDataResultInfo* AddResult(KRDatabaseMetaData& meta, KRFEMResultType eType, int iID, const char* pszName)
{
    auto p = WithID<KRDataResultInfo>(iID);
    p->SetName(KRString(pszName));
    p->SetResultType(eType);
    p->SetMappingType(KRFEM_RESMAPPING_NODES);
    return AddOwned(*meta.GetResults(eType), std::move(p));
}

// Names the base by type and local id. The base may come later in the directory or not exist at
// all, and the tests on the order of merging use both cases.
KRDataResultInfo* AddDerived(KRDatabaseMetaData& meta, KRFEMResultType eType, int iID, const char* pszName,
                             KRFEMResultType eBaseType, int iBaseID, KRFEMResultDeriveOperation eOperation)
{
    KRDataResultInfo* p = AddResult(meta, eType, iID, pszName);
    p->SetBaseResultType(eBaseType);
    p->SetBaseResultID(iBaseID);
    p->SetDeriveOperation(eOperation);
    return p;
}

// Pairs ids with names in list order, so one comparison checks numbering, order and count.
IdNames Listed(const KRDataStateInfoINPArray& list)
{
    IdNames v;
    for (int i = 0; i < list.GetSize(); ++i)
        v.emplace_back(list[i]->GetID(), Narrow(list[i]->GetName()));
    return v;
}

IdNames Listed(const KRDataResultInfoINPArray& list)
{
    IdNames v;
    for (int i = 0; i < list.GetSize(); ++i)
        v.emplace_back(list[i]->GetID(), Narrow(list[i]->GetName()));
    return v;
}

// For the merged interface both ids are merged ids. The model id is the same in each request and
// does not appear in the recorded calls.
KRFEMResultSpec ResultRequest(int iStateID, int iResultID)
{
    KRFEMResultSpec spec;
    spec.SetStateID(iStateID);
    spec.SetResultID(iResultID);
    spec.SetModelID(1);
    return spec;
}

// Stands for a caller's result object; the merged interface only passes it on.
template <class T>
T* Target(int iWhich)
{
    // Each T has its own array, and the same T and iWhich give the same address every time, so a
    // recorded target can be compared with a second call. iWhich must lie in 0 to 7. The pointer
    // must not be dereferenced, since no T lives there.
    static unsigned char s_aubTargets[8];
    return reinterpret_cast<T*>(&s_aubTargets[iWhich]);
}

// Two sub-interfaces with states 1 and 2 each.
struct TwoSources
{
    // The first sub-interface is already in place through the initialiser of merged, so b gets
    // index 1. After a merge, states 1 and 2 belong to a, and 3 and 4 are states 1 and 2 of b; the
    // ids in the tests build on this.
    TwoSources()
    {
        a.directory = [](KRDatabaseMetaData& meta) {
            AddState(meta, 1, "a1");
            AddState(meta, 2, "a2");
        };
        b.directory = [](KRDatabaseMetaData& meta) {
            AddState(meta, 1, "b1");
            AddState(meta, 2, "b2");
        };
        merged.AddInterface(&b);
    }

    // Extends each directory by what the test adds.
    void AddToDirectories(const std::function<void(KRDatabaseMetaData&)>& addA,
                          const std::function<void(KRDatabaseMetaData&)>& addB)
    {
        // The present functions are copied because the members are overwritten next; a new
        // function that called the member would call itself. The copies run first, so the
        // additions can reach the two states as entries 0 and 1.
        auto baseA = a.directory;
        auto baseB = b.directory;
        a.directory = [baseA, addA](KRDatabaseMetaData& meta) {
            baseA(meta);
            addA(meta);
        };
        b.directory = [baseB, addB](KRDatabaseMetaData& meta) {
            baseB(meta);
            addB(meta);
        };
    }

    // ASSERT_TRUE returns from this helper only, so the calling test goes on after a failed merge.
    // A changed directory has no effect on meta or the tables before this is called again.
    void Merge()
    {
        ASSERT_TRUE(merged.GetMetaData(&meta, nullptr, nullptr));
    }

    SubInterface a;
    SubInterface b;
    // Declared after a and b because it starts with the address of a; it is also destroyed before
    // both of them.
    KRDataInterfaceMerged merged{&a};
    KRDatabaseMetaData meta;
};

} // namespace

TEST(KRDataInterfaceMerged, IsAMergedFactoryThatOpensNothing)
{
    SubInterface a;
    a.directory = [](KRDatabaseMetaData& meta) { AddState(meta, 1, "a1"); };
    SubInterface b;
    b.directory = [](KRDatabaseMetaData& meta) { AddState(meta, 1, "b1"); };
    KRDataInterfaceMerged merged(&a);
    merged.AddInterface(&b);
    // Set to be found again on the interface that CreateInterface returns.
    merged.SetComputeNodeAverage(false);

    EXPECT_EQ(merged.GetType(), 12345);
    EXPECT_EQ(Narrow(merged.GetInfo().GetInterfaceName()), "Merged Database");
    EXPECT_TRUE(merged.GetInfo().GetFileMasks().IsEmpty());
    // Any list is accepted, even an empty one, so as a factory at the front of a list it would win
    // every choice.
    EXPECT_TRUE(merged.IsDatabase(dbtest::Strings({})));
    EXPECT_TRUE(merged.IsDatabase(dbtest::Strings({"x.krf", "y.unknown"})));

    // Open reports success but calls no sub-interface and leaves the merged one not open, so it
    // cannot be used to open the sub-interfaces.
    EXPECT_TRUE(merged.Open(dbtest::Strings({"x.fake"}), nullptr, nullptr));
    EXPECT_FALSE(merged.IsOpen());
    EXPECT_TRUE(a.calls.empty());
    EXPECT_TRUE(b.calls.empty());

    // A new merged interface over the first sub-interface only.
    const std::unique_ptr<KRDataInterface> pCreated(merged.CreateInterface());
    ASSERT_TRUE(pCreated);
    EXPECT_EQ(pCreated->GetType(), 12345);
    EXPECT_FALSE(pCreated->GetComputeNodeAverage());
    // The cast is needed to ask for the count, since CreateInterface returns the base type; the
    // type check above backs it.
    ASSERT_EQ(static_cast<KRDataInterfaceMerged*>(pCreated.get())->GetNumInterfaces(), 1u);
    KRDatabaseMetaData meta;
    EXPECT_TRUE(pCreated->GetMetaData(&meta, nullptr, nullptr));
    EXPECT_EQ(Listed(meta.GetStates()), (IdNames{{1, "a1"}}));
    EXPECT_TRUE(b.calls.empty());
}

TEST(KRDataInterfaceMerged, NumbersStatesInInterfaceOrderAndReadsGeometryFromTheFirst)
{
    TwoSources s;
    s.AddToDirectories(
        [](KRDatabaseMetaData& meta) {
            AddOwned(meta.GetModels(), WithID<KRDataFEMModelInfo>(1));
            auto pGeometry = std::make_unique<KRDataFEMGeometryInfo>();
            pGeometry->SetGeometryID(10);
            AddOwned(pGeometry->GetParts(), WithID<KRDataFEMPartInfo>(3));
            AddOwned(meta.GetGeometries(), std::move(pGeometry));
            // Entry 1 is a2, which the base directory added before this function ran.
            meta.GetStates()[1]->SetModelIDs(Ints({1}));
            meta.GetStates()[1]->SetGeometryIDs(Ints({10}));
        },
        [](KRDatabaseMetaData& meta) {
            AddOwned(meta.GetModels(), WithID<KRDataFEMModelInfo>(7));
            auto pGeometry = std::make_unique<KRDataFEMGeometryInfo>();
            pGeometry->SetGeometryID(70);
            AddOwned(meta.GetGeometries(), std::move(pGeometry));
            meta.GetStates()[0]->SetReferenceValue(0.5);
        });
    s.Merge();

    EXPECT_EQ(Listed(s.meta.GetStates()), (IdNames{{1, "a1"}, {2, "a2"}, {3, "b1"}, {4, "b2"}}));
    EXPECT_EQ(Vec(s.meta.GetStates()[1]->GetModelIDs()), std::vector<int>{1});
    EXPECT_EQ(Vec(s.meta.GetStates()[1]->GetGeometryIDs()), std::vector<int>{10});
    // Entry 2 is b1, the first state of the second sub-interface, with its reference value carried
    // over.
    EXPECT_DOUBLE_EQ(s.meta.GetStates()[2]->GetReferenceValue(), 0.5);
    // Model 7 and geometry 70 of the second sub-interface are left out, so model and geometry ids
    // need no translation.
    ASSERT_EQ(s.meta.GetModels().GetSize(), 1);
    EXPECT_EQ(s.meta.GetModels()[0]->GetID(), 1);
    ASSERT_EQ(s.meta.GetGeometries().GetSize(), 1);
    EXPECT_EQ(Vec(s.meta.GetGeometries()[0]->GetGeometryIDs()), std::vector<int>{10});
    EXPECT_EQ(s.meta.GetGeometries()[0]->GetParts().GetSize(), 1);

    // State 3 is the second sub-interface's state 1; its geometry comes from
    // the first sub-interface under that local id.
    KRFEMGeometrySpec spec;
    spec.SetStateID(3);
    spec.SetGeometryID(10);
    KRDataFEMGeometry* pGeometry = Target<KRDataFEMGeometry>(0);
    EXPECT_TRUE(s.merged.GetGeometry(spec, pGeometry, nullptr, nullptr));
    // There is no state 9, so this request is refused without a call, and the list checked below
    // still holds the earlier request alone.
    spec.SetStateID(9);
    EXPECT_FALSE(s.merged.GetGeometry(spec, pGeometry, nullptr, nullptr));
    EXPECT_EQ(s.a.requests, (Requests{{"GetGeometry", 1, 10, pGeometry}}));
    EXPECT_TRUE(s.b.requests.empty());

    s.a.failRequests = true;
    KRError error;
    spec.SetStateID(2);
    EXPECT_FALSE(s.merged.GetGeometry(spec, pGeometry, nullptr, &error));
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_READ_FAILED);
}

TEST(KRDataInterfaceMerged, MergesResultsAlikeInEveryComparedProperty)
{
    // One difference between two scalars named Stress, and the number of merged entries the two
    // should give: 1 if they share an entry, 2 if each has its own.
    struct Case
    {
        const char* pszWhat;
        std::function<void(KRDataResultInfo*)> change;   // of the second sub-interface's result
        int nMerged;
    };
    // Returns a change that sets one attribute. The inner lambda copies the pointers and not the
    // texts, which is enough for the string literals passed here.
    const auto attribute = [](const wchar_t* pszName, const wchar_t* pszValue) {
        return [=](KRDataResultInfo* p) { p->SetAttribute(KRString(pszName), KRString(pszValue)); };
    };
    // A missing section name counts as an empty one, yet a null nature differs from an empty one.
    // Id string, unit and model ids take no part in the comparison, so they may differ between
    // merged results.
    const std::vector<Case> cases = {
        {"alike", [](KRDataResultInfo*) {}, 1},
        {"another id string, unit attribute and models", [](KRDataResultInfo* p) {
             p->SetIDString(KRString("OTHER"));
             p->SetAttribute(KRString(L"Unit"), KRString(L"MPa"));
             p->GetModelIDs().AddGrow(4);
         }, 1},
        {"another name", [](KRDataResultInfo* p) { p->SetName(KRString("Pressure")); }, 2},
        {"another section name", attribute(L"Section Name", L"bottom"), 2},
        {"a section name only here", attribute(L"Section Name", L""), 1},
        {"rotational components", attribute(L"Rotational Components", L"yes"), 2},
        {"another nature", [](KRDataResultInfo* p) { p->SetNature(KRString("nodal")); }, 2},
        {"a null nature beside an empty one", [](KRDataResultInfo* p) { p->SetNature(KRString()); }, 2},
        {"another mapping", [](KRDataResultInfo* p) { p->SetMappingType(KRFEM_RESMAPPING_ELEMENT); }, 2},
        {"another base type", [](KRDataResultInfo* p) { p->SetBaseResultType(KRFEM_RESTYPE_TENSOR); }, 2},
        {"another derive operation",
         [](KRDataResultInfo* p) { p->SetDeriveOperation(KRFEM_DERIVE_X); }, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        TwoSources s;
        s.AddToDirectories([](KRDatabaseMetaData& meta) { AddResult(meta, KRFEM_RESTYPE_SCALAR, 3, "Stress"); },
                           [&c](KRDatabaseMetaData& meta) {
                               // Placed before Stress so that it takes merged id 2. Local 8
                               // becomes 2, and local 5 becomes 1 if it joins the first
                               // sub-interface's Stress, or 3 if it does not.
                               AddResult(meta, KRFEM_RESTYPE_SCALAR, 8, "Other");
                               c.change(AddResult(meta, KRFEM_RESTYPE_SCALAR, 5, "Stress"));
                           });
        s.Merge();
        const int iSecondID = c.nMerged == 1 ? 1 : 3;
        // Other adds one entry to those of Stress: 2 scalars when the two are merged, 3 when they
        // stay apart.
        ASSERT_EQ(s.meta.GetScalars().GetSize(), c.nMerged + 1);
        EXPECT_EQ(s.merged.GetLocalResultID(0, KRFEM_RESTYPE_SCALAR, 1), 3);
        EXPECT_EQ(s.merged.GetGlobalResultID(1, KRFEM_RESTYPE_SCALAR, 5), iSecondID);
        EXPECT_EQ(s.merged.GetGlobalResultID(1, KRFEM_RESTYPE_SCALAR, 8), 2);

        // Global state 4 is the second sub-interface's state 2.
        EXPECT_TRUE(s.merged.GetScalar(ResultRequest(4, iSecondID), nullptr, nullptr, nullptr));
        // In both outcomes the request arrives with local result 5, because the state decides
        // whose table is used.
        EXPECT_EQ(s.b.requests, (Requests{{"GetScalar", 2, 5, nullptr}}));
        EXPECT_TRUE(s.a.requests.empty());
    }
}

TEST(KRDataInterfaceMerged, ForwardsEachResultKindToTheStatesOwnerWithLocalIds)
{
    struct Kind
    {
        KRFEMResultType eType;
        const char* pszOperation;
        // Each kind has its own result class, so the lambda names the target itself. It must be
        // the same Target call as in pTarget, or the recorded address will not match.
        std::function<bool(KRDataInterface&, const KRFEMResultSpec&, KRError*)> get;
        const void* pTarget;
    };
    const std::vector<Kind> kinds = {
        {KRFEM_RESTYPE_SCALAR, "GetScalar",
         [](KRDataInterface& i, const KRFEMResultSpec& spec, KRError* pError) {
             return i.GetScalar(spec, Target<KRDataScalarResult>(1), nullptr, pError);
         },
         Target<KRDataScalarResult>(1)},
        {KRFEM_RESTYPE_VECTOR, "GetVector",
         [](KRDataInterface& i, const KRFEMResultSpec& spec, KRError* pError) {
             return i.GetVector(spec, Target<KRDataVectorResult>(2), nullptr, pError);
         },
         Target<KRDataVectorResult>(2)},
        {KRFEM_RESTYPE_TENSOR, "GetTensor",
         [](KRDataInterface& i, const KRFEMResultSpec& spec, KRError* pError) {
             return i.GetTensor(spec, Target<KRDataTensorResult>(3), nullptr, pError);
         },
         Target<KRDataTensorResult>(3)},
        {KRFEM_RESTYPE_ELEMENT, "GetElementResult",
         [](KRDataInterface& i, const KRFEMResultSpec& spec, KRError* pError) {
             return i.GetElementResult(spec, Target<KRDataElementResult>(4), nullptr, pError);
         },
         Target<KRDataElementResult>(4)},
    };
    for (const Kind& k : kinds)
    {
        SCOPED_TRACE(k.pszOperation);
        TwoSources s;
        const KRFEMResultType eType = k.eType;
        s.AddToDirectories(
            [eType](KRDatabaseMetaData& meta) {
                // R gets merged id 1 in both sub-interfaces, from local 10 and local 20, and OnlyA
                // gets 2.
                AddResult(meta, eType, 10, "R");
                AddResult(meta, eType, 11, "OnlyA");
            },
            [eType](KRDatabaseMetaData& meta) { AddResult(meta, eType, 20, "R"); });
        s.Merge();

        // State 4 is state 2 of b, and result 1 is its local 20. The next two requests go to a, as
        // state 1 with result 10 and state 2 with result 11.
        EXPECT_TRUE(k.get(s.merged, ResultRequest(4, 1), nullptr));
        EXPECT_TRUE(k.get(s.merged, ResultRequest(1, 1), nullptr));
        EXPECT_TRUE(k.get(s.merged, ResultRequest(2, 2), nullptr));
        EXPECT_EQ(s.a.requests, (Requests{{k.pszOperation, 1, 10, k.pTarget}, {k.pszOperation, 2, 11, k.pTarget}}));
        EXPECT_EQ(s.b.requests, (Requests{{k.pszOperation, 2, 20, k.pTarget}}));

        // Refused without a call: a result the owner lacks, an unknown result
        // id, an unknown state id.
        s.a.requests.clear();
        s.b.requests.clear();
        // State 3 belongs to b, which has no OnlyA; merged result 2 is valid for the states of a
        // only.
        EXPECT_FALSE(k.get(s.merged, ResultRequest(3, 2), nullptr));
        EXPECT_FALSE(k.get(s.merged, ResultRequest(1, 3), nullptr));
        EXPECT_FALSE(k.get(s.merged, ResultRequest(5, 1), nullptr));
        EXPECT_FALSE(k.get(s.merged, ResultRequest(-1, 1), nullptr));
        EXPECT_TRUE(s.a.requests.empty());
        EXPECT_TRUE(s.b.requests.empty());

        // A failing owner's answer and error reach the caller.
        s.b.failRequests = true;
        KRError error;
        EXPECT_FALSE(k.get(s.merged, ResultRequest(3, 1), &error));
        EXPECT_EQ(error.GetError(), KRError::KR_ERR_READ_FAILED);
    }
}

// The database requires a loaded displacement or visibility result to carry
// the id it asked for, so the merged id replaces the sub-interface's own.
TEST(KRDataInterfaceMerged, GivesLoadedDisplacementsAndVisibilityResultsTheMergedId)
{
    struct Kind
    {
        KRFEMResultType eType;
        const char* pszOperation;
        // Loads into a result object whose id starts at -7 and gives its id.
        std::function<bool(KRDataInterface&, const KRFEMResultSpec&, int*)> get;
    };
    const std::vector<Kind> kinds = {
        {KRFEM_RESTYPE_DISPLACEMENT, "GetDisplacement",
         [](KRDataInterface& i, const KRFEMResultSpec& spec, int* piID) {
             KRDataDisplacements result;
             // No id in this test is -7, so finding it afterwards proves that nothing wrote the
             // id.
             result.SetID(-7);
             const bool bLoaded = i.GetDisplacement(spec, &result, nullptr, nullptr);
             *piID = result.GetID();
             return bLoaded;
         }},
        {KRFEM_RESTYPE_VISIBILITY, "GetVisibility",
         [](KRDataInterface& i, const KRFEMResultSpec& spec, int* piID) {
             KRDataVisibilityResult result;
             result.SetID(-7);
             const bool bLoaded = i.GetVisibility(spec, &result, nullptr, nullptr);
             *piID = result.GetID();
             return bLoaded;
         }},
    };
    for (const Kind& k : kinds)
    {
        SCOPED_TRACE(k.pszOperation);
        TwoSources s;
        const KRFEMResultType eType = k.eType;
        // D is local 3 here and becomes 1. In b, E goes from 1 to 2 and D from 9 to 1. Each local
        // id differs from its merged id, so a missing translation would show.
        s.AddToDirectories([eType](KRDatabaseMetaData& meta) { AddResult(meta, eType, 3, "D"); },
                           [eType](KRDatabaseMetaData& meta) {
                               AddResult(meta, eType, 1, "E");
                               AddResult(meta, eType, 9, "D");
                           });
        s.Merge();

        int iID = 0;
        // The sub-interface writes its own id 9 into the object, and the merged interface then
        // puts 1 in its place.
        EXPECT_TRUE(k.get(s.merged, ResultRequest(3, 1), &iID));
        EXPECT_EQ(iID, 1);
        EXPECT_TRUE(k.get(s.merged, ResultRequest(4, 2), &iID));
        EXPECT_EQ(iID, 2);
        EXPECT_TRUE(k.get(s.merged, ResultRequest(2, 1), &iID));
        EXPECT_EQ(iID, 1);
        // The fields are compared one by one because the target is an object local to the lambda,
        // whose address is not known here.
        ASSERT_EQ(s.b.requests.size(), 2u);
        EXPECT_EQ(s.b.requests[0].sOperation, k.pszOperation);
        EXPECT_EQ((std::vector<int>{s.b.requests[0].iStateID, s.b.requests[0].iID, s.b.requests[1].iStateID,
                                    s.b.requests[1].iID}),
                  (std::vector<int>{1, 9, 2, 1}));
        ASSERT_EQ(s.a.requests.size(), 1u);
        EXPECT_EQ(s.a.requests[0].iStateID, 2);
        EXPECT_EQ(s.a.requests[0].iID, 3);

        // Refused requests and failed loads leave the object as it was.
        EXPECT_FALSE(k.get(s.merged, ResultRequest(1, 2), &iID));
        // State 1 belongs to a, and E exists in b only, so the request was refused before any
        // load.
        EXPECT_EQ(iID, -7);
        s.b.failRequests = true;
        EXPECT_FALSE(k.get(s.merged, ResultRequest(3, 1), &iID));
        EXPECT_EQ(iID, -7);
    }
}

TEST(KRDataInterfaceMerged, TranslatesPerStateResultListsToGlobalIds)
{
    // The accessors of one result kind's id list in a state, so that one loop body can check all
    // six kinds.
    struct List
    {
        KRFEMResultType eType;
        std::function<const KRIntArray*(const KRDataStateInfo&)> get;
        std::function<void(KRDataStateInfo*, const KRIntArray*)> set;
    };
    const std::vector<List> lists = {
        {KRFEM_RESTYPE_SCALAR, &KRDataStateInfo::GetScalarResultIDs, &KRDataStateInfo::SetScalarResultIDs},
        {KRFEM_RESTYPE_VECTOR, &KRDataStateInfo::GetVectorResultIDs, &KRDataStateInfo::SetVectorResultIDs},
        {KRFEM_RESTYPE_DISPLACEMENT, &KRDataStateInfo::GetDisplacementResultIDs,
         &KRDataStateInfo::SetDisplacementResultIDs},
        {KRFEM_RESTYPE_TENSOR, &KRDataStateInfo::GetTensorResultIDs, &KRDataStateInfo::SetTensorResultIDs},
        {KRFEM_RESTYPE_ELEMENT, &KRDataStateInfo::GetElementResultIDs, &KRDataStateInfo::SetElementResultIDs},
        {KRFEM_RESTYPE_VISIBILITY, &KRDataStateInfo::GetVisibilityResultIDs,
         &KRDataStateInfo::SetVisibilityResultIDs},
    };
    for (const List& l : lists)
    {
        SCOPED_TRACE(l.eType);
        TwoSources s;
        const KRFEMResultType eType = l.eType;
        s.AddToDirectories(
            [&l, eType](KRDatabaseMetaData& meta) {
                AddResult(meta, eType, 4, "A");
                const KRIntArray ai = Ints({4});
                l.set(meta.GetStates()[0], &ai);
            },
            [&l, eType](KRDatabaseMetaData& meta) {
                AddResult(meta, eType, 6, "B");
                AddResult(meta, eType, 4, "A");
                // A joins the first sub-interface's A as 1 although it is listed second here, and
                // B becomes 2. The list thus turns into 1, -1, 2, with its length and order kept.
                const KRIntArray aiListed = Ints({4, 77, 6});
                const KRIntArray aiNone;
                l.set(meta.GetStates()[0], &aiListed);
                // An empty list is set on purpose: after the merge it must still differ from a
                // list that was never set.
                l.set(meta.GetStates()[1], &aiNone);
            });
        s.Merge();
        const KRDataStateInfoINPArray& states = s.meta.GetStates();
        EXPECT_EQ(Vec(l.get(*states[0])), std::vector<int>{1});
        // No list was set for a2, and the merged state gives null rather than an empty list.
        EXPECT_EQ(l.get(*states[1]), nullptr);
        // An id that names no result of the sub-interface becomes -1.
        EXPECT_EQ(Vec(l.get(*states[2])), (std::vector<int>{1, -1, 2}));
        ASSERT_NE(l.get(*states[3]), nullptr);
        EXPECT_EQ(l.get(*states[3])->GetNumItems(), 0);
    }
}

TEST(KRDataInterfaceMerged, MergesDerivedResultsOnceTheirBaseHasAGlobalId)
{
    // Both sub-interfaces use this directory, so the results of the second one have to join those
    // of the first instead of getting ids of their own.
    const auto directory = [](KRDatabaseMetaData& meta) {
        AddState(meta, 1, "s");
        AddResult(meta, KRFEM_RESTYPE_TENSOR, 40, "Stress");
        // Based on a derived scalar listed after it: found one pass later.
        AddDerived(meta, KRFEM_RESTYPE_SCALAR, 2, "Of derived", KRFEM_RESTYPE_SCALAR, 3, KRFEM_DERIVE_X);
        AddDerived(meta, KRFEM_RESTYPE_SCALAR, 3, "Derived", KRFEM_RESTYPE_SCALAR, 1, KRFEM_DERIVE_Y);
        AddResult(meta, KRFEM_RESTYPE_SCALAR, 1, "Base");
        // Based on a tensor: every base result is merged before any derived one.
        AddDerived(meta, KRFEM_RESTYPE_VECTOR, 8, "Direction", KRFEM_RESTYPE_TENSOR, 40,
                   KRFEM_DERIVE_PRINCIPAL_DIR_1);
    };
    SubInterface a;
    a.directory = [&](KRDatabaseMetaData& meta) {
        // One more tensor ahead of Stress gives Stress merged id 2, so the base of Direction must
        // change from 40 to 2 and not simply to the first id.
        AddResult(meta, KRFEM_RESTYPE_TENSOR, 41, "Strain");
        directory(meta);
    };
    SubInterface b;
    b.directory = directory;
    KRDataInterfaceMerged merged(&a);
    merged.AddInterface(&b);
    KRDatabaseMetaData meta;
    ASSERT_TRUE(merged.GetMetaData(&meta, nullptr, nullptr));

    EXPECT_EQ(Listed(meta.GetTensors()), (IdNames{{1, "Strain"}, {2, "Stress"}}));
    // Base comes first as 1. The first pass over the derived scalars skips Of derived, since local
    // 3 has no merged id yet, and makes Derived 2; the next pass makes Of derived 3.
    EXPECT_EQ(Listed(meta.GetScalars()), (IdNames{{1, "Base"}, {2, "Derived"}, {3, "Of derived"}}));
    EXPECT_EQ(meta.GetScalars()[1]->GetBaseResultID(), 1);
    // Base ids are rewritten as well: this one pointed at local 3 and now points at merged 2.
    EXPECT_EQ(meta.GetScalars()[2]->GetBaseResultID(), 2);
    ASSERT_EQ(Listed(meta.GetVectors()), (IdNames{{1, "Direction"}}));
    EXPECT_EQ(meta.GetVectors()[0]->GetBaseResultID(), 2);
    EXPECT_EQ(meta.GetVectors()[0]->GetBaseResultType(), KRFEM_RESTYPE_TENSOR);

    // The second sub-interface's derived results join the merged ones.
    EXPECT_EQ(merged.GetLocalResultID(1, KRFEM_RESTYPE_SCALAR, 3), 2);
    // Locals 2 and 3 became merged 3 and 2, so returning an id unchanged would fail here and in
    // the check before.
    EXPECT_EQ(merged.GetLocalResultID(1, KRFEM_RESTYPE_SCALAR, 2), 3);
    EXPECT_EQ(merged.GetLocalResultID(1, KRFEM_RESTYPE_VECTOR, 1), 8);
    // One entry per sub-interface result merged into a key, in merge order.
    const auto* pScalarOwners = merged.GetResultGlobalToLocalMapping(KRFEM_RESTYPE_SCALAR);
    ASSERT_NE(pScalarOwners, nullptr);
    // Three scalars from each of two sub-interfaces. The table is keyed by merged id, and entries
    // with equal keys keep the order of insertion, so interface 0 comes before interface 1 in the
    // range below.
    EXPECT_EQ(pScalarOwners->size(), 6u);
    const auto range = pScalarOwners->equal_range(3);
    ASSERT_EQ(std::distance(range.first, range.second), 2);
    EXPECT_EQ(range.first->second.interfaceIndex, 0u);
    EXPECT_EQ(std::next(range.first)->second.interfaceIndex, 1u);
}

// Pins a mended fault: passes over derived results whose base never gets a
// global id used to repeat without end.
TEST(KRDataInterfaceMerged, LeavesOutDerivedResultsWhoseBaseNeverAppears)
{
    SubInterface a;
    a.directory = [](KRDatabaseMetaData& meta) {
        KRDataStateInfo* pState = AddState(meta, 1, "s");
        AddResult(meta, KRFEM_RESTYPE_SCALAR, 1, "Base");
        // Base 99 does not exist, so this result never gets a merged id, and neither does the next
        // one, which is based on it.
        AddDerived(meta, KRFEM_RESTYPE_SCALAR, 2, "Missing base", KRFEM_RESTYPE_SCALAR, 99, KRFEM_DERIVE_X);
        AddDerived(meta, KRFEM_RESTYPE_SCALAR, 3, "On unresolved", KRFEM_RESTYPE_SCALAR, 2, KRFEM_DERIVE_X);
        AddDerived(meta, KRFEM_RESTYPE_SCALAR, 4, "Resolved", KRFEM_RESTYPE_SCALAR, 1, KRFEM_DERIVE_Y);
        // A scalar with id 1 exists, but without a base type the base is not resolved.
        AddDerived(meta, KRFEM_RESTYPE_SCALAR, 5, "No base type", KRFEM_RESTYPE_NONE, 1, KRFEM_DERIVE_Y);
        // Derived scalars are merged after the vectors.
        AddDerived(meta, KRFEM_RESTYPE_VECTOR, 6, "On a derived scalar", KRFEM_RESTYPE_SCALAR, 4,
                   KRFEM_DERIVE_DISPLACEMENT_VECTOR);
        AddResult(meta, KRFEM_RESTYPE_DISPLACEMENT, 7, "Disp");
        // Its base Disp does get a merged id, yet the derived displacement stays out of the merged
        // list.
        AddDerived(meta, KRFEM_RESTYPE_DISPLACEMENT, 8, "Derived disp", KRFEM_RESTYPE_DISPLACEMENT, 7,
                   KRFEM_DERIVE_X);
        const KRIntArray aiScalars = Ints({1, 2, 3, 4});
        pState->SetScalarResultIDs(&aiScalars);
    };
    KRDataInterfaceMerged merged(&a);
    KRDatabaseMetaData meta;
    ASSERT_TRUE(merged.GetMetaData(&meta, nullptr, nullptr));

    EXPECT_EQ(Listed(meta.GetScalars()), (IdNames{{1, "Base"}, {2, "Resolved"}}));
    // The vector's base, local scalar 4, becomes merged 2, but only after the vectors were gone
    // through.
    EXPECT_EQ(meta.GetVectors().GetSize(), 0);
    EXPECT_EQ(Listed(meta.GetDisplacements()), (IdNames{{1, "Disp"}}));
    // The positions are kept: locals 2 and 3 were left out and become -1, while local 4 became 2.
    EXPECT_EQ(Vec(meta.GetStates()[0]->GetScalarResultIDs()), (std::vector<int>{1, -1, -1, 2}));
    EXPECT_EQ(merged.GetGlobalResultID(0, KRFEM_RESTYPE_SCALAR, 2), -1);
    // A result that is left out leaves no entry in the tables either.
    EXPECT_EQ(merged.GetResultGlobalToLocalMapping(KRFEM_RESTYPE_VECTOR)->size(), 0u);
}

// Pins a mended fault: the tables were never emptied, so after a
// sub-interface's directory changed, requests kept reaching the owner and the
// local ids of the earlier call, and the multi-maps grew with every call.
TEST(KRDataInterfaceMerged, RebuildsItsTablesOnEveryCall)
{
    TwoSources s;
    bool bChanged = false;
    // The flag is captured by reference, so setting it changes what the next merge reads.
    s.a.directory = [&bChanged](KRDatabaseMetaData& meta) {
        if (!bChanged)
            AddState(meta, 1, "a1");
        AddState(meta, 2, "a2");
        if (!bChanged)
            AddResult(meta, KRFEM_RESTYPE_SCALAR, 1, "A");
        AddResult(meta, KRFEM_RESTYPE_SCALAR, 2, "B");
    };
    s.b.directory = [](KRDatabaseMetaData& meta) {
        AddState(meta, 1, "b1");
        AddState(meta, 2, "b2");
        AddResult(meta, KRFEM_RESTYPE_SCALAR, 5, "A");
        AddResult(meta, KRFEM_RESTYPE_SCALAR, 6, "B");
    };
    s.Merge();
    const IdNames firstStates = Listed(s.meta.GetStates());
    const IdNames firstScalars = Listed(s.meta.GetScalars());
    // Four entries on two merged ids: A and B of each sub-interface.
    const size_t nOwners = s.merged.GetResultGlobalToLocalMapping(KRFEM_RESTYPE_SCALAR)->size();

    // Nothing changed: the same ids, and no table grows.
    s.Merge();
    // Both merges fill the same meta object, so equal lists also show that the directory is
    // refilled and not added to.
    EXPECT_EQ(Listed(s.meta.GetStates()), firstStates);
    EXPECT_EQ(Listed(s.meta.GetScalars()), firstScalars);
    EXPECT_EQ(s.merged.GetResultGlobalToLocalMapping(KRFEM_RESTYPE_SCALAR)->size(), nOwners);
    EXPECT_EQ(s.merged.GetResultLocalToGlobalMapping(1, KRFEM_RESTYPE_SCALAR)->size(), 2u);

    // The first sub-interface drops its state 1 and its scalar A: everything
    // after them moves down.
    bChanged = true;
    s.Merge();
    // a2 is still local 2 but is now merged state 1, and the states of b move from 3 and 4 to 2
    // and 3. B is now the first scalar met and A comes from b alone, so the two ids swap.
    EXPECT_EQ(Listed(s.meta.GetStates()), (IdNames{{1, "a2"}, {2, "b1"}, {3, "b2"}}));
    EXPECT_EQ(Listed(s.meta.GetScalars()), (IdNames{{1, "B"}, {2, "A"}}));
    // State 2 is b1 and result 2 is A, which b knows as 1 and 5. The next request is a2 with B,
    // which a knows as 2 and 2.
    EXPECT_TRUE(s.merged.GetScalar(ResultRequest(2, 2), nullptr, nullptr, nullptr));
    EXPECT_TRUE(s.merged.GetScalar(ResultRequest(1, 1), nullptr, nullptr, nullptr));
    // Only three states are left, and a has no A any more, so this request and the next could be
    // answered only from old table entries.
    EXPECT_FALSE(s.merged.GetScalar(ResultRequest(4, 1), nullptr, nullptr, nullptr));
    EXPECT_FALSE(s.merged.GetScalar(ResultRequest(1, 2), nullptr, nullptr, nullptr));
    EXPECT_EQ(s.b.requests, (Requests{{"GetScalar", 1, 5, nullptr}}));
    EXPECT_EQ(s.a.requests, (Requests{{"GetScalar", 2, 2, nullptr}}));
    EXPECT_EQ(s.merged.GetGlobalResultID(0, KRFEM_RESTYPE_SCALAR, 1), -1);
    // B of a and both scalars of b; the entry of the dropped A is gone.
    EXPECT_EQ(s.merged.GetResultGlobalToLocalMapping(KRFEM_RESTYPE_SCALAR)->size(), 3u);
}

TEST(KRDataInterfaceMerged, LinksParentsInsideEachSubInterface)
{
    TwoSources s;
    s.a.directory = [](KRDatabaseMetaData& meta) {
        AddState(meta, 1, "a1");
        // Both sub-interfaces use local id 5 for their group, so a parent looked up in the wrong
        // table would lead to the other one's group.
        AddState(meta, 5, "a group")->SetGroup(true);
        AddState(meta, 2, "a2", 5);
    };
    s.b.directory = [](KRDatabaseMetaData& meta) {
        AddState(meta, 5, "b group")->SetGroup(true);
        AddState(meta, 1, "b1", 5);
    };
    s.Merge();
    const KRDataStateInfoINPArray& states = s.meta.GetStates();
    ASSERT_EQ(states.GetSize(), 5);
    EXPECT_EQ(states[0]->GetParentID(), -1);
    EXPECT_TRUE(states[1]->GetGroup());
    // The merged ids are a1 1, a group 2, a2 3, b group 4 and b1 5, so the same parent id 5
    // becomes 2 for a2 and 4 for b1.
    EXPECT_EQ(states[2]->GetParentID(), 2);
    EXPECT_EQ(states[4]->GetParentID(), 4);
}

// Pins a mended fault: a parent id naming no state of its sub-interface was
// read through a missing table entry.
TEST(KRDataInterfaceMerged, LeavesAParentNamingNoStateOfItsSubInterfaceUnset)
{
    TwoSources s;
    s.a.directory = [](KRDatabaseMetaData& meta) {
        AddState(meta, 1, "a1");
        AddState(meta, 2, "a2", 1);
    };
    // Its parent 2 is a state of the first sub-interface only.
    s.b.directory = [](KRDatabaseMetaData& meta) { AddState(meta, 1, "b1", 2); };

    // A parent is looked up among the states of its own sub-interface, and a missing entry raises
    // the assert before anything is linked to it.
    krtest::ExpectAssert([&] { static_cast<void>(s.merged.GetMetaData(&s.meta, nullptr, nullptr)); },
                         "localToGlobalStateIdMap.find(iLocalParentID) != localToGlobalStateIdMap.end()");
    {
        // Lets the merge run on past the assert, so that its outcome can be checked; the braces
        // limit this to the one call.
        krtest::ContinueOnAssert cont;
        s.Merge();
    }
    const KRDataStateInfoINPArray& states = s.meta.GetStates();
    ASSERT_EQ(states.GetSize(), 3);
    EXPECT_EQ(states[1]->GetParentID(), 1);
    // b1 has no parent. Taking its parent id for a merged one would have linked it to a2, a state
    // of the other sub-interface.
    EXPECT_EQ(states[2]->GetParentID(), -1);
}

TEST(KRDataInterfaceMerged, SplitsQueriesBySubInterfaceInSubInterfaceOrder)
{
    TwoSources s;
    s.AddToDirectories(
        [](KRDatabaseMetaData& meta) {
            AddResult(meta, KRFEM_RESTYPE_VECTOR, 10, "V");
            AddResult(meta, KRFEM_RESTYPE_VECTOR, 11, "OnlyA");
        },
        [](KRDatabaseMetaData& meta) { AddResult(meta, KRFEM_RESTYPE_VECTOR, 20, "V"); });
    s.Merge();

    KRFEMQuerySpec spec;
    spec.SetResultType(KRFEM_RESTYPE_VECTOR);
    // Result 1 is V, local 10 in a and 20 in b; result 2 is OnlyA, local 11 in a and absent from
    // b.
    spec.SetResultIDs(Ints({1, 2}));
    spec.SetItem(KRFEMGeometryItem(KRIndexID(0, 1), KRIndexID(3, 30)));
    KRDataValueCollection values;

    // Two states of one sub-interface: one sub-query.
    spec.SetStateIDs(Ints({2, 1}));
    ASSERT_TRUE(s.merged.Query(spec, &values, nullptr, nullptr));
    // Within one sub-query the states keep the order of the request, here 2 before 1.
    EXPECT_EQ(s.a.queries, (std::vector<SubInterface::QueryRequest>{{{2, 1}, {10, 11}}}));
    EXPECT_TRUE(s.b.queries.empty());
    ASSERT_EQ(values.GetNumValues(), 1);

    // States of both: the second lacks result 2 (-1), and the first
    // sub-interface's values come first.
    s.a.queries.clear();
    // Emptied so that the count below covers this query alone.
    values.ClearValues();
    // The request starts with a state of b, yet a is asked first, and b gets states 3 and 4
    // together as its 1 and 2. The result it lacks keeps its place as -1, so both sub-queries have
    // as many result ids as the request.
    spec.SetStateIDs(Ints({3, 1, 4}));
    ASSERT_TRUE(s.merged.Query(spec, &values, nullptr, nullptr));
    EXPECT_EQ(s.a.queries, (std::vector<SubInterface::QueryRequest>{{{1}, {10, 11}}}));
    EXPECT_EQ(s.b.queries, (std::vector<SubInterface::QueryRequest>{{{1, 2}, {20, -1}}}));
    ASSERT_EQ(values.GetNumValues(), 2);
    // The values carry the sub-interface's own result id, 10 or 20, not the merged id 1.
    EXPECT_EQ(values.GetValues()[0]->GetResultID(), 10);
    EXPECT_EQ(values.GetValues()[1]->GetResultID(), 20);
    EXPECT_EQ(values.GetValues()[1]->GetItemID(), 30);

    // An unknown state refuses the whole query before any sub-query.
    s.a.queries.clear();
    s.b.queries.clear();
    values.ClearValues();
    spec.SetStateIDs(Ints({1, 9}));
    EXPECT_FALSE(s.merged.Query(spec, &values, nullptr, nullptr));
    // State 1 is valid and comes first in the request, so an empty list shows that the states are
    // all looked up before the first sub-query starts.
    EXPECT_TRUE(s.a.queries.empty());

    // A failing sub-query ends the query; earlier values stay.
    s.b.failRequests = true;
    KRError error;
    // The sub-query for state 1 succeeds before the one for state 3 fails, which leaves one value
    // in the collection.
    spec.SetStateIDs(Ints({1, 3}));
    EXPECT_FALSE(s.merged.Query(spec, &values, nullptr, &error));
    EXPECT_EQ(error.GetError(), KRError::KR_ERR_READ_FAILED);
    EXPECT_EQ(values.GetNumValues(), 1);

    // Without result ids no sub-interface is asked.
    s.a.queries.clear();
    values.ClearValues();
    spec.SetResultIDs(KRIntArray());
    spec.SetStateIDs(Ints({1}));
    // An empty result list is a success with nothing to do, unlike an unknown state, which is
    // refused.
    EXPECT_TRUE(s.merged.Query(spec, &values, nullptr, nullptr));
    EXPECT_TRUE(s.a.queries.empty());
}

TEST(KRDataInterfaceMerged, AddedInterfaceTakesPartAfterTheNextMetaDataCall)
{
    SubInterface a;
    a.directory = [](KRDatabaseMetaData& meta) {
        AddState(meta, 1, "a1");
        AddResult(meta, KRFEM_RESTYPE_SCALAR, 1, "A");
    };
    SubInterface b;
    b.directory = [](KRDatabaseMetaData& meta) {
        AddState(meta, 1, "b1");
        AddResult(meta, KRFEM_RESTYPE_SCALAR, 3, "B");
        AddResult(meta, KRFEM_RESTYPE_SCALAR, 4, "A");
    };
    KRDataInterfaceMerged merged(&a);
    KRDatabaseMetaData meta;
    ASSERT_TRUE(merged.GetMetaData(&meta, nullptr, nullptr));
    merged.AddInterface(&b);
    // The added interface has tables at once, but they are empty. State 2 is unknown until the
    // next merge, so the request below is refused without a call.
    EXPECT_EQ(merged.GetResultLocalToGlobalMapping(1, KRFEM_RESTYPE_SCALAR)->size(), 0u);
    EXPECT_FALSE(merged.GetScalar(ResultRequest(2, 1), nullptr, nullptr, nullptr));
    EXPECT_TRUE(b.calls.empty());

    ASSERT_TRUE(merged.GetMetaData(&meta, nullptr, nullptr));
    EXPECT_EQ(Listed(meta.GetStates()), (IdNames{{1, "a1"}, {2, "b1"}}));
    // A of b joins merged 1 although b lists it second, as local 4; the request below must
    // therefore arrive with 4.
    EXPECT_EQ(Listed(meta.GetScalars()), (IdNames{{1, "A"}, {2, "B"}}));
    EXPECT_TRUE(merged.GetScalar(ResultRequest(2, 1), nullptr, nullptr, nullptr));
    EXPECT_EQ(b.requests, (Requests{{"GetScalar", 1, 4, nullptr}}));
}

TEST(KRDataInterfaceMerged, MergesWhatAFailingOrMissingSubInterfaceDelivered)
{
    TwoSources s;
    // b fills its directory and then reports failure. The merge keeps what it delivered and still
    // returns true, which Merge asserts.
    s.b.failMetaData = true;
    s.merged.AddInterface(nullptr);
    krtest::ExpectAssert([&] { static_cast<void>(s.merged.GetMetaData(&s.meta, nullptr, nullptr)); }, "interface");
    {
        // With the assert passed over, the null entry contributes nothing and the merge goes on to
        // its end.
        krtest::ContinueOnAssert cont;
        s.Merge();
    }
    EXPECT_EQ(Listed(s.meta.GetStates()), (IdNames{{1, "a1"}, {2, "a2"}, {3, "b1"}, {4, "b2"}}));
    // The simulation, sets and sections of the sub-interfaces stay out.
    EXPECT_EQ(s.meta.GetSets().GetSize(), 0);
    EXPECT_EQ(s.meta.GetTransformations().GetSize(), 0);
}

TEST(KRDataInterfaceMerged, SameResultIndexAnswersTheFirstAlikeResultOfTheSameName)
{
    KRDatabaseMetaData global;
    AddResult(global, KRFEM_RESTYPE_SCALAR, 1, "X");
    // Has the name and type of the first result but another section, so the name alone cannot
    // decide the match.
    AddResult(global, KRFEM_RESTYPE_SCALAR, 2, "X")->SetAttribute(KRString(L"Section Name"), KRString(L"b"));
    AddResult(global, KRFEM_RESTYPE_SCALAR, 3, "Y");
    AddResult(global, KRFEM_RESTYPE_VECTOR, 1, "Y");

    KRDataResultInfo info;
    info.SetResultType(KRFEM_RESTYPE_SCALAR);
    // AddResult gives the listed results the node mapping; info needs the same one to match any of
    // them.
    info.SetMappingType(KRFEM_RESMAPPING_NODES);
    info.SetName(KRString("X"));
    info.SetAttribute(KRString(L"Section Name"), KRString(L"b"));
    // The answer is a position in the list and not an id: position 1 holds the result with id 2.
    EXPECT_EQ(KRDataInterfaceMerged::SameResultIndex(nullptr, &info, &global), 1);
    info.SetName(KRString("Y"));
    // The listed scalar Y has no section name, while info still carries b.
    EXPECT_EQ(KRDataInterfaceMerged::SameResultIndex(nullptr, &info, &global), -1);
    info.SetResultType(KRFEM_RESTYPE_VECTOR);
    info.DeleteAllAttributes();
    // Only the list of info's own type is searched, so Y is found at position 0 of the vectors.
    // Without a type there is no list to search, and the last call asserts.
    EXPECT_EQ(KRDataInterfaceMerged::SameResultIndex(nullptr, &info, &global), 0);
    info.SetResultType(KRFEM_RESTYPE_NONE);
    krtest::ExpectAssert([&] { KRDataInterfaceMerged::SameResultIndex(nullptr, &info, &global); },
                         "pGlobalResults");
}

// The hashed search of the merge against the plain scan: every base result of
// every sub-interface goes to the merged result that the scan finds for it.
TEST(KRDataInterfaceMerged, MergesAsTheScanOfAlikeResultsSays)
{
    // The seed is fixed, so each run works on the same directories.
    krtest::Lcg rng(7);
    // Maps a number from -1 to 1 to an index below n. For n = 3, -1 gives 0 and 0 gives 1, while 1
    // would give 3, which the remainder turns into 0.
    const auto pick = [&rng](int n) { return static_cast<int>((rng.Next() + 1.0) * 0.5 * n) % n; };
    static const char* const names[] = {"A", "B", "C"};
    static const wchar_t* const sections[] = {L"", L"top", L"bottom"};
    std::vector<std::unique_ptr<SubInterface>> apSources;
    for (int i = 0; i < 3; ++i)
    {
        auto pSource = std::make_unique<SubInterface>();
        std::vector<std::tuple<int, int, int, int>> results;
        // Three names, three sections and two choices of two give 36 combinations, so 40 draws
        // repeat at least one within a single sub-interface. They are drawn outside the lambda
        // because the directory is run again below and has to give the same results.
        for (int r = 0; r < 40; ++r)
            results.emplace_back(pick(3), pick(3), pick(2), pick(2));
        pSource->directory = [results](KRDatabaseMetaData& meta) {
            // At most 36 different results can come out of the merge, so local ids from 100 up
            // never equal a merged id.
            int iID = 100;
            for (const auto& r : results)
            {
                KRDataResultInfo* p = AddResult(meta, KRFEM_RESTYPE_SCALAR, iID++, names[std::get<0>(r)]);
                p->SetAttribute(KRString(L"Section Name"), KRString(sections[std::get<1>(r)]));
                p->SetMappingType(std::get<2>(r) ? KRFEM_RESMAPPING_NODES : KRFEM_RESMAPPING_ELEMENT);
                if (std::get<3>(r))
                    p->SetAttribute(KRString(L"Rotational Components"), KRString(L"yes"));
            }
        };
        apSources.push_back(std::move(pSource));
    }
    KRDataInterfaceMerged merged(apSources[0].get());
    merged.AddInterface(apSources[1].get());
    merged.AddInterface(apSources[2].get());
    KRDatabaseMetaData meta;
    ASSERT_TRUE(merged.GetMetaData(&meta, nullptr, nullptr));

    for (size_t i = 0; i < apSources.size(); ++i)
    {
        KRDatabaseMetaData local;
        // Running the same function again gives the records and local ids that the merge read.
        apSources[i]->directory(local);
        for (int k = 0; k < local.GetScalars().GetSize(); ++k)
        {
            const KRDataResultInfo* pInfo = local.GetScalars()[k];
            // The scan returns the first alike result, so equal results inside one sub-interface
            // must share a merged id too.
            const int iIndex = KRDataInterfaceMerged::SameResultIndex(&local, pInfo, &meta);
            ASSERT_GE(iIndex, 0);
            EXPECT_EQ(merged.GetGlobalResultID(i, KRFEM_RESTYPE_SCALAR, pInfo->GetID()),
                      meta.GetScalars()[iIndex]->GetID());
        }
    }
    // Merged ids follow the list order from 1 without gaps.
    for (int k = 0; k < meta.GetScalars().GetSize(); ++k)
        EXPECT_EQ(meta.GetScalars()[k]->GetID(), k + 1);
}

TEST(KRDataInterfaceMerged, TableAccessRefusesUnknownTypesAndInterfaces)
{
    TwoSources s;
    s.Merge();
    // For an unknown type the table getters return null and GetLocalResultID gives -1, while
    // GetGlobalResultID asserts, as checked further down.
    EXPECT_EQ(s.merged.GetResultGlobalToLocalMapping(KRFEM_RESTYPE_NONE), nullptr);
    EXPECT_EQ(s.merged.GetResultGlobalToLocalMapping(static_cast<KRFEMResultType>(7)), nullptr);
    EXPECT_NE(s.merged.GetResultGlobalToLocalMapping(KRFEM_RESTYPE_ELEMENT), nullptr);
    EXPECT_EQ(s.merged.GetResultLocalToGlobalMapping(1, KRFEM_RESTYPE_NONE), nullptr);
    EXPECT_EQ(s.merged.GetLocalResultID(0, KRFEM_RESTYPE_NONE, 1), -1);
    // Indices 0 and 1 are in use, so 2 is the first one out of range.
    krtest::ExpectAssert([&] { s.merged.GetResultLocalToGlobalMapping(2, KRFEM_RESTYPE_SCALAR); },
                         "interfaceIndex < m_interfaces.size()");
    krtest::ExpectAssert([&] { s.merged.GetGlobalResultID(0, KRFEM_RESTYPE_NONE, 1); }, "pLocalToGlobalMap");
    // Stays in force to the end of the test, so it comes after the checks that expect an assert.
    // The lookup then falls back to -1.
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(s.merged.GetGlobalResultID(2, KRFEM_RESTYPE_SCALAR, 1), -1);
}

TEST(KRDataInterfaceMerged, OperationsItDoesNotMergeReachNoSubInterface)
{
    TwoSources s;
    s.Merge();
    // The merge itself calls the sub-interfaces, so their lists are emptied for the checks at the
    // end to see later calls only.
    s.a.calls.clear();
    s.b.calls.clear();
    const KRFEMResultSpec resultSpec = ResultRequest(1, 1);
    KRFEMSetSpec setSpec;
    KRRealMinMax minMax;
    dbtest::ExpectAssertMessage([&] { static_cast<void>(s.merged.GetSet(setSpec, nullptr, nullptr, nullptr)); }, "Not implemented");
    dbtest::ExpectAssertMessage([&] { static_cast<void>(s.merged.GetTransformations(resultSpec, nullptr, nullptr, nullptr)); },
                                "Not implemented");
    dbtest::ExpectAssertMessage(
        [&] { static_cast<void>(s.merged.GetResultMinMax(KRFEM_RESTYPE_SCALAR, KRResultID(1, -1), 0, 1, &minMax)); },
        "Not implemented");
    // Close reports success and leaves the sub-interfaces as they are, so closing them remains a
    // separate step.
    EXPECT_TRUE(s.merged.Close());
    EXPECT_TRUE(s.a.calls.empty());
    EXPECT_TRUE(s.b.calls.empty());
}
