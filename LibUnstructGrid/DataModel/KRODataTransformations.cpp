/*
 * Sizes the matrix list to a given count; zero frees it.
 */
#include "DataModel/KRODataTransformations.h"

void KRDataTransformations::SetNumMatrices(int iNumMatrices)
{
    if (iNumMatrices == 0)
        m_aMatrices.Free();
    else
        m_aMatrices.Alloc(iNumMatrices, -1, true);
}
