#pragma once

// Opening C library streams by framework paths: the path and the mode are
// handed to the system in UTF-8.

#include <cstdio>

namespace zvl {

class String;

class File
{
public:
    // How other processes may share an open file. Kept for callers written
    // for platforms that lock files; this platform does not lock and ignores it.
    enum FileSharedAccessMode
    {
        SHARED_ACCESS_DENY_NONE = 0,
        SHARED_ACCESS_DENY_READ = 1,
        SHARED_ACCESS_DENY_WRITE = 2,
        SHARED_ACCESS_DENY_READ_WRITE = 3
    };

    // The C library's fopen; null on failure.
    static FILE* fopen(const String& fileName, const String& mode);
    static FILE* shared_fopen(const String& fileName, const String& mode, FileSharedAccessMode sharedAccessMode);
};

} // namespace zvl
