#pragma once

// KRDataFEMGeometryInfo: the parts of one or more geometries as a data source
// declares them. One record may describe several geometry ids (states that
// share a mesh under different ids); an empty id list describes every id.

#include "Database/KRODataFEMPartInfo.h"
#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateIDNameArray.h"

class KRDataFEMGeometryInfo
{
public:
    KRDataFEMGeometryInfo() = default;
    // Deep copies: the copy owns new part records and its own part-id map.
    KRDataFEMGeometryInfo(const KRDataFEMGeometryInfo& other);
    KRDataFEMGeometryInfo& operator=(const KRDataFEMGeometryInfo& other);

    const KRIntArray& GetGeometryIDs() const { return m_aiGeometryIDs; }
    void SetGeometryIDs(const KRIntArray& aiIDs) { m_aiGeometryIDs = aiIDs; }
    // The list becomes exactly this id.
    void SetGeometryID(int iID);
    void ClearGeometryIDs() { m_aiGeometryIDs.SetNumItems(0); }

    KRString GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    KRDataFEMPartInfoINPArray& GetParts() { return m_aParts; }
    const KRDataFEMPartInfoINPArray& GetParts() const { return m_aParts; }

    // True when the id list is empty or holds the id.
    [[nodiscard]] bool FindID(int iID) const;
    // Every part id once, in list order; returns the number of part slots.
    int GetAllPartIDs(KRIntArray* paiPartIDs) const;

private:
    KRIntArray m_aiGeometryIDs;
    KRString m_sName;
    KRDataFEMPartInfoINPArray m_aParts;
};

class KRDataFEMGeometryInfoINPArray : public KRTemplateINPArray_NRP<KRDataFEMGeometryInfo*>
{
};
