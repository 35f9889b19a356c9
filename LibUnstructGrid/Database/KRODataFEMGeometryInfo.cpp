/*
 * Copies a geometry description with its parts and answers questions about its ids. The part
 * records are cloned one by one, so two descriptions never share one, and copy construction runs
 * through the assignment.
 */
#include "Database/KRODataFEMGeometryInfo.h"

#include "Database/KROUniqueIDCollector.h"

#include "zvlAssert.h"

#include <memory>

KRDataFEMGeometryInfo::KRDataFEMGeometryInfo(const KRDataFEMGeometryInfo& other)
{
    *this = other;
}

KRDataFEMGeometryInfo& KRDataFEMGeometryInfo::operator=(const KRDataFEMGeometryInfo& other)
{
    // Without this test a self-assignment would empty its own part list before copying from it.
    if (this == &other)
        return *this;
    m_aiGeometryIDs = other.m_aiGeometryIDs;
    m_sName = other.m_sName;
    m_aParts.RemoveAll();
    const KRDataFEMPartInfoINPArray& aSourceParts = other.m_aParts;
    for (int i = 0; i < aSourceParts.GetSize(); ++i)
    {
        const KRDataFEMPartInfo* pSource = aSourceParts[i];
        if (!pSource)
            continue;
        // Owned here until the list takes it (the list refuses a part without
        // an id by assertion, which may throw).
        std::unique_ptr<KRDataFEMPartInfo> pNewInfo(new KRDataFEMPartInfo(*pSource));
        m_aParts.Add(pNewInfo.get());
        pNewInfo.release();
    }
    return *this;
}

void KRDataFEMGeometryInfo::SetGeometryID(int iID)
{
    // Cuts the list to one entry, so earlier geometry ids are dropped.
    m_aiGeometryIDs.Alloc(1, -1, true);
    m_aiGeometryIDs.Set(0, iID);
}

bool KRDataFEMGeometryInfo::FindID(int iID) const
{
    // A description without geometry ids accepts every id.
    return m_aiGeometryIDs.GetNumItems() == 0 || m_aiGeometryIDs.Find(iID) >= 0;
}

int KRDataFEMGeometryInfo::GetAllPartIDs(KRIntArray* paiPartIDs) const
{
    ZVL_ASSERT_RETURN(paiPartIDs, 0);
    KRUniqueIDCollector collector(paiPartIDs);
    for (int i = 0; i < m_aParts.GetSize(); ++i)
        if (const KRDataFEMPartInfo* pPart = m_aParts[i])
            collector.Add(pPart->GetID());
    // Counts list positions, empty ones included, not the ids collected.
    return m_aParts.GetSize();
}
