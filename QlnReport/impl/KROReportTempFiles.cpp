// Exclusive temporary files: the name joins the process id, a random number
// drawn once per process (a crashed process's leftovers under a reused id
// are then unlikely to be met) and a counter of the process, so a name is
// tried once; O_EXCL settles any clash left, and the next counter value is
// tried.

#include "impl/KROReportTempFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

namespace {

unsigned ReportTempProcessSalt()
{
    static const unsigned s_uSalt = [] {
        std::random_device device;
        return static_cast<unsigned>(device());
    }();
    return s_uSalt;
}

} // namespace

bool createExclusiveTempFile(const std::string& dir, const std::string& prefix, const std::string& suffix,
                             std::string& pathOut)
{
    static std::atomic<unsigned long long> s_ullCounter(0);
    const std::string sFolder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    for (int iAttempt = 0; iAttempt < 1000; ++iAttempt)
    {
        char acUnique[64];
        std::snprintf(acUnique, sizeof(acUnique), "%ld_%08x_%llu", static_cast<long>(::getpid()),
                      ReportTempProcessSalt(), s_ullCounter.fetch_add(1));
        const std::string sCandidate = sFolder + prefix + acUnique + suffix;
        // Only the owner reads and writes it until the report replaces it.
        const int iFd = ::open(sCandidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (iFd < 0)
        {
            if (errno == EEXIST) continue;
            return false;
        }
        ::close(iFd);
        pathOut = sCandidate;
        return true;
    }
    return false;
}
