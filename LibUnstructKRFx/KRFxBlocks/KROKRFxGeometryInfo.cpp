// KRFxGeometryInfo: the part-info list of a geometry.

#include "KRFxBlocks/KROKRFxGeometryInfo.h"

#include "zvlAssert.h"

#include <cstddef>
#include <utility>

// A negative count gives an empty list. The entries made here are default part infos to be filled
// by SetPartInfo; AddPartInfo appends after them.
KRFxGeometryInfo::KRFxGeometryInfo(int iCount) : m_partInfos(static_cast<size_t>(iCount > 0 ? iCount : 0)) {}

void KRFxGeometryInfo::AddPartInfo(int iID, int iParentID, const KRString& sName, bool bBoundaryCondition)
{
    m_partInfos.emplace_back(iID, iParentID, sName, bBoundaryCondition);
}

void KRFxGeometryInfo::AddPartInfo(KRFxPartInfo info)
{
    m_partInfos.push_back(std::move(info));
}

// Returns a copy, so changes to it need SetPartInfo to take effect. A bad index asserts and yields
// a default part info.
KRFxPartInfo KRFxGeometryInfo::GetPartInfo(int iIndex) const
{
    const bool bValid = iIndex >= 0 && iIndex < GetNumPartInfos();
    ZVL_ASSERT_AS(bValid, "iIndex >= 0 && iIndex < GetNumPartInfos()");
    return bValid ? m_partInfos[static_cast<size_t>(iIndex)] : KRFxPartInfo();
}

// Replaces an existing entry and never grows the list; a bad index asserts and changes nothing.
void KRFxGeometryInfo::SetPartInfo(int iIndex, KRFxPartInfo info)
{
    const bool bValid = iIndex >= 0 && iIndex < GetNumPartInfos();
    ZVL_ASSERT_AS(bValid, "iIndex >= 0 && iIndex < GetNumPartInfos()");
    if (bValid) m_partInfos[static_cast<size_t>(iIndex)] = std::move(info);
}
