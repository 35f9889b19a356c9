#pragma once

// Files of the benchmarks that read what the format's writers make: their
// place in the temporary folder (QlnBenchTempFiles.h), the 32-bit words of
// binary files in either byte order, their size, and the floor every load of
// a binary file is measured against, one read of the file and one copy of
// its bytes into memory of the kind a load fills.

#include "Foundation/KROLargeBuffer.h"

#include "QlnBenchTempFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

namespace krbench {

// Runs the writer in a child process where there is one, so that the
// measuring process's heap stays as fresh as a program's first load finds it.
inline void WriteInChildProcess(const std::function<void()>& write)
{
#if defined(__unix__)
    const pid_t pid = fork();
    if (pid > 0)
    {
        int iStatus = 0;
        waitpid(pid, &iStatus, 0);
        return;
    }
    if (pid == 0)
    {
        write();
        _exit(0);
    }
#endif
    write();
}

// The CPU seconds the calling thread has used (0 where the system cannot
// tell): a load's own work, apart from the waits a shared machine adds.
inline double ThreadSeconds()
{
#if defined(__unix__)
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + 1e-9 * static_cast<double>(time.tv_nsec);
#else
    return 0.0;
#endif
}

// Drops a file's pages from the page cache, so that the next read of it
// comes from the disk, as a program's first read of a file not read for a
// while does: the file is synced first (dirty pages stay cached), then
// advised away. False where the system cannot.
inline bool DropFromPageCache(const std::string& path)
{
#if defined(__linux__)
    FILE* pFile = std::fopen(path.c_str(), "rb");
    if (!pFile)
        return false;
    const int iFile = fileno(pFile);
    const bool bDropped = fsync(iFile) == 0 && posix_fadvise(iFile, 0, 0, POSIX_FADV_DONTNEED) == 0;
    std::fclose(pFile);
    return bDropped;
#else
    static_cast<void>(path);
    return false;
#endif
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
    if (!pFile)
        return 0;
    std::fseek(pFile, 0, SEEK_END);
    const long long iSize = std::ftell(pFile);
    std::fclose(pFile);
    return iSize;
}

// The file read in one piece per iteration, with bCopy its bytes then
// copied once: the floor of a load of a binary file, with the copy for a
// reader that does not read its arrays straight from the file. The buffers
// are the engine's array memory, as a load's destinations are (huge pages
// where the system has them, into which the read runs several times faster
// than into small pages), made and touched before the timing and reused: a
// floor measures the least work, not fresh memory.
inline void ReadFileFloor(benchmark::State& state, const std::string& path, bool bCopy)
{
    const size_t uiSize = static_cast<size_t>(FileSize(path));
    struct Block
    {
        explicit Block(size_t uiBytes) : pc(static_cast<char*>(KRAllocateArrayBlock(uiBytes)))
        {
            std::memset(pc, 0, uiBytes);
        }
        ~Block() { KRReleaseArrayBlock(pc); }
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        char* pc;
    };
    const Block read(uiSize + 1);
    const Block copy(bCopy ? uiSize + 1 : 1);
    for (auto _ : state)
    {
        FILE* pFile = std::fopen(path.c_str(), "rb");
        const size_t uiRead = pFile ? std::fread(read.pc, 1, uiSize, pFile) : 0;
        if (pFile)
            std::fclose(pFile);
        if (uiRead != uiSize)
        {
            state.SkipWithError("the file cannot be read whole");
            return;
        }
        if (bCopy)
            std::memcpy(copy.pc, read.pc, uiRead);
        benchmark::DoNotOptimize(bCopy ? copy.pc : read.pc);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(uiSize));
}

// One read and one copy: the native loads' floor.
inline void ReadAndCopyFile(benchmark::State& state, const std::string& path)
{
    ReadFileFloor(state, path, true);
}

} // namespace krbench
