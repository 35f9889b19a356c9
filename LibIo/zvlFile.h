#pragma once

// Opening C library streams by framework paths: the path and the mode are
// handed to the system in UTF-8.
//
// Readers take regular files only. A fifo blocks an open for reading until
// something writes into it, a device such as /dev/zero feeds a reader
// without end, and a socket or a folder holds no file's bytes; so every
// reader that opens a path by itself opens it with openForReading, which
// neither blocks nor takes such a path, and an interface that hands a path
// on to code that opens it (a loader, a library) asks nonRegularFileProblem
// first. Both say what the path is in one sentence ("'/tmp/x' is a fifo,
// not a regular file").

#include <cstdio>
#include <string>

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

    // What the path names when that is not a regular file (a link is
    // followed): "a folder", "a fifo", "a character device", "a block
    // device", "a socket", or "not a regular file" for any other kind.
    // Empty for a regular file, and for a path that cannot be examined (a
    // missing one), which its opening explains.
    static std::string nonRegularKind(const std::string& utf8Path);
    // The same as a sentence that names the path: "'PATH' is a fifo, not a
    // regular file" ("'PATH' is not a regular file" for another kind).
    static std::string nonRegularFileProblem(const std::string& utf8Path);
    static String nonRegularFileProblem(const String& path);

    // A regular file opened for reading ("rb"). The open does not block, so
    // a fifo at the path (put there at any time) cannot hold it up; the
    // file opened is then checked to be a regular file, and reads block as
    // a plain stream's do. Null when the path cannot be opened (errno says
    // why, *problem is left empty) or is not a regular file (*problem is
    // the sentence of nonRegularFileProblem).
    static FILE* openForReading(const std::string& utf8Path, std::string* problem = nullptr);
    static FILE* openForReading(const String& path, String* problem = nullptr);
    // The same as a descriptor (O_RDONLY, close on exec, blocking); -1 when
    // refused as above.
    static int openDescriptorForReading(const std::string& utf8Path, std::string* problem = nullptr);
};

} // namespace zvl
