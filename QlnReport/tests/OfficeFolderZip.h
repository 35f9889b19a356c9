#pragma once

// Makes an office package of a folder of text files, as the test packages
// are kept: each file becomes an entry, and a folder whose name ends in
// .xlsx becomes an entry holding a zipped workbook of its own. Shared by
// the tests and the fuzz seed writer.

#include "impl/XBZipArchive.h"
#include "impl/XBZipMemFile.h"

#include "Foundation/KROUbyteArray.h"

#include <filesystem>
#include <random>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace officezip {

inline std::string readFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool addBytes(XBZipArchive& archive, const std::string& name, const std::string& bytes)
{
    return archive.WriteDataRaw(KRString(name.c_str()), bytes.data(), static_cast<unsigned int>(bytes.size()), false);
}

inline bool addFolder(XBZipArchive& archive, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
    {
        const std::string name = fs::relative(it->path(), folder).generic_string();
        if (it->is_directory() && it->path().extension() == ".xlsx")
        {
            it.disable_recursion_pending();
            XBZipMemFile mem;
            {
                XBZipArchive book;
                if (!book.Open(&mem, XB_ZIP_CREATE) || !addFolder(book, it->path()) || !book.Close()) return false;
            }
            KRUbyteArray bytes;
            if (!mem.GetData(&bytes)) return false;
            const std::string content(reinterpret_cast<const char*>(bytes.GetDataPtr()),
                                      static_cast<size_t>(bytes.GetNumItems()));
            if (!addBytes(archive, name, content)) return false;
        }
        else if (it->is_regular_file() && !addBytes(archive, name, readFileBytes(it->path())))
        {
            return false;
        }
    }
    return true;
}

// Entries prefix1.avi .. prefixN.avi of incompressible bytes (the same for
// every run), as the large media of the benchmarks' templates.
inline bool addRandomMedia(XBZipArchive& archive, const std::string& prefix, int count, size_t size)
{
    std::mt19937 random(7);
    std::vector<unsigned char> bytes(size);
    for (int i = 0; i < count; ++i)
    {
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
        const std::string name = prefix + std::to_string(i + 1) + ".avi";
        if (!archive.WriteDataRaw(KRString(name.c_str()), bytes.data(), static_cast<unsigned int>(bytes.size()), false))
            return false;
    }
    return true;
}

// The folder zipped to the path (replaced).
inline bool zipFolder(const std::filesystem::path& folder, const std::string& out)
{
    std::filesystem::remove(out);
    XBZipArchive archive;
    return archive.Open(KRString(out.c_str()), XB_ZIP_CREATE) && addFolder(archive, folder) && archive.Close();
}

} // namespace officezip
