#pragma once

// Files of the benchmarks that read what the format's writers make: their
// place in the temporary folder, the 32-bit words of binary files in either
// byte order, their size, and the floor every load of a binary file is
// measured against, one read of the file and one copy of its bytes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

namespace krbench {

inline std::string TempFile(const std::string& name)
{
    const char* pszDir = std::getenv("TMPDIR");
    return std::string(pszDir && *pszDir ? pszDir : "/tmp") + "/" + name;
}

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

// Waits until a file just written is on disk, so that its writing back
// does not run beside the loads measured after it (they read it from the
// page cache either way), as the peer scripts sync theirs.
inline void SyncFile(const std::string& path)
{
#if defined(__unix__)
    FILE* pFile = std::fopen(path.c_str(), "rb");
    if (!pFile)
        return;
    static_cast<void>(fsync(fileno(pFile)));
    std::fclose(pFile);
#else
    static_cast<void>(path);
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

// The file read in one piece and its bytes copied once, per iteration.
inline void ReadAndCopyFile(benchmark::State& state, const std::string& path)
{
    const size_t uiSize = static_cast<size_t>(FileSize(path));
    for (auto _ : state)
    {
        std::unique_ptr<char[]> pRead(new char[uiSize]);
        std::unique_ptr<char[]> pCopy(new char[uiSize]);
        FILE* pFile = std::fopen(path.c_str(), "rb");
        const size_t uiRead = std::fread(pRead.get(), 1, uiSize, pFile);
        std::fclose(pFile);
        std::memcpy(pCopy.get(), pRead.get(), uiRead);
        benchmark::DoNotOptimize(pCopy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(uiSize));
}

} // namespace krbench
