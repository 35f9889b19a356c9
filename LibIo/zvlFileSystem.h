#pragma once

// Static helpers on paths and on the file system. Paths use '/' as separator;
// path helpers first turn every backslash into '/'. Paths go to the system in
// UTF-8 and names coming back are decoded from UTF-8. Failures are reported by
// the result (false, empty, 0), never by assertions or log lines.

#include "zvlString.h"

#include <string>
#include <vector>

namespace zvl {

class FileSystem
{
public:
    // Path operations.
    static String fromNativeSeparators(const String& path);
    static String toNativeSeparators(const String& path);
    static String addTrailingSeparator(const String& path);
    static String removeTrailingSeparator(const String& path);
    static String fileName(const String& path);
    static String extension(const String& path);
    static String parentPath(const String& path);
    // A file name without its extension, by the rule of extension(): the
    // text before the name's last dot, the whole name when it has none or
    // its only dot leads it (".block.krf" gives ".block", ".krf" stays
    // ".krf", "block.v2.krf" gives "block.v2"). Never empty for a name that
    // is not. The name as bytes, UTF-8 or not, so that what the system
    // gives comes back whole; the name alone, not a path (a backslash is
    // part of it).
    static std::string nameWithoutExtension(const std::string& name);
    static bool isAbsolutePath(const String& path);
    static bool isRelativePath(const String& path);
    static String makeAbsolute(const String& path);
    static String currentPath();
    static String tempDirectoryPath();

    // File-system operations; the path goes to the system unchanged.
    static bool pathExists(const String& path);
    static bool fileExists(const String& path);
    static bool directoryExists(const String& path);
    static bool createDirectory(const String& path);
    static bool createDirectoryTree(const String& path);
    static bool copyFile(const String& source, const String& destination);
    static bool deleteFile(const String& path);
    static bool deleteDirectory(const String& path);
    static bool getDirectoryContents(const String& directory, std::vector<String>* files, std::vector<String>* directories);
    static std::vector<String> getAllFilesInDirectory(const String& directory);
    static std::vector<String> findFilesInDirectory(const String& directory, const String& pattern);
    static bool deleteAllFilesInDirectory(const String& directory);
    static bool deleteDirectoryRecursive(const String& directory);
    static long long fileSize(const String& path);
    // CRC-32 of the first maxBytes bytes (0: the whole file); 0 when the file
    // cannot be read.
    static unsigned int fileContentsCrc(const String& path, unsigned long long maxBytes);
};

} // namespace zvl
