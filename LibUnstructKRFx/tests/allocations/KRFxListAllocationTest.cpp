// Mended: the long lists of a database held hundreds of bytes per row while
// opening (a table of contents of 200,000 blocks in a 552 KB archive took
// 285 MB, 100,000 states 217 MB): each list was parsed into a tree first.
// Both are read as streams now, into small records. The heap is counted
// through operator new (so this runs in an executable of its own): the most
// held at once while a case opens and its meta data is read, per row, for
// two list lengths, so that a cost per row shows whatever the fixed part.

#include "../KRFx/KRFxHostileArchives.h"

#include "Database/KRODatabaseMetaData.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "KRFxInterface/KRODataKRFxInterface.h"

#include "QlnHeapCount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace krfxhostile;

// The most heap held at once, over what was held before, while the archive
// opens and its meta data is read; iStates gets the states listed.
long long KRFxPeakBytesOfOpening(const std::string& bytes, int* piStates)
{
    std::vector<unsigned char> buffer(bytes.begin(), bytes.end());
    zvl::ref<KRFxZipMemFile> mem(new KRFxZipMemFile());
    mem->SetData(buffer.data(), static_cast<int>(buffer.size()));
    const long long llBefore = qlntest::heapLiveBytes();
    qlntest::heapStartPeak();
    {
        KRDataKRFxInterface krfx;
        EXPECT_TRUE(krfx.Open(mem.p(), -1, nullptr, nullptr));
        KRDatabaseMetaData metaData;
        EXPECT_TRUE(krfx.GetMetaData(&metaData, nullptr, nullptr));
        *piStates = metaData.GetStates().GetSize();
    }
    return qlntest::heapPeakBytes() - llBefore;
}

// What each further row costs while opening: a block's object, its file
// name and its record (about 840 bytes with the tree), or a state's record
// in the block and in the meta data (about 2,260 bytes with the tree).
TEST(KRFxListAllocations, LongListsTakeLittlePerRow)
{
    const struct
    {
        const char* pszList;
        bool bBlocks;
        int aiRows[2];
        long long llMostPerRow;
    } cases[] = {{"table of contents", true, {20000, 40000}, 400}, {"state list", false, {10000, 20000}, 1000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszList);
        long long allPeak[2] = {0, 0};
        for (int k = 0; k < 2; ++k)
        {
            int iStates = 0;
            allPeak[k] = KRFxPeakBytesOfOpening(ModelWithLongList(c.bBlocks, c.aiRows[k]), &iStates);
            EXPECT_EQ(iStates, c.bBlocks ? 1 : c.aiRows[k]);
        }
        const long long llPerRow = (allPeak[1] - allPeak[0]) / (c.aiRows[1] - c.aiRows[0]);
        EXPECT_LT(llPerRow, c.llMostPerRow) << allPeak[0] << " " << allPeak[1];
    }
}

} // namespace
