#include "KRFxExport/KROKRFxExport.h"

#include "Foundation/KROZvlConvertApi.h"

#include "zvlString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string KRFxExportText(const KRString& text)
{
    return std::string(KRZvlConvertApi::toString(text).toUtf8().ptr());
}

} // namespace

TEST(KRFxExport, TextureFileNameLiesInTheCaseTexturesFolder)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* folder;
        bool bRaw;
        const char* expected;
    };
    const Case table[] = {
        {L"Steel", L"Case001", true, "Case001\\Textures\\PartTexture_Steel.raw"},
        {L"Steel", L"Case001", false, "Case001\\Textures\\PartTexture_Steel.jpg"},
        // An empty name is a name like any other.
        {L"", L"Case002", true, "Case002\\Textures\\PartTexture_.raw"},
        {L"Logo.png", L"", false, "\\Textures\\PartTexture_Logo.png.jpg"},
    };
    for (const Case& c : table)
    {
        EXPECT_EQ(KRFxExportText(KRFxExport::GetTextureFileName(KRString(c.name), KRString(c.folder), c.bRaw)),
                  c.expected);
    }
}
