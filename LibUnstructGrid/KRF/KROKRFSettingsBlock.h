#pragma once

// KRFSettingsBlock: the viewer settings of a Brisk file ("*SETTINGS"): one
// Tovrex settings record when the header says so, the scalar and the vector
// settings records, and one plot settings record when the header counts one.
// The parser files the block as a placeholder; this class reads it through
// Clone. Binary files only; not written.

#include "KRF/KROKRFBriskBlock.h"
#include "KRF/KROKRFBriskRecords.h"

class KRFSettingsBlock : public KRFBriskBlock
{
public:
    KRFSettingsBlock(KRFParser* pParser, int iBlockID);
    ~KRFSettingsBlock() override;

    [[nodiscard]] bool ParseBlock() override;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // The Tovrex record (when there is one) and the scalar and vector records.
    int GetSize() override;
    void FreeBlock() override;

    // Pointers into the block, valid until FreeBlock; null before reading.
    const KRFTovrexSettings* GetTovrexSettings() const;
    const KRFScalarSettings* GetScalarSettings(int iIndex) const;
    int GetNumVectorSettings() const { return m_iNumVectorSettings; }
    const KRFVectorSettings* GetVectorSettings(int iIndex) const;
    const KRFPlotSettings* GetPlotSettings() const;

private:
    [[nodiscard]] bool ReadContents();

    KRFTovrexSettings m_tovrexSettings;
    KRFPlotSettings m_plotSettings;
    bool m_bHasTovrexSettings;
    int m_iNumScalarSettings;
    int m_iNumVectorSettings;
    int m_iNumPlotSettings;
    std::unique_ptr<KRFScalarSettings[]> m_pScalarSettings;
    std::unique_ptr<KRFVectorSettings[]> m_pVectorSettings;
};
