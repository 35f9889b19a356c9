#include "ZipArchive.h"

#include "ZipAes.h"
#include "ZipCrc32.h"
#include "ZipException.h"
#include "ZipFile.h"
#include "ZipFileSource.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"
#include "ZipStreamWriter.h"
#include "zvlChecksumPolicy.h"

#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

std::string ZipKitStoredName(const std::string& sName)
{
    std::string sStored = sName;
    std::replace(sStored.begin(), sStored.end(), '\\', '/');
    return sStored;
}

// The key bytes of a WinZip AES method, 0 for any other method.
int ZipKitAesKeyBytes(zip_uint16_t uiMethod)
{
    switch (uiMethod)
    {
    case ZIP_EM_AES_128: return 16;
    case ZIP_EM_AES_192: return 24;
    case ZIP_EM_AES_256: return 32;
    default: return 0;
    }
}

// Reads exactly uCount bytes; false at an early end or an error.
bool ZipKitReadExactly(zip_file_t* pFile, unsigned char* pData, size_t uCount)
{
    while (uCount > 0)
    {
        const zip_int64_t iRead = zip_fread(pFile, pData, uCount);
        if (iRead <= 0) return false;
        pData += iRead;
        uCount -= static_cast<size_t>(iRead);
    }
    return true;
}

// Whether libzip holds a password for an entry whose encryption it cannot
// undo. libzip 1.7 then fails zip_fopen and leaks the layered sources of the
// entry, the archive's own source among them, so such an entry is refused
// before libzip is asked to open it (with libzip's own message).
bool ZipKitUndecryptable(zip_t* pZip, uint64_t iZip, const std::string& sPassword)
{
    zip_stat_t stat;
    return !sPassword.empty() && zip_stat_index(pZip, iZip, 0, &stat) == 0 &&
           (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE &&
           !zip_encryption_method_supported(stat.encryption_method, 0);
}

} // namespace

CZipArchive::CZipArchive() {}

CZipArchive::~CZipArchive()
{
    Close(true);
    libdeflate_free_decompressor(m_pDecompressor);
}

bool CZipArchive::IsAes256Supported()
{
    return zip_encryption_method_supported(ZIP_EM_AES_256, 1) && zip_encryption_method_supported(ZIP_EM_AES_256, 0);
}

std::string CZipArchive::EmptyArchiveBytes()
{
    std::string sBytes(22, '\0');
    sBytes[0] = 'P';
    sBytes[1] = 'K';
    sBytes[2] = 5;
    sBytes[3] = 6;
    return sBytes;
}

void CZipArchive::Reset()
{
    m_pZip = nullptr;
    // Dropping the writer removes the file it was writing.
    m_pStream.reset();
    if (!m_sHandedOver.empty()) ::unlink(m_sHandedOver.c_str());
    m_sHandedOver.clear();
    if (m_pMemSource) zip_source_free(m_pMemSource);
    m_pMemSource = nullptr;
    m_pMemFile = nullptr;
    m_bAutoClose = false;
    m_aLive.clear();
    m_aPosition.clear();
    m_bPositionsStale = false;
    m_pending.clear();
    m_bChanged = false;
    m_bNewFileOpen = false;
    m_newBytes.clear();
    // A password, and the keys derived from it, belong to one opening of an
    // archive.
    m_sPassword.clear();
    m_aesKeys.Clear();
    m_iEncryption = encNone;
    m_whole.Release();
}

void CZipArchive::OpenSource(zip_source* pSource, int iMode)
{
    const int iFlags = iMode == zipOpenReadOnly ? ZIP_RDONLY : iMode == zipCreate ? ZIP_CREATE | ZIP_TRUNCATE : 0;
    zip_error_t error;
    zip_error_init(&error);
    m_pZip = zip_open_from_source(pSource, iFlags, &error);
    if (!m_pZip)
    {
        const std::string sText = zip_error_strerror(&error);
        zip_error_fini(&error);
        // A failed open leaves the source to its creator.
        zip_source_free(pSource);
        Reset();
        throw CZipException(sText);
    }
    zip_error_fini(&error);
    m_bReadOnly = iMode == zipOpenReadOnly;
    zip_stat_t sourceStat;
    m_uArchiveSize = zip_source_stat(pSource, &sourceStat) == 0 && (sourceStat.valid & ZIP_STAT_SIZE) ? sourceStat.size : 0;
    const zip_int64_t iCount = zip_get_num_entries(m_pZip, 0);
    m_aLive.resize(iCount > 0 ? static_cast<size_t>(iCount) : 0);
    m_aPosition.resize(m_aLive.size());
    for (size_t i = 0; i < m_aLive.size(); ++i)
    {
        m_aLive[i] = i;
        m_aPosition[i] = static_cast<int>(i);
    }
    const std::string sDuplicate = FindDuplicateName();
    if (!sDuplicate.empty())
    {
        zip_discard(m_pZip);
        Reset();
        throw CZipException("Two entries of the archive are named '" + sDuplicate + "'.", CZipException::duplicateName);
    }
}

std::string CZipArchive::FindDuplicateName() const
{
    // Readers disagree on which of two entries of one name counts (libzip
    // finds the first, others take the last), so such an archive means two
    // things and is refused. Names are compared as the kit reports them,
    // with backslashes as "/".
    std::unordered_set<std::string> names;
    names.reserve(m_aLive.size());
    for (uint64_t iZip : m_aLive)
    {
        const char* pszName = zip_get_name(m_pZip, iZip, 0);
        if (!pszName) continue;
        std::string sName = ZipKitStoredName(pszName);
        if (!names.insert(sName).second) return sName;
    }
    return std::string();
}

bool CZipArchive::Open(const std::string& sPath, int iMode)
{
    if (IsOpen() || iMode < zipOpen || iMode > zipCreate) return false;
    if (iMode == zipCreate)
    {
        // The entries go to a new file beside the path as they come; the
        // path keeps what it named until Close puts the complete archive
        // there (an empty one for an archive without entries), and a path
        // that names no regular file is refused here, before anything is
        // written.
        std::unique_ptr<CZipStreamWriter> pStream(new CZipStreamWriter);
        if (!pStream->Open(sPath)) throw CZipException(pStream->GetError());
        m_pStream = std::move(pStream);
        m_sPath = sPath;
        m_bReadOnly = false;
        m_uArchiveSize = EmptyArchiveBytes().size();
        m_aLive.clear();
        m_aPosition.clear();
        return true;
    }
    // An archive to update is written again at Close: a path that names no
    // regular file is refused before anything is read.
    const std::string sRefusal = iMode == zipOpen ? CZipFile::Refusal(sPath) : std::string();
    if (!sRefusal.empty()) throw CZipException(sRefusal);
    zip_error_t error;
    zip_error_init(&error);
    zip_source* pSource = ZipFileSourceCreate(sPath, &error);
    if (!pSource)
    {
        const std::string sText = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw CZipException(sText);
    }
    zip_error_fini(&error);
    m_sPath = sPath;
    OpenSource(pSource, iMode);
    return true;
}

bool CZipArchive::Open(CZipMemFile& memFile, int iMode, bool bAutoClose)
{
    if (IsOpen() || iMode < zipOpen || iMode > zipCreate) return false;
    if (iMode == zipCreate)
    {
        const std::string sEmpty = EmptyArchiveBytes();
        memFile.SetLength(0);
        memFile.Seek(0);
        memFile.Write(sEmpty.data(), sEmpty.size());
    }
    zip_error_t error;
    zip_error_init(&error);
    // libzip gets a copy of its own: when it commits an update it may share
    // and later free the fragments of its input, which must therefore never
    // be the memory file's buffer (that buffer is rewritten and regrown on
    // close).
    void* pCopy = nullptr;
    if (memFile.GetLength() > 0)
    {
        pCopy = std::malloc(memFile.GetLength());
        if (!pCopy) throw CZipException("Not enough memory.");
        std::memcpy(pCopy, memFile.GetData(), memFile.GetLength());
    }
    m_pMemSource = zip_source_buffer_create(pCopy, memFile.GetLength(), 1, &error);
    if (!m_pMemSource)
    {
        std::free(pCopy);
        const std::string sText = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw CZipException(sText);
    }
    zip_error_fini(&error);
    // The source outlives the archive, so its committed bytes can be copied
    // into the memory file after zip_close.
    zip_source_keep(m_pMemSource);
    m_pMemFile = &memFile;
    m_sPath.clear();
    OpenSource(m_pMemSource, iMode);
    m_bAutoClose = bAutoClose;
    return true;
}

void CZipArchive::Close(bool bAfterException, bool bUpdateTimeStamp)
{
    if (m_pStream)
    {
        CloseStream(bAfterException, bUpdateTimeStamp);
        return;
    }
    if (!m_pZip) return;
    // An auto-closed memory file is let go whichever way the archive ends.
    CZipMemFile* pAutoClosed = m_bAutoClose ? m_pMemFile : nullptr;
    if (bAfterException || m_bReadOnly || !m_bChanged)
    {
        zip_discard(m_pZip);
        Reset();
        if (pAutoClosed) pAutoClosed->Close();
        return;
    }
    const bool bEmpty = GetCount() == 0;
    const time_t newest = bUpdateTimeStamp && !m_pMemFile ? NewestEntryTime() : 0;
    if (zip_close(m_pZip) != 0)
    {
        const std::string sText = zip_strerror(m_pZip);
        zip_discard(m_pZip);
        Reset();
        if (pAutoClosed) pAutoClosed->Close();
        throw CZipException(sText);
    }
    m_pZip = nullptr;
    std::string sError;
    // A new archive file handed to libzip: its file goes over the path.
    if (!bEmpty && !m_sHandedOver.empty())
    {
        std::string sReason;
        if (!CZipFile::Replace(m_sHandedOver, m_sPath, &sReason))
            sError = "Renaming temporary file failed: " + sReason;
        m_sHandedOver.clear();
    }
    if (bEmpty)
    {
        // libzip removes the file of an archive without entries.
        const std::string sEmpty = EmptyArchiveBytes();
        if (m_pMemFile)
        {
            m_pMemFile->SetLength(0);
            m_pMemFile->Seek(0);
            m_pMemFile->Write(sEmpty.data(), sEmpty.size());
        }
        else
        {
            std::string sReason;
            if (!CZipFile::WriteWhole(m_sPath, sEmpty.data(), sEmpty.size(), &sReason))
                sError = "Cannot write the file: " + sReason;
        }
    }
    else if (m_pMemFile)
    {
        zip_stat_t stat;
        if (zip_source_stat(m_pMemSource, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
            zip_source_open(m_pMemSource) != 0)
        {
            sError = zip_error_strerror(zip_source_error(m_pMemSource));
        }
        else
        {
            try
            {
                if (m_pMemFile->IsFixed() && stat.size > m_pMemFile->GetLength())
                    throw CZipException("The memory file cannot grow.");
                m_pMemFile->Reserve(stat.size);
                m_pMemFile->SetLength(stat.size);
                const zip_int64_t iRead = zip_source_read(m_pMemSource, m_pMemFile->GetData(), stat.size);
                if (iRead < 0 || static_cast<zip_uint64_t>(iRead) != stat.size)
                    sError = "Could not read the written archive.";
                m_pMemFile->Seek(0);
            }
            catch (const CZipException& e)
            {
                sError = e.GetErrorDescription();
            }
            zip_source_close(m_pMemSource);
        }
    }
    if (sError.empty() && newest > 0)
    {
        const struct timeval times[2] = {{newest, 0}, {newest, 0}};
        if (::utimes(m_sPath.c_str(), times) != 0) sError = std::string("Cannot set the file time: ") + std::strerror(errno);
    }
    Reset();
    if (pAutoClosed) pAutoClosed->Close();
    if (!sError.empty()) throw CZipException(sError);
}

void CZipArchive::CloseStream(bool bAfterException, bool bUpdateTimeStamp)
{
    // After an exception the path keeps what it named; the file being
    // written is dropped with the writer.
    if (bAfterException)
    {
        Reset();
        return;
    }
    // Without live entries the path gets an empty archive (the file
    // written may hold removed entries' bytes, and nothing else is worth
    // keeping).
    if (m_aLive.empty())
    {
        const std::string sEmpty = EmptyArchiveBytes();
        std::string sReason;
        const bool bWritten = CZipFile::WriteWhole(m_sPath, sEmpty.data(), sEmpty.size(), &sReason);
        Reset();
        if (!bWritten) throw CZipException("Cannot write the file: " + sReason);
        return;
    }
    time_t newest = 0;
    if (bUpdateTimeStamp)
        for (uint64_t uEntry : m_aLive)
            newest = std::max(newest, m_pStream->GetEntry(static_cast<size_t>(uEntry)).mtime);
    std::string sError;
    if (!m_pStream->Finish(m_aLive, nullptr))
        sError = m_pStream->GetError();
    else if (newest > 0)
    {
        const struct timeval times[2] = {{newest, 0}, {newest, 0}};
        if (::utimes(m_sPath.c_str(), times) != 0) sError = std::string("Cannot set the file time: ") + std::strerror(errno);
    }
    Reset();
    if (!sError.empty()) throw CZipException(sError);
}

void CZipArchive::LeaveStream()
{
    std::unique_ptr<CZipStreamWriter> pStream = std::move(m_pStream);
    {
        // Nothing worth keeping without live entries: libzip starts on an
        // empty archive, beside the path as every new archive file is.
        std::string sTemporary;
        bool bHanded = false;
        std::string sText;
        if (m_aLive.empty())
        {
            pStream->Discard();
            const std::string sEmpty = EmptyArchiveBytes();
            CZipFile file;
            bHanded = file.Open(m_sPath, CZipFile::modeWriteCreate) && file.Write(sEmpty.data(), sEmpty.size()) &&
                      file.CloseKeepingTemporary(&sTemporary);
            if (!bHanded) sText = "Cannot create the file: " + file.GetError();
        }
        else
        {
            bHanded = pStream->Finish(m_aLive, &sTemporary);
            if (!bHanded) sText = pStream->GetError();
        }
        if (!bHanded)
        {
            Reset();
            throw CZipException(sText);
        }
        // Removed with the archive from here on, unless Close renames it.
        m_sHandedOver = sTemporary;
        zip_error_t error;
        zip_error_init(&error);
        zip_source* pSource = ZipFileSourceCreate(sTemporary, &error);
        sText = pSource ? "" : zip_error_strerror(&error);
        zip_error_fini(&error);
        if (!pSource)
        {
            Reset();
            throw CZipException(sText);
        }
        // The central directory lists the live entries in their order, so
        // libzip's indices are the positions.
        OpenSource(pSource, zipOpen);
        m_bChanged = true;
    }
    if (!m_sPassword.empty() && zip_set_default_password(m_pZip, m_sPassword.c_str()) != 0)
        throw CZipException(zip_strerror(m_pZip));
}

time_t CZipArchive::NewestEntryTime() const
{
    time_t newest = 0;
    for (uint64_t iZip : m_aLive)
    {
        zip_stat_t stat;
        if (zip_stat_index(m_pZip, iZip, 0, &stat) == 0 && (stat.valid & ZIP_STAT_MTIME) && stat.mtime > newest)
            newest = stat.mtime;
    }
    return newest;
}

void CZipArchive::RebuildPositions() const
{
    std::fill(m_aPosition.begin(), m_aPosition.end(), -1);
    for (size_t i = 0; i < m_aLive.size(); ++i) m_aPosition[m_aLive[i]] = static_cast<int>(i);
    m_bPositionsStale = false;
}

long long CZipArchive::ToZipIndex(int iIndex) const
{
    if (!IsOpen() || iIndex < 0 || static_cast<size_t>(iIndex) >= m_aLive.size()) return -1;
    return static_cast<long long>(m_aLive[static_cast<size_t>(iIndex)]);
}

int CZipArchive::GetCount() const
{
    return IsOpen() ? static_cast<int>(m_aLive.size()) : 0;
}

bool CZipArchive::GetFileInfo(CZipFileHeader& header, int iIndex) const
{
    const long long iZip = ToZipIndex(iIndex);
    if (iZip < 0) return false;
    header = CZipFileHeader();
    if (m_pStream)
    {
        const CZipStreamWriter::Entry& entry = m_pStream->GetEntry(static_cast<size_t>(iZip));
        header.m_sFileName = entry.sName;
        header.m_uUncomprSize = entry.ullSize;
        header.m_uComprSize = entry.ullCompressed;
        header.m_iMethod = entry.iMethod;
        header.m_bPending = true;
        return true;
    }
    const auto pending = m_pending.find(static_cast<uint64_t>(iZip));
    if (pending != m_pending.end())
    {
        const char* pszName = zip_get_name(m_pZip, static_cast<zip_uint64_t>(iZip), 0);
        header.m_sFileName = pszName ? pszName : "";
        header.m_uUncomprSize = header.m_uComprSize = pending->second->bytes.size();
        header.m_iMethod = pending->second->iMethod;
        header.m_bEncrypted = pending->second->bEncrypted;
        header.m_bPending = true;
        return true;
    }
    zip_stat_t stat;
    if (zip_stat_index(m_pZip, static_cast<zip_uint64_t>(iZip), 0, &stat) != 0) return false;
    header.m_sFileName = ZipKitStoredName((stat.valid & ZIP_STAT_NAME) && stat.name ? stat.name : "");
    header.m_uUncomprSize = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    header.m_uComprSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    header.m_iMethod = (stat.valid & ZIP_STAT_COMP_METHOD) ? static_cast<int>(stat.comp_method)
                                                             : static_cast<int>(CZipFileHeader::methodStore);
    header.m_bEncrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    return true;
}

int CZipArchive::FindFile(const std::string& sName) const
{
    if (!IsOpen()) return -1;
    const bool bPlainName = sName.find('\\') == std::string::npos;
    const zip_int64_t iZip = m_pStream ? m_pStream->Find(bPlainName ? sName : ZipKitStoredName(sName))
                                       : zip_name_locate(m_pZip, bPlainName ? sName.c_str() : ZipKitStoredName(sName).c_str(), 0);
    if (iZip < 0) return -1;
    if (m_bPositionsStale) RebuildPositions();
    return static_cast<size_t>(iZip) < m_aPosition.size() ? m_aPosition[static_cast<size_t>(iZip)] : -1;
}

namespace {

bool ZipKitCopyToMemory(void* pContext, const unsigned char* pPiece, size_t uBytes, size_t uOffset)
{
    unsigned char* pTarget = static_cast<unsigned char*>(pContext) + uOffset;
    if (pPiece != pTarget) std::memcpy(pTarget, pPiece, uBytes);
    return true;
}

} // namespace

bool CZipArchive::ExtractFile(int iIndex, CZipMemFile& memFile, size_t uBufSize)
{
    CZipFileHeader header;
    if (!GetFileInfo(header, iIndex) || header.IsDirectory()) return false;
    const size_t uSize = static_cast<size_t>(header.m_uUncomprSize);
    if (static_cast<uint64_t>(uSize) != header.m_uUncomprSize) throw CZipException("Entry too large.");
    memFile.Reserve(uSize);
    const size_t uStart = memFile.GetPosition();
    memFile.SetLength(uStart + uSize);
    bool bExtracted = false;
    try
    {
        bExtracted = ExtractFileTo(iIndex, uBufSize, ZipKitCopyToMemory, memFile.GetData() + uStart,
                                   memFile.GetData() + uStart);
    }
    catch (const CZipException&)
    {
        memFile.SetLength(uStart);
        throw;
    }
    if (!bExtracted)
    {
        memFile.SetLength(uStart);
        return false;
    }
    memFile.Seek(uStart + uSize);
    return true;
}

namespace {

bool ZipKitWriteToFile(void* pContext, const unsigned char* pPiece, size_t uBytes, size_t)
{
    return static_cast<CZipFile*>(pContext)->Write(pPiece, uBytes);
}

// A name that stays inside the folder it is joined to.
bool ZipKitIsPlainFileName(const std::string& sName)
{
    return !sName.empty() && sName != "." && sName != ".." && sName.find('/') == std::string::npos &&
           sName.find('\0') == std::string::npos;
}

} // namespace

bool CZipArchive::ExtractFile(int iIndex, const std::string& sFolder, const std::string& sNewName, size_t uBufSize)
{
    CZipFileHeader header;
    if (!ZipKitIsPlainFileName(sNewName) || !GetFileInfo(header, iIndex) || header.IsDirectory()) return false;
    // A new target costs one file, not a temporary one and a rename: an
    // importer that extracts many small entries into a folder of its own
    // pays the folder's entry operations per entry.
    const std::string sTarget = sFolder.empty() ? sNewName : sFolder + "/" + sNewName;
    CZipFile file;
    if (!file.Open(sTarget, CZipFile::modeWriteNew) && !file.Open(sTarget, CZipFile::modeWriteCreate)) return false;
    bool bExtracted = false;
    try
    {
        bExtracted = ExtractFileTo(iIndex, uBufSize, ZipKitWriteToFile, &file);
    }
    catch (const CZipException&)
    {
        file.Discard();
        throw;
    }
    if (!bExtracted)
    {
        file.Discard();
        return false;
    }
    return file.Close();
}

// The pieces of one extraction: where they are written (the archive's
// buffer, or their place in the caller's room), the CRC of what went
// through and the sink it goes to.
class CZipKitPieces
{
public:
    CZipKitPieces(std::vector<unsigned char>& buffer, size_t uBufferBytes, size_t uSize,
                  CZipArchive::PieceSink fnSink, void* pContext, unsigned char* pubPlace)
        : m_pBuffer(buffer.data()), m_pPlace(pubPlace), m_uBufferBytes(uBufferBytes), m_uSize(uSize),
          m_fnSink(fnSink), m_pContext(pContext)
    {
    }
    // Where the next piece goes.
    unsigned char* Buffer() const { return m_pPlace ? m_pPlace + m_uDone : m_pBuffer; }
    // Room for the next piece: the buffer, at most what the entry has left.
    size_t NextBytes() const { return std::min(m_uBufferBytes, m_uSize - m_uDone); }
    size_t Left() const { return m_uSize - m_uDone; }
    // The buffer's first uBytes bytes, their CRC taken, to the sink; false
    // when the sink stops.
    bool Hand(size_t uBytes) { return HandTaken(uBytes, ZipCrc32(m_uiCrc, Buffer(), uBytes)); }
    // Hand for a piece whose CRC was taken already: uiCrc is that of every
    // byte up to the piece's end.
    bool HandTaken(size_t uBytes, uint32_t uiCrc)
    {
        unsigned char* pPiece = Buffer();
        m_uiCrc = uiCrc;
        if (!m_fnSink(m_pContext, pPiece, uBytes, m_uDone))
        {
            m_bStopped = true;
            return false;
        }
        m_uDone += uBytes;
        return true;
    }
    bool Stopped() const { return m_bStopped; }
    uint32_t Crc() const { return m_uiCrc; }
    // Whether the pieces are written in their place in the caller's room.
    bool InPlace() const { return m_pPlace != nullptr; }

private:
    unsigned char* m_pBuffer;
    unsigned char* m_pPlace;
    size_t m_uBufferBytes;
    size_t m_uSize;
    size_t m_uDone = 0;
    CZipArchive::PieceSink m_fnSink;
    void* m_pContext;
    uint32_t m_uiCrc = 0;
    bool m_bStopped = false;
};

bool CZipArchive::ExtractFileTo(int iIndex, size_t uBufSize, PieceSink fnSink, void* pContext,
                                unsigned char* pubPlace)
{
    CZipFileHeader header;
    if (!GetFileInfo(header, iIndex) || header.IsDirectory()) return false;
    const uint64_t iZip = static_cast<uint64_t>(ToZipIndex(iIndex));
    const size_t uSize = static_cast<size_t>(header.m_uUncomprSize);
    if (static_cast<uint64_t>(uSize) != header.m_uUncomprSize) throw CZipException("Entry too large.");
    // Entries of this session held in memory go to the sink from there.
    const auto pending = m_pending.find(iZip);
    const std::vector<unsigned char>* pHeld = pending != m_pending.end() ? &pending->second->bytes : nullptr;
    if (m_pStream && m_pStream->GetEntry(static_cast<size_t>(iZip)).bKept)
        pHeld = &m_pStream->GetEntry(static_cast<size_t>(iZip)).kept;
    if (pHeld)
    {
        const std::vector<unsigned char>& bytes = *pHeld;
        for (size_t uDone = 0; uDone < bytes.size(); uDone += kPieceBytes)
            if (!fnSink(pContext, bytes.data() + uDone, std::min(kPieceBytes, bytes.size() - uDone), uDone))
                return false;
        return true;
    }
    if (uBufSize == 0) uBufSize = 65536;
    // Pieces are at most kPieceBytes and never more than the entry: a small
    // entry's extraction clears no 128 KiB it does not use (nor maps them,
    // past the allocator's threshold). At least one byte, so the inflater is
    // always handed an output buffer. The buffer grows when an entry needs
    // more and is kept, so the pieces are those of a kPieceBytes buffer.
    const size_t uPiece = std::max<size_t>(1, std::min(kPieceBytes, uSize));
    if (m_piece.size() < uPiece) m_piece.resize(uPiece);
    CZipKitPieces pieces(m_piece, uPiece, uSize, fnSink, pContext, pubPlace);
    // Unencrypted entries are read here, their CRC taken piece by piece
    // while each piece is in the cache; encrypted ones (and other methods)
    // go through libzip, which decrypts and checks them.
    bool bWrongPassword = false;
    std::string sError;
    if (m_pStream)
        sError = ExtractStreamed(iZip, pieces, uBufSize);
    else if (header.m_iMethod != CZipFileHeader::methodDeflate && header.m_iMethod != CZipFileHeader::methodStore)
        sError = ExtractThroughLibrary(iZip, pieces, &bWrongPassword);
    else
        sError = ExtractRaw(iZip, header.m_iMethod == CZipFileHeader::methodDeflate, pieces, uBufSize,
                            &bWrongPassword);
    if (pieces.Stopped()) return false;
    if (!sError.empty())
        throw CZipException(sError, bWrongPassword ? CZipException::wrongPassword : CZipException::generic);
    return true;
}

bool CZipArchive::IsPasswordRefused(int iIndex)
{
    const long long iZip = ToZipIndex(iIndex);
    if (iZip < 0 || m_pStream || m_pending.count(static_cast<uint64_t>(iZip))) return false;
    zip_stat_t stat;
    if (zip_stat_index(m_pZip, static_cast<zip_uint64_t>(iZip), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_ENCRYPTION_METHOD) || stat.encryption_method == ZIP_EM_NONE)
        return false;
    // WinZip AES: the verifier after the salt, with keys the read keeps.
    if (const int iKeyBytes = ZipKitAesKeyBytes(stat.encryption_method))
    {
        if (m_sPassword.empty()) return true;
        zip_file_t* pRaw = zip_fopen_index(m_pZip, static_cast<zip_uint64_t>(iZip), ZIP_FL_ENCRYPTED);
        if (!pRaw) return false;
        unsigned char aubHead[16 + 2];
        const bool bRead = ZipKitReadExactly(pRaw, aubHead, static_cast<size_t>(iKeyBytes / 2 + 2));
        zip_fclose(pRaw);
        const CZipAesKeys* pKeys = bRead ? m_aesKeys.Get(m_sPassword, aubHead, iKeyBytes) : nullptr;
        return pKeys && std::memcmp(pKeys->aubVerifier, aubHead + iKeyBytes / 2, 2) != 0;
    }
    // Refused for its method, not for the password.
    if (ZipKitUndecryptable(m_pZip, static_cast<uint64_t>(iZip), m_sPassword)) return false;
    zip_file_t* pFile = zip_fopen_index(m_pZip, static_cast<zip_uint64_t>(iZip), 0);
    if (pFile)
    {
        zip_fclose(pFile);
        return false;
    }
    const int iError = zip_error_code_zip(zip_get_error(m_pZip));
    zip_error_clear(m_pZip);
    return iError == ZIP_ER_WRONGPASSWD || iError == ZIP_ER_NOPASSWD;
}

std::string CZipArchive::ExtractThroughLibrary(uint64_t iZip, CZipKitPieces& pieces, bool* pbWrongPassword)
{
    if (ZipKitUndecryptable(m_pZip, iZip, m_sPassword))
    {
        *pbWrongPassword = false;
        return "Encryption method not supported";
    }
    zip_file_t* pFile = zip_fopen_index(m_pZip, iZip, 0);
    if (!pFile)
    {
        const int iError = zip_error_code_zip(zip_get_error(m_pZip));
        *pbWrongPassword = iError == ZIP_ER_WRONGPASSWD || iError == ZIP_ER_NOPASSWD;
        return zip_strerror(m_pZip);
    }
    std::string sError;
    while (pieces.Left() > 0 && sError.empty())
    {
        // libzip takes the CRC on its way out (the pieces take theirs too).
        const zip_int64_t iRead = zip_fread(pFile, pieces.Buffer(), pieces.NextBytes());
        if (iRead < 0)
            sError = zip_file_strerror(pFile);
        else if (iRead == 0)
            sError = "Entry data shorter than its declared size.";
        else if (!pieces.Hand(static_cast<size_t>(iRead)))
            break;
    }
    if (sError.empty() && !pieces.Stopped())
    {
        unsigned char ubExtra = 0;
        const zip_int64_t iExtra = zip_fread(pFile, &ubExtra, 1);
        if (iExtra < 0)
            sError = zip_file_strerror(pFile);
        else if (iExtra > 0)
            sError = "Entry data longer than its declared size.";
    }
    zip_fclose(pFile);
    return sError;
}

namespace {

// Whether a computed CRC matches the stored one. The fuzz harnesses take
// every CRC as matching, so that mutated entry bytes reach the readers behind
// the archive instead of stopping here.
bool ZipKitCrcMatches(uint32_t uiComputed, uint32_t uiStored)
{
    return uiComputed == uiStored || zvl::ChecksumPolicy::takesEveryChecksumAsMatching();
}

} // namespace

// An entry's bytes as stored, from libzip's raw stream: at most the data
// bytes, decrypted on the way when the entry is WinZip AES encrypted.
class CZipKitRawSource
{
public:
    CZipKitRawSource(zip_file_t* pFile, uint64_t ullDataBytes, CZipAesDecryptor* pAes)
        : m_pFile(pFile), m_ullLeft(ullDataBytes), m_pAes(pAes)
    {
    }
    // The bytes at an offset of a new archive file being written.
    CZipKitRawSource(CZipStreamWriter* pStream, uint64_t ullOffset, uint64_t ullDataBytes)
        : m_pStream(pStream), m_ullOffset(ullOffset), m_ullLeft(ullDataBytes)
    {
    }
    // A stored, unencrypted entry of at least two bytes, read as two parts
    // of it: all its bytes but the last, then the last. libzip takes the
    // CRC of every whole stored entry it reads (zlib's, one more pass over
    // the bytes beside the pieces' own, taken in the pass that hands them
    // on) and of no part of one.
    CZipKitRawSource(zip_t* pZip, uint64_t iZip, uint64_t ullDataBytes)
        : m_pZip(pZip), m_iZip(iZip), m_ullLeft(ullDataBytes), m_ullEntryBytes(ullDataBytes)
    {
    }
    // Bytes read from another source before, handed again, then that
    // source's end: its error (sEndError), or the end of its data.
    CZipKitRawSource(const unsigned char* pubBytes, uint64_t ullBytes, const std::string& sEndError)
        : m_ullLeft(ullBytes), m_pubReplay(pubBytes), m_sReplayEnd(sEndError)
    {
    }
    ~CZipKitRawSource() { ClosePart(); }
    CZipKitRawSource(const CZipKitRawSource&) = delete;
    CZipKitRawSource& operator=(const CZipKitRawSource&) = delete;
    // Up to uCount bytes; 0 at the end of the data, -1 on an error (the text
    // in Error()).
    zip_int64_t Read(unsigned char* pData, size_t uCount)
    {
        const size_t uAsk = static_cast<size_t>(std::min<uint64_t>(uCount, m_ullLeft));
        if (m_pubReplay) return Replay(pData, uAsk);
        if (uAsk == 0) return 0;
        const zip_int64_t iRead =
            m_pZip ? ReadPart(pData, uAsk)
                   : m_pStream ? m_pStream->ReadAt(m_ullOffset, pData, uAsk) : zip_fread(m_pFile, pData, uAsk);
        if (iRead < 0)
        {
            if (m_sError.empty())
                m_sError = m_pStream ? "Could not read the entry back." : zip_file_strerror(m_pFile);
            return -1;
        }
        m_ullOffset += static_cast<uint64_t>(iRead);
        m_ullLeft -= static_cast<uint64_t>(iRead);
        if (m_pAes && iRead > 0 && !m_pAes->Decrypt(pData, static_cast<size_t>(iRead)))
        {
            m_sError = "Entry data could not be decrypted.";
            return -1;
        }
        return iRead;
    }
    const std::string& Error() const { return m_sError; }

private:
    zip_int64_t Replay(unsigned char* pData, size_t uAsk)
    {
        if (uAsk == 0)
        {
            if (m_sReplayEnd.empty()) return 0;
            m_sError = m_sReplayEnd;
            return -1;
        }
        std::memcpy(pData, m_pubReplay, uAsk);
        m_pubReplay += uAsk;
        m_ullLeft -= uAsk;
        return static_cast<zip_int64_t>(uAsk);
    }
    // From the part of the entry that holds the offset, opened when the
    // read reaches it.
    zip_int64_t ReadPart(unsigned char* pData, size_t uAsk)
    {
        if (m_ullPartLeft == 0)
        {
            ClosePart();
            const bool bFirst = m_ullOffset == 0;
            const uint64_t ullPart = bFirst ? m_ullEntryBytes - 1 : m_ullLeft;
            m_pPart = zip_source_zip(m_pZip, m_pZip, m_iZip, 0, m_ullOffset, static_cast<zip_int64_t>(ullPart));
            if (!m_pPart)
                return PartFailed(zip_strerror(m_pZip));
            if (zip_source_open(m_pPart) != 0)
                return PartFailed(zip_error_strerror(zip_source_error(m_pPart)));
            m_bPartOpen = true;
            m_ullPartLeft = ullPart;
        }
        const zip_int64_t iRead =
            zip_source_read(m_pPart, pData, static_cast<zip_uint64_t>(std::min<uint64_t>(uAsk, m_ullPartLeft)));
        if (iRead < 0) return PartFailed(zip_error_strerror(zip_source_error(m_pPart)));
        // An archive file cut short ends a part early.
        if (iRead == 0) return PartFailed("Entry data shorter than its declared size.");
        m_ullPartLeft -= static_cast<uint64_t>(iRead);
        return iRead;
    }
    zip_int64_t PartFailed(const char* pszError)
    {
        m_sError = pszError ? pszError : "Could not read the entry.";
        return -1;
    }
    void ClosePart()
    {
        if (m_bPartOpen) zip_source_close(m_pPart);
        if (m_pPart) zip_source_free(m_pPart);
        m_pPart = nullptr;
        m_bPartOpen = false;
        m_ullPartLeft = 0;
    }

    zip_file_t* m_pFile = nullptr;
    CZipStreamWriter* m_pStream = nullptr;
    zip_t* m_pZip = nullptr;
    uint64_t m_iZip = 0;
    zip_source_t* m_pPart = nullptr;
    bool m_bPartOpen = false;
    uint64_t m_ullPartLeft = 0;
    uint64_t m_ullOffset = 0;
    uint64_t m_ullLeft;
    uint64_t m_ullEntryBytes = 0;
    CZipAesDecryptor* m_pAes = nullptr;
    const unsigned char* m_pubReplay = nullptr;
    std::string m_sReplayEnd;
    std::string m_sError;
};

std::string CZipArchive::ExtractRaw(uint64_t iZip, bool bDeflated, CZipKitPieces& pieces, size_t uBufSize,
                                    bool* pbWrongPassword)
{
    // The entry's bytes as stored are read raw: a stored entry piece by piece
    // into the pieces' buffer, a deflated one inflated here into it (libzip's
    // own reading inflates in 8 KiB steps). Either way the CRC is taken of
    // each piece while it is in the cache, in the pass that hands it on.
    // WinZip AES entries are decrypted on the way with keys derived once per
    // opening of the archive.
    zip_stat_t stat;
    if (zip_stat_index(m_pZip, iZip, 0, &stat) != 0) return zip_strerror(m_pZip);
    const int iKeyBytes =
        (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) ? ZipKitAesKeyBytes(stat.encryption_method) : 0;
    const bool bEncrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    // WinZip's AE-2 form stores no CRC: its code authenticates the data.
    if (!(stat.valid & ZIP_STAT_CRC)) stat.crc = 0;
    if (!(stat.valid & ZIP_STAT_COMP_SIZE) || (!iKeyBytes && !(stat.valid & ZIP_STAT_CRC)))
        return "Entry sizes or CRC unknown.";
    if (bEncrypted && iKeyBytes == 0)
        return ExtractThroughLibrary(iZip, pieces, pbWrongPassword);
    // Salt, password verifier, data, authentication code.
    const uint64_t ullFrame = iKeyBytes ? static_cast<uint64_t>(iKeyBytes / 2 + 2 + 10) : 0;
    if (stat.comp_size < ullFrame) return "Entry data is damaged.";
    if (!bDeflated && !bEncrypted && (stat.valid & ZIP_STAT_SIZE) && stat.size == stat.comp_size &&
        stat.comp_size >= 2)
    {
        CZipKitRawSource source(m_pZip, iZip, stat.comp_size);
        std::string sError = ReadStoredInto(source, pieces);
        if (sError.empty() && !pieces.Stopped() && !ZipKitCrcMatches(pieces.Crc(), stat.crc)) sError = "CRC error";
        return sError;
    }
    zip_file_t* pFile = zip_fopen_index(m_pZip, iZip, iKeyBytes ? ZIP_FL_ENCRYPTED : ZIP_FL_COMPRESSED);
    if (!pFile) return zip_strerror(m_pZip);
    std::unique_ptr<CZipAesDecryptor> pAes;
    std::string sError;
    if (iKeyBytes && m_sPassword.empty())
    {
        *pbWrongPassword = true;
        sError = "No password provided";
    }
    else if (iKeyBytes)
    {
        unsigned char aubHead[16 + 2];
        const CZipAesKeys* pKeys = nullptr;
        if (!ZipKitReadExactly(pFile, aubHead, static_cast<size_t>(iKeyBytes / 2 + 2)))
            sError = "Entry data is damaged.";
        else if (!(pKeys = m_aesKeys.Get(m_sPassword, aubHead, iKeyBytes)))
            sError = "Could not derive the keys of the password.";
        else if (std::memcmp(pKeys->aubVerifier, aubHead + iKeyBytes / 2, 2) != 0)
        {
            *pbWrongPassword = true;
            sError = "Wrong password provided";
        }
        else
        {
            pAes.reset(new CZipAesDecryptor(*pKeys));
            if (!pAes->IsReady()) sError = "Entry data could not be decrypted.";
        }
    }
    if (sError.empty())
    {
        CZipKitRawSource source(pFile, stat.comp_size - ullFrame, pAes.get());
        if (bDeflated)
        {
            sError = InflateInto(source, pieces, uBufSize, stat.comp_size - ullFrame, m_uArchiveSize);
        }
        else
        {
            sError = ReadStoredInto(source, pieces);
        }
        // A stopped extraction leaves its checks undone.
        const bool bChecked = sError.empty() && !pieces.Stopped();
        unsigned char aubCode[10];
        if (bChecked && pAes &&
            (!ZipKitReadExactly(pFile, aubCode, sizeof(aubCode)) || !pAes->Authenticates(aubCode)))
            sError = "Entry data is damaged.";
        // An AE-2 entry's CRC is 0 (none).
        else if (bChecked && !(pAes && stat.crc == 0) && !ZipKitCrcMatches(pieces.Crc(), stat.crc))
            sError = "CRC error";
    }
    zip_fclose(pFile);
    return sError;
}

size_t CZipArchive::InputBuffer(size_t uBufSize, uint64_t ullCompressed)
{
    // Compressed bytes are read in pieces of the buffer size, from 64 KiB to
    // 256 KiB: larger ones would only leave the cache. An entry of fewer
    // compressed bytes takes a read of its size (at least one byte), which
    // reads the same; the buffer only grows, so a small entry after a large
    // one clears nothing.
    const size_t uInput = std::min<size_t>(std::max<size_t>(uBufSize, 65536), 262144);
    const size_t uRead = static_cast<size_t>(std::max<uint64_t>(1, std::min<uint64_t>(uInput, ullCompressed)));
    if (m_input.size() < uRead) m_input.resize(uRead);
    return uRead;
}

std::string CZipArchive::ExtractStreamed(uint64_t uEntry, CZipKitPieces& pieces, size_t uBufSize)
{
    // A failed write leaves entries whose bytes are not all in the file.
    if (m_pStream->Failed()) return m_pStream->GetError();
    const CZipStreamWriter::Entry& entry = m_pStream->GetEntry(static_cast<size_t>(uEntry));
    CZipKitRawSource source(m_pStream.get(), entry.ullDataOffset, entry.ullCompressed);
    std::string sError = entry.iMethod == CZipStreamWriter::kDeflated
                             ? InflateInto(source, pieces, uBufSize, entry.ullCompressed, entry.ullCompressed)
                             : ReadStoredInto(source, pieces);
    if (sError.empty() && !pieces.Stopped() && !ZipKitCrcMatches(pieces.Crc(), entry.uiCrc)) sError = "CRC error";
    return sError;
}

namespace {

// A stored entry read into its place by a thread of its own, a few pieces
// ahead of the sink, which takes each piece in order once it is there: the
// copy of the file's pages into memory and the CRC of each piece (taken by
// the reading thread while the piece is in its cache), most of what reading
// a long stored entry costs, then run beside the conversions instead of
// before them. The reads are those of the sequential loop (the same sizes
// asked at the same offsets, then the one byte past the end), and what they
// met is told in the same order, so an entry ends with the same error text,
// or stops at the same piece, either way.
class CZipKitReadAhead
{
public:
    CZipKitReadAhead(CZipKitRawSource& source, unsigned char* pubPlace, size_t uPieceBytes, size_t uSize)
        : m_source(source), m_pubPlace(pubPlace), m_uPieceBytes(uPieceBytes), m_uSize(uSize)
    {
    }
    ~CZipKitReadAhead() { Stop(); }
    CZipKitReadAhead(const CZipKitReadAhead&) = delete;
    CZipKitReadAhead& operator=(const CZipKitReadAhead&) = delete;

    // False when no thread could be had (the caller then reads alone).
    bool Start()
    {
        try
        {
            m_thread = std::thread([this] { Run(); });
            return true;
        }
        catch (...)
        {
            return false;
        }
    }
    // The length of the next read (more than 0) and the CRC of the bytes
    // up to its end, or 0 once the reads have ended: Ending() then tells how.
    size_t Next(uint32_t* puiCrc)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return m_uTaken < m_uDoneReads || m_ending != End::kNone; });
        if (m_uTaken == m_uDoneReads)
            return 0;
        const Read read = m_aReads[m_uTaken % kReadsAhead];
        ++m_uTaken;
        // Room for one more read ahead.
        m_room.notify_one();
        *puiCrc = read.uiCrc;
        return read.uBytes;
    }
    // After the last Next, the thread stopped: the text the sequential loop
    // ends with (empty when the entry ended where declared); an exception
    // of the source's read goes on from here.
    std::string Ending()
    {
        Stop();
        switch (m_ending)
        {
        case End::kThrew: std::rethrow_exception(m_pException);
        case End::kFailed: return m_source.Error();
        case End::kShorter: return "Entry data shorter than its declared size.";
        case End::kLonger: return "Entry data longer than its declared size.";
        case End::kNone:
        case End::kWhole: break;
        }
        return "";
    }
    void Stop()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStopped = true;
        }
        m_room.notify_one();
        m_thread.join();
    }

private:
    // Reads ahead of the pieces taken by at most this many: close enough
    // that the sink finds the bytes in the caches.
    static constexpr size_t kReadsAhead = 4;
    enum class End
    {
        kNone,
        kWhole,
        kFailed,
        kShorter,
        kLonger,
        kThrew
    };
    struct Read
    {
        size_t uBytes;
        uint32_t uiCrc;
    };

    void Run() noexcept
    {
        size_t uDone = 0;
        uint32_t uiCrc = 0;
        End ending = End::kWhole;
        try
        {
            while (uDone < m_uSize && ending == End::kWhole)
            {
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_room.wait(lock, [this] { return m_bStopped || m_uDoneReads - m_uTaken < kReadsAhead; });
                    if (m_bStopped)
                        return;
                }
                const zip_int64_t iRead = m_source.Read(m_pubPlace + uDone, std::min(m_uPieceBytes, m_uSize - uDone));
                if (iRead <= 0)
                {
                    ending = iRead < 0 ? End::kFailed : End::kShorter;
                    break;
                }
                uiCrc = ZipCrc32(uiCrc, m_pubPlace + uDone, static_cast<size_t>(iRead));
                uDone += static_cast<size_t>(iRead);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_aReads[m_uDoneReads % kReadsAhead] = Read{static_cast<size_t>(iRead), uiCrc};
                ++m_uDoneReads;
                m_ready.notify_one();
            }
            if (ending == End::kWhole)
            {
                unsigned char ubExtra = 0;
                const zip_int64_t iExtra = m_source.Read(&ubExtra, 1);
                ending = iExtra < 0 ? End::kFailed : iExtra > 0 ? End::kLonger : End::kWhole;
            }
        }
        catch (...)
        {
            m_pException = std::current_exception();
            ending = End::kThrew;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = ending;
        m_ready.notify_one();
    }

    CZipKitRawSource& m_source;
    unsigned char* m_pubPlace;
    size_t m_uPieceBytes;
    size_t m_uSize;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    // The last reads done (a ring), how many were done and how many taken.
    Read m_aReads[kReadsAhead] = {};
    size_t m_uDoneReads = 0;
    size_t m_uTaken = 0;
    End m_ending = End::kNone;
    std::exception_ptr m_pException;
    bool m_bStopped = false;
};

} // namespace

std::string CZipArchive::ReadStoredInto(CZipKitRawSource& source, CZipKitPieces& pieces)
{
    if (pieces.InPlace() && pieces.Left() >= kReadAheadFrom)
    {
        CZipKitReadAhead ahead(source, pieces.Buffer(), pieces.NextBytes(), pieces.Left());
        if (ahead.Start())
        {
            uint32_t uiCrc = 0;
            while (const size_t uRead = ahead.Next(&uiCrc))
            {
                if (!pieces.HandTaken(uRead, uiCrc))
                    return "";
            }
            return ahead.Ending();
        }
    }
    while (pieces.Left() > 0)
    {
        const zip_int64_t iRead = source.Read(pieces.Buffer(), pieces.NextBytes());
        if (iRead < 0) return source.Error();
        if (iRead == 0) return "Entry data shorter than its declared size.";
        if (!pieces.Hand(static_cast<size_t>(iRead))) return "";
    }
    unsigned char ubExtra = 0;
    const zip_int64_t iExtra = source.Read(&ubExtra, 1);
    if (iExtra < 0) return source.Error();
    return iExtra > 0 ? "Entry data longer than its declared size." : "";
}

std::string CZipArchive::InflateInto(CZipKitRawSource& source, CZipKitPieces& pieces, size_t uBufSize,
                                     uint64_t ullCompressed, uint64_t ullHeld)
{
    // An entry inflated into its place in memory is read whole and inflated
    // in one call by libdeflate, two to three times zlib's rate; its pieces
    // then go to the sink from the place, each one's CRC taken just before.
    // Only compressed bytes the archive can hold are read so: a forged
    // compressed size takes no memory beyond the archive's size and streams,
    // failing where the archive's bytes end.
    if (pieces.InPlace() && pieces.Left() > 0 && ullCompressed <= ullHeld &&
        static_cast<uint64_t>(static_cast<size_t>(ullCompressed)) == ullCompressed)
        return InflateWhole(source, pieces, uBufSize, static_cast<size_t>(ullCompressed));
    return InflateStreaming(source, pieces, uBufSize, ullCompressed);
}

std::string CZipArchive::InflateWhole(CZipKitRawSource& source, CZipKitPieces& pieces, size_t uBufSize,
                                      size_t uCompressed)
{
    // Made once per archive object; it keeps nothing of an entry between
    // calls.
    if (!m_pDecompressor) m_pDecompressor = libdeflate_alloc_decompressor();
    libdeflate_decompressor* pDecompressor = m_pDecompressor;
    unsigned char* pubInput = pDecompressor ? m_whole.Room(uCompressed) : nullptr;
    if (!pubInput) return InflateStreaming(source, pieces, uBufSize, uCompressed);
    size_t uRead = 0;
    zip_int64_t iLast = 1;
    while (uRead < uCompressed && (iLast = source.Read(pubInput + uRead, uCompressed - uRead)) > 0)
        uRead += static_cast<size_t>(iLast);
    if (uRead == uCompressed)
    {
        const size_t uSize = pieces.Left();
        size_t uIn = 0;
        size_t uOut = 0;
        if (libdeflate_deflate_decompress_ex(pDecompressor, pubInput, uRead, pieces.Buffer(), uSize, &uIn, &uOut) ==
                LIBDEFLATE_SUCCESS &&
            uOut == uSize)
        {
            while (pieces.Left() > 0 && pieces.Hand(pieces.NextBytes()))
            {
            }
            return "";
        }
    }
    // A stream that fails (or data that ends early) is inflated again as it
    // streams, from the bytes read and how their reading ended, so that the
    // reason is told as it always was: shorter or longer than declared, or
    // damaged. Nothing went to the sink yet.
    CZipKitRawSource replay(pubInput, uRead, iLast < 0 ? source.Error() : std::string());
    return InflateStreaming(replay, pieces, uBufSize, uCompressed);
}

std::string CZipArchive::InflateStreaming(CZipKitRawSource& source, CZipKitPieces& pieces, size_t uBufSize,
                                          uint64_t ullCompressed)
{
    const size_t uInputBytes = InputBuffer(uBufSize, ullCompressed);
    unsigned char* pubInput = m_input.data();
    std::string sError;
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return "Could not start decompressing.";
    bool bEnded = false;
    // Whether the last step filled its piece: the inflater may hold more
    // output without needing more input.
    bool bFull = false;
    while (sError.empty() && !bEnded && !pieces.Stopped())
    {
        if (zs.avail_in == 0 && !bFull)
        {
            const zip_int64_t iRead = source.Read(pubInput, uInputBytes);
            if (iRead < 0)
            {
                sError = source.Error();
                break;
            }
            if (iRead == 0)
            {
                sError = "Entry data shorter than its declared size.";
                break;
            }
            zs.next_in = pubInput;
            zs.avail_in = static_cast<uInt>(iRead);
        }
        const size_t uRoom = pieces.NextBytes();
        zs.next_out = pieces.Buffer();
        zs.avail_out = static_cast<uInt>(uRoom);
        const int iResult = inflate(&zs, Z_NO_FLUSH);
        const size_t uProduced = uRoom - zs.avail_out;
        bFull = uRoom > 0 && zs.avail_out == 0;
        if (uProduced > 0 && !pieces.Hand(uProduced)) break;
        if (iResult == Z_STREAM_END)
        {
            bEnded = true;
            if (pieces.Left() != 0) sError = "Entry data shorter than its declared size.";
        }
        else if (iResult == Z_BUF_ERROR && pieces.Left() == 0)
        {
            // The declared size is reached while the stream goes on.
            sError = "Entry data longer than its declared size.";
        }
        else if (iResult != Z_OK && iResult != Z_BUF_ERROR)
        {
            sError = "Entry data is damaged.";
        }
    }
    inflateEnd(&zs);
    return sError;
}

bool CZipArchive::AddBytes(const unsigned char* pData, size_t uCount, std::vector<unsigned char>* pOwned,
                           const std::string& sName, int iLevel, int iSmartness)
{
    if (!IsOpen() || m_bReadOnly || m_bNewFileOpen) return false;
    // A fixed memory buffer cannot take a further entry.
    if (m_pMemFile && m_pMemFile->IsFixed()) return false;
    const bool bStore = iLevel == 0 || ((iSmartness & zipsmNotCompSmall) && uCount < 5);
    // libzip's own default is the slowest level (9); the kit's default, -1,
    // is zlib's usual balance (6).
    const int iDeflateLevel = iLevel > 0 && iLevel <= 9 ? iLevel : 6;
    const bool bEncrypted =
        m_iEncryption == encWinZipAes256 && !m_sPassword.empty() && !((iSmartness & zipsmCPFile0) && uCount == 0);
    if (m_pStream && bEncrypted) LeaveStream();
    if (m_pStream)
    {
        const long long iEntry =
            m_pStream->Add(ZipKitStoredName(sName), pData, uCount,
                           bStore ? CZipStreamWriter::kStored : CZipStreamWriter::kDeflated, iDeflateLevel);
        if (iEntry < 0) return false;
        m_bChanged = true;
        if (m_aPosition.size() <= static_cast<size_t>(iEntry)) m_aPosition.resize(static_cast<size_t>(iEntry) + 1, -1);
        m_aPosition[static_cast<size_t>(iEntry)] = static_cast<int>(m_aLive.size());
        m_aLive.push_back(static_cast<uint64_t>(iEntry));
        return true;
    }
    std::unique_ptr<Pending> pPending(new Pending());
    if (pOwned)
        pPending->bytes = std::move(*pOwned);
    else
        pPending->bytes.assign(pData, pData + uCount);
    const size_t uSize = pPending->bytes.size();
    zip_source* pSource = zip_source_buffer(m_pZip, pPending->bytes.data(), uSize, 0);
    if (!pSource) return false;
    const zip_int64_t iZip =
        zip_file_add(m_pZip, ZipKitStoredName(sName).c_str(), pSource, ZIP_FL_ENC_UTF_8);
    if (iZip < 0)
    {
        zip_source_free(pSource);
        return false;
    }
    pPending->iMethod = bStore ? CZipFileHeader::methodStore : CZipFileHeader::methodDeflate;
    bool bOk = zip_set_file_compression(m_pZip, static_cast<zip_uint64_t>(iZip), bStore ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                        bStore ? 0 : static_cast<zip_uint32_t>(iDeflateLevel)) == 0;
    pPending->bEncrypted = bEncrypted;
    if (bOk && pPending->bEncrypted)
        bOk = zip_file_set_encryption(m_pZip, static_cast<zip_uint64_t>(iZip), ZIP_EM_AES_256,
                                      m_sPassword.c_str()) == 0;
    if (!bOk)
    {
        const std::string sText = zip_strerror(m_pZip);
        zip_delete(m_pZip, static_cast<zip_uint64_t>(iZip));
        throw CZipException(sText);
    }
    m_bChanged = true;
    if (m_aPosition.size() <= static_cast<size_t>(iZip)) m_aPosition.resize(static_cast<size_t>(iZip) + 1, -1);
    m_aPosition[static_cast<size_t>(iZip)] = static_cast<int>(m_aLive.size());
    m_aLive.push_back(static_cast<uint64_t>(iZip));
    m_pending[static_cast<uint64_t>(iZip)] = std::move(pPending);
    return true;
}

bool CZipArchive::AddNewFile(CZipMemFile& memFile, const std::string& sName, int iLevel, int iSmartness,
                             size_t uBufSize)
{
    if (!IsOpen() || m_bReadOnly) return false;
    // A new archive file writes straight from the memory file's buffer.
    return AddBytes(memFile.GetData(), memFile.GetLength(), nullptr, sName, iLevel, iSmartness);
}

bool CZipArchive::AddNewFile(const std::string& sSourcePath, const std::string& sName, int iLevel, int iSmartness,
                             size_t uBufSize)
{
    if (!IsOpen() || m_bReadOnly) return false;
    CZipFile file;
    if (!file.Open(sSourcePath, CZipFile::modeRead)) return false;
    // The file's length in one read, then a byte to tell its end: a small
    // file fills no buffer of the piece size first. A file that grew
    // meanwhile (or of no length to tell) goes on piece by piece.
    std::vector<unsigned char> bytes;
    const long long llLength = file.GetLength();
    const size_t uPiece = uBufSize > 0 ? uBufSize : 65536;
    size_t uNext = llLength > 0 && static_cast<unsigned long long>(llLength) < SIZE_MAX / 2
                       ? static_cast<size_t>(llLength)
                       : uPiece;
    for (;;)
    {
        const size_t uOld = bytes.size();
        bytes.resize(uOld + uNext);
        const size_t uRead = file.Read(bytes.data() + uOld, uNext);
        bytes.resize(uOld + uRead);
        if (uRead < uNext) break;
        unsigned char ubNext = 0;
        if (file.Read(&ubNext, 1) == 0) break;
        bytes.push_back(ubNext);
        uNext = uPiece;
    }
    if (file.HasError()) return false;
    return AddBytes(bytes.data(), bytes.size(), &bytes, sName, iLevel, iSmartness);
}

bool CZipArchive::SetFileName(int iIndex, const std::string& sName)
{
    const long long iZip = ToZipIndex(iIndex);
    if (iZip < 0 || m_bReadOnly || m_bNewFileOpen || sName.empty()) return false;
    if (m_pStream)
    {
        // The local header that names the entry is written already: libzip
        // rewrites it. Positions stay as they are.
        if (m_pStream->Find(ZipKitStoredName(sName)) >= 0) return false;
        LeaveStream();
    }
    if (zip_file_rename(m_pZip, static_cast<zip_uint64_t>(iZip), ZipKitStoredName(sName).c_str(), ZIP_FL_ENC_UTF_8) != 0)
    {
        zip_error_clear(m_pZip);
        return false;
    }
    m_bChanged = true;
    return true;
}

bool CZipArchive::RemoveFile(int iIndex)
{
    const long long iZip = ToZipIndex(iIndex);
    if (iZip < 0 || m_bReadOnly || m_bNewFileOpen) return false;
    if (m_pStream)
        m_pStream->Remove(static_cast<size_t>(iZip));
    else if (zip_delete(m_pZip, static_cast<zip_uint64_t>(iZip)) != 0)
        return false;
    m_bChanged = true;
    m_pending.erase(static_cast<uint64_t>(iZip));
    m_aLive.erase(m_aLive.begin() + iIndex);
    m_bPositionsStale = true;
    return true;
}

bool CZipArchive::OpenNewFile(const std::string& sName, int iLevel)
{
    if (!IsOpen() || m_bReadOnly || m_bNewFileOpen) return false;
    m_bNewFileOpen = true;
    m_sNewName = sName;
    m_iNewLevel = iLevel;
    m_newBytes.clear();
    return true;
}

bool CZipArchive::WriteNewFile(const void* pData, size_t uCount)
{
    if (!m_bNewFileOpen) return false;
    const unsigned char* pBytes = static_cast<const unsigned char*>(pData);
    m_newBytes.insert(m_newBytes.end(), pBytes, pBytes + uCount);
    return true;
}

bool CZipArchive::CloseNewFile()
{
    if (!m_bNewFileOpen) return false;
    m_bNewFileOpen = false;
    std::vector<unsigned char> bytes;
    bytes.swap(m_newBytes);
    return AddBytes(bytes.data(), bytes.size(), &bytes, m_sNewName, m_iNewLevel, 0);
}

bool CZipArchive::SetEncryptionMethod(int iMethod)
{
    if (m_bNewFileOpen || (iMethod != encNone && iMethod != encWinZipAes256)) return false;
    if (iMethod == encWinZipAes256 && !IsAes256Supported()) return false;
    m_iEncryption = iMethod;
    return true;
}

bool CZipArchive::SetPassword(const std::string& sPassword)
{
    if (m_bNewFileOpen) return false;
    m_sPassword = sPassword;
    if (m_pZip && zip_set_default_password(m_pZip, sPassword.empty() ? nullptr : sPassword.c_str()) != 0)
        return false;
    return true;
}
