/*
 * Holds the reference to the scalar result that contour lines follow; constructor, clone and
 * destructor rely on one setter to keep its count balanced.
 */
#include "DisplayParts/KROPartContourLines.h"

#include "DataModel/KRODataScalarResult.h"

KRPartContourLines::KRPartContourLines() : m_pDataScalarPart(nullptr), m_iCurrentIFSVersion(-1) {}

KRPartContourLines::~KRPartContourLines()
{
    SetDataScalarPart(nullptr);
}

KRPartContourLines* KRPartContourLines::Clone() const
{
    KRPartContourLines* pClone = new KRPartContourLines;
    pClone->m_resultID = m_resultID;
    pClone->m_aNodeVertices = m_aNodeVertices;
    pClone->m_afNodeLevels = m_afNodeLevels;
    pClone->m_aElementNodeVertices = m_aElementNodeVertices;
    pClone->m_afElementNodeLevels = m_afElementNodeLevels;
    pClone->SetDataScalarPart(m_pDataScalarPart);
    return pClone;
}

void KRPartContourLines::SetDataScalarPart(KRDataPartScalarResult* pData)
{
    // Needed because the old object is released before the new one is referenced: setting the same
    // object again could destroy it if this were its last reference.
    if (pData == m_pDataScalarPart)
        return;
    KRRefCountClass::SafeRelease(m_pDataScalarPart);
    m_pDataScalarPart = pData;
    KRRefCountClass::SafeAddRef(m_pDataScalarPart);
}

KRFEMResultMappingType KRPartContourLines::GetResultMappingType() const
{
    return m_pDataScalarPart ? m_pDataScalarPart->GetResultMapping() : KRFEM_RESMAPPING_UNKNOWN;
}
