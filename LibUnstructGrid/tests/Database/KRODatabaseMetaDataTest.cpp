/*
 * Exercises the directory of a database: which records its lists accept, how ids are listed and
 * looked up, and what survives a clear. Most tests build records as unique pointers and move them
 * into a list, then compare lookups with the bare pointer that comes back, which the list owns.
 * The id listings empty the caller's array and return the number of records visited, which can
 * differ from the number of ids written. Where a check would stop a call, a ContinueOnAssert in
 * scope lets it run on, so that the behaviour after the failed check can be tested too.
 */
#include "Database/KRODatabaseMetaData.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROResultIDArray.h"

#include "DatabaseTestSupport.h"
#include "../Foundation/EngineTestRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

using dbtest::AddOwned;
using dbtest::Ints;
using dbtest::Narrow;
using dbtest::Vec;
using dbtest::WithID;

namespace {

using MetaDataPairs = std::vector<std::pair<int, int>>;

// Turns the array into plain pairs of id and section in the same order, so that comparing vectors
// also checks the order.
MetaDataPairs Entries(const KRResultIDArray& a)
{
    MetaDataPairs v;
    for (int i = 0; i < a.GetNumItems(); ++i)
        v.emplace_back(a.Get(i).iID, a.Get(i).iSectionID);
    return v;
}

// Without sections the result is later listed once with section -1. The returned pointer belongs
// to the list and is valid only as long as the record stays in it.
KRDataResultInfo* AddResult(KRDataResultInfoINPArray& list, int iID, std::initializer_list<int> sections = {})
{
    auto p = WithID<KRDataResultInfo>(iID);
    p->SetResultSectionIDs(Ints(sections));
    return AddOwned(list, std::move(p));
}

// Adds one geometry record that covers all the given geometry ids and holds one part info per part
// id. An empty id list makes a record that applies to every geometry.
KRDataFEMGeometryInfo* AddGeometry(KRDatabaseMetaData& meta, std::initializer_list<int> geometryIDs,
                                   std::initializer_list<int> partIDs)
{
    auto pGeo = std::make_unique<KRDataFEMGeometryInfo>();
    pGeo->SetGeometryIDs(Ints(geometryIDs));
    for (int iPart : partIDs)
        AddOwned(pGeo->GetParts(), WithID<KRDataFEMPartInfo>(iPart));
    // The guard lives only in this branch, so an unexpected assertion for a record with ids is
    // still noticed in the other one.
    if (geometryIDs.size() == 0)
    {
        // A record for every geometry id is refused by the list's id check.
        krtest::ContinueOnAssert cont;
        return AddOwned(meta.GetGeometries(), std::move(pGeo));
    }
    return AddOwned(meta.GetGeometries(), std::move(pGeo));
}

} // namespace

TEST(KRDatabaseMetaData, StartsEmpty)
{
    // Declared const so that the reads below go through the const accessors.
    const KRDatabaseMetaData meta;
    EXPECT_EQ(KR_FEATURES_COMPUTED, meta.GetFeatureExtractionMode());
    EXPECT_FALSE(meta.GetHasDefaultColors());
    EXPECT_EQ(KRFEM_SIMULATION_OTHER, meta.GetSimulationInfo().GetType());
    EXPECT_EQ(KRFEM_SOLUTION_OTHER, meta.GetSimulationInfo().GetSolutionType());
    const int sizes[] = {meta.GetModels().GetSize(),       meta.GetStates().GetSize(),
                         meta.GetGeometries().GetSize(),   meta.GetScalars().GetSize(),
                         meta.GetVectors().GetSize(),      meta.GetTensors().GetSize(),
                         meta.GetDisplacements().GetSize(), meta.GetVisibilityResults().GetSize(),
                         meta.GetElementResults().GetSize(), meta.GetTransformations().GetSize(),
                         meta.GetSets().GetSize()};
    for (int iSize : sizes)
        EXPECT_EQ(0, iSize);
    // The two section lists are reached through a non-const reference. Only their sizes are read,
    // because changing an object declared const would be undefined behaviour.
    KRDatabaseMetaData& mutableMeta = const_cast<KRDatabaseMetaData&>(meta);
    EXPECT_EQ(0, mutableMeta.GetResultSections().GetSize());
    EXPECT_EQ(0, mutableMeta.GetResultSectionGroups().GetSize());
}

TEST(KRDatabaseMetaData, ResultListsByType)
{
    KRDatabaseMetaData meta;
    const KRDatabaseMetaData& cmeta = meta;
    // The type is a plain int so that values outside the six result types can be tried as well; 0,
    // 7 and -1 must give null.
    struct Case
    {
        int iType;
        const KRDataResultInfoINPArray* pList;
    };
    const Case cases[] = {{1, &meta.GetScalars()},         {2, &meta.GetVectors()},
                          {3, &meta.GetDisplacements()},   {4, &meta.GetVisibilityResults()},
                          {5, &meta.GetTensors()},         {6, &meta.GetElementResults()},
                          {0, nullptr},                    {7, nullptr},
                          {-1, nullptr}};
    for (const Case& c : cases)
    {
        const auto eType = static_cast<KRFEMResultType>(c.iType);
        // Pointers are compared, so both overloads must return the very list that the named
        // accessor returns and not an equal one.
        EXPECT_EQ(c.pList, meta.GetResults(eType)) << c.iType;
        EXPECT_EQ(c.pList, cmeta.GetResults(eType)) << c.iType;
    }
}

TEST(KRDatabaseMetaData, ListsRefuseRecordsWithoutId)
{
    KRDatabaseMetaData meta;
    // The temporary unique pointer keeps ownership, so the refused record is freed at the end of
    // the statement. The list must not have stored it, which the size checks below confirm.
    krtest::ExpectAssert([&] { meta.GetScalars().Add(WithID<KRDataResultInfo>(-1).get()); }, "CheckID(pObj)");
    krtest::ExpectAssert([&] { meta.GetGeometries().Add(std::make_unique<KRDataFEMGeometryInfo>().get()); },
                         "CheckID(pObj)");
    auto pGeo = std::make_unique<KRDataFEMGeometryInfo>();
    // One negative id is enough to refuse the whole record, although 3 is valid.
    pGeo->SetGeometryIDs(Ints({3, -1}));
    krtest::ExpectAssert([&] { meta.GetGeometries().Add(pGeo.get()); }, "CheckID(pObj)");
    EXPECT_EQ(0, meta.GetScalars().GetSize());
    EXPECT_EQ(0, meta.GetGeometries().GetSize());

    // The check only reports. Once execution may go on past it, the record is added, so ownership
    // has to pass to the list here.
    krtest::ContinueOnAssert cont;
    AddOwned(meta.GetStates(), WithID<KRDataStateInfo>(-1));   // appended all the same
    EXPECT_EQ(1, meta.GetStates().GetSize());
}

TEST(KRDatabaseMetaData, DuplicateIdsAreKeptAndTheFirstIsFound)
{
    KRDatabaseMetaData meta;
    KRDataResultInfo* pFirst = AddResult(meta.GetScalars(), 4);
    AddResult(meta.GetScalars(), 2);
    AddResult(meta.GetScalars(), 4);
    EXPECT_EQ(3, meta.GetScalars().GetSize());
    EXPECT_EQ(pFirst, meta.GetScalars().GetByID(4));

    KRIntArray aiIDs;
    // The return value counts the three records, while the array gets each id once in order of
    // first appearance: 4, 2.
    EXPECT_EQ(3, meta.GetAllScalarIDs(&aiIDs));
    EXPECT_EQ((std::vector<int>{4, 2}), Vec(aiIDs));
}

TEST(KRDatabaseMetaData, StateIdsLeaveGroupsOut)
{
    KRDatabaseMetaData meta;
    // The group comes first in the list, so leaving it out must not end the scan or shift the ids
    // after it. It still counts in the returned 3.
    auto pGroup = WithID<KRDataStateInfo>(100);
    pGroup->SetGroup(true);
    AddOwned(meta.GetStates(), std::move(pGroup));
    AddOwned(meta.GetStates(), WithID<KRDataStateInfo>(1));
    AddOwned(meta.GetStates(), WithID<KRDataStateInfo>(2));
    // The leftover 9 must be gone afterwards, which shows that the array is emptied and not
    // appended to.
    KRIntArray aiIDs = Ints({9});
    EXPECT_EQ(3, meta.GetAllStateIDs(&aiIDs));
    EXPECT_EQ((std::vector<int>{1, 2}), Vec(aiIDs));
}

TEST(KRDatabaseMetaData, IdListingsOfEveryList)
{
    KRDatabaseMetaData meta;
    // Ties a listing method to a function that adds a record to the matching list, and to the
    // argument name that the null assertion reports.
    struct Listing
    {
        const char* pszArgument;
        int (KRDatabaseMetaData::*list)(KRIntArray*) const;
        std::function<void(int)> add;
    };
    // The lambdas hold meta by reference, so the table must not outlive it. Each row fills a list
    // of its own, which is why every row still finds its list empty at the start.
    const Listing listings[] = {
        {"paiFEMModelIDs", &KRDatabaseMetaData::GetAllFEMModelIDs,
         [&](int iID) { AddOwned(meta.GetModels(), WithID<KRDataFEMModelInfo>(iID)); }},
        {"paiScalarIDs", &KRDatabaseMetaData::GetAllScalarIDs, [&](int iID) { AddResult(meta.GetScalars(), iID); }},
        {"paiVectorIDs", &KRDatabaseMetaData::GetAllVectorIDs, [&](int iID) { AddResult(meta.GetVectors(), iID); }},
        {"paiDisplacementIDs", &KRDatabaseMetaData::GetAllDisplacementIDs,
         [&](int iID) { AddResult(meta.GetDisplacements(), iID); }},
        {"paiTensorIDs", &KRDatabaseMetaData::GetAllTensorIDs, [&](int iID) { AddResult(meta.GetTensors(), iID); }},
        {"paiVisibilityIDs", &KRDatabaseMetaData::GetAllVisibilityIDs,
         [&](int iID) { AddResult(meta.GetVisibilityResults(), iID); }},
        {"paiElementResultIDs", &KRDatabaseMetaData::GetAllElementResultIDs,
         [&](int iID) { AddResult(meta.GetElementResults(), iID); }},
        {"paiTransformationIDs", &KRDatabaseMetaData::GetAllTransformationResultIDs,
         [&](int iID) { AddOwned(meta.GetTransformations(), WithID<KRDataTransformationInfo>(iID)); }},
        {"paiStateIDs", &KRDatabaseMetaData::GetAllStateIDs,
         [&](int iID) { AddOwned(meta.GetStates(), WithID<KRDataStateInfo>(iID)); }},
    };
    for (const Listing& l : listings)
    {
        SCOPED_TRACE(l.pszArgument);
        KRIntArray aiIDs = Ints({1, 2, 3});
        EXPECT_EQ(0, (meta.*l.list)(&aiIDs));
        EXPECT_EQ(0, aiIDs.GetNumItems());   // emptied first
        // Five records with three distinct ids: the listing returns 5 and writes 5, 3, 8, leaving
        // out the second 5 and the second 3.
        for (int iID : {5, 3, 5, 8, 3})
            l.add(iID);
        EXPECT_EQ(5, (meta.*l.list)(&aiIDs));
        EXPECT_EQ((std::vector<int>{5, 3, 8}), Vec(aiIDs));
        krtest::ExpectAssert([&] { (meta.*l.list)(nullptr); }, l.pszArgument);
    }
}

TEST(KRDatabaseMetaData, SetIdsKeepDuplicates)
{
    KRDatabaseMetaData meta;
    // Unlike the other id listings, this one does not merge repeats: sets 6, 2, 6 come back as
    // three entries.
    KRIntArray aiIDs = Ints({1});
    EXPECT_EQ(0, meta.GetAllSetIDs(&aiIDs));
    EXPECT_EQ(0, aiIDs.GetNumItems());
    AddOwned(meta.GetSets(), WithID<KRDataSetInfo>(6));
    AddOwned(meta.GetSets(), WithID<KRDataSetInfo>(2));
    AddOwned(meta.GetSets(), WithID<KRDataSetInfo>(6));
    EXPECT_EQ(3, meta.GetAllSetIDs(&aiIDs));
    EXPECT_EQ((std::vector<int>{6, 2, 6}), Vec(aiIDs));
    // The array is allocated for exactly as many entries as there are sets.
    EXPECT_EQ(3, aiIDs.GetNumAllocated());
    krtest::ExpectAssert([&] { meta.GetAllSetIDs(nullptr); }, "paiSetIDs");
}

TEST(KRDatabaseMetaData, GeometryAndPartIdsAreUnions)
{
    KRDatabaseMetaData meta;
    // The records overlap on geometry 2 and on parts 10 and 20, so a plain concatenation would
    // list these twice.
    AddGeometry(meta, {1, 2}, {10, 20});
    AddGeometry(meta, {2, 3}, {20, 30, 10});
    AddGeometry(meta, {}, {40});   // covers every geometry id, adds none

    KRIntArray aiIDs;
    EXPECT_EQ(3, meta.GetAllFEMGeometryIDs(&aiIDs));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Vec(aiIDs));
    // The return value is the number of geometry records, 3, although four distinct part ids are
    // written.
    EXPECT_EQ(3, meta.GetAllPartIDs(&aiIDs));
    EXPECT_EQ((std::vector<int>{10, 20, 30, 40}), Vec(aiIDs));
    krtest::ExpectAssert([&] { meta.GetAllFEMGeometryIDs(nullptr); }, "paiFEMGeometryIDs");
    krtest::ExpectAssert([&] { meta.GetAllPartIDs(nullptr); }, "paiPartIDs");
}

TEST(KRDatabaseMetaData, ResultIdsCarryTheirSections)
{
    KRDatabaseMetaData meta;
    // Holds the list by reference, so results added through a row land in meta itself.
    struct Listing
    {
        int (KRDatabaseMetaData::*list)(KRResultIDArray*) const;
        KRDataResultInfoINPArray& results;
    };
    const Listing listings[] = {{&KRDatabaseMetaData::GetAllScalarResultIDs, meta.GetScalars()},
                                {&KRDatabaseMetaData::GetAllVectorResultIDs, meta.GetVectors()},
                                {&KRDatabaseMetaData::GetAllDisplacementResultIDs, meta.GetDisplacements()},
                                {&KRDatabaseMetaData::GetAllTensorResultIDs, meta.GetTensors()},
                                {&KRDatabaseMetaData::GetAllElementResultResultIDs, meta.GetElementResults()}};
    for (const Listing& l : listings)
    {
        AddResult(l.results, 1, {2, 5});
        AddResult(l.results, 3);
        AddResult(l.results, 1, {5, 7});   // (1, 5) again: listed once
        KRResultIDArray aIDs;
        // A leftover entry that must not survive the listing.
        aIDs.AddGrow(KRResultID(9, 9));
        // Three records give four pairs: the first gives (1, 2) and (1, 5), the one without
        // sections gives (3, -1), and the last adds only (1, 7).
        EXPECT_EQ(3, (meta.*l.list)(&aIDs));
        EXPECT_EQ((MetaDataPairs{{1, 2}, {1, 5}, {3, -1}, {1, 7}}), Entries(aIDs));
        krtest::ExpectAssert([&] { (meta.*l.list)(nullptr); }, "paResultIDs");
    }
}

TEST(KRDatabaseMetaData, ResultIdsReportEmptySlots)
{
    KRDatabaseMetaData meta;
    auto p = WithID<KRDataResultInfo>(4);
    // Storing at index 1 of an empty list grows it to two slots and leaves the first one null.
    EXPECT_TRUE(meta.GetScalars().SetAtGrow(1, p.get()));   // slot 0 stays empty
    // The list owns the record from here on. Without the release the unique pointer would free it
    // a second time.
    p.release();
    KRResultIDArray aIDs;
    krtest::ExpectAssert([&] { meta.GetAllScalarResultIDs(&aIDs); }, "pInfo");
    krtest::ContinueOnAssert cont;
    // When execution goes on, the null slot is passed over but still counted, so the call returns
    // 2 and writes one pair.
    EXPECT_EQ(2, meta.GetAllScalarResultIDs(&aIDs));
    EXPECT_EQ((MetaDataPairs{{4, -1}}), Entries(aIDs));
}

TEST(KRDatabaseMetaData, LongListingsMatchAFirstOccurrenceScan)
{
    // Enough records that the listings leave their short-list path.
    krtest::Lcg rng(3);
    KRDatabaseMetaData meta;
    // ids and pairs are the reference answers, built by a simple linear search. The generator has
    // a fixed seed, so a failure can be repeated with the same records.
    std::vector<int> ids;
    MetaDataPairs pairs;
    for (int i = 0; i < 400; ++i)
    {
        const int iID = static_cast<int>((rng.Next() + 1.0) * 60.0);
        const int iSection = static_cast<int>((rng.Next() + 1.0) * 2.0) - 1;   // -1 (no sections), 0 or 1
        // A result without sections is listed with section -1, so the pair stored below matches
        // without a special case.
        if (iSection < 0)
            AddResult(meta.GetVectors(), iID);
        else
            AddResult(meta.GetVectors(), iID, {iSection});
        if (std::find(ids.begin(), ids.end(), iID) == ids.end())
            ids.push_back(iID);
        if (std::find(pairs.begin(), pairs.end(), std::make_pair(iID, iSection)) == pairs.end())
            pairs.emplace_back(iID, iSection);
    }
    KRIntArray aiIDs;
    // All 400 records are counted, although repeated ids are written only once.
    EXPECT_EQ(400, meta.GetAllVectorIDs(&aiIDs));
    EXPECT_EQ(ids, Vec(aiIDs));
    KRResultIDArray aIDs;
    EXPECT_EQ(400, meta.GetAllVectorResultIDs(&aIDs));
    EXPECT_EQ(pairs, Entries(aIDs));
}

TEST(KRDatabaseMetaData, FindsPartInfosAcrossGeometries)
{
    KRDatabaseMetaData meta;
    // Part 20 is in all three records, so the pointer returned shows which record answered. The
    // order in which they are added decides the ties.
    KRDataFEMGeometryInfo* pGeo1 = AddGeometry(meta, {1}, {10, 20});
    KRDataFEMGeometryInfo* pGeo2 = AddGeometry(meta, {2, 3}, {20, 30});
    KRDataFEMGeometryInfo* pAny = AddGeometry(meta, {}, {40, 20});
    const KRDatabaseMetaData& cmeta = meta;

    struct Case
    {
        KRPartID partID;
        const KRDataFEMPartInfo* pExpected;
    };
    // Geometry 3 skips the first record, which covers only 1, and gets part 20 from the second.
    // For part 30 in geometry 1, the first and third records apply but neither has it, so the
    // answer is null even though the second record has a part 30.
    const Case cases[] = {
        {KRPartID(1, 20), pGeo1->GetParts().GetByID(20)},
        {KRPartID(3, 20), pGeo2->GetParts().GetByID(20)},
        {KRPartID(-1, 30), pGeo2->GetParts().GetByID(30)},   // -1: every geometry
        {KRPartID(-1, 20), pGeo1->GetParts().GetByID(20)},   // the first in list order
        {KRPartID(7, 40), pAny->GetParts().GetByID(40)},     // an empty id list covers 7
        {KRPartID(7, 20), pAny->GetParts().GetByID(20)},
        {KRPartID(1, 30), nullptr},
        {KRPartID(2, 99), nullptr},
    };
    for (const Case& c : cases)
    {
        // The const and non-const overloads must find the same record.
        EXPECT_EQ(c.pExpected, meta.GetFEMPartInfo(c.partID)) << c.partID.iGeometryID << "/" << c.partID.iID;
        EXPECT_EQ(c.pExpected, cmeta.GetFEMPartInfo(c.partID)) << c.partID.iGeometryID << "/" << c.partID.iID;
    }
}

TEST(KRDatabaseMetaData, PartLookupReportsEmptyGeometrySlots)
{
    KRDatabaseMetaData meta;
    auto pGeo = std::make_unique<KRDataFEMGeometryInfo>();
    pGeo->SetGeometryID(1);
    // The part belongs to the geometry record, so this pointer stays valid when the record is
    // handed to the list.
    KRDataFEMPartInfo* pPart = AddOwned(pGeo->GetParts(), WithID<KRDataFEMPartInfo>(5));
    EXPECT_TRUE(meta.GetGeometries().SetAtGrow(1, pGeo.get()));   // slot 0 stays empty
    pGeo.release();
    // The search reaches the empty slot 0 before the real record in slot 1, so it asserts first.
    // With the assertion ignored it moves on and finds the part.
    krtest::ExpectAssert([&] { meta.GetFEMPartInfo(KRPartID(1, 5)); }, "pGeoInfo");
    krtest::ContinueOnAssert cont;
    EXPECT_EQ(pPart, meta.GetFEMPartInfo(KRPartID(1, 5)));
}

TEST(KRDatabaseMetaData, FindsTheResultOfACalculator)
{
    KRDatabaseMetaData meta;
    // Its identifier string is SPEED, but it has no calculator id, so a search for SPEED under
    // calc.flow must fail: both strings have to match.
    KRDataResultInfo* pRead = AddResult(meta.GetScalars(), 1);   // from the interface: no calculator
    pRead->SetIDString(KRString(L"SPEED"));
    KRDataResultInfo* pVector = AddResult(meta.GetVectors(), 4242000);
    pVector->SetResultCalculatorId(KRString(L"calc.flow"));
    pVector->SetIDString(KRString(L"FLOW"));
    KRDataResultInfo* pDisp = AddResult(meta.GetDisplacements(), 4242001);
    pDisp->SetResultCalculatorId(KRString(L"calc.flow"));
    pDisp->SetName(KRString(L"Shift"));
    pDisp->SetMappingType(KRFEM_RESMAPPING_NODES);   // default identifier string SHIFT_N
    KRDataResultInfo* pTensor = AddResult(meta.GetTensors(), 4242002);
    pTensor->SetResultCalculatorId(KRString(L"calc.flow"));
    // Tensor and displacement now answer to the same string under the same calculator, so the
    // search order decides between them.
    pTensor->SetIDString(KRString(L"SHIFT_N"));   // tensors are searched before displacements

    struct Case
    {
        const wchar_t* pszCalculator;
        const wchar_t* pszIDString;
        bool bFound;
        int iType;
        int iID;
    };
    // The last row differs from the first only in letter case and must fail, as the comparison is
    // case sensitive.
    const Case cases[] = {
        {L"calc.flow", L"FLOW", true, 2, 4242000},
        {L"calc.flow", L"SHIFT_N", true, 5, 4242002},
        {L"calc.flow", L"SPEED", false, -7, -7},
        {L"calc.other", L"FLOW", false, -7, -7},
        {L"calc.flow", L"flow", false, -7, -7},
    };
    for (const Case& c : cases)
    {
        // The value -7 is neither a result type nor an id used here, so finding it afterwards
        // proves that a failed search leaves both outputs alone.
        KRFEMResultType eType = static_cast<KRFEMResultType>(-7);
        int iID = -7;
        EXPECT_EQ(c.bFound,
                  meta.FindResultCalculatorResult(KRString(c.pszCalculator), KRString(c.pszIDString), &eType, &iID));
        EXPECT_EQ(c.iType, eType);
        EXPECT_EQ(c.iID, iID);
    }
    // With the tensor renamed, the same search falls through to the displacement, which matches by
    // its default string because no identifier string was set on it.
    pTensor->SetIDString(KRString(L"OTHER"));
    KRFEMResultType eType = KRFEM_RESTYPE_NONE;
    int iID = -1;
    EXPECT_TRUE(meta.FindResultCalculatorResult(KRString(L"calc.flow"), KRString(L"SHIFT_N"), &eType, &iID));
    EXPECT_EQ(KRFEM_RESTYPE_DISPLACEMENT, eType);
    EXPECT_EQ(4242001, iID);
}

TEST(KRDatabaseMetaData, ClearAllKeepsSimulationSwitchesAndSectionGroups)
{
    KRDatabaseMetaData meta;
    meta.GetSimulationInfo().SetTitle(KRString(L"run 4"));
    meta.SetFeatureExtractionMode(KR_FEATURES_PRECOMPUTED);
    AddOwned(meta.GetModels(), WithID<KRDataFEMModelInfo>(1));
    AddOwned(meta.GetStates(), WithID<KRDataStateInfo>(1));
    AddGeometry(meta, {1}, {1});
    // Goes through the lookup by type to put one record into each of the six result lists.
    for (int iType = 1; iType <= 6; ++iType)
        AddResult(*meta.GetResults(static_cast<KRFEMResultType>(iType)), iType);
    AddOwned(meta.GetTransformations(), WithID<KRDataTransformationInfo>(1));
    AddOwned(meta.GetSets(), WithID<KRDataSetInfo>(1));
    AddOwned(meta.GetResultSections(), WithID<KRDataResultSectionInfo>(1));
    {
        // A group record has no id setter; the list takes it all the same.
        krtest::ContinueOnAssert cont;
        AddOwned(meta.GetResultSectionGroups(), std::make_unique<KRDataResultSectionGroupInfo>());
    }

    // Every list must have held a record before this call, otherwise the zero sizes below would
    // prove nothing.
    meta.ClearAll();
    const int sizes[] = {meta.GetModels().GetSize(),       meta.GetStates().GetSize(),
                         meta.GetGeometries().GetSize(),   meta.GetScalars().GetSize(),
                         meta.GetVectors().GetSize(),      meta.GetTensors().GetSize(),
                         meta.GetDisplacements().GetSize(), meta.GetVisibilityResults().GetSize(),
                         meta.GetElementResults().GetSize(), meta.GetTransformations().GetSize(),
                         meta.GetSets().GetSize(),         meta.GetResultSections().GetSize()};
    for (int iSize : sizes)
        EXPECT_EQ(0, iSize);
    // The sections are cleared but their groups stay, as do the simulation info and the extraction
    // mode.
    EXPECT_EQ(1, meta.GetResultSectionGroups().GetSize());
    EXPECT_EQ("run 4", Narrow(meta.GetSimulationInfo().GetTitle()));
    EXPECT_EQ(KR_FEATURES_PRECOMPUTED, meta.GetFeatureExtractionMode());
}

TEST(KRDatabaseMetaData, IsReferenceCountedAndFreesItsRecords)
{
    // The sanitizer build reports any record left behind.
    KRDatabaseMetaData* pMeta = new KRDatabaseMetaData();
    // A new object starts with a count of 0, so this first reference makes it 1. The release at
    // the end brings it back to 0 and frees the object, after which pMeta must not be used.
    EXPECT_EQ(1, pMeta->addRef());
    AddResult(pMeta->GetScalars(), 1, {0, 1});
    AddGeometry(*pMeta, {1}, {1, 2});
    // Id 0 is valid; only negative ids are refused. The state also gets a result id array, so that
    // nested data has to be freed as well.
    auto pState = WithID<KRDataStateInfo>(0);
    const KRIntArray aiIDs = Ints({1});
    pState->SetScalarResultIDs(&aiIDs);
    AddOwned(pMeta->GetStates(), std::move(pState));
    EXPECT_EQ(0, pMeta->release());
}
