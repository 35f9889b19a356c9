#pragma once

// The word-processor half of the office template harness: the input is
// copied to a file in a temporary folder and opened as a word-processor
// package for update, then walked as a report run walks it: the markers
// read, groups expanded by tag and for all snapshots, repeated charts given
// parts of their own, every tag found filled by each setter with fixed
// values (texts, fields, pictures, a picture in place of a 3D control, a
// KRFx model, a chart), and the obsolete parts deleted. Only the first tags
// are filled, so one input costs a bounded number of package rewrites.
//
// Before that, the input is a template of the word-processor creator over a
// fixed repository (an image, a KRFx model with a preview picture, a table,
// each with a field): validated, summarized and generated into the
// temporary folder with the KRFx models embedded.

#include "qlnRepReportComponent.h"
#include "qlnRepReportCreatorWord.h"
#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "qlnUgKRFxMemoryFile.h"

#include "qlnImage.h"
#include "qlnInstance.h"
#include "qlnPtrRef.h"
#include "qlnStr.h"

#include "impl/KROOpenXMLWordArchive.h"

#include "DataModel/KROImage.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxZipMemFile.h"

#include "zvlAssert.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"
#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace officefuzzword {

// The folder of this process's files, with a picture and a model in it.
inline const std::filesystem::path& Folder()
{
    static const std::filesystem::path s_folder = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("qln-office-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        static const unsigned char s_png[] = {
            0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
            0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
            0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x64, 0x60, 0xf8, 0x5f, 0x0f, 0x00, 0x02, 0x87, 0x01, 0x80,
            0xeb, 0x47, 0xba, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
        std::ofstream(folder / "picture.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(s_png), sizeof(s_png));
        std::ofstream(folder / "model.krfx") << "model";
        return folder;
    }();
    return s_folder;
}

inline KRString PathOf(const char* pszName)
{
    return KRString((Folder() / pszName).string().c_str());
}

// A KRFx model whose first case holds a 4 x 2 preview picture.
inline qln::PtrRef<qln::ug::KRFxMemoryFile> Model()
{
    qln::PtrRef<qln::ug::KRFxMemoryFile> file(new qln::ug::KRFxMemoryFile());
    KRFxAccess access;
    if (!access.Open(file->internal_krfxZipMemFile(), KR_ZIP_CREATE)) return file;
    const std::string main = "<?xml version=\"1.0\"?><KRF xmlns=\"x\"><FileInfo><DigitalSignature/></FileInfo>"
                             "<Cases/><Databases/></KRF>\n";
    (void)access.WriteDataRaw(KRString(L"KRF.xml"), main.data(), static_cast<unsigned int>(main.size()), false);
    zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
    zvl::XmlElement* pRoot = doc->createRootElement(zvl::String("Case"), -1, zvl::String("ns"));
    pRoot->setAttributeInt(zvl::String("ID"), 1);
    pRoot->setAttributeString(zvl::String("Folder"), zvl::String("Case001"));
    (void)access.AddCase(doc.p(), false);
    const std::string caseXml = "<?xml version=\"1.0\"?><Case ID=\"1\" Folder=\"Case001\"><Snapshot>Snap.jpg</Snapshot></Case>";
    (void)access.WriteDataRaw(KRString(L"Case001\\Case.xml"), caseXml.data(), static_cast<unsigned int>(caseXml.size()),
                              true);
    zvl::ref<KRRGBImage> image = new KRRGBImage();
    if (image->Alloc(4, 2, true))
    {
        for (int i = 0; i < 4 * 2 * 3; ++i) image->GetImageDataPtr()[i] = static_cast<unsigned char>(i * 19);
        (void)access.WriteImage(KRString(L"Case001\\Snap.jpg"), *image);
    }
    (void)access.Close();
    return file;
}

// The fixed repository, made once: an image, a model and a table, each with
// the field TIME.
inline qln::rep::Repository* CreatorRepository()
{
    static qln::rep::Repository* s_pRepository = [] {
        // The report component takes the assertion action and the loggers'
        // manager from its instance: the harness's settings are put back.
        const zvl::Assert::FailedAction action = zvl::Assert::failedAssertAction();
        static qln::Instance instance{qln::InitializationOptions(), qln::Instance::CURRENT_VERSION};
        (void)qln::rep::ReportComponent::initialize(&instance);
        zvl::Assert::setFailedAssertAction(action);
        // Every logger, the kit's made by the initialization among them.
        zvl::LogManager::instance()->setLevelRecursive(zvl::String(), 0);

        qln::rep::Repository* pRepository = new qln::rep::Repository();
        pRepository->addRef();
        qln::PtrRef<qln::rep::Snapshot> image(new qln::rep::Snapshot(qln::rep::Snapshot::IMAGE));
        image->setTitle(qln::Str("Image at $(TIME)"));
        image->setDescription(qln::Str("<b>Peak</b> $(TIME)"));
        qln::PtrRef<qln::Image> picture(new qln::Image(4, 2));
        image->setImage(picture.p());
        qln::PtrRef<qln::rep::Snapshot> model(new qln::rep::Snapshot(qln::rep::Snapshot::KRFX_MODEL));
        qln::PtrRef<qln::ug::KRFxMemoryFile> file = Model();
        model->setModelKRFx(file.p());
        model->setCloudViewerUrl(qln::Str("https://viewer/m"));
        qln::PtrRef<qln::rep::Snapshot> table(new qln::rep::Snapshot(qln::rep::Snapshot::TABLE));
        qln::PtrRef<qln::rep::Table> cells(new qln::rep::Table(2, 2));
        for (size_t c = 0; c < 4; ++c) (void)cells->setValue(c / 2, c % 2, qln::Str(c < 2 ? "h" : "1.5"));
        table->setTable(cells.p());
        for (qln::rep::Snapshot* pSnapshot : {image.p(), model.p(), table.p()})
        {
            pSnapshot->setFieldValues({{qln::Str("TIME"), qln::Str("1 s & <2>")}});
            pRepository->addSnapshot(pSnapshot);
        }
        return pRepository;
    }();
    return s_pRepository;
}

inline void RunCreator(const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path templatePath = Folder() / "template.docx";
    {
        std::ofstream out(templatePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const qln::Str sTemplate(templatePath.string());
    qln::rep::ReportCreatorWord creator(CreatorRepository(), sTemplate);
    qln::Str report;
    (void)creator.validate(&report);
    qln::Str summary;
    (void)qln::rep::ReportCreatorWord::summarize(sTemplate, &summary);
    (void)creator.generate(qln::Str((Folder() / "report.docx").string()));
}

inline void Run(const std::vector<uint8_t>& bytes)
{
    RunCreator(bytes);
    const std::filesystem::path packagePath = Folder() / "package.docx";
    {
        std::ofstream out(packagePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    KROpenXMLWordArchive package;
    if (!package.Open(KRString(packagePath.string().c_str()), XB_ZIP_OPEN)) return;
    KRIntArray aiIndexes;
    aiIndexes.AddGrow(0);
    aiIndexes.AddGrow(2);
    for (const wchar_t* pszTag : {L"SIT_PICTURE", L"SIT_TABLE", L"SIT_KRFX", L"SIT_CHART", L""})
        (void)package.ExpandGroup(aiIndexes, KRString(pszTag));
    (void)package.SyncCharts();
    KRWordDocumentContent content;
    package.GetDocumentContent(content);

    const KRString sPicture = PathOf("picture.png");
    const KRString sModel = PathOf("model.krfx");
    KRFormattedTextArray runs;
    KRFormattedText bold(KRString(L"Bold"), true, true, true);
    bold.m_bTab = true;
    runs.Add(bold);
    runs.Add(KRFormattedText(KRString(L" "), false, false, false));
    KRFormattedText lineBreak;
    lineBreak.m_bLineBreak = true;
    runs.Add(lineBreak);
    qln::rep::Table table(3, 2);
    const char* const apszCells[6] = {"x", "a", "1", "2", "2.5", "n/a"};
    for (size_t c = 0; c < 6; ++c) (void)table.setValue(c / 2, c % 2, qln::Str(apszCells[c]));
    const KRChartData chart(table);

    const KRWordDocumentTagArray* pAll = content.GetAllTags();
    const int iCount = pAll->GetSize() < 16 ? pAll->GetSize() : 16;
    KRStringArray asFields;
    KRFormattedTextArrayPtrArray aFieldValues;
    for (int i = 0; i < iCount; ++i)
    {
        if (package.IsClosed() && !package.ReOpenFile()) return;
        const KRWordDocumentTag* pTag = pAll->GetData(i);
        const KRString& sTag = pTag->m_sTag;
        (void)package.GetRatio(pTag->m_eType, sTag, 0);
        switch (pTag->m_eType)
        {
        case SIT_TAG_TITLE: (void)package.SetTitle(sTag, KRString(L"Title")); break;
        case SIT_TAG_TEXT: (void)package.SetText(sTag, runs); break;
        case SIT_TAG_MACRO:
            asFields.AddGrow(sTag);
            aFieldValues.Add(&runs);
            break;
        case SIT_TAG_PICTURE:
            (void)package.SetImage(sTag, sPicture, 3, 2, false, KRString(), KRString(L"https://example.com"));
            break;
        case SIT_TAG_KRFX:
            if (i % 2 == 0)
                (void)package.SetKRFX(sTag, sModel, sPicture);
            else
                (void)package.SetImage(sTag, sPicture, 2, 0, true, KRString(L"SIT1_PICTURE"), KRString());
            break;
        case SIT_TAG_CHART: (void)package.SetChart(sTag, chart); break;
        default: (void)package.SetTitle(sTag, KRString()); break;
        }
    }
    if (package.IsClosed() && !package.ReOpenFile()) return;
    (void)package.SetAllMacros(asFields, aFieldValues);
    package.Close();
    if (!package.ReOpenFile()) return;
    package.AddObsoleteFile(KRString(L"word\\charts\\chart1.xml"));
    package.AddObsoleteFile(KRString(L"word\\charts\\_rels\\chart1.xml.rels"));
    (void)package.DeleteObsoleteFiles();
    package.Close();
}

} // namespace officefuzzword
