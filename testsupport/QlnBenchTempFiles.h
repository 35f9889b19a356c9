#pragma once

// The files and folders benchmarks write into the temporary folder (TMPDIR,
// else /tmp). Each has a name of the process's own, so that two runs side by
// side never overwrite the inputs the other is timing, and is removed when
// the process ends normally, so that runs leave nothing behind; a file the
// process makes once and reads in many runs is still made once. A file whose
// reading is timed is synced once written, so that the system's writing back
// of its pages does not run beside the reads.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#if defined(__unix__)
#include <unistd.h>
#endif

namespace krbench {

namespace detail {

// The path of name in the temporary folder under the process's id, kept for
// removal at the normal end of the process (a folder with all it holds). A
// path asked for again is kept once.
inline std::string ProcessTempPath(const std::string& name, bool bFolder)
{
    struct Removal
    {
        struct Entry
        {
            std::string path;
            bool bFolder;
        };
        std::vector<Entry> entries;
        ~Removal()
        {
            for (const Entry& entry : entries)
            {
                if (entry.bFolder)
                {
                    std::error_code error;
                    std::filesystem::remove_all(entry.path, error);
                }
                else
                    static_cast<void>(std::remove(entry.path.c_str()));
            }
        }
    };
    static Removal s_removal;
    const char* pszDir = std::getenv("TMPDIR");
    std::string sPath = std::string(pszDir && *pszDir ? pszDir : "/tmp") + "/";
#if defined(__unix__)
    sPath += std::to_string(static_cast<long long>(getpid())) + "-";
#endif
    sPath += name;
    for (Removal::Entry& entry : s_removal.entries)
        if (entry.path == sPath)
        {
            entry.bFolder = entry.bFolder || bFolder;
            return sPath;
        }
    s_removal.entries.push_back({sPath, bFolder});
    return sPath;
}

} // namespace detail

// A file of this process alone in the temporary folder.
inline std::string ProcessTempFile(const std::string& name)
{
    return detail::ProcessTempPath(name, false);
}

// A folder of this process alone in the temporary folder (not made here),
// removed with everything in it.
inline std::string ProcessTempFolder(const std::string& name)
{
    return detail::ProcessTempPath(name, true);
}

// Waits until a file just written is on disk, so that its writing back
// does not run beside the loads measured after it (they read it from the
// page cache either way), as the peer scripts sync theirs.
inline void SyncFile(const std::string& path)
{
#if defined(__unix__)
    FILE* pFile = std::fopen(path.c_str(), "rb");
    if (!pFile)
        return;
    static_cast<void>(fsync(fileno(pFile)));
    std::fclose(pFile);
#else
    static_cast<void>(path);
#endif
}

// SyncFile of every file in a folder and its subfolders.
inline void SyncFolder(const std::string& path)
{
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            SyncFile(it->path().string());
}

} // namespace krbench
