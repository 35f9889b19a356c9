#pragma once

// KRFStepIDListBlock: the part that the visibility block and the position
// result step block share: steps in file order kept in plain per-step arrays
// (ids of the value blocks, their counts, names, times and step numbers),
// addressed by global step index through KRGetStepIndex.
//
// ASCII text lists the ids of a step in one run of lines; the first pass
// counts the steps and bounds their ids ("%STEP" lines before the first id
// line name the first step instead of opening one), and the second pass
// reads the same lines, never past the steps counted, its ranges naming
// only blocks the file holds. Binary steps are records of number,
// name, time and id count followed by the ids; the step count and every id
// count are checked against the data section before they size anything.
//
// Base is the block base the kind derives from (KRFBlock or
// KRFStepBlockBase); the kind parses its own header and options.

#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFParser.h"
#include "Foundation/KROString.h"

#include "zvlCodeLocation.h"

#include <cfloat>
#include <vector>

template <class Base>
class KRFStepIDListBlock : public Base
{
public:
    // Once read, every listed id names a block of the listed kind.
    [[nodiscard]] bool VerifyBlock() override
    {
        if (!this->m_bParsed)
            return this->Error(KRString(L"Block not parsed."), ZVL_CODE_LOCATION);
        return !this->m_bRead || VerifyLists();
    }
    [[nodiscard]] bool ParseBlock() override
    {
        if (!this->SetBlockStart())
            return false;
        FreeBlock();
        m_iNumSteps = 0;
        m_aiNumResultBlocks.clear();
        bool bParsed = false;
        if (this->m_pParser->IsAsciiFile())
        {
            bParsed = ParseListText();
        }
        else
        {
            int iNumSteps = 0;
            int iDataSize = 0;
            bParsed = ReadHeaderRecord(&iNumSteps, &iDataSize) && CheckBinarySteps(iNumSteps, iDataSize) &&
                      this->SkipDataSection(iDataSize);
        }
        if (bParsed)
            this->m_bParsed = true;
        return bParsed;
    }
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override
    {
        if (this->m_bRead)
            return true;
        if (!this->m_bParsed)
            return this->Error(KRString(L"Block not parsed"), ZVL_CODE_LOCATION);
        if (!ReadLists())
            return false;
        this->m_bRead = true;
        return true;
    }
    // The number of steps of the file.
    int GetSize() override { return m_iNumSteps; }
    // Drops the per-step names, times, numbers and ids; the text id counts
    // stay.
    void FreeBlock() override
    {
        FreeLists();
        this->m_bRead = false;
    }

    // By global step index; -1 when no step applies (also before reading).
    int GetNumResultBlocks(int iStepIndex) const
    {
        const int iPosition = GetStepPosition(iStepIndex);
        return iPosition < 0 ? -1 : m_aaiResultBlockIDs[static_cast<size_t>(iPosition)].GetNumItems();
    }
    int GetResultBlockID(int iStepIndex, int i) const
    {
        const int iPosition = GetStepPosition(iStepIndex);
        if (iPosition < 0 || i < 0)
            return -1;
        const KRIntArray& aiIDs = m_aaiResultBlockIDs[static_cast<size_t>(iPosition)];
        return i < aiIDs.GetNumItems() ? aiIDs[i] : -1;
    }
    // The name, or the description when the name is empty.
    KRString GetName() const { return m_sName.IsEmpty() ? m_sDescription : m_sName; }
    int GetDescriptionID() const { return m_iDescriptionID; }
    // The number of the last step in file order; 0 before reading.
    int GetLastStepNumber() const { return m_aiStepNumbers.empty() ? 0 : m_aiStepNumbers.back(); }
    // Per step, empty before reading.
    const std::vector<KRString>& GetStepNames() const { return m_asStepNames; }
    const std::vector<float>& GetStepTimes() const { return m_afStepTimes; }

protected:
    KRFStepIDListBlock(KRFParser* pParser, int iBlockID) : Base(pParser, iBlockID) {}

    static const int MAX_TEXT_STEPS = 10000;
    // Bytes of a binary step record before its ids.
    static const int STEP_RECORD_SIZE = 92;

    // A text option of the kind other than the step options; false when it
    // is none (the kind's parse then fails).
    [[nodiscard]] virtual bool ParseListOption(const KRString& sWord, KRString& sOption) = 0;
    [[nodiscard]] virtual bool RefuseOption(const KRString& sWord) = 0;
    // Reads the binary header record into the members; the step count and
    // the data size into the arguments.
    [[nodiscard]] virtual bool ReadHeaderRecord(int* piNumSteps, int* piDataSize) = 0;
    // The kind the steps list and its words in the missing-id report.
    virtual KRFBlockType ListedType() const = 0;
    virtual const wchar_t* ListedName() const = 0;
    // Whether binary step names lose their surrounding white space.
    [[nodiscard]] virtual bool TrimsStepNames() const = 0;

    // The text first pass: counts the steps and their ids.
    [[nodiscard]] bool ParseListText()
    {
        KRFParser& parser = *this->m_pParser;
        if (!parser.ReadNextLine())
            return false;
        std::vector<int> aiCounts(1, 0);
        bool bFirstStep = true;
        const KRString& sLine = parser.GetCurrentLine();
        while (!sLine.IsEmpty() && sLine[0] != L'*')
        {
            KRString sOption(sLine);
            const KRString sWord = sOption.GetFirstWord();
            if (sWord == L"%NAME")
            {
                m_sName = this->GetString(sOption);
            }
            else if (sWord == L"%DESCRIPTION")
            {
                if (sOption.Find(L'#') >= 0)
                    m_iDescriptionID = this->GetID(sOption);
                else
                    m_sDescription = this->GetString(sOption);
            }
            else if (sWord == L"%STEP")
            {
                if (!bFirstStep)
                    aiCounts.push_back(0);
                if (aiCounts.size() > static_cast<size_t>(MAX_TEXT_STEPS))
                    return this->Error(KRString(L"Too many steps in Geometry block"), ZVL_CODE_LOCATION);
            }
            else if (sLine[0] == L'%')
            {
                if (sWord != L"%STEPNAME" && sWord != L"%STEPTIME" && !ParseListOption(sWord, sOption))
                    return RefuseOption(sWord);
            }
            else
            {
                bFirstStep = false;
                KRString sIDs(sLine);
                const long long iCount = static_cast<long long>(aiCounts.back()) + this->GetNumCommaSeparatedValues(sIDs);
                // A range expands a few characters into many ids, which the
                // second pass allocates: bounded like a list of ints.
                if (iCount > 0x7fffffff / 4)
                    return this->Error(KRString(L"Too many ids in step"), ZVL_CODE_LOCATION);
                aiCounts.back() = static_cast<int>(iCount);
            }
            if (!parser.ReadNextLine())
                return false;
        }
        if (!sLine.IsEmpty())
            parser.SetPendingLine();
        m_iNumSteps = static_cast<int>(aiCounts.size());
        m_aiNumResultBlocks = aiCounts;
        return true;
    }

    // The binary step count, checked against the data section; the file
    // stays at the section's start.
    [[nodiscard]] bool CheckBinarySteps(int iNumSteps, int iDataSize)
    {
        if (iNumSteps < 0)
            return this->Error(KRString(L"Illegal number of steps found."), ZVL_CODE_LOCATION);
        bool bHolds = false;
        if (!this->DataSectionHolds(iDataSize, iNumSteps, STEP_RECORD_SIZE, &bHolds))
            return false;
        if (!bHolds)
            return this->Error(KRString(L"Block data too short for its item count"), ZVL_CODE_LOCATION);
        m_iNumSteps = iNumSteps;
        return true;
    }

    // The second pass: the per-step arrays from the block start.
    [[nodiscard]] bool ReadLists()
    {
        const bool bTrimStepNames = TrimsStepNames();
        if (!this->GotoBlockStart())
            return false;
        FreeLists();
        const size_t uiNumSteps = static_cast<size_t>(m_iNumSteps);
        m_aaiResultBlockIDs.resize(uiNumSteps);
        m_asStepNames.resize(uiNumSteps);
        m_afStepTimes.assign(uiNumSteps, 0.0f);
        m_aiStepNumbers.assign(uiNumSteps, 0);
        if (uiNumSteps > 0)
            m_aiStepNumbers[0] = 1;
        if (!(this->m_pParser->IsAsciiFile() ? ReadListText() : ReadListBinary(bTrimStepNames)))
        {
            FreeLists();
            return false;
        }
        m_bStepNumbersAscend = KRStepNumbersAscending(m_aiStepNumbers.data(), m_iNumSteps);
        return true;
    }

    void FreeLists()
    {
        this->ReleaseRangeIDs();
        m_aaiResultBlockIDs.clear();
        m_asStepNames.clear();
        m_afStepTimes.clear();
        m_aiStepNumbers.clear();
    }

    [[nodiscard]] bool VerifyLists()
    {
        const KRFBlockType listedType = ListedType();
        const wchar_t* pszListed = ListedName();
        for (size_t s = 0; s < m_aaiResultBlockIDs.size(); ++s)
        {
            const KRIntArray& aiIDs = m_aaiResultBlockIDs[s];
            for (int k = 0; k < aiIDs.GetNumItems(); ++k)
            {
                if (!this->m_pParser->GetBlock(listedType, aiIDs[k]))
                {
                    return this->Error(KRString::MakeFormWide(L"%ls with ID = %d not found in file. Referenced in step %d",
                                                              pszListed, aiIDs[k], m_aiStepNumbers[s]),
                                       ZVL_CODE_LOCATION);
                }
            }
        }
        return true;
    }

    KRString m_sName;
    KRString m_sDescription;
    int m_iDescriptionID = 0;
    int m_iNumSteps = 0;
    std::vector<KRIntArray> m_aaiResultBlockIDs;
    std::vector<int> m_aiNumResultBlocks;
    std::vector<KRString> m_asStepNames;
    std::vector<float> m_afStepTimes;
    std::vector<int> m_aiStepNumbers;
    bool m_bStepNumbersAscend = true;

private:
    int GetStepPosition(int iStepIndex) const
    {
        if (m_aiStepNumbers.empty())
            return -1;
        return KRGetStepIndex(iStepIndex, m_aiStepNumbers.data(), static_cast<int>(m_aiStepNumbers.size()),
                              m_bStepNumbersAscend);
    }

    [[nodiscard]] bool ReadListText()
    {
        KRFParser& parser = *this->m_pParser;
        if (m_aiNumResultBlocks.size() != static_cast<size_t>(m_iNumSteps))
            return false;
        size_t uiStep = 0;
        bool bFirstStep = true;
        // A step's ids are one run of lines; a second run in one step (a
        // step name between them) is refused, as the first pass counted the
        // step's ids as one.
        std::vector<bool> abRunRead(m_aaiResultBlockIDs.size(), false);
        if (!parser.ReadNextLine())
            return false;
        const KRString& sLine = parser.GetCurrentLine();
        while (!sLine.IsEmpty() && sLine[0] != L'*')
        {
            KRString sOption(sLine);
            const KRString sWord = sOption.GetFirstWord();
            if (sWord == L"%STEP")
            {
                if (!bFirstStep)
                    ++uiStep;
                // Never past the steps the first pass counted.
                if (uiStep >= m_aiStepNumbers.size())
                    return this->Error(KRString(L"More steps than counted"), ZVL_CODE_LOCATION);
                m_aiStepNumbers[uiStep] = sOption.GetNextWord().AsInt(0);
                m_asStepNames[uiStep] = KRString();
                m_afStepTimes[uiStep] = FLT_MAX;
            }
            else if (sWord == L"%STEPNAME")
            {
                m_asStepNames[uiStep] = this->GetString(sOption);
            }
            else if (sWord == L"%STEPTIME")
            {
                m_afStepTimes[uiStep] = sOption.GetNextWord().AsFloat(0.0f);
            }
            else if (sLine[0] != L'%')
            {
                bFirstStep = false;
                // The same lines as the first pass counted, but a range
                // names the blocks the file holds (a file of 64 bytes
                // listed 400 million ids, 4.7 GB, as the range 1-400000000).
                if (abRunRead[uiStep])
                    return this->Error(KRString(L"ReadCommaSeparatedData: Internal error. To many values found."),
                                       ZVL_CODE_LOCATION);
                abRunRead[uiStep] = true;
                parser.SetPendingLine();
                if (!this->ReadBlockIDList(&m_aaiResultBlockIDs[uiStep]))
                    return false;
            }
            if (!parser.ReadNextLine())
                return false;
        }
        if (!sLine.IsEmpty())
            parser.SetPendingLine();
        return true;
    }

    [[nodiscard]] bool ReadListBinary(bool bTrimStepNames)
    {
        KRFParser& parser = *this->m_pParser;
        if (!this->SkipHeader() || !this->StartReadDataSection())
            return false;
        m_aiNumResultBlocks.assign(static_cast<size_t>(m_iNumSteps), 0);
        bool bRead = m_iNumSteps == 0 || parser.InDataBlock();
        for (int i = 0; i < m_iNumSteps && bRead; ++i)
        {
            const size_t uiStep = static_cast<size_t>(i);
            KRString sName;
            int iNumIDs = 0;
            bRead = this->ReadStepRecordStart(&m_aiStepNumbers[uiStep], &sName, &m_afStepTimes[uiStep]) &&
                    parser.ReadOneInt(&iNumIDs) && this->ReadIDList(&m_aaiResultBlockIDs[uiStep], iNumIDs, ListedType());
            if (!bRead)
                break;
            if (bTrimStepNames)
                sName.Trim();
            m_asStepNames[uiStep] = sName;
            m_aiNumResultBlocks[uiStep] = iNumIDs;
        }
        parser.FinishReadDataBlock();
        return bRead;
    }
};
