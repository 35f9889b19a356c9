// Writes the seeds of SituationImportFuzz: small archives as the situations
// export writes them (one situation; two, one with element sets and a
// snapshot; none), one whose middle entry is no situation archive, and one
// of the hostile situation archives of the situation harness
// (SituationHostileSeeds.h), each under the harness's 64 KiB input limit.
// Run by hand:
//   SituationImportSeedWriter <corpus folder>

#include "qlnAppSituations.h"

#include "SituationHostileSeeds.h"

#include "qlnUgDataElementSet.h"
#include "qlnUgSetInfo.h"
#include "qlnUgSituation.h"

#include "ZipArchive.h"
#include "ZipException.h"
#include "ZipMemFile.h"

#include "qlnImage.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnPtrRef.h"
#include "qlnVariant.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds one sample situation. The texts, the user data entry and the property set are the same in
// each, so two situations made here differ in name and, when setsAndSnapshot is true, in the
// element set and the image. The property set holds one integer, one double, one boolean, one
// vector and one text, so a seed carries each of these value kinds.
qln::PtrRef<qln::ug::Situation> SeedSituation(const char* name, bool setsAndSnapshot)
{
    qln::PtrRef<qln::ug::Situation> situation = new qln::ug::Situation;
    situation->setName(name);
    situation->setDescription("description <&>");
    situation->setSourceModelFile("model.krfx");
    situation->setUserData("key", "value");
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("scalar_settings");
    set->setValue("i", qln::Variant(3));
    set->setValue("d", qln::Variant(0.5));
    set->setValue("b", qln::Variant(true));
    set->setValue("v", qln::Variant(qln::Vec3d(1, 2, 3)));
    set->setValue("s", qln::Variant("text"));
    situation->propertyCollection()->addPropertySet(set.p());
    if (setsAndSnapshot)
    {
        // The number 4 given to the set is repeated in the SetInfo added with it; change both
        // together. The last argument of the ten items runs 0, 3, 6 up to 27.
        qln::PtrRef<qln::ug::DataElementSet> items = new qln::ug::DataElementSet(4);
        for (size_t i = 0; i < 10; ++i) items->addItem(qln::ug::DataElementSetItem(1, 2, i * 3));
        situation->addElementSet(items.p());
        situation->addElementSetInfo(qln::ug::SetInfo(4, "set", "items"));
        qln::PtrRef<qln::Image> image = new qln::Image(8, 6);
        // The factors keep each colour within a byte: x ends at 7 * 30 = 210 and y at 5 * 40 =
        // 200. A larger image needs smaller factors, since 9 * 30 = 270 would wrap to 14.
        for (unsigned int y = 0; y < 6; ++y)
            for (unsigned int x = 0; x < 8; ++x) image->setPixel(x, y, uint8_t(x * 30), uint8_t(y * 40), 90, 255);
        situation->setSnapshot(image.p());
    }
    return situation;
}

// An export whose second entry is replaced by plain text.
bool SeedWithForeignEntry(const std::string& exported, const std::string& path)
{
    // The zip library reports some failures by return value and others by exception; both become
    // false here.
    try
    {
        CZipArchive in;
        if (!in.Open(exported, CZipArchive::zipOpenReadOnly)) return false;
        CZipArchive out;
        if (!out.Open(path, CZipArchive::zipCreate)) return false;
        for (int i = 0; i < in.GetCount(); ++i)
        {
            CZipMemFile bytes;
            // Index 1 is the second entry. The 15 is the length of the text without its
            // terminating zero and has to follow any change of the text.
            if (i == 1)
                bytes.Write("not a situation", 15);
            else if (!in.ExtractFile(i, bytes, 65536))
                return false;
            // The entries are numbered from 1, so index 0 becomes situation_001 and the replaced
            // entry situation_002.
            if (!out.AddNewFile(bytes, "situation_00" + std::to_string(i + 1), -1, 7, 65536)) return false;
        }
        // Closing completes the new archive by writing its central directory. It stays inside the
        // try so that a failure at this point also answers false.
        out.Close();
        in.Close();
        return true;
    }
    catch (const CZipException&)
    {
        return false;
    }
}

// An export of the hostile situation archives, in one entry each.
bool SeedHostileExport(const std::string& folder, const std::string& path)
{
    try
    {
        CZipArchive out;
        if (!out.Open(path, CZipArchive::zipCreate)) return false;
        int index = 0;
        for (const sitseeds::HostileSituation& seed : sitseeds::HostileSituations(folder))
        {
            // Each hostile archive is first written as a file of its own beside the seeds, with a
            // dot before its name, and then read back as bytes to become one entry of the outer
            // archive.
            const std::string inner = folder + "/." + seed.name;
            if (!sitseeds::WriteArchive(inner, seed.entries)) return false;
            const std::string archive = sitseeds::TakeFile(inner);
            CZipMemFile bytes;
            // The string serves as a byte buffer: passing its size keeps zero bytes inside the
            // archive from cutting it short.
            bytes.Write(archive.data(), archive.size());
            bytes.Seek(0);
            // Incremented before use, so the first entry is situation_001; the fixed two zeros
            // give three digits up to the ninth entry.
            if (!out.AddNewFile(bytes, "situation_00" + std::to_string(++index), -1, 7, 65536)) return false;
        }
        out.Close();
        return true;
    }
    catch (const CZipException&)
    {
        return false;
    }
}

} // namespace

// Exits with 2 for a wrong argument count, 1 when a seed fails its check and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: SituationImportSeedWriter <corpus folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    qln::app::Situations* situations = qln::app::Situations::instance();
    // These references hold the situations through all the exports below, which are handed plain
    // pointers.
    const qln::PtrRef<qln::ug::Situation> plain = SeedSituation("plain", false);
    const qln::PtrRef<qln::ug::Situation> full = SeedSituation("full", true);
    const qln::PtrRef<qln::ug::Situation> last = SeedSituation("last", false);
    situations->exportSituations({plain.p()}, (folder + "/export-one.zip").c_str());
    situations->exportSituations({plain.p(), full.p()}, (folder + "/export-two.zip").c_str());
    situations->exportSituations({}, (folder + "/export-none.zip").c_str());
    // Only the input for the foreign-entry seed, removed once that is made so that it does not
    // stay in the corpus. With three situations the replaced entry has a good one on either side,
    // so the import has to get past it to reach the last.
    const std::string three = folder + "/export-three.tmp";
    situations->exportSituations({plain.p(), full.p(), last.p()}, three.c_str());
    const bool foreign = SeedWithForeignEntry(three, folder + "/export-foreign-entry.zip");
    std::remove(three.c_str());
    const bool hostile = SeedHostileExport(folder, folder + "/export-hostile.zip");
    // Each seed imports again, the foreign entry left out.
    const size_t counts[] = {situations->importSituations((folder + "/export-one.zip").c_str()).size(),
                             situations->importSituations((folder + "/export-two.zip").c_str()).size(),
                             situations->importSituations((folder + "/export-none.zip").c_str()).size(),
                             situations->importSituations((folder + "/export-foreign-entry.zip").c_str()).size()};
    // The foreign-entry archive has three entries, one of them plain text, hence 2. The hostile
    // archive is not imported here; its flag tells only that it was written.
    const bool ok = foreign && hostile && counts[0] == 1 && counts[1] == 2 && counts[2] == 0 && counts[3] == 2;
    if (!ok) std::fprintf(stderr, "a seed did not import as written\n");
    return ok ? 0 : 1;
}
