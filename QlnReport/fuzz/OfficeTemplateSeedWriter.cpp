// Writes the seeds of OfficeTemplateFuzz into the folder given: the test
// packages (kept as folders of XML text beside the tests) zipped. Run by
// hand:
//   OfficeTemplateSeedWriter <test packages folder> <corpus folder>

#include "OfficeFolderZip.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: OfficeTemplateSeedWriter <test packages folder> <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path packages(argv[1]);
    const std::filesystem::path corpus(argv[2]);
    std::filesystem::create_directories(corpus);
    for (const char* name : {"presentation", "document", "report-document", "slideshow", "report-slides"})
    {
        const std::string out = (corpus / (std::string(name) + ".zip")).string();
        if (!officezip::zipFolder(packages / name, out))
        {
            std::fprintf(stderr, "could not write %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
