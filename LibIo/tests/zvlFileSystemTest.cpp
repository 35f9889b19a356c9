/*
 * Checks zvl::FileSystem, first its path functions through tables of input and expected text, then
 * its disk operations on small trees built for the purpose. A disk test takes an emptied folder
 * from freshDir, fills it with writeFile, runs the operation and looks at the result through
 * FileSystem itself or through readFile. Listings have no fixed order, so they pass through sorted
 * before they are compared. The working directory and the environment belong to the whole process:
 * a test that changes them holds a guard object whose destructor puts the earlier state back, also
 * when an ASSERT leaves the test early.
 */
#include "zvlFile.h"
#include "zvlFileSystem.h"
#include "zvlMath.h"

#include "QlnTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

using zvl::FileSystem;
using zvl::String;

namespace zvl {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// String; a failed comparison then prints the text instead of the object's raw bytes.
void PrintTo(const String& s, std::ostream* os)
{
    *os << '"' << s.toUtf8().ptr() << '"';
}
} // namespace zvl

namespace {

// Paths of the test run are UTF-8 bytes.
String P(const std::string& path)
{
    return String::fromUtf8(path.c_str());
}

// A fresh folder per test inside the run's private temporary folder.
std::string freshDir(const std::string& name)
{
    const std::string dir = qlntest::tempDir() + "/" + name;
    // The result is ignored on purpose: on a first run there is nothing to delete and the call
    // returns false. Two calls with the same name share one folder, and the second wipes what the
    // first left.
    FileSystem::deleteDirectoryRecursive(P(dir));
    // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in a
    // function that returns void.
    EXPECT_TRUE(FileSystem::createDirectory(P(dir)));
    return dir;
}

// Returns void so that ASSERT can be used here; a failure leaves only this helper, and the calling
// test goes on. Binary mode keeps the bytes as given.
void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary);
    out << contents;
    ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened reads as an empty string, just like an empty file, so a test about
// emptiness must also ask whether the file exists.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Compares by UTF-8 bytes, so expected lists must be written in byte order: ".hidden.txt" comes
// before "notes.txt.bak", and that before "r1.dat", because '.' is less than any letter.
std::vector<std::string> sorted(const std::vector<String>& names)
{
    std::vector<std::string> result;
    for (const String& n : names) result.push_back(n.toUtf8().ptr());
    std::sort(result.begin(), result.end());
    return result;
}

using Names = std::vector<std::string>;

// Restores the working directory when a test has moved it.
class CwdGuard
{
public:
    CwdGuard()
    {
        char buf[PATH_MAX];
        // If the folder cannot be read, m_saved stays empty and the destructor leaves the working
        // directory alone.
        if (::getcwd(buf, sizeof buf)) m_saved = buf;
    }
    ~CwdGuard()
    {
        // A failed return is reported, since later tests in the process would otherwise run from
        // the wrong folder.
        if (!m_saved.empty() && ::chdir(m_saved.c_str()) != 0) ADD_FAILURE() << "cannot restore " << m_saved;
    }

private:
    std::string m_saved;
};

// getcwd gives a path with symbolic links resolved, so a folder has to be resolved the same way
// before it is compared with the current path. The path must exist at the call; if it cannot be
// resolved, it comes back unchanged.
std::string realPath(const std::string& path)
{
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

TEST(FileSystemPath, PathHelpersTable)
{
    using Fn = String (*)(const String&);
    // The function is part of the row, so one loop serves all the helpers; name is only for the
    // failure message.
    struct Case { const char* name; Fn fn; const char* input; const char* expected; };
    // The rows fix the edge cases. A trailing separator means an empty last name, so
    // fileName("/a/b/") is "" and parentPath("/a/b/") is "/a/b". "//server" counts as a root and
    // not as a file name, so its parent is itself. Backslashes are accepted as separators and come
    // out as '/'.
    const Case cases[] = {
        { "fileName", &FileSystem::fileName, "/a/b.txt", "b.txt" },
        { "fileName", &FileSystem::fileName, "/a/b/", "" },
        { "fileName", &FileSystem::fileName, "b.txt", "b.txt" },
        { "fileName", &FileSystem::fileName, "", "" },
        { "fileName", &FileSystem::fileName, "//", "" },
        { "fileName", &FileSystem::fileName, "//server", "" },
        { "fileName", &FileSystem::fileName, "//server/share", "share" },
        { "fileName", &FileSystem::fileName, "C:\\dir\\f.txt", "f.txt" },
        { "fileName", &FileSystem::fileName, "/", "" },
        { "extension", &FileSystem::extension, "/a/b.tar.gz", ".gz" },
        { "extension", &FileSystem::extension, ".profile", "" },
        { "extension", &FileSystem::extension, "/x/.profile.bak", ".bak" },
        { "extension", &FileSystem::extension, "a.", "." },
        { "extension", &FileSystem::extension, "/a/..", "" },
        { "extension", &FileSystem::extension, "/a/.", "" },
        { "extension", &FileSystem::extension, "/a.d/file", "" },
        { "extension", &FileSystem::extension, "/a/b.txt/", "" },
        { "parentPath", &FileSystem::parentPath, "/a/b", "/a" },
        { "parentPath", &FileSystem::parentPath, "/a", "/" },
        { "parentPath", &FileSystem::parentPath, "a", "a" },
        { "parentPath", &FileSystem::parentPath, "a/b", "a" },
        { "parentPath", &FileSystem::parentPath, "/a/b/", "/a/b" },
        { "parentPath", &FileSystem::parentPath, "//server/share", "//server/" },
        { "parentPath", &FileSystem::parentPath, "//server/share/x", "//server/share" },
        { "parentPath", &FileSystem::parentPath, "//server", "//server" },
        { "parentPath", &FileSystem::parentPath, "\\\\server\\share", "//server/" },
        { "parentPath", &FileSystem::parentPath, "C:\\dir\\f.txt", "C:/dir" },
        { "removeTrailingSeparator", &FileSystem::removeTrailingSeparator, "a//", "a" },
        { "removeTrailingSeparator", &FileSystem::removeTrailingSeparator, "/", "" },
        { "removeTrailingSeparator", &FileSystem::removeTrailingSeparator, "/a/b", "/a/b" },
        { "removeTrailingSeparator", &FileSystem::removeTrailingSeparator, "a\\", "a" },
        { "addTrailingSeparator", &FileSystem::addTrailingSeparator, "a", "a/" },
        { "addTrailingSeparator", &FileSystem::addTrailingSeparator, "a/", "a/" },
        { "addTrailingSeparator", &FileSystem::addTrailingSeparator, "a\\", "a/" },
        { "addTrailingSeparator", &FileSystem::addTrailingSeparator, "", "" },
        { "fromNativeSeparators", &FileSystem::fromNativeSeparators, "a\\b\\\\c", "a/b//c" },
        { "toNativeSeparators", &FileSystem::toNativeSeparators, "a\\b/c", "a/b/c" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(String(c.input)), String(c.expected)) << c.name << "(\"" << c.input << "\")";
}

// The name that outputs named after an input take: a leading dot belongs to
// the name, only the last extension goes, so "block.v1.krf" and
// "block.v2.krf" give names of their own and no name is left empty.
TEST(FileSystemPath, NameWithoutExtensionTable)
{
    struct Case { const char* name; const char* expected; };
    // Only the last dot counts, and not when it is the first character: "..krf" is cut at its
    // second dot and leaves ".", while ".krf" stays whole. A backslash is an ordinary character
    // here, and bytes that are not valid UTF-8 pass through unchanged.
    const Case cases[] = {
        { "block.krf", "block" },    { "block.v2.krf", "block.v2" }, { ".block.krf", ".block" },
        { ".krf", ".krf" },          { "block", "block" },           { "block.", "block" },
        { "..krf", "." },            { ".", "." },                   { "..", ".." },
        { "my model.krf", "my model" }, { "a\\b.krf", "a\\b" },   { "\xe9t\xe9.krf", "\xe9t\xe9" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSystem::nameWithoutExtension(c.name), c.expected) << c.name;
}

TEST(FileSystemPath, AbsoluteAndRelative)
{
    struct Case { const char* path; bool absolute; };
    // A leading backslash makes a path absolute just as '/' does; the empty path counts as
    // relative.
    const Case cases[] = { { "/a", true }, { "\\a", true }, { "a/b", false }, { "", false }, { "./a", false } };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FileSystem::isAbsolutePath(String(c.path)), c.absolute) << c.path;
        EXPECT_EQ(FileSystem::isRelativePath(String(c.path)), !c.absolute) << c.path;
    }
}

TEST(FileSystemPath, MakeAbsoluteJoinsWorkingDirectoryWithoutResolving)
{
    CwdGuard guard;
    const std::string dir = realPath(freshDir("absolute"));
    ASSERT_EQ(::chdir(dir.c_str()), 0);

    EXPECT_EQ(FileSystem::currentPath(), P(dir));
    EXPECT_EQ(FileSystem::makeAbsolute(String("x/y")), P(dir + "/x/y"));
    // The dots stay in the joined text: the expected path still contains "/../x/./y".
    EXPECT_EQ(FileSystem::makeAbsolute(String("../x/./y")), P(dir + "/../x/./y"));
    EXPECT_EQ(FileSystem::makeAbsolute(String("/p/../q")), String("/p/../q"));
    // An empty path stays empty instead of turning into the working directory.
    EXPECT_EQ(FileSystem::makeAbsolute(String()), String());
}

// Pins a mended fault: a working directory longer than 1023 bytes was read as empty.
TEST(FileSystemPath, CurrentPathReadsDeepWorkingDirectory)
{
    // A working directory longer than a small fixed buffer must still be read
    // in full; an empty answer would make relative paths absolute at '/'.
    CwdGuard guard;
    std::string dir = realPath(freshDir("deep"));
    const std::string component(100, 'd');
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    // Twelve levels of 101 bytes each, separator included, add 1212 bytes to the starting path.
    // Going down one level at a time keeps each system call's argument short, while dir follows
    // along as the expected full text.
    for (int i = 0; i < 12; ++i)
    {
        // mkdir fails on a folder that exists, so this relies on freshDir having removed the tree
        // of an earlier run.
        ASSERT_EQ(::mkdir(component.c_str(), 0775), 0);
        ASSERT_EQ(::chdir(component.c_str()), 0);
        dir += "/" + component;
    }
    ASSERT_GT(dir.size(), 1200u);
    EXPECT_EQ(FileSystem::currentPath(), P(dir));
    EXPECT_EQ(FileSystem::makeAbsolute(String("f")), P(dir + "/f"));
}

// Sets the four temporary-folder variables for one test and restores them.
class TempEnvGuard
{
public:
    // Copies the values, because the pointer from getenv may no longer be valid once the variable
    // is changed.
    TempEnvGuard()
    {
        for (size_t i = 0; i < 4; ++i)
            if (const char* v = std::getenv(NAMES[i])) m_saved[i] = std::string(v);
    }
    ~TempEnvGuard()
    {
        for (size_t i = 0; i < 4; ++i)
        {
            if (m_saved[i]) ::setenv(NAMES[i], m_saved[i]->c_str(), 1);
            else ::unsetenv(NAMES[i]);
        }
    }
    // One value per variable, null to unset it.
    void set(const char* const values[4])
    {
        // Touches all four variables each time, so no value from the previous case shows through.
        for (size_t i = 0; i < 4; ++i)
        {
            if (values[i]) ::setenv(NAMES[i], values[i], 1);
            else ::unsetenv(NAMES[i]);
        }
    }

    // The order matters: the values in a test case are matched to these names by position, and the
    // cases expect an earlier name to win over a later one.
    static constexpr const char* NAMES[4] = { "TMPDIR", "TMP", "TEMP", "TEMPDIR" };

private:
    // An optional keeps an unset variable apart from one set to an empty string, so that each is
    // restored as it was.
    std::optional<std::string> m_saved[4];
};

TEST(FileSystemPath, TempDirectoryFromFirstSetVariable)
{
    struct Case { const char* values[4]; const char* expected; };
    // The value comes back exactly as set, with or without its trailing slash. The test creates
    // none of these folders, so the answer must not depend on their existence.
    const Case cases[] = {
        { { "/a/", "/b", "/c", "/d" }, "/a/" },
        { { nullptr, "/var/t", "/c", "/d" }, "/var/t" },
        { { nullptr, nullptr, "/c", "/d" }, "/c" },
        { { nullptr, nullptr, nullptr, "/d/" }, "/d/" },
        { { nullptr, nullptr, nullptr, nullptr }, "/tmp" },
        { { "", "/b", nullptr, nullptr }, "" },   // set but empty still counts
        { { "/t\xC3\xA9mp", nullptr, nullptr, nullptr }, "/t\xC3\xA9mp" },
    };
    TempEnvGuard guard;
    for (const Case& c : cases)
    {
        guard.set(c.values);
        EXPECT_EQ(FileSystem::tempDirectoryPath(), String::fromUtf8(c.expected)) << c.expected;
    }
}

TEST(FileSystem, CreateDirectoryTreeCreatesEveryMissingLevel)
{
    const std::string dir = freshDir("tree");
    const String leaf = P(dir + "/t1/t2/t3");
    // createDirectory makes just the last level and fails while t1 and t2 are missing;
    // createDirectoryTree makes them on the way.
    EXPECT_FALSE(FileSystem::createDirectory(leaf));
    EXPECT_TRUE(FileSystem::createDirectoryTree(leaf));
    EXPECT_TRUE(FileSystem::directoryExists(leaf));
    // A tree that already stands is a success, also when the path ends in a separator.
    EXPECT_TRUE(FileSystem::createDirectoryTree(leaf));
    EXPECT_TRUE(FileSystem::createDirectoryTree(P(dir + "/t1/t2/t3/")));
    EXPECT_TRUE(FileSystem::createDirectoryTree(P(dir + "\\u1\\u2")));
    EXPECT_TRUE(FileSystem::directoryExists(P(dir + "/u1/u2")));
}

// Pins a mended fault: a path naming an existing plain file reported success.
TEST(FileSystem, CreateDirectoryTreeFailsWhereAFileStands)
{
    const std::string dir = freshDir("treefile");
    writeFile(dir + "/plain", "x");
    // The path itself names a file: nothing can be written below it.
    EXPECT_FALSE(FileSystem::createDirectoryTree(P(dir + "/plain")));
    // A file in the way of a parent.
    EXPECT_FALSE(FileSystem::createDirectoryTree(P(dir + "/plain/t2/t3")));
    // The refused calls must leave the file as a file.
    EXPECT_TRUE(FileSystem::fileExists(P(dir + "/plain")));
}

TEST(FileSystem, ExistenceTestsAndSize)
{
    const std::string dir = freshDir("exist");
    writeFile(dir + "/f.bin", "abcdef");
    const String file(dir + "/f.bin");
    const String missing(dir + "/none");
    EXPECT_TRUE(FileSystem::pathExists(file));
    EXPECT_TRUE(FileSystem::pathExists(P(dir)));
    EXPECT_FALSE(FileSystem::pathExists(missing));
    EXPECT_TRUE(FileSystem::fileExists(file));
    EXPECT_FALSE(FileSystem::fileExists(P(dir)));
    EXPECT_FALSE(FileSystem::fileExists(missing));
    EXPECT_TRUE(FileSystem::directoryExists(P(dir)));
    EXPECT_FALSE(FileSystem::directoryExists(file));
    EXPECT_EQ(FileSystem::fileSize(file), 6);
    // A missing file has size 0, so the size alone cannot tell it from an empty one.
    EXPECT_EQ(FileSystem::fileSize(missing), 0);
    EXPECT_TRUE(FileSystem::deleteFile(file));
    EXPECT_FALSE(FileSystem::deleteFile(file));
}

TEST(FileSystem, NonAsciiNamesRoundTrip)
{
    const std::string dir = freshDir("utf8");
    // The file is created under this wide-character name and then looked up by its UTF-8 bytes:
    // U+00E9 is C3 A9 and U+6587 is E6 96 87. The listing must give the same wide name back.
    const String name(L"\u00e9t\u00e9 \u6587.txt");
    FILE* f = zvl::File::fopen(P(dir) + "/" + name, String("wb"));
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(FileSystem::fileExists(P(dir + "/\xC3\xA9t\xC3\xA9 \xE6\x96\x87.txt")));
    const std::vector<String> files = FileSystem::getAllFilesInDirectory(P(dir));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], name);
    EXPECT_EQ(zvl::File::shared_fopen(P(dir) + "/none", String("rb"), zvl::File::SHARED_ACCESS_DENY_NONE), nullptr);
}

TEST(FileSystem, ListsFilesAndDirectoriesWithoutDotEntries)
{
    const std::string dir = freshDir("list");
    writeFile(dir + "/a", "1");
    writeFile(dir + "/b", "2");
    ASSERT_TRUE(FileSystem::createDirectory(P(dir + "/d")));
    // The link's target is a folder, yet the link is expected among the files, so entries must be
    // classified without following links.
    ASSERT_EQ(::symlink("d", (dir + "/link").c_str()), 0);

    std::vector<String> files{ String("kept") };
    std::vector<String> dirs;
    ASSERT_TRUE(FileSystem::getDirectoryContents(P(dir), &files, &dirs));
    EXPECT_EQ(sorted(files), (Names{ "a", "b", "kept", "link" }));   // appended, links as files
    EXPECT_EQ(sorted(dirs), (Names{ "d" }));

    // Either list may be null; the result then only tells whether the folder could be read.
    EXPECT_TRUE(FileSystem::getDirectoryContents(P(dir), nullptr, nullptr));
    EXPECT_EQ(sorted(FileSystem::getAllFilesInDirectory(P(dir))), (Names{ "a", "b", "link" }));

    std::vector<String> untouched{ String("x") };
    EXPECT_FALSE(FileSystem::getDirectoryContents(P(dir + "/none"), &untouched, nullptr));
    EXPECT_EQ(untouched.size(), 1u);
    EXPECT_TRUE(FileSystem::getAllFilesInDirectory(P(dir + "/none")).empty());
}

TEST(FileSystem, FindsFilesByWildcard)
{
    const std::string dir = freshDir("find");
    for (const char* name : { "r1.txt", "r2.txt", ".hidden.txt", "r1.dat", "notes.txt.bak" }) writeFile(dir + "/" + name, "x");
    ASSERT_TRUE(FileSystem::createDirectory(P(dir + "/d.txt")));

    struct Case { const char* pattern; Names expected; };
    // The pattern must match the whole name, so "*.txt" leaves out "notes.txt.bak". Unlike in a
    // shell, '*' also matches a leading dot. An empty pattern matches all files, and the folder
    // d.txt is not listed even where its name fits.
    const Case cases[] = {
        { "*.txt", { ".hidden.txt", "r1.txt", "r2.txt" } },
        { "r?.*", { "r1.dat", "r1.txt", "r2.txt" } },
        { "[!r]*", { ".hidden.txt", "notes.txt.bak" } },
        { "", { ".hidden.txt", "notes.txt.bak", "r1.dat", "r1.txt", "r2.txt" } },
        { "none*", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(sorted(FileSystem::findFilesInDirectory(P(dir), String(c.pattern))), c.expected) << c.pattern;
    EXPECT_TRUE(FileSystem::findFilesInDirectory(P(dir + "/none"), String("*")).empty());
}

TEST(FileSystem, DeleteAllFilesLeavesSubdirectories)
{
    const std::string dir = freshDir("delfiles");
    writeFile(dir + "/a", "1");
    writeFile(dir + "/b", "2");
    ASSERT_TRUE(FileSystem::createDirectory(P(dir + "/d")));
    writeFile(dir + "/d/inner", "3");

    EXPECT_TRUE(FileSystem::deleteAllFilesInDirectory(P(dir)));
    EXPECT_TRUE(FileSystem::getAllFilesInDirectory(P(dir)).empty());
    EXPECT_TRUE(FileSystem::fileExists(P(dir + "/d/inner")));
    EXPECT_FALSE(FileSystem::deleteAllFilesInDirectory(P(dir + "/none")));
}

TEST(FileSystem, DeleteRecursiveRemovesTreeButNotLinkTargets)
{
    const std::string dir = freshDir("delrec");
    const std::string outside = dir + "/outside";
    ASSERT_TRUE(FileSystem::createDirectory(P(outside)));
    writeFile(outside + "/keep", "k");

    const std::string tree = dir + "/tree";
    ASSERT_TRUE(FileSystem::createDirectoryTree(P(tree + "/x/y/z")));
    writeFile(tree + "/top", "1");
    writeFile(tree + "/x/mid", "2");
    writeFile(tree + "/x/y/z/deep", "3");
    ASSERT_TRUE(FileSystem::createDirectory(P(tree + "/empty")));
    // The link inside the tree leads to its sibling folder; a deletion that followed it would
    // remove the file "keep".
    ASSERT_EQ(::symlink(outside.c_str(), (tree + "/x/link").c_str()), 0);

    EXPECT_TRUE(FileSystem::deleteDirectoryRecursive(P(tree)));
    EXPECT_FALSE(FileSystem::pathExists(P(tree)));
    EXPECT_TRUE(FileSystem::fileExists(P(outside + "/keep")));

    EXPECT_FALSE(FileSystem::deleteDirectoryRecursive(P(tree)));
    // The folder still holds "outside", and the non-recursive deletion must refuse it.
    EXPECT_FALSE(FileSystem::deleteDirectory(P(dir)));   // not empty
}

TEST(FileSystem, CopyFileCopiesContents)
{
    const std::string dir = freshDir("copy");
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end. The high byte and the line ending would show a copy made in text mode.
    std::string binary("a\0b\xff\r\n", 6);
    writeFile(dir + "/src", binary);
    // Longer than the source, so a copy that failed to truncate the target would leave a visible
    // tail.
    writeFile(dir + "/dst", "old contents that are longer");
    EXPECT_TRUE(FileSystem::copyFile(P(dir + "/src"), P(dir + "/dst")));
    EXPECT_EQ(readFile(dir + "/dst"), binary);

    // Pins a mended fault: an empty source makes an empty copy, and says so.
    writeFile(dir + "/empty", "");
    EXPECT_TRUE(FileSystem::copyFile(P(dir + "/empty"), P(dir + "/dst")));
    EXPECT_TRUE(FileSystem::fileExists(P(dir + "/dst")));
    EXPECT_EQ(FileSystem::fileSize(P(dir + "/dst")), 0);

    EXPECT_FALSE(FileSystem::copyFile(P(dir + "/none"), P(dir + "/dst2")));
    // A failed copy must not leave an empty target behind.
    EXPECT_FALSE(FileSystem::fileExists(P(dir + "/dst2")));
    EXPECT_FALSE(FileSystem::copyFile(P(dir + "/src"), P(dir + "/nodir/dst")));
    EXPECT_FALSE(FileSystem::copyFile(P(dir), P(dir + "/dst3")));
}

TEST(FileSystem, FileContentsCrcOfLeadingBytes)
{
    const std::string dir = freshDir("crc");
    writeFile(dir + "/f", "abcdef");
    writeFile(dir + "/empty", "");
    const String f(dir + "/f");
    // A count of 0 means the whole file, and a count beyond the end, such as 100 for these 6
    // bytes, gives the same sum.
    EXPECT_EQ(FileSystem::fileContentsCrc(f, 0), zvl::Math::crc("abcdef", 6));
    EXPECT_EQ(FileSystem::fileContentsCrc(f, 3), 0x352441C2u);   // CRC-32 of "abc"
    EXPECT_EQ(FileSystem::fileContentsCrc(f, 100), zvl::Math::crc("abcdef", 6));
    EXPECT_EQ(FileSystem::fileContentsCrc(P(dir + "/empty"), 0), 0u);
    // A missing file gives 0 like an empty one, so 0 does not by itself signal an error.
    EXPECT_EQ(FileSystem::fileContentsCrc(P(dir + "/none"), 0), 0u);

    // Pins a mended fault: the sum needed one buffer the size of the whole file; it reads in pieces.
    // Larger than one read piece, so the sum runs over several.
    std::string big(2621443, '\0');
    // The product alone repeats every 256 bytes; the shifted term changes the pattern every 512.
    // Byte 0 is 0, while byte 512 is 1.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 131) ^ (i >> 9));
    writeFile(dir + "/big", big);
    EXPECT_EQ(FileSystem::fileContentsCrc(P(dir + "/big"), 0), zvl::Math::crc(big.data(), big.size()));
    // The limit falls inside the file, so reading has to stop partway and leave the remaining
    // bytes out of the sum.
    EXPECT_EQ(FileSystem::fileContentsCrc(P(dir + "/big"), 1500000), zvl::Math::crc(big.data(), 1500000));
}

} // namespace
