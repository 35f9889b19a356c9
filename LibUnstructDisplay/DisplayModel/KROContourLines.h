#pragma once

// KRContourLines: the contour-line settings of one scalar result (held by
// value in its KRScalarSettings). Setters return false and change nothing
// when the value is already stored.

#include "Foundation/KROColor.h"

// How contour lines are coloured.
enum KRContourLinesColorMode : int
{
    KR_CONTOUR_LINES_SINGLE_COLOR = 0,
    KR_CONTOUR_LINES_LEGEND_COLORS = 1
};

class KRContourLines
{
public:
    KRContourLines() { Reset(); }

    // 17 levels, width 1, single white colour, values as stored.
    void Reset();

    int GetNumLevels() const { return m_iNumLevels; }
    bool SetNumLevels(int iNumLevels) { return Store(m_iNumLevels, iNumLevels); }
    int GetLineWidth() const { return m_iLineWidth; }
    bool SetLineWidth(int iLineWidth) { return Store(m_iLineWidth, iLineWidth); }
    KRContourLinesColorMode GetColorMode() const { return m_colorMode; }
    bool SetColorMode(KRContourLinesColorMode mode) { return Store(m_colorMode, mode); }
    const KRByteColor& GetSingleColor() const { return m_singleColor; }
    bool SetSingleColor(const KRByteColor& color) { return Store(m_singleColor, color); }
    bool GetNodeAveragedValues() const { return m_bNodeAveragedValues; }
    bool SetNodeAveragedValues(bool bNodeAveraged) { return Store(m_bNodeAveragedValues, bNodeAveraged); }

private:
    template <class T>
    static bool Store(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }

    int m_iNumLevels;
    int m_iLineWidth;
    KRContourLinesColorMode m_colorMode;
    KRByteColor m_singleColor;
    bool m_bNodeAveragedValues;
};
