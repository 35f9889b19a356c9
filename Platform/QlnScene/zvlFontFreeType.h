#pragma once

// A TrueType font rendered by FreeType at one pixel size.

#include "zvlFont.h"
#include "zvlRef.h"

#include <string>

namespace zvl {

class FontFreeType : public Font
{
public:
    // Null when the file cannot be read as a font.
    static ref<FontFreeType> create(const std::string& fontFilePath, unsigned int pixelSize);
    // DejaVu Sans from the system's font folder.
    static std::string defaultFontFilePath();
    ~FontFreeType() override;

protected:
    bool loadGlyph(wchar_t character, Glyph* glyph, std::vector<unsigned char>* coverage) override;

private:
    FontFreeType();

    void* m_library; // FT_Library
    void* m_face;    // FT_Face
};

} // namespace zvl
