#pragma once

// KRFStepListBlock<Step>: a step block that owns its steps, records of type
// Step (a KRFStepInfo or a record that begins with one), in a list ordered
// by step number: steps are inserted after the steps of equal numbers, so
// the step base's cached-number lookups are binary searches. The block kinds
// add what a step holds; the list, its lookups and the parts of the first
// and second pass that only concern the steps are here once.
//
// Text files open a step with "%STEP n". The first pass makes the steps: the
// lines before the first id line describe one step (the last "%STEP" there
// gives its number), every later "%STEP" line adds one. The second pass goes
// at each later "%STEP" line to the record of its number (the k-th section
// of a number to the k-th record of that number), so steps written in any
// order keep their own lists, and a section without a record is found out
// (a null current step) instead of landing under another step. Binary files
// store one record per step; their first pass makes placeholders numbered
// 1, 2, 3, ... that the second pass renumbers.

#include "KROKRFStepBlockBase.h"
#include "KROTemplateArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <map>

template <class Step>
class KRFStepListBlock : public KRFStepBlockBase
{
public:
    ~KRFStepListBlock() override { DeleteSteps(); }

    int GetNumSteps() const override { return m_apSteps.GetSize(); }
    KRFStepInfo* GetStepInfo(int iStepIndex) override { return GetStep(iStepIndex); }
    const KRFStepInfo* GetStepInfo(int iStepIndex) const override { return GetStep(iStepIndex); }
    // The record at a list position; null, reported, outside the list.
    Step* GetStep(int iStepIndex)
    {
        ZVL_ASSERT_RETURN((iStepIndex >= 0) && (iStepIndex < GetNumSteps()), nullptr);
        // The caller may renumber the step.
        StepsChanged();
        return m_apSteps[iStepIndex];
    }
    const Step* GetStep(int iStepIndex) const
    {
        ZVL_ASSERT_RETURN((iStepIndex >= 0) && (iStepIndex < GetNumSteps()), nullptr);
        return m_apSteps[iStepIndex];
    }

protected:
    // Where the second pass of a text file stands: the step whose lines
    // follow (null when a section has no record) and how many sections of
    // each number have been met.
    struct TextSections
    {
        Step* pStep = nullptr;
        bool bIDLineMet = false;
        std::map<int, int> sectionsOfNumber;
    };

    KRFStepListBlock(KRFParser* pParser, int iBlockID) : KRFStepBlockBase(pParser, iBlockID) {}

    // The list position without the checks and the cache note of GetStep,
    // for loops over the list.
    Step* StepAt(int iStepIndex) const { return m_apSteps[iStepIndex]; }

    // Inserts a record by step number and takes it over. A step whose
    // number the list holds already is reported (ReportRepeatedStep) and
    // refused, not taken over, unless bKeepRepeated.
    bool InsertStep(Step* pStep, bool bKeepRepeated)
    {
        ZVL_ASSERT_RETURN(pStep, false);
        if (GetStepIndexByStepNumber(pStep->iStepNumber) >= 0)
        {
            ReportRepeatedStep(*pStep);
            if (!bKeepRepeated)
                return false;
        }
        if (!m_apSteps.InsertAt(GetStepInsertionIndex(pStep->iStepNumber), pStep))
            return false;
        StepsChanged();
        return true;
    }
    // Logs "Step already defined" as an error.
    virtual void ReportRepeatedStep(const Step& /*step*/) const
    {
        if (m_logger && m_logger->isErrorEnabled())
            m_logger->error(zvl::String("Step already defined"), ZVL_CODE_LOCATION);
    }

    void DeleteSteps()
    {
        for (int i = 0; i < m_apSteps.GetSize(); ++i)
            delete m_apSteps[i];
        m_apSteps.RemoveAll();
        StepsChanged();
    }

    // The binary first pass: iNumSteps records numbered 1, 2, 3, ... after
    // the steps held, until the second pass reads the stored numbers. The
    // caller has checked the count against the data section.
    bool AddPlaceholderSteps(int iNumSteps)
    {
        const int iFirst = m_apSteps.GetSize();
        if (iNumSteps <= 0)
            return true;
        if (!m_apSteps.SetSize(iFirst + iNumSteps))
            return false;
        for (int i = 0; i < iNumSteps; ++i)
        {
            Step* pStep = new Step;
            pStep->iStepNumber = i + 1;
            m_apSteps[iFirst + i] = pStep;
        }
        StepsChanged();
        return true;
    }

    // The text first pass: the step that the lines before the first id line
    // describe, numbered 1 until a "%STEP" line there renumbers it; null when
    // it is refused.
    Step* AddFirstTextStep(bool bKeepRepeated)
    {
        Step* pFirst = new Step;
        pFirst->iStepNumber = 1;
        pFirst->iStateID = 1;
        if (InsertStep(pFirst, bKeepRepeated))
            return pFirst;
        delete pFirst;
        return nullptr;
    }
    // The text first pass meets "%STEP n": before the first id line it
    // renumbers the first step, after it it adds step n (its state id n).
    // False when the step is refused; the record is deleted then.
    bool TextStepLine(Step* pFirst, int iNumber, bool bIDLineMet, bool bKeepRepeated)
    {
        if (!bIDLineMet)
        {
            // Steps before the first id line are one: renumbered.
            pFirst->iStepNumber = iNumber;
            pFirst->iStateID = iNumber;
            StepsChanged();
            return true;
        }
        Step* pStep = new Step;
        pStep->iStepNumber = iNumber;
        pStep->iStateID = iNumber;
        if (InsertStep(pStep, bKeepRepeated))
            return true;
        delete pStep;
        return false;
    }

    // The k-th record (from 0) with the step number, null when there is
    // none. Records of one number stand together, as steps are inserted in
    // step order.
    Step* FindStep(int iStepNumber, int k)
    {
        const int iFirst = GetStepIndexByStepNumber(iStepNumber);
        if (iFirst < 0 || k < 0 || k >= GetNumSteps() - iFirst)
            return nullptr;
        Step* pStep = m_apSteps[iFirst + k];
        return pStep->iStepNumber == iStepNumber ? pStep : nullptr;
    }

    // The text second pass starts at the step of the first pass's first
    // step number.
    void StartTextSections(TextSections& sections, int iFirstStepNumber)
    {
        sections.pStep = FindStep(iFirstStepNumber, 0);
        sections.bIDLineMet = false;
        sections.sectionsOfNumber.clear();
        sections.sectionsOfNumber[iFirstStepNumber] = 1;
    }
    // Takes the step lines of the second pass: "%STEP" (which, after the
    // first id line, goes to the record of its number), "%STEPNAME" and
    // "%STEPTIME" of the current step. False for any other word. The caller
    // has made sure that there is a current step.
    bool TakeTextStepLine(TextSections& sections, const KRString& sWord, KRString& sOption)
    {
        if (sWord == L"%STEP")
        {
            if (sections.bIDLineMet)
            {
                const int iNumber = sOption.GetNextWord().AsInt(0);
                sections.pStep = FindStep(iNumber, sections.sectionsOfNumber[iNumber]++);
            }
            return true;
        }
        if (sWord == L"%STEPNAME")
        {
            sections.pStep->sName = GetString(sOption);
            return true;
        }
        if (sWord == L"%STEPTIME")
        {
            sections.pStep->fTime = sOption.GetNextWord().AsFloat(0.0f);
            return true;
        }
        return false;
    }

private:
    KROArray<Step*, Step*> m_apSteps;
};
