#pragma once

// A small built-in bitmap font: the printable ASCII characters in 5 x 7
// pixel cells (6 x 9 with spacing and descent), each pixel drawn as a
// scale x scale square. It needs no font file, so pictures made where no
// font is installed still carry their labels. Characters it does not have
// are drawn as '?'.

#include "zvlFont.h"

namespace zvl {

class FontBitmap : public Font
{
public:
    // The scale is kept from 1 to 8.
    explicit FontBitmap(unsigned int scale = 1);
    ~FontBitmap() override;

    unsigned int scale() const { return m_scale; }

protected:
    bool loadGlyph(wchar_t character, Glyph* glyph, std::vector<unsigned char>* coverage) override;

private:
    unsigned int m_scale;
};

} // namespace zvl
