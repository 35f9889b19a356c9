/*
 * Reads a file through a stdio stream or writes one through zvl::FileWriter, with at most one of
 * the two open at a time. Open picks the side from its mode after closing whatever was open, and
 * the other calls go to the member that is set. Close commits a written file, while Discard drops
 * it. The writer object outlives both, so the error getters still answer afterwards.
 */
#include "ZipFile.h"

#include "zvlFile.h"
#include "zvlFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

CZipFile::CZipFile() = default;

CZipFile::~CZipFile()
{
    Close();
}

bool CZipFile::Open(const std::string& sPath, int iMode)
{
    Close();
    // Any mode other than the two write modes is taken as reading.
    if (iMode != modeWriteCreate && iMode != modeWriteNew)
    {
        // A writer left here would keep answering GetError with the failure of an earlier file.
        m_pWriter.reset();
        // A fifo or a device at the path is refused at once.
        m_pFile = zvl::File::openForReading(sPath);
        return m_pFile != nullptr;
    }
    if (!m_pWriter) m_pWriter.reset(new zvl::FileWriter);
    return iMode == modeWriteNew ? m_pWriter->openNew(sPath) : m_pWriter->open(sPath);
}

size_t CZipFile::Read(void* pData, size_t uCount)
{
    return m_pFile ? std::fread(pData, 1, uCount, m_pFile) : 0;
}

bool CZipFile::Write(const void* pData, size_t uCount)
{
    return m_pWriter && m_pWriter->write(pData, uCount);
}

bool CZipFile::WriteAt(uint64_t ullOffset, const void* pData, size_t uCount)
{
    return m_pWriter && m_pWriter->writeAt(ullOffset, pData, uCount);
}

long long CZipFile::ReadAt(uint64_t ullOffset, void* pData, size_t uCount)
{
    return m_pWriter ? m_pWriter->readAt(ullOffset, pData, uCount) : -1;
}

bool CZipFile::SeekWrite(long long llOffset, int iWhence)
{
    return m_pWriter && m_pWriter->stream() && ::fseeko(m_pWriter->stream(), static_cast<off_t>(llOffset), iWhence) == 0;
}

long long CZipFile::TellWrite()
{
    return m_pWriter && m_pWriter->stream() ? static_cast<long long>(::ftello(m_pWriter->stream())) : -1;
}

long long CZipFile::GetLength()
{
    // A closed writer is still held, so isOpen decides here, not the pointer alone.
    if (m_pWriter && m_pWriter->isOpen()) return m_pWriter->length();
    if (!m_pFile) return -1;
    // One status call, the position untouched.
    struct stat status;
    // st_size is a byte length only for a regular file, so other kinds give -1.
    if (::fstat(fileno(m_pFile), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return static_cast<long long>(status.st_size);
}

bool CZipFile::HasError() const
{
    if (m_pWriter && m_pWriter->isOpen()) return m_pWriter->failed();
    return !m_pFile || std::ferror(m_pFile) != 0;
}

const std::string& CZipFile::GetError() const
{
    // Static, because the caller gets a reference that must outlive this call.
    static const std::string s_none;
    return m_pWriter ? m_pWriter->errorText() : s_none;
}

int CZipFile::GetErrorCode() const
{
    return m_pWriter ? m_pWriter->errorCode() : 0;
}

void CZipFile::Discard()
{
    if (m_pFile) std::fclose(m_pFile);
    m_pFile = nullptr;
    if (m_pWriter) m_pWriter->discard();
}

bool CZipFile::CloseKeepingTemporary(std::string* psTemporary)
{
    return m_pWriter && m_pWriter->isOpen() && m_pWriter->commitKeepingTemporary(psTemporary);
}

bool CZipFile::Close()
{
    if (m_pFile)
    {
        // The error flag goes with the stream, so it is read before fclose.
        const bool bOk = std::ferror(m_pFile) == 0;
        const bool bClosed = std::fclose(m_pFile) == 0;
        m_pFile = nullptr;
        return bOk && bClosed;
    }
    // Nothing open counts as success, which lets Open and the destructor call Close
    // unconditionally.
    if (!m_pWriter || !m_pWriter->isOpen()) return true;
    return m_pWriter->commit();
}

bool CZipFile::WriteWhole(const std::string& sPath, const void* pData, size_t uCount, std::string* psError)
{
    return zvl::FileWriter::writeWhole(sPath, pData, uCount, psError);
}

bool CZipFile::Replace(const std::string& sTemporary, const std::string& sPath, std::string* psError)
{
    return zvl::FileWriter::replace(sTemporary, sPath, psError);
}

std::string CZipFile::Refusal(const std::string& sPath)
{
    return zvl::FileWriter::refusal(sPath);
}
