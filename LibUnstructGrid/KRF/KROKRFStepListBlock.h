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

#include "KRF/KROKRFParser.h"
#include "KRF/KROKRFStepBlockBase.h"
#include "Foundation/KROTemplateArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>
#include <climits>
#include <unordered_set>
#include <vector>

template <class Step>
class KRFStepListBlock : public KRFStepBlockBase
{
public:
    ~KRFStepListBlock() override { DeleteSteps(); }

    int GetNumSteps() const override { return m_apSteps.GetSize(); }
    KRFStepInfo* GetStepInfo(int iStepIndex) override { return GetStep(iStepIndex); }
    const KRFStepInfo* GetStepInfo(int iStepIndex) const override { return GetStep(iStepIndex); }
    // The record at a list position; null, reported, outside the list. A
    // read: the cached step numbers stay (steps are renumbered only here).
    Step* GetStep(int iStepIndex)
    {
        ZVL_ASSERT_RETURN((iStepIndex >= 0) && (iStepIndex < GetNumSteps()), nullptr);
        return m_apSteps[iStepIndex];
    }
    const Step* GetStep(int iStepIndex) const
    {
        ZVL_ASSERT_RETURN((iStepIndex >= 0) && (iStepIndex < GetNumSteps()), nullptr);
        return m_apSteps[iStepIndex];
    }

protected:
    KRFStepListBlock(KRFParser* pParser, int iBlockID) : KRFStepBlockBase(pParser, iBlockID) {}

    // The list position without the checks and the cache note of GetStep,
    // for loops over the list.
    Step* StepAt(int iStepIndex) const { return m_apSteps[iStepIndex]; }

    // Inserts a record by step number and takes it over. A step whose
    // number the list holds already is reported (ReportRepeatedStep) and
    // refused, not taken over, unless bKeepRepeated.
    [[nodiscard]] bool InsertStep(Step* pStep, bool bKeepRepeated)
    {
        ZVL_ASSERT_RETURN(pStep, false);
        if (GetStepIndexByStepNumber(pStep->iStepNumber) >= 0)
        {
            ReportRepeatedStep(*pStep);
            if (!bKeepRepeated)
                return false;
        }
        // Steps in ascending order go to the end: no element moves and the
        // cached numbers grow by one.
        const int iIndex = GetStepInsertionIndex(pStep->iStepNumber);
        if (!m_apSteps.InsertAt(iIndex, pStep))
            return false;
        StepInserted(iIndex);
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
    [[nodiscard]] bool AddPlaceholderSteps(int iNumSteps)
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

    // The text first pass over the block's lines: makes the steps (see the
    // top of this file) and accepts "%STEPNAME" and "%STEPTIME"; every other
    // option line goes to takeOption(word, rest of the line), and one that it
    // refuses (false) fails the pass with "Illegal directive found.". A step
    // whose number the list holds is reported (ReportRepeatedStep) and,
    // unless bKeepRepeated, refused; a refused step fails the pass with
    // bRefusedStepFails, else it is passed over.
    //
    // The list ends as inserting each step at GetStepInsertionIndex makes
    // it, but the steps are appended as they come and put in order once at
    // the end (a stable sort: after the steps of equal numbers), so steps
    // out of order cost no move of the list each.
    template <class TakeOption>
    [[nodiscard]] bool ParseTextSteps(bool bKeepRepeated, bool bRefusedStepFails, TakeOption takeOption)
    {
        KRFParser& parser = *m_pParser;
        if (!parser.ReadNextLine())
            return false;
        Step* pFirst = new Step;
        pFirst->iStepNumber = 1;
        pFirst->iStateID = 1;
        if (!InsertStep(pFirst, bKeepRepeated))
        {
            delete pFirst;
            return false;
        }
        TextStepArrivals arrivals;
        arrivals.bInOrder = KRStepNumbersAscending(GetCachedStepNumbers().data(), GetNumSteps());
        const bool bParsed = ParseTextStepLines(pFirst, bKeepRepeated, bRefusedStepFails, takeOption, arrivals);
        if (!arrivals.bInOrder)
        {
            Step** ppSteps = &m_apSteps[0];
            std::stable_sort(ppSteps, ppSteps + m_apSteps.GetSize(),
                             [](const Step* pA, const Step* pB) { return pA->iStepNumber < pB->iStepNumber; });
        }
        StepsChanged();
        if (bParsed)
            m_iFirstTextStepNumber = pFirst->iStepNumber;
        return bParsed;
    }

    // The record of the next text section of a step number: the k-th
    // record (from 0) of that number for its k-th section, counted in
    // aiSectionsTaken (one count per list position, kept at the number's
    // first record); null when there is none. Records of one number stand
    // together, as steps are inserted in step order.
    Step* TakeSectionStep(int iStepNumber, std::vector<int>& aiSectionsTaken)
    {
        int iFirst = GetStepIndexByStepNumber(iStepNumber);
        // The lookup's shortcut for steps numbered 1, 2, 3, ... may land on
        // a later record of a repeated number.
        while (iFirst > 0 && m_apSteps[iFirst - 1]->iStepNumber == iStepNumber)
            --iFirst;
        if (iFirst < 0 || static_cast<size_t>(iFirst) >= aiSectionsTaken.size())
            return nullptr;
        const int k = aiSectionsTaken[static_cast<size_t>(iFirst)]++;
        if (k < 0 || k >= GetNumSteps() - iFirst)
            return nullptr;
        Step* pStep = m_apSteps[iFirst + k];
        return pStep->iStepNumber == iStepNumber ? pStep : nullptr;
    }

    // The second pass of a block that holds its lists while read: true at
    // once when read; a block not parsed is refused ("Block not parsed"),
    // one without steps with pszNoSteps. The lists are emptied (FreeBlock)
    // first, as a read after a failed one must not append to what they
    // hold; then read() reads them from the block start.
    template <class Read>
    [[nodiscard]] bool ReadStepLists(const wchar_t* pszNoSteps, Read read)
    {
        const int iStart = KRFStartRead(*this);
        if (iStart <= 0)
            return iStart == 0;
        if (GetNumSteps() == 0)
            return Error(KRString(pszNoSteps), ZVL_CODE_LOCATION);
        FreeBlock();
        if (!read())
            return false;
        m_bRead = true;
        return true;
    }

    // The text second pass over the block's lines from the block start. The
    // lines before the first id line belong to the first pass's first step;
    // after it each "%STEP" line goes to the
    // record of its number (the k-th section of a number to the k-th record
    // of that number). A line met without a record fails with pszNotFound,
    // or, with bPassOverRepeated (a block whose first pass passed over the
    // steps it refused), its section is passed over with a warning: its
    // values do not go under another step, and the block keeps the others.
    // "%STEPNAME" and "%STEPTIME" go to the step; the other option lines to
    // takeOption(step, word, rest of the line); an id line is handed back to
    // the parser and read by readIDs(step).
    template <class TakeOption, class ReadIDs>
    [[nodiscard]] bool ReadTextSteps(const wchar_t* pszNotFound, bool bPassOverRepeated, TakeOption takeOption,
                                     ReadIDs readIDs)
    {
        KRFParser& parser = *m_pParser;
        std::vector<int> aiSectionsTaken(static_cast<size_t>(GetNumSteps()), 0);
        Step* pStep = TakeSectionStep(m_iFirstTextStepNumber, aiSectionsTaken);
        bool bIDLineMet = false;
        if (!parser.ReadNextLine())
            return false;
        const KRString& sLine = parser.GetCurrentLine();
        while (!sLine.IsEmpty() && sLine[0] != L'*')
        {
            const bool bStepLine = sLine[0] == L'%' && FirstWordIs(sLine, L"%STEP");
            if (!pStep && !(bPassOverRepeated && bStepLine))
            {
                if (!bPassOverRepeated)
                    return Error(KRString(pszNotFound), ZVL_CODE_LOCATION);
                // A line of a section passed over.
                bIDLineMet = bIDLineMet || sLine[0] != L'%';
                if (!parser.ReadNextLine())
                    return false;
                continue;
            }
            if (sLine[0] == L'%')
            {
                if (bStepLine)
                {
                    if (bIDLineMet)
                    {
                        const int iNumber = SecondWordAsInt(sLine, 0);
                        pStep = TakeSectionStep(iNumber, aiSectionsTaken);
                        if (!pStep && bPassOverRepeated && m_logger && m_logger->isWarningEnabled())
                        {
                            m_logger->warning(
                                zvl::String("Step %1 already defined: its section is passed over").arg(iNumber),
                                ZVL_CODE_LOCATION);
                        }
                    }
                }
                else
                {
                    KRString sOption(sLine);
                    const KRString sWord = sOption.GetFirstWord();
                    if (sWord == L"%STEPNAME")
                        pStep->sName = GetString(sOption);
                    else if (sWord == L"%STEPTIME")
                        pStep->fTime = sOption.GetNextWord().AsFloat(0.0f);
                    else
                        takeOption(*pStep, sWord, sOption);
                }
            }
            else
            {
                bIDLineMet = true;
                parser.SetPendingLine();
                if (!readIDs(*pStep))
                    return false;
            }
            if (!parser.ReadNextLine())
                return false;
        }
        if (!sLine.IsEmpty())
            parser.SetPendingLine();
        return true;
    }

    // The binary second pass: past the header, for every step in list order
    // from the loaded data section (which is finished after) the start of
    // its record (step number, name and time, in start) and then
    // readStep(step, start), which reads the rest and fills the step. The
    // stored numbers replace the placeholders.
    template <class ReadStep>
    [[nodiscard]] bool ReadStepRecords(ReadStep readStep)
    {
        if (!SkipHeader() || !StartReadDataSection())
            return false;
        bool bRead = true;
        for (int i = 0; i < GetNumSteps() && bRead; ++i)
        {
            KRFStepInfo start;
            // Values come from the data section only.
            if (!m_pParser->InDataBlock())
                bRead = Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
            else
                bRead = ReadStepRecordStart(&start.iStepNumber, &start.sName, &start.fTime) &&
                        readStep(*m_apSteps[i], start);
        }
        m_pParser->FinishReadDataBlock();
        StepsChanged();
        return bRead;
    }

    // The start of WriteBlock for a block that holds its lists while read:
    // a block without steps is refused ("No steps in block"), then
    // StartWriteBlock.
    [[nodiscard]] bool StartWriteSteps()
    {
        ZVL_ASSERT_RETURN(m_pParser, false);
        if (GetNumSteps() == 0)
            return Error(KRString(L"No steps in block"), ZVL_CODE_LOCATION);
        return StartWriteBlock();
    }
    // Every step in text: its step lines (WriteStepLines), then what
    // writeBody(step) writes (it answers whether that was written). False
    // from the first step whose lines could not be written.
    template <class WriteBody>
    [[nodiscard]] bool WriteTextSteps(WriteBody writeBody)
    {
        for (int i = 0; i < GetNumSteps(); ++i)
        {
            if (!WriteStepLines(*m_apSteps[i]) || !writeBody(*m_apSteps[i]))
                return false;
        }
        return true;
    }
    // Starts the binary data section of the steps, which follows the block's
    // header record of iHeaderSize bytes: per step a record of iRecordSize
    // bytes followed by numIDs(step) ids. False, reported ("Too many block
    // ids for one block"), when that is more than a block holds.
    template <class NumIDs>
    [[nodiscard]] bool StartStepSection(int iHeaderSize, int iRecordSize, NumIDs numIDs)
    {
        long long iDataSize = 0;
        for (int i = 0; i < GetNumSteps(); ++i)
            iDataSize += iRecordSize + 4LL * numIDs(*m_apSteps[i]);
        if (iDataSize > INT_MAX)
            return Error(KRString(L"Too many block ids for one block"), ZVL_CODE_LOCATION);
        m_pParser->StartWriteDataBlock(static_cast<int>(iDataSize), iHeaderSize);
        return true;
    }
    // The fields that every binary step record begins with.
    template <class Record>
    static void FillStepRecord(Record& record, const KRFStepInfo& step)
    {
        record.iStepNumber = step.iStepNumber;
        KRFSetRecordText(record.szStepName, step.sName);
        record.fStepTime = step.fTime;
    }
    // Writes a step's binary record, then its ids.
    template <class Record>
    [[nodiscard]] bool WriteStepRecord(const Record& record, const KRIntArray& aiIDs)
    {
        return m_pParser->Write(reinterpret_cast<const unsigned char*>(&record), static_cast<int>(sizeof record)) &&
               WriteIDs(aiIDs);
    }
    [[nodiscard]] bool WriteIDs(const KRIntArray& aiIDs)
    {
        return m_pParser->Write(reinterpret_cast<const unsigned char*>(aiIDs.GetDataPtr()), 4 * aiIDs.GetNumItems());
    }

private:
    // What the text first pass knows of the numbers met so far: while they
    // arrive in order the list is sorted and a repeated number is found by
    // a binary search; from the first one out of order on, in a hash set.
    struct TextStepArrivals
    {
        bool bInOrder = true;
        std::unordered_set<int> numbers;
    };

    template <class TakeOption>
    [[nodiscard]] bool ParseTextStepLines(Step* pFirst, bool bKeepRepeated, bool bRefusedStepFails,
                                          TakeOption& takeOption, TextStepArrivals& arrivals)
    {
        KRFParser& parser = *m_pParser;
        bool bIDLineMet = false;
        const KRString& sLine = parser.GetCurrentLine();
        while (!sLine.IsEmpty() && sLine[0] != L'*')
        {
            if (sLine[0] == L'%')
            {
                if (FirstWordIs(sLine, L"%STEP"))
                {
                    if (!TextStepLine(pFirst, SecondWordAsInt(sLine, 0), bIDLineMet, bKeepRepeated, arrivals) &&
                        bRefusedStepFails)
                        return false;
                }
                else
                {
                    KRString sOption(sLine);
                    const KRString sWord = sOption.GetFirstWord();
                    if (sWord != L"%STEPNAME" && sWord != L"%STEPTIME" && !takeOption(sWord, sOption))
                        return Error(KRString(L"Illegal directive found."), ZVL_CODE_LOCATION);
                }
            }
            else
            {
                bIDLineMet = true;
            }
            if (!parser.ReadNextLine())
                return false;
        }
        if (!sLine.IsEmpty())
            parser.SetPendingLine();
        return true;
    }

    // The text step lines of the first pass: "%STEP n" before the first id
    // line renumbers the first step (the only one then), after it it appends
    // step n (its state id n). False when the step is refused.
    [[nodiscard]] bool TextStepLine(Step* pFirst, int iNumber, bool bIDLineMet, bool bKeepRepeated,
                                    TextStepArrivals& arrivals)
    {
        if (!bIDLineMet)
        {
            // Steps before the first id line are one: renumbered.
            pFirst->iStepNumber = iNumber;
            pFirst->iStateID = iNumber;
            return true;
        }
        const int iNumSteps = m_apSteps.GetSize();
        const int iLast = iNumSteps > 0 ? m_apSteps[iNumSteps - 1]->iStepNumber : INT_MIN;
        bool bRepeated = false;
        if (!arrivals.bInOrder)
        {
            bRepeated = arrivals.numbers.count(iNumber) > 0;
        }
        else if (iNumSteps > 0 && iNumber <= iLast)
        {
            Step* const* ppSteps = &m_apSteps[0];
            Step* const* ppFound = std::lower_bound(ppSteps, ppSteps + iNumSteps, iNumber,
                                                    [](const Step* pStep, int n) { return pStep->iStepNumber < n; });
            bRepeated = ppFound != ppSteps + iNumSteps && (*ppFound)->iStepNumber == iNumber;
        }
        Step* pStep = new Step;
        pStep->iStepNumber = iNumber;
        pStep->iStateID = iNumber;
        if (bRepeated)
        {
            ReportRepeatedStep(*pStep);
            if (!bKeepRepeated)
            {
                delete pStep;
                return false;
            }
        }
        if (m_apSteps.Add(pStep) < 0)
        {
            delete pStep;
            return false;
        }
        if (arrivals.bInOrder && iNumber < iLast)
        {
            // The first step out of order: from here on the numbers are
            // looked up in a set.
            arrivals.bInOrder = false;
            arrivals.numbers.reserve(static_cast<size_t>(iNumSteps) * 2);
            for (int i = 0; i <= iNumSteps; ++i)
                arrivals.numbers.insert(m_apSteps[i]->iStepNumber);
        }
        else if (!arrivals.bInOrder)
        {
            arrivals.numbers.insert(iNumber);
        }
        return true;
    }

    KROArray<Step*, Step*> m_apSteps;
    // Text files: the number of the step that the lines before the first id
    // line describe, for the second pass.
    int m_iFirstTextStepNumber = 1;
};
