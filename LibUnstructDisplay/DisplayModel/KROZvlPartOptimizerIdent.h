#pragma once

// The look keys of the part optimizer: two signed 64-bit words into which
// colour, width or alpha, flags, visual priority and geometry id are packed,
// so that grouping the registered geometry of a frame is one ordered-map
// lookup per part. Parts whose keys are equal are drawn alike and may share
// one drawable.
//
// Word 1 holds the visual priority (truncated toward zero, as a signed
// 32-bit value in bits 0-31) and the geometry id (bits 32-63). A priority
// that is not a number counts as 0 and one beyond the 32-bit range is
// clamped to it, so that no priority can reach the geometry id's bits.

#include "Foundation/KROColor.h"

#include <cstdint>

class KRZvlLineIdent
{
public:
    KRZvlLineIdent() = default;
    // Geometry id, colour, line width (0 to 255), hidden lines, highlight,
    // fringes, visual priority, displacements.
    KRZvlLineIdent(int iGeometryID, KRByteColor const& color, int iLineWidth, bool bHiddenLines, bool bHighlight,
                   bool bFringes, float fVisualPriority, bool bDisplacements);

    KRByteColor GetColor() const;
    int GetLineWidth() const;
    bool GetHiddenLines() const { return Bit(32); }
    bool GetHighlight() const { return Bit(36); }
    bool GetFringes() const { return Bit(37); }
    bool GetDisplacements() const { return Bit(38); }
    float GetVisualPriority() const;
    int GetGeometryId() const;

    int64_t GetWord(int i) const { return i == 0 ? m_word0 : m_word1; }

    bool operator<(KRZvlLineIdent const& o) const { return m_word0 != o.m_word0 ? m_word0 < o.m_word0 : m_word1 < o.m_word1; }
    bool operator==(KRZvlLineIdent const& o) const { return m_word0 == o.m_word0 && m_word1 == o.m_word1; }
    bool operator!=(KRZvlLineIdent const& o) const { return !(*this == o); }

private:
    bool Bit(int i) const { return ((static_cast<uint64_t>(m_word0) >> i) & 1u) != 0; }

    int64_t m_word0 = 0;
    int64_t m_word1 = 0;
};

class KRZvlTriangleIdent
{
public:
    KRZvlTriangleIdent() = default;
    // Geometry id, front colour, back colour, alpha (255 opaque), polygon
    // offset, depth-buffer only, highlight, lighting, visual priority,
    // fringes, displacements, smooth.
    KRZvlTriangleIdent(int iGeometryID, KRByteColor const& frontColor, KRByteColor const& backColor,
                       unsigned char ubAlpha, bool bPolygonOffset, bool bZBufferOnly, bool bHighlight, bool bLighting,
                       float fVisualPriority, bool bFringes, bool bDisplacements, bool bSmooth);

    KRByteColor GetFrontColor() const;
    KRByteColor GetBackColor() const;
    int GetAlpha() const;
    bool GetPolygonOffset() const { return Bit(56); }
    bool GetZBufferOnly() const { return Bit(57); }
    bool GetHighlight() const { return Bit(58); }
    bool GetLighting() const { return Bit(59); }
    bool GetFringes() const { return Bit(60); }
    bool GetDisplacements() const { return Bit(61); }
    bool GetSmooth() const { return Bit(62); }
    float GetVisualPriority() const;
    int GetGeometryId() const;

    int64_t GetWord(int i) const { return i == 0 ? m_word0 : m_word1; }

    bool operator<(KRZvlTriangleIdent const& o) const
    {
        return m_word0 != o.m_word0 ? m_word0 < o.m_word0 : m_word1 < o.m_word1;
    }
    bool operator==(KRZvlTriangleIdent const& o) const { return m_word0 == o.m_word0 && m_word1 == o.m_word1; }
    bool operator!=(KRZvlTriangleIdent const& o) const { return !(*this == o); }

private:
    bool Bit(int i) const { return ((static_cast<uint64_t>(m_word0) >> i) & 1u) != 0; }

    int64_t m_word0 = 0;
    int64_t m_word1 = 0;
};
