#pragma once

// KRFTovrexCommandBlock: the "*TOVREXCOMMANDS" block, free-text viewer
// commands per step, with an optional block name and a start-up mark. It
// exists in ASCII files only (in a binary file its first pass fails) and is
// read only: writing fails.

#include "KRF/KROKRFTextBlock.h"
#include "Foundation/KROString.h"

#include <vector>

class KRFTovrexCommandBlock : public KRFTextBlock
{
public:
    KRFTovrexCommandBlock(KRFParser* pParser, int iBlockID);
    ~KRFTovrexCommandBlock() override;

    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    // Fails: "KRFTovrexCommandBlock::WriteBlock, not implemented yet".
    [[nodiscard]] bool WriteBlock() override;
    // The number of steps.
    int GetSize() override;
    // Drops the commands and step records; name, start-up mark and counts
    // stay.
    void FreeBlock() override;

    const KRString& GetName() const { return m_sName; }
    [[nodiscard]] bool IsStartup() const { return m_bStartup; }
    int GetNumCommands(int iStep) const;
    // Of a read block: a command as read (line end included), and the
    // step's number, name and time.
    KRString GetCommand(int iStep, int iCommand) const;
    int GetStepNumber(int iStep) const;
    KRString GetStepName(int iStep) const;
    float GetStepTime(int iStep) const;

private:
    [[nodiscard]] bool IsReadStep(int iStep) const;

    KRString m_sName;
    bool m_bStartup;
    int m_iNumSteps;
    std::vector<int> m_aiNumCommands;
    std::vector<std::vector<KRString>> m_aasCommands;
    std::vector<KRString> m_asStepNames;
    std::vector<float> m_afStepTimes;
    std::vector<int> m_aiStepNumbers;
};
