/*
 * Sets every contour-line field, since the constructor relies on this alone.
 */
#include "DisplayModel/KROContourLines.h"

void KRContourLines::Reset()
{
    m_iNumLevels = 17;
    m_iLineWidth = 1;
    m_colorMode = KR_CONTOUR_LINES_SINGLE_COLOR;
    m_singleColor = KRByteColor::WHITE;
    m_bNodeAveragedValues = false;
}
