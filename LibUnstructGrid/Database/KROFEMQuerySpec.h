#pragma once

// KRFEMQuerySpec: the request of a direct value query: the values of one
// kind of result (scalar, vector, displacement or tensor) for a list of
// result ids and state ids, at a list of geometry items (nodes, elements,
// element nodes or element faces, as the mapping says). Ids are the user ids
// of the directory; -1 means none. The request holds one counted reference
// on the geometry its items refer to; a copy takes its own.

#include "DataModel/KROFEMGeometryItem.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROIntArray.h"
#include "zvlRef.h"

class KRDataFEMGeometry;

class KRFEMQuerySpec
{
public:
    KRFEMQuerySpec();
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
    // References the new geometry (null allowed) and releases the old one.
    void SetFEMGeometry(KRDataFEMGeometry* pGeometry);
    KRDataFEMGeometry* GetFEMGeometry() const { return m_geometry.p(); }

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

    // Turns the user ids of the items into indices in the geometry: a part
    // id into its part's index (-1 unknown; part id -1 keeps the index the
    // item carries), a node or element id into its index in that part (-1
    // unknown), by the mapping (nodes for 1; the element for 2, 3 and 4;
    // the unknown mapping is reported per item). Sub-indices stay. False,
    // and nothing changed, without a geometry.
    [[nodiscard]] bool ComputeIndices();

private:
    static void CopyItems(const KRFEMGeometryItemArray& aFrom, KRFEMGeometryItemArray* paTo);

    KRIntArray m_aiResultIDs;
    int m_iResultSectionID = -1;
    KRIntArray m_aiStateIDs;
    KRFEMResultMappingType m_eMappingType = KRFEM_RESMAPPING_UNKNOWN;
    KRFEMResultType m_eResultType = KRFEM_RESTYPE_SCALAR;
    int m_iModelID = -1;
    KRFEMGeometryItemArray m_aItems;
    zvl::ref<KRDataFEMGeometry> m_geometry;
};
