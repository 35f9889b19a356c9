/*
 * Checks the bitmap font's glyph shapes, its fallback glyph and its metrics. FontBitmapProbe calls
 * loadGlyph from a derived class and turns the coverage bytes into rows of text, so a glyph is
 * compared as a picture.
 */
#include "zvlFontBitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exposes the glyph bitmaps.
class FontBitmapProbe : public zvl::FontBitmap
{
public:
    using zvl::FontBitmap::FontBitmap;
    // Coverage is read as width bytes per row with no padding, top row first; any non-zero byte
    // counts as a set pixel.
    std::vector<std::string> art(wchar_t character)
    {
        Glyph glyph;
        std::vector<unsigned char> coverage;
        EXPECT_TRUE(loadGlyph(character, &glyph, &coverage));
        std::vector<std::string> rows;
        for (unsigned int y = 0; y < glyph.height; ++y)
        {
            std::string row;
            for (unsigned int x = 0; x < glyph.width; ++x) row += coverage[y * glyph.width + x] ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
};

} // namespace

TEST(FontBitmap, GlyphsAreFiveBySevenCellsTopRowFirst)
{
    FontBitmapProbe font(1);
    EXPECT_EQ((std::vector<std::string>{"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}), font.art(L'1'));
    EXPECT_EQ((std::vector<std::string>{".....", ".....", ".....", "#####", ".....", ".....", "....."}), font.art(L'-'));
    // A character the font does not have is drawn as '?'.
    EXPECT_EQ(font.art(L'?'), font.art(L'\u00e9'));
    EXPECT_EQ(font.art(L'?'), font.art(L'\t'));
}

TEST(FontBitmap, ScaleEnlargesEveryPixelAndTheMetricsAtBothEnds)
{
    struct Case
    {
        unsigned int asked;
        unsigned int used;
    };
    // The scale is clamped to 1 to 8: 0 becomes 1 and 9 becomes 8.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{8, 8}, Case{9, 8}})
    {
        FontBitmapProbe font(c.asked);
        EXPECT_EQ(c.used, font.scale());
        EXPECT_EQ(static_cast<int>(7 * c.used), font.ascent());
        EXPECT_EQ(static_cast<int>(2 * c.used), font.descent());
        // Twelve units for two characters is six each, one more than the five drawn columns. At
        // scale 3 the text is 36 wide and 27 high, the height being ascent 21 plus descent 6.
        EXPECT_EQ(12 * c.used, font.textExtent("10").x());
        EXPECT_EQ(9 * c.used, font.textExtent("10").y());
        const std::vector<std::string> rows = font.art(L'1');
        ASSERT_EQ(7 * c.used, rows.size());
        // The top row of '1' is one pixel in the middle column.
        EXPECT_EQ(std::string(2 * c.used, '.') + std::string(c.used, '#') + std::string(2 * c.used, '.'), rows[0]);
    }
}
