// Path helpers work on the text alone ('/' separators, "//host/share" network
// forms kept intact); file-system helpers are thin wrappers of the POSIX calls
// that report failure by their result and never assert, so callers can probe
// paths freely.
#include "zvlFileSystem.h"

#include "zvlMath.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace zvl {

namespace {

const String SEPARATOR("/");

bool isDirectoryMode(mode_t mode)
{
    return (mode & 0x4000) != 0;
}

bool statPath(const String& path, struct stat* st)
{
    return ::stat(path.toUtf8().ptr(), st) == 0;
}

// Lists a directory as names of directories (without "." and "..") and of
// everything else. The listing is read in full before any name is handed on.
bool listDirectory(const String& directory, std::vector<String>* files, std::vector<String>* directories)
{
    const CharArray utfDir = directory.toUtf8();
    DIR* dir = ::opendir(utfDir.ptr());
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir))
    {
        bool isDir = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN)
        {
            // Some file systems do not report the type in the listing; ask for
            // it, without following links so a link is never entered.
            std::string full(utfDir.ptr());
            full += '/';
            full += entry->d_name;
            struct stat st;
            isDir = ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        const String name = String::fromUtf8(entry->d_name);
        if (isDir)
        {
            if (name == L"." || name == L"..") continue;
            if (directories) directories->push_back(name);
        }
        else if (files)
        {
            files->push_back(name);
        }
    }
    ::closedir(dir);
    return true;
}

// Creates a directory. 0 when the path names a directory afterwards, else the
// system's error; an existing file of that name gives EEXIST, since callers go
// on to write into the directory.
int makeDirectory(const String& path)
{
    if (FileSystem::createDirectory(path)) return 0;
    const int err = errno;
    if (err == EEXIST && FileSystem::directoryExists(path)) return 0;
    return err;
}

bool deleteFilesIn(const String& directory, const std::vector<String>& files)
{
    const String prefix = FileSystem::addTrailingSeparator(directory);
    bool ok = true;
    for (const String& name : files)
        if (!FileSystem::deleteFile(prefix + name)) ok = false;
    return ok;
}

} // namespace

String FileSystem::fromNativeSeparators(const String& path)
{
    String result(path);
    result.replace(String("\\"), SEPARATOR);
    return result;
}

String FileSystem::toNativeSeparators(const String& path)
{
    return fromNativeSeparators(path);
}

String FileSystem::addTrailingSeparator(const String& path)
{
    String p = fromNativeSeparators(path);
    if (!p.isEmpty() && !p.endsWith(SEPARATOR)) p += SEPARATOR;
    return p;
}

String FileSystem::removeTrailingSeparator(const String& path)
{
    const String p = fromNativeSeparators(path);
    size_t n = p.size();
    while (n > 0 && p[n - 1] == L'/') --n;
    return p.subString(0, n);
}

String FileSystem::fileName(const String& path)
{
    const String p = fromNativeSeparators(path);
    if (p.isEmpty() || p.endsWith(SEPARATOR) || p == L"//") return String();
    const size_t last = p.findLast(SEPARATOR);
    if (last == String::npos) return p;
    // "//server" names a network host, not a file.
    if (p.startsWith(String("//")) && last == 1) return String();
    return p.subString(last + 1);
}

String FileSystem::extension(const String& path)
{
    const String name = fileName(path);
    if (name.isEmpty() || name == L"." || name == L"..") return String();
    const size_t dot = name.findLast(String("."));
    if (dot == String::npos || dot == 0) return String();
    return name.subString(dot);
}

std::string FileSystem::nameWithoutExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (name == "." || name == ".." || dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

String FileSystem::parentPath(const String& path)
{
    const String p = fromNativeSeparators(path);
    const size_t k = p.findLast(SEPARATOR);
    if (k == String::npos) return p;
    if (k == 0) return SEPARATOR;
    if (p.startsWith(String("//")))
    {
        if (k == 1) return p;
        // The parent of //server/share is the share root //server/.
        if (p.find(SEPARATOR, 2) == k) return p.subString(0, k + 1);
    }
    return p.subString(0, k);
}

bool FileSystem::isAbsolutePath(const String& path)
{
    const String p = fromNativeSeparators(path);
    return !p.isEmpty() && p[0] == L'/';
}

bool FileSystem::isRelativePath(const String& path)
{
    return !isAbsolutePath(path);
}

String FileSystem::makeAbsolute(const String& path)
{
    const String p = fromNativeSeparators(path);
    if (p.isEmpty() || isAbsolutePath(p)) return p;
    // Without a readable working directory there is no absolute form; "/" +
    // path would name a wrong place.
    const String cwd = currentPath();
    if (cwd.isEmpty()) return String();
    return cwd + SEPARATOR + p;
}

String FileSystem::currentPath()
{
    // Start with room for common paths and grow, so deep working
    // directories are read in full.
    std::vector<char> buffer(1024);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        if (errno != ERANGE || buffer.size() >= (size_t(1) << 20)) return String();
        buffer.resize(buffer.size() * 2);
    }
    return fromNativeSeparators(String::fromUtf8(buffer.data()));
}

String FileSystem::tempDirectoryPath()
{
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (const char* value = ::getenv(name)) return String::fromUtf8(value);
    return String("/tmp");
}

bool FileSystem::pathExists(const String& path)
{
    return ::access(path.toUtf8().ptr(), R_OK) == 0;
}

bool FileSystem::fileExists(const String& path)
{
    struct stat st;
    return statPath(path, &st) && !isDirectoryMode(st.st_mode);
}

bool FileSystem::directoryExists(const String& path)
{
    struct stat st;
    return statPath(path, &st) && isDirectoryMode(st.st_mode);
}

bool FileSystem::createDirectory(const String& path)
{
    return ::mkdir(path.toUtf8().ptr(), 0775) == 0;
}

bool FileSystem::createDirectoryTree(const String& path)
{
    const String p = fromNativeSeparators(path);
    const int err = makeDirectory(p);
    if (err != ENOENT) return err == 0;

    const String parent = parentPath(p);
    if (parent.isEmpty() || parent == p) return false;
    if (!createDirectoryTree(parent)) return false;
    return makeDirectory(p) == 0;
}

bool FileSystem::copyFile(const String& source, const String& destination)
{
    std::ifstream in(source.toUtf8().ptr(), std::ios::in | std::ios::binary);
    if (!in) return false;
    std::ofstream out(destination.toUtf8().ptr(), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out) return false;
    // Inserting a buffer that yields no byte marks the output as failed;
    // an empty source is copied all the same, so it is not inserted.
    if (in.peek() != std::ifstream::traits_type::eof()) out << in.rdbuf();
    in.close();
    out.close();
    return !in.fail() && !out.fail();
}

bool FileSystem::deleteFile(const String& path)
{
    return ::unlink(path.toUtf8().ptr()) == 0;
}

bool FileSystem::deleteDirectory(const String& path)
{
    return ::rmdir(path.toUtf8().ptr()) == 0;
}

bool FileSystem::getDirectoryContents(const String& directory, std::vector<String>* files, std::vector<String>* directories)
{
    return listDirectory(directory, files, directories);
}

std::vector<String> FileSystem::getAllFilesInDirectory(const String& directory)
{
    std::vector<String> files;
    listDirectory(directory, &files, nullptr);
    return files;
}

std::vector<String> FileSystem::findFilesInDirectory(const String& directory, const String& pattern)
{
    std::vector<String> files;
    if (!listDirectory(directory, &files, nullptr) || pattern.isEmpty()) return files;
    const CharArray utfPattern = pattern.toUtf8();
    std::vector<String> matches;
    for (const String& name : files)
        if (::fnmatch(utfPattern.ptr(), name.toUtf8().ptr(), 0) == 0) matches.push_back(name);
    return matches;
}

bool FileSystem::deleteAllFilesInDirectory(const String& directory)
{
    std::vector<String> files;
    if (!listDirectory(directory, &files, nullptr)) return false;
    return deleteFilesIn(directory, files);
}

bool FileSystem::deleteDirectoryRecursive(const String& directory)
{
    std::vector<String> files;
    std::vector<String> directories;
    if (!listDirectory(directory, &files, &directories)) return false;
    bool ok = deleteFilesIn(directory, files);
    const String prefix = addTrailingSeparator(directory);
    for (const String& name : directories)
        if (!deleteDirectoryRecursive(prefix + name)) ok = false;
    return deleteDirectory(directory) && ok;
}

long long FileSystem::fileSize(const String& path)
{
    struct stat st;
    if (!statPath(path, &st)) return 0;
    return static_cast<long long>(st.st_size);
}

unsigned int FileSystem::fileContentsCrc(const String& path, unsigned long long maxBytes)
{
    unsigned long long n = static_cast<unsigned long long>(fileSize(path));
    if (maxBytes != 0 && maxBytes < n) n = maxBytes;
    std::ifstream in(path.toUtf8().ptr(), std::ios::in | std::ios::binary);
    if (!in) return 0;

    // Sum in pieces: result files run to many gigabytes, and a buffer of the
    // whole size could not be had.
    std::vector<char> buffer(static_cast<size_t>(n < (1u << 20) ? n : (1u << 20)));
    uint32_t crc = 0;
    while (n > 0)
    {
        const size_t piece = static_cast<size_t>(n < buffer.size() ? n : buffer.size());
        if (!in.read(buffer.data(), static_cast<std::streamsize>(piece))) return 0;
        crc = Math::crcUpdate(crc, buffer.data(), piece);
        n -= piece;
    }
    return crc;
}

} // namespace zvl
