/*
 * Loads the part attribute records of a binary Brisk file in two passes. ParseBlock takes the part
 * count and data size from the header; ReadBlock later sizes the array by that count and fills it,
 * so a parse has to come first. FreeBlock drops the array but keeps the count that a later read
 * needs.
 */
#include "KRF/KROKRFPartAttributesBlock.h"

#include "KRF/KROKRFParser.h"

#include "zvlCodeLocation.h"
#include "zvlLogger.h"
#include "zvlString.h"

KRFPartAttributesBlock::KRFPartAttributesBlock(KRFParser* pParser, int iBlockID)
    : KRFBriskBlock(pParser, iBlockID, KRF_PARTATTRIBUTES,
                    L"ASCII version of Part Attributes Block is not implemented yet."),
      m_iNumParts(0)
{
}

KRFPartAttributesBlock::~KRFPartAttributesBlock() = default;

bool KRFPartAttributesBlock::ParseBlock()
{
    if (!StartParse())
        return false;
    KRFPartAttributesHeader header;
    if (!ReadRecord(&header))
        return false;
    m_iNumParts = header.iNumParts;
    return FinishParse(header.iDataSize, MinBytes(m_iNumParts, KRFPartAttributes::SIZE));
}

bool KRFPartAttributesBlock::ReadBlock()
{
    if (m_bRead)
        return true;
    if (!StartRead())
        return false;
    // The records are read only once the array exists; FinishRead runs on either outcome and is
    // told which it was.
    const bool bRead = AllocRecords(&m_pAttributes, m_iNumParts) &&
                       ReadRecords(m_pAttributes.get(), m_iNumParts, KRFPartAttributes::SIZE, true,
                                   L"Wrong size of Part Attributes struct");
    return FinishRead(bRead);
}

bool KRFPartAttributesBlock::WriteBlock()
{
    if (m_logger && m_logger->isErrorEnabled())
        m_logger->error(zvl::String("KRFPartAttributesBlock::WriteBlock, not implemented yet"), ZVL_CODE_LOCATION);
    return false;
}

int KRFPartAttributesBlock::GetSize()
{
    return m_iNumParts;
}

void KRFPartAttributesBlock::FreeBlock()
{
    m_pAttributes.reset();
    m_bRead = false;
}

const KRFPartAttributes* KRFPartAttributesBlock::GetAttributes(int iIndex) const
{
    // With 3 parts, index 2 gives the last record and index 3 null.
    return m_bRead && m_pAttributes && iIndex >= 0 && iIndex < m_iNumParts ? &m_pAttributes[iIndex] : nullptr;
}
