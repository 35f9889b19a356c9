/*
 * Opens a font file through FreeType and turns its rendered characters into the metrics and
 * coverage bytes the base class caches. create() is the only way to get an instance, and it hands
 * one out only after library, face and pixel size are all set up.
 */
#include "zvlFontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace zvl {

FontFreeType::FontFreeType() : m_library(nullptr), m_face(nullptr) {}

FontFreeType::~FontFreeType()
{
    // The face goes first, because closing the library destroys the faces still open in it.
    if (m_face) FT_Done_Face(static_cast<FT_Face>(m_face));
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

std::string FontFreeType::defaultFontFilePath()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

ref<FontFreeType> FontFreeType::create(const std::string& fontFilePath, unsigned int pixelSize)
{
    ref<FontFreeType> font = new FontFreeType;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return ref<FontFreeType>();
    // Stored at once, so that an early return below frees the handle through the destructor.
    font->m_library = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFilePath.c_str(), 0, &face) != 0) return ref<FontFreeType>();
    font->m_face = face;
    if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) return ref<FontFreeType>();
    // Metrics in 26.6 fixed point.
    font->setLineMetrics(static_cast<int>((face->size->metrics.ascender + 63) >> 6),
                         static_cast<int>((-face->size->metrics.descender + 63) >> 6));
    return font;
}

bool FontFreeType::loadGlyph(wchar_t character, Glyph* glyph, std::vector<unsigned char>* coverage)
{
    FT_Face face = static_cast<FT_Face>(m_face);
    if (!face) return false;
    if (FT_Load_Char(face, static_cast<FT_ULong>(character), FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Rounds to the nearest pixel at 64 units each: 600 gives 9 and 632 gives 10.
    glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    // Other pixel formats keep their metrics but get no bitmap, so the text still advances.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return true;
    glyph->width = bitmap.width;
    glyph->height = bitmap.rows;
    coverage->resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
    for (unsigned int row = 0; row < bitmap.rows; ++row)
    {
        // Rows in the source are pitch bytes apart, which can differ from the width; the copy is
        // packed without gaps, as the atlas code expects.
        const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned int col = 0; col < bitmap.width; ++col) (*coverage)[static_cast<size_t>(row) * bitmap.width + col] = src[col];
    }
    return true;
}

} // namespace zvl
