/*
 * Holds one counted reference to a scene library font from construction to destruction; the
 * factories all go through createFromFile and pass on its null.
 */
#include "qlnVisFont.h"

#include "zvlFontFreeType.h"

namespace qln {
namespace vis {

Font::Font(zvl::Font* font) : m_font(font)
{
    if (m_font) m_font->addRef();
}

Font::~Font()
{
    if (m_font) m_font->release();
}

Font* Font::createFromFile(const Str& fontFilePath, unsigned int pixelSize)
{
    zvl::ref<zvl::FontFreeType> font = zvl::FontFreeType::create(fontFilePath.toStdString(), pixelSize);
    if (font.isNull()) return nullptr;
    // The handle takes its own reference before the local one is dropped on return.
    return new Font(font.p());
}

Font* Font::createDefault(unsigned int pixelSize)
{
    return createFromFile(Str(zvl::FontFreeType::defaultFontFilePath()), pixelSize);
}

Font* Font::createNormalFont()
{
    return createDefault(12);
}

} // namespace vis
} // namespace qln
