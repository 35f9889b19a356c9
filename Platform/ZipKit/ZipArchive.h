#pragma once

// The zip kit's archive object, over libzip, with a writer of its own for
// new archive files.
//
// A new archive file (Create on a path) is written as its entries come, by
// CZipStreamWriter, into a new file beside the path: nothing is held until
// the close, which only adds the central directory and renames the file
// over the path. Until then the path names what it named before, and a
// failed or abandoned archive leaves it so. Entries written so are read
// back from the file. Writing an encrypted entry or renaming one hands the
// archive written so far to libzip (as a temporary file beside the path),
// which goes on as for an opened archive. Every file the kit writes, libzip's
// commits included (ZipFileSource.h), goes through the one write rule of
// CZipFile: a path that names no regular file is refused before anything is
// written, a link there is replaced, and a failure gives the system's words.
//
// libzip writes nothing before zip_close, cannot read an entry added in the
// same session and keeps the indices of deleted entries until then, so for
// an opened archive or one in memory the archive keeps a copy of every
// entry added since opening (served when read back), hands out positions
// that count live entries only, commits everything in Close, and writes the
// empty archive itself (libzip creates no file for an archive without
// entries).
//
// Failures the library reports while opening, reading or committing throw
// CZipException with the library's text; refusals (a name that exists, an
// archive that cannot grow, a closed or read-only archive) return false. A
// failed write of a new archive file shows in Close, as libzip's commit
// does: the entries written after it write nothing, and Close throws and
// removes the file it was writing.

#include "ZipAes.h"
#include "ZipBuffer.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CZipFileHeader;
class CZipKitPieces;
class CZipKitRawSource;
class CZipMemFile;
class CZipStreamWriter;
struct libdeflate_decompressor;
struct zip;
struct zip_file;
struct zip_source;

class CZipArchive
{
public:
    enum OpenMode
    {
        zipOpen = 0,
        zipOpenReadOnly = 1,
        zipCreate = 2
    };
    enum EncryptionMethod
    {
        encNone = 0,
        encWinZipAes256 = 3
    };
    // Smartness flags of AddNewFile.
    enum Smartness
    {
        // Directory entries are never encrypted (we add none).
        zipsmCPassDir = 1,
        // Empty entries are never encrypted.
        zipsmCPFile0 = 2,
        // Entries below 5 bytes are stored without compression.
        zipsmNotCompSmall = 4
    };

    CZipArchive();
    ~CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    // The path in UTF-8. Create writes nothing at the path before Close,
    // which puts the archive there (an empty one without entries); a path
    // that names a device, a fifo, a socket or a folder throws at once.
    // Throws CZipException; false for an unknown mode.
    bool Open(const std::string& sPath, int iMode);
    // The archive lies in the memory file, which must outlive the archive
    // and is not touched until Close writes the result into it. With
    // bAutoClose the memory file is emptied (its buffer released) when the
    // archive closes, after the result was written into it; without, it
    // keeps the archive's bytes.
    bool Open(CZipMemFile& memFile, int iMode, bool bAutoClose = false);
    // The normal form commits every change (and throws, closed and without
    // writing, when that fails); bAfterException drops them and never throws.
    // bUpdateTimeStamp gives a committed archive file the modification time
    // of its newest entry.
    void Close(bool bAfterException = false, bool bUpdateTimeStamp = false);
    bool IsClosed() const { return !m_pZip && !m_pStream; }
    bool IsReadOnly() const { return m_bReadOnly; }
    // Bytes of the archive as opened; no committed entry can hold more.
    uint64_t GetArchiveSize() const { return m_uArchiveSize; }

    // Live entries, in archive order.
    int GetCount() const;
    bool GetFileInfo(CZipFileHeader& header, int iIndex) const;
    // Whole stored name, case-sensitively; -1 when absent.
    int FindFile(const std::string& sName) const;
    // Extracts an entry into the memory file, which gets room for its
    // declared size at once; at most that many bytes are produced (data that
    // runs longer or shorter throws, as does a CRC that does not match). False
    // for a folder entry or a bad index. Reads compressed bytes in pieces of
    // uBufSize; a wrong password throws an exception that says so
    // (IsWrongPassword).
    bool ExtractFile(int iIndex, CZipMemFile& memFile, size_t uBufSize);
    // Receives an entry's bytes in order, one piece at a time: pPiece holds
    // uBytes bytes (at most kPieceBytes) that follow the uOffset bytes handed
    // before. A piece lies in the archive's own buffer, small enough to stay
    // in the cache while its CRC is taken and the sink copies or converts it
    // into the array that keeps it, so every byte is written to memory once
    // and read from the file's pages once. The entry's CRC is known only at
    // the end: when the extraction then fails, the bytes handed are to be
    // discarded. False from the sink stops the extraction.
    using PieceSink = bool (*)(void* pContext, const unsigned char* pPiece, size_t uBytes, size_t uOffset);
    static constexpr size_t kPieceBytes = 131072;
    // A stored entry of this many bytes or more extracted into its place is
    // read there, and its CRC taken, by a thread of its own a few pieces
    // ahead of the sink (a long result array of a model: the copy of the
    // file's pages then runs beside the conversions). A sink that stops such
    // an extraction may find bytes of the next few pieces in the room.
    static constexpr size_t kReadAheadFrom = size_t(4) << 20;
    // ExtractFile through a sink: throws as ExtractFile does; false for a
    // folder entry, a bad index or a sink that stopped. With pubPlace (room
    // for the entry's declared size) the entry's bytes are read or inflated
    // straight into it, and each piece handed to the sink lies in pubPlace
    // at its offset: a sink that keeps the bytes as they are copies nothing,
    // one that converts them does so in place. A stored entry's piece has
    // its CRC taken there while it is in the cache; a deflated entry is
    // inflated whole first (its compressed bytes read whole, libdeflate
    // being several times quicker on a whole buffer than zlib's stream),
    // then each piece has its CRC taken just before the sink gets it.
    // (Entries of this session held in memory still come from where they
    // are held.)
    bool ExtractFileTo(int iIndex, size_t uBufSize, PieceSink fnSink, void* pContext,
                       unsigned char* pubPlace = nullptr);
    // Extracts an entry as the file sNewName (a plain file name) in the
    // folder sFolder; the entry's stored path is not used. Where nothing
    // stands at the target, the file is made there exclusively and written
    // in place, and removed again unless the whole entry came out with a
    // matching CRC. Over a file or a link at the target, the bytes go to a
    // new file beside it, which is renamed over it only once the whole
    // entry came out so: that file never holds a part of an entry, and the
    // link is replaced, not written through. False for a folder entry, a
    // bad index, a new name with a separator (or "." or "..") and a file
    // that cannot be written; data errors throw as ExtractFile does, the
    // target left as it was.
    bool ExtractFile(int iIndex, const std::string& sFolder, const std::string& sNewName, size_t uBufSize);
    // Whether the entry is encrypted and the library refuses the password
    // set (a wrong one, or none): the test costs the key derivation of one
    // opening of the entry, and neither throws nor closes the archive.
    bool IsPasswordRefused(int iIndex);
    // The memory file's whole content as a new entry appended at the end.
    bool AddNewFile(CZipMemFile& memFile, const std::string& sName, int iLevel, int iSmartness, size_t uBufSize);
    // The whole file at the path (UTF-8) as a new entry, read in pieces of
    // uBufSize; false when it cannot be opened or read.
    bool AddNewFile(const std::string& sSourcePath, const std::string& sName, int iLevel, int iSmartness,
                    size_t uBufSize);
    bool RemoveFile(int iIndex);
    // Renames an entry in place (its data is neither copied nor
    // recompressed); the new name reaches the archive when it is committed.
    // In a new archive file this hands the archive to libzip (see above),
    // which throws when the file written so far cannot be completed.
    // False for a bad index, a read-only archive or a name another entry
    // bears (an archive with two entries of one name would not open again).
    bool SetFileName(int iIndex, const std::string& sName);
    // A streamed entry: its bytes are collected and added at CloseNewFile.
    bool OpenNewFile(const std::string& sName, int iLevel);
    bool WriteNewFile(const void* pData, size_t uCount);
    bool CloseNewFile();

    bool SetEncryptionMethod(int iMethod);
    int GetEncryptionMethod() const { return m_iEncryption; }
    // UTF-8 bytes; empty turns encryption of new entries off. Closing the
    // archive forgets the password and the method.
    bool SetPassword(const std::string& sPassword);
    const std::string& GetPassword() const { return m_sPassword; }

    // Whether this libzip writes and reads WinZip AES-256 entries.
    static bool IsAes256Supported();
    // The 22 bytes of an archive without entries.
    static std::string EmptyArchiveBytes();

private:
    struct Pending
    {
        std::vector<unsigned char> bytes;
        int iMethod;
        bool bEncrypted;
    };

    // Opens the archive; throws (closed) for an archive the library refuses
    // or one with two entries of one name.
    void OpenSource(zip_source* pSource, int iMode);
    // A name two entries share, or empty.
    std::string FindDuplicateName() const;
    // Hand exactly the declared bytes of an entry to the pieces' sink; the
    // error text, or empty on success (and when the sink stopped).
    std::string ExtractThroughLibrary(uint64_t iZip, CZipKitPieces& pieces, bool* pbWrongPassword);
    // A stored or deflated entry read raw with its CRC taken on the way, a
    // WinZip AES one decrypted on the way and authenticated.
    std::string ExtractRaw(uint64_t iZip, bool bDeflated, CZipKitPieces& pieces, size_t uBufSize,
                           bool* pbWrongPassword);
    static std::string ReadStoredInto(CZipKitRawSource& source, CZipKitPieces& pieces);
    // Inflates an entry of ullCompressed compressed bytes: whole (into
    // m_whole) when the pieces have their place and the source can hold
    // that many bytes (ullHeld), else streaming.
    std::string InflateInto(CZipKitRawSource& source, CZipKitPieces& pieces, size_t uBufSize, uint64_t ullCompressed,
                            uint64_t ullHeld);
    std::string InflateWhole(CZipKitRawSource& source, CZipKitPieces& pieces, size_t uBufSize, size_t uCompressed);
    // Read into m_input in pieces of uBufSize and inflated by zlib.
    std::string InflateStreaming(CZipKitRawSource& source, CZipKitPieces& pieces, size_t uBufSize,
                                 uint64_t ullCompressed);
    // The bytes as a new entry; pOwned, when given, holds them and may be
    // taken over (libzip's pending entries need a copy of their own).
    bool AddBytes(const unsigned char* pData, size_t uCount, std::vector<unsigned char>* pOwned,
                  const std::string& sName, int iLevel, int iSmartness);
    bool IsOpen() const { return m_pZip || m_pStream; }
    // Completes the new archive file written so far into a temporary file
    // and opens it with libzip, positions kept; throws when that fails.
    void LeaveStream();
    // A new archive file's Close.
    void CloseStream(bool bAfterException, bool bUpdateTimeStamp);
    // An entry of the new archive file read back, as ExtractRaw.
    std::string ExtractStreamed(uint64_t uEntry, CZipKitPieces& pieces, size_t uBufSize);
    // Makes m_input hold the compressed bytes of one read of an extraction
    // in pieces of uBufSize, of an entry of ullCompressed compressed bytes;
    // the read's byte count.
    size_t InputBuffer(size_t uBufSize, uint64_t ullCompressed);
    // libzip index of a live position, or -1.
    long long ToZipIndex(int iIndex) const;
    void RebuildPositions() const;
    void Reset();
    // Modification time of the newest live entry, 0 when none tells one.
    time_t NewestEntryTime() const;

    zip* m_pZip = nullptr;
    // The writer of a new archive file, while it writes one.
    std::unique_ptr<CZipStreamWriter> m_pStream;
    // The temporary file beside the path that libzip works on after a new
    // archive file was handed to it; renamed over the path in Close.
    std::string m_sHandedOver;
    zip_source* m_pMemSource = nullptr;
    CZipMemFile* m_pMemFile = nullptr;
    std::string m_sPath;
    bool m_bReadOnly = false;
    bool m_bAutoClose = false;
    bool m_bChanged = false;
    uint64_t m_uArchiveSize = 0;
    int m_iEncryption = encNone;
    std::string m_sPassword;
    // Keys of WinZip AES entries derived in this opening, by salt.
    CZipAesKeyStore m_aesKeys;
    // The pieces of extractions (at most kPieceBytes, grown as entries need)
    // and the compressed bytes inflated into them, both kept for the next one.
    std::vector<unsigned char> m_piece;
    std::vector<unsigned char> m_input;
    // The whole compressed data of an entry inflated in one call, grown to
    // the largest such entry of this opening and released when it closes,
    // and the inflater of such entries (an object's own, not a thread's: a
    // thread-local object of a shared library is dynamic TLS, which the
    // leak checker's scan of threads mistakes in processes of many threads).
    CZipBuffer m_whole;
    libdeflate_decompressor* m_pDecompressor = nullptr;

    // Live entries: libzip indices (the stream writer's for a new archive
    // file) in archive order, and the reverse map.
    mutable std::vector<uint64_t> m_aLive;
    mutable std::vector<int> m_aPosition;
    mutable bool m_bPositionsStale = false;
    std::unordered_map<uint64_t, std::unique_ptr<Pending>> m_pending;

    bool m_bNewFileOpen = false;
    std::string m_sNewName;
    int m_iNewLevel = -1;
    std::vector<unsigned char> m_newBytes;
};
