#pragma once

// KRFxPartInfo: the description of one part of a geometry: ID, parent part,
// name and whether it is a boundary-condition part.

#include "Foundation/KROString.h"

class KRFxPartInfo
{
public:
    KRFxPartInfo() = default;
    KRFxPartInfo(int iID, int iParentID, const KRString& sName, bool bBoundaryCondition)
        : m_iID(iID), m_iParentID(iParentID), m_name(sName), m_bBoundaryCondition(bBoundaryCondition)
    {
    }

    int GetID() const { return m_iID; }
    int GetParentID() const { return m_iParentID; }
    const KRString& GetName() const { return m_name; }
    [[nodiscard]] bool GetBoundaryConditionFlag() const { return m_bBoundaryCondition; }

private:
    int m_iID = -1;
    int m_iParentID = -1;
    KRString m_name;
    bool m_bBoundaryCondition = false;
};
