#pragma once

// Helpers of the office package tests. The test packages are kept as
// folders of XML text under tests/packages; zipPackage makes a package of
// one (a folder whose name ends in .xlsx becomes a nested workbook entry).
// Every package a test writes can be handed to checkPackage, which runs the
// independent checker opc_check.py on it; keepPackage copies a finished
// package into the build folder, where scripts/office-check.sh converts it.

#include "impl/XBZipArchive.h"
#include "impl/XBZipMemFile.h"

#include "OfficeFolderZip.h"
#include "ReportTestSupport.h"

#include "Foundation/KROUbyteArray.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace officetest {

inline std::string text(const KRString& s)
{
    const char* psz = s.ShortChar();
    return psz ? psz : "";
}

inline std::string readFileText(const std::filesystem::path& path)
{
    return officezip::readFileBytes(path);
}

// The test package zipped to a temporary path; answers the path.
inline KRString zipPackage(const std::string& fixture, const std::string& fileName)
{
    const std::string out = reptest::path(fileName);
    EXPECT_TRUE(officezip::zipFolder(std::filesystem::path(QLN_OFFICE_PACKAGES) / fixture, out)) << fixture;
    return KRString(out.c_str());
}

// An entry's text, "<none>" when there is none.
inline std::string entryText(XBZipArchive& archive, const std::string& name)
{
    XBZipMemFile mem;
    const int iIndex = archive.FindFile(KRString(name.c_str()));
    if (iIndex < 0 || !archive.ExtractFile(iIndex, &mem)) return "<none>";
    KRUbyteArray bytes;
    EXPECT_TRUE(mem.GetData(&bytes));
    return std::string(reinterpret_cast<const char*>(bytes.GetDataPtr()), static_cast<size_t>(bytes.GetNumItems()));
}

inline bool contains(const std::string& haystack, const std::string& needle)
{
    return haystack.find(needle) != std::string::npos;
}

// The command's output and exit status.
inline std::pair<std::string, int> run(const std::string& command)
{
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {"popen failed", -1};
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    return {output, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The independent package check; empty output means no problem.
inline void checkPackage(const KRString& path)
{
    const auto result = run(std::string(QLN_PYTHON3) + " " + QLN_OPC_CHECK + " '" + text(path) + "'");
    EXPECT_EQ(0, result.second) << result.first;
    EXPECT_EQ("", result.first);
}

// A copy for scripts/office-check.sh.
inline void keepPackage(const KRString& path, const std::string& name)
{
    std::filesystem::create_directories(QLN_OFFICE_KEEP_DIR);
    std::filesystem::copy_file(text(path), std::filesystem::path(QLN_OFFICE_KEEP_DIR) / name,
                               std::filesystem::copy_options::overwrite_existing);
}

} // namespace officetest
