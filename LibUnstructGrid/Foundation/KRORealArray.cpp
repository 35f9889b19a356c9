/*
 * Widens floats to doubles one by one into the slots OpenCopyRange provides, copying nothing when
 * the source is null or a number is negative.
 */
#include "Foundation/KRORealArray.h"

void KRRealArray::CopyData(const float* pData, int iNumItems, int iStartDstIndex)
{
    ZVL_ASSERT(pData);
    ZVL_ASSERT(iNumItems >= 0);
    ZVL_ASSERT(iStartDstIndex >= 0);
    if (!pData || iNumItems < 0 || iStartDstIndex < 0)
        return;
    double* pDst = OpenCopyRange(iNumItems, iStartDstIndex);
    if (!pDst)
        return;
    for (int i = 0; i < iNumItems; ++i)
        pDst[i] = static_cast<double>(pData[i]);
}
