/*
 * Frees, replaces and byte-swaps one malloc buffer.
 */
#include "KRFx/KROKRFxZipRawData.h"

#include "Foundation/KROFile.h"

#include "zvlAssert.h"

#include <cstdlib>

KRFxZipRawData::~KRFxZipRawData()
{
    std::free(m_pData);
}

void KRFxZipRawData::SetPayload(void* pData, unsigned int uiNumBytes)
{
    ZVL_ASSERT((pData != nullptr) == (uiNumBytes > 0));
    // Handing in the buffer already held changes just its count; freeing it would leave m_pData
    // dangling.
    if (pData != m_pData) std::free(m_pData);
    m_pData = static_cast<unsigned char*>(pData);
    m_uiNumBytes = m_pData ? uiNumBytes : 0;
}

void KRFxZipRawData::ByteSwapData(unsigned int uiWordSize)
{
    if (!m_pData || uiWordSize == 0) return;
    // Ten bytes in words of 4 make 2 words; the last 2 bytes stay unswapped.
    const unsigned int uiNumWords = m_uiNumBytes / uiWordSize;
    if (uiNumWords) KRByteSwap(m_pData, uiWordSize, uiNumWords);
}
