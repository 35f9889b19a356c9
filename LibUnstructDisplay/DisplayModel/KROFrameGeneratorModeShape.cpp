// The frame generator's derived frames: mode-shape frames (clones of frame 0
// that differ only in the factor the renderer scales displacements with)
// and interstate frames (clones of a state frame with results interpolated
// towards the next state frame).

#include "DisplayModel/KROFrameGenerator.h"

#include "DataModel/KRODataScalarResult.h"
#include "Database/KRODatabaseLog.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayParts/KROPart.h"
#include "DisplayParts/KROPartContourLines.h"
#include "DisplayParts/KROPartResults.h"
#include "Foundation/KROProgress.h"
#include "zvlAssert.h"
#include "zvlLogger.h"
#include "zvlTimer.h"

#include <cmath>

// Maps a frame index to the scale factor of the mode shape's displacements. Frames are expected in
// 0 to n-1; a negative index, fewer than two frames or a type that is neither sine nor linear
// gives 1, the full shape. The bouncing forms stop one step short of their starting value, so a
// repeating animation does not show that value twice in a row.
float KRFrameGenerator::GetModeShapeInterpolationFactor(int iFrame) const
{
    const int n = m_iNumModeShapeFrames;
    if (iFrame < 0 || n < 2)
        return 1.0f;
    const float fI = static_cast<float>(iFrame);
    const float fHalfPi = 1.5707964f;
    const float fPi = 3.1415927f;
    if (m_modeShapeInterpolationType == KR_MODE_SHAPE_INTERPOLATION_SINE)
    {
        // Dividing by n, not n - 1, keeps the last frame below the end of the period. With bounce
        // and both signs, n = 8 steps by pi/4 after doubling: frame 2 gives 1, frame 4 about 0 and
        // frame 6 gives -1.
        const float fPeriod = m_bModeShapeOnlyPositive ? fHalfPi : fPi;
        float fAngle = fI * (fPeriod / static_cast<float>(n));
        if (m_bModeShapeBounce)
        {
            fAngle = 2.0f * fAngle;
            // Folding at pi/2 mirrors the angle; since sin(pi - a) equals sin(a), the factor
            // climbs to 1 and comes back without turning negative.
            if (m_bModeShapeOnlyPositive && fAngle > fHalfPi)
                fAngle = fPi - fAngle;
        }
        return std::sin(fAngle);
    }
    if (m_modeShapeInterpolationType != KR_MODE_SHAPE_INTERPOLATION_LINEAR)
        return 1.0f;

    // h is half the frame count, rounded up: the rising part of a positive bounce, or the positive
    // half of a signed one.
    const int h = (n + 1) / 2;
    if (m_bModeShapeOnlyPositive)
    {
        if (!m_bModeShapeBounce)
            return fI / static_cast<float>(n - 1);
        // With two frames h is 1, and the division by h - 1 below would be by zero.
        if (n < 3)
            return 1.0f;
        if (iFrame < h)
            return fI / static_cast<float>(h - 1);
        // The way down starts one step below the peak. For n = 8, h is 4 and the factors run 0,
        // 1/3, 2/3, 1, 4/5, 3/5, 2/5, 1/5.
        return static_cast<float>(n - iFrame) / static_cast<float>(n + 1 - h);
    }
    // Below seven frames q would be at most 1, making q - 1 zero or negative as a divisor.
    if (!m_bModeShapeBounce || n < 7)
        return 1.0f;
    // q is the length of the rise within each half. For n = 8, h is 4 and q is 2, which gives 0,
    // 1, 2/3, 1/3, then 0, -1, -2/3, -1/3.
    const int q = (n + 1) / 4;
    if (iFrame < h)
    {
        if (iFrame < q)
            return fI / static_cast<float>(q - 1);
        return static_cast<float>(h - iFrame) / static_cast<float>(h + 1 - q);
    }
    if (iFrame < h + q)
        return -static_cast<float>(iFrame - h) / static_cast<float>(q - 1);
    return -static_cast<float>(n - iFrame) / static_cast<float>(h + 1 - q);
}

// Fills slots 1 and up with clones of frame 0, so frame 0 must already carry its parts and
// results; SetupDisplayModelStructures calls this after its state loop for that reason. Without a
// frame 0 it returns false and leaves the dirty flag set, so a later setup tries again.
bool KRFrameGenerator::CreateModeShapeFrames(KRProgress* pProgress)
{
    ZVL_ASSERT_RETURN(m_pFrameSet, false);
    ZVL_ASSERT(m_iNumInterstateFrames == 0 && m_iNumModeShapeFrames > 0);
    ZVL_ASSERT(m_pFrameSet->GetNumFrames() == m_iNumModeShapeFrames);
    zvl::Timer timer;
    KRFrame* pFrame0 = m_pFrameSet->GetFrame(0);
    if (!pFrame0)
        return false;

    KRProgress::SafeSetMessage(pProgress, KRString(L"Setting up mode shape animation..."));
    pFrame0->SetModeShapeInterpolationFactor(GetModeShapeInterpolationFactor(0));
    // The type on frame 0 also serves as a marker: SetupDisplayModelStructures reads it to discard
    // the whole set once mode-shape animation is off.
    pFrame0->SetFrameType(KR_FRAME_TYPE_MODE_SHAPE);
    // The frame set may hold fewer slots than asked for (asserted above).
    const int n = std::min(m_iNumModeShapeFrames, m_pFrameSet->GetNumFrames());
    for (int i = 1; i < n; ++i)
    {
        m_pFrameSet->SetFrame(i, nullptr);
        KRFrame* pClone = pFrame0->Clone();
        pClone->SetFrameType(KR_FRAME_TYPE_MODE_SHAPE);
        // The clone arrives with frame 0's factor, so its own must be set.
        pClone->SetModeShapeInterpolationFactor(GetModeShapeInterpolationFactor(i));
        m_pFrameSet->SetFrame(i, pClone);
        KRProgress::SafeUpdate(pProgress, i + 1, m_iNumModeShapeFrames);
    }
    KRProgress::SafeUpdate(pProgress, 100);
    // Clearing the flag keeps later setups from cloning again until the animation parameters are
    // marked dirty once more.
    ClearModeShapeAnimationParamsDirty();
    KRDBLogInfo(m_logger,
                [&] { return zvl::String("CreateModeShapeFrames: Time used: %1").arg(timer.elapsedTime()); });
    return true;
}

namespace {

// The interstate part's results between the two real parts at weight t.
void KRInterstateInterpolatePart(KRPart* pPart, const KRPart& real0, const KRPart& real1, double dT,
                                 bool bContourLinesAreFringes)
{
    // pPart is a clone of the first real part. A result kind that one of the two real parts lacks
    // is not interpolated, and the clone keeps what it came with.
    if (real0.GetDisplacements() && real1.GetDisplacements())
    {
        KRPartDisplacements* pDisplacements = new KRPartDisplacements;
        pDisplacements->CreateInterpolatedDisplacements(*real0.GetDisplacements(), *real1.GetDisplacements(), dT);
        pPart->SetDisplacements(pDisplacements);
    }
    if (real0.GetScalarResult() && real1.GetScalarResult())
    {
        KRPartScalarResult* pScalar = new KRPartScalarResult;
        pScalar->CreateInterpolatedResult(*real0.GetScalarResult(), *real1.GetScalarResult(), dT);
        pPart->SetScalarResult(pScalar);
    }
    // Vector results pair by id: the second real part may hold its vectors
    // in other slots, or fewer of them.
    for (int v = 0; v < pPart->GetNumVectorResults(); ++v)
    {
        const KRPartVectorResult* pVector0 = real0.GetVectorResult(v);
        const KRPartVectorResult* pVector1 = pVector0 ? real1.GetVectorResultByID(pVector0->GetID()) : nullptr;
        if (!pVector1)
            continue;
        KRPartVectorResult* pVector = new KRPartVectorResult;
        pVector->CreateInterpolatedResult(*pVector0, *pVector1, dT);
        pPart->SetVectorResult(v, pVector);
    }
    const KRPartContourLines* pLines0 = real0.GetContourLines();
    const KRPartContourLines* pLines1 = real1.GetContourLines();
    if (pLines0 && pLines1)
    {
        KRPartContourLines* pLines = pLines0->Clone();
        // When lines and fringes show the same result, the lines take the scalar data set on the
        // part above instead of interpolating it twice. The scalar step must therefore come before
        // this one.
        if (bContourLinesAreFringes && pPart->GetScalarResult())
            pLines->SetDataScalarPart(pPart->GetScalarResult()->GetDataScalarPart());
        else
        {
            // If either side has no scalar data, the lines get this new object with nothing
            // interpolated into it, in place of the first state's data.
            KRDataPartScalarResult* pData = new KRDataPartScalarResult;
            if (pLines0->GetDataScalarPart() && pLines1->GetDataScalarPart())
                pData->CreateInterpolatedResult(*pLines0->GetDataScalarPart(), *pLines1->GetDataScalarPart(), dT);
            pLines->SetDataScalarPart(pData);
        }
        pPart->SetContourLines(pLines);
    }
}

} // namespace

// Fills the k slots between each pair of neighbouring state frames, which must have been set up
// first. With 3 states and k = 2 the state frames sit at 0, 3 and 6, and slots 1, 2, 4 and 5 are
// made here. One state has no pair, so nothing is made.
bool KRFrameGenerator::CreateInterpolatedFrames(KRProgress* pProgress)
{
    ZVL_ASSERT_RETURN(m_pFrameSet, true);
    ZVL_ASSERT_RETURN(m_iNumInterstateFrames > 0 && m_iNumModeShapeFrames == 0, true);
    const int n = m_aiStateIDs.GetNumItems();
    if (n == 0)
        return true;
    KRProgress::SafeSetMessage(pProgress, KRString(L"Generating interstate frames..."));
    const int k = m_iNumInterstateFrames;
    const int iTotal = (n - 1) * k;
    const bool bContourLinesAreFringes = m_fringeResultID == m_contourLinesResultID;
    int iDone = 0;
    for (int i = 0; i + 1 < n; ++i)
    {
        const KRFrame* pRealFrame0 = m_pFrameSet->GetFrame(i * (k + 1));
        const KRFrame* pRealFrame1 = m_pFrameSet->GetFrame((i + 1) * (k + 1));
        ZVL_ASSERT_AS(pRealFrame0 && pRealFrame1, "pRealFrame0 && pRealFrame1");
        // A missing state frame skips this pair only; the other pairs are still interpolated.
        if (!pRealFrame0 || !pRealFrame1)
            continue;
        for (int j = 1; j <= k; ++j)
        {
            m_pFrameSet->SetFrame(i * (k + 1) + j, nullptr);
            KRFrame* pClone = pRealFrame0->Clone();
            pClone->SetFrameType(KR_FRAME_TYPE_INTERPOLATED);
            // The weight stays strictly between 0 and 1: k = 3 gives 0.25, 0.5 and 0.75, so no
            // derived frame repeats a state frame.
            const float fT = (1.0f / static_cast<float>(k + 1)) * static_cast<float>(j);
            for (int p = 0; p < pClone->GetNumParts(); ++p)
            {
                KRPart* pPart = pClone->GetPart(p);
                if (!pPart)
                    continue;
                // Parts are paired by index. The next state may have fewer parts, so each index is
                // checked against its own frame's count before use; an unpaired part stays as
                // cloned.
                const KRPart* pRealPart0 = p < pRealFrame0->GetNumParts() ? pRealFrame0->GetPart(p) : nullptr;
                const KRPart* pRealPart1 = p < pRealFrame1->GetNumParts() ? pRealFrame1->GetPart(p) : nullptr;
                ZVL_ASSERT_AS(pRealPart0 && pRealPart1, "pRealPart0 && pRealPart1");
                if (pRealPart0 && pRealPart1)
                    KRInterstateInterpolatePart(pPart, *pRealPart0, *pRealPart1, fT, bContourLinesAreFringes);
            }
            m_pFrameSet->SetFrame(i * (k + 1) + j, pClone);
            KRProgress::SafeUpdate(pProgress, ++iDone, iTotal);
        }
    }
    KRProgress::SafeUpdate(pProgress, 100);
    return true;
}
