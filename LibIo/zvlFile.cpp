/*
 * Opens files for reading while refusing whatever is not a regular file, and words the refusal for
 * the user. The reading path runs from openForReading through openDescriptorForReading, which
 * checks the opened descriptor itself, so the file checked is the file read. Failure comes back as
 * -1 or null with errno set; the problem text is filled only when the file's kind is the reason.
 */
#include "zvlFile.h"

#include "zvlString.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zvl {

namespace {

// The kind of a file that is not a regular one, by its mode.
const char* fileKindOfMode(mode_t mode)
{
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a fifo";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// An empty kind gives an empty sentence, meaning no problem. For path p, kind "a fifo" gives "'p'
// is a fifo, not a regular file".
std::string fileProblemSentence(const std::string& utf8Path, const std::string& kind)
{
    if (kind.empty()) return std::string();
    if (kind == "not a regular file") return "'" + utf8Path + "' is not a regular file";
    return "'" + utf8Path + "' is " + kind + ", not a regular file";
}

} // namespace

FILE* File::fopen(const String& fileName, const String& mode)
{
    return ::fopen(fileName.toUtf8().ptr(), mode.toUtf8().ptr());
}

FILE* File::shared_fopen(const String& fileName, const String& mode, FileSharedAccessMode /*sharedAccessMode*/)
{
    return fopen(fileName, mode);
}

// Empty also when stat fails, so an empty result does not prove that the file exists.
std::string File::nonRegularKind(const std::string& utf8Path)
{
    struct stat status;
    if (utf8Path.empty() || ::stat(utf8Path.c_str(), &status) != 0) return std::string();
    return fileKindOfMode(status.st_mode);
}

std::string File::nonRegularFileProblem(const std::string& utf8Path)
{
    return fileProblemSentence(utf8Path, nonRegularKind(utf8Path));
}

String File::nonRegularFileProblem(const String& path)
{
    return String::fromUtf8(nonRegularFileProblem(std::string(path.toUtf8().ptr())).c_str());
}

namespace {

// The refusal of a path that is no regular file: the sentence, and errno.
int fileRefuse(const std::string& utf8Path, mode_t mode, std::string* problem)
{
    if (problem) *problem = fileProblemSentence(utf8Path, fileKindOfMode(mode));
    // Set after the sentence is built, since allocating strings may change errno.
    errno = S_ISDIR(mode) ? EISDIR : EINVAL;
    return -1;
}

} // namespace

int File::openDescriptorForReading(const std::string& utf8Path, std::string* problem)
{
    if (problem) problem->clear();
    struct stat status;
    // Without O_NONBLOCK, opening a fifo that has no writer would hang here before its kind could
    // be checked.
    const int descriptor = ::open(utf8Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
    {
        // A socket cannot be opened at all; it is refused for what it is.
        const int error = errno;
        if (::stat(utf8Path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            return fileRefuse(utf8Path, status.st_mode, problem);
        errno = error;
        return -1;
    }
    if (::fstat(descriptor, &status) != 0)
    {
        // Kept because close may overwrite errno.
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    if (!S_ISREG(status.st_mode))
    {
        ::close(descriptor);
        return fileRefuse(utf8Path, status.st_mode, problem);
    }
    // The flag was needed only for the open; later reads should block as usual. Failure here is
    // tolerated.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) static_cast<void>(::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK));
    return descriptor;
}

FILE* File::openForReading(const std::string& utf8Path, std::string* problem)
{
    const int descriptor = openDescriptorForReading(utf8Path, problem);
    if (descriptor < 0) return nullptr;
    // On success the stream owns the descriptor and fclose closes it; on failure it must be closed
    // here.
    FILE* file = ::fdopen(descriptor, "rb");
    if (!file)
    {
        const int error = errno;
        ::close(descriptor);
        errno = error;
    }
    return file;
}

FILE* File::openForReading(const String& path, String* problem)
{
    std::string text;
    FILE* file = openForReading(std::string(path.toUtf8().ptr()), &text);
    if (problem) *problem = String::fromUtf8(text.c_str());
    return file;
}

} // namespace zvl
