// Ranges of a result over all frames of the frame set, and what is built
// on them: the legends' fringe ranges, the vectors' auto scale and the
// displacement scale relative to the model. Each frame answers from its
// parts' precomputed ranges, so a range costs one pass over the parts.

#include "DisplayModel/KROFrameSet.h"

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "DisplayModel/KROFrame.h"
#include "Foundation/KROMath.h"
#include "DisplayParts/KROPart.h"
#include "Foundation/KRORange.h"
#include "DisplayModel/KROScalarSettings.h"
#include "DisplayModel/KROVectorSettings.h"
#include "zvlAssert.h"

#include <cfloat>

namespace {

// The legend kind of a scalar result (item colours are 1, part colours 2).
constexpr KRLegendType kFrameSetRangesScalarLegend = KRLegendType(0);

} // namespace

// Merges the ranges of the frames that have the result: 1 to 4 in one frame and -2 to 3 in another
// give -2 to 4. Null frames and frames without an answer are skipped.
bool KRFrameSet::GetScalarMinMax(KRResultID id, KRRealMinMax* pMinMax) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    pMinMax->Reset();
    for (int i = 0; i < m_apFrames.GetSize(); ++i)
    {
        const KRFrame* pFrame = m_apFrames.GetAt(i);
        KRRealMinMax frameRange;
        if (pFrame && pFrame->GetScalarMinMax(id, &frameRange))
            pMinMax->Update(frameRange, false);
    }
    // Success is read from the merged range itself, so a range whose min still lies above its max
    // counts as no range.
    return pMinMax->min <= pMinMax->max;
}

// Merges like GetScalarMinMax, but success also needs at least one frame that answered, which bAny
// records.
bool KRFrameSet::GetVectorMinMax(KRRealMinMax* pMinMax, KRResultID id) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    pMinMax->Reset();
    bool bAny = false;
    for (int i = 0; i < m_apFrames.GetSize(); ++i)
    {
        const KRFrame* pFrame = m_apFrames.GetAt(i);
        KRRealMinMax frameRange;
        if (pFrame && pFrame->GetVectorMinMax(&frameRange, id))
        {
            pMinMax->Update(frameRange, false);
            bAny = true;
        }
    }
    return bAny && pMinMax->min <= pMinMax->max;
}

bool KRFrameSet::GetDisplacementMinMax(KRRealMinMax* pMinMax) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    pMinMax->Reset();
    bool bAny = false;
    for (int i = 0; i < m_apFrames.GetSize(); ++i)
    {
        const KRFrame* pFrame = m_apFrames.GetAt(i);
        KRRealMinMax frameRange;
        if (pFrame && pFrame->GetDisplacementMinMax(&frameRange))
        {
            pMinMax->Update(frameRange, false);
            bAny = true;
        }
    }
    return bAny && pMinMax->min <= pMinMax->max;
}

// Sets the legend range of one result, or of every scalar setting when id is KR_NO_RESULT_ID. A
// min above max asks for the full range instead: 0 and 50 are used as given, 1 and 0 are not. True
// does not prove that a legend was changed, since an id that matches no setting also ends in true.
bool KRFrameSet::SetFringeRange(double fMin, double fMax, KRResultID id)
{
    if (m_apScalarSettings.GetSize() == 0)
        return false;
    const bool bAll = id == KR_NO_RESULT_ID;
    for (int i = 0; i < m_apScalarSettings.GetSize(); ++i)
    {
        const KRScalarSettings* pSettings = m_apScalarSettings.GetAt(i);
        if (!pSettings || (!bAll && pSettings->GetResultID() != id))
            continue;
        KRColorLegend* pLegend = GetLegendHandler()->Find(kFrameSetRangesScalarLegend, pSettings->GetResultID());
        ZVL_ASSERT(pLegend);
        if (!pLegend)
            continue;
        KRRealRange range(fMin, fMax);
        if (fMin > fMax)
        {
            // The full range of the legend's result over all frames.
            KRRealMinMax full;
            // Worked out per legend, because with KR_NO_RESULT_ID each result has its own full
            // range.
            if (!GetScalarMinMax(pLegend->GetTypeID(), &full))
                return false;
            range.Set(full.min, full.max);
        }
        pLegend->SetRange(range, true);
    }
    return true;
}

// The range found here has min at or below max, so SetFringeRange takes it as given and does not
// compute it again.
bool KRFrameSet::SetFullFringeRange(KRResultID id)
{
    KRRealMinMax full;
    if (!GetScalarMinMax(id, &full))
        return false;
    return SetFringeRange(full.min, full.max, id);
}

void KRFrameSet::UpdateContourLines()
{
    for (int i = 0; i < m_apFrames.GetSize(); ++i)
    {
        KRFrame* pFrame = m_apFrames.GetAt(i);
        if (!pFrame)
            continue;
        for (int j = 0; j < pFrame->GetNumParts(); ++j)
        {
            if (KRPart* pPart = pFrame->GetPart(j))
                pPart->UpdateContourLines();
        }
    }
}

// Gives the matching vector settings, or all of them for KR_NO_RESULT_ID, a scale computed from
// the model's box and the longest vector over all frames. False means that there are no vector
// settings.
bool KRFrameSet::UpdateVectorAutoScaling(KRResultID id)
{
    if (m_apVectorSettings.GetSize() == 0)
        return false;
    KRBox box;
    if (!GetBoundingBox(&box, true, true, false))
        box = KRBox(0.0, 0.0, 0.0, 1.0, 1.0, 1.0);
    const bool bAll = id == KR_NO_RESULT_ID;
    for (int i = 0; i < m_apVectorSettings.GetSize(); ++i)
    {
        KRVectorSettings* pSettings = m_apVectorSettings.GetAt(i);
        ZVL_ASSERT(pSettings);
        if (!pSettings || (!bAll && pSettings->GetResultID() != id))
            continue;
        KRRealMinMax lengths;
        // Settings whose result has no vector range in any frame are left with the factor they
        // had.
        if (GetVectorMinMax(&lengths, pSettings->GetResultID()))
            pSettings->ComputeAutoScaleFactor(box, lengths.max);
    }
    return true;
}

// Finds the factor that makes the largest displacement a given share of the model's largest
// extent. DBL_MAX is the answer when there are no displacements, no bounding box or a largest
// displacement of practically zero, so callers must test for it before scaling.
double KRFrameSet::ComputeScaleDisplacementsRelativeToModelFactor(double fRelativeFactor) const
{
    KRRealMinMax displacements;
    KRBox box;
    if (!GetDisplacementMinMax(&displacements) || !GetBoundingBox(&box, false, true, false) ||
        KRFeqZero(displacements.max))
        return DBL_MAX;
    // Extent 200, largest displacement 4 and relative factor 0.1 give 200 / 4 * 0.1 = 5; the
    // displacement is then drawn as 20, a tenth of the extent.
    return box.LargestExtent() / displacements.max * fRelativeFactor;
}
