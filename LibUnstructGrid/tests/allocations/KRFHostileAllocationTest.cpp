// Mended: a binary file of 3 KB whose step block stated a section of nearly
// 2 GB and as many steps as fit into it took 2.2-2.7 GB before the missing
// section was found ("cannot open: read failed"): the step count was held
// against the stored data size only. Mended too: compressed sections whose
// streams really unpack to millions of records made an object of each (20
// million element groups from 308 bytes, 2.7 GB), and text ranges of block
// ids made a part or an id of every number in them (a million parts per
// step from 722 bytes). The heap is counted through operator new (so this
// runs in an executable of its own): the most held at once while a hostile
// file opens as the tools open it and its states load. Past a budget
// operator new refuses, so a reader that sizes by a forged count again fails
// here at once instead of taking the machine's memory.

#include "../KRF/KRFHostileFiles.h"
#include "../KRF/KRFTestSupport.h"

#include "Database/KRODatabase.h"
#include "Database/KRODatabaseMetaData.h"
#include "Database/KROStateSpec.h"
#include "Foundation/KROError.h"
#include "Foundation/KROStringArray.h"
#include "KRFInterface/KRODataKRFInterface.h"

#include "zvlRef.h"

#include "QlnHeapCount.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

// A budget far above what a hostile file of a few kilobytes may cost and far
// below what the mended fault took.
const long long kBudgetBytes = 256LL << 20;

// The most heap held at once, over what was held before, while the file
// opens as a database through the native data interface and, once open,
// loads its states one after the other; *pbOpened tells whether it opened,
// *pbLoaded whether every state loaded.
long long KRFPeakBytesOfOpening(const std::string& path, bool* pbOpened, bool* pbLoaded)
{
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    const long long llBefore = qlntest::heapLiveBytes();
    qlntest::heapStartPeak();
    qlntest::heapSetBudget(llBefore + kBudgetBytes);
    bool bOverBudget = false;
    *pbLoaded = false;
    try
    {
        zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
        database->SetID(1);
        database->SetFilenames(asFiles);
        KRError error;
        *pbOpened = database->Open(nullptr, &error);
        *pbLoaded = *pbOpened;
        const KRStateSpec spec;
        const KRDataStateInfoINPArray& states = database->GetMetaData()->GetStates();
        for (int i = 0; *pbLoaded && i < states.GetSize(); ++i)
            *pbLoaded = database->AddState(states.GetAt(i)->GetID(), spec, false, nullptr, &error);
    }
    catch (const std::bad_alloc&)
    {
        bOverBudget = true;
    }
    qlntest::heapSetBudget(0);
    EXPECT_FALSE(bOverBudget) << "over the budget of " << kBudgetBytes << " bytes";
    return qlntest::heapPeakBytes() - llBefore;
}

TEST(KRFHostileAllocations, HostileFilesCostNoMoreThanTheFile)
{
    for (const krfhostile::HostileFile& file : krfhostile::HostileFiles())
    {
        if (!file.bCostly)
            continue;
        const std::string name = file.pszName;
        SCOPED_TRACE(name);
        const std::string path = krftest::TempPath(name + ".krf");
        krftest::WriteFile(path, file.bytes);
        krftest::KRFLog log;
        bool bOpened = true;
        bool bLoaded = true;
        const long long llPeak = KRFPeakBytesOfOpening(path, &bOpened, &bLoaded);
        if (file.refusal == krfhostile::REFUSED_BY_PARSE)
        {
            EXPECT_FALSE(bOpened);
        }
        if (file.refusal == krfhostile::REFUSED_BY_LOAD)
        {
            EXPECT_TRUE(bOpened);
        }
        EXPECT_EQ(file.refusal == krfhostile::READ_WHOLE, bOpened && bLoaded);
        if (file.pszMessage)
        {
            EXPECT_TRUE(log.Contains(file.pszMessage)) << file.pszMessage;
        }
        EXPECT_LT(llPeak, 4LL << 20);
    }
}

} // namespace
