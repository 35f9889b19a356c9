#pragma once

// KRFEMQuerySpec: the request of a direct value query: the values of one
// kind of result (scalar, vector, displacement or tensor) for a list of
// result ids and state ids, at a list of geometry items (nodes, elements,
// element nodes or element faces, as the mapping says). Ids are the user ids
// of the directory; -1 means none.

#include "KROFEMGeometryItem.h"
#include "KROFEMResultTypes.h"
#include "KROIntArray.h"

class KRFEMQuerySpec
{
public:
    KRFEMQuerySpec() = default;
    KRFEMQuerySpec(const KRFEMQuerySpec& other);
    KRFEMQuerySpec& operator=(const KRFEMQuerySpec& other);
    virtual ~KRFEMQuerySpec();

    void SetResultIDs(const KRIntArray& aiResultIDs) { m_aiResultIDs = aiResultIDs; }
    const KRIntArray& GetResultIDs() const { return m_aiResultIDs; }
    void SetResultSectionID(int iSectionID) { m_iResultSectionID = iSectionID; }
    int GetResultSectionID() const { return m_iResultSectionID; }
    void SetStateIDs(const KRIntArray& aiStateIDs) { m_aiStateIDs = aiStateIDs; }
    const KRIntArray& GetStateIDs() const { return m_aiStateIDs; }
    void SetMappingType(KRFEMResultMappingType eMapping) { m_eMappingType = eMapping; }
    KRFEMResultMappingType GetMappingType() const { return m_eMappingType; }
    void SetResultType(KRFEMResultType eType) { m_eResultType = eType; }
    KRFEMResultType GetResultType() const { return m_eResultType; }
    void SetModelID(int iModelID) { m_iModelID = iModelID; }
    int GetModelID() const { return m_iModelID; }

    // Numbers per item for the result type: 1 scalar, 3 vector and
    // displacement, 6 tensor; -1 for any other type.
    int GetResultDim() const;

    // The item list becomes a copy of the given one.
    void SetItems(const KRFEMGeometryItemArray& aItems);
    // The item list becomes exactly this item.
    void SetItem(const KRFEMGeometryItem& item);
    // Copies the items into the given list (which must be given).
    void GetItems(KRFEMGeometryItemArray* paItems) const;
    const KRFEMGeometryItem* GetItem(int iIndex) const { return m_aItems.GetData(iIndex); }
    KRFEMGeometryItem* GetItemPtr(int iIndex) { return m_aItems.GetData(iIndex); }
    int GetNumItems() const { return m_aItems.GetSize(); }

private:
    static void CopyItems(const KRFEMGeometryItemArray& aFrom, KRFEMGeometryItemArray* paTo);

    KRIntArray m_aiResultIDs;
    int m_iResultSectionID = -1;
    KRIntArray m_aiStateIDs;
    KRFEMResultMappingType m_eMappingType = KRFEM_RESMAPPING_UNKNOWN;
    KRFEMResultType m_eResultType = KRFEM_RESTYPE_SCALAR;
    int m_iModelID = -1;
    KRFEMGeometryItemArray m_aItems;
};
