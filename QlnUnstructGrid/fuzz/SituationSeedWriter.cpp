// Writes the seeds of SituationFuzz: situations as SituationIo stores them
// in archives, with and without element sets and snapshot, and hostile
// archives that once reached an assertion or a huge allocation (documents
// without version, collection or set id, vector texts of the wrong count,
// snapshots whose header declares more than a snapshot may hold or that are
// no JPEG), each under the harness's 64 KiB input limit. Run by hand:
// SituationSeedWriter <corpus folder>

#include "qlnUgDataElementSet.h"
#include "qlnUgSituation.h"
#include "qlnUgSituationIo.h"

#include "SituationHostileSeeds.h"

#include "qlnImage.h"
#include "qlnPropertySet.h"
#include "qlnPropertySetCollection.h"
#include "qlnVariant.h"
#include "qlnPtrRef.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

qln::PtrRef<qln::ug::Situation> SeedSituation(bool sets, bool snapshot)
{
    qln::PtrRef<qln::ug::Situation> situation = new qln::ug::Situation;
    situation->setName("seed <&>");
    situation->setDescription("description");
    situation->setSourceModelFile("model.krfx");
    qln::PtrRef<qln::PropertySet> set = new qln::PropertySet("scalar_settings");
    set->setValue("i", qln::Variant(3));
    set->setValue("u", qln::Variant(7u));
    set->setValue("d", qln::Variant(0.5));
    set->setValue("f", qln::Variant(1.5f));
    set->setValue("b", qln::Variant(true));
    set->setValue("v", qln::Variant(qln::Vec3d(1, 2, 3)));
    set->setValue("c", qln::Variant(qln::Color3f(0.1f, 0.2f, 0.3f)));
    set->setValue("s", qln::Variant("text"));
    set->setValue("a", qln::Variant(std::vector<qln::Variant>{qln::Variant(1), qln::Variant("x")}));
    situation->propertyCollection()->addPropertySet(set.p());
    situation->setUserData("key", "value");
    if (sets)
    {
        qln::PtrRef<qln::ug::DataElementSet> items = new qln::ug::DataElementSet(4);
        for (size_t i = 0; i < 20; ++i) items->addItem(qln::ug::DataElementSetItem(1, 2, i * 5));
        situation->addElementSet(items.p());
        situation->addElementSetInfo(qln::ug::SetInfo(4, "set", "items"));
        situation->addElementSet(new qln::ug::DataElementSet(-2));
        situation->addElementSetInfo(qln::ug::SetInfo(-2, "empty", ""));
    }
    if (snapshot)
    {
        qln::PtrRef<qln::Image> image = new qln::Image(24, 16);
        for (unsigned int y = 0; y < 16; ++y)
            for (unsigned int x = 0; x < 24; ++x) image->setPixel(x, y, uint8_t(x * 10), uint8_t(y * 15), 90, 255);
        situation->setSnapshot(image.p());
    }
    return situation;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: SituationSeedWriter <corpus folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    int failures = 0;
    for (int kind = 0; kind < 4; ++kind)
    {
        const bool sets = (kind & 1) != 0;
        const bool snapshot = (kind & 2) != 0;
        const std::string path = folder + "/situation-" + (sets ? "sets" : "nosets") + "-" +
                                 (snapshot ? "snapshot" : "nosnapshot") + ".zip";
        std::remove(path.c_str());
        if (!qln::ug::SituationIo::writeArchiveFile(SeedSituation(sets, snapshot).p(), path.c_str())) ++failures;
    }
    for (const sitseeds::HostileSituation& seed : sitseeds::HostileSituations(folder))
        if (!sitseeds::WriteArchive(folder + "/" + seed.name, seed.entries)) ++failures;
    return failures == 0 ? 0 : 1;
}
