#pragma once

// The public font handle that overlay items take; the scene library's font
// does the measuring and drawing.

#include "qlnRefCountedObject.h"
#include "qlnStr.h"

namespace zvl { class Font; }

namespace qln {
namespace vis {

class Font : public RefCountedObject
{
public:
    // Wraps a scene library font (kept referenced).
    explicit Font(zvl::Font* font);
    ~Font() override;

    // A TrueType font file at a pixel size; null when the file is no font.
    static Font* createFromFile(const Str& fontFilePath, unsigned int pixelSize);
    // DejaVu Sans at a pixel size; null when it is not installed.
    static Font* createDefault(unsigned int pixelSize);
    // The default font at the size overlay texts use; null when it is not
    // installed.
    static Font* createNormalFont();

    zvl::Font* internal_zvlFont() const { return m_font; }

private:
    zvl::Font* m_font;
};

} // namespace vis
} // namespace qln
