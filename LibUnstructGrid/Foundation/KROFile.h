#pragma once

// Engine files: KRFile owns a C stream opened from a path and a set of access
// bits, KRBinaryFile adds byte-order swapping of binary values. Beside them
// stand helpers on C streams (size, 64-bit positions, binary and byte-order
// detection) and on path strings ('/' separates directories; backslashes are
// accepted where noted).

#include "Foundation/KROString.h"

#include <cstdio>

enum KRFileAccessType : int
{
    KR_ACCESS_READ = 0,
    KR_ACCESS_WRITE = 1,
    KR_ACCESS_READ_WRITE = 2,
    KR_ACCESS_EXIST = 3
};

class KRFile
{
public:
    // Access bits; APPEND takes precedence over the other access bits.
    static const unsigned int READ = 0x01;
    static const unsigned int WRITE = 0x02;
    static const unsigned int APPEND = 0x04;
    static const unsigned int ASCII = 0x08;        // text mode; binary otherwise
    static const unsigned int CREATE = 0x10;       // with READ and WRITE: create or truncate
    static const unsigned int NO_TRUNCATE = 0x20;  // update an existing file; create only a missing one
    static const unsigned int UNICODE_ENC = 0x40;

    KRFile(KRString const& sFileName, unsigned int uiMode);
    virtual ~KRFile();

    KRFile(const KRFile&) = delete;
    KRFile& operator=(const KRFile&) = delete;

    [[nodiscard]] virtual bool Open();
    virtual void Close();
    // Item size and item count; the number of items transferred.
    virtual int Read(void* pBuf, int iSize, int iNum);
    virtual int Write(void const* pBuf, int iSize, int iNum);

    [[nodiscard]] static bool IsValidAccessMode(unsigned int uiMode);
    static FILE* DoOpenFile(KRString const& sFileName, unsigned int uiMode);

    [[nodiscard]] bool IsOpen() const;
    [[nodiscard]] bool Flush();
    [[nodiscard]] bool SeekToBegin();
    [[nodiscard]] bool SeekToEnd();
    [[nodiscard]] bool SeekFromCurrent(long long iOffset);
    [[nodiscard]] bool GetEof();

protected:
    FILE* m_pFile;
    KRString m_sFileName;
    unsigned int m_uiMode;
};

class KRBinaryFile : public KRFile
{
public:
    KRBinaryFile(KRString const& sFileName, unsigned int uiMode, bool bSwap);

    // Swaps the items read when the swap flag is set; Write never swaps.
    int Read(void* pBuf, int iSize, int iNum) override;

    [[nodiscard]] bool ReadVal(int* piVal);
    [[nodiscard]] bool ReadVal(float* pfVal);
    [[nodiscard]] bool WriteVal(int iVal);
    [[nodiscard]] bool WriteVal(float fVal);

    // Virtual, after Read: file classes of the formats may decide the byte
    // order themselves.
    virtual void SetSwap(bool bSwap);
    [[nodiscard]] virtual bool GetSwap() const;

private:
    [[nodiscard]] bool ReadValue4(void* pVal);
    [[nodiscard]] bool WriteValue4(const void* pVal);

    bool m_bSwap;
};

// Stream helpers. Positions and sizes are 64-bit, so files beyond 2 GiB work.
long long KRGetFileSize(FILE* pFile);
[[nodiscard]] bool KRGetFilePos(FILE* pFile, long long* pPosition);
[[nodiscard]] bool KRSetFilePos(FILE* pFile, long long iPosition);
[[nodiscard]] bool KRSetFilePosStart(FILE* pFile);
[[nodiscard]] bool KRSetFilePosEnd(FILE* pFile);
[[nodiscard]] bool KRSetFilePosFromCurrent(FILE* pFile, long long iOffset);
// True when the first 1024 bytes hold a control byte other than TAB, LF, CR,
// or a byte 255. The stream is left at its start.
[[nodiscard]] bool KRCheckBinary(FILE* pFile);
// True when the first 4-byte integer, byte-reversed, lies in [iMin, iMax].
[[nodiscard]] bool KRCheckSwap(FILE* pFile, int iMin, int iMax);
void KRByteSwap(unsigned char* pData, unsigned int uiValueSize, unsigned int uiNumValues);

// Path helpers.
KRString KRGetDirectorySeparator();
KRString KRGetAsNativePath(KRString const& sPath);
[[nodiscard]] bool KRIsRelativePath(KRString const& sPath);
KRString KRGetFilePath(KRString const& sFileName, bool bIncludeSeparator);
KRString KRGetFileName(KRString const& sFileName, bool bIncludeExtension);
KRString KRCombinePathAndFileName(KRString const& sPath, KRString const& sFileName);
KRString KRGetFileExtension(KRString const& sFileName);
[[nodiscard]] bool KRRemoveFileExtension(KRString* psFileName);
void KRReplaceFileExtension(KRString* psFileName, KRString sExtension);
void KRSetFileExtension(KRString* psFileName, KRString sExtension, bool bReplace);
[[nodiscard]] bool KRCompareFileNames(KRString sFileName1, KRString sFileName2);
KRString KRQuoteFileName(KRString sFileName);
KRString KRGetRelativeFilename(KRString const& sFileName, KRString const& sBase);
KRString KRGetAbsoluteFilename(KRString const& sRelativeFileName, KRString const& sBaseFileName);
[[nodiscard]] bool KRFileAccess(wchar_t const* szFileName, KRFileAccessType eType);
// Like KRFileAccess, but a missing file counts as writable when its folder is.
[[nodiscard]] bool KRCheckFileAccess(wchar_t const* szFileName, KRFileAccessType eType);
// Whether the path names a directory (following links).
[[nodiscard]] bool KRIsDirectory(wchar_t const* szPath);
KRString KRGetFileDisplayName(KRString const& sFullPath, KRString const& sBaseDir, int iMaxLength);
