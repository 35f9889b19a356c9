// Writes the hostile archives of the archive tests (KRFxHostileArchives.h)
// as seeds: KRFxHostileSeedWriter <corpus folder> fills
// <folder>/KRFxArchiveFuzz with hostile-<name>.krfx, which the database and
// interface harnesses read too. Each once crashed a reader, reached an
// assertion, took minutes or memory, or was misreported. The two whose
// entries inflate to 32 MiB stay in the tests only: the harnesses read every
// entry raw, as text and as an image, which under the sanitizers takes each
// run past the per-input time limit.

#include "KRFxHostileArchives.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: KRFxHostileSeedWriter <corpus folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/KRFxArchiveFuzz";
    mkdir(folder.c_str(), 0755);
    bool bOk = true;
    for (const krfxhostile::HostileArchive& archive : krfxhostile::HostileArchives())
    {
        const std::string name = archive.name;
        if (name == "attribute-32mib" || name == "nodes-inflate-32mib") continue;
        // The harnesses read at most 64 KiB of an input.
        if (archive.bytes.size() > 65536)
        {
            std::fprintf(stderr, "KRFxHostileSeedWriter: %s is larger than an input may be\n", archive.name);
            bOk = false;
            continue;
        }
        const std::string path = folder + "/hostile-" + archive.name + ".krfx";
        FILE* pFile = std::fopen(path.c_str(), "wb");
        bOk = pFile && std::fwrite(archive.bytes.data(), 1, archive.bytes.size(), pFile) == archive.bytes.size() && bOk;
        if (pFile) std::fclose(pFile);
    }
    if (!bOk) std::fprintf(stderr, "KRFxHostileSeedWriter: a seed could not be written\n");
    return bOk ? 0 : 1;
}
