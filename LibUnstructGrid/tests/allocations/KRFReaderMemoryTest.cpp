// The native reader when memory runs short and when a list names one block
// over and over. The heap is counted through operator new (so this runs in
// an executable of its own), and a budget makes operator new refuse the
// first allocation past it, as an address-space limit refuses a large
// block: an allocation that fails anywhere in the reader refuses the step
// the host asked for (mended: std::bad_alloc left the reader and ended the
// host), and the reader goes on. A block that a step lists again is read
// once.

#include "../KRF/KRFTestSupport.h"
#include "../KRFInterface/KRFModelFileSupport.h"
#include "../KRFInterface/KRFResultsTestSupport.h"

#include "DataModel/KRODataFEMModel.h"
#include "DataModel/KRODataScalarResult.h"
#include "Database/KRODataStateInfo.h"
#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROError.h"
#include "Foundation/KROResultIDArray.h"
#include "Foundation/KROStringArray.h"
#include "KRFInterface/KRODataKRFInterface.h"

#include "zvlRef.h"

#include "QlnHeapCount.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

using krftest::KRFLog;

namespace {

const int kNodes = 40000;

// A line of kNodes nodes and the beams between all but the last of them
// (element block 2, whose part then holds a copy of the nodes it uses), a
// scalar (result 5) and a displacement (result 7) over the nodes in two
// states, written in the form.
std::string LineModelFile(const krftest::FileForm& form)
{
    krftest::ModelSpec model;
    model.nodes = {{1, kNodes, {}}};
    std::vector<int> beams;
    for (int i = 0; i + 2 < kNodes; ++i)
    {
        beams.push_back(i);
        beams.push_back(i + 1);
    }
    model.elements = {{2, 1, 1, {{KRFEM_BEAMS, beams}}}};
    model.steps = {{1, 1, {}, {2}}};
    model.fMore = [](KRFParser& writer) {
        krfres::WriteStates(writer, 2);
        std::vector<float> afScalars(kNodes);
        std::vector<float> afVectors(3 * kNodes);
        for (int i = 0; i < kNodes; ++i)
        {
            afScalars[static_cast<size_t>(i)] = 0.5f * static_cast<float>(i);
            afVectors[3 * static_cast<size_t>(i)] = 0.25f * static_cast<float>(i % 97);
        }
        krfres::WriteValues(writer, {11, 1, KRF_RESULT_PER_NODE, 1, afScalars, {}});
        krfres::WriteValues(writer, {12, 3, KRF_RESULT_PER_NODE, 1, afVectors, {}});
        krfres::WriteScalar(writer, 5, {{1, {11}}, {2, {11}}});
        krfres::WriteDisplacement(writer, 7, {{1, {12}}, {2, {12}}}, true);
    };
    const std::string path = krftest::TempPath(std::string("memory-line-") + form.pszName + ".krf");
    krftest::WriteFile(path, krftest::WrittenFile(std::string("memory-line-written-") + form.pszName, form.bBinary,
                                                  form.bCompressed,
                                                  [&](KRFParser& writer) { krftest::WriteModel(writer, model); }));
    return path;
}

zvl::ref<KRDatabase> NewDatabase(const std::string& path)
{
    KRStringArray asFiles;
    asFiles.AddGrow(krftest::Path(path));
    zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
    database->SetID(1);
    database->SetFilenames(asFiles);
    return database;
}

// Loads a state with its scalar and displacement.
bool LoadState(KRDatabase& database, int iStateID, KRError* pError)
{
    KRResultIDArray aScalars;
    aScalars.AddGrow(KRResultID(5, -1));
    KRIntArray aiDisplacements;
    aiDisplacements.AddGrow(7);
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &aScalars;
    spec.m_paiDisplacementIDs = &aiDisplacements;
    return database.AddState(iStateID, spec, false, nullptr, pError);
}

// Runs fStep with the first allocation refused that would hold more than
// iBudget bytes over what is held; false (and a failed expectation) when
// std::bad_alloc left it.
template <class Step>
bool WithinBudget(long long iBudget, Step fStep, bool* pbDone)
{
    qlntest::heapRefuseOnceOver(qlntest::heapLiveBytes() + iBudget);
    bool bEscaped = false;
    try
    {
        *pbDone = fStep();
    }
    catch (const std::bad_alloc&)
    {
        bEscaped = true;
    }
    qlntest::heapSetBudget(0);
    EXPECT_FALSE(bEscaped) << "std::bad_alloc left the reader";
    return !bEscaped;
}

} // namespace

// Budgets from far below what the open and a state's load need to about
// what they need, so that allocations fail at every step of the reader in
// turn: no failure leaves it, a refusal says why, and the same database
// opens and loads once the memory is there.
TEST(KRFReaderMemory, AnAllocationThatFailsRefusesTheStepAndTheReaderGoesOn)
{
    for (const krftest::FileForm& form : krftest::AllForms())
    {
        const std::string path = LineModelFile(form);
        for (long long iBudget = 16 << 10; iBudget <= (8LL << 20); iBudget *= 2)
        {
            SCOPED_TRACE(std::string(form.pszName) + " budget " + std::to_string(iBudget));
            zvl::ref<KRDatabase> database = NewDatabase(path);
            KRFLog log;
            KRError error;
            bool bOpened = false;
            ASSERT_TRUE(WithinBudget(iBudget, [&] { return database->Open(nullptr, &error); }, &bOpened));
            if (!bOpened)
            {
                EXPECT_FALSE(log.Messages().empty()) << "a refusal says why";
                KRError again;
                ASSERT_TRUE(database->Open(nullptr, &again)) << "the reader goes on";
            }
            bool bLoaded = false;
            ASSERT_TRUE(WithinBudget(iBudget, [&] { return LoadState(*database, 2, &error); }, &bLoaded));
            if (!bLoaded)
            {
                EXPECT_FALSE(log.Messages().empty()) << "a refusal says why";
            }
            KRError again;
            EXPECT_TRUE(LoadState(*database, 1, &again)) << "the reader goes on";
            EXPECT_TRUE(LoadState(*database, 2, &again)) << "the reader goes on";
        }
    }
}

// A failed allocation in the reader's own words: a compressed node section
// that cannot be unpacked is refused with the section's message; a step
// whose own arrays cannot be had (the copy of the nodes a part uses) with
// what it was doing.
TEST(KRFReaderMemory, ARefusalForMemoryNamesWhatItWasDoing)
{
    {
        zvl::ref<KRDatabase> database = NewDatabase(LineModelFile(krftest::AllForms()[2]));
        KRError error;
        ASSERT_TRUE(database->Open(nullptr, &error));
        KRFLog log;
        bool bLoaded = true;
        ASSERT_TRUE(WithinBudget(16 << 10, [&] { return LoadState(*database, 1, &error); }, &bLoaded));
        EXPECT_FALSE(bLoaded);
        EXPECT_TRUE(log.Contains("Error reading data section of a block into memory"));
    }
    zvl::ref<KRDatabase> database = NewDatabase(LineModelFile(krftest::AllForms()[1]));
    KRError error;
    ASSERT_TRUE(database->Open(nullptr, &error));
    bool bStepRefused = false;
    bool bLoaded = false;
    for (long long iBudget = 4 << 10; !bLoaded && iBudget <= (8LL << 20); iBudget += iBudget / 8)
    {
        KRFLog log;
        ASSERT_TRUE(WithinBudget(iBudget, [&] { return database->AddState(1, KRStateSpec(), false, nullptr, &error); },
                                 &bLoaded));
        bStepRefused = bStepRefused || log.Contains("Not enough memory to load the geometry of state 1");
        if (!bLoaded)
        {
            EXPECT_FALSE(log.Messages().empty());
            EXPECT_NE(KRError::KR_ERR_NOT_SET, error.GetError());
        }
    }
    EXPECT_TRUE(bLoaded);
    EXPECT_TRUE(bStepRefused);
}

// Pins a mended fault: a scalar step that listed one block of a million
// values 1,000 times read it 1,000 times (14 s). The block is read once for
// the step, at its last listing, and the values are those of the block.
TEST(KRFReaderMemory, ABlockListedManyTimesIsReadOncePerStep)
{
    const int iValues = 1 << 20;
    const int iListings = 1000;
    krftest::ModelSpec model;
    model.nodes = {{1, 2, {}}};
    model.elements = {{2, 1, 1, {{KRFEM_BEAMS, {0, 1}}}}};
    model.steps = {{1, 1, {}, {2}}};
    model.fMore = [&](KRFParser& writer) {
        krfres::WriteStates(writer, 1);
        std::vector<float> afValues(static_cast<size_t>(iValues), 0.0f);
        afValues[0] = 3.0f;
        afValues[1] = 4.0f;
        krfres::WriteValues(writer, {11, 1, KRF_RESULT_PER_NODE, 1, afValues, {}});
        krfres::WriteScalar(writer, 5, {{1, std::vector<int>(static_cast<size_t>(iListings), 11)}});
    };
    const std::string path = krftest::TempPath("memory-listed-again.krf");
    krftest::WriteFile(path, krftest::WrittenFile("memory-listed-again-written", true, true, [&](KRFParser& writer) {
                           krftest::WriteModel(writer, model);
                       }));
    zvl::ref<KRDatabase> database = NewDatabase(path);
    KRError error;
    ASSERT_TRUE(database->Open(nullptr, &error));
    KRResultIDArray aScalars;
    aScalars.AddGrow(KRResultID(5, -1));
    KRStateSpec spec;
    spec.m_paScalarResultIDs = &aScalars;
    qlntest::heapStartPeak();
    ASSERT_TRUE(database->AddState(1, spec, false, nullptr, &error));
    // One read takes the section and the values (8 MB); 1,000 took 8 GB.
    EXPECT_LT(qlntest::heapAllocatedBytes(), 4LL * 8 * iValues);
    const KRDataFEMModel* pModel = database->GetFEMModel(1, 0);
    ASSERT_NE(nullptr, pModel);
    const KRDataScalarResult* pScalar = pModel->GetScalarByID(KRResultID(5, -1));
    ASSERT_TRUE(pScalar && pScalar->GetPart(0));
    ASSERT_EQ(2, pScalar->GetPart(0)->GetNumResults());
    EXPECT_EQ(3.0, pScalar->GetPart(0)->GetValue(0));
    EXPECT_EQ(4.0, pScalar->GetPart(0)->GetValue(1));
}
