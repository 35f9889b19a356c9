// The repository: unique names, a save and load of every field, files that
// other zip readers accept, and untrusted files refused with a message.

#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "impl/KROXmlDocument.h"
#include "impl/XBZipArchive.h"
#include "impl/XBZipMemFile.h"

#include "JpegEncodedTestPictures.h"
#include "JpegTestPictures.h"
#include "ReportTestSupport.h"
#include "RepositoryTestFiles.h"

#include "qlnImage.h"
#include "qlnPtrRef.h"
#include "qlnUgConvert_p.h"
#include "qlnUgKRFxMemoryFile.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROUbyteArray.h"
#include "KRFx/KROKRFxAccess.h"
#include "KRFx/KROKRFxImageJpeg.h"
#include "KRFx/KROKRFxZipMemFile.h"

#include "ZipMemFile.h"

#include "zvlXmlDocument.h"
#include "zvlXmlElement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using qln::PtrRef;
using qln::Str;
using qln::rep::Repository;
using qln::rep::Snapshot;
using qln::rep::Table;

namespace {

PtrRef<Snapshot> RepTestSnapshot(Snapshot::SnapshotType type, const char* pszName)
{
    PtrRef<Snapshot> snapshot(new Snapshot(type));
    snapshot->setName(Str(pszName));
    return snapshot;
}

// A picture with smooth content, so that one JPEG round trip changes it
// little.
PtrRef<qln::Image> RepTestImage(unsigned int width, unsigned int height)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(x * 255 / width);
            p[1] = static_cast<uint8_t>(y * 255 / height);
            p[2] = 128;
        }
    PtrRef<qln::Image> image(new qln::Image());
    image->setFromRgb(rgb.data(), width, height);
    return image;
}

// An in-memory zip holding one entry: the bytes of a KRFx model snapshot.
PtrRef<qln::ug::KRFxMemoryFile> RepTestModel(const std::string& text)
{
    PtrRef<qln::ug::KRFxMemoryFile> model(new qln::ug::KRFxMemoryFile());
    XBZipMemFile mem;
    XBZipArchive archive;
    EXPECT_TRUE(archive.Open(&mem, XB_ZIP_CREATE));
    EXPECT_TRUE(archive.WriteDataRaw(KRString(L"KRF.xml"), text.data(), static_cast<unsigned int>(text.size()), false));
    EXPECT_TRUE(archive.Close());
    KRUbyteArray bytes;
    EXPECT_TRUE(mem.GetData(&bytes));
    EXPECT_TRUE(model->internal_krfxZipMemFile()->CopyData(bytes));
    return model;
}

std::string RepTestModelBytes(const qln::ug::KRFxMemoryFile* model)
{
    const CZipMemFile* mem = model->internal_krfxZipMemFile()->GetMemFile();
    return std::string(reinterpret_cast<const char*>(mem->GetData()), mem->GetLength());
}

std::string RepTestRun(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r"))
    {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
        const int status = pclose(pipe);
        output += "\nexit " + std::to_string(status);
    }
    return output;
}

TEST(RepositoryTest, AddedSnapshotsGetUniqueNames)
{
    Repository repository;
    for (int i = 0; i < 3; ++i) repository.addSnapshot(RepTestSnapshot(Snapshot::IMAGE, "").p());
    EXPECT_EQ(repository.snapshot(0)->name().toStdString(), "situation");
    EXPECT_EQ(repository.snapshot(1)->name().toStdString(), "situation1");
    EXPECT_EQ(repository.snapshot(2)->name().toStdString(), "situation2");
    Repository other;
    other.addSnapshot(RepTestSnapshot(Snapshot::IMAGE, "a1").p());
    other.addSnapshot(RepTestSnapshot(Snapshot::IMAGE, "a").p());
    other.addSnapshot(RepTestSnapshot(Snapshot::IMAGE, "a").p());
    EXPECT_EQ(other.snapshot(2)->name().toStdString(), "a2");
    EXPECT_FALSE(other.removeSnapshot(3));
    EXPECT_EQ(other.snapshotCount(), 3u);
    ASSERT_TRUE(other.removeSnapshot(0));
    EXPECT_EQ(other.snapshot(0)->name().toStdString(), "a");
    EXPECT_THROW(other.snapshot(2), std::out_of_range);
    other.removeAllSnapshots();
    EXPECT_EQ(other.snapshotCount(), 0u);
}

TEST(RepositoryTest, SavesAndLoadsEveryField)
{
    reptest::ReportLog log;
    Repository repository;
    PtrRef<Snapshot> picture = RepTestSnapshot(Snapshot::IMAGE, "picture");
    picture->setTitle(Str("Title  with  runs"));
    picture->setDescription(Str("  line one\nline <two> & \"three\"  \n"));
    picture->setCloudViewerUrl(Str("https://viewer.example/model?id=1&x=2"));
    picture->setFieldValues({{Str("zeta"), Str("  spaced  \n value ")},
                             {Str("alpha"), Str("<b>markup</b> & more")},
                             {Str("blank"), Str("   ")}});
    picture->setOriginalModelPath(Str("/models/plate.krfx"));
    PtrRef<qln::Image> image = RepTestImage(96, 64);
    picture->setImage(image.p());
    repository.addSnapshot(picture.p());

    PtrRef<Snapshot> model = RepTestSnapshot(Snapshot::KRFX_MODEL, "model");
    PtrRef<qln::ug::KRFxMemoryFile> modelFile = RepTestModel("<KRF/>");
    model->setModelKRFx(modelFile.p());
    repository.addSnapshot(model.p());

    PtrRef<Snapshot> tableSnapshot = RepTestSnapshot(Snapshot::TABLE, "table");
    PtrRef<Table> table(new Table(2, 3));
    for (size_t r = 0; r < 2; ++r)
        for (size_t c = 0; c < 3; ++c) ASSERT_TRUE(table->setValue(r, c, Str("cell " + std::to_string(r * 3 + c))));
    ASSERT_TRUE(table->setValue(1, 2, Str("  \u00e9 <&>  ")));
    table->setChartXAxisTitle(Str("x axis"));
    table->setChartYAxisTitle(Str("y axis"));
    tableSnapshot->setTable(table.p());
    repository.addSnapshot(tableSnapshot.p());

    const std::string path = reptest::path("all.rep");
    ASSERT_TRUE(repository.saveRepository(Str(path)));
    EXPECT_TRUE(log.empty());

    Repository loaded;
    ASSERT_TRUE(loaded.loadRepository(Str(path)));
    ASSERT_EQ(loaded.snapshotCount(), 3u);
    const Snapshot* p = loaded.snapshot(0);
    EXPECT_EQ(p->type(), Snapshot::IMAGE);
    EXPECT_EQ(p->name().toStdString(), "picture");
    EXPECT_EQ(p->title().toStdString(), "Title  with  runs");
    EXPECT_EQ(p->description().toStdString(), "  line one\nline <two> & \"three\"  \n");
    EXPECT_EQ(p->cloudViewerUrl().toStdString(), "https://viewer.example/model?id=1&x=2");
    const std::map<Str, Str> fields = p->fieldValues();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields.at(Str("zeta")).toStdString(), "  spaced  \n value ");
    EXPECT_EQ(fields.at(Str("alpha")).toStdString(), "<b>markup</b> & more");
    // A value of white space alone comes back empty.
    EXPECT_EQ(fields.at(Str("blank")).toStdString(), "");
    EXPECT_EQ(p->originalModelPath().toStdString(), "");
    ASSERT_NE(p->image(), nullptr);
    ASSERT_EQ(p->image()->width(), 96u);
    ASSERT_EQ(p->image()->height(), 64u);
    // After one JPEG round trip at quality 100 the pixels are close.
    const std::vector<uint8_t> before = image->getAsRgb();
    const std::vector<uint8_t> after = p->image()->getAsRgb();
    int iWorst = 0;
    for (size_t i = 0; i < before.size(); ++i) iWorst = std::max(iWorst, std::abs(before[i] - after[i]));
    EXPECT_LE(iWorst, 8);

    ASSERT_NE(loaded.snapshot(1)->modelKRFx(), nullptr);
    EXPECT_EQ(RepTestModelBytes(loaded.snapshot(1)->modelKRFx()), RepTestModelBytes(modelFile.p()));

    const Table* back = loaded.snapshot(2)->table();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->rowCount(), 2u);
    ASSERT_EQ(back->columnCount(), 3u);
    EXPECT_EQ(back->value(0, 1).toStdString(), "cell 1");
    EXPECT_EQ(back->value(1, 2).toStdString(), "  \u00e9 <&>  ");
    EXPECT_EQ(back->chartXAxisTitle().toStdString(), "x axis");
    EXPECT_EQ(back->chartYAxisTitle().toStdString(), "y axis");
}

TEST(RepositoryTest, SavedFilesAreOrdinaryZipArchives)
{
    Repository repository;
    PtrRef<Snapshot> picture = RepTestSnapshot(Snapshot::IMAGE, "pic.jpg");
    picture->setImage(RepTestImage(32, 16).p());
    repository.addSnapshot(picture.p());
    PtrRef<Snapshot> model = RepTestSnapshot(Snapshot::KRFX_MODEL, "model.krfx");
    model->setModelKRFx(RepTestModel("<KRF>model</KRF>").p());
    repository.addSnapshot(model.p());
    PtrRef<Snapshot> tableSnapshot = RepTestSnapshot(Snapshot::TABLE, "t");
    tableSnapshot->setTable(PtrRef<Table>(new Table(2, 3)).p());
    repository.addSnapshot(tableSnapshot.p());
    const std::string path = reptest::path("plain.rep");
    ASSERT_TRUE(repository.saveRepository(Str(path)));

    // Three entries in order; the index is one line.
    XBZipArchive archive;
    ASSERT_TRUE(archive.Open(KRString(path.c_str()), XB_ZIP_OPEN_READ_ONLY));
    EXPECT_EQ(archive.FindFile(KRString(L"pic.jpg")), 0);
    EXPECT_EQ(archive.FindFile(KRString(L"model.krfx")), 1);
    EXPECT_EQ(archive.FindFile(KRString(L"Project.xml")), 2);
    unsigned int uiSize = 0;
    char* pIndex = static_cast<char*>(archive.ReadDataRaw(KRString(L"Project.xml"), &uiSize, nullptr));
    const std::string index(pIndex, uiSize);
    std::free(pIndex);
    EXPECT_EQ(index.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><TovrexRepository", 0), 0u);
    EXPECT_EQ(index.find('\n'), std::string::npos);
    EXPECT_NE(index.find("<SituationObject Type=\"3\" Name=\"t\" XAxis=\"\" YAxis=\"\" TableRowCount=\"2\">"
                         "<TableRow0><Value0 /><Value1 /><Value2 /></TableRow0>"),
              std::string::npos);
    EXPECT_NE(index.find("<TableColumns><Value0>0</Value0><Value1>1</Value1><Value2>2</Value2></TableColumns>"),
              std::string::npos);
    ASSERT_TRUE(archive.Close());

    EXPECT_NE(RepTestRun(std::string(QLN_UNZIP) + " -t " + path).find("No errors detected"), std::string::npos);
    const std::string python = std::string(QLN_PYTHON3) + " -c \"import zipfile, io, sys\n"
                               "z = zipfile.ZipFile(sys.argv[1])\n"
                               "assert z.testzip() is None\n"
                               "print(z.namelist())\n"
                               "from PIL import Image\n"
                               "im = Image.open(io.BytesIO(z.read('pic.jpg')))\n"
                               "print(im.format, im.size)\" " +
                               path;
    const std::string output = RepTestRun(python);
    EXPECT_NE(output.find("['pic.jpg', 'model.krfx', 'Project.xml']"), std::string::npos) << output;
    EXPECT_NE(output.find("JPEG (32, 16)"), std::string::npos) << output;
}

// A save that fails leaves the file that was at the path, and no
// temporary file beside it.
TEST(RepositoryTest, FailedSavesLeaveTheOldFile)
{
    reptest::ReportLog log;
    const std::string folder = reptest::path("failed-saves");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/kept.rep";
    Repository good;
    PtrRef<Snapshot> tableSnapshot = RepTestSnapshot(Snapshot::TABLE, "t");
    tableSnapshot->setTable(PtrRef<Table>(new Table(1, 1)).p());
    good.addSnapshot(tableSnapshot.p());
    ASSERT_TRUE(good.saveRepository(Str(path)));
    const auto size = std::filesystem::file_size(path);

    Repository bad;
    PtrRef<Snapshot> picture = RepTestSnapshot(Snapshot::IMAGE, "p");
    picture->setImage(PtrRef<qln::Image>(new qln::Image()).p());
    bad.addSnapshot(picture.p());
    EXPECT_FALSE(bad.saveRepository(Str(path)));
    EXPECT_TRUE(log.has("Error encoding JPEG image"));
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_FALSE(good.saveRepository(Str(folder + "/no/such/dir.rep")));
    EXPECT_TRUE(log.has("Could not write the repository file '" + folder + "/no/such/dir.rep'"));
    size_t nFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) nFiles += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(nFiles, 1u);
    Repository loaded;
    ASSERT_TRUE(loaded.loadRepository(Str(path)));
    EXPECT_EQ(loaded.snapshot(0)->name().toStdString(), "t");
}

// Names that repeat, or that equal the index's, would give two entries of
// one name: the saved file names them uniquely, so each snapshot finds its
// own picture again.
TEST(RepositoryTest, RepeatedNamesGetTheirOwnEntries)
{
    Repository repository;
    for (const char* pszName : {"Project.xml", "same", "same"})
    {
        PtrRef<Snapshot> picture = RepTestSnapshot(Snapshot::IMAGE, "x");
        picture->setImage(RepTestImage(8 + repository.snapshotCount() * 8, 8).p());
        repository.addSnapshot(picture.p());
        picture->setName(Str(pszName));
    }
    const std::string path = reptest::path("repeated.rep");
    ASSERT_TRUE(repository.saveRepository(Str(path)));
    Repository loaded;
    ASSERT_TRUE(loaded.loadRepository(Str(path)));
    ASSERT_EQ(loaded.snapshotCount(), 3u);
    EXPECT_EQ(loaded.snapshot(0)->name().toStdString(), "Project.xml1");
    EXPECT_EQ(loaded.snapshot(1)->name().toStdString(), "same");
    EXPECT_EQ(loaded.snapshot(2)->name().toStdString(), "same1");
    for (size_t i = 0; i < 3; ++i)
    {
        ASSERT_NE(loaded.snapshot(i)->image(), nullptr);
        EXPECT_EQ(loaded.snapshot(i)->image()->width(), 8 + i * 8);
    }
}

TEST(RepositoryTest, RefusesFilesThatAreNoRepository)
{
    reptest::ReportLog log;
    Repository repository;
    repository.addSnapshot(RepTestSnapshot(Snapshot::TABLE, "kept").p());
    // An empty repository saves an index with the root alone, which does not
    // load.
    Repository empty;
    ASSERT_TRUE(empty.saveRepository(Str(reptest::path("empty.rep"))));
    const std::string noIndex = reptest::path("noindex.rep");
    reptest::writeRepositoryFile(noIndex, "", {{"a", "b"}});
    const std::string wrongRoot = reptest::path("wrongroot.rep");
    reptest::writeRepositoryFile(wrongRoot, "<Other><Situation/></Other>", {});
    const std::string broken = reptest::path("broken.rep");
    reptest::writeRepositoryFile(broken, "<TovrexRepository><Situation>", {});
    for (const std::string& path : {reptest::path("missing.rep"), reptest::path("empty.rep"), noIndex, wrongRoot, broken})
    {
        EXPECT_FALSE(repository.loadRepository(Str(path))) << path;
        ASSERT_EQ(repository.snapshotCount(), 1u) << path;
        EXPECT_EQ(repository.snapshot(0)->name().toStdString(), "kept");
    }
    EXPECT_TRUE(log.has("File not forund in archive: Project.xml"));
}

TEST(RepositoryTest, LoadsOlderAndDamagedContent)
{
    reptest::ReportLog log;
    const std::string path = reptest::path("older.rep");
    const std::string png("\x89PNG\r\n\x1a\n0000", 12);
    reptest::writeRepositoryFile(path,
                     reptest::repositoryIndex("<Situation Name=\"p\"><SituationObject Type=\"1\" Name=\"p\"/></Situation>"
                                  "<Situation Name=\"q\"><SituationObject Type=\"1\" Name=\"gone\"/></Situation>"
                                  "<Situation Name=\"r\"><SituationObject Type=\"1\" Name=\"p\"/></Situation>"
                                  "<Situation Name=\"f\"><MacroTableNames><Value0>k</Value0><Value1>k</Value1>"
                                  "<Value2>j</Value2></MacroTableNames><MacroTableValues><Value0>1</Value0>"
                                  "<Value1>2</Value1></MacroTableValues></Situation>",
                                  ""),
                     {{"p", png}});
    Repository repository;
    ASSERT_TRUE(repository.loadRepository(Str(path)));
    EXPECT_TRUE(log.has("This an older version of the repository file format. Images and KRFx-files might not be "
                        "possible to import."));
    ASSERT_EQ(repository.snapshotCount(), 4u);
    EXPECT_EQ(repository.snapshot(0)->image(), nullptr);
    EXPECT_TRUE(log.has("Image is not valid JPEG format."));
    EXPECT_TRUE(log.has("Image data not found in file"));
    // An entry serves one snapshot.
    EXPECT_TRUE(log.has("Entry 'p' of the repository file serves another snapshot already"));
    const std::map<Str, Str> fields = repository.snapshot(3)->fieldValues();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields.at(Str("k")).toStdString(), "1");
    EXPECT_EQ(fields.at(Str("j")).toStdString(), "");
    EXPECT_EQ(static_cast<int>(repository.snapshot(3)->type()), -1);
}

namespace {

// The JPEG bytes of a small picture; its frame header saying iWidth x
// iHeight when given.
std::string RepTestJpeg(int iWidth = 0, int iHeight = 0)
{
    KRRGBImage rgb;
    qln::ug::Convert::toKRRGBImage(*RepTestImage(16, 8), &rgb);
    zvl::Array<unsigned char> jpeg;
    EXPECT_TRUE(KRFxImageJpeg::saveImageToMemory(&rgb, &jpeg));
    std::string bytes(reinterpret_cast<const char*>(jpeg.ptr()), jpeg.size());
    const size_t sof = bytes.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    if (iWidth > 0 && sof != std::string::npos)
    {
        const char size[4] = {static_cast<char>(iHeight >> 8), static_cast<char>(iHeight & 0xFF),
                              static_cast<char>(iWidth >> 8), static_cast<char>(iWidth & 0xFF)};
        bytes.replace(sof + 5, 4, size, 4);
    }
    return bytes;
}

// Makes the CRC of the named entry wrong in both of its headers: only an
// extraction of the whole entry meets it.
void RepTestBreakCrc(const std::string& path, const std::string& name)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const auto field16 = [&bytes](size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    int broken = 0;
    for (size_t at = 0; at + 46 < bytes.size(); ++at)
    {
        const bool local = bytes.compare(at, 4, "PK\x03\x04") == 0;
        const bool central = bytes.compare(at, 4, "PK\x01\x02") == 0;
        if (!local && !central) continue;
        const size_t nameAt = at + (local ? 30 : 46);
        if (field16(at + (local ? 26 : 28)) != name.size() || bytes.compare(nameAt, name.size(), name) != 0) continue;
        bytes[at + (local ? 14 : 16)] ^= 0x5A;
        ++broken;
    }
    EXPECT_EQ(broken, 2);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

// Mended fault: a picture entry was inflated whole before its first two
// bytes were found not to be JPEG (a 918 KB entry took 900 MiB). The entry
// of no JPEG here is deflated zeros with a wrong CRC: refused from its
// head, it leaves the archive open, so the picture after it still loads. A
// JPEG whose header says more than a report picture can hold is refused
// from its header too.
TEST(RepositoryTest, PictureEntriesAreJudgedByTheirFirstBytes)
{
    reptest::ReportLog log;
    const std::string path = reptest::path("picture-heads.rep");
    reptest::writeRepositoryFile(path,
                     reptest::repositoryIndex("<Situation Name=\"bomb\"><SituationObject Type=\"1\" Name=\"bomb\"/></Situation>"
                                  "<Situation Name=\"huge\"><SituationObject Type=\"1\" Name=\"huge\"/></Situation>"
                                  "<Situation Name=\"ok\"><SituationObject Type=\"1\" Name=\"ok\"/></Situation>"),
                     {{"bomb", "not a jpeg" + std::string(8u << 20, '\0')},
                      {"huge", RepTestJpeg(8193, 8192)},
                      {"ok", RepTestJpeg()}});
    RepTestBreakCrc(path, "bomb");
    Repository repository;
    ASSERT_TRUE(repository.loadRepository(Str(path)));
    ASSERT_EQ(repository.snapshotCount(), 3u);
    EXPECT_EQ(repository.snapshot(0)->image(), nullptr);
    EXPECT_EQ(repository.snapshot(1)->image(), nullptr);
    ASSERT_NE(repository.snapshot(2)->image(), nullptr);
    EXPECT_EQ(repository.snapshot(2)->image()->width(), 16u);
    EXPECT_TRUE(log.has("Image is not valid JPEG format."));
    EXPECT_TRUE(log.has("Image of 8193 x 8192 pixels is too large for a report picture."));
    EXPECT_FALSE(log.has("Error returned from file access library : CRC error"));
}

// A forged row count must not size the table: it has no more rows than the
// index holds, and no more cells than its values can back.
TEST(RepositoryTest, TablesAreOnlyAsLargeAsTheirRows)
{
    reptest::ReportLog log;
    const std::string path = reptest::path("forged.rep");
    std::string longRow;
    for (int i = 0; i < 5000; ++i) longRow += "<Value" + std::to_string(i) + ">v</Value" + std::to_string(i) + ">";
    std::string manyRows;
    for (int i = 1; i < 1000; ++i) manyRows += "<TableRow" + std::to_string(i) + "/>";
    reptest::writeRepositoryFile(path,
                     reptest::repositoryIndex("<Situation Name=\"a\"><SituationObject Type=\"3\" Name=\"a\" XAxis=\"x\" "
                                  "TableRowCount=\"2000000000\"><TableRow0><Value0>c</Value0><Value1>d</Value1>"
                                  "</TableRow0><TableRow05/><TableRow1><Value0>e</Value0></TableRow1>"
                                  "</SituationObject></Situation>"
                                  "<Situation Name=\"b\"><SituationObject Type=\"3\" Name=\"b\" TableRowCount=\"1000\">"
                                  "<TableRow0>" +
                                  longRow + "</TableRow0>" + manyRows +
                                  "</SituationObject></Situation>"
                                  "<Situation Name=\"c\"><SituationObject Type=\"3\" Name=\"c\" TableRowCount=\"0\"/>"
                                  "</Situation>"),
                     {});
    Repository repository;
    ASSERT_TRUE(repository.loadRepository(Str(path)));
    ASSERT_EQ(repository.snapshotCount(), 3u);
    const Table* small = repository.snapshot(0)->table();
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->rowCount(), 2u);
    EXPECT_EQ(small->columnCount(), 2u);
    EXPECT_EQ(small->value(1, 0).toStdString(), "e");
    EXPECT_EQ(small->value(1, 1).toStdString(), "");
    EXPECT_EQ(small->chartXAxisTitle().toStdString(), "x");
    EXPECT_EQ(repository.snapshot(1)->table(), nullptr);
    EXPECT_TRUE(log.has("The table of 'b' holds fewer values than its size; it is not loaded"));
    ASSERT_NE(repository.snapshot(2)->table(), nullptr);
    EXPECT_EQ(repository.snapshot(2)->table()->rowCount(), 0u);
}

// One process-wide switch keeps white space for the repository and for
// KRFx documents alike, whichever comes first.
TEST(RepositoryTest, WhiteSpaceSurvivesBesideKRFxArchives)
{
    for (int iOrder = 0; iOrder < 2; ++iOrder)
    {
        zvl::XmlDocument::preserveWhiteSpace(false);
        const std::string path = reptest::path("spaces" + std::to_string(iOrder) + ".rep");
        PtrRef<qln::ug::KRFxMemoryFile> model = RepTestModel("<KRF a=\"1\">  two  spaces  </KRF>");
        const auto readKRFx = [&] {
            KRFxAccess access;
            ASSERT_TRUE(access.Open(model->internal_krfxZipMemFile(), KR_ZIP_OPEN_READ_ONLY));
            zvl::ref<zvl::XmlDocument> doc = zvl::XmlDocument::create();
            ASSERT_TRUE(access.ReadXmlFile(KRString(L"KRF.xml"), doc.p()));
            EXPECT_EQ(doc->getRootElement(zvl::String())->valueText().toStdString(), "  two  spaces  ");
        };
        if (iOrder == 1) readKRFx();
        Repository repository;
        PtrRef<Snapshot> snapshot = RepTestSnapshot(Snapshot::TABLE, "s");
        snapshot->setDescription(Str("a   b\n\nc"));
        snapshot->setTable(PtrRef<Table>(new Table(1, 1)).p());
        repository.addSnapshot(snapshot.p());
        ASSERT_TRUE(repository.saveRepository(Str(path)));
        if (iOrder == 0) readKRFx();
        Repository loaded;
        ASSERT_TRUE(loaded.loadRepository(Str(path)));
        EXPECT_EQ(loaded.snapshot(0)->description().toStdString(), "a   b\n\nc");
    }
}

// Mended fault: a picture's pixels were judged by its entry's inflated
// size, which comments, metadata or fill bytes inflate as well: ten
// pictures saying 8192 x 8192 over a few bytes of data, padded to 270 KB,
// took 2.6 GB from 4.7 KB. A picture's pixels are judged by its scan data
// now (at most 256 a byte: 65,536 pixels need 256 bytes), counted as the
// entry inflates, and padding may take no more than the scan data and a
// head of 128 KiB.
TEST(RepositoryTest, PicturesAreJudgedByTheirScanData)
{
    const size_t head = KRFxImageJpeg::HEAD_BYTES;
    // The bytes besides the scan data of a picture without padding.
    const size_t bare = jpegtest::Jpeg(jpegtest::Picture{64, 64, 0x11, false, 1, 0, 0}).size();
    const struct
    {
        jpegtest::Picture picture;
        const char* message;
    } cases[] = {
        {{256, 256, 0x11, false, 1, 256, 0}, ""},
        {{256, 256, 0x11, false, 1, 255, 0},
         "Image 'p1' of 256 x 256 pixels is refused: its 255 bytes of picture data cannot hold them."},
        {{256, 256, 0x11, false, 1, 255, 100000},
         "Image 'p2' of 256 x 256 pixels is refused: its 255 bytes of picture data cannot hold them."},
        {{64, 64, 0x11, false, 1, 64, head + 64 - bare}, ""},
        {{64, 64, 0x11, false, 1, 64, head + 65 - bare},
         "Image 'p4' is refused: most of its 131201 bytes are no picture data."},
        {{8192, 8192, 0x11, false, 1, 0, 270000},
         "Image 'p5' is refused: most of its 270150 bytes are no picture data."},
        // Progressive: bounded by the decoder. 4096 x 4096 pixels in three
        // full components keep 96 MiB of coefficients.
        {{4096, 4096, 0x11, true, 1, 98304, 0},
         "Image 'p6' is refused: its scans would keep 100663296 bytes of coefficients, more than 67108864."},
        {{8192, 8192, 0x11, true, 1000, 0, 270000},
         "Image 'p7' is refused: most of its 280140 bytes are no picture data."},
    };
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.emplace_back("p" + std::to_string(i), jpegtest::Jpeg(cases[i].picture));
    ASSERT_EQ(entries[3].second.size(), head + 128);
    // Stored, as the kit stores pictures: the file holds every byte.
    const std::string path = reptest::path("padded-pictures.rep");
    reptest::writeRepositoryFile(path, reptest::pictureIndex(entries.size()), entries, 0);
    reptest::ReportLog log;
    Repository repository;
    ASSERT_TRUE(repository.loadRepository(Str(path)));
    ASSERT_EQ(repository.snapshotCount(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(repository.snapshot(i)->image() != nullptr, *cases[i].message == '\0') << i;
        if (*cases[i].message)
        {
            EXPECT_TRUE(log.has(cases[i].message)) << cases[i].message;
        }
    }
    EXPECT_EQ(log.messages().size(), 6u);
    ASSERT_NE(repository.snapshot(0)->image(), nullptr);
    EXPECT_EQ(repository.snapshot(0)->image()->width(), 256u);
}

// A picture written with a restart interval (a marker RST0 to RST7 after
// every 4 MCUs of each scan) is judged by all of its scan data, the
// markers and the data between them: it loads like the same picture
// without one. Counting a marker as the end of the picture data left a
// few hundred bytes, too few for its pixels.
TEST(RepositoryTest, PicturesWithARestartIntervalLoad)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (const bool progressive : {false, true})
        for (const unsigned int interval : {0u, 4u})
        {
            jpegtest::Encoded picture;
            picture.width = 1024;
            picture.height = 1024;
            picture.progressive = progressive;
            picture.restartInterval = interval;
            entries.emplace_back("p" + std::to_string(entries.size()), jpegtest::Encode(picture));
        }
    const std::string path = reptest::path("restart-pictures.rep");
    reptest::writeRepositoryFile(path, reptest::pictureIndex(entries.size()), entries, 0);
    reptest::ReportLog log;
    Repository repository;
    ASSERT_TRUE(repository.loadRepository(Str(path)));
    ASSERT_EQ(repository.snapshotCount(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const qln::Image* image = repository.snapshot(i)->image();
        EXPECT_NE(image, nullptr) << i;
        if (!image) continue;
        EXPECT_EQ(image->width(), 1024u) << i;
        EXPECT_EQ(image->height(), 1024u) << i;
    }
    EXPECT_EQ(log.messages(), std::vector<std::string>());
}

// Mended fault: a KRFx model entry was inflated whole without a look at
// its first bytes: 768 MiB of zeros in 783 KB was kept as the model. A
// model is a zip archive, whose bytes deflate hardly at all: one that does
// not begin as a zip archive, or inflates more than 64 times its
// compressed bytes, is refused before it is inflated; the snapshot stays,
// without a model.
TEST(RepositoryTest, KRFxModelEntriesAreJudgedBeforeTheyInflate)
{
    const std::string model = RepTestModelBytes(RepTestModel("<KRF/>").p());
    const std::string path = reptest::path("model-heads.rep");
    XBZipArchive archive;
    ASSERT_TRUE(archive.Open(KRString(path.c_str()), XB_ZIP_CREATE));
    const auto add = [&archive](const char* name, const std::string& bytes, int level) {
        archive.SetArchiveParameters(level, 7, 65536, 65536);
        ASSERT_TRUE(archive.WriteDataRaw(KRString(name), bytes.data(), static_cast<unsigned int>(bytes.size()), false));
    };
    add("zeros", std::string(8u << 20, '\0'), 9);
    add("padded", model + std::string(8u << 20, '\0'), 9);
    add("text", "<KRF/> is no zip archive", 0);
    add("model", model, 0);
    add("deflated", model, 9);
    add("empty", "", 0);
    std::string situations;
    for (const char* name : {"zeros", "padded", "text", "model", "deflated", "empty"})
        situations += std::string("<Situation Name=\"") + name + "\"><SituationObject Type=\"2\" Name=\"" + name +
                      "\"/></Situation>";
    const std::string index = reptest::repositoryIndex(situations);
    archive.SetArchiveParameters(-1, 7, 65536, 65536);
    ASSERT_TRUE(archive.WriteDataRaw(KRString(L"Project.xml"), index.data(), static_cast<unsigned int>(index.size()),
                                     false));
    ASSERT_TRUE(archive.Close());

    reptest::ReportLog log;
    Repository repository;
    ASSERT_TRUE(repository.loadRepository(Str(path)));
    ASSERT_EQ(repository.snapshotCount(), 6u);
    EXPECT_EQ(repository.snapshot(0)->modelKRFx(), nullptr);
    EXPECT_EQ(repository.snapshot(1)->modelKRFx(), nullptr);
    EXPECT_EQ(repository.snapshot(2)->modelKRFx(), nullptr);
    EXPECT_EQ(log.messages(),
              (std::vector<std::string>{
                  "The KRFx model 'zeros' inflates to 8388608 bytes, more than 64 times its compressed bytes; it is "
                  "not loaded",
                  "The KRFx model 'padded' inflates to " + std::to_string(model.size() + (8u << 20)) +
                      " bytes, more than 64 times its compressed bytes; it is not loaded",
                  "The KRFx model 'text' is not a zip archive; it is not loaded"}));
    for (size_t i : {3u, 4u})
    {
        ASSERT_NE(repository.snapshot(i)->modelKRFx(), nullptr) << i;
        EXPECT_EQ(RepTestModelBytes(repository.snapshot(i)->modelKRFx()), model) << i;
    }
    ASSERT_NE(repository.snapshot(5)->modelKRFx(), nullptr);
    EXPECT_EQ(RepTestModelBytes(repository.snapshot(5)->modelKRFx()), "");
}

} // namespace

namespace {

// A picture one pixel high whose width is 256 pixels a byte its deflated
// entry holds, and extra: found by trying widths and lengths of scan data
// (zeros that end the picture's data or follow it), which the deflated
// bytes follow a little.
std::string RepTestPictureOfItsBytes(int extra)
{
    for (int bytes = 56; bytes < 80; ++bytes)
    {
        const int width = bytes * 256 + extra;
        for (size_t scan = static_cast<size_t>(width) / 8; scan < static_cast<size_t>(width) / 8 + 128; ++scan)
        {
            const std::string jpeg = jpegtest::Jpeg({width, 1, 0x11, false, 1, scan, 0});
            if (reptest::storedSize(reptest::repositoryBytes("", {{"p", jpeg}}, 9), "p") == static_cast<unsigned long long>(bytes))
                return jpeg;
        }
    }
    ADD_FAILURE() << "no picture of 256 pixels a stored byte and " << extra;
    return std::string();
}

} // namespace

// Mended fault: a picture's pixels were judged by its scan data alone,
// which deflate to next to nothing when they are zeros: forty pictures of
// 8192 x 8192 pixels over 800,000 zero bytes of scan data each, 37,886
// bytes in all, aborted for want of memory (ten took 2.6 GB). A picture
// now has no more pixels than 256 a byte the file holds for its entry,
// besides an allowance of 4096 x 4096 pixels for the whole file (a flat
// picture that another zip tool deflated). Both bounds, exactly and one
// past: the allowance first (one past, then exactly spent), then the
// stored bytes with nothing left of it.
TEST(RepositoryTest, PicturesAreJudgedByTheBytesTheFileHolds)
{
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"p0", jpegtest::Jpeg({4097, 4096, 0x11, false, 1, 65540, 0})},
        {"p1", jpegtest::Jpeg({4096, 4096, 0x11, false, 1, 65536, 0})},
        {"p2", RepTestPictureOfItsBytes(0)},
        {"p3", RepTestPictureOfItsBytes(1)},
        {"p4", jpegtest::Jpeg({8192, 8192, 0x11, false, 1, 800000, 0})},
    };
    const std::string archive = reptest::repositoryBytes(reptest::pictureIndex(entries.size()), entries, 9);
    std::vector<unsigned long long> stored;
    for (const auto& entry : entries) stored.push_back(reptest::storedSize(archive, entry.first.c_str()));
    const std::string path = reptest::path("deflated-pictures.rep");
    {
        std::ofstream out(path, std::ios::binary);
        out << archive;
    }
    // The pictures of their bytes stand on the bound; zeros shrink a
    // thousandfold.
    int widths[2] = {0, 0};
    for (size_t i : {2u, 3u})
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(entries[i].second.data());
        int height = 0;
        ASSERT_EQ(KRFxImageJpeg::ReadFrameSize(bytes, entries[i].second.size(), &widths[i - 2], &height),
                  KRFxImageJpeg::HEAD_SIZE);
        ASSERT_EQ(static_cast<unsigned long long>(widths[i - 2]), stored[i] * 256 + (i - 2)) << i;
    }
    EXPECT_LT(stored[4], 1000u);

    reptest::ReportLog log;
    Repository repository;
    ASSERT_TRUE(repository.loadRepository(Str(path)));
    ASSERT_EQ(repository.snapshotCount(), entries.size());
    const auto refusal = [&](size_t i, const char* size, unsigned long long left) {
        return "Image 'p" + std::to_string(i) + "' of " + size + " pixels is refused: the " +
               std::to_string(stored[i]) + " bytes the file holds for it cannot hold them, and the file may give only " +
               std::to_string(left) + " more pixels beyond its bytes.";
    };
    const std::string p3Size = std::to_string(widths[1]) + " x 1";
    EXPECT_EQ(log.messages(), (std::vector<std::string>{refusal(0, "4097 x 4096", 16777216),
                                                        refusal(3, p3Size.c_str(), 0),
                                                        refusal(4, "8192 x 8192", 0)}));
    EXPECT_EQ(repository.snapshot(0)->image(), nullptr);
    ASSERT_NE(repository.snapshot(1)->image(), nullptr);
    EXPECT_EQ(repository.snapshot(1)->image()->width(), 4096u);
    ASSERT_NE(repository.snapshot(2)->image(), nullptr);
    EXPECT_EQ(repository.snapshot(2)->image()->width(), static_cast<unsigned int>(widths[0]));
    EXPECT_EQ(repository.snapshot(3)->image(), nullptr);
    EXPECT_EQ(repository.snapshot(4)->image(), nullptr);
}

// A repository the kit saved stores its pictures: a flat picture keeps all
// its bytes and loads, however little it would deflate to, and so does one
// that another zip tool deflated while the file's allowance lasts.
TEST(RepositoryTest, FlatPicturesLoadStoredOrDeflatedWithinTheAllowance)
{
    const std::vector<unsigned char> grey(static_cast<size_t>(2048) * 2048 * 4, 200);
    zvl::Array<unsigned char> jpeg;
    ASSERT_TRUE(KRFxImageJpeg::saveRgbaToMemory(grey.data(), 2048, 2048, &jpeg));
    const std::string flat(reinterpret_cast<const char*>(jpeg.ptr()), jpeg.size());
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < 5; ++i) entries.emplace_back("p" + std::to_string(i), flat);
    reptest::ReportLog log;
    for (int level : {0, 9})
    {
        SCOPED_TRACE(level);
        const std::string path = reptest::path("flat-pictures" + std::to_string(level) + ".rep");
        reptest::writeRepositoryFile(path, reptest::pictureIndex(entries.size()), entries, level);
        Repository loaded;
        ASSERT_TRUE(loaded.loadRepository(Str(path)));
        ASSERT_EQ(loaded.snapshotCount(), 5u);
        // Deflated, four fill the allowance of 4096 x 4096 pixels.
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ(loaded.snapshot(i)->image() != nullptr, level == 0 || i < 4) << i;
        }
    }
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0].find("Image 'p4' of 2048 x 2048 pixels is refused: the "), 0u) << log.messages()[0];
    EXPECT_NE(log.messages()[0].find(" bytes the file holds for it cannot hold them, and the file may give only 0 more "
                                     "pixels beyond its bytes."),
              std::string::npos)
        << log.messages()[0];
}
