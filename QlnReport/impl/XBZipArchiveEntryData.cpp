// XBZipArchive: entry contents as raw bytes, typed arrays, text, files on
// disk and XML documents. Entries carry no header: the reader knows the
// form. Arrays are 4-byte values stored little-endian on every host.
//
// Reading extracts once, into one buffer of the entry's checked declared
// size (KRZipEntries), and hands that buffer on: a raw read gives it to the
// caller, an XML read parses it where it lies. Writing wraps the caller's
// bytes and the printed XML text without copying them.
#include "impl/XBZipArchive.h"

#include "impl/KROReportText.h"
#include "impl/KROXmlDocument.h"

#include "Foundation/KROFile.h"
#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROUbyteArray.h"
#include "Foundation/KROUtils.h"
#include "KRFx/KROZipEntries.h"

#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Deleter for buffers that ReadDataRaw returns: they come from the C allocator, so the default
// delete of unique_ptr would be undefined behaviour. The readers below take such a buffer into an
// XBZipBuffer at once, so each early return releases it; a null buffer is fine, as unique_ptr then
// skips the deleter.
struct XBZipFreeBuffer
{
    void operator()(void* p) const { std::free(p); }
};
using XBZipBuffer = std::unique_ptr<unsigned char, XBZipFreeBuffer>;

} // namespace

// Looks the entry up, checks its declared size, then lets KRZipEntries::Extract inflate it into a
// new buffer that passes to the caller. Null has two meanings: a failure, or an entry without
// bytes. Only *pbError tells them apart, and it is never set to false here, so the caller must
// initialise it. Both output pointers may be null.
void* XBZipArchive::ReadDataRaw(const KRString& sFilename, unsigned int* pSize, bool* pbError)
{
    if (pSize) *pSize = 0;
    const int iIndex = FindFile(sFilename);
    if (iIndex < 0)
    {
        if (pbError) *pbError = true;
        LogError(zvl::String("Unable to read raw data from '%1', file not found").arg(zvl::String(sFilename)),
                 ZVL_CODE_LOCATION);
        return nullptr;
    }
    // The answer is null for a sound size, otherwise a message text with a place for the entry
    // name. This has to come before Extract, which allocates the declared size.
    if (const char* pszWhy = KRZipEntries::DeclaredSizeProblem(*m_pZipArchive, iIndex))
    {
        if (pbError) *pbError = true;
        LogError(zvl::String(pszWhy).arg(zvl::String(sFilename)), ZVL_CODE_LOCATION);
        return nullptr;
    }
    try
    {
        unsigned char* pBytes = nullptr;
        unsigned int uiNumBytes = 0;
        // A false return stands for a folder entry and leaves the archive open; failures inside
        // the kit arrive as CZipException instead.
        if (!KRZipEntries::Extract(*m_pZipArchive, iIndex, &pBytes, &uiNumBytes))
        {
            if (pbError) *pbError = true;
            LogError(zvl::String("Unable to read raw data from '%1', it is a folder.").arg(zvl::String(sFilename)),
                     ZVL_CODE_LOCATION);
            return nullptr;
        }
        if (pSize) *pSize = uiNumBytes;
        return pBytes;
    }
    catch (const CZipException& e)
    {
        if (pbError) *pbError = true;
        // The archive is closed after this, so further reads and writes fail until ReOpenFile
        // succeeds.
        CloseAfterKitError(e.GetErrorDescription(), "");
        return nullptr;
    }
}

// Shared frame of the four inspection methods below: it does the lookup, the size check and the
// exception handling, and fnCheck does the inspection. Once fnCheck runs, its return value is the
// result. When it is not reached, the caller's outputs keep what was put there beforehand, which
// is why each method sets its defaults before calling this.
template <class TCheck>
bool XBZipArchive::CheckEntry(const KRString& sFilename, TCheck fnCheck)
{
    const int iIndex = FindFile(sFilename);
    if (iIndex < 0)
    {
        LogError(zvl::String("Unable to read raw data from '%1', file not found").arg(zvl::String(sFilename)),
                 ZVL_CODE_LOCATION);
        return false;
    }
    if (const char* pszWhy = KRZipEntries::DeclaredSizeProblem(*m_pZipArchive, iIndex))
    {
        LogError(zvl::String(pszWhy).arg(zvl::String(sFilename)), ZVL_CODE_LOCATION);
        return false;
    }
    try
    {
        return fnCheck(*m_pZipArchive, iIndex);
    }
    catch (const CZipException& e)
    {
        CloseAfterKitError(e.GetErrorDescription(), "");
        return false;
    }
}

// The bool says whether the entry could be looked at, *peHead what was found. *peHead is set to
// PICTURE_NOT_JPEG first, so it has a defined value on failure too; *piWidth and *piHeight get no
// such default here.
bool XBZipArchive::CheckJpegHead(const KRString& sFilename, long long llMaxPixels, KRZipEntries::PictureHead* peHead,
                                 int* piWidth, int* piHeight)
{
    *peHead = KRZipEntries::PICTURE_NOT_JPEG;
    return CheckEntry(sFilename, [&](CZipArchive& archive, int iIndex) {
        *peHead = KRZipEntries::CheckJpegHead(archive, iIndex, llMaxPixels, piWidth, piHeight);
        // True even when the entry is no JPEG, since that is an answer and not a failure.
        return true;
    });
}

// Takes the size from the entry's header in the archive; nothing is inflated. *pullStored stays 0
// on failure.
bool XBZipArchive::GetStoredSize(const KRString& sFilename, unsigned long long* pullStored)
{
    *pullStored = 0;
    return CheckEntry(sFilename, [&](CZipArchive& archive, int iIndex) {
        CZipFileHeader header;
        if (!archive.GetFileInfo(header, iIndex)) return false;
        *pullStored = header.m_uComprSize;
        return true;
    });
}

bool XBZipArchive::MeasureJpegData(const KRString& sFilename, unsigned long long ullAllowance,
                                   KRFxImageJpeg::ScanDataCounter* pCounter, unsigned long long* pullDeclared)
{
    *pullDeclared = 0;
    return CheckEntry(sFilename, [&](CZipArchive& archive, int iIndex) {
        // Here the result of the measurement itself is passed on, so false can come from it as
        // well as from a missing entry or an unsound size.
        return KRZipEntries::MeasureJpegData(archive, iIndex, ullAllowance, pCounter, pullDeclared);
    });
}

// As with CheckJpegHead, the verdict is in *peHead and the bool only tells whether the check ran.
// On a failed lookup the outputs stay at ARCHIVE_NOT_ZIP and 0.
bool XBZipArchive::CheckArchiveHead(const KRString& sFilename, KRZipEntries::ArchiveHead* peHead,
                                    unsigned long long* pullDeclared)
{
    *peHead = KRZipEntries::ARCHIVE_NOT_ZIP;
    *pullDeclared = 0;
    return CheckEntry(sFilename, [&](CZipArchive& archive, int iIndex) {
        *peHead = KRZipEntries::CheckArchiveHead(archive, iIndex, pullDeclared);
        return true;
    });
}

// Common reader of the int and float arrays. TArray needs Free, GetDataPtr and CopyData with
// 4-byte elements. ReadDataRaw logs its own failures; bLogReadError adds a second message naming
// the entry, which the float reader asks for and the int reader does not.
template <class TArray>
bool XBZipArchive::ReadWords(const KRString& sFilename, TArray* pArray, const char* pszNullArray, bool bLogReadError)
{
    if (!pArray)
    {
        LogError(zvl::String(pszNullArray), ZVL_CODE_LOCATION);
        return false;
    }
    unsigned int uiSize = 0;
    bool bError = false;
    XBZipBuffer pBytes(static_cast<unsigned char*>(ReadDataRaw(sFilename, &uiSize, &bError)));
    if (bError)
    {
        if (bLogReadError)
            LogError(zvl::String("Error reading raw data from file '%1'").arg(zvl::String(sFilename)),
                     ZVL_CODE_LOCATION);
        return false;
    }
    // No bytes and no error is a valid empty array, so the old contents of the destination are
    // dropped.
    if (uiSize == 0)
    {
        pArray->Free();
        return true;
    }
    // Bytes after the last whole value are ignored: an entry of 10 bytes gives 10 / 4 = 2 values.
    // The quotient is at most 1073741823, so the cast to int below cannot overflow.
    const unsigned int uiNumWords = uiSize / 4;
    if (uiNumWords == 0) return true;
    // Swapping in place is fine because the buffer belongs to this call alone; CopyData must come
    // after it.
    if (KRIsBigEndian()) KRByteSwap(pBytes.get(), 4, uiNumWords);
    pArray->CopyData(reinterpret_cast<decltype(pArray->GetDataPtr())>(pBytes.get()), static_cast<int>(uiNumWords), 0);
    return true;
}

bool XBZipArchive::ReadDataInt(const KRString& sFilename, KRIntArray* pArray)
{
    return ReadWords(sFilename, pArray, "Pointer to destination array is NULL.", false);
}

bool XBZipArchive::ReadDataFloat(const KRString& sFilename, KRFloatArray* pArray)
{
    return ReadWords(sFilename, pArray, "Pointer to destination float array is NULL", true);
}

// Same course as ReadWords, but for single bytes, so there is no byte order to correct and no
// remainder to drop.
bool XBZipArchive::ReadData(const KRString& sFilename, KRUbyteArray* pArray)
{
    if (!pArray)
    {
        LogError(zvl::String("Pointer to destination unsigned byte array is NULL."), ZVL_CODE_LOCATION);
        return false;
    }
    unsigned int uiSize = 0;
    bool bError = false;
    XBZipBuffer pBytes(static_cast<unsigned char*>(ReadDataRaw(sFilename, &uiSize, &bError)));
    if (bError)
    {
        LogError(zvl::String("Error reading raw data from file '%1'").arg(zvl::String(sFilename)), ZVL_CODE_LOCATION);
        return false;
    }
    // ReadDataRaw returns null for an empty entry as for a failure; bError was tested above, so
    // this one is a valid empty array.
    if (uiSize == 0)
    {
        pArray->Free();
        return true;
    }
    // The byte array counts in int.
    if (uiSize > 2147483647u)
    {
        LogError(zvl::String("Error reading raw data from file '%1'").arg(zvl::String(sFilename)), ZVL_CODE_LOCATION);
        return false;
    }
    pArray->CopyData(pBytes.get(), static_cast<int>(uiSize), 0);
    return true;
}

// Counterpart of WriteDataString, which stores a terminating zero. A stored "abc" is 4 bytes, of
// which 3 are converted; a stored empty string is the single zero byte and gives an empty text.
bool XBZipArchive::ReadDataString(const KRString& sFilename, KRString* pString)
{
    if (!pString)
    {
        LogError(zvl::String("Pointer to destination string is NULL."), ZVL_CODE_LOCATION);
        return false;
    }
    unsigned int uiSize = 0;
    XBZipBuffer pBytes(static_cast<unsigned char*>(ReadDataRaw(sFilename, &uiSize, nullptr)));
    // No error flag is needed, as an entry without any bytes counts as a failure too: it lacks
    // even the terminator. This test also keeps uiSize - 1 below from wrapping around at 0.
    if (!pBytes)
    {
        LogError(zvl::String("Error reading raw data from file '%1'").arg(zvl::String(sFilename)), ZVL_CODE_LOCATION);
        return false;
    }
    // The text ends at its terminator: an entry without one loses its last
    // byte.
    pBytes.get()[uiSize - 1] = 0;
    *pString = KRReportText::FromUtf8(reinterpret_cast<const char*>(pBytes.get()), uiSize - 1);
    return true;
}

// Checks the declared size against the parser's limit, extracts the entry, then parses the
// extracted bytes. The form with backslashes in sShown is for the messages only; lookups use
// sFilename as given.
bool XBZipArchive::ReadXmlFile(const KRString& sFilename, KRXmlDocument* pDoc)
{
    if (!pDoc)
    {
        LogError(zvl::String("Destination Xml Document is NULL"), ZVL_CODE_LOCATION);
        return false;
    }
    KRString sShown = sFilename;
    sShown.Replace(L'/', L'\\');
    // A document beyond the parser's limit is refused before a byte of it
    // is extracted.
    const int iIndex = IsClosed() || sFilename.IsBlank() ? -1 : FindFile(sFilename);
    CZipFileHeader header;
    // Only an excessive size is answered here. When the entry has no index or no header
    // information, the check is skipped and ReadDataRaw below deals with the entry and logs the
    // failure.
    if (iIndex >= 0 && m_pZipArchive->GetFileInfo(header, iIndex) &&
        header.m_uUncomprSize > static_cast<unsigned long long>(zvl::XmlDocument::MAX_DOCUMENT_BYTES))
    {
        LogError(zvl::String("Xml file '%1' declares %2 bytes, more than the %3 an Xml document may hold")
                     .arg(zvl::String(sShown))
                     .arg(static_cast<unsigned long long>(header.m_uUncomprSize))
                     .arg(static_cast<unsigned long long>(zvl::XmlDocument::MAX_DOCUMENT_BYTES)),
                 ZVL_CODE_LOCATION);
        return false;
    }
    unsigned int uiSize = 0;
    XBZipBuffer pBytes(static_cast<unsigned char*>(ReadDataRaw(sFilename, &uiSize, nullptr)));
    // An empty entry ends here as well, so there is at least one byte to look at when the last one
    // is tested.
    if (!pBytes)
    {
        LogError(zvl::String("Could not read Xml file"), ZVL_CODE_LOCATION);
        return false;
    }
    // The text ends after a final '>', else one byte early (a final line
    // break or terminator); it is parsed where it lies.
    const size_t uLength = pBytes.get()[uiSize - 1] == '>' ? uiSize : uiSize - 1;
    // The length is passed along, so the buffer needs no terminator. For "<a/>" and a line break,
    // uiSize is 5 and the last byte is not '>', so 4 bytes are parsed; without the line break,
    // uiSize is 4 and all 4 are.
    if (!pDoc->ParseBytes(reinterpret_cast<const char*>(pBytes.get()), uLength))
    {
        LogError(zvl::String(KRString::MakeFormWide(L"TinyXML error code %d for file '%ls': ", pDoc->ErrorId(),
                                                    ~sShown)) +
                     zvl::String::fromUtf8(pDoc->ErrorText().c_str()),
                 ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// Tests in the order closed, read-only, blank name, and logs just the first that applies. sClosed
// comes as a finished text because WriteXmlFile puts the entry name into it; the other two are
// plain messages.
bool XBZipArchive::CanWrite(const KRString& sFilename, const zvl::String& sClosed, const char* pszReadOnly,
                            const char* pszNoName) const
{
    if (IsClosed())
    {
        LogError(sClosed, ZVL_CODE_LOCATION);
        return false;
    }
    if (m_bReadOnly)
    {
        LogError(zvl::String(pszReadOnly), ZVL_CODE_LOCATION);
        return false;
    }
    if (sFilename.IsBlank())
    {
        LogError(zvl::String(pszNoName), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// Last step of WriteDataRaw and WriteXmlFile. It does not test the archive's state itself: the
// caller must have passed CanWrite. The bytes at pData are wrapped and not copied, so they must
// stay valid and unchanged until this returns.
bool XBZipArchive::AddBytes(const KRString& sFilename, const void* pData, size_t uSize, bool bOverwrite, int iLevel,
                            int iSmartness, int iBufferSize, const char* pszNotAdded)
{
    try
    {
        if (bOverwrite)
        {
            // The old entry has to go first, because the kit refuses a name that is already there.
            // Without bOverwrite nothing is removed and that refusal stands.
            const int iExisting = FindFile(sFilename);
            if (iExisting >= 0) m_pZipArchive->RemoveFile(iExisting);
        }
        // The kit only reads the caller's bytes.
        CZipMemFile memFile;
        // With no bytes the memory file stays unattached and empty, which gives an entry of length
        // 0.
        if (uSize > 0) memFile.Attach(static_cast<unsigned char*>(const_cast<void*>(pData)), uSize, 0);
        // A buffer size of zero or less, which SetArchiveParameters may have left, is replaced by
        // 65536 so that the cast to size_t never sees a negative number.
        if (!m_pZipArchive->AddNewFile(memFile, KRZipEntries::ToStoredName(sFilename), iLevel, iSmartness,
                                       static_cast<size_t>(iBufferSize > 0 ? iBufferSize : 65536)))
        {
            LogError(zvl::String(pszNotAdded).arg(zvl::String(sFilename)), ZVL_CODE_LOCATION);
            return false;
        }
        return true;
    }
    catch (const CZipException& e)
    {
        // Later writes are then turned away by CanWrite, as the archive is closed.
        CloseAfterKitError(e.GetErrorDescription(), "");
        return false;
    }
}

// Base of the typed writers. Data with a size above 0 is added with the archive's compression
// settings. A null pData or a size of 0 makes an empty entry, for which the settings do not
// matter, so fixed ones are passed.
bool XBZipArchive::WriteDataRaw(const KRString& sFilename, const void* pData, unsigned int iSize, bool bOverwrite)
{
    if (!CanWrite(sFilename, zvl::String("Archive is not open."), "File is read only.", "Error file no name."))
        return false;
    if (pData && iSize > 0)
        return AddBytes(sFilename, pData, iSize, bOverwrite, m_iCompressionLevel, m_iSmartness, m_iBufferSize,
                        "Could not add file '%1' to archive");
    return AddBytes(sFilename, nullptr, 0, bOverwrite, -1, 7, 65536, "Could not add empty file '%1' to archive");
}

// Counterpart of ReadWords: three values become an entry of 12 bytes. A count of zero or less
// writes an empty entry, which reads back as an empty array. A failure is logged by the layer
// below and again here with pszFailure.
bool XBZipArchive::WriteWords(const KRString& sFilename, const void* pData, int iNumWords, const char* pszFailure)
{
    const unsigned int uiNumBytes = iNumWords > 0 ? static_cast<unsigned int>(iNumWords) * 4u : 0u;
    // Declared outside the block below because pData may point into it until WriteDataRaw has
    // returned.
    std::vector<unsigned char> swapped;
    if (KRIsBigEndian() && uiNumBytes > 0)
    {
        // The caller's array is const, so the swap is done on a copy; little-endian hosts skip
        // this and write straight from the array.
        swapped.assign(static_cast<const unsigned char*>(pData), static_cast<const unsigned char*>(pData) + uiNumBytes);
        KRByteSwap(swapped.data(), 4, static_cast<unsigned int>(iNumWords));
        pData = swapped.data();
    }
    if (!WriteDataRaw(sFilename, pData, uiNumBytes, false))
    {
        LogError(zvl::String(pszFailure).arg(zvl::String(sFilename)), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// Data is only asked for when there are items; an empty array passes null, which WriteDataRaw
// stores as an empty entry.
bool XBZipArchive::WriteDataInt(const KRString& sFilename, const KRIntArray& values)
{
    return WriteWords(sFilename, values.GetNumItems() > 0 ? values.GetDataPtr() : nullptr, values.GetNumItems(),
                      "Error writing integer data from file '%1'");
}

bool XBZipArchive::WriteDataFloat(const KRString& sFilename, const KRFloatArray& values)
{
    return WriteWords(sFilename, values.GetNumItems() > 0 ? values.GetDataPtr() : nullptr, values.GetNumItems(),
                      "Error writing float data to file '%1'");
}

// Bytes have no order to correct, so this goes directly to WriteDataRaw. As in the other array
// writers, bOverwrite is false and an existing entry is not replaced.
bool XBZipArchive::WriteData(const KRString& sFilename, const KRUbyteArray& values)
{
    const int iNumItems = values.GetNumItems();
    if (!WriteDataRaw(sFilename, iNumItems > 0 ? values.GetDataPtr() : nullptr,
                      iNumItems > 0 ? static_cast<unsigned int>(iNumItems) : 0u, false))
    {
        LogError(zvl::String("Error writing unsigned byte data to file '%1'").arg(zvl::String(sFilename)),
                 ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// Stores UTF-8 and a terminating zero, the form ReadDataString expects: "ab" becomes 3 bytes. The
// entry is therefore never empty, so an empty string can be read back too.
bool XBZipArchive::WriteDataString(const KRString& sFilename, const KRString& sText)
{
    bool bConverted = true;
    const std::string sBytes = KRReportText::ToUtf8(sText, &bConverted);
    if (!bConverted)
    {
        // A text that cannot be converted still leaves an entry, holding the terminator alone,
        // which reads back as an empty string. The result is false all the same, so a caller
        // cannot take false to mean that the name is still free.
        const unsigned char ubZero = 0;
        if (!WriteDataRaw(sFilename, &ubZero, 1, false))
        {
            LogError(zvl::String("Error writing empty replacement to file '%1'").arg(zvl::String(sFilename)),
                     ZVL_CODE_LOCATION);
            return false;
        }
        LogError(zvl::String("Conversion of input string '%1' to UTF8 failed").arg(zvl::String(sText)),
                 ZVL_CODE_LOCATION);
        return false;
    }
    // The text with its terminating zero byte.
    if (!WriteDataRaw(sFilename, sBytes.c_str(), static_cast<unsigned int>(sBytes.size() + 1), false))
    {
        LogError(zvl::String("Error writing string data to file '%1'").arg(zvl::String(sFilename)), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// The kit opens and reads the input file itself, so its contents do not pass through a buffer
// here. There is no overwrite option and no earlier entry is removed.
bool XBZipArchive::WriteFile(const KRString& sFilename, const KRString& sInputFile)
{
    if (!CanWrite(sFilename, zvl::String("Archive is not open"), "File is read only", "Error file no name"))
        return false;
    // Tested before the kit is involved, so a missing input file is logged by name and the archive
    // stays open.
    if (!KRFileAccess(~sInputFile, KR_ACCESS_EXIST))
    {
        LogError(zvl::String("Input file '%1' not found").arg(zvl::String(sInputFile)), ZVL_CODE_LOCATION);
        return false;
    }
    try
    {
        if (!m_pZipArchive->AddNewFile(KRReportText::ToUtf8(sInputFile), KRZipEntries::ToStoredName(sFilename),
                                       m_iCompressionLevel, m_iSmartness,
                                       static_cast<size_t>(m_iBufferSize > 0 ? m_iBufferSize : 65536)))
        {
            LogError(zvl::String("Could not add file '%1' to archive").arg(zvl::String(sFilename)), ZVL_CODE_LOCATION);
            return false;
        }
        return true;
    }
    catch (const CZipException& e)
    {
        CloseAfterKitError(e.GetErrorDescription(), "");
        return false;
    }
}

// Passes an empty list, so the document is printed without any inserted texts.
bool XBZipArchive::WriteXmlFile(const KRString& sFilename, const KRXmlDocument& doc, bool bOverwrite)
{
    return WriteXmlFile(sFilename, doc, KRXmlPrintedChildrenList(), bOverwrite);
}

bool XBZipArchive::WriteXmlFile(const KRString& sFilename, const KRXmlDocument& doc,
                                const KRXmlPrintedChildrenList& aPrinted, bool bOverwrite)
{
    if (!CanWrite(sFilename,
                  zvl::String("Cannot write Xml file '%1', archive is not open").arg(zvl::String(sFilename)),
                  "File read only", "Error file no name"))
        return false;
    // Done before printing, so that a refused document costs no printing and the archive stays
    // open. With bOverwrite the old entry is left to AddBytes, which removes it just before adding
    // the new one.
    if (!bOverwrite && FindFile(sFilename) >= 0)
    {
        LogError(zvl::String("Xml file '%1' exists in archive, and overwrite flag is not set").arg(zvl::String(sFilename)),
                 ZVL_CODE_LOCATION);
        return false;
    }
    // This string must outlive the AddBytes call, which works on its bytes directly. Its size is
    // passed without a terminator, unlike in WriteDataString; ReadXmlFile allows for both endings.
    const std::string sText = doc.PrintCompact(aPrinted);
    return AddBytes(sFilename, sText.data(), sText.size(), bOverwrite, m_iCompressionLevel, m_iSmartness,
                    m_iBufferSize, "Could not write Xml file '%1' to archive");
}
