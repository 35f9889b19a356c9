// The heap a repository load takes, counted through the allocation tests'
// operator new (so this runs in an executable of its own), and loads whose
// allocations fail. Mended: forty pictures saying 8192 x 8192 pixels over
// 800,000 zero bytes of scan data each, deflated to about a kilobyte each,
// took 256 MiB a picture until memory ran out and std::bad_alloc aborted
// the host; and an allocation that failed anywhere in a load escaped it.
// A picture whose pixels find no memory is refused now, and a load that
// runs out of memory elsewhere refuses the file; the repository keeps what
// it held.

#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "JpegTestPictures.h"
#include "QlnHeapCount.h"
#include "RepositoryTestFiles.h"
#include "ReportTestSupport.h"

#include "qlnImage.h"
#include "qlnPtrRef.h"
#include "qlnStr.h"

#include "zvlAssert.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

using qln::PtrRef;
using qln::Str;
using qln::rep::Repository;
using qln::rep::Snapshot;

namespace {

struct RepAllocLoad
{
    bool bLoaded = false;
    bool bThrew = false;
    long long llPeak = 0;
};

// The load of the file into the repository with the heap budget given
// over what is held before (0: none), and the most heap it held at once.
RepAllocLoad RepAllocLoadWithin(Repository& repository, const std::string& path, long long llBudget)
{
    RepAllocLoad load;
    const Str file(path);
    const long long llBefore = qlntest::heapLiveBytes();
    qlntest::heapStartPeak();
    qlntest::heapSetBudget(llBudget > 0 ? llBefore + llBudget : 0);
    try
    {
        load.bLoaded = repository.loadRepository(file);
    }
    catch (...)
    {
        load.bThrew = true;
    }
    qlntest::heapSetBudget(0);
    load.llPeak = qlntest::heapPeakBytes() - llBefore;
    return load;
}

} // namespace

TEST(RepositoryAllocations, DeflatedPicturesOfZerosTakeNoPixels)
{
    const std::string picture = jpegtest::Jpeg({8192, 8192, 0x11, false, 1, 800000, 0});
    std::vector<std::pair<std::string, std::string>> named;
    for (size_t i = 0; i < 40; ++i) named.emplace_back("p" + std::to_string(i), picture);
    const std::string path = reptest::path("zeros.rep");
    reptest::writeRepositoryFile(path, reptest::pictureIndex(named.size()), named, 9);
    reptest::ReportLog log;
    Repository repository;
    const RepAllocLoad load = RepAllocLoadWithin(repository, path, 256LL << 20);
    EXPECT_FALSE(load.bThrew);
    ASSERT_TRUE(load.bLoaded);
    ASSERT_EQ(repository.snapshotCount(), 40u);
    for (size_t i = 0; i < 40; ++i)
    {
        EXPECT_EQ(repository.snapshot(i)->image(), nullptr) << i;
    }
    ASSERT_EQ(log.messages().size(), 40u);
    EXPECT_EQ(log.messages()[0].find("Image 'p0' of 8192 x 8192 pixels is refused: the "), 0u) << log.messages()[0];
    EXPECT_NE(log.messages()[39].find(" bytes the file holds for it cannot hold them, and the file may give only "
                                      "16777216 more pixels beyond its bytes."),
              std::string::npos)
        << log.messages()[39];
    EXPECT_LT(load.llPeak, 8LL << 20);
}

// The pixels of a sound picture within the budget and one past it: 1024 x
// 1024 pixels take 4 MiB.
TEST(RepositoryAllocations, APictureWithoutMemoryForItsPixelsIsRefused)
{
    const std::string path = reptest::path("picture-and-table.rep");
    reptest::writeRepositoryFile(
        path,
        reptest::repositoryIndex("<Situation Name=\"p\"><SituationObject Type=\"1\" Name=\"p\"/></Situation>"
                                 "<Situation Name=\"t\"><SituationObject Type=\"3\" Name=\"t\" TableRowCount=\"1\">"
                                 "<TableRow0><Value0>cell</Value0></TableRow0></SituationObject></Situation>"),
        {{"p", jpegtest::Jpeg({1024, 1024, 0x11, false, 1, 12288, 0})}}, 0);
    for (long long llBudget : {24LL << 20, 3LL << 20})
    {
        SCOPED_TRACE(llBudget);
        reptest::ReportLog log;
        Repository repository;
        const RepAllocLoad load = RepAllocLoadWithin(repository, path, llBudget);
        EXPECT_FALSE(load.bThrew);
        ASSERT_TRUE(load.bLoaded);
        ASSERT_EQ(repository.snapshotCount(), 2u);
        ASSERT_NE(repository.snapshot(1)->table(), nullptr);
        EXPECT_EQ(repository.snapshot(1)->table()->value(0, 0).toStdString(), "cell");
        const bool bFits = llBudget > (8LL << 20);
        EXPECT_EQ(repository.snapshot(0)->image() != nullptr, bFits);
        EXPECT_EQ(log.messages(),
                  bFits ? std::vector<std::string>()
                        : std::vector<std::string>{
                              "Image 'p' of 1024 x 1024 pixels is refused: there is no memory for its pixels."});
    }
}

// At every budget up to what a load of a picture, a table and field values
// takes, the load succeeds (perhaps without the picture) or refuses the
// file; nothing escapes it, and a refused load leaves the repository as it
// was. The refusal's message takes a little memory itself: below a few
// kilobytes the result alone tells. Failed assertions go on, as in a host.
TEST(RepositoryAllocations, EveryBudgetLoadsOrRefusesTheFile)
{
    const std::string path = reptest::path("small.rep");
    reptest::writeRepositoryFile(
        path,
        reptest::repositoryIndex(
            "<Situation Name=\"p\" Title=\"t\"><Description>d $(k)</Description><MacroTableNames><Value0>k</Value0>"
            "</MacroTableNames><MacroTableValues><Value0>v</Value0></MacroTableValues>"
            "<SituationObject Type=\"1\" Name=\"p\"/></Situation>"
            "<Situation Name=\"t\"><SituationObject Type=\"3\" Name=\"t\" TableRowCount=\"2\">"
            "<TableRow0><Value0>a</Value0><Value1>b</Value1></TableRow0><TableRow1><Value0>c</Value0></TableRow1>"
            "</SituationObject></Situation>"),
        {{"p", jpegtest::Jpeg({64, 64, 0x11, false, 1, 64, 0})}}, 0);
    Repository whole;
    const RepAllocLoad full = RepAllocLoadWithin(whole, path, 0);
    ASSERT_TRUE(full.bLoaded);
    ASSERT_NE(whole.snapshot(0)->image(), nullptr);
    const std::string refusal = "The repository file '" + path + "' is not loaded: there is no memory for its content";
    const std::string noPixels = "Image 'p' of 64 x 64 pixels is refused: there is no memory for its pixels.";
    const zvl::Assert::FailedAction action = zvl::Assert::failedAssertAction();
    zvl::Assert::setFailedAssertAction(zvl::Assert::CONTINUE);
    int iRefused = 0;
    int iWithoutPixels = 0;
    const long long llStep = full.llPeak / 64 + 1;
    for (long long llBudget = 1; llBudget <= full.llPeak + llStep; llBudget += llStep)
    {
        SCOPED_TRACE(llBudget);
        reptest::ReportLog log;
        Repository repository;
        PtrRef<Snapshot> kept(new Snapshot(Snapshot::TABLE));
        kept->setName(Str("kept"));
        repository.addSnapshot(kept.p());
        const RepAllocLoad load = RepAllocLoadWithin(repository, path, llBudget);
        EXPECT_FALSE(load.bThrew);
        if (load.bLoaded)
        {
            EXPECT_EQ(repository.snapshotCount(), 2u);
            if (repository.snapshotCount() == 2 && !repository.snapshot(0)->image())
            {
                ++iWithoutPixels;
                EXPECT_TRUE(log.has(noPixels));
            }
            continue;
        }
        ++iRefused;
        ASSERT_EQ(repository.snapshotCount(), 1u);
        EXPECT_EQ(repository.snapshot(0)->name().toStdString(), "kept");
        if (llBudget >= 4096)
        {
            EXPECT_EQ(log.messages(), std::vector<std::string>{refusal});
        }
    }
    zvl::Assert::setFailedAssertAction(action);
    EXPECT_GT(iRefused, 0);
    EXPECT_GT(iWithoutPixels, 0);
}
