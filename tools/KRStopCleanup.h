#pragma once

// What a tool's run has made and not yet put in place goes when SIGINT,
// SIGTERM or SIGHUP stops the run, as it goes when the run fails: the
// scratch folders of krfexport and krfreport (with every file in them),
// krfreport's folder of zipped templates, and the temporary files that the
// kit's write rule makes beside a single output (".NAME.PID.N.tmp",
// zvlFileWriter.h) while krfinfo, krfxinfo and krfpicture write it. Outputs
// already in place, and whatever the output folder held before, stay.
//
// A signal handler may only make async-signal-safe calls, so everything it
// needs is prepared before the files exist: each place is recorded in a
// fixed buffer (no allocation, nothing the handler could find half
// written), with the stop signals blocked while a record changes. The
// handler removes what the records name with open, getdents64, unlinkat
// and rmdir alone, then restores the signal's default action and raises it
// again, so that the run ends as stopped runs end (a shell sees 128 +
// the signal's number).
//
// Threads: a stop must be taken by the thread that writes, not by a
// renderer's thread (Mesa's) in the middle of its work while the tool's
// own thread goes on writing. The handler runs on the thread that
// installed it; taken by another thread, it hands the signal on to that
// one (pthread_kill) and returns. A StopsWait blocks the stop signals in
// the tool's thread while a record changes or a group of outputs is put in
// place, so that a stop never finds a record half written or the group
// half in place; a stop that comes meanwhile is taken when it ends.
//
// A signal ignored when the tool starts (nohup's SIGHUP) stays ignored.

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace krtool {

namespace stopcleanup {

// A recorded place: a folder of the run's own, removed whole, or the folder
// of an output whose temporary files (names that begin with the prefix and
// end in ".tmp") are removed.
enum Kind
{
    KIND_NONE = 0,
    KIND_FOLDER = 1,
    KIND_TEMPORARIES = 2
};

struct Record
{
    // Set last, once the texts are in place, and read by the handler.
    volatile sig_atomic_t iKind;
    char acPath[4096];
    char acPrefix[256];
};

// Enough for every tool: krfreport holds two folders at once.
inline Record g_aRecords[8];
// The thread that installed the handler, the tool's own.
inline pthread_t g_toolThread;

inline void StopSignals(sigset_t* pSet)
{
    sigemptyset(pSet);
    sigaddset(pSet, SIGINT);
    sigaddset(pSet, SIGTERM);
    sigaddset(pSet, SIGHUP);
}

inline bool EndsWith(const char* pszName, const char* pszEnd)
{
    const size_t uName = std::strlen(pszName);
    const size_t uEnd = std::strlen(pszEnd);
    return uName >= uEnd && std::memcmp(pszName + uName - uEnd, pszEnd, uEnd) == 0;
}

// Unlinks the entries of the folder open as iFolder: all of them, or with
// a prefix only those whose names begin with it and end in ".tmp". A folder
// among them is emptied first, down to a depth that no output of the tools
// reaches. The folder is read again from its start until a reading removes
// nothing (a folder read while its entries go may skip some). Only
// async-signal-safe calls.
inline void RemoveEntries(int iFolder, int iDepth, const char* pszPrefix)
{
    alignas(8) char acBuffer[2048];
    const size_t uPrefix = pszPrefix ? std::strlen(pszPrefix) : 0;
    for (int iPass = 0; iPass < 4; ++iPass)
    {
        if (lseek(iFolder, 0, SEEK_SET) != 0)
            return;
        bool bRemoved = false;
        for (;;)
        {
            const ssize_t iRead = getdents64(iFolder, acBuffer, sizeof acBuffer);
            if (iRead <= 0)
                break;
            for (ssize_t iAt = 0; iAt < iRead;)
            {
                const dirent64* pEntry = reinterpret_cast<const dirent64*>(acBuffer + iAt);
                iAt += pEntry->d_reclen;
                const char* pszName = pEntry->d_name;
                if (std::strcmp(pszName, ".") == 0 || std::strcmp(pszName, "..") == 0)
                    continue;
                if (pszPrefix && (std::strncmp(pszName, pszPrefix, uPrefix) != 0 || !EndsWith(pszName, ".tmp")))
                    continue;
                if (unlinkat(iFolder, pszName, 0) == 0)
                {
                    bRemoved = true;
                    continue;
                }
                if (errno != EISDIR || iDepth <= 0)
                    continue;
                const int iInner = openat(iFolder, pszName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (iInner < 0)
                    continue;
                RemoveEntries(iInner, iDepth - 1, nullptr);
                close(iInner);
                bRemoved = unlinkat(iFolder, pszName, AT_REMOVEDIR) == 0 || bRemoved;
            }
        }
        if (!bRemoved)
            return;
    }
}

// Removes what one record names. Only async-signal-safe calls.
inline void Remove(const Record& record)
{
    const int iFolder = open(record.acPath, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (iFolder < 0)
        return;
    const bool bFolder = record.iKind == KIND_FOLDER;
    RemoveEntries(iFolder, bFolder ? 8 : 0, bFolder ? nullptr : record.acPrefix);
    close(iFolder);
    if (bFolder)
        static_cast<void>(rmdir(record.acPath));
}

inline void OnStop(int iSignal)
{
    const int iErrno = errno;
    if (!pthread_equal(pthread_self(), g_toolThread))
    {
        static_cast<void>(pthread_kill(g_toolThread, iSignal));
        errno = iErrno;
        return;
    }
    for (const Record& record : g_aRecords)
        if (record.iKind != KIND_NONE)
            Remove(record);
    struct sigaction standard;
    std::memset(&standard, 0, sizeof standard);
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    static_cast<void>(sigaction(iSignal, &standard, nullptr));
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, iSignal);
    static_cast<void>(pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr));
    static_cast<void>(raise(iSignal));
    errno = iErrno;
}

// Copies text into a fixed buffer; false when it does not fit.
inline bool Copy(char* pBuffer, size_t uSize, const std::string& sText)
{
    if (sText.size() >= uSize || sText.find('\0') != std::string::npos)
        return false;
    std::memcpy(pBuffer, sText.c_str(), sText.size() + 1);
    return true;
}

} // namespace stopcleanup

// While one lives, the stop signals wait in the tool's thread (see the top
// of this file).
class StopsWait
{
public:
    StopsWait()
    {
        sigset_t stops;
        stopcleanup::StopSignals(&stops);
        static_cast<void>(pthread_sigmask(SIG_BLOCK, &stops, &m_previous));
    }
    ~StopsWait() { static_cast<void>(pthread_sigmask(SIG_SETMASK, &m_previous, nullptr)); }
    StopsWait(const StopsWait&) = delete;
    StopsWait& operator=(const StopsWait&) = delete;

private:
    sigset_t m_previous;
};

class StopCleanup
{
public:
    // The handler of the three stop signals, once per process.
    static void Install()
    {
        static bool s_bInstalled = false;
        if (s_bInstalled)
            return;
        s_bInstalled = true;
        stopcleanup::g_toolThread = pthread_self();
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = stopcleanup::OnStop;
        // One stop at a time: a second signal waits for the first's end.
        stopcleanup::StopSignals(&action.sa_mask);
        for (int iSignal : {SIGINT, SIGTERM, SIGHUP})
        {
            struct sigaction previous;
            if (sigaction(iSignal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
                continue;
            static_cast<void>(sigaction(iSignal, &action, nullptr));
        }
    }

    // Makes a folder of the run's own from a pattern that ends in "XXXXXX"
    // (mkdtemp), recorded from the moment it exists: a stop removes it with
    // everything in it until Forget. Its path, or "" with errno set.
    static std::string MakeFolder(const std::string& sPattern)
    {
        Install();
        StopsWait wait;
        stopcleanup::Record* pRecord = Free();
        if (!pRecord || !stopcleanup::Copy(pRecord->acPath, sizeof pRecord->acPath, sPattern))
        {
            errno = ENAMETOOLONG;
            return std::string();
        }
        if (!mkdtemp(pRecord->acPath))
            return std::string();
        pRecord->iKind = stopcleanup::KIND_FOLDER;
        return pRecord->acPath;
    }

    // Drops the record of a folder made by MakeFolder, once it is gone.
    static void Forget(const std::string& sFolder)
    {
        StopsWait wait;
        for (stopcleanup::Record& record : stopcleanup::g_aRecords)
            if (record.iKind == stopcleanup::KIND_FOLDER && sFolder == record.acPath)
                record.iKind = stopcleanup::KIND_NONE;
    }

    // The temporary files the write rule makes beside the output at sPath:
    // a stop removes them (once the output is in place there are none).
    // False when the path is too long to record (the output is then
    // written all the same).
    static bool WatchOutput(const std::string& sPath)
    {
        Install();
        const size_t uSlash = sPath.rfind('/');
        const std::string sFolder = uSlash == std::string::npos ? "." : uSlash == 0 ? "/" : sPath.substr(0, uSlash);
        std::string sName = uSlash == std::string::npos ? sPath : sPath.substr(uSlash + 1);
        // The write rule's own limit for the name's part of the temporary
        // name (zvl::FileWriter::besideName).
        if (sName.size() > 200)
            sName.resize(200);
        const std::string sPrefix = "." + sName + "." + std::to_string(getpid()) + ".";
        StopsWait wait;
        stopcleanup::Record* pRecord = Free();
        if (!pRecord || !stopcleanup::Copy(pRecord->acPath, sizeof pRecord->acPath, sFolder) ||
            !stopcleanup::Copy(pRecord->acPrefix, sizeof pRecord->acPrefix, sPrefix))
            return false;
        pRecord->iKind = stopcleanup::KIND_TEMPORARIES;
        return true;
    }

private:
    static stopcleanup::Record* Free()
    {
        for (stopcleanup::Record& record : stopcleanup::g_aRecords)
            if (record.iKind == stopcleanup::KIND_NONE)
                return &record;
        return nullptr;
    }
};

} // namespace krtool
