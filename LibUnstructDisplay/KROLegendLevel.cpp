/*
 * Stores the values of one legend level and derives its logarithmic bounds. The setter taking two
 * doubles passes through the guard when logarithmic, then hands over to the setter taking a range,
 * which takes logarithms of whatever it receives. Colour setters change both ends together or one
 * at a time.
 */
#include "KROLegendLevel.h"

#include <cmath>

KRLegendLevel::KRLegendLevel()
    : m_topColor(255, 255, 255), m_ubTopAlpha(255), m_bottomColor(255, 255, 255), m_ubBottomAlpha(255),
      m_range(0.0, 1.0), m_dLogRange(0.0), m_dLogRangeMin(0.0), m_fSize(-1.0f), m_iID(-1), m_fFromS(0.0f),
      m_fToS(0.0f)
{
}

KRLegendLevel::KRLegendLevel(const KRLegendLevel& other)
    : m_topColor(other.m_topColor), m_ubTopAlpha(other.m_ubTopAlpha), m_bottomColor(other.m_bottomColor),
      m_ubBottomAlpha(other.m_ubBottomAlpha), m_range(other.m_range), m_dLogRange(other.m_dLogRange),
      m_dLogRangeMin(other.m_dLogRangeMin), m_fSize(other.m_fSize), m_iID(other.m_iID), m_sName(other.m_sName),
      m_fFromS(0.0f), m_fToS(0.0f)
{
}

KRLegendLevel& KRLegendLevel::operator=(const KRLegendLevel& other)
{
    m_topColor = other.m_topColor;
    m_ubTopAlpha = other.m_ubTopAlpha;
    m_bottomColor = other.m_bottomColor;
    m_ubBottomAlpha = other.m_ubBottomAlpha;
    m_range = other.m_range;
    m_dLogRange = other.m_dLogRange;
    m_dLogRangeMin = other.m_dLogRangeMin;
    m_fSize = other.m_fSize;
    m_iID = other.m_iID;
    m_sName = other.m_sName;
    return *this;
}

void KRLegendLevel::SetColor(const KRByteColor& color, unsigned char ubAlpha)
{
    SetTopColor(color, ubAlpha);
    SetBottomColor(color, ubAlpha);
}

void KRLegendLevel::SetTopColor(const KRByteColor& color, unsigned char ubAlpha)
{
    m_topColor = color;
    m_ubTopAlpha = ubAlpha;
}

void KRLegendLevel::SetBottomColor(const KRByteColor& color, unsigned char ubAlpha)
{
    m_bottomColor = color;
    m_ubBottomAlpha = ubAlpha;
}

// A linear call leaves both log fields at their previous values, so they match the range only
// after a logarithmic call.
void KRLegendLevel::SetRange(const KRRealRange& range, bool bLogarithmic)
{
    m_range = range;
    if (bLogarithmic)
    {
        // The minimum comes first because the width is measured from it: 0.01 to 1000 gives -2 and
        // 5.
        m_dLogRangeMin = std::log10(range.min);
        m_dLogRange = std::log10(range.max) - m_dLogRangeMin;
    }
}

bool KRLegendLevel::GuardLogarithmicRange(double* pdMin, double* pdMax)
{
    // The limits are single-precision constants widened to double.
    const double dTiny = static_cast<double>(1e-30f);
    // A NaN minimum also leaves here, with both bounds unchanged.
    if (!(*pdMin < dTiny))
        return false;
    // For example, (0, 100) becomes (1e-30, 100), while (-5, 0) becomes (1e-10, 1).
    if (*pdMax < dTiny)
    {
        *pdMin = static_cast<double>(1e-10f);
        *pdMax = 1.0;
    }
    else
    {
        *pdMin = dTiny;
    }
    return true;
}

void KRLegendLevel::SetRange(double dMin, double dMax, bool bLogarithmic)
{
    // The guard edits the local parameters, so GetRange later returns the adjusted bounds, not the
    // caller's.
    if (bLogarithmic)
        GuardLogarithmicRange(&dMin, &dMax);
    SetRange(KRRealRange(dMin, dMax), bLogarithmic);
}
