/*
 * Holds a block's kind and ID but refuses its data: reading and writing log an error with the
 * element name that m_eType selects in sg_KRFxBlocks, then return false, so neither marks the
 * block as read.
 */
#include "KROKRFxPlaceholderBlock.h"

#include "zvlCodeLocation.h"
#include "zvlString.h"

KRFxPlaceholderBlock::KRFxPlaceholderBlock(KRFxBlockType eType, KRFxDatabase* pDatabase, int iID)
    : KRFxBlock(pDatabase, iID)
{
    m_eType = eType;
}

bool KRFxPlaceholderBlock::ReadBlock()
{
    LogError(zvl::String("Reading %1 blocks is not supported (ID %2)").arg(sg_KRFxBlocks[m_eType].szElementName).arg(m_iID),
             ZVL_CODE_LOCATION);
    return false;
}

bool KRFxPlaceholderBlock::WriteBlock()
{
    LogError(zvl::String("Writing %1 blocks is not supported (ID %2)").arg(sg_KRFxBlocks[m_eType].szElementName).arg(m_iID),
             ZVL_CODE_LOCATION);
    return false;
}

void KRFxPlaceholderBlock::FreeBlock()
{
    m_bRead = false;
}
