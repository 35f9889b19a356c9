#pragma once

// The office packages of the tests and benchmarks: folders of text zipped
// as the report library zips them (impl/KROOfficeFolderZip.h), and large
// incompressible media for the benchmarks' templates.

#include "impl/KROOfficeFolderZip.h"

#include <random>
#include <string>
#include <vector>

namespace officezip {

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

} // namespace officezip
