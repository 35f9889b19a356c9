// KRFxAccess: raw entries, the bytes under every XML document, data entry and
// digest. Reading allocates once, for the declared size, and never more: the
// declared size is first checked against what the byte count can hold and
// what the entry's compressed bytes can produce (deflate expands at most
// 1032 to 1), and the kit stops at the declared size.
#include "KRFx/KROKRFxAccess.h"

#include "KRFx/KROKRFxZipRawData.h"
#include "Foundation/KROZvlConvertApi.h"

#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

// A null from DeclaredSizeProblem means the size is plausible; any other result is the message
// text, whose %1 takes the entry name. In silent mode the entry is refused just the same, only
// without a log line.
bool KRFxAccess::CheckDeclaredSize(int iIndex, const KRString& sFileName, LogMode eLogMode)
{
    const char* pszWhy = KRZipEntries::DeclaredSizeProblem(*m_pZipArchive, iIndex);
    if (!pszWhy) return true;
    if (eLogMode == LOG_ERRORS)
        LogError(zvl::String(pszWhy).arg(KRZvlConvertApi::toString(sFileName)), ZVL_CODE_LOCATION);
    return false;
}

bool KRFxAccess::ReadDataRaw(const KRString& sFileName, KRFxZipRawData* pData)
{
    return InternalReadDataRaw(sFileName, LOG_ERRORS, pData);
}

bool KRFxAccess::InternalReadDataRaw(const KRString& sFileName, LogMode eLogMode, KRFxZipRawData* pData)
{
    return ReadDataRawAtMost(sFileName, eLogMode, MAX_ENTRY_BYTES, nullptr, pData);
}

// Common path of both raw readers: find the entry, check its declared size, apply the caller's
// limit, and only then call fnExtract with the index and that size. pszTooLarge may be null; an
// entry over the limit then fails without a message from this check.
template <class TExtract>
bool KRFxAccess::ReadCheckedEntry(const KRString& sFileName, LogMode eLogMode, unsigned long long ullMaxBytes,
                                  const char* pszTooLarge, TExtract fnExtract)
{
    const int iIndex = InternalFindFile(sFileName, eLogMode);
    if (iIndex < 0)
    {
        if (eLogMode == LOG_ERRORS)
            LogError(zvl::String("Unable to read raw data from '%1', file not found.")
                         .arg(KRZvlConvertApi::toString(sFileName)),
                     ZVL_CODE_LOCATION);
        return false;
    }
    if (!CheckDeclaredSize(iIndex, sFileName, eLogMode)) return false;
    try
    {
        CZipFileHeader header;
        // The limit is inclusive: with ullMaxBytes of 1000 an entry declaring 1000 bytes goes on,
        // one declaring 1001 is refused. The message gets name, declared size and limit in that
        // order, so a caller's text must use %1, %2 and %3 accordingly.
        m_pZipArchive->GetFileInfo(header, iIndex);
        // Refused before a byte is extracted.
        if (header.m_uUncomprSize > ullMaxBytes)
        {
            if (eLogMode == LOG_ERRORS && pszTooLarge)
                LogError(zvl::String(pszTooLarge)
                             .arg(KRZvlConvertApi::toString(sFileName))
                             .arg(static_cast<unsigned long long>(header.m_uUncomprSize))
                             .arg(ullMaxBytes),
                         ZVL_CODE_LOCATION);
            return false;
        }
        if (!fnExtract(iIndex, header.m_uUncomprSize))
        {
            if (eLogMode == LOG_ERRORS)
                LogError(zvl::String("Unable to read raw data from '%1', it is a folder.")
                             .arg(KRZvlConvertApi::toString(sFileName)),
                         ZVL_CODE_LOCATION);
            return false;
        }
        return true;
    }
    catch (const CZipException& e)
    {
        // Exceptions of the kit from GetFileInfo or from inside fnExtract both end here, so
        // neither lambda needs its own handler. The silent mode is passed on through the last
        // argument.
        CloseAfterKitError(e.GetErrorDescription(), "", eLogMode == LOG_ERRORS);
        return false;
    }
}

bool KRFxAccess::ReadDataRawAtMost(const KRString& sFileName, LogMode eLogMode, unsigned long long ullMaxBytes,
                                   const char* pszTooLarge, KRFxZipRawData* pData)
{
    // Checked before the lookup, because the shared path dereferences m_pZipArchive without
    // testing it.
    ZVL_ASSERT_RETURN(m_pZipArchive && pData, false);
    // The declared size is ignored here since Extract reports the buffer and its byte count
    // itself. pData is touched only after Extract succeeds, so a failed read leaves its earlier
    // payload in place.
    return ReadCheckedEntry(sFileName, eLogMode, ullMaxBytes, pszTooLarge, [&](int iIndex, unsigned long long) {
        unsigned char* pBuffer = nullptr;
        unsigned int uiNumBytes = 0;
        if (!KRZipEntries::Extract(*m_pZipArchive, iIndex, &pBuffer, &uiNumBytes)) return false;
        // The buffer is handed over to pData; nothing in this function frees it.
        pData->SetPayload(pBuffer, uiNumBytes);
        return true;
    });
}

// Reads an entry without one buffer for the whole of it: fnSize hears the declared size once, then
// fnPiece is handed to the kit to receive the data. pContext is passed through untouched and is
// not checked, so it may be null if the callbacks allow it.
bool KRFxAccess::ReadDataRawPieces(const KRString& sFileName, bool (*fnSize)(void*, size_t),
                                   bool (*fnPiece)(void*, const unsigned char*, size_t, size_t), void* pContext)
{
    ZVL_ASSERT_RETURN(m_pZipArchive && fnSize && fnPiece, false);
    return ReadCheckedEntry(sFileName, LOG_ERRORS, MAX_ENTRY_BYTES, nullptr,
                            [&](int iIndex, unsigned long long ullSize) {
                                // The order matters: fnSize can prepare its target before the
                                // first piece comes, and when it returns false nothing is
                                // extracted.
                                return fnSize(pContext, static_cast<size_t>(ullSize)) &&
                                       m_pZipArchive->ExtractFileTo(iIndex, ExtractionBufferSize(ullSize), fnPiece,
                                                                    pContext);
                            });
}

// An open, writable archive and a file name; otherwise logs why not, with
// the caller's text for a closed archive.
bool KRFxAccess::CanWriteEntry(const KRString& sFileName, const zvl::String& sNotOpenMessage)
{
    // The tests run from archive to name and stop at the first failure, so one refused write logs
    // one reason.
    if (IsClosed())
    {
        LogError(sNotOpenMessage, ZVL_CODE_LOCATION);
        return false;
    }
    if (m_bReadOnly)
    {
        LogError(zvl::String("The file is read only."), ZVL_CODE_LOCATION);
        return false;
    }
    if (sFileName.IsBlank())
    {
        LogError(zvl::String("No filename specified."), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxAccess::WriteDataRaw(const KRString& sFileName, const void* pData, unsigned int uiNumBytes, bool bReplace)
{
    if (!CanWriteEntry(sFileName, zvl::String("Archive is not open."))) return false;
    const zvl::String sName = KRZvlConvertApi::toString(sFileName);
    // Done before the archive changes, so it takes effect even when adding the entry fails further
    // down.
    ForgetIfMainDocument(sFileName);
    try
    {
        CZipMemFile memFile;
        // A null pointer or a count of zero both lead to the branch for an empty entry, which uses
        // fixed settings in place of the compression, smartness and buffer members.
        if (pData && uiNumBytes > 0)
        {
            // Either the caller's flag or the object's own setting is enough to replace; with
            // neither, no existing entry is looked for.
            if (bReplace || m_bReplaceExisting)
            {
                // Searched silently, because finding nothing is the normal case for a new entry
                // and no error.
                const int iExisting = InternalFindFile(sFileName, SILENT);
                if (iExisting >= 0) m_pZipArchive->RemoveFile(iExisting);
            }
            // The kit only reads the caller's bytes.
            memFile.Attach(static_cast<unsigned char*>(const_cast<void*>(pData)), uiNumBytes, 0);
            // A buffer size of zero or less falls back to 65536, so the cast to size_t never sees
            // a negative number.
            if (!m_pZipArchive->AddNewFile(memFile, ToStoredName(sFileName), m_iCompressionLevel, m_iSmartness,
                                           static_cast<size_t>(m_iBufferSize > 0 ? m_iBufferSize : 65536)))
            {
                LogError(zvl::String("Could not add file '%1' to archive").arg(sName), ZVL_CODE_LOCATION);
                return false;
            }
        }
        else if (!m_pZipArchive->AddNewFile(memFile, ToStoredName(sFileName), -1, 7, 65536))
        {
            LogError(zvl::String("Could not add empty file '%1' to archive").arg(sName), ZVL_CODE_LOCATION);
            return false;
        }
        return true;
    }
    catch (const CZipException& e)
    {
        // Writing has no silent mode, so the error is always to be logged.
        CloseAfterKitError(e.GetErrorDescription(), "", true);
        return false;
    }
}
