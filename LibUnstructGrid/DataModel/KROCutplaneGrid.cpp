#include "DataModel/KROCutplaneGrid.h"

#include "Foundation/KRORealArray.h"
#include "zvlAssert.h"

#include <climits>

KRCutPlaneGrid::KRCutPlaneGrid(int iNumI, int iNumJ, bool bWithScalars, bool bWithVectors)
    : m_pafScalars(nullptr), m_paVectors(nullptr), m_iNumI(0), m_iNumJ(0)
{
    ZVL_ASSERT(iNumI > 0);
    ZVL_ASSERT(iNumJ > 0);
    if (iNumI <= 0 || iNumJ <= 0)
        return;
    // A tiny spacing over a large model can ask for more points than an int
    // counts; such a grid stays empty instead of wrapping the count.
    const long long nPoints = static_cast<long long>(iNumI) * iNumJ;
    ZVL_ASSERT_RETURN(nPoints <= INT_MAX, );
    const int n = static_cast<int>(nPoints);

    m_iNumI = iNumI;
    m_iNumJ = iNumJ;
    m_aNodes.Alloc(n, -1, true);
    m_aNodes.SetAllItems(KR_UNDEFINED_VECTOR);
    m_aubComputed.Alloc(n, -1, true);
    m_aubComputed.SetAllItems(0);
    if (bWithScalars)
    {
        m_pafScalars = new KRRealArray;
        m_pafScalars->Alloc(n, -1, true);
        m_pafScalars->SetAllItems(KR_UNDEFINED_REAL);
    }
    if (bWithVectors)
    {
        m_paVectors = new KRVectorArray;
        m_paVectors->Alloc(n, -1, true);
        m_paVectors->SetAllItems(KR_UNDEFINED_VECTOR);
    }
}

KRCutPlaneGrid::~KRCutPlaneGrid()
{
    delete m_pafScalars;
    delete m_paVectors;
}
