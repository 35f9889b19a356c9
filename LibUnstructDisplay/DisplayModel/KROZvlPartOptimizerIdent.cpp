/*
 * Packs the look of a part into two 64-bit words and unpacks it again. The constructors shift each
 * value into its own bit range and the getters shift and mask the same range, so the positions
 * here and the flag bits read in the header must change together. Both keys share the layout of
 * the second word. Any value left out of the words cannot keep two parts in separate groups.
 */
#include "DisplayModel/KROZvlPartOptimizerIdent.h"

#include "zvlAssert.h"

#include <cmath>

namespace {

// Word 1 of both keys: the priority as a signed 32-bit whole number (bits
// 0-31) and the geometry id (bits 32-63).
int64_t KRZvlOptimizerIdentPriorityWord(int iGeometryID, float fVisualPriority)
{
    // Truncation makes 2.7 and 2.0 the same key, and -2.7 becomes -2, so priorities that differ
    // only in their fraction share a group.
    double dPriority = std::isnan(fVisualPriority) ? 0.0 : std::trunc(static_cast<double>(fVisualPriority));
    // Clamp before the cast, because converting a double outside the 32-bit range to int32_t is
    // undefined. Infinities end at the limits too.
    if (dPriority > 2147483647.0) dPriority = 2147483647.0;
    if (dPriority < -2147483648.0) dPriority = -2147483648.0;
    const uint32_t uPriority = static_cast<uint32_t>(static_cast<int32_t>(dPriority));
    // The priority is made unsigned 32-bit before it is widened; a negative one would otherwise
    // sign-extend over the geometry id. Id 3 with priority -1 gives 0x00000003FFFFFFFF.
    const uint64_t uWord = (static_cast<uint64_t>(static_cast<uint32_t>(iGeometryID)) << 32) | uPriority;
    return static_cast<int64_t>(uWord);
}

float KRZvlOptimizerIdentPriority(int64_t iWord1)
{
    return static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(iWord1) & 0xFFFFFFFFu)));
}

int KRZvlOptimizerIdentGeometry(int64_t iWord1)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(iWord1) >> 32));
}

// Red takes bits 0-7, green 8-15 and blue 16-23, so (255, 128, 0) becomes 0x0080FF.
uint64_t KRZvlOptimizerIdentRGB(KRByteColor const& c)
{
    return static_cast<uint64_t>(c.r) | (static_cast<uint64_t>(c.g) << 8) | (static_cast<uint64_t>(c.b) << 16);
}

KRByteColor KRZvlOptimizerIdentColorAt(int64_t iWord0, int iShift)
{
    const uint64_t u = static_cast<uint64_t>(iWord0) >> iShift;
    return KRByteColor(static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>((u >> 8) & 0xFF),
                       static_cast<unsigned char>((u >> 16) & 0xFF));
}

// The one is 64 bits wide because the flags sit at bit 32 and above, where shifting a plain int is
// undefined.
uint64_t KRZvlOptimizerIdentFlag(bool b, int iBit)
{
    return b ? (uint64_t(1) << iBit) : 0;
}

} // namespace

KRZvlLineIdent::KRZvlLineIdent(int iGeometryID, KRByteColor const& color, int iLineWidth, bool bHiddenLines,
                               bool bHighlight, bool bFringes, float fVisualPriority, bool bDisplacements)
{
    ZVL_ASSERT_AS(iLineWidth < 256 && iLineWidth >= 0, "lineWidth < 256 && lineWidth >= 0");
    // Eight bits hold the width: a wider one would spill into the flags.
    const uint64_t uWidth = static_cast<uint64_t>(iLineWidth < 0 ? 0 : (iLineWidth > 255 ? 255 : iLineWidth));
    // Colour fills bits 0-23, the width bits 24-31, and the flags follow from bit 32. Red (255, 0,
    // 0) with width 2 and hidden lines gives 0x1020000FF.
    const uint64_t uWord = KRZvlOptimizerIdentRGB(color) | (uWidth << 24) | KRZvlOptimizerIdentFlag(bHiddenLines, 32) |
                           KRZvlOptimizerIdentFlag(bHighlight, 36) | KRZvlOptimizerIdentFlag(bFringes, 37) |
                           KRZvlOptimizerIdentFlag(bDisplacements, 38);
    m_word0 = static_cast<int64_t>(uWord);
    m_word1 = KRZvlOptimizerIdentPriorityWord(iGeometryID, fVisualPriority);
}

KRByteColor KRZvlLineIdent::GetColor() const
{
    return KRZvlOptimizerIdentColorAt(m_word0, 0);
}

int KRZvlLineIdent::GetLineWidth() const
{
    return static_cast<int>((static_cast<uint64_t>(m_word0) >> 24) & 0xFF);
}

// Returns the stored whole number, not the value passed in: 2.7 comes back as 2.
float KRZvlLineIdent::GetVisualPriority() const
{
    return KRZvlOptimizerIdentPriority(m_word1);
}

int KRZvlLineIdent::GetGeometryId() const
{
    return KRZvlOptimizerIdentGeometry(m_word1);
}

KRZvlTriangleIdent::KRZvlTriangleIdent(int iGeometryID, KRByteColor const& frontColor, KRByteColor const& backColor,
                                       unsigned char ubAlpha, bool bPolygonOffset, bool bZBufferOnly, bool bHighlight,
                                       bool bLighting, float fVisualPriority, bool bFringes, bool bDisplacements,
                                       bool bSmooth)
{
    // Front colour fills bits 0-23, alpha 24-31, back colour 32-55 and the flags 56-62. Bit 63
    // stays clear, so this word is never negative.
    const uint64_t uWord = KRZvlOptimizerIdentRGB(frontColor) | (static_cast<uint64_t>(ubAlpha) << 24) |
                           (KRZvlOptimizerIdentRGB(backColor) << 32) | KRZvlOptimizerIdentFlag(bPolygonOffset, 56) |
                           KRZvlOptimizerIdentFlag(bZBufferOnly, 57) | KRZvlOptimizerIdentFlag(bHighlight, 58) |
                           KRZvlOptimizerIdentFlag(bLighting, 59) | KRZvlOptimizerIdentFlag(bFringes, 60) |
                           KRZvlOptimizerIdentFlag(bDisplacements, 61) | KRZvlOptimizerIdentFlag(bSmooth, 62);
    m_word0 = static_cast<int64_t>(uWord);
    m_word1 = KRZvlOptimizerIdentPriorityWord(iGeometryID, fVisualPriority);
}

KRByteColor KRZvlTriangleIdent::GetFrontColor() const
{
    return KRZvlOptimizerIdentColorAt(m_word0, 0);
}

KRByteColor KRZvlTriangleIdent::GetBackColor() const
{
    return KRZvlOptimizerIdentColorAt(m_word0, 32);
}

int KRZvlTriangleIdent::GetAlpha() const
{
    return static_cast<int>((static_cast<uint64_t>(m_word0) >> 24) & 0xFF);
}

float KRZvlTriangleIdent::GetVisualPriority() const
{
    return KRZvlOptimizerIdentPriority(m_word1);
}

int KRZvlTriangleIdent::GetGeometryId() const
{
    return KRZvlOptimizerIdentGeometry(m_word1);
}
