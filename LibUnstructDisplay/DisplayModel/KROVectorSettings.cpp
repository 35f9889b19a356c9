/*
 * Holds the setters that do more than store a value, and the arithmetic behind the current auto
 * scale factor. That factor carries the extent ratio inside it: ComputeAutoScaleFactor multiplies
 * the ratio in, and SetMaxVectorModelExtentRatio later swaps the old ratio for the new. Setters
 * returning bool answer false both for a refused value and, where they compare, for an unchanged
 * one.
 */
#include "DisplayModel/KROVectorSettings.h"

#include "Foundation/KROBaseTypes.h"
#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROMath.h"
#include "zvlAssert.h"

// The clamp and visible ranges are absent from this list, so they start as KRRealRange's own
// default constructor leaves them.
KRVectorSettings::KRVectorSettings()
    : m_resultID(KR_NO_RESULT_ID), m_bShowVectors(true), m_bLocalCoordinates(true),
      m_vectorType(KR_VECTORTYPE_ARROW), m_fShaftRelativeRadius(double(0.025f)),
      m_fHeadRelativeRadius(double(0.085f)), m_fHeadRelativeLength(0.25), m_iSimpleVectorLineWidth(1),
      m_colorMode(KR_VECTOR_COLOR_SINGLE), m_color(KRByteColor::WHITE), m_drawMode(KR_VECTOR_DRAW_ARROWS),
      m_bShowNodeAverageValues(false), m_bShowReferencedNodesOnly(true), m_fNullVectorThreshold(double(0.003f)),
      m_bDrawNullVectorsAsPoints(false), m_iNullVectorPointSize(2), m_bAutoScale(true),
      m_fMaxVectorModelExtentRatio(double(0.2f)), m_fCurrentAutoScaleFactor(1.0), m_fVectorScaleFactor(1.0),
      m_displayOffset(0.0, 0.0, 0.0), m_bClamping(false), m_bFiltering(false), m_iDrawSkipBy(0),
      m_iDrawStartOffset(0), m_iDrawMaxCount(0)
{}

KRVectorSettings::~KRVectorSettings() = default;

bool KRVectorSettings::SetResultID(KRResultID id)
{
    ZVL_ASSERT_RETURN(id.iID >= 0, false);
    return Store(m_resultID, id);
}

void KRVectorSettings::SetSimpleVectorLineWidth(int iWidth)
{
    ZVL_ASSERT_RETURN(iWidth > 0, );
    m_iSimpleVectorLineWidth = iWidth;
}

bool KRVectorSettings::SetNullVectorThreshold(double f)
{
    if (KRFeq(m_fNullVectorThreshold, f, KR_DOUBLE_TOLERANCE))
        return false;
    // Reached only on a real change, so requests within tolerance keep the old value and later
    // ones are still compared with it.
    m_fNullVectorThreshold = f;
    return true;
}

bool KRVectorSettings::SetMaxVectorModelExtentRatio(double fRatio)
{
    if (fRatio < 0.0)
        return false;
    // Takes the old ratio out before the new one goes in; the test avoids dividing by a ratio of
    // about zero. With factor 4 and ratio 0.2, a new ratio of 0.1 gives 4 / 0.2 * 0.1 = 2.
    if (!KRFeqZero(m_fMaxVectorModelExtentRatio))
        m_fCurrentAutoScaleFactor /= m_fMaxVectorModelExtentRatio;
    m_fMaxVectorModelExtentRatio = fRatio;
    m_fCurrentAutoScaleFactor *= fRatio;
    return true;
}

bool KRVectorSettings::ComputeAutoScaleFactor(const KRBox& box, double fMaxLength)
{
    const double fLargest = box.LargestExtent();
    // With a largest extent of 100, ratio 0.2 and longest vector 5, the factor is 100 * 0.2 / 5 =
    // 4, which draws that vector 20 long.
    if (fMaxLength > 0.0 && fLargest > 0.0)
        m_fCurrentAutoScaleFactor = fLargest * m_fMaxVectorModelExtentRatio / fMaxLength;
    else
        m_fCurrentAutoScaleFactor = 1.0;
    return true;
}

bool KRVectorSettings::SetDisplayOffsetVector(const KRVector& offset)
{
    if (KRVectorsEqual(m_displayOffset, offset))
        return false;
    m_displayOffset = offset;
    return true;
}

bool KRVectorSettings::StoreLengthRange(KRRealRange& range, double fMin, double fMax)
{
    ZVL_ASSERT_RETURN(fMin >= 0.0 && fMin <= fMax, false);
    // Both bounds must match to count as unchanged; if one differs, both are stored anew.
    if (KRFeq(range.min, fMin, KR_DOUBLE_TOLERANCE) && KRFeq(range.max, fMax, KR_DOUBLE_TOLERANCE))
        return false;
    range.Set(fMin, fMax);
    return true;
}

bool KRVectorSettings::SetClampRange(double fMin, double fMax)
{
    return StoreLengthRange(m_clampRange, fMin, fMax);
}

bool KRVectorSettings::SetVisibleRange(double fMin, double fMax)
{
    return StoreLengthRange(m_visibleRange, fMin, fMax);
}
