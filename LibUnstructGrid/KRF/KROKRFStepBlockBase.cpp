// Step lookups by step number. The answers are those of a scan in list order
// (first match, insertion after equal numbers, the shortcut for steps numbered
// 1, 2, 3, ...); on a list whose cached numbers never decrease the scan is
// replaced by a binary search that finds the same index, on any other list
// the scan runs over the cached numbers.

#include "KRF/KROKRFStepBlockBase.h"

#include "Foundation/KROBaseTypes.h"
#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"

#include <algorithm>

KRFStepBlockBase::KRFStepBlockBase(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID), m_bStepNumbersCached(false), m_bStepNumbersAscend(true)
{
}

KRFStepBlockBase::~KRFStepBlockBase() = default;

void KRFStepBlockBase::StepsChanged()
{
    // Only the flag drops here; the numbers are rebuilt at the next lookup, so several changes in
    // a row cost one rebuild.
    m_bStepNumbersCached = false;
}

void KRFStepBlockBase::StepInserted(int iStepIndex)
{
    const int iNumSteps = GetNumSteps();
    const KRFStepBlockBase* pThis = this;
    const KRFStepInfo* pStep =
        iStepIndex >= 0 && iStepIndex < iNumSteps ? pThis->GetStepInfo(iStepIndex) : nullptr;
    // The step is already in the list here, so a usable cache is exactly one short: with 4 steps
    // now, it must hold 3 numbers. Any other size means an earlier change went unnoticed, and the
    // cache is dropped.
    if (!m_bStepNumbersCached || !pStep || static_cast<long long>(m_aiStepNumbers.size()) != iNumSteps - 1LL)
    {
        m_bStepNumbersCached = false;
        return;
    }
    const int iNumber = pStep->iStepNumber;
    const size_t uiIndex = static_cast<size_t>(iStepIndex);
    // A list that never decreased keeps doing so when the new number fits
    // between its neighbours; a list that decreased somewhere still does.
    if (m_bStepNumbersAscend)
        m_bStepNumbersAscend = (uiIndex == 0 || m_aiStepNumbers[uiIndex - 1] <= iNumber) &&
                               (uiIndex == m_aiStepNumbers.size() || iNumber <= m_aiStepNumbers[uiIndex]);
    // Must follow the neighbour test, which reads the numbers as they were before the shift.
    // Inserting 3 at index 2 of 1, 2, 4 keeps the list ascending; inserting 5 at index 1 does not,
    // as 5 > 2.
    m_aiStepNumbers.insert(m_aiStepNumbers.begin() + iStepIndex, iNumber);
}

void KRFStepBlockBase::UpdateStepNumberCache() const
{
    const int iNumSteps = std::max(GetNumSteps(), 0);
    // The size test catches added or removed steps that were not announced, but a renumbering
    // leaves the count equal and is seen only through StepsChanged.
    if (m_bStepNumbersCached && static_cast<int>(m_aiStepNumbers.size()) == iNumSteps)
        return;
    m_aiStepNumbers.assign(static_cast<size_t>(iNumSteps), -1);
    for (int i = 0; i < iNumSteps; ++i)
    {
        const KRFStepInfo* pCurrentStep = GetStepInfo(i);
        ZVL_ASSERT(pCurrentStep);
        m_aiStepNumbers[static_cast<size_t>(i)] = pCurrentStep ? pCurrentStep->iStepNumber : -1;
    }
    m_bStepNumbersAscend = KRStepNumbersAscending(m_aiStepNumbers.data(), iNumSteps);
    m_bStepNumbersCached = true;
}

// The reference is to the member itself, so a later insertion or rebuild changes what the caller
// sees.
const std::vector<int>& KRFStepBlockBase::GetCachedStepNumbers() const
{
    UpdateStepNumberCache();
    return m_aiStepNumbers;
}

bool KRFStepBlockBase::CachedStepNumbersAscend() const
{
    UpdateStepNumberCache();
    return m_bStepNumbersAscend;
}

// With repeated numbers the shortcut can give a later match: in 2, 2, 3 the number 2 yields index
// 1, not 0. TakeSectionStep steps back to the first record for this reason.
int KRFStepBlockBase::GetStepIndexByStepNumber(int iStepNumber) const
{
    const std::vector<int>& aiNumbers = GetCachedStepNumbers();
    const int iNumSteps = static_cast<int>(aiNumbers.size());
    if (iNumSteps <= 0)
        return -1;
    const int* piNumbers = aiNumbers.data();
    // Compares with the last step, not the largest number: in 1, 5, 3 a search for 5 ends here
    // with -1, even though the list is not ascending.
    if (iStepNumber > piNumbers[iNumSteps - 1])
        return -1;
    // Steps numbered 1, 2, 3, ... without gaps.
    if (iStepNumber >= 1 && iStepNumber <= iNumSteps && piNumbers[iStepNumber - 1] == iStepNumber)
        return iStepNumber - 1;
    const int* piEnd = piNumbers + iNumSteps;
    const int* pFound = m_bStepNumbersAscend ? std::lower_bound(piNumbers, piEnd, iStepNumber)
                                             : std::find(piNumbers, piEnd, iStepNumber);
    // lower_bound stops at the first number not below the one sought, so a hit needs the equality
    // test: in 1, 3, 7 a search for 4 stops at 7 and gives -1.
    if (pFound == piEnd || *pFound != iStepNumber)
        return -1;
    return static_cast<int>(pFound - piNumbers);
}

KRFStepInfo* KRFStepBlockBase::GetStepByStepNumber(int iStepNumber)
{
    const int iIndex = GetStepIndexByStepNumber(iStepNumber);
    if (iIndex < 0)
        return nullptr;
    // Through the const accessor: finding a step renumbers nothing, so the
    // cache stays.
    const KRFStepBlockBase* pThis = this;
    return const_cast<KRFStepInfo*>(pThis->GetStepInfo(iIndex));
}

int KRFStepBlockBase::GetStepInsertionIndex(int iStepNumber)
{
    const std::vector<int>& aiNumbers = GetCachedStepNumbers();
    const int iNumSteps = static_cast<int>(aiNumbers.size());
    if (iNumSteps < 1)
        return 0;
    const int* piNumbers = aiNumbers.data();
    // Appending in step order ends here without a search. On an unordered list this also decides:
    // 5 into 1, 9, 3 goes to index 3, not before the 9.
    if (iStepNumber > piNumbers[iNumSteps - 1])
        return iNumSteps;
    const int* piEnd = piNumbers + iNumSteps;
    // Both searches stop at the first number strictly greater, which puts a repeat behind its
    // equals: 2 into 1, 2, 2, 5 gives index 3.
    const int* pFound = m_bStepNumbersAscend
                            ? std::upper_bound(piNumbers, piEnd, iStepNumber)
                            : std::find_if(piNumbers, piEnd, [iStepNumber](int iNumber) { return iNumber > iStepNumber; });
    return static_cast<int>(pFound - piNumbers);
}

int KRFStepBlockBase::GetLastStepNumber() const
{
    // Asks the list directly, so no cache is built for this one number.
    const int iNumSteps = GetNumSteps();
    if (iNumSteps < 1)
        return -1;
    const KRFStepInfo* pLastStep = GetStepInfo(iNumSteps - 1);
    ZVL_ASSERT_RETURN(pLastStep, -1);
    return pLastStep->iStepNumber;
}

int KRFStepBlockBase::GetStepNumbers(KRIntArray* paiStepNumbers)
{
    ZVL_ASSERT_RETURN(paiStepNumbers, 0);
    const std::vector<int>& aiNumbers = GetCachedStepNumbers();
    const int iNumSteps = static_cast<int>(aiNumbers.size());
    if (iNumSteps > 0)
        paiStepNumbers->AddGrow(aiNumbers.data(), iNumSteps);
    return iNumSteps;
}

// After a line fails, the && chain keeps the later ones from being written. The time goes through
// %g, which keeps six significant digits: 1234.567 is written as 1234.57.
bool KRFStepBlockBase::WriteStepLines(const KRFStepInfo& step)
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    bool bWritten = m_pParser->WriteLineForm(L"%%STEP %d", step.iStepNumber);
    if (!step.sName.IsBlank())
        bWritten = bWritten && m_pParser->WriteLine(KRString(L"%STEPNAME \"") + step.sName + KRString(L"\""));
    if (!KRIsUndefined(step.fTime))
        bWritten = bWritten && m_pParser->WriteLineForm(L"%%STEPTIME %g", static_cast<double>(step.fTime));
    return bWritten;
}
