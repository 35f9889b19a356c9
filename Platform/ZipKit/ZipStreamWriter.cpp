#include "ZipStreamWriter.h"

#include "ZipCrc32.h"
#include "ZipDeflater.h"


#include <algorithm>
#include <cstring>

namespace {

const uint32_t kZipStreamLocalSignature = 0x04034b50u;
const uint32_t kZipStreamCentralSignature = 0x02014b50u;
const uint32_t kZipStreamEndSignature = 0x06054b50u;
const uint32_t kZipStreamEnd64Signature = 0x06064b50u;
const uint32_t kZipStreamLocator64Signature = 0x07064b50u;
const uint64_t kZipStream32Limit = 0xFFFFFFFFu;
const uint64_t kZipStreamCountLimit = 0xFFFFu;
// Stored entries up to this size have their CRC taken before the header is
// written; larger ones are written piece by piece and the header patched.
const size_t kZipStreamWholeCrcBytes = 1u << 20;
// A piece of stored data: its CRC is taken while it is in the cache, just
// before it is written.
const size_t kZipStreamPieceBytes = 1u << 18;
// Unix, format 4.5 (zip64), or 2.0.
const uint16_t kZipStreamVersion64 = 45;
const uint16_t kZipStreamVersion = 20;
// Regular file, rw-r--r--.
const uint32_t kZipStreamFileAttributes = 0100644u << 16;

void ZipStreamPut16(std::string& s, uint64_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void ZipStreamPut32(std::string& s, uint64_t v)
{
    ZipStreamPut16(s, v & 0xFFFF);
    ZipStreamPut16(s, (v >> 16) & 0xFFFF);
}

void ZipStreamPut64(std::string& s, uint64_t v)
{
    ZipStreamPut32(s, v & 0xFFFFFFFFu);
    ZipStreamPut32(s, v >> 32);
}

// Bit 11 (the name is UTF-8) for a name beyond ASCII.
uint16_t ZipStreamFlags(const std::string& sName)
{
    for (unsigned char c : sName)
        if (c >= 0x80) return 1u << 11;
    return 0;
}

void ZipStreamDosTime(time_t now, uint16_t* puiTime, uint16_t* puiDate)
{
    struct tm local;
    if (!localtime_r(&now, &local) || local.tm_year < 80)
    {
        // 1980-01-01, the first day the format can tell.
        *puiTime = 0;
        *puiDate = (1 << 5) | 1;
        return;
    }
    *puiTime = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    *puiDate = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

} // namespace

bool CZipStreamWriter::Open(const std::string& sPath)
{
    m_entries.clear();
    m_names.clear();
    m_sError.clear();
    m_ullOffset = 0;
    m_uKeptBytes = 0;
    if (m_file.Open(sPath, CZipFile::modeWriteCreate)) return true;
    Fail("Cannot create the file", m_file.GetError());
    return false;
}

bool CZipStreamWriter::MayNeedZip64(uint64_t ullSize, int iMethod)
{
    if (ullSize >= kZipStream32Limit) return true;
    // zlib's bound for raw deflate is below size + size / 1024 + 1024; an
    // entry deflated beyond it all the same gets the zip64 sizes when its
    // output is known, before its header is written.
    return iMethod == kDeflated && ullSize + (ullSize >> 10) + 1024 >= kZipStream32Limit;
}

void CZipStreamWriter::Fail(const std::string& sWhat, const std::string& sReason)
{
    if (!m_sError.empty()) return;
    m_sError = sWhat;
    if (!sReason.empty()) m_sError += ": " + sReason;
}

bool CZipStreamWriter::Write(const void* pData, size_t uCount)
{
    if (Failed()) return false;
    if (!m_file.Write(pData, uCount))
    {
        Fail("Write error", m_file.GetError());
        return false;
    }
    m_ullOffset += uCount;
    return true;
}

void CZipStreamWriter::AppendLocalHeader(std::string& sOut, const Entry& entry)
{
    ZipStreamPut32(sOut, kZipStreamLocalSignature);
    ZipStreamPut16(sOut, entry.bLocalZip64 ? kZipStreamVersion64 : kZipStreamVersion);
    ZipStreamPut16(sOut, ZipStreamFlags(entry.sName));
    ZipStreamPut16(sOut, static_cast<uint64_t>(entry.iMethod));
    ZipStreamPut16(sOut, entry.uiDosTime);
    ZipStreamPut16(sOut, entry.uiDosDate);
    ZipStreamPut32(sOut, entry.uiCrc);
    ZipStreamPut32(sOut, entry.bLocalZip64 ? kZipStream32Limit : entry.ullCompressed);
    ZipStreamPut32(sOut, entry.bLocalZip64 ? kZipStream32Limit : entry.ullSize);
    ZipStreamPut16(sOut, entry.sName.size());
    ZipStreamPut16(sOut, entry.bLocalZip64 ? 20 : 0);
    sOut += entry.sName;
    if (entry.bLocalZip64)
    {
        ZipStreamPut16(sOut, 1);
        ZipStreamPut16(sOut, 16);
        ZipStreamPut64(sOut, entry.ullSize);
        ZipStreamPut64(sOut, entry.ullCompressed);
    }
}

void CZipStreamWriter::AppendCentralHeader(std::string& sOut, const Entry& entry)
{
    // A field that does not fit (or whose local header went to zip64) is
    // all ones, its value in the zip64 field in the format's order.
    const bool bSize64 = entry.bLocalZip64 || entry.ullSize >= kZipStream32Limit;
    const bool bCompressed64 = entry.bLocalZip64 || entry.ullCompressed >= kZipStream32Limit;
    const bool bOffset64 = entry.ullHeaderOffset >= kZipStream32Limit;
    const uint16_t uiExtra = static_cast<uint16_t>((bSize64 ? 8 : 0) + (bCompressed64 ? 8 : 0) + (bOffset64 ? 8 : 0));
    const bool bZip64 = uiExtra > 0;
    const uint16_t uiVersion = bZip64 ? kZipStreamVersion64 : kZipStreamVersion;
    ZipStreamPut32(sOut, kZipStreamCentralSignature);
    ZipStreamPut16(sOut, (3u << 8) | uiVersion);
    ZipStreamPut16(sOut, uiVersion);
    ZipStreamPut16(sOut, ZipStreamFlags(entry.sName));
    ZipStreamPut16(sOut, static_cast<uint64_t>(entry.iMethod));
    ZipStreamPut16(sOut, entry.uiDosTime);
    ZipStreamPut16(sOut, entry.uiDosDate);
    ZipStreamPut32(sOut, entry.uiCrc);
    ZipStreamPut32(sOut, bCompressed64 ? kZipStream32Limit : entry.ullCompressed);
    ZipStreamPut32(sOut, bSize64 ? kZipStream32Limit : entry.ullSize);
    ZipStreamPut16(sOut, entry.sName.size());
    ZipStreamPut16(sOut, bZip64 ? uiExtra + 4u : 0u);
    // Comment length, disk, internal attributes.
    ZipStreamPut16(sOut, 0);
    ZipStreamPut16(sOut, 0);
    ZipStreamPut16(sOut, 0);
    ZipStreamPut32(sOut, kZipStreamFileAttributes);
    ZipStreamPut32(sOut, bOffset64 ? kZipStream32Limit : entry.ullHeaderOffset);
    sOut += entry.sName;
    if (bZip64)
    {
        ZipStreamPut16(sOut, 1);
        ZipStreamPut16(sOut, uiExtra);
        if (bSize64) ZipStreamPut64(sOut, entry.ullSize);
        if (bCompressed64) ZipStreamPut64(sOut, entry.ullCompressed);
        if (bOffset64) ZipStreamPut64(sOut, entry.ullHeaderOffset);
    }
}

void CZipStreamWriter::AppendEnd(std::string& sOut, uint64_t ullEntries, uint64_t ullDirectoryOffset,
                                 uint64_t ullDirectoryBytes)
{
    const bool bZip64 = ullEntries >= kZipStreamCountLimit || ullDirectoryOffset >= kZipStream32Limit ||
                        ullDirectoryBytes >= kZipStream32Limit;
    if (bZip64)
    {
        const uint64_t ullRecordOffset = ullDirectoryOffset + ullDirectoryBytes;
        ZipStreamPut32(sOut, kZipStreamEnd64Signature);
        // The bytes of the record after this field.
        ZipStreamPut64(sOut, 44);
        ZipStreamPut16(sOut, (3u << 8) | kZipStreamVersion64);
        ZipStreamPut16(sOut, kZipStreamVersion64);
        ZipStreamPut32(sOut, 0);
        ZipStreamPut32(sOut, 0);
        ZipStreamPut64(sOut, ullEntries);
        ZipStreamPut64(sOut, ullEntries);
        ZipStreamPut64(sOut, ullDirectoryBytes);
        ZipStreamPut64(sOut, ullDirectoryOffset);
        ZipStreamPut32(sOut, kZipStreamLocator64Signature);
        ZipStreamPut32(sOut, 0);
        ZipStreamPut64(sOut, ullRecordOffset);
        ZipStreamPut32(sOut, 1);
    }
    ZipStreamPut32(sOut, kZipStreamEndSignature);
    ZipStreamPut16(sOut, 0);
    ZipStreamPut16(sOut, 0);
    ZipStreamPut16(sOut, std::min(ullEntries, kZipStreamCountLimit));
    ZipStreamPut16(sOut, std::min(ullEntries, kZipStreamCountLimit));
    ZipStreamPut32(sOut, std::min(ullDirectoryBytes, kZipStream32Limit));
    ZipStreamPut32(sOut, std::min(ullDirectoryOffset, kZipStream32Limit));
    ZipStreamPut16(sOut, 0);
}

bool CZipStreamWriter::WriteHeader(const Entry& entry)
{
    m_record.clear();
    AppendLocalHeader(m_record, entry);
    return Write(m_record.data(), m_record.size());
}

bool CZipStreamWriter::PatchHeader(const Entry& entry)
{
    if (Failed()) return false;
    // CRC, compressed and uncompressed size follow the first 14 bytes; a
    // zip64 header keeps its 32-bit sizes all ones and takes the values in
    // its extra field after the name.
    m_record.clear();
    ZipStreamPut32(m_record, entry.uiCrc);
    ZipStreamPut32(m_record, entry.bLocalZip64 ? kZipStream32Limit : entry.ullCompressed);
    ZipStreamPut32(m_record, entry.bLocalZip64 ? kZipStream32Limit : entry.ullSize);
    bool bOk = m_file.WriteAt(entry.ullHeaderOffset + 14, m_record.data(), m_record.size());
    if (bOk && entry.bLocalZip64)
    {
        m_record.clear();
        ZipStreamPut64(m_record, entry.ullSize);
        ZipStreamPut64(m_record, entry.ullCompressed);
        bOk = m_file.WriteAt(entry.ullHeaderOffset + 30 + entry.sName.size() + 4, m_record.data(), m_record.size());
    }
    if (!bOk) Fail("Write error", m_file.GetError());
    return bOk;
}

long long CZipStreamWriter::Add(const std::string& sName, const unsigned char* pData, size_t uCount, int iMethod,
                                int iLevel)
{
    if (sName.size() > 0xFFFF || Find(sName) >= 0) return -1;
    Entry entry;
    entry.sName = sName;
    entry.iMethod = iMethod == kDeflated ? kDeflated : kStored;
    entry.ullSize = uCount;
    entry.mtime = time(nullptr);
    // The local time costs a look at the time zone file: once a second.
    if (entry.mtime != m_lastTime)
    {
        m_lastTime = entry.mtime;
        ZipStreamDosTime(entry.mtime, &m_uiLastDosTime, &m_uiLastDosDate);
    }
    entry.uiDosTime = m_uiLastDosTime;
    entry.uiDosDate = m_uiLastDosDate;
    entry.bLocalZip64 = MayNeedZip64(uCount, entry.iMethod);
    entry.ullHeaderOffset = m_ullOffset;
    entry.ullDataOffset = m_ullOffset + 30 + sName.size() + (entry.bLocalZip64 ? 20 : 0);
    if (entry.iMethod == kDeflated)
        WriteDeflated(entry, pData, uCount, iLevel);
    else
        WriteStored(entry, pData, uCount);
    if (uCount <= kKeptEntryBytes && m_uKeptBytes + uCount <= kKeptTotalBytes)
    {
        entry.kept.assign(pData, pData + uCount);
        entry.bKept = true;
        m_uKeptBytes += uCount;
    }
    m_names[entry.sName] = m_entries.size();
    m_entries.push_back(std::move(entry));
    return static_cast<long long>(m_entries.size() - 1);
}

void CZipStreamWriter::WriteStored(Entry& entry, const unsigned char* pData, size_t uCount)
{
    entry.ullCompressed = uCount;
    uint32_t uiCrc = 0;
    if (uCount <= kZipStreamWholeCrcBytes)
    {
        entry.uiCrc = ZipCrc32(uiCrc, pData, uCount);
        if (WriteHeader(entry)) Write(pData, uCount);
        return;
    }
    if (!WriteHeader(entry)) return;
    for (size_t uDone = 0; uDone < uCount;)
    {
        const size_t uPiece = std::min(kZipStreamPieceBytes, uCount - uDone);
        uiCrc = ZipCrc32(uiCrc, pData + uDone, uPiece);
        if (!Write(pData + uDone, uPiece)) return;
        uDone += uPiece;
    }
    entry.uiCrc = static_cast<uint32_t>(uiCrc);
    PatchHeader(entry);
}

void CZipStreamWriter::WriteDeflated(Entry& entry, const unsigned char* pData, size_t uCount, int iLevel)
{
    // The whole entry is in memory: it is deflated in one call into a buffer
    // that holds the most its output can take, at the libdeflate level that
    // does best on it among those of the zip level (ZipDeflater.h), and the
    // header goes out complete. The deflater of a thread is made once and
    // kept, with its compressors.
    static thread_local CZipDeflater t_deflater;
    entry.uiCrc = ZipCrc32(0, pData, uCount);
    const size_t uCompressed = t_deflater.Deflate(pData, uCount, iLevel, m_output);
    if (uCompressed == 0)
    {
        Fail("Could not compress", std::string());
        return;
    }
    entry.ullCompressed = uCompressed;
    if (!entry.bLocalZip64 && entry.ullCompressed >= kZipStream32Limit)
    {
        // The header is not written yet: it takes the zip64 sizes, which
        // move the data.
        entry.bLocalZip64 = true;
        entry.ullDataOffset += 20;
    }
    if (WriteHeader(entry)) Write(m_output.Data(), uCompressed);
}

void CZipStreamWriter::Remove(size_t uEntry)
{
    if (uEntry >= m_entries.size() || m_entries[uEntry].bRemoved) return;
    Entry& entry = m_entries[uEntry];
    entry.bRemoved = true;
    m_names.erase(entry.sName);
    m_uKeptBytes -= entry.kept.size();
    std::vector<unsigned char>().swap(entry.kept);
    entry.bKept = false;
}

long long CZipStreamWriter::Find(const std::string& sName) const
{
    const auto found = m_names.find(sName);
    return found == m_names.end() ? -1 : static_cast<long long>(found->second);
}

long long CZipStreamWriter::ReadAt(uint64_t ullOffset, void* pData, size_t uCount)
{
    return m_file.ReadAt(ullOffset, pData, uCount);
}

bool CZipStreamWriter::Finish(const std::vector<uint64_t>& aLive, std::string* psTemporary)
{
    const uint64_t ullDirectory = m_ullOffset;
    m_record.clear();
    for (uint64_t uEntry : aLive)
    {
        AppendCentralHeader(m_record, m_entries[static_cast<size_t>(uEntry)]);
        // Written in pieces of about a buffer.
        if (m_record.size() >= kZipStreamPieceBytes)
        {
            Write(m_record.data(), m_record.size());
            m_record.clear();
        }
    }
    Write(m_record.data(), m_record.size());
    m_record.clear();
    AppendEnd(m_record, aLive.size(), ullDirectory, m_ullOffset - ullDirectory);
    Write(m_record.data(), m_record.size());
    if (Failed())
    {
        m_file.Discard();
        return false;
    }
    const bool bClosed = psTemporary ? m_file.CloseKeepingTemporary(psTemporary) : m_file.Close();
    if (!bClosed) Fail("Could not write the archive file", m_file.GetError());
    return bClosed;
}
