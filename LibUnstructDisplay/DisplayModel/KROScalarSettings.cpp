/*
 * Holds the setters with side effects or range checks, and the one set of defaults shared by
 * construction and later resets.
 */
#include "DisplayModel/KROScalarSettings.h"

#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROMath.h"
#include "zvlAssert.h"

// The id is set here because Reset leaves it alone; the body fills every other field.
KRScalarSettings::KRScalarSettings() : m_resultID(KR_NO_RESULT_ID)
{
    Reset();
}

KRScalarSettings::~KRScalarSettings() = default;

void KRScalarSettings::Reset()
{
    m_bAutoFullRange = true;
    m_bFiltering = false;
    m_bLabelFiltering = false;
    m_bShowFilterRange = false;
    m_bInvertedFiltering = false;
    m_bFilterPartsWithNoResult = false;
    m_visibleRange.Set(0.0, 0.0);
    m_bShowMinMax = false;
    m_bShowMinMaxFromVisibleItemsOnly = true;
    m_bComputeMinMaxFromVisibleItems = false;
    m_bComputeMinMaxFromCurrentResultMapping = false;
    m_contourLines.Reset();
}

bool KRScalarSettings::SetResultID(KRResultID id)
{
    ZVL_ASSERT_RETURN(id.iID >= 0, false);
    return Store(m_resultID, id);
}

bool KRScalarSettings::EnableFiltering(bool b)
{
    if (!Store(m_bFiltering, b))
        return false;
    // Reached only on a real change, so enabling twice keeps a range display that ShowFilterRange
    // switched off in between.
    m_bShowFilterRange = b;
    return true;
}

bool KRScalarSettings::SetVisibleRange(double fMin, double fMax)
{
    // A NaN bound fails this comparison too and is never stored.
    ZVL_ASSERT_RETURN(fMin <= fMax, false);
    if (KRFeq(m_visibleRange.min, fMin, KR_DOUBLE_TOLERANCE) && KRFeq(m_visibleRange.max, fMax, KR_DOUBLE_TOLERANCE))
        return false;
    m_visibleRange.Set(fMin, fMax);
    return true;
}
