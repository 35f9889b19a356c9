#pragma once

// Repository files made by the tests from index text and entries, as
// forged files are: the repository's and its allocation tests' fixtures.

#include "impl/XBZipArchive.h"
#include "impl/XBZipMemFile.h"

#include "ZipMemFile.h"

#include "Foundation/KROString.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace reptest {

// Adds the entries and then the index text (none when empty) to the open
// archive, deflated at the level given (0 stores them, as the kit does; -1
// is zlib's default).
inline void addRepositoryEntries(XBZipArchive& archive, const std::string& index,
                                 const std::vector<std::pair<std::string, std::string>>& entries, int level)
{
    archive.SetArchiveParameters(level, 7, 65536, 65536);
    for (const auto& entry : entries)
    {
        ASSERT_TRUE(archive.WriteDataRaw(KRString(entry.first.c_str()), entry.second.data(),
                                         static_cast<unsigned int>(entry.second.size()), false));
    }
    if (!index.empty())
    {
        ASSERT_TRUE(archive.WriteDataRaw(KRString(L"Project.xml"), index.data(),
                                         static_cast<unsigned int>(index.size()), false));
    }
}

// Writes a repository file of the index text and entries.
inline void writeRepositoryFile(const std::string& path, const std::string& index,
                                const std::vector<std::pair<std::string, std::string>>& entries, int level = -1)
{
    XBZipArchive archive;
    ASSERT_TRUE(archive.Open(KRString(path.c_str()), XB_ZIP_CREATE));
    addRepositoryEntries(archive, index, entries, level);
    ASSERT_TRUE(archive.Close());
}

// The bytes of such a file made in memory. The kit deflates a memory
// archive in other pieces than a file written at its path, so the same
// entry may take another byte or two there.
inline std::string repositoryBytes(const std::string& index,
                                   const std::vector<std::pair<std::string, std::string>>& entries, int level)
{
    XBZipMemFile mem;
    XBZipArchive archive;
    EXPECT_TRUE(archive.Open(&mem, XB_ZIP_CREATE));
    addRepositoryEntries(archive, index, entries, level);
    EXPECT_TRUE(archive.Close());
    const CZipMemFile* bytes = mem.GetMemFile();
    return std::string(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetLength());
}

// The bytes such an archive holds for the entry.
inline unsigned long long storedSize(const std::string& archiveBytes, const char* name)
{
    std::string copy = archiveBytes;
    XBZipMemFile mem;
    mem.SetData(reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(copy.size()));
    XBZipArchive reader;
    unsigned long long stored = 0;
    EXPECT_TRUE(reader.Open(&mem, XB_ZIP_OPEN_READ_ONLY));
    EXPECT_TRUE(reader.GetStoredSize(KRString(name), &stored));
    return stored;
}

// The index of the situations given.
inline std::string repositoryIndex(const std::string& situations, const char* pszVersion = " Version=\"2\"")
{
    return std::string("<?xml version=\"1.0\"?><TovrexRepository") + pszVersion + ">" + situations +
           "</TovrexRepository>";
}

// The index of a picture snapshot for each of count entries, named p0, p1,
// ...
inline std::string pictureIndex(size_t count)
{
    std::string situations;
    for (size_t i = 0; i < count; ++i)
    {
        const std::string name = "p" + std::to_string(i);
        situations += "<Situation Name=\"" + name + "\"><SituationObject Type=\"1\" Name=\"" + name + "\"/></Situation>";
    }
    return repositoryIndex(situations);
}

} // namespace reptest
