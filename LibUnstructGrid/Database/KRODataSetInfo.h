/*
 * Holds the description of a declared set, without its members, and a list type for such records.
 */
#pragma once

// KRDataSetInfo: one element or node set that a data source declares, with
// the kind of items it holds.

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateIDNameArray.h"

class KRDataSetInfo
{
public:
    KRDataSetInfo() = default;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    KRString GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    KRString GetDescription() const { return m_sDescription; }
    void SetDescription(const KRString& sDescription) { m_sDescription = sDescription; }
    KRItemType GetItemType() const { return m_eItemType; }
    void SetItemType(KRItemType eType) { m_eItemType = eType; }
    // Compares the plain value, so a record whose ID was not set yet matches -1.
    [[nodiscard]] bool FindID(int iID) const { return m_iID == iID; }

private:
    // Stays -1 until SetID is called; nothing here checks that IDs are unique.
    int m_iID = -1;
    KRString m_sName;
    KRString m_sDescription;
    KRItemType m_eItemType = KR_ITEM_NONE;
};

// Holds pointers, so a change made through an entry affects the record itself.
class KRDataSetInfoINPArray : public KRTemplateINPArray_NRP<KRDataSetInfo*>
{
};
