// Field references whose expansion finds no memory: the expansion says so
// and leaves the text as it was, and a report fails with that reason as its
// first line. Mended: under an address-space limit a report whose texts
// could not grow was made without them, with success. The heap is held to
// a budget through the allocation tests' operator new.

#include "impl/qlnRepUtils.h"

#include "qlnRepReportComponent.h"
#include "qlnRepReportCreatorHtml.h"
#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"

#include "AssertTestSupport.h"
#include "QlnHeapCount.h"
#include "ReportTestSupport.h"

#include "qlnPtrRef.h"
#include "qlnStr.h"

#include "Foundation/KROString.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using qln::PtrRef;
using qln::Str;

namespace {

// 64 x 64 x 1024 characters expanded (16 MiB as wide characters), within
// what an expansion may make.
const size_t kExpansionLetters = 1024;

} // namespace

TEST(ReportExpansionAllocations, AnExpansionWithoutMemoryLeavesTheText)
{
    const std::map<Str, Str> fields = reptest::chainedFields(kExpansionLetters);
    for (long long llBudget : {64LL << 20, 4LL << 20})
    {
        SCOPED_TRACE(llBudget);
        KRString sText(L"t $(a)");
        std::string sWhy;
        qlntest::heapSetBudget(qlntest::heapLiveBytes() + llBudget);
        const bool bExpanded = qln::rep::Utils::expandString(fields, &sText, &sWhy);
        qlntest::heapSetBudget(0);
        const bool bFits = llBudget > (32LL << 20);
        EXPECT_EQ(bExpanded, bFits);
        EXPECT_EQ(sText.Length(), bFits ? 2 + 64 * 64 * 1024 : 6);
        EXPECT_EQ(sWhy, bFits ? "" : "there is no memory for it");
    }
}

TEST(ReportExpansionAllocations, AReportWhoseTextFindsNoMemoryFails)
{
    if (!qln::rep::ReportComponent::isInitialized())
        asserttest::initializeThrowingComponent<qln::rep::ReportComponent>();
    const std::string templateFile = reptest::path("expansion.html");
    std::ofstream(templateFile, std::ios::binary) << "<h1><tvxrepsit name=\"SIT1_TITLE\">x</tvxrepsit></h1>";
    PtrRef<qln::rep::Snapshot> snapshot(new qln::rep::Snapshot(qln::rep::Snapshot::TABLE));
    snapshot->setName(Str("s"));
    snapshot->setTitle(Str("t $(a)"));
    snapshot->setFieldValues(reptest::chainedFields(kExpansionLetters));
    PtrRef<qln::rep::Repository> repository(new qln::rep::Repository());
    repository->addSnapshot(snapshot.p());
    const std::string output = reptest::path("expansion-report.html");
    reptest::ReportLog log;
    qln::rep::ReportCreatorHtml creator(repository.p(), Str(templateFile));
    qlntest::heapSetBudget(qlntest::heapLiveBytes() + (8LL << 20));
    const bool bGenerated = creator.generate(Str(output));
    qlntest::heapSetBudget(0);
    EXPECT_FALSE(bGenerated);
    ASSERT_FALSE(log.messages().empty());
    EXPECT_EQ(log.messages().front(), "The title of snapshot 's' cannot be expanded: there is no memory for it");
    EXPECT_FALSE(std::ifstream(output).good());
}
