#pragma once

// Writes a new archive file front to back while its entries come, so that
// nothing is held until the close: each entry's local header and data go
// out at once (stored data straight from the caller's buffer, its CRC taken
// piece by piece while the piece is in the cache; deflated data, the entry
// being whole in memory, by libdeflate in one call into a reused output
// buffer that grows to the largest entry's bound), and the central
// directory follows at Finish. The bytes are standard raw deflate, as any
// zip reader inflates them. A stored header written before its CRC is known
// is patched in place once it is; no data descriptors are written, so every
// reader sees complete local headers.
//
// Zip64 records appear exactly where a value does not fit its 32-bit field:
// a size of 0xFFFFFFFF or more (the local header of an entry that might
// reach it carries both sizes), an offset of 0xFFFFFFFF or more, or 0xFFFF
// entries or more.
//
// The file is a temporary one beside the path (CZipFile), renamed over the
// path at Finish; Discard removes it. A failed write is remembered: later
// entries write nothing, and Finish reports the failure, so the path keeps
// what it named before. Entries removed before Finish keep their bytes in
// the file but leave the central directory.
//
// Small entries (the documents that describe the data, which writers read
// back and rewrite) are also kept in memory, up to a bound for all of them
// together: they read back without a trip to the file, also after a failed
// write, as libzip's pending entries did.

#include "ZipBuffer.h"
#include "ZipFile.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

class CZipStreamWriter
{
public:
    static constexpr int kStored = 0;
    static constexpr int kDeflated = 8;

    struct Entry
    {
        std::string sName;
        uint64_t ullHeaderOffset = 0;
        uint64_t ullDataOffset = 0;
        uint64_t ullCompressed = 0;
        uint64_t ullSize = 0;
        uint32_t uiCrc = 0;
        int iMethod = kStored;
        uint16_t uiDosTime = 0;
        uint16_t uiDosDate = 0;
        time_t mtime = 0;
        // The local header carries a zip64 field with both sizes.
        bool bLocalZip64 = false;
        bool bRemoved = false;
        // The entry's bytes when it is small enough to keep (bKept).
        std::vector<unsigned char> kept;
        bool bKept = false;
    };
    // Entries up to this size are kept, while all kept ones stay within
    // kKeptTotalBytes.
    static constexpr size_t kKeptEntryBytes = 65536;
    static constexpr size_t kKeptTotalBytes = 32u << 20;

    CZipStreamWriter() = default;
    ~CZipStreamWriter() { Discard(); }
    CZipStreamWriter(const CZipStreamWriter&) = delete;
    CZipStreamWriter& operator=(const CZipStreamWriter&) = delete;

    // The temporary file beside the path; false (the reason in GetError)
    // when the path is refused or the file cannot be made.
    bool Open(const std::string& sPath);
    // An entry of the bytes, stored or deflated at the level (1 to 9);
    // its index, or -1 for a name a live entry bears or one too long. A
    // failed write still takes the entry (see Failed).
    long long Add(const std::string& sName, const unsigned char* pData, size_t uCount, int iMethod, int iLevel);
    void Remove(size_t uEntry);
    size_t GetEntryCount() const { return m_entries.size(); }
    const Entry& GetEntry(size_t uEntry) const { return m_entries[uEntry]; }
    // The live entry of that name, or -1.
    long long Find(const std::string& sName) const;
    // Reads written bytes at an offset; -1 when that fails.
    long long ReadAt(uint64_t ullOffset, void* pData, size_t uCount);

    bool Failed() const { return !m_sError.empty(); }
    const std::string& GetError() const { return m_sError; }

    // Writes the central directory of the live entries in that order and
    // closes the file: renamed over the path, or, given psTemporary, left
    // at the temporary path it receives, for the caller. False (the file
    // removed) with the reason in GetError().
    bool Finish(const std::vector<uint64_t>& aLive, std::string* psTemporary);
    // Drops the file: the path stays as it was.
    void Discard() { m_file.Discard(); }

    // The records, appended to the text (little-endian, as the format wants).
    static void AppendLocalHeader(std::string& sOut, const Entry& entry);
    static void AppendCentralHeader(std::string& sOut, const Entry& entry);
    static void AppendEnd(std::string& sOut, uint64_t ullEntries, uint64_t ullDirectoryOffset,
                          uint64_t ullDirectoryBytes);
    // Whether a deflated entry of that many input bytes may need 32 bits or
    // more for its compressed size (zlib's bound, rounded up).
    static bool MayNeedZip64(uint64_t ullSize, int iMethod);

private:
    bool Write(const void* pData, size_t uCount);
    bool WriteHeader(const Entry& entry);
    // Overwrites the header's CRC and sizes once they are known.
    bool PatchHeader(const Entry& entry);
    void WriteStored(Entry& entry, const unsigned char* pData, size_t uCount);
    void WriteDeflated(Entry& entry, const unsigned char* pData, size_t uCount, int iLevel);
    // The first failure, with the file's reason when it has one.
    void Fail(const std::string& sWhat, const std::string& sReason);

    CZipFile m_file;
    uint64_t m_ullOffset = 0;
    size_t m_uKeptBytes = 0;
    std::vector<Entry> m_entries;
    std::unordered_map<std::string, size_t> m_names;
    // An entry's deflated output, kept for the next entry.
    CZipBuffer m_output;
    std::string m_record;
    std::string m_sError;
    // The last entry's time and its form in the records.
    time_t m_lastTime = -1;
    uint16_t m_uiLastDosTime = 0;
    uint16_t m_uiLastDosDate = 0;
};
