/*
 * Keeps one counted reference per listed geometry: copying, assignment and replacement all go
 * through SetFEMGeometries, which appends the new list behind the old one and then cuts the old
 * front off, and the destructor releases what is left.
 */
#include "Database/KROFEMSetSpec.h"

KRFEMSetSpec::KRFEMSetSpec(const KRFEMSetSpec& other) : m_iSetID(other.m_iSetID)
{
    SetFEMGeometries(other.m_apFEMGeometries);
}

KRFEMSetSpec& KRFEMSetSpec::operator=(const KRFEMSetSpec& other)
{
    m_iSetID = other.m_iSetID;
    SetFEMGeometries(other.m_apFEMGeometries);
    return *this;
}

KRFEMSetSpec::~KRFEMSetSpec()
{
    for (int i = 0; i < m_apFEMGeometries.GetSize(); ++i)
        KRRefCountClass::SafeRelease(m_apFEMGeometries[i]);
}

void KRFEMSetSpec::SetFEMGeometries(const KRDataFEMGeometryPtrArray& apGeometries)
{
    // Without this return the loop below would append to the list it walks, so its end would keep
    // moving away.
    if (&apGeometries == &m_apFEMGeometries)
        return;
    // The new references are taken before the old ones go, so a geometry
    // in both lists never drops to no reference in between.
    const int iNumOld = m_apFEMGeometries.GetSize();
    for (int i = 0; i < apGeometries.GetSize(); ++i)
    {
        KRDataFEMGeometry* pGeometry = apGeometries[i];
        KRRefCountClass::SafeAddRef(pGeometry);
        m_apFEMGeometries.Add(pGeometry);
    }
    for (int i = 0; i < iNumOld; ++i)
        KRRefCountClass::SafeRelease(m_apFEMGeometries[i]);
    // From [A, B] to [B, C] the list passes through [A, B, B, C] and loses its first two entries.
    m_apFEMGeometries.RemoveAt(0, iNumOld);
}

KRDataFEMGeometry* KRFEMSetSpec::GetFEMGeometryByID(int iGeometryID) const
{
    for (int i = 0; i < m_apFEMGeometries.GetSize(); ++i)
    {
        KRDataFEMGeometry* pGeometry = m_apFEMGeometries[i];
        if (pGeometry && pGeometry->GetID() == iGeometryID)
            return pGeometry;
    }
    return nullptr;
}
