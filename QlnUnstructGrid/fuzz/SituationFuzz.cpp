// Fuzz harness of the situation readers, as a host meets situation files:
// the input is written as an archive file and read with readArchiveFile;
// when it opens as a zip, its entries with plain names are also written
// into a fresh folder, which is read with readFolder. Every situation read
// is applied to a fresh small model and view over one memory data source.
// The archive's situation document, when the direct reading of its text
// takes it, is also parsed and read from its tree: the two readings must
// give the same situation.
//
// Assertions continue, as in a host that does not stop on them: the code
// after every assertion that file data can reach must stay memory-safe.

#include "KRFFuzzFiles.h"

#include "Situations/qlnUgSituationIo_p.h"

#include "qlnUgDataSourceMemory.h"
#include "qlnUgSituation.h"
#include "qlnUgSituationIo.h"
#include "qlnUgUnstructGridModel.h"

#include "Foundation/KROStringArray.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxZipRawData.h"

#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"
#include "qlnVisView.h"

#include "zvlArray.h"
#include "zvlXmlDocument.h"

#include "zvlFileSystem.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

qln::ug::DataSourceMemory* SituationFuzzSource()
{
    static const qln::PtrRef<qln::ug::DataSourceMemory> s_source = [] {
        krffuzz::Setup();
        for (const char* name : {"qln.comp.UnstructGrid", "qln.comp.app", "qln.zvl.unstruct.krfx"})
            zvl::LogManager::instance()->logger(zvl::String(name))->setLevel(0);
        return qln::PtrRef<qln::ug::DataSourceMemory>(new qln::ug::DataSourceMemory(1, 1));
    }();
    return s_source.p();
}

void SituationFuzzApply(const qln::ug::Situation& situation)
{
    qln::PtrRef<qln::ug::UnstructGridModel> model = new qln::ug::UnstructGridModel;
    model->setDataSource(SituationFuzzSource());
    situation.updateModel(model.p());
    qln::PtrRef<qln::vis::View> view = new qln::vis::View;
    situation.updateView(view.p());
}

bool SituationFuzzPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// The archive's entries of plain names in a fresh folder; false when the
// input does not open as a zip.
bool SituationFuzzFolder(const std::string& archive, const std::string& folder)
{
    KRFxAccess access;
    if (!access.Open(KRString(archive.c_str()), KR_ZIP_OPEN_READ_ONLY)) return false;
    static_cast<void>(zvl::FileSystem::deleteDirectoryRecursive(zvl::String(folder.c_str())));
    static_cast<void>(zvl::FileSystem::createDirectory(zvl::String(folder.c_str())));
    KRStringArray names;
    // A listing that fails leaves no names, and the folder stays empty.
    static_cast<void>(access.FindFiles(KRString(L""), true, &names));
    for (int i = 0; i < names.GetNumItems() && i < 64; ++i)
    {
        const std::string name = KRZvlConvertApi::toUtf8StdString(names.Get(i));
        if (!SituationFuzzPlainName(name)) continue;
        KRFxZipRawData raw;
        if (!access.InternalReadDataRaw(names.Get(i), KRFxAccess::SILENT, &raw)) continue;
        const uint8_t* bytes = static_cast<const uint8_t*>(raw.DataPtr());
        krffuzz::WriteFile(folder + "/" + name, std::vector<uint8_t>(bytes, bytes + raw.NumBytes()));
        if (access.IsClosed()) break;
    }
    return true;
}

bool SituationFuzzSameSets(const qln::PropertySetCollection* a, const qln::PropertySetCollection* b)
{
    const size_t count = a ? a->count() : 0;
    if (count != (b ? b->count() : 0)) return false;
    for (size_t i = 0; i < count; ++i)
    {
        const qln::PropertySet* x = a->propertySet(i);
        const qln::PropertySet* y = b->propertySet(i);
        if (x->classType() != y->classType() || x->allKeys() != y->allKeys() || x->allValues() != y->allValues())
            return false;
    }
    return true;
}

// The situation document's text read directly and through its tree.
void SituationFuzzCompareReadings(const std::string& archive)
{
    KRFxAccess access;
    if (!access.Open(KRString(archive.c_str()), KR_ZIP_OPEN_READ_ONLY)) return;
    KRFxZipRawData raw;
    if (!access.InternalReadDataRaw(KRString("Situation.xml"), KRFxAccess::SILENT, &raw)) return;
    const char* text = static_cast<const char*>(raw.DataPtr());
    qln::PtrRef<qln::ug::Situation> direct = new qln::ug::Situation;
    if (!qln::ug::SituationIoPrivate::readBodyText(text, raw.NumBytes(), direct.p())) return;
    std::string bytes(text, raw.NumBytes());
    bytes.push_back('\0');
    zvl::ref<zvl::XmlDocument> document = zvl::XmlDocument::create();
    const zvl::Array<unsigned char> data(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    qln::PtrRef<qln::ug::Situation> tree = new qln::ug::Situation;
    const bool read = document->setFromRawData(data) && qln::ug::SituationIoPrivate::readBody(document.p(), tree.p());
    if (!read || direct->name() != tree->name() || direct->description() != tree->description() ||
        direct->date() != tree->date() || direct->sourceModelFile() != tree->sourceModelFile() ||
        direct->allUserData() != tree->allUserData() ||
        !SituationFuzzSameSets(direct->propertyCollection(), tree->propertyCollection()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SituationFuzzSource();
    const std::string archive = krffuzz::TempPath("situation-fuzz.zip");
    const std::string folder = krffuzz::TempPath("situation-fuzz-folder");
    if (!krffuzz::WriteFile(archive, std::vector<uint8_t>(data, data + size))) return 0;

    qln::PtrRef<qln::ug::Situation> fromArchive = new qln::ug::Situation;
    if (qln::ug::SituationIo::readArchiveFile(fromArchive.p(), archive.c_str())) SituationFuzzApply(*fromArchive);
    SituationFuzzCompareReadings(archive);

    if (SituationFuzzFolder(archive, folder))
    {
        qln::PtrRef<qln::ug::Situation> fromFolder = new qln::ug::Situation;
        if (qln::ug::SituationIo::readFolder(fromFolder.p(), folder.c_str())) SituationFuzzApply(*fromFolder);
    }
    return 0;
}
