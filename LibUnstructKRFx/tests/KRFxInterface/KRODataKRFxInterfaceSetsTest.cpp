// Element sets and transformation results of a KRFx case, loaded through the
// database over archives written by the block classes, stored and deflated.

#include "KRFxModelArchiveSupport.h"
#include "LogTestSupport.h"

#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataFEMPart.h"
#include "KRFxInterface/KRODataKRFxInterface.h"
#include "DataModel/KRODataSets.h"
#include "DataModel/KRODataTransformations.h"
#include "Database/KRODatabase.h"
#include "Foundation/KROError.h"
#include "Database/KROFEMResultSpec.h"
#include "Database/KROFEMSetSpec.h"
#include "Foundation/KROProgress.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROStringArray.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace krfxtest;

namespace {

// A database over the archive, open with its meta data.
struct KRFxSetsLoaded
{
    // Hands a new interface to a new database and opens the one archive. A constructor cannot hold
    // a fatal gtest assertion, so the outcome is kept in bOpened and each test asserts on it
    // before loading anything.
    explicit KRFxSetsLoaded(const std::string& path, bool bShellsOnly = false)
        : pInterface(new KRDataKRFxInterface), database(new KRDatabase(pInterface))
    {
        // Set before Open, so the flag is already in place when the archive is first read.
        pInterface->SetReadShellsOnlyFlag(bShellsOnly);
        // The refusal tests expect this number in their messages, as "(DB ID 1)"; changing it
        // means changing those strings too.
        database->SetID(1);
        KRStringArray asFiles;
        asFiles.AddGrow(K(path));
        database->SetFilenames(asFiles);
        bOpened = database->Open(nullptr, &error);
    }
    bool LoadSet(int iSetID)
    {
        // Loads one set through the database, which picks the geometries itself. The refusal test
        // below calls the interface directly and has to supply them by hand.
        KRIntArray aiIDs;
        aiIDs.AddGrow(iSetID);
        return database->AddSets(&aiIDs, &error);
    }
    bool LoadTransformation(int iStateID, int iResultID)
    {
        KRIntArray aiIDs;
        aiIDs.AddGrow(iResultID);
        KRStateSpec spec;
        // The spec stores the address of the local array, so the array has to stay alive until
        // AddState returns.
        spec.m_paiTransformationIDs = &aiIDs;
        return database->AddState(iStateID, spec, true, nullptr, &error);
    }
    const KRDataFEMGeometry* Geometry(int iStateID, int iIndex)
    {
        // Gives null when the state has no model at this index. Callers dereference the result
        // directly, so they load the state and assert on that first.
        const KRDataFEMModel* pModel = database->GetFEMModel(iStateID, iIndex);
        return pModel ? pModel->GetGeometry() : nullptr;
    }
    // The x translation of each part slot's matrix.
    std::vector<double> Translations(int iStateID, int iResultID)
    {
        std::vector<double> x;
        const KRDataFEMModel* pModel = database->GetFEMModel(iStateID, 0);
        const KRDataTransformations* pTransformations = pModel ? pModel->GetTransformationsByID(iResultID) : nullptr;
        // A missing model or result gives an empty vector, so a comparison with the expected
        // values fails with a readable message instead of crashing on a null pointer.
        if (!pTransformations) return x;
        // Entry 12 is row 0 of the last column in a 4 x 4 matrix stored by columns. Slots follow
        // the order of the parts, so slots 0, 1 and 2 are parts 1, 2 and 3.
        for (int i = 0; i < pTransformations->GetNumMatrices(); ++i) x.push_back(pTransformations->GetMatrix(i).v[12]);
        return x;
    }

    // Declared ahead of the database because members are initialised in declaration order and the
    // database's initialiser reads this pointer. The struct itself does not delete it.
    KRDataKRFxInterface* pInterface;
    zvl::ref<KRDatabase> database;
    KRError error;
    bool bOpened = false;
};

// Geometry 0 of states 1 and 2: part 1 from element block 1 (a hexahedron
// and two quads with IDs 101, 57, 203), part 2 from element block 2 (two
// quads without IDs), part 3 from face set 1 (whose ID equals element block
// 1's).
KRFxModelSpec KRFxSetsModel()
{
    KRFxModelSpec model;
    // Node block 1 has 12 nodes, enough for the highest index, 11, used by the element blocks.
    // Node block 2 has 4 and serves the face set.
    model.nodes = {{1, 12}, {2, 4}};
    // Element indices run on across the types within a block: the hexahedron with ID 101 is
    // element 0, and the quads with IDs 57 and 203 are elements 1 and 2. The ID order therefore
    // differs from the index order, which the set tests rely on.
    model.elements = {{1, 1, {{KRFEM_HEXAHEDRONS, {0, 1, 2, 3, 4, 5, 6, 7}, {101}},
                              {KRFEM_QUADS, {4, 5, 10, 11, 8, 9, 10, 11}, {57, 203}}}},
                      {2, 1, {{KRFEM_QUADS, {0, 1, 2, 3, 8, 9, 10, 11}}}}};
    model.faceSets = {{1, 2, {{3, 1, 2}}}};
    // A part is its ID, the block it shows and whether that block is a face set. Parts 1 and 3
    // both name block 1, so only the flag tells them apart.
    const std::vector<KRFxPartRefSpec> parts = {{1, 1}, {2, 2}, {3, 1, true}};
    // Both states hold the same parts, so a block can be found in the geometry of either state
    // once both are loaded.
    model.geometryStates = {{1, {parts}}, {2, {parts}}};
    model.geometryInfos = {{{1, "Solid"}, {2, "Skin"}, {3, "Faces"}}};
    model.states = {{1, "One"}, {2, "Two"}};
    return model;
}

// A set item reduced to plain numbers, with the equality that vector comparison needs and the
// stream operator gtest uses to print a mismatch.
struct KRFxSetItemTriple
{
    int iGeometry, iPart, iIndex;
    bool operator==(const KRFxSetItemTriple& o) const
    {
        return iGeometry == o.iGeometry && iPart == o.iPart && iIndex == o.iIndex;
    }
};
std::ostream& operator<<(std::ostream& os, const KRFxSetItemTriple& t)
{
    return os << "(" << t.iGeometry << "," << t.iPart << "," << t.iIndex << ")";
}

std::vector<KRFxSetItemTriple> KRFxSetItems(const KRDataSet& set)
{
    // Items are copied in the set's own iteration order and not sorted here, so comparing the
    // vectors checks the order and the absence of duplicates as well as the content.
    std::vector<KRFxSetItemTriple> items;
    for (const KRDataSetItem& item : set.itemSet())
        items.push_back({item.GetGeometryID(), item.GetPartID(), item.GetElementIndex()});
    return items;
}

// The percentages and messages a call reports.
class KRFxSetsProgressRecorder : public KRProgress
{
public:
    // Every update is appended, repeats included, so a test can compare the exact sequence and not
    // just the final percentage.
    std::vector<int> aiPercent;
    std::vector<KRString> asMessages;

protected:
    void OnUpdateProgress(int iPctCompl) override { aiPercent.push_back(iPctCompl); }
    void OnUpdateMessage(const KRString& sMessage) override { asMessages.push_back(sMessage); }
};

std::string KRFxSetsLastError(const logtest::CaptureLogger& capture)
{
    // With nothing logged this gives an empty string, since back() on an empty list is undefined;
    // the comparison with the expected message then simply fails.
    return capture.events().empty() ? std::string() : capture.events().back().message().toStdString();
}

} // namespace

TEST(KRFxSets, ElementIDsAndIndicesBecomeSortedItemsOnce)
{
    KRFxModelSpec model = KRFxSetsModel();
    model.fMore = [](KRFxDatabase& db) {
        // IDs 57 twice and 101; indices 1, 0, 1 of the ID-less block.
        EXPECT_TRUE(WriteKRFxElementSet(db, 1, 10, true, {{1, {57, 101, 57}}}));
        // Block 2 is listed before block 1 and repeats index 1, so the expected result, part 1
        // first and index 1 of part 2 once, shows both the sorting and the merging.
        EXPECT_TRUE(WriteKRFxElementSet(db, 2, 11, false, {{2, {1, 0, 1}}, {1, {2}}}));
    };
    // The same expectations hold for both archive forms: how the blocks are packed must not change
    // what is read.
    for (const KRFxArchiveForm& form : {KRFX_STORED, KRFX_DEFLATED})
    {
        SCOPED_TRACE(form.pszName);
        KRFxSetsLoaded loaded(KRFxModelArchive("sets-items", form, model));
        ASSERT_TRUE(loaded.bOpened);
        // Items carry the ID of a loaded geometry, so the state is loaded before the sets.
        ASSERT_TRUE(loaded.database->AddState(1, KRStateSpec(), false, nullptr, &loaded.error));
        const int g = loaded.Geometry(1, 0)->GetID();
        ASSERT_TRUE(loaded.LoadSet(10));
        ASSERT_TRUE(loaded.LoadSet(11));
        const KRDataSet* pIDs = loaded.database->GetSetManager()->GetSetByID(10);
        const KRDataSet* pIndices = loaded.database->GetSetManager()->GetSetByID(11);
        ASSERT_TRUE(pIDs && pIndices);
        EXPECT_EQ(pIDs->GetType(), KR_ITEM_ELEMENT);
        // ID 57 is the second element of block 1 and 101 the first, so the list 57, 101, 57
        // becomes indices 0 and 1.
        EXPECT_EQ(KRFxSetItems(*pIDs), (std::vector<KRFxSetItemTriple>{{g, 1, 0}, {g, 1, 1}}));
        EXPECT_EQ(KRFxSetItems(*pIndices), (std::vector<KRFxSetItemTriple>{{g, 1, 2}, {g, 2, 0}, {g, 2, 1}}));
    }
}

TEST(KRFxSets, ItemsTakeTheLastLoadedGeometryHoldingTheBlock)
{
    KRFxModelSpec model = KRFxSetsModel();
    model.fMore = [](KRFxDatabase& db) { EXPECT_TRUE(WriteKRFxElementSet(db, 1, 10, false, {{2, {0}}})); };
    KRFxSetsLoaded loaded(KRFxModelArchive("sets-last-geometry", KRFX_STORED, model));
    ASSERT_TRUE(loaded.bOpened);
    ASSERT_TRUE(loaded.database->AddState(1, KRStateSpec(), false, nullptr, &loaded.error));
    // Both geometries now hold element block 2 through their part 2, so the set could match
    // either; the one loaded last is expected.
    ASSERT_TRUE(loaded.database->AddState(2, KRStateSpec(), false, nullptr, &loaded.error));
    ASSERT_TRUE(loaded.LoadSet(10));
    // Indices given directly: element 0 of part 2.
    const KRDataSet* pSet = loaded.database->GetSetManager()->GetSetByID(10);
    ASSERT_TRUE(pSet);
    ASSERT_EQ(pSet->GetNumItems(), 1);
    EXPECT_EQ(pSet->Get(0).GetGeometryID(), loaded.Geometry(2, 0)->GetID());
    EXPECT_EQ(pSet->Get(0).GetPartID(), 2);
}

TEST(KRFxSets, ShellsOnlyGivesAnEmptySet)
{
    KRFxModelSpec model = KRFxSetsModel();
    model.fMore = [](KRFxDatabase& db) { EXPECT_TRUE(WriteKRFxElementSet(db, 1, 10, false, {{2, {0, 1}}})); };
    KRFxSetsLoaded loaded(KRFxModelArchive("sets-shells", KRFX_STORED, model), true);
    ASSERT_TRUE(loaded.bOpened);
    ASSERT_TRUE(loaded.database->AddState(1, KRStateSpec(), false, nullptr, &loaded.error));
    // Both indices are valid for part 2 in a normal load. With shells only, loading still succeeds
    // and the set keeps its element type but has no items.
    ASSERT_TRUE(loaded.LoadSet(10));
    const KRDataSet* pSet = loaded.database->GetSetManager()->GetSetByID(10);
    ASSERT_TRUE(pSet);
    EXPECT_EQ(pSet->GetNumItems(), 0);
    EXPECT_EQ(pSet->GetType(), KR_ITEM_ELEMENT);
}

// Each refused set fails with code 3 and the check's message.
TEST(KRFxSets, RefusedSetsNameTheirCheck)
{
    struct Case
    {
        const char* pszName;
        bool bIDs;
        // Pairs of an element block ID and its entries, which are read as element IDs or as
        // indices depending on bIDs.
        std::vector<std::pair<int, std::vector<int>>> lists;
        // The set asked for. The archive holds set 10 in each case, so 99 is the request that
        // finds nothing.
        int iSetID;
        std::string message;
    };
    // A list is refused as a whole for one bad entry, and the message names that entry: in {101,
    // 58} the first ID is valid and 58 is reported. ID 1 is refused for block 2 although index 1
    // exists there, because that block has no IDs to look in.
    const std::vector<Case> cases = {
        {"missing set", false, {{2, {0}}}, 99, "Cannot find set block. DB ID 1"},
        {"no part of the block", false, {{7, {0}}}, 10,
         "Cannot find FEM geometry from element block (block ID 7) (DB ID 1)"},
        {"unknown ID", true, {{1, {101, 58}}}, 10,
         "Element ID 58 listed in the set block (block ID 1) is not an element of part ID 1 (DB ID 1)"},
        {"IDs of a block without IDs", true, {{2, {1}}}, 10,
         "Element ID 1 listed in the set block (block ID 1) is not an element of part ID 2 (DB ID 1)"},
        // Indices given directly are held against the part: 0 and 1 are its
        // two elements, 2 is past them, -1 before them.
        {"index past the part", false, {{2, {0, 1, 2}}}, 10,
         "Element index 2 listed in the set block (block ID 1) is outside the 2 elements of part ID 2 (DB ID 1)"},
        {"negative index", false, {{2, {-1}}}, 10,
         "Element index -1 listed in the set block (block ID 1) is outside the 2 elements of part ID 2 (DB ID 1)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // The archive is written anew for each case because the content of the set block is what
        // differs.
        KRFxModelSpec model = KRFxSetsModel();
        model.fMore = [&](KRFxDatabase& db) { EXPECT_TRUE(WriteKRFxElementSet(db, 1, 10, c.bIDs, c.lists)); };
        KRFxSetsLoaded loaded(KRFxModelArchive("sets-refused", KRFX_STORED, model));
        ASSERT_TRUE(loaded.bOpened);
        ASSERT_TRUE(loaded.database->AddState(1, KRStateSpec(), false, nullptr, &loaded.error));
        // Created after the state is loaded, so the last captured message comes from the call
        // under test and not from the setup.
        logtest::CaptureLogger capture("qln.zvl.unstruct.krfx");
        KRFEMSetSpec spec;
        spec.SetSetID(c.iSetID);
        KRDataFEMGeometryPtrArray apGeometries;
        // The accessor returns a const pointer while the array takes a non-const one, hence the
        // cast.
        apGeometries.Add(const_cast<KRDataFEMGeometry*>(loaded.Geometry(1, 0)));
        spec.SetFEMGeometries(apGeometries);
        zvl::ref<KRDataSet> set(new KRDataSet);
        KRError error;
        EXPECT_FALSE(loaded.pInterface->GetSet(spec, set.p(), nullptr, &error));
        EXPECT_EQ(error.GetError(), KRError::KR_ERR_INVALID_REQUEST);
        EXPECT_EQ(KRFxSetsLastError(capture), c.message);
    }
}

TEST(KRFxTransformations, ValuesBlocksMoveThePartsOfTheirBlocks)
{
    KRFxModelSpec model = KRFxSetsModel();
    // State entries list the values blocks to apply, in order. A values block is its ID, the block
    // it moves, whether that is a face set, and its x translation.
    model.fMore = [](KRFxDatabase& db) {
        // State 1: element block 1 twice (the later wins) and face set 1;
        // state 2: no values blocks.
        EXPECT_TRUE(WriteKRFxTransformation(db, 1, 5, {{1, {1, 2, 3}}, {2, {}}},
                                            {{1, 1, false, 1.0}, {2, 1, true, 2.0}, {3, 1, false, 3.0}}));
    };
    for (const KRFxArchiveForm& form : {KRFX_STORED, KRFX_DEFLATED})
    {
        SCOPED_TRACE(form.pszName);
        KRFxSetsLoaded loaded(KRFxModelArchive("transformations", form, model));
        ASSERT_TRUE(loaded.bOpened);
        // Part 1 first gets 1.0 from values block 1 and then 3.0 from values block 3, which
        // replaces it and is not added to it.
        ASSERT_TRUE(loaded.LoadTransformation(1, 5));
        // Part 2 is named by no values block; the face set's matrix goes to
        // the face-set part only.
        EXPECT_EQ(loaded.Translations(1, 5), (std::vector<double>{3.0, 0.0, 2.0}));
        // An entry with an empty list is valid and leaves the parts unmoved. A state with no entry
        // at all is refused, as the next test shows.
        ASSERT_TRUE(loaded.LoadTransformation(2, 5));
        EXPECT_EQ(loaded.Translations(2, 5), (std::vector<double>{0.0, 0.0, 0.0}));
    }
}

TEST(KRFxTransformations, RefusedTransformationsNameTheirCheck)
{
    struct Case
    {
        const char* pszName;
        int iResultID;
        int iStateID;
        int iCode;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no results block", 6, 1, KRError::KR_ERR_MISSING_DATA,
         "Transformation result block (block ID 6) not found. (DB ID 1)"},
        {"no entry for the state", 5, 2, KRError::KR_ERR_MISSING_DATA,
         "Cannot find transformation result definition (result ID 5) for state ID 2 (DB ID 1)"},
        {"missing values block", 5, 1, KRError::KR_ERR_MISSING_DATA,
         "Could not find transformation result values block (block ID 9) referenced by transformation result "
         "(result ID 5) (DB ID 1)"},
    };
    KRFxModelSpec model = KRFxSetsModel();
    model.fMore = [](KRFxDatabase& db) {
        // One archive serves all three cases: result 6 does not exist, state 2 has no entry, and
        // state 1 lists values block 9, which is not written.
        EXPECT_TRUE(WriteKRFxTransformation(db, 1, 5, {{1, {1, 9}}}, {{1, 1, false, 1.0}}));
    };
    const std::string path = KRFxModelArchive("transformations-refused", KRFX_STORED, model);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        KRFxSetsLoaded loaded(path);
        ASSERT_TRUE(loaded.bOpened);
        // A plain load supplies the geometry for the request without asking for the
        // transformation, so the failure arises in the direct call below.
        ASSERT_TRUE(loaded.database->AddState(c.iStateID, KRStateSpec(), false, nullptr, &loaded.error));
        logtest::CaptureLogger capture("qln.zvl.unstruct.krfx");
        KRFEMResultSpec spec;
        spec.SetResultID(c.iResultID);
        spec.SetStateID(c.iStateID);
        spec.SetFEMGeometry(const_cast<KRDataFEMGeometry*>(loaded.Geometry(c.iStateID, 0)));
        zvl::ref<KRDataTransformations> transformations(new KRDataTransformations);
        KRError error;
        EXPECT_FALSE(loaded.pInterface->GetTransformations(spec, transformations.p(), nullptr, &error));
        EXPECT_EQ(error.GetError(), c.iCode);
        EXPECT_EQ(KRFxSetsLastError(capture), c.message);
    }
}

TEST(KRFxTransformations, ProgressStepsThroughTheValuesBlocks)
{
    KRFxModelSpec model = KRFxSetsModel();
    model.fMore = [](KRFxDatabase& db) {
        // Values block 4 targets element block 7, which no part uses. It is accepted without an
        // error, unlike a set that lists such a block.
        EXPECT_TRUE(WriteKRFxTransformation(db, 1, 5, {{1, {1, 2, 3, 4}}},
                                            {{1, 1, false, 1.0}, {2, 2, false, 2.0}, {3, 1, true, 3.0},
                                             {4, 7, false, 4.0}}));
    };
    KRFxSetsLoaded loaded(KRFxModelArchive("transformations-progress", KRFX_STORED, model));
    ASSERT_TRUE(loaded.bOpened);
    ASSERT_TRUE(loaded.database->AddState(1, KRStateSpec(), false, nullptr, &loaded.error));
    KRFEMResultSpec spec;
    spec.SetResultID(5);
    spec.SetStateID(1);
    spec.SetFEMGeometry(const_cast<KRDataFEMGeometry*>(loaded.Geometry(1, 0)));
    zvl::ref<KRDataTransformations> transformations(new KRDataTransformations);
    KRFxSetsProgressRecorder progress;
    ASSERT_TRUE(loaded.pInterface->GetTransformations(spec, transformations.p(), &progress, nullptr));
    // Four values blocks make steps of 100 / 4 = 25 after the initial 0. The block that moves
    // nothing still counts as a step.
    EXPECT_EQ(progress.aiPercent, (std::vector<int>{0, 25, 50, 75, 100}));
    ASSERT_EQ(progress.asMessages.size(), 1u);
    EXPECT_EQ(progress.asMessages[0], K("Getting Transformation Result..."));
    // The block of no part (element block 7) moves nothing.
    ASSERT_EQ(transformations->GetNumMatrices(), 3);
    EXPECT_EQ(transformations->GetMatrix(0).v[12], 1.0);
    EXPECT_EQ(transformations->GetMatrix(1).v[12], 2.0);
    // Values block 3 names block 1 as a face set, so its 3.0 lands on part 3 and part 1 keeps 1.0.
    EXPECT_EQ(transformations->GetMatrix(2).v[12], 3.0);
}
