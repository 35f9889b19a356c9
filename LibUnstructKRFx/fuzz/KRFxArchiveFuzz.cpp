// Fuzz harness of KRFx archive access over whole archives in memory, as a
// reader meets them: the input is opened read-only as a memory archive with
// the seeds' password set, its details are asked for, its folders and files
// listed, every entry read raw and as XML, the main document queried (export
// date, display-model flag, databases and cases by index and by ID, folder
// numbering), the digest computed and validated, and the password tested.
// The same bytes then go through the grid API's file browser as a memory
// file: its case, file-fact and user-file reads.
// When a read closes the archive (a damaged or wrongly encrypted entry), it
// is opened again and the walk goes on with the next entry.
//
// Assertions continue, as in a host that does not stop on them: the code
// after every assertion that archive data can reach must stay memory-safe.
// With KRF_FUZZ_THROW_ON_ASSERT set in the environment they throw instead.
//
// The harness drops the results of the calls it drives (cast to void): on
// hostile input any of them may fail, and what is looked for is a crash, a
// leak or a failed assertion, not an answer.

#include "KRFxFuzzInput.h"

#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxInfoCase.h"
#include "KRFx/KROKRFxInfoDatabase.h"
#include "KRFx/KROKRFxZipMemFile.h"
#include "KRFx/KROKRFxZipRawData.h"
#include "Foundation/KROStringArray.h"
#include "Foundation/KROUtils.h"

#include "qlnUgKRFxFileBrowser.h"
#include "qlnUgKRFxMemoryFile.h"

#include "qlnPropertySet.h"
#include "qlnPtrRef.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlRef.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"

#include <cstdint>
#include <vector>

namespace {

// The password the seed writer encrypts with.
const wchar_t* const KRFX_FUZZ_PASSWORD = L"fuzz";

bool KRFxFuzzOpen(KRFxAccess& access, const KRFxZipMemFile* pMemFile)
{
    if (!access.Open(pMemFile, KR_ZIP_OPEN_READ_ONLY)) return false;
    static_cast<void>(access.SetPassword(KRString(KRFX_FUZZ_PASSWORD)));
    return true;
}

void KRFxFuzzMainDocument(KRFxAccess& access)
{
    KRSystemTime time;
    bool bValid = false;
    static_cast<void>(access.GetExportDate(&time, &bValid));
    bool bDisplayOnly = false;
    static_cast<void>(access.IsDisplayModelOnly(&bDisplayOnly));
    int iNumDatabases = 0;
    if (access.GetNumDatabases(&iNumDatabases))
    {
        for (int i = 0; i < iNumDatabases && i < 8; ++i)
        {
            KRFxInfoDatabase info;
            if (access.GetDatabase(i, &info)) static_cast<void>(access.GetDatabaseByID(info.m_iID, &info));
        }
    }
    int iNumCases = 0;
    if (access.GetNumCases(&iNumCases))
    {
        // One past the end too: that lookup must fail cleanly.
        for (int i = 0; i <= iNumCases && i < 8; ++i)
        {
            KRFxInfoCase info;
            if (access.GetCase(i, &info)) static_cast<void>(access.GetCaseByID(info.m_iID, &info));
        }
    }
    access.GetNextFolderIdx(KRString(L""), KRString(L"Database"));
    access.GetNextFolderIdx(KRString(L""), KRString(L"Case"));
}

// The browser's reads over the bytes as a memory file.
void KRFxFuzzBrowser(std::vector<unsigned char>& bytes)
{
    qln::PtrRef<qln::ug::KRFxMemoryFile> memory = new qln::ug::KRFxMemoryFile;
    memory->setFromRawData(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    qln::ug::KRFxFileBrowser browser;
    if (!browser.initialize(memory.p())) return;
    const size_t count = browser.caseCount();
    for (size_t i = 0; i < count && i < 8; ++i)
    {
        browser.caseName(i);
        browser.caseDescriptionHtml(i);
        browser.caseSnapshot(i);
        browser.caseIndex(browser.caseId(i));
    }
    browser.isPasswordValid();
    qln::PtrRef<qln::PropertySet> info = new qln::PropertySet("info");
    browser.fileInfo(info.p());
    browser.isLegacyFile();
    const size_t userFiles = browser.userTextFileCount();
    for (size_t i = 0; i < userFiles && i < 16; ++i)
    {
        browser.userTextFileName(i);
        browser.userTextFileContent(i);
    }
    browser.readTextFile("UserData/notes.txt");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    krfxfuzz::SetupOnce();
    std::vector<unsigned char> bytes(data, data + size);
    KRFxFuzzBrowser(bytes);
    zvl::ref<KRFxZipMemFile> memFile = krfxfuzz::MemFileOver(bytes);
    KRFxAccess access;
    if (!KRFxFuzzOpen(access, memFile.p())) return 0;

    bool bCompressed = false, bSigned = false, bEncrypted = false, bBinary = false;
    access.GetFileDetails(&bCompressed, &bSigned, &bEncrypted, &bBinary);
    static_cast<void>(access.IsEncrypted());
    KRStringArray asFolders;
    access.FindSubFolders(KRString(L""), true, &asFolders);
    KRStringArray asFiles;
    static_cast<void>(access.FindFiles(KRString(L""), true, &asFiles));
    for (int i = 0; i < asFiles.GetNumItems() && i < 64; ++i)
    {
        KRString sFolder;
        static_cast<void>(access.GetInternalFilePath(i, sFolder));
        KRFxZipRawData raw;
        static_cast<void>(access.InternalReadDataRaw(asFiles.Get(i), KRFxAccess::SILENT, &raw));
        if (access.IsClosed() && !KRFxFuzzOpen(access, memFile.p())) return 0;
        zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
        static_cast<void>(access.ReadXmlFile(asFiles.Get(i), doc.p()));
        if (access.IsClosed() && !KRFxFuzzOpen(access, memFile.p())) return 0;
    }
    KRFxFuzzMainDocument(access);
    if (access.IsClosed() && !KRFxFuzzOpen(access, memFile.p())) return 0;
    static_cast<void>(access.ValidateDigitalSignature());
    if (access.IsClosed() && !KRFxFuzzOpen(access, memFile.p())) return 0;
    static_cast<void>(access.IsPasswordValid());
    static_cast<void>(access.Close());
    return 0;
}
