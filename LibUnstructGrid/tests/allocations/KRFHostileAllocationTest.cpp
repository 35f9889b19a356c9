// Mended: a binary file of 3 KB whose step block stated a section of nearly
// 2 GB and as many steps as fit into it took 2.2-2.7 GB before the missing
// section was found ("cannot open: read failed"): the step count was held
// against the stored data size only. The heap is counted through operator
// new (so this runs in an executable of its own): the most held at once
// while a hostile file opens as the tools open it. Past a budget operator new
// refuses, so a reader that sizes by a forged count again fails here at once
// instead of taking the machine's memory.

#include "../KRF/KRFHostileFiles.h"
#include "../KRF/KRFTestSupport.h"

#include "Database/KRODatabase.h"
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
// opens as a database through the native data interface; *pbOpened tells
// whether it opened.
long long KRFPeakBytesOfOpening(const std::string& path, bool* pbOpened)
{
    KRStringArray asFiles;
    asFiles.AddGrow(KRString(path.c_str()));
    const long long llBefore = qlntest::heapLiveBytes();
    qlntest::heapStartPeak();
    qlntest::heapSetBudget(llBefore + kBudgetBytes);
    bool bOverBudget = false;
    try
    {
        zvl::ref<KRDatabase> database(new KRDatabase(new KRDataKRFInterface));
        database->SetID(1);
        database->SetFilenames(asFiles);
        KRError error;
        *pbOpened = database->Open(nullptr, &error);
    }
    catch (const std::bad_alloc&)
    {
        bOverBudget = true;
    }
    qlntest::heapSetBudget(0);
    EXPECT_FALSE(bOverBudget) << "over the budget of " << kBudgetBytes << " bytes";
    return qlntest::heapPeakBytes() - llBefore;
}

TEST(KRFHostileAllocations, ForgedSectionSizesCostNoMoreThanTheFile)
{
    for (const krfhostile::HostileFile& file : krfhostile::HostileFiles())
    {
        if (!file.bForgedSize)
            continue;
        const std::string name = file.pszName;
        SCOPED_TRACE(name);
        const std::string path = krftest::TempPath(name + ".krf");
        krftest::WriteFile(path, file.bytes);
        krftest::KRFLog log;
        bool bOpened = true;
        const long long llPeak = KRFPeakBytesOfOpening(path, &bOpened);
        EXPECT_FALSE(bOpened);
        EXPECT_TRUE(log.Contains(file.pszMessage)) << file.pszMessage;
        EXPECT_LT(llPeak, 4LL << 20);
    }
}

} // namespace
