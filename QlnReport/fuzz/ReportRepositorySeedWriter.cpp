// Writes the seeds of ReportRepositoryFuzz into the folder given: small
// repository files as the library saves them (pictures, KRFx models,
// tables, field values), one with a table whose row count is forged, one
// whose index has no version, and ones of entries that once took hundreds
// of megabytes or seconds: no JPEG, inflating to megabytes; a JPEG header
// beyond a report picture; ten pictures of 8192 x 8192 pixels over a few
// bytes of data, padded to 270 KB; progressive pictures of a thousand scans
// or of 96 MiB of coefficients; a KRFx model of 48 MiB of zeros; forty
// pictures of 8192 x 8192 pixels over 800,000 zero bytes of scan data,
// deflated to about a kilobyte each. Run by hand:
//   ReportRepositorySeedWriter <corpus folder>

#include "qlnRepRepository.h"
#include "qlnRepSnapshot.h"
#include "qlnRepTable.h"

#include "impl/XBZipArchive.h"
#include "impl/XBZipMemFile.h"

#include "qlnImage.h"
#include "qlnUgKRFxMemoryFile.h"

#include "DataModel/KROImage.h"
#include "Foundation/KROUbyteArray.h"
#include "KRFx/KROKRFxImageJpeg.h"
#include "KRFx/KROKRFxZipMemFile.h"

#include "JpegTestPictures.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using qln::PtrRef;
using qln::Str;
using qln::rep::Snapshot;

namespace {

// Builds a set of report repository files and writes each into the folder named on the command
// line. The first two go through the library's own Snapshot and Repository objects; the others are
// zip archives written entry by entry with a hand-made Project.xml index, so that index and
// entries can be chosen freely. Each writing helper opens, fills and closes its own file, prints
// one result line and returns whether it worked. The main function joins these results, so a
// failed file does not stop the later ones but does change the exit code.
PtrRef<Snapshot> SeedSnapshot(Snapshot::SnapshotType type, const char* pszName)
{
    PtrRef<Snapshot> snapshot(new Snapshot(type));
    snapshot->setName(Str(pszName));
    snapshot->setTitle(Str("Title"));
    snapshot->setDescription(Str("A  $(key)\nB"));
    snapshot->setFieldValues({{Str("key"), Str("<v> & w")}, {Str("other"), Str("  ")}});
    return snapshot;
}

PtrRef<qln::Image> SeedImage(unsigned int width, unsigned int height)
{
    // Three bytes per pixel, so 16 x 8 needs 384. The cast comes before the product, so the
    // multiplication is done in size_t and not in unsigned int.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // A fixed formula gives the same picture on every run, with neighbouring bytes that differ:
    // the first pixel is 0, 37, 74, and byte 7 wraps to 259 - 256 = 3.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 37 % 256);
    PtrRef<qln::Image> image(new qln::Image());
    image->setFromRgb(rgb.data(), width, height);
    return image;
}

// Zips a one-entry model in memory and copies the finished bytes into the model's own zip file.
// Any failure on the way except that of the entry write gives an empty reference.
PtrRef<qln::ug::KRFxMemoryFile> SeedModel()
{
    // Declared ahead of the archive that writes into it, so it is destroyed after it.
    XBZipMemFile mem;
    XBZipArchive archive;
    if (!archive.Open(&mem, XB_ZIP_CREATE)) return PtrRef<qln::ug::KRFxMemoryFile>();
    const std::string text = "<KRF><Cases/></KRF>";
    (void)archive.WriteDataRaw(KRString(L"KRF.xml"), text.data(), static_cast<unsigned int>(text.size()), false);
    // Closed before the bytes are taken: the central directory of a zip follows its entries, so
    // bytes taken earlier could lack it.
    archive.Close();
    KRUbyteArray bytes;
    PtrRef<qln::ug::KRFxMemoryFile> model(new qln::ug::KRFxMemoryFile());
    if (!mem.GetData(&bytes) || !model->internal_krfxZipMemFile()->CopyData(bytes))
        return PtrRef<qln::ug::KRFxMemoryFile>();
    return model;
}

// The result is both printed and returned: the line tells which seed failed, the value feeds the
// exit code.
bool SeedSave(const std::string& folder, const char* pszName, qln::rep::Repository& repository)
{
    const bool bSaved = repository.saveRepository(Str(folder + "/" + pszName));
    std::printf("%s %s\n", pszName, bSaved ? "written" : "FAILED");
    return bSaved;
}

bool SeedIndexOnly(const std::string& folder, const char* pszName, const std::string& index)
{
    XBZipArchive archive;
    // The chain stops at the first failure, and Close is part of it, so "written" is printed only
    // when the archive was also closed successfully.
    bool bOk = archive.Open(KRString((folder + "/" + pszName).c_str()), XB_ZIP_CREATE) &&
               archive.WriteDataRaw(KRString(L"Project.xml"), index.data(), static_cast<unsigned int>(index.size()),
                                    false) &&
               archive.Close();
    std::printf("%s %s\n", pszName, bOk ? "written" : "FAILED");
    return bOk;
}

// Picture entries judged by their first bytes: no JPEG in front of
// megabytes of zeros, a JPEG whose header says 8193 x 8192, and a sound one.
bool SeedPictureHeads(const std::string& folder, const char* pszName)
{
    KRRGBImage rgb;
    zvl::Array<unsigned char> jpeg;
    bool bOk = rgb.Alloc(16, 8, true) && KRFxImageJpeg::saveImageToMemory(&rgb, &jpeg);
    const std::string sound(reinterpret_cast<const char*>(jpeg.ptr()), jpeg.size());
    std::string huge = sound;
    // FF C0 is the JPEG marker of a baseline frame header. Without one the second picture stays
    // equal to the sound one.
    const size_t sof = huge.find("\xFF\xC0");
    // After the marker come two bytes of length and one of precision, so the height starts at
    // offset 5 and the width follows it, both high byte first: 20 00 is 8192 and 20 01 is 8193.
    // The explicit length 4 is needed because the text holds a zero byte.
    if (sof != std::string::npos) huge.replace(sof + 5, 4, std::string("\x20\x00\x20\x01", 4));
    // Ten characters and 4,194,304 zeros.
    const std::string bomb = "not a jpeg" + std::string(4u << 20, '\0');
    const std::string index =
        "<TovrexRepository Version=\"2\"><Situation Name=\"bomb\"><SituationObject Type=\"1\" Name=\"bomb\"/>"
        "</Situation><Situation Name=\"huge\"><SituationObject Type=\"1\" Name=\"huge\"/></Situation>"
        "<Situation Name=\"ok\"><SituationObject Type=\"1\" Name=\"ok\"/></Situation></TovrexRepository>";
    XBZipArchive archive;
    bOk = bOk && archive.Open(KRString((folder + "/" + pszName).c_str()), XB_ZIP_CREATE);
    // The pairs only point at the strings above. The first three names must equal the object names
    // in the index.
    const std::pair<const char*, const std::string*> entries[] = {
        {"bomb", &bomb}, {"huge", &huge}, {"ok", &sound}, {"Project.xml", &index}};
    for (const auto& entry : entries)
        bOk = bOk && archive.WriteDataRaw(KRString(entry.first), entry.second->data(),
                                          static_cast<unsigned int>(entry.second->size()), false);
    // Close stands first, so it is called even after a failed write.
    bOk = archive.Close() && bOk;
    std::printf("%s %s\n", pszName, bOk ? "written" : "FAILED");
    return bOk;
}

// Entries of the given type, named p0, p1, ..., each deflated, and their
// index.
bool SeedEntries(const std::string& folder, const char* pszName, int iType, const std::vector<std::string>& entries)
{
    // Number i gives the same name to the situation, its object and the archive entry written
    // below; that name is what ties them together.
    std::string index = "<TovrexRepository Version=\"2\">";
    for (size_t i = 0; i < entries.size(); ++i)
        index += "<Situation Name=\"p" + std::to_string(i) + "\"><SituationObject Type=\"" + std::to_string(iType) +
                 "\" Name=\"p" + std::to_string(i) + "\"/></Situation>";
    index += "</TovrexRepository>";
    XBZipArchive archive;
    bool bOk = archive.Open(KRString((folder + "/" + pszName).c_str()), XB_ZIP_CREATE);
    archive.SetArchiveParameters(9, 7, 65536, 65536);
    for (size_t i = 0; i < entries.size(); ++i)
        bOk = bOk && archive.WriteDataRaw(KRString(("p" + std::to_string(i)).c_str()), entries[i].data(),
                                          static_cast<unsigned int>(entries[i].size()), false);
    bOk = bOk && archive.WriteDataRaw(KRString(L"Project.xml"), index.data(), static_cast<unsigned int>(index.size()),
                                      false);
    bOk = archive.Close() && bOk;
    std::printf("%s %s\n", pszName, bOk ? "written" : "FAILED");
    return bOk;
}

} // namespace

// Exits with 2 on a wrong argument count, 1 when some seed failed and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool bOk = true;

    qln::rep::Repository pictures;
    PtrRef<Snapshot> picture = SeedSnapshot(Snapshot::IMAGE, "picture");
    picture->setImage(SeedImage(16, 8).p());
    pictures.addSnapshot(picture.p());
    // The call stands left of bOk, so this seed is written even after an earlier failure.
    bOk = SeedSave(folder, "picture.rep", pictures) && bOk;

    qln::rep::Repository mixed;
    PtrRef<Snapshot> image = SeedSnapshot(Snapshot::IMAGE, "img");
    image->setImage(SeedImage(8, 8).p());
    mixed.addSnapshot(image.p());
    PtrRef<Snapshot> model = SeedSnapshot(Snapshot::KRFX_MODEL, "model");
    model->setModelKRFx(SeedModel().p());
    mixed.addSnapshot(model.p());
    PtrRef<Snapshot> table = SeedSnapshot(Snapshot::TABLE, "table");
    PtrRef<qln::rep::Table> cells(new qln::rep::Table(2, 3));
    (void)cells->setValue(1, 2, Str("cell"));
    cells->setChartXAxisTitle(Str("x"));
    table->setTable(cells.p());
    mixed.addSnapshot(table.p());
    bOk = SeedSave(folder, "mixed.rep", mixed) && bOk;

    // The index claims 2,000,000,000 rows, which still fits a 32-bit int, but holds only two, the
    // second of them empty.
    bOk = SeedIndexOnly(folder, "forged-rows.rep",
                        "<TovrexRepository Version=\"2\"><Situation Name=\"t\"><SituationObject Type=\"3\" Name=\"t\" "
                        "TableRowCount=\"2000000000\"><TableRow0><Value0>a</Value0></TableRow0><TableRow1/>"
                        "</SituationObject></Situation></TovrexRepository>") &&
          bOk;
    // Besides the absent version, its object names an entry that the archive does not hold.
    bOk = SeedIndexOnly(folder, "no-version.rep",
                        "<?xml version=\"1.0\"?><TovrexRepository><Situation Name=\"s\" Title=\"t\"><Description>"
                        "d</Description><MacroTableNames><Value0>k</Value0></MacroTableNames><MacroTableValues>"
                        "<Value0>v</Value0></MacroTableValues><SituationObject Type=\"1\" Name=\"missing\"/>"
                        "</Situation></TovrexRepository>") &&
          bOk;
    bOk = SeedPictureHeads(folder, "picture-heads.rep") && bOk;
    // Ten copies of one picture, each claiming 67,108,864 pixels.
    bOk = SeedEntries(folder, "padded-pictures.rep", Snapshot::IMAGE,
                      std::vector<std::string>(10, jpegtest::Jpeg({8192, 8192, 0x11, false, 1, 0, 270000}))) &&
          bOk;
    bOk = SeedEntries(folder, "progressive-pictures.rep", Snapshot::IMAGE,
                      {jpegtest::Jpeg({8192, 8192, 0x11, true, 1000, 0, 270000}),
                       jpegtest::Jpeg({4096, 4096, 0x11, true, 1, 98304, 0}),
                       jpegtest::Jpeg({256, 256, 0x11, true, 1000, 1024, 0})}) &&
          bOk;
    // 48u << 20 is 50,331,648 bytes.
    bOk = SeedEntries(folder, "model-of-zeros.rep", Snapshot::KRFX_MODEL, {std::string(48u << 20, '\0')}) && bOk;
    // Forty copies make 32,000,000 bytes of scan data before deflating.
    bOk = SeedEntries(folder, "deflated-zeros.rep", Snapshot::IMAGE,
                      std::vector<std::string>(40, jpegtest::Jpeg({8192, 8192, 0x11, false, 1, 800000, 0}))) &&
          bOk;
    return bOk ? 0 : 1;
}
