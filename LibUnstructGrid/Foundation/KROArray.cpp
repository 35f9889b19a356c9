/*
 * Checks item counts before the typed array applies them, and derives the growth step.
 */
#include "Foundation/KROArray.h"

#include "zvlAssert.h"

void KRArray::SetNumItems(int iNumItems)
{
    ZVL_ASSERT(iNumItems >= 0);
    ZVL_ASSERT(iNumItems <= m_iNumAllocated);
    if (iNumItems < 0 || iNumItems > m_iNumAllocated)
        return;
    SetItemCount(iNumItems);
}

int KRArray::GetGrowBy() const
{
    if (m_iGrowBy >= 0)
        return m_iGrowBy;
    // An allocation of 80 gives 10, 16 gives 4, 10000 gives 1024.
    const int iStep = m_iNumAllocated / 8;
    if (iStep < 4)
        return 4;
    return iStep > 1024 ? 1024 : iStep;
}
