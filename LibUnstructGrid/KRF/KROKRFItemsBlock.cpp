/*
 * Loads five lists of fixed-size item records from a binary block and gives access to them by
 * index. ParseBlock takes the list lengths from the header record, ReadBlock allocates and fills
 * the arrays from those lengths, and the getters return pointers into them. Parsing therefore has
 * to come before reading, and reading before any lookup. The arrays belong to the block and can be
 * dropped and loaded again.
 */
#include "KRF/KROKRFItemsBlock.h"

#include "KRF/KROKRFParser.h"

#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

#include <algorithm>
#include <climits>

KRFItemsBlock::KRFItemsBlock(KRFParser* pParser, int iBlockID)
    : KRFBriskBlock(pParser, iBlockID, KRF_ITEMS, L"ASCII version of Items Block is not implemented yet."),
      m_iNumCutplanes(0),
      m_iNumIsoSurfaces(0),
      m_iNumParticleTraces(0),
      m_iNumTraces(0),
      m_iNumNodePlots(0)
{
}

KRFItemsBlock::~KRFItemsBlock() = default;

bool KRFItemsBlock::ParseBlock()
{
    if (!StartParse())
        return false;
    KRFItemsHeader header;
    if (!ReadRecord(&header))
        return false;
    m_iNumCutplanes = header.iNumCutplanes;
    m_iNumIsoSurfaces = header.iNumIsoSurfaces;
    m_iNumParticleTraces = header.iNumParticleTraces;
    m_iNumTraces = header.iNumTraces;
    m_iNumNodePlots = header.iNumNodePlots;
    // The least space the announced lists need, summed over the five record types, so that
    // FinishParse gets it together with the data size the header declares.
    const long long iMinBytes = MinBytes(m_iNumCutplanes, KRFItemCutplane::SIZE) +
                                MinBytes(m_iNumIsoSurfaces, KRFItemIsoSurface::SIZE) +
                                MinBytes(m_iNumParticleTraces, KRFItemParticeTrace::SIZE) +
                                MinBytes(m_iNumTraces, KRFItemTrace::SIZE) +
                                MinBytes(m_iNumNodePlots, KRFItemNodePlot::SIZE);
    return FinishParse(header.iDataSize, iMinBytes);
}

bool KRFItemsBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!StartRead())
        return false;
    return FinishRead(ReadContents());
}

template <class Record>
bool KRFItemsBlock::ReadList(std::unique_ptr<Record[]>* ppRecords, int iNumRecords, const wchar_t* pszWrongSize)
{
    // Item sizes are never tolerant.
    return AllocRecords(ppRecords, iNumRecords) &&
           ReadRecords(ppRecords->get(), iNumRecords, Record::SIZE, true, pszWrongSize);
}

bool KRFItemsBlock::ReadContents()
{
    // The lists follow one another in the data, so this order is part of the format. The chain
    // stops at the first failure, since later lists could not be located after it.
    return ReadList(&m_pCutplanes, m_iNumCutplanes, L"Wrong size of Cutplane struct.") &&
           ReadList(&m_pIsoSurfaces, m_iNumIsoSurfaces, L"Wrong size of Iso Surface struct.") &&
           ReadList(&m_pParticleTraces, m_iNumParticleTraces, L"Wrong size of Particle Traces struct.") &&
           ReadList(&m_pTraces, m_iNumTraces, L"Wrong size of Trace struct.") &&
           ReadList(&m_pNodePlots, m_iNumNodePlots, L"Wrong size of Node Plot struct.");
}

bool KRFItemsBlock::WriteBlock()
{
    if (m_logger && m_logger->isErrorEnabled())
        m_logger->error(zvl::String("KRFItemsBlock::WriteBlock, not implemented yet."), ZVL_CODE_LOCATION);
    return false;
}

int KRFItemsBlock::GetSize()
{
    // Negative counts add nothing: -1 and 3 give 3. The first term is widened so that the whole
    // sum is 64-bit; 2,000,000,000 and 1,000,000,000 make 3,000,000,000, which is then capped at
    // INT_MAX.
    const long long iSize = static_cast<long long>(std::max(m_iNumCutplanes, 0)) + std::max(m_iNumIsoSurfaces, 0) +
                            std::max(m_iNumTraces, 0) + std::max(m_iNumNodePlots, 0);
    return static_cast<int>(std::min<long long>(iSize, INT_MAX));
}

// Pointers obtained from the getters dangle after this call. The counts stay, and clearing m_bRead
// lets ReadBlock fill the arrays again.
void KRFItemsBlock::FreeBlock()
{
    m_pCutplanes.reset();
    m_pIsoSurfaces.reset();
    m_pParticleTraces.reset();
    m_pTraces.reset();
    m_pNodePlots.reset();
    m_bRead = false;
}

template <class Record>
const Record* KRFItemsBlock::Item(const std::unique_ptr<Record[]>& pRecords, int iNumRecords, int iIndex) const
{
    // Null unless the block is read and the index is in range: with 3 records, 0 to 2 are valid,
    // while -1 and 3 give null. The m_bRead test also hides arrays left partly filled by a failed
    // read.
    return m_bRead && pRecords && iIndex >= 0 && iIndex < iNumRecords ? &pRecords[iIndex] : nullptr;
}

const KRFItemCutplane* KRFItemsBlock::GetCutPlane(int iIndex) const
{
    return Item(m_pCutplanes, m_iNumCutplanes, iIndex);
}

const KRFItemIsoSurface* KRFItemsBlock::GetIsoSurface(int iIndex) const
{
    return Item(m_pIsoSurfaces, m_iNumIsoSurfaces, iIndex);
}

const KRFItemParticeTrace* KRFItemsBlock::GetParticleTrace(int iIndex) const
{
    return Item(m_pParticleTraces, m_iNumParticleTraces, iIndex);
}

const KRFItemTrace* KRFItemsBlock::GetTrace(int iIndex) const
{
    return Item(m_pTraces, m_iNumTraces, iIndex);
}

const KRFItemNodePlot* KRFItemsBlock::GetNodePlot(int iIndex) const
{
    return Item(m_pNodePlots, m_iNumNodePlots, iIndex);
}
