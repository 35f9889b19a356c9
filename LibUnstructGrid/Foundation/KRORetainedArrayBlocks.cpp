// KRRetainedArrayBlocks: a short list, oldest first. A program holds a few
// dozen large blocks at most, so a linear search for the best fit costs
// nothing beside the megabytes each block holds.

#include "Foundation/KRORetainedArrayBlocks.h"

void KRRetainedArrayBlocks::Keep(Range block, std::vector<Range>* pToUnmap)
{
    if (block.uiLength > m_uiCap)
    {
        pToUnmap->push_back(block);
        return;
    }
    size_t uiDrop = 0;
    while (m_uiKept + block.uiLength > m_uiCap && uiDrop < m_aBlocks.size())
    {
        m_uiKept -= m_aBlocks[uiDrop].uiLength;
        pToUnmap->push_back(m_aBlocks[uiDrop]);
        ++uiDrop;
    }
    m_aBlocks.erase(m_aBlocks.begin(), m_aBlocks.begin() + static_cast<ptrdiff_t>(uiDrop));
    m_aBlocks.push_back(block);
    m_uiKept += block.uiLength;
}

bool KRRetainedArrayBlocks::Take(size_t uiLength, Range* pBlock, std::vector<Range>* pToUnmap)
{
    size_t uiBest = m_aBlocks.size();
    for (size_t i = 0; i < m_aBlocks.size(); ++i)
    {
        if (m_aBlocks[i].uiLength >= uiLength &&
            (uiBest == m_aBlocks.size() || m_aBlocks[i].uiLength < m_aBlocks[uiBest].uiLength))
            uiBest = i;
    }
    if (uiBest == m_aBlocks.size())
        return false;
    const Range block = m_aBlocks[uiBest];
    m_aBlocks.erase(m_aBlocks.begin() + static_cast<ptrdiff_t>(uiBest));
    m_uiKept -= block.uiLength;
    if (block.uiLength > uiLength)
        pToUnmap->push_back(Range{block.uiStart + uiLength, block.uiLength - uiLength});
    *pBlock = Range{block.uiStart, uiLength};
    return true;
}
