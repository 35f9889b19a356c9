// The writer never damages the file it names: a new file takes the name's
// place only complete, an append that fails is cut off, and the first
// failure says why once.

#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"

#include "KRFTestSupport.h"

#include "Foundation/KROIntArray.h"
#include "Foundation/KROVectorArray.h"

#include "FileWriteFailureTable.h"
#include "zvlFileWriteFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

using krftest::KRFLog;
using krftest::Path;
using krftest::ReadFile;
using krftest::TempPath;

namespace {

// Ends each message with a newline and strings them into one text, so that a caller can count how
// often a phrase occurs over the whole log, not merely whether it occurs.
std::string KRFWriterJoined(const KRFLog& log)
{
    std::string joined;
    for (const std::string& message : log.Messages()) joined += message + "\n";
    return joined;
}

// A node block of a few kilobytes, written through the parser, which then
// owns it.
bool KRFWriterNodes(KRFParser& writer, int iNumNodes)
{
    KRFNodeBlock* pNodes = new KRFNodeBlock(&writer, 1);
    KRVectorArray aNodes;
    KRIntArray aiNodeIDs;
    for (int i = 0; i < iNumNodes; ++i)
    {
        // Node 4, for one, lies at (4, 2, -4) and has the ID 105: the IDs start at 101, so none
        // equals its node's index.
        aNodes.AddGrow(KRVector(i, 0.5 * i, -i));
        aiNodeIDs.AddGrow(101 + i);
    }
    pNodes->SetNodes(aNodes, &aiNodeIDs);
    const bool bWritten = pNodes->WriteBlock();
    // Handed over after a failed write as well, since nothing here deletes the block; the result
    // of the write is kept apart and returned.
    static_cast<void>(writer.AddBlock(pNodes));
    return bWritten;
}

} // namespace

TEST(KRFParserWriter, EveryFormPassesTheWriteFailureTable)
{
    struct Form
    {
        const char* pszName;
        bool bBinary;
        bool bCompressed;
    };
    for (const Form& form : {Form{"ASCII", false, false}, Form{"binary", true, false}, Form{"compressed", true, true}})
    {
        qlntest::WriteFailureTableOptions options;
        options.targetName = "out.krf";
        qlntest::RunWriteFailureTable(
            std::string("KRF ") + form.pszName,
            [&](const std::string& target) {
                // Each call has a log and a parser of its own, so no error state carries over from
                // one call to the next.
                KRFLog log;
                qlntest::WriteOutcome outcome;
                KRFParser writer(KRString(L""));
                writer.SetOutputFile(Path(target));
                // The && leaves the nodes out when the file could not be created, while closing is
                // a statement of its own and runs in either case.
                bool bOk = writer.CreateOutputFile(form.bBinary, form.bCompressed) && KRFWriterNodes(writer, 300);
                // Closing puts a complete file in place and drops one that
                // failed.
                const bool bClosed = writer.CloseOutputFile();
                // A failure that shows only on closing counts like one of the write itself.
                outcome.ok = bOk && bClosed;
                outcome.error = KRFWriterJoined(log);
                if (!outcome.ok)
                {
                    EXPECT_FALSE(writer.GetOutputError().IsEmpty()) << outcome.error;
                }
                return outcome;
            },
            options);
    }
}

TEST(KRFParserWriter, AFailedAppendLeavesTheFileAsItWas)
{
    const std::string path = TempPath("append-fails.krf");
    {
        KRFParser writer(KRString(L""));
        writer.SetOutputFile(Path(path));
        ASSERT_TRUE(writer.CreateOutputFile(true, false));
        ASSERT_TRUE(KRFWriterNodes(writer, 10));
        ASSERT_TRUE(writer.CloseOutputFile());
    }
    const std::string before = ReadFile(path);
    // Both rounds append to the same file and compare with the same bytes, so the second also
    // relies on the first having left the file alone.
    for (const zvl::FileWriteFaults::Step step : {zvl::FileWriteFaults::STEP_WRITE, zvl::FileWriteFaults::STEP_CLOSE})
    {
        KRFLog log;
        KRFParser appender(KRString(L""));
        // Set before the append opens the file and in force to the end of the round, so it covers
        // the writing and the closing.
        qlntest::FileWriteFaultScope fault(step, step == zvl::FileWriteFaults::STEP_WRITE ? 2 : 1, ENOSPC);
        ASSERT_TRUE(appender.AppendFile(Path(path)));
        const bool bWritten = KRFWriterNodes(appender, 500);
        // CloseOutputFile stands on the left so that it runs even after a failed write. Either
        // call may be the one that reports the failure.
        EXPECT_FALSE(appender.CloseOutputFile() && bWritten) << step;
        EXPECT_EQ(before, ReadFile(path)) << step;
        // Exactly one message may carry the system's text for ENOSPC: later steps that fail in
        // consequence must not repeat it.
        EXPECT_EQ(1u, qlntest::wft::occurrences(KRFWriterJoined(log), "No space left on device")) << step;
    }
}

TEST(KRFParserWriter, AnOutputNotClosedIsDropped)
{
    // The name keeps what it named when the writer goes without closing,
    // or starts another file, or is reset.
    const std::string folder = qlntest::wft::freshFolder("KRFParserWriter", "not-closed");
    const std::string path = folder + "/kept.krf";
    qlntest::wft::writeAll(path, "kept");
    {
        KRFParser writer(KRString(L""));
        writer.SetOutputFile(Path(path));
        ASSERT_TRUE(writer.CreateOutputFile(true, false));
        ASSERT_TRUE(KRFWriterNodes(writer, 10));
        // The three outputs are given up in three ways: the first by starting other.krf, the
        // second by Reset, and the third by the parser's destructor at the end of this scope.
        writer.SetOutputFile(Path(folder + "/other.krf"));
        ASSERT_TRUE(writer.CreateOutputFile(false, false));
        writer.Reset();
        writer.SetOutputFile(Path(folder + "/third.krf"));
        ASSERT_TRUE(writer.CreateOutputFile(true, true));
    }
    // The whole folder is compared, so a leftover temporary file or an other.krf would fail the
    // test as an additional entry.
    const std::map<std::string, std::string> expected = {{"kept.krf", "file kept"}};
    EXPECT_EQ(expected, qlntest::wft::snapshot(folder));
}
