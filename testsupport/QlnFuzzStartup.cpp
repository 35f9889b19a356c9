// Linked into every fuzz harness: before the fuzzer starts, readers are told
// to take stored checksums as matching, since a mutated entry would otherwise
// stop at its CRC and the fuzzer would never reach the reader behind it.
//
// The harnesses hand inputs to readers and writers as files in the temporary
// folder. Each process gets a folder of its own there (TMPDIR points at it
// for the rest of the process), removed with everything in it when the
// fuzzer ends, so runs leave nothing behind. A run that crashes keeps its
// folder: its files are part of what is to be looked at.

#include "zvlChecksumPolicy.h"

#include <stdlib.h>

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

} // namespace
