#pragma once

// Shared by the harnesses that hand their input to a reader as a file: the
// assertion action and quiet loggers, the input written to a temporary file,
// and the text form of an input for the harnesses that explore ASCII files.

#include "zvlAssert.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace krffuzz {

// Assertions continue (or throw with KRF_FUZZ_THROW_ON_ASSERT set, or keep
// the process's default action, a report and abort, with
// KRF_FUZZ_DEFAULT_ASSERT set); the format's loggers stay quiet.
inline bool Setup()
{
    if (!std::getenv("KRF_FUZZ_DEFAULT_ASSERT"))
        zvl::Assert::setFailedAssertAction(std::getenv("KRF_FUZZ_THROW_ON_ASSERT") ? zvl::Assert::THROW
                                                                                   : zvl::Assert::CONTINUE);
    // Every logger there is, the root and the kit's own among them; one
    // asked for later takes the level of its parent.
    zvl::LogManager::instance()->setLevelRecursive(zvl::String(), 0);
    return true;
}

// A file of this process in the temporary folder.
inline std::string TempPath(const std::string& name)
{
    const char* pszDir = std::getenv("TMPDIR");
    return std::string(pszDir && *pszDir ? pszDir : "/tmp") + "/" + name + "-" + std::to_string(getpid());
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* pFile = std::fopen(path.c_str(), "wb");
    if (!pFile)
        return false;
    const bool bWritten = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    return std::fclose(pFile) == 0 && bWritten;
}

// Bytes that would make the input binary become line ends.
inline void MakeText(std::vector<uint8_t>& bytes)
{
    for (uint8_t& ub : bytes)
    {
        if ((ub < 32 && ub != 9 && ub != 10 && ub != 13) || ub == 255)
            ub = '\n';
    }
}

} // namespace krffuzz
