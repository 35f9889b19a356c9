#pragma once

// KRFItemsBlock: the feature items of a Brisk file ("*ITEMS"): cut planes,
// isosurfaces, particle traces, traces and node plots, in this order, each
// record of a fixed size. The parser files the block as a placeholder; this
// class reads it through Clone. Binary files only; not written.

#include "KRF/KROKRFBriskBlock.h"
#include "KRF/KROKRFBriskRecords.h"

class KRFItemsBlock : public KRFBriskBlock
{
public:
    KRFItemsBlock(KRFParser* pParser, int iBlockID);
    ~KRFItemsBlock() override;

    [[nodiscard]] bool ParseBlock() override;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // Cut planes, isosurfaces, traces and node plots; particle traces are
    // not counted.
    int GetSize() override;
    void FreeBlock() override;

    int GetNumCutplanes() const { return m_iNumCutplanes; }
    int GetNumIsoSurfaces() const { return m_iNumIsoSurfaces; }
    int GetNumParticleTraces() const { return m_iNumParticleTraces; }
    // Pointers into the block, valid until FreeBlock; null before reading.
    const KRFItemCutplane* GetCutPlane(int iIndex) const;
    const KRFItemIsoSurface* GetIsoSurface(int iIndex) const;
    const KRFItemParticeTrace* GetParticleTrace(int iIndex) const;
    const KRFItemTrace* GetTrace(int iIndex) const;
    const KRFItemNodePlot* GetNodePlot(int iIndex) const;

private:
    [[nodiscard]] bool ReadContents();
    template <class Record>
    [[nodiscard]] bool ReadList(std::unique_ptr<Record[]>* ppRecords, int iNumRecords, const wchar_t* pszWrongSize);
    template <class Record>
    const Record* Item(const std::unique_ptr<Record[]>& pRecords, int iNumRecords, int iIndex) const;

    int m_iNumCutplanes;
    int m_iNumIsoSurfaces;
    int m_iNumParticleTraces;
    int m_iNumTraces;
    int m_iNumNodePlots;
    std::unique_ptr<KRFItemCutplane[]> m_pCutplanes;
    std::unique_ptr<KRFItemIsoSurface[]> m_pIsoSurfaces;
    std::unique_ptr<KRFItemParticeTrace[]> m_pParticleTraces;
    std::unique_ptr<KRFItemTrace[]> m_pTraces;
    std::unique_ptr<KRFItemNodePlot[]> m_pNodePlots;
};
