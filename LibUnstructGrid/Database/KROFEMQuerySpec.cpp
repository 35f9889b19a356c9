/*
 * Holds the state of a value query and resolves its items against a geometry. Items enter as
 * copies through SetItems or SetItem, and ComputeIndices then rewrites them in place, using the
 * mapping and geometry set by that time. Setting either one later does not recompute indices, so
 * ComputeIndices has to run again.
 */
#include "Database/KROFEMQuerySpec.h"

#include "DataModel/KRODataFEMElements.h"
#include "DataModel/KRODataFEMGeometry.h"
#include "DataModel/KRODataFEMPart.h"
#include "Database/KROFEMGeometryPartLookup.h"
#include "Database/KROFEMItemIndexResolver.h"
#include "zvlAssert.h"

#include <algorithm>

KRFEMQuerySpec::KRFEMQuerySpec() = default;

// The default member initializers run first, so the assignment works on a valid, empty object.
KRFEMQuerySpec::KRFEMQuerySpec(const KRFEMQuerySpec& other)
{
    *this = other;
}

KRFEMQuerySpec& KRFEMQuerySpec::operator=(const KRFEMQuerySpec& other)
{
    if (this == &other)
        return *this;
    m_iResultSectionID = other.m_iResultSectionID;
    m_aiResultIDs = other.m_aiResultIDs;
    m_aiStateIDs = other.m_aiStateIDs;
    m_eResultType = other.m_eResultType;
    m_eMappingType = other.m_eMappingType;
    m_iModelID = other.m_iModelID;
    CopyItems(other.m_aItems, &m_aItems);
    m_geometry = other.m_geometry;
    return *this;
}

KRFEMQuerySpec::~KRFEMQuerySpec() = default;

void KRFEMQuerySpec::SetFEMGeometry(KRDataFEMGeometry* pGeometry)
{
    m_geometry = pGeometry;
}

// True means only that a geometry was present: an id it lacks still yields true, with index -1 in
// the item.
bool KRFEMQuerySpec::ComputeIndices()
{
    if (!m_geometry)
        return false;
    const KRFEMGeometryPartLookup<const KRDataFEMGeometry> parts(*m_geometry);
    KRFEMItemIndexResolver::Resolve(m_eMappingType, parts, &m_aItems);
    return true;
}

int KRFEMQuerySpec::GetResultDim() const
{
    return KRFEMGetResultTypeDimension(m_eResultType);
}

void KRFEMQuerySpec::SetItems(const KRFEMGeometryItemArray& aItems)
{
    if (&aItems != &m_aItems)
        CopyItems(aItems, &m_aItems);
}

void KRFEMQuerySpec::SetItem(const KRFEMGeometryItem& item)
{
    // The item may live in this list: copy it before the list shrinks.
    const KRFEMGeometryItem copy(item);
    m_aItems.SetSize(1);
    m_aItems[0] = copy;
}

void KRFEMQuerySpec::GetItems(KRFEMGeometryItemArray* paItems) const
{
    ZVL_ASSERT_RETURN(paItems, );
    if (paItems != &m_aItems)
        CopyItems(m_aItems, paItems);
}

// The target takes the source's exact length: copying 2 items into a list of 5 leaves 2.
void KRFEMQuerySpec::CopyItems(const KRFEMGeometryItemArray& aFrom, KRFEMGeometryItemArray* paTo)
{
    const int iNumItems = aFrom.GetSize();
    paTo->SetSize(iNumItems);
    // An empty list has no element 0 to point at, so the copy is skipped.
    if (iNumItems > 0)
        std::copy(aFrom.GetData(0), aFrom.GetData(0) + iNumItems, paTo->GetData(0));
}
