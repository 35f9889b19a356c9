#include "ZipFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// A name beside the target that no other writer of this or another process
// picks: the target's name, the process and a counter; O_EXCL refuses one
// that exists (a stale leftover), and the next number is tried.
FILE* ZipFileCreateTemporary(const std::string& sTarget, std::string* psTemporary)
{
    static std::atomic<unsigned> s_uCounter(0);
    const size_t uSlash = sTarget.rfind('/');
    const std::string sFolder = uSlash == std::string::npos ? std::string() : sTarget.substr(0, uSlash + 1);
    const std::string sName = uSlash == std::string::npos ? sTarget : sTarget.substr(uSlash + 1);
    for (int iAttempt = 0; iAttempt < 100; ++iAttempt)
    {
        const std::string sCandidate = sFolder + "." + sName + "." + std::to_string(getpid()) + "." +
                                       std::to_string(s_uCounter.fetch_add(1)) + ".tmp";
        // Read and write: an archive streamed into it reads its entries back.
        // The mode gives new files the permissions any created file gets.
        const int iFd = ::open(sCandidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (iFd < 0)
        {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        FILE* pFile = ::fdopen(iFd, "w+b");
        if (!pFile)
        {
            ::close(iFd);
            ::unlink(sCandidate.c_str());
            return nullptr;
        }
        *psTemporary = sCandidate;
        return pFile;
    }
    return nullptr;
}

// The file made at the path itself, exclusively: O_EXCL refuses anything
// there, a symbolic link (dangling or not) included.
FILE* ZipFileCreateNew(const std::string& sPath)
{
    const int iFd = ::open(sPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (iFd < 0) return nullptr;
    FILE* pFile = ::fdopen(iFd, "w+b");
    if (!pFile)
    {
        ::close(iFd);
        ::unlink(sPath.c_str());
    }
    return pFile;
}

} // namespace

bool CZipFile::Open(const std::string& sPath, int iMode)
{
    Close();
    m_bWriteFailed = false;
    m_bInPlace = false;
    if (iMode != modeWriteCreate && iMode != modeWriteNew)
    {
        m_pFile = std::fopen(sPath.c_str(), "rb");
        return m_pFile != nullptr;
    }
    if (sPath.empty() || sPath.back() == '/') return false;
    if (iMode == modeWriteNew)
    {
        m_pFile = ZipFileCreateNew(sPath);
        if (!m_pFile) return false;
        m_sTemporary = sPath;
        m_bInPlace = true;
        return true;
    }
    m_pFile = ZipFileCreateTemporary(sPath, &m_sTemporary);
    if (m_pFile) m_sTarget = sPath;
    return m_pFile != nullptr;
}

size_t CZipFile::Read(void* pData, size_t uCount)
{
    return m_pFile ? std::fread(pData, 1, uCount, m_pFile) : 0;
}

bool CZipFile::Write(const void* pData, size_t uCount)
{
    const bool bWritten = m_pFile && (uCount == 0 || std::fwrite(pData, 1, uCount, m_pFile) == uCount);
    if (!bWritten) m_bWriteFailed = true;
    return bWritten;
}

bool CZipFile::WriteAt(uint64_t ullOffset, const void* pData, size_t uCount)
{
    if (!m_pFile || std::fflush(m_pFile) != 0)
    {
        m_bWriteFailed = true;
        return false;
    }
    const unsigned char* pBytes = static_cast<const unsigned char*>(pData);
    while (uCount > 0)
    {
        const ssize_t iWritten = ::pwrite(fileno(m_pFile), pBytes, uCount, static_cast<off_t>(ullOffset));
        if (iWritten < 0 && errno == EINTR) continue;
        if (iWritten <= 0)
        {
            m_bWriteFailed = true;
            return false;
        }
        pBytes += iWritten;
        uCount -= static_cast<size_t>(iWritten);
        ullOffset += static_cast<uint64_t>(iWritten);
    }
    return true;
}

long long CZipFile::ReadAt(uint64_t ullOffset, void* pData, size_t uCount)
{
    if (!m_pFile || std::fflush(m_pFile) != 0) return -1;
    for (;;)
    {
        const ssize_t iRead = ::pread(fileno(m_pFile), pData, uCount, static_cast<off_t>(ullOffset));
        if (iRead < 0 && errno == EINTR) continue;
        return iRead;
    }
}

long long CZipFile::GetLength()
{
    if (!m_pFile) return -1;
    // One status call, the position untouched; bytes written but still
    // buffered count, so they go out first.
    if (!m_sTemporary.empty() && std::fflush(m_pFile) != 0) return -1;
    struct stat status;
    if (::fstat(fileno(m_pFile), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return static_cast<long long>(status.st_size);
}

bool CZipFile::HasError() const
{
    return !m_pFile || std::ferror(m_pFile) != 0;
}

void CZipFile::Discard()
{
    if (m_pFile) std::fclose(m_pFile);
    m_pFile = nullptr;
    if (!m_sTemporary.empty()) ::unlink(m_sTemporary.c_str());
    m_sTemporary.clear();
    m_sTarget.clear();
}

bool CZipFile::CloseKeepingTemporary(std::string* psTemporary)
{
    if (!m_pFile || m_sTemporary.empty()) return false;
    const bool bError = std::ferror(m_pFile) != 0 || m_bWriteFailed;
    const bool bClosed = std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    m_sTarget.clear();
    const bool bOk = bClosed && !bError;
    if (bOk)
        *psTemporary = m_sTemporary;
    else
        ::unlink(m_sTemporary.c_str());
    m_sTemporary.clear();
    return bOk;
}

bool CZipFile::Close()
{
    if (!m_pFile) return true;
    const bool bError = std::ferror(m_pFile) != 0 || m_bWriteFailed;
    const bool bClosed = std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    if (m_sTemporary.empty()) return bClosed && !bError;
    bool bOk = bClosed && !bError && (m_bInPlace || std::rename(m_sTemporary.c_str(), m_sTarget.c_str()) == 0);
    if (!bOk) ::unlink(m_sTemporary.c_str());
    m_sTemporary.clear();
    m_sTarget.clear();
    return bOk;
}

bool CZipFile::WriteWhole(const std::string& sPath, const void* pData, size_t uCount)
{
    CZipFile file;
    if (!file.Open(sPath, modeWriteCreate)) return false;
    if (!file.Write(pData, uCount))
    {
        file.Discard();
        return false;
    }
    return file.Close();
}
