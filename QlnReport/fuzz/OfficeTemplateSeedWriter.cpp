// Writes the seeds of OfficeTemplateFuzz into the folder given: the test
// packages (kept as folders of XML text beside the tests) zipped, and the
// report slides without a part they need (the presentation part; their
// first chart workbook's shared strings), which once validated and then
// failed or reached an assertion. Run by hand:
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
    const struct
    {
        const char* name;
        const char* leftOut;
    } hostile[] = {
        {"report-slides-no-presentation.zip", "ppt/presentation.xml"},
        {"report-slides-no-shared-strings.zip", "ppt/embeddings/Microsoft_Office_Excel_Worksheet1.xlsx/xl/sharedStrings.xml"},
    };
    for (const auto& h : hostile)
    {
        const std::filesystem::path copy = corpus / (std::string(".") + h.name);
        std::filesystem::remove_all(copy);
        std::filesystem::copy(packages / "report-slides", copy, std::filesystem::copy_options::recursive);
        const std::string out = (corpus / h.name).string();
        const bool removed = std::filesystem::remove(copy / h.leftOut);
        const bool zipped = removed && officezip::zipFolder(copy, out);
        std::filesystem::remove_all(copy);
        if (!zipped)
        {
            std::fprintf(stderr, "could not write %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
