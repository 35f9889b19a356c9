// Linked into every fuzz harness: before the fuzzer starts, readers are told
// to take stored checksums as matching, since a mutated entry would otherwise
// stop at its CRC and the fuzzer would never reach the reader behind it.
//
// An input may take at most kUnitSeconds of the processor time of the thread
// that runs it. libFuzzer's own limit (-timeout) counts the wall clock, and
// on a loaded machine (the harnesses all run at once, beside whatever else
// the machine does) an input that takes a third of the limit's processor
// time (a table of contents of 20,000 blocks, opened a dozen times by the
// data interface's harness) ran past it and failed a run by chance. So
// every call of the harness's LLVMFuzzerTestOneInput goes through
// __wrap_LLVMFuzzerTestOneInput (the harnesses link with
// --wrap=LLVMFuzzerTestOneInput, qln_add_fuzzer), which arms a timer on the
// thread's processor time: an input that uses its seconds up is reported
// ("the input took more than 30 s of processor time") and aborts, and
// libFuzzer keeps it as a crash. libFuzzer's wall-clock limit stays, far
// above, for an input that waits without computing.
//
// The harnesses hand inputs to readers and writers as files in the temporary
// folder. Each process gets a folder of its own there (TMPDIR points at it
// for the rest of the process), removed with everything in it when the
// fuzzer ends, so runs leave nothing behind. A run that crashes keeps its
// folder: its files are part of what is to be looked at.

#include "zvlChecksumPolicy.h"

#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

const bool s_bChecksumsTakenAsMatching = [] {
    zvl::ChecksumPolicy::takeEveryChecksumAsMatching(true);
    return true;
}();

std::string& OwnTempFolder()
{
    static std::string s_folder;
    return s_folder;
}

void RemoveOwnTempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(OwnTempFolder(), ec);
}

// Without a folder of its own (the temporary folder is not writable, say) the
// process uses the shared one, as before.
const bool s_bOwnTempFolder = [] {
    const char* pszDir = ::getenv("TMPDIR");
    std::string pattern = std::string(pszDir && *pszDir ? pszDir : "/tmp") + "/qln-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return false;
    OwnTempFolder() = pattern;
    ::setenv("TMPDIR", pattern.c_str(), 1);
    ::atexit(RemoveOwnTempFolder);
    return true;
}();

// The seconds of processor time an input may take.
constexpr long kUnitSeconds = 30;

void OnUnitTimeUsedUp(int)
{
    static_assert(kUnitSeconds == 30, "the text below names the seconds");
    static const char s_acText[] = "==qln-fuzz== the input took more than 30 s of processor time\n";
    static_cast<void>(::write(2, s_acText, sizeof s_acText - 1));
    ::abort();
}

// The timer on the processor time of the thread that runs the inputs, made
// at the first input; false when none can be made (the input then runs
// under libFuzzer's limit alone).
bool UnitTimer(timer_t* pTimer)
{
    static timer_t s_timer;
    static const bool s_bMade = [] {
        struct sigaction action = {};
        action.sa_handler = OnUnitTimeUsedUp;
        sigemptyset(&action.sa_mask);
        if (::sigaction(SIGXCPU, &action, nullptr) != 0)
            return false;
        struct sigevent event = {};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGXCPU;
        return ::timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &s_timer) == 0;
    }();
    *pTimer = s_timer;
    return s_bMade;
}

void ArmUnitTimer(timer_t timer, long lSeconds)
{
    struct itimerspec limit = {};
    limit.it_value.tv_sec = lSeconds;
    static_cast<void>(::timer_settime(timer, 0, &limit, nullptr));
}

} // namespace

extern "C" int __real_LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize);

extern "C" int __wrap_LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    timer_t timer;
    const bool bTimed = UnitTimer(&timer);
    if (bTimed)
        ArmUnitTimer(timer, kUnitSeconds);
    const int iResult = __real_LLVMFuzzerTestOneInput(pData, uSize);
    if (bTimed)
        ArmUnitTimer(timer, 0);
    return iResult;
}
