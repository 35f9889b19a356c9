#pragma once

// KRFStepBlockBase: the base of the blocks whose contents change from one step
// (state) of a simulation to the next: the geometry block and the
// result-binding blocks. A derived block owns an ordered list of steps, each a
// KRFStepInfo or a record that begins with one, and answers GetNumSteps and
// GetStepInfo; the base finds steps by their step numbers through those alone.
//
// Step lists are ascending by step number when they come from text (the
// blocks insert at GetStepInsertionIndex), while binary files keep the order
// they store. The lookups give the answers of a scan in list order in either
// case, but they keep the step numbers in a cache with a note of whether they
// ascend, so that on ascending lists (the usual case) a lookup is a binary
// search. A derived block calls StepInserted after it inserted one step, which
// takes the new number into the cache in place (a list built in step order
// thus costs no rebuild per step), and StepsChanged whenever it adds several,
// removes or renumbers steps; a change of the step count is noticed anyway.
// Handing out a step is no change: a step is renumbered only by its block.

#include "KRF/KROKRFBlock.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"

#include <cfloat>
#include <vector>

// One step of a step block. Plain data.
struct KRFStepInfo
{
    // The number that the file gives the step.
    int iStepNumber = -1;
    // From "%STEPNAME" or the binary step record.
    KRString sName;
    // FLT_MAX (undefined, KRIsUndefined) when the file gives no time.
    float fTime = FLT_MAX;
    // The state the step stands for; blocks set it to the step number for
    // steps read from text, binary records may give their own.
    int iStateID = -1;
};

class KRFStepBlockBase : public KRFBlock
{
public:
    KRFStepBlockBase(KRFParser* pParser, int iBlockID);
    ~KRFStepBlockBase() override;

    virtual int GetNumSteps() const = 0;
    // The step at an index from 0 to GetNumSteps() - 1.
    virtual KRFStepInfo* GetStepInfo(int iStepIndex) = 0;
    virtual const KRFStepInfo* GetStepInfo(int iStepIndex) const = 0;

    // The index of the first step with the number, -1 when there is none; -1
    // at once for a number above the last step's.
    int GetStepIndexByStepNumber(int iStepNumber) const;
    // The step with the number, for reading and filling it (not for
    // renumbering it: the cached numbers would not know).
    KRFStepInfo* GetStepByStepNumber(int iStepNumber);
    // Where a new step with the number keeps the list ordered: after the
    // steps with equal numbers.
    int GetStepInsertionIndex(int iStepNumber);
    // The number of the last step in the list, -1 without steps.
    int GetLastStepNumber() const;
    // Appends the step numbers in list order; returns how many.
    int GetStepNumbers(KRIntArray* paiStepNumbers);

protected:
    // The text lines that open a step: "%STEP" with its number, then its
    // name and time when it has them; false when a line could not be written.
    [[nodiscard]] bool WriteStepLines(const KRFStepInfo& step);
    // Drops the cached step numbers; see the file comment for when.
    void StepsChanged();
    // After one step was inserted at the index: a valid cache takes its
    // number in place (cheap at the end of the list), any other is dropped.
    void StepInserted(int iStepIndex);
    // The step numbers in list order and whether they never decrease, from
    // the cache (built when needed).
    const std::vector<int>& GetCachedStepNumbers() const;
    [[nodiscard]] bool CachedStepNumbersAscend() const;

private:
    void UpdateStepNumberCache() const;

    mutable std::vector<int> m_aiStepNumbers;
    mutable bool m_bStepNumbersCached;
    mutable bool m_bStepNumbersAscend;
};
