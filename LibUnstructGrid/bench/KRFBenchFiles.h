#pragma once

// Generated native-format files of the KRF benchmarks: where they go, the
// 32-bit words of binary files in either byte order, and their sizes.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace krfbench {

inline std::string TempFile(const std::string& name)
{
    const char* pszDir = std::getenv("TMPDIR");
    return std::string(pszDir && *pszDir ? pszDir : "/tmp") + "/" + name;
}

inline void PutWord(std::string& bytes, const void* pValue, bool bSwap)
{
    char aBytes[4];
    std::memcpy(aBytes, pValue, 4);
    if (bSwap)
    {
        std::swap(aBytes[0], aBytes[3]);
        std::swap(aBytes[1], aBytes[2]);
    }
    bytes.append(aBytes, 4);
}

inline long long FileSize(const std::string& path)
{
    FILE* pFile = std::fopen(path.c_str(), "rb");
    std::fseek(pFile, 0, SEEK_END);
    const long long iSize = std::ftell(pFile);
    std::fclose(pFile);
    return iSize;
}

} // namespace krfbench
