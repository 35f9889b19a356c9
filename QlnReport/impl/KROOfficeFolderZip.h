#pragma once

// Makes an office package of a folder of text files, as report templates
// and the test packages are kept: each file becomes an entry, and a folder
// whose name ends in .xlsx becomes an entry holding a zipped workbook of its
// own. Shared by the tests, the benchmarks, the fuzz seed writer and the
// report demo, which keeps its templates as text. With folder entries every
// other folder also gets an empty entry of its name and a trailing "/"
// ahead of what it holds, as zip -r writes a user's template; the tests
// hold the packages read either way.

#include "impl/XBZipArchive.h"
#include "impl/XBZipMemFile.h"

#include "Foundation/KROUbyteArray.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

inline bool addFolder(XBZipArchive& archive, const std::filesystem::path& folder, bool folderEntries = false)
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
                if (!book.Open(&mem, XB_ZIP_CREATE) || !addFolder(book, it->path(), folderEntries) || !book.Close())
                    return false;
            }
            KRUbyteArray bytes;
            if (!mem.GetData(&bytes)) return false;
            const std::string content(reinterpret_cast<const char*>(bytes.GetDataPtr()),
                                      static_cast<size_t>(bytes.GetNumItems()));
            if (!addBytes(archive, name, content)) return false;
        }
        else if (it->is_directory())
        {
            if (folderEntries && !addBytes(archive, name + "/", std::string())) return false;
        }
        else if (it->is_regular_file() && !addBytes(archive, name, readFileBytes(it->path())))
        {
            return false;
        }
    }
    return true;
}

// The folder zipped to the path (replaced).
inline bool zipFolder(const std::filesystem::path& folder, const std::string& out, bool folderEntries = false)
{
    std::filesystem::remove(out);
    XBZipArchive archive;
    return archive.Open(KRString(out.c_str()), XB_ZIP_CREATE) && addFolder(archive, folder, folderEntries) &&
           archive.Close();
}

} // namespace officezip
