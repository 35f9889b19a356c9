/*
 * Passes progress, messages and abort requests from long operations to virtual hooks. The static
 * functions accept a null object, so callers need no checks of their own. Percentages go through
 * MapToRange, which places them in the current range before OnUpdateProgress sees them. Starting a
 * sub-range replaces that range and returns the old one, which the caller must keep and pass back
 * at the end.
 */
#include "Foundation/KROProgress.h"

#include "Foundation/KROString.h"
#include "zvlAssert.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>

KRProgress::KRProgress()
    : m_currentRange(0, 100),
      m_iSubRangeDepth(0)
{
}

KRProgress::~KRProgress() = default;

void KRProgress::OnUpdateProgress(int)
{
}

// Unless a derived class overrides this, operations are never asked to stop.
bool KRProgress::OnCheckAbort()
{
    return false;
}

void KRProgress::OnUpdateMessage(const KRString&)
{
}

// min + truncate(0.5 + (v / 100) * (max - min)) in single precision, the
// rounding every stored progress value was made with. The span and the sum
// are formed so that no range, however it was restored, overflows an int;
// after a reported failure the result is kept within 0 to 100.
int KRProgress::MapToRange(int iValue) const
{
    ZVL_ASSERT(iValue >= 0 && iValue <= 100);
    iValue = std::clamp(iValue, 0, 100);
    if (m_currentRange.min == 0 && m_currentRange.max == 100) return iValue;

    // In the range 20 to 70, a value of 25 gives 0.5 + 0.25 * 50 = 13, so the result is 33.
    const float fFraction = static_cast<float>(iValue) / 100.0f;
    const float fSpan = static_cast<float>(static_cast<long long>(m_currentRange.max) - m_currentRange.min);
    const float fOffset = 0.5f + fFraction * fSpan;
    const double dMapped = static_cast<double>(m_currentRange.min) + std::trunc(static_cast<double>(fOffset));
    // Limiting to -1 and 101 makes the int conversion defined for huge values, yet still leaves a
    // bad result outside 0 to 100 for the assertion to catch.
    const int iMappedValue = static_cast<int>(std::clamp(dMapped, -1.0, 101.0));
    ZVL_ASSERT(iMappedValue >= 0 && iMappedValue <= 100);
    return std::clamp(iMappedValue, 0, 100);
}

void KRProgress::SafeUpdate(KRProgress* pProgress, int iPctCompl)
{
    ZVL_ASSERT(iPctCompl >= 0 && iPctCompl <= 100);
    if (pProgress) pProgress->OnUpdateProgress(pProgress->MapToRange(iPctCompl));
}

// The division truncates, so 3 of 8 reports 37, which the percentage overload then maps into the
// current range.
void KRProgress::SafeUpdate(KRProgress* pProgress, int iNum, int iTotalNum)
{
    ZVL_ASSERT(iNum >= 0 && iNum <= iTotalNum);
    int iPctCompl = 100;
    if (iTotalNum != 0 && iNum >= INT_MIN / 100 && iNum <= INT_MAX / 100) iPctCompl = iNum * 100 / iTotalNum;
    // Reported once above; keep the misuse from being reported again.
    SafeUpdate(pProgress, std::clamp(iPctCompl, 0, 100));
}

bool KRProgress::SafeCheckAbort(KRProgress* pProgress)
{
    return pProgress && pProgress->OnCheckAbort();
}

bool KRProgress::SafeUpdateAndCheckAbort(KRProgress* pProgress, int iPctCompl)
{
    ZVL_ASSERT(iPctCompl >= 0 && iPctCompl <= 100);
    if (!pProgress) return false;
    if (pProgress->OnCheckAbort()) return true;
    pProgress->OnUpdateProgress(pProgress->MapToRange(iPctCompl));
    return false;
}

void KRProgress::SafeSetMessage(KRProgress* pProgress, const wchar_t* szFormat, ...)
{
    // Leaving here skips the formatting when nobody would receive the message.
    if (!pProgress) return;
    va_list args;
    va_start(args, szFormat);
    const KRString sMessage = KRString::MakeFormArgListWide(szFormat, args);
    va_end(args);
    pProgress->OnUpdateMessage(sMessage);
}

void KRProgress::SafeSetMessage(KRProgress* pProgress, const KRString& sMessage)
{
    if (pProgress) pProgress->OnUpdateMessage(sMessage);
}

// Sub-ranges nest: after 20 to 60 on the full scale, an inner 50 to 100 becomes 40 to 60.
KRIntRange KRProgress::SafeStartSubRange(KRProgress* pProgress, int iFromPct, int iToPct)
{
    ZVL_ASSERT(iFromPct >= 0 && iFromPct <= 100);
    ZVL_ASSERT(iToPct >= 0 && iToPct <= 100);
    ZVL_ASSERT(iFromPct <= iToPct);
    if (!pProgress) return KRIntRange(0, 100);

    // Both ends are mapped through the range in force before the change.
    const KRIntRange savedRange = pProgress->m_currentRange;
    const int iMappedFrom = pProgress->MapToRange(iFromPct);
    const int iMappedTo = pProgress->MapToRange(iToPct);
    pProgress->m_currentRange.Set(iMappedFrom, iMappedTo);
    ++pProgress->m_iSubRangeDepth;
    return savedRange;
}

// The bounds are percentages of the current range, not positions on the whole scale.
KRIntRange KRProgress::SafeStartSubRange(KRProgress* pProgress, const KRIntRange& range)
{
    return SafeStartSubRange(pProgress, range.min, range.max);
}

// Nested sub-ranges must be ended in reverse order, since the range passed in simply replaces the
// current one.
void KRProgress::SafeEndSubRange(KRProgress* pProgress, const KRIntRange& range)
{
    if (!pProgress) return;
    pProgress->m_currentRange = range;
    --pProgress->m_iSubRangeDepth;
}
