/*
 * Keeps an ordered list of part infos that callers append to or replace by position, and hands
 * entries out as copies so the list changes only through its own methods.
 */
#pragma once

// KRFxGeometryInfo: the part infos of one geometry index, in order.

#include "KRFxBlocks/KROKRFxPartInfo.h"

#include <vector>

class KRFxGeometryInfo
{
public:
    KRFxGeometryInfo() = default;
    explicit KRFxGeometryInfo(int iCount);

    int GetNumPartInfos() const { return static_cast<int>(m_partInfos.size()); }
    void AddPartInfo(int iID, int iParentID, const KRString& sName, bool bBoundaryCondition);
    void AddPartInfo(KRFxPartInfo info);
    KRFxPartInfo GetPartInfo(int iIndex) const;
    void SetPartInfo(int iIndex, KRFxPartInfo info);

private:
    std::vector<KRFxPartInfo> m_partInfos;
};
