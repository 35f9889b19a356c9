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

    virtual bool Open();
    virtual void Close();
    // Item size and item count; the number of items transferred.
    virtual int Read(void* pBuf, int iSize, int iNum);
    virtual int Write(void const* pBuf, int iSize, int iNum);

    static bool IsValidAccessMode(unsigned int uiMode);
    static FILE* DoOpenFile(KRString const& sFileName, unsigned int uiMode);

    bool IsOpen() const;
    bool Flush();
    bool SeekToBegin();
    bool SeekToEnd();
    bool SeekFromCurrent(long long iOffset);
    bool GetEof();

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

    bool ReadVal(int* piVal);
    bool ReadVal(float* pfVal);
    bool WriteVal(int iVal);
    bool WriteVal(float fVal);

    // Virtual, after Read: file classes of the formats may decide the byte
    // order themselves.
    virtual void SetSwap(bool bSwap);
    virtual bool GetSwap() const;

private:
    bool ReadValue4(void* pVal);
    bool WriteValue4(const void* pVal);

    bool m_bSwap;
};

// Stream helpers. Positions and sizes are 64-bit, so files beyond 2 GiB work.
long long KRGetFileSize(FILE* pFile);
bool KRGetFilePos(FILE* pFile, long long* pPosition);
bool KRSetFilePos(FILE* pFile, long long iPosition);
bool KRSetFilePosStart(FILE* pFile);
bool KRSetFilePosEnd(FILE* pFile);
bool KRSetFilePosFromCurrent(FILE* pFile, long long iOffset);
// True when the first 1024 bytes hold a control byte other than TAB, LF, CR,
// or a byte 255. The stream is left at its start.
bool KRCheckBinary(FILE* pFile);
// True when the first 4-byte integer, byte-reversed, lies in [iMin, iMax].
bool KRCheckSwap(FILE* pFile, int iMin, int iMax);
void KRByteSwap(unsigned char* pData, unsigned int uiValueSize, unsigned int uiNumValues);

// Path helpers.
KRString KRGetDirectorySeparator();
KRString KRGetAsNativePath(KRString const& sPath);
bool KRIsRelativePath(KRString const& sPath);
KRString KRGetFilePath(KRString const& sFileName, bool bIncludeSeparator);
KRString KRGetFileName(KRString const& sFileName, bool bIncludeExtension);
KRString KRCombinePathAndFileName(KRString const& sPath, KRString const& sFileName);
KRString KRGetFileExtension(KRString const& sFileName);
bool KRRemoveFileExtension(KRString* psFileName);
void KRReplaceFileExtension(KRString* psFileName, KRString sExtension);
void KRSetFileExtension(KRString* psFileName, KRString sExtension, bool bReplace);
bool KRCompareFileNames(KRString sFileName1, KRString sFileName2);
KRString KRQuoteFileName(KRString sFileName);
KRString KRGetRelativeFilename(KRString const& sFileName, KRString const& sBase);
KRString KRGetAbsoluteFilename(KRString const& sRelativeFileName, KRString const& sBaseFileName);
bool KRFileAccess(wchar_t const* szFileName, KRFileAccessType eType);
// Like KRFileAccess, but a missing file counts as writable when its folder is.
bool KRCheckFileAccess(wchar_t const* szFileName, KRFileAccessType eType);
// Whether the path names a directory (following links).
bool KRIsDirectory(wchar_t const* szPath);
KRString KRGetFileDisplayName(KRString const& sFullPath, KRString const& sBaseDir, int iMaxLength);
