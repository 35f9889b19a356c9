// KRFxAccess: password and integrity digest. The digest is MD5 over the
// uncompressed, decrypted bytes of every entry in a database or case folder,
// in archive order, followed by the kit's fixed text; it is stored as text in
// the main document, which lies outside those folders.
#include "KRFx/KROKRFxAccess.h"

#include "KRFx/KRODigitalSignature.h"
#include "Foundation/KROZvlConvertApi.h"

#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipFileHeader.h"
#include "ZipMemFile.h"
#include "ZipPathComponent.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <cstring>

namespace {

// Whether a stored name's folder begins with "DATABASE" or "CASE", in any
// case.
bool KRFxIsDigestedFolder(const std::string& sStoredName)
{
    // The test is a prefix match on the whole folder path: "Database/a" and "case_2/sub/b" both
    // count, while a name without a folder, such as "KRF.xml", is shorter than either word and
    // does not.
    const std::string sFolder = CZipPathComponent(sStoredName).GetFilePath();
    auto startsWithNoCase = [&sFolder](const char* pszWord) {
        const size_t uLength = std::strlen(pszWord);
        if (sFolder.size() < uLength) return false;
        for (size_t i = 0; i < uLength; ++i)
        {
            char c = sFolder[i];
            // Only the folder's letters are raised, so the words passed in must be upper case. 'd'
            // (100) becomes 100 - 97 + 65 = 68, 'D'; bytes outside a-z stay as they are, whatever
            // the locale.
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != pszWord[i]) return false;
        }
        return true;
    };
    return startsWithNoCase("DATABASE") || startsWithNoCase("CASE");
}

} // namespace

bool KRFxAccess::CreateDigitalSignature(KRString* psSignature)
{
    return ComputeDigest(psSignature, true);
}

// Writes *psSignature only once every selected entry has been digested; after any failure it holds
// what the caller put there. bCloseOnKitError is handed on for exceptions alone: an extraction
// that merely returns false is logged and nothing is closed here.
bool KRFxAccess::ComputeDigest(KRString* psSignature, bool bCloseOnKitError)
{
    ZVL_ASSERT_RETURN(psSignature, false);
    KRODigitalSignature signature;
    signature.Init();
    // One buffer serves every entry; it keeps the room of the largest.
    CZipMemFile memFile(1024);
    const int iCount = m_pZipArchive->GetCount();
    for (int i = 0; i < iCount; ++i)
    {
        CZipFileHeader header;
        if (!m_pZipArchive->GetFileInfo(header, i) || !KRFxIsDigestedFolder(header.GetFileName())) continue;
        // The name serves the size check; extraction goes by index, so two entries of the same
        // name are both digested.
        const KRString sName = KRZvlConvertApi::toKRString(zvl::String::fromUtf8(header.GetFileName().c_str()));
        // Must come before the extraction, which sizes its buffer from the declared size.
        if (!CheckDeclaredSize(i, sName, LOG_ERRORS))
        {
            LogError(zvl::String("Error extracting file."), ZVL_CODE_LOCATION);
            return false;
        }
        try
        {
            // Length and position both go back to zero: when a 200-byte entry follows one of 500
            // bytes, exactly 200 bytes must reach the digest, without the tail of the entry
            // before.
            memFile.SetLength(0);
            memFile.Seek(0);
            if (!m_pZipArchive->ExtractFile(i, memFile, ExtractionBufferSize(header.m_uUncomprSize)))
            {
                LogError(zvl::String("Error extracting file."), ZVL_CODE_LOCATION);
                return false;
            }
        }
        catch (const CZipException& e)
        {
            CloseAfterKitError(e.GetErrorDescription(), "", true, bCloseOnKitError);
            return false;
        }
        signature.UpdateSignature(memFile.GetData(), static_cast<unsigned int>(memFile.GetLength()));
    }
    *psSignature = signature.GetSignature();
    return true;
}

// Null stands for a missing FileInfo as well as for a missing child.
zvl::XmlElement* KRFxAccess::GetSignatureElement(zvl::XmlDocument* pMainDoc, const zvl::String& sName)
{
    zvl::XmlElement* pFileInfo = GetMainChild(pMainDoc, "FileInfo");
    return pFileInfo ? pFileInfo->firstChildElement(sName) : nullptr;
}

bool KRFxAccess::StoreDigitalSignature(const KRString& sSignature)
{
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    // The change is made on a copy read here, so each early return below leaves the stored
    // document as it was.
    if (!ReadAndValidateMainDocumentFile(doc.p())) return false;
    ZVL_ASSERT_RETURN(doc->getRootElement(zvl::String("KRF")), false);
    zvl::XmlElement* pFileInfo = GetMainChild(doc.p(), "FileInfo");
    if (!pFileInfo)
    {
        LogError(zvl::String("No <FileInfo> present"), ZVL_CODE_LOCATION);
        return false;
    }
    // An element already there is reused, so storing again replaces the text instead of adding a
    // second element.
    zvl::XmlElement* pElement = pFileInfo->firstChildElement(zvl::String("DigitalSignature"));
    if (!pElement) pElement = pFileInfo->addChildElement(zvl::String("DigitalSignature"), zvl::String());
    pElement->setValueText(KRZvlConvertApi::toString(sSignature));
    if (!WriteMainDocumentFile(*doc))
    {
        LogError(zvl::String("Could not write main document with new digital signature."), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

// False means that there is no main document. A missing element still gives true, with the text as
// reset here. psSignature may be null.
bool KRFxAccess::GetDigitalSignature(KRString* psSignature)
{
    if (psSignature) *psSignature = KRString(L"");
    const zvl::XmlDocument* pDoc = MainDocument();
    if (!pDoc) return false;
    const zvl::XmlElement* pFileInfo = GetMainChild(pDoc, "FileInfo");
    const zvl::XmlElement* pElement =
        pFileInfo ? pFileInfo->firstChildElement(zvl::String("DigitalSignature")) : nullptr;
    if (pElement && psSignature) *psSignature = KRZvlConvertApi::toKRString(pElement->valueText());
    return true;
}

// False covers a mismatch and a failure of either step; a kit exception while digesting also asks
// for the archive to be closed.
bool KRFxAccess::ValidateDigitalSignature()
{
    KRString sComputed;
    if (!CreateDigitalSignature(&sComputed)) return false;
    KRString sStored;
    if (!GetDigitalSignature(&sStored)) return false;
    return sComputed == sStored;
}

void KRFxAccess::SetCreateSignatureOnClose(bool bCreate)
{
    m_bCreateSignatureOnClose = bCreate;
}

bool KRFxAccess::SetPassword(const KRString& sPassword)
{
    if (IsClosed())
    {
        LogError(zvl::String("Cannot set password, file is closed"), ZVL_CODE_LOCATION);
        return false;
    }
    if (!m_pZipArchive->SetEncryptionMethod(CZipArchive::encWinZipAes256))
    {
        LogError(zvl::String("Failed to set archive encryption method"), ZVL_CODE_LOCATION);
        return false;
    }
    // The key depends on the password's bytes, so the encoding must stay the same: "ü" is two
    // bytes in UTF-8 but one in Latin-1.
    if (!m_pZipArchive->SetPassword(KRZvlConvertApi::toUtf8StdString(sPassword)))
    {
        LogError(zvl::String("Failed to set password on file"), ZVL_CODE_LOCATION);
        return false;
    }
    return true;
}

bool KRFxAccess::IsPasswordValid()
{
    if (IsClosed()) return false;
    // A main document already held counts as proof. Otherwise KRF.xml is read as a trial, without
    // messages, and the result is dropped.
    if (m_mainDoc.notNull()) return true;
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    return InternalReadXmlFile(KRString(L"KRF.xml"), SILENT, doc.p());
}

// Not the opposite of IsPasswordValid: both are false when the archive is closed or KRF.xml is
// missing.
bool KRFxAccess::IsPasswordRefused()
{
    if (IsClosed()) return false;
    const int iIndex = InternalFindFile(KRString(L"KRF.xml"), SILENT);
    return iIndex >= 0 && m_pZipArchive->IsPasswordRefused(iIndex);
}

bool KRFxAccess::IsEncrypted() const
{
    if (IsClosed()) return false;
    const int iCount = m_pZipArchive->GetCount();
    for (int i = 0; i < iCount; ++i)
    {
        CZipFileHeader header;
        // One encrypted entry is enough. Only headers are looked at, so no password is needed.
        if (m_pZipArchive->GetFileInfo(header, i) && header.IsEncrypted()) return true;
    }
    return false;
}
