// What a stop removes, run as the signal handler runs it on each record but
// without the signal: the temporary files the write rule makes beside an
// output, by the names the write rule gives them, and a folder of the run's
// own with everything in it; nothing else in the folder. And which signals
// the handler takes: a signal ignored when the tool starts stays ignored.

#include "../KRStopCleanup.h"

#include "QlnTestSupport.h"

#include "zvlFileWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& sPath)
{
    struct stat info;
    return lstat(sPath.c_str(), &info) == 0;
}

void Touch(const std::string& sPath)
{
    std::ofstream(sPath) << "x";
    ASSERT_TRUE(Exists(sPath)) << sPath;
}

// The record of that kind whose path is sPath, or null.
krtool::stopcleanup::Record* RecordOf(krtool::stopcleanup::Kind eKind, const std::string& sPath)
{
    for (krtool::stopcleanup::Record& record : krtool::stopcleanup::g_aRecords)
        if (record.iKind == eKind && sPath == record.acPath)
            return &record;
    return nullptr;
}

std::string NewFolder(const std::string& sName)
{
    const std::string sFolder = qlntest::tempDir() + "/" + sName;
    mkdir(sFolder.c_str(), 0700);
    return sFolder;
}

// The write rule cuts an output's name to 200 bytes in its temporary
// names: a stop finds them for a name of 200 bytes and of 201 and more as
// for a short one, and leaves the output, a temporary file of another
// output and another process's alone.
TEST(KRStopCleanup, RemovesTheWriteRulesTemporariesOfAnOutputOnly)
{
    for (const size_t uLength : {5u, 199u, 200u, 201u, 240u})
    {
        SCOPED_TRACE(uLength);
        const std::string sFolder = NewFolder("watch-" + std::to_string(uLength));
        const std::string sName(uLength, 'n');
        const std::string sOutput = sFolder + "/" + sName;
        const std::string sTemporary = zvl::FileWriter::besideName(sOutput, "tmp");
        const std::string sOther = zvl::FileWriter::besideName(sFolder + "/other", "tmp");
        const std::string sOtherProcess = sFolder + "/." + sName.substr(0, 200) + ".1.0.tmp";
        Touch(sOutput);
        Touch(sTemporary);
        Touch(sOther);
        Touch(sOtherProcess);
        ASSERT_TRUE(krtool::StopCleanup::WatchOutput(sOutput));
        krtool::stopcleanup::Record* pRecord = RecordOf(krtool::stopcleanup::KIND_TEMPORARIES, sFolder);
        ASSERT_NE(nullptr, pRecord);
        krtool::stopcleanup::Remove(*pRecord);
        pRecord->iKind = krtool::stopcleanup::KIND_NONE;
        EXPECT_FALSE(Exists(sTemporary)) << sTemporary;
        EXPECT_TRUE(Exists(sOutput));
        EXPECT_TRUE(Exists(sOther));
        EXPECT_TRUE(Exists(sOtherProcess));
    }
}

// A folder of the run's own goes with what it holds, folders in it too;
// once forgotten it is no record any more.
TEST(KRStopCleanup, RemovesAFolderOfTheRunsOwnWhole)
{
    const std::string sParent = NewFolder("own");
    const std::string sFolder = krtool::StopCleanup::MakeFolder(sParent + "/.krftool-XXXXXX");
    ASSERT_FALSE(sFolder.empty());
    ASSERT_EQ(0, mkdir((sFolder + "/package").c_str(), 0700));
    ASSERT_EQ(0, mkdir((sFolder + "/package/word").c_str(), 0700));
    Touch(sFolder + "/.report.html.7.0.tmp");
    Touch(sFolder + "/package/word/document.xml");
    Touch(sParent + "/kept.txt");
    krtool::stopcleanup::Record* pRecord = RecordOf(krtool::stopcleanup::KIND_FOLDER, sFolder);
    ASSERT_NE(nullptr, pRecord);
    krtool::stopcleanup::Remove(*pRecord);
    EXPECT_FALSE(Exists(sFolder));
    EXPECT_TRUE(Exists(sParent + "/kept.txt"));
    krtool::StopCleanup::Forget(sFolder);
    EXPECT_EQ(nullptr, RecordOf(krtool::stopcleanup::KIND_FOLDER, sFolder));
}

// The action of a signal now: 'I' ignored, 'S' the stop handler, 'D' the
// default, '?' another.
char ActionOf(int iSignal)
{
    struct sigaction action;
    if (sigaction(iSignal, nullptr, &action) != 0)
        return '?';
    if (action.sa_handler == SIG_IGN)
        return 'I';
    if (action.sa_handler == SIG_DFL)
        return 'D';
    return action.sa_handler == krtool::stopcleanup::OnStop ? 'S' : '?';
}

// In a process of its own that has not installed the handler yet: the
// signal ignored, the handler installed, then the actions of SIGINT,
// SIGTERM and SIGHUP, and the ignored signal raised; exit code 0 when the
// ignored one is still ignored, the other two take the handler and the
// raise left the process running.
[[noreturn]] void InstallOverAnIgnoredSignal(int iIgnored)
{
    static_cast<void>(rmdir(qlntest::tempDir().c_str()));
    if (ActionOf(SIGINT) == 'S' || ActionOf(SIGTERM) == 'S' || ActionOf(SIGHUP) == 'S')
    {
        std::fprintf(stderr, "installed before the test\n");
        _exit(3);
    }
    std::signal(iIgnored, SIG_IGN);
    krtool::StopCleanup::Install();
    std::string sActions;
    for (int iSignal : {SIGINT, SIGTERM, SIGHUP})
        sActions += ActionOf(iSignal);
    std::fprintf(stderr, "actions %s\n", sActions.c_str());
    for (int iSignal : {SIGINT, SIGTERM, SIGHUP})
        if (ActionOf(iSignal) != (iSignal == iIgnored ? 'I' : 'S'))
            _exit(1);
    raise(iIgnored);
    _exit(0);
}

// nohup starts a run with SIGHUP ignored, and a shell's background job with
// SIGINT ignored: the handler leaves such a signal ignored (installed over
// it, a hangup would end a long run under nohup), and takes the other two.
// Each case runs in a fresh process (the handler is installed once per
// process, and this one may have installed it already).
TEST(KRStopCleanup, ASignalIgnoredAtTheStartStaysIgnored)
{
    const std::string sStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InstallOverAnIgnoredSignal(SIGHUP), testing::ExitedWithCode(0), "actions SSI");
    EXPECT_EXIT(InstallOverAnIgnoredSignal(SIGINT), testing::ExitedWithCode(0), "actions ISS");
    EXPECT_EXIT(InstallOverAnIgnoredSignal(SIGTERM), testing::ExitedWithCode(0), "actions SIS");
    GTEST_FLAG_SET(death_test_style, sStyle);
}

} // namespace
