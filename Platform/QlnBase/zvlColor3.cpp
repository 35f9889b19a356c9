/*
 * Looks up named colours in one byte table that serves both colour classes, and checks the range
 * of float colours. Color3ub takes the table bytes as they are, while Color3f converts the same
 * bytes, so the two agree on each name.
 */
#include "zvlColor3.h"

#include "zvlAssert.h"
#include "zvlMath.h"

namespace zvl {

namespace {

// Red, green and blue bytes of the named colours, indexed by ColorIdent.
const unsigned char NAMED_COLORS[][3] = {
    { 255, 0, 0 },     { 0, 255, 0 },     { 0, 0, 255 },     { 255, 255, 0 },   { 0, 255, 255 },
    { 255, 0, 255 },   { 255, 255, 255 }, { 0, 0, 0 },       { 192, 192, 192 }, { 128, 128, 128 },
    { 64, 64, 64 },    { 165, 42, 42 },   { 220, 20, 60 },   { 0, 0, 139 },     { 139, 139, 0 },
    { 0, 139, 139 },   { 0, 100, 0 },     { 139, 0, 139 },   { 255, 140, 0 },   { 139, 0, 0 },
    { 148, 0, 211 },   { 255, 20, 147 },  { 34, 139, 34 },   { 255, 215, 0 },   { 173, 255, 47 },
    { 75, 0, 130 },    { 128, 128, 0 },   { 255, 165, 0 },   { 255, 69, 0 },    { 218, 112, 214 },
    { 255, 192, 203 }, { 128, 0, 128 },   { 46, 139, 87 },   { 135, 206, 235 }, { 238, 130, 238 },
    { 154, 205, 50 },  { 81, 134, 148 },
};

const int NAMED_COLOR_COUNT = static_cast<int>(sizeof(NAMED_COLORS) / sizeof(NAMED_COLORS[0]));
// The last enumerator is 36, so 37 rows are required. A colour appended to the enumeration must
// take its place in this check. Row order is not checked, and a misplaced row gives wrong colours
// silently.
static_assert(sizeof(NAMED_COLORS) / sizeof(NAMED_COLORS[0]) == Color3::GREYISH_TEAL + 1,
              "one table row per named colour");

// The bytes of a named colour; black after reporting an unknown identifier.
Color3ub namedColor(Color3::ColorIdent colorIdent)
{
    const int index = static_cast<int>(colorIdent);
    // An enumeration based on int can carry any int through a cast, so the index is tested before
    // the table is read.
    if (index < 0 || index >= NAMED_COLOR_COUNT)
    {
        ZVL_FAIL_MSG("Unknown ColorIdent");
        return Color3ub();
    }
    const unsigned char* rgb = NAMED_COLORS[index];
    return Color3ub(rgb[0], rgb[1], rgb[2]);
}

} // namespace

// BROWN, for example, is read as 165, 42, 42 and becomes about 0.647, 0.165, 0.165.
Color3f::Color3f(Color3::ColorIdent colorIdent)
    : Color3f(namedColor(colorIdent))
{
}

bool Color3f::isValid() const
{
    for (float c : m_rgb)
        if (!Math::valueInRange(c, 0.0f, 1.0f)) return false;
    return true;
}

Color3ub::Color3ub(Color3::ColorIdent colorIdent)
    : Color3ub(namedColor(colorIdent))
{
}

} // namespace zvl
