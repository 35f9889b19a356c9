#pragma once

// KRProgress: the engine's progress-and-abort channel. Long operations take an
// optional KRProgress* and report through the null-tolerant statics; an
// application-side class overrides the three hooks.
//
// Nested operations share one 0 to 100 scale: a caller narrows the current
// range with SafeStartSubRange, the sub-operation reports its own 0 to 100,
// and the object maps that into the narrowed range. The caller hands the
// value SafeStartSubRange returned back to SafeEndSubRange afterwards.

#include "Foundation/KRORange.h"

class KRString;

class KRProgress
{
public:
    KRProgress();
    virtual ~KRProgress();

    static void SafeUpdate(KRProgress* pProgress, int iPctCompl);
    // Item iNum of iTotalNum: iNum * 100 / iTotalNum; 100 for an empty total.
    static void SafeUpdate(KRProgress* pProgress, int iNum, int iTotalNum);
    [[nodiscard]] static bool SafeCheckAbort(KRProgress* pProgress);
    // Asks for an abort first; reports the percentage only when none is asked.
    [[nodiscard]] static bool SafeUpdateAndCheckAbort(KRProgress* pProgress, int iPctCompl);
    // The wide format takes strings as "%ls". Text that may hold '%' goes
    // through the KRString form, which passes it on unchanged.
    static void SafeSetMessage(KRProgress* pProgress, const wchar_t* szFormat, ...);
    static void SafeSetMessage(KRProgress* pProgress, const KRString& sMessage);
    // Returns the range to restore with SafeEndSubRange; (0, 100) for null.
    static KRIntRange SafeStartSubRange(KRProgress* pProgress, int iFromPct, int iToPct);
    static KRIntRange SafeStartSubRange(KRProgress* pProgress, const KRIntRange& range);
    static void SafeEndSubRange(KRProgress* pProgress, const KRIntRange& range);

    // A percentage of the current sub-operation on the whole 0 to 100 scale.
    int MapToRange(int iValue) const;

protected:
    virtual void OnUpdateProgress(int iPctCompl);
    [[nodiscard]] virtual bool OnCheckAbort();
    virtual void OnUpdateMessage(const KRString& sMessage);

private:
    KRIntRange m_currentRange;
    int m_iSubRangeDepth;
};
