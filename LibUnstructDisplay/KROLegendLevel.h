#pragma once

// KRLegendLevel: one band of a colour legend, a value interval with a colour
// and opacity at each end, an optional drawn size, an id and a name for the
// part or set it stands for, and its span in the fringe texture. A plain
// value stored by value in KRLegendLevelArray.
//
// The texture span is written while a legend generates its texture, so it
// is not part of a level's value: a copy-constructed level starts with 0, 0
// there and an assigned level keeps its own.

#include "Foundation/KROColor.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"

class KRLegendLevel
{
public:
    KRLegendLevel();
    KRLegendLevel(const KRLegendLevel& other);
    KRLegendLevel& operator=(const KRLegendLevel& other);

    void SetColor(const KRByteColor& color, unsigned char ubAlpha);
    void SetTopColor(const KRByteColor& color, unsigned char ubAlpha);
    void SetBottomColor(const KRByteColor& color, unsigned char ubAlpha);
    const KRByteColor& GetColor() const { return m_topColor; }
    const KRByteColor& GetTopColor() const { return m_topColor; }
    const KRByteColor& GetBottomColor() const { return m_bottomColor; }
    unsigned char GetTopAlpha() const { return m_ubTopAlpha; }
    unsigned char GetBottomAlpha() const { return m_ubBottomAlpha; }

    // Stores the range; logarithmic also stores log10(min) and the log
    // width, unguarded (non-positive bounds give infinities or NaN).
    void SetRange(const KRRealRange& range, bool bLogarithmic);
    // Logarithmic first lifts a lower bound under 1e-30: to 1e-30, or the
    // range becomes (1e-10, 1) when the maximum is under 1e-30 as well.
    void SetRange(double dMin, double dMax, bool bLogarithmic);
    const KRRealRange& GetRange() const { return m_range; }
    double GetLogRange() const { return m_dLogRange; }
    double GetLogRangeMin() const { return m_dLogRangeMin; }

    void SetSize(float fSize) { m_fSize = fSize; }
    float GetSize() const { return m_fSize; }
    void SetID(int iID) { m_iID = iID; }
    int GetID() const { return m_iID; }
    void SetName(const KRString& sName) { m_sName = sName; }
    const KRString& GetName() const { return m_sName; }

    void SetTextureCoordinateRange(float fFromS, float fToS)
    {
        m_fFromS = fFromS;
        m_fToS = fToS;
    }
    float GetFromSCoord() const { return m_fFromS; }
    float GetToSCoord() const { return m_fToS; }

    // The lower-bound guard of the logarithmic range setters; true when it
    // changed the range.
    static bool GuardLogarithmicRange(double* pdMin, double* pdMax);

private:
    KRByteColor m_topColor;
    unsigned char m_ubTopAlpha;
    KRByteColor m_bottomColor;
    unsigned char m_ubBottomAlpha;
    KRRealRange m_range;
    double m_dLogRange;
    double m_dLogRangeMin;
    float m_fSize;
    int m_iID;
    KRString m_sName;
    float m_fFromS;
    float m_fToS;
};

class KRLegendLevelArray : public KROArray<KRLegendLevel, const KRLegendLevel&>
{
};
