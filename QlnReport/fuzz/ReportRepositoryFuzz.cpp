// Fuzz harness of the repository file as a host meets it: the input is
// written to a file and loaded as a repository (index, pictures, KRFx
// models, tables, field values), then opened as an archive in memory and
// every entry read raw, as text and as an XML document. When a read closes
// the archive (a damaged entry), it is opened again and the walk goes on.
//
// Assertions continue, as in a host that does not stop on them: the code
// after every assertion that file data can reach must stay memory-safe.
// With KRF_FUZZ_THROW_ON_ASSERT set they throw, with KRF_FUZZ_DEFAULT_ASSERT
// the process keeps its default action (a report and abort).

#include "KRFFuzzFiles.h"

#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "impl/KROXmlDocument.h"
#include "impl/XBZipArchive.h"
#include "impl/XBZipMemFile.h"

#include "Foundation/KROStringArray.h"

#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void ReportFuzzSetupOnce()
{
    static const bool s_bSetup = [] {
        krffuzz::Setup();
        for (const char* pszName : {"qln.comp.Report", "qln.zvl.unstruct.krfx"})
            zvl::LogManager::instance()->logger(zvl::String(pszName))->setLevel(0);
        return true;
    }();
    (void)s_bSetup;
}

void ReportFuzzRepository(const std::vector<uint8_t>& bytes)
{
    const std::string path = krffuzz::TempPath("report-fuzz.rep");
    if (!krffuzz::WriteFile(path, bytes)) return;
    qln::PtrRef<qln::rep::Repository> repository(new qln::rep::Repository());
    if (repository->loadRepository(qln::Str(path)))
    {
        // Touch what the load made, as a report would.
        for (size_t i = 0; i < repository->snapshotCount(); ++i)
        {
            const qln::rep::Snapshot* snapshot = repository->snapshot(i);
            (void)snapshot->expandedDescription();
            if (const qln::rep::Table* table = snapshot->table())
                (void)table->value(table->rowCount() > 0 ? table->rowCount() - 1 : 0, 0);
        }
    }
    std::remove(path.c_str());
}

void ReportFuzzEntries(std::vector<uint8_t>& bytes)
{
    XBZipMemFile memFile;
    memFile.SetData(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()));
    XBZipArchive archive;
    if (!archive.Open(&memFile, XB_ZIP_OPEN_READ_ONLY)) return;
    KRStringArray asNames;
    if (!archive.FindFiles(KRString(L""), true, &asNames)) return;
    for (int i = 0; i < asNames.GetNumItems() && i < 64; ++i)
    {
        const KRString& sName = asNames.Get(i);
        unsigned int uiSize = 0;
        bool bError = false;
        std::free(archive.ReadDataRaw(sName, &uiSize, &bError));
        if (archive.IsClosed() && !archive.ReOpenFile()) return;
        KRString sText;
        (void)archive.ReadDataString(sName, &sText);
        if (archive.IsClosed() && !archive.ReOpenFile()) return;
        KRXmlDocument doc;
        if (archive.ReadXmlFile(sName, &doc))
        {
            const KRXmlElement* root = doc.GetRootElement();
            if (root) (void)root->GetSubChildElement(root, KRString(L"Value0"));
        }
        if (archive.IsClosed() && !archive.ReOpenFile()) return;
    }
    archive.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReportFuzzSetupOnce();
    std::vector<uint8_t> bytes(data, data + size);
    ReportFuzzRepository(bytes);
    ReportFuzzEntries(bytes);
    return 0;
}
