#pragma once

// KRDataFEMPartInfo: one part of a geometry as a data source declares it
// (name, parent part, default colour, boundary-condition flag, named
// extras); KRDataFEMPartInfoINPArray: the part list of a geometry record.
//
// The part list is searched by part id for every part a reader or the display
// model names, so besides the array it keeps a map from part id to the index
// of the part added last with that id. The map is a shortcut, not the truth:
// parts can leave or move through the array operations the list inherits, and
// a part's id can change while it sits in the list, so a mapped hit is
// checked against the part in that slot and a stale or missing entry falls
// back to the array's search.

#include "Foundation/KROColor.h"
#include "Database/KRODataInfoAttributes.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateIDNameArray.h"

#include <unordered_map>

class KRStringArray;

class KRDataFEMPartInfo
{
public:
    KRDataFEMPartInfo() = default;

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    KRString GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    // (-1, -1, -1, -1) when the data source gives none.
    KRRGBAColor GetDefaultColor() const { return m_defaultColor; }
    [[nodiscard]] bool GetBoundaryCondition() const { return m_bBoundaryCondition; }
    void SetBoundaryCondition(bool bBoundaryCondition) { m_bBoundaryCondition = bBoundaryCondition; }
    int GetParentId() const { return m_iParentID; }
    void SetParentID(int iParentID) { m_iParentID = iParentID; }
    [[nodiscard]] bool FindID(int iID) const { return m_iID == iID; }

    // A name already present keeps its value.
    void SetAttribute(const KRString& sName, const KRString& sValue) { m_attributes.SetAttribute(sName, sValue); }
    // The value, or a shared empty string when the name is absent.
    const KRString& GetAttributeValue(const KRString& sName) const { return m_attributes.GetAttributeValue(sName); }
    // The names in sorted order.
    KRStringArray GetAttributeNames() const;
    void DeleteAllAttributes() { m_attributes.DeleteAllAttributes(); }

private:
    int m_iID = -1;
    KRString m_sName;
    KRRGBAColor m_defaultColor{-1.0f, -1.0f, -1.0f, -1.0f};
    bool m_bBoundaryCondition = false;
    int m_iParentID = -1;
    KRDataInfoAttributes m_attributes;
};

class KRDataFEMPartInfoINPArray : public KRTemplateINPArray_NRP<KRDataFEMPartInfo*>
{
    using Base = KRTemplateINPArray_NRP<KRDataFEMPartInfo*>;

public:
    KRDataFEMPartInfoINPArray() = default;
    ~KRDataFEMPartInfoINPArray() override = default;

    // Appends and maps the part's id to the new index; a later part with the
    // same id takes the map entry over.
    int Add(KRDataFEMPartInfo* pObj);
    // With the id mapped, the part in the mapped slot (whatever the index list
    // says); otherwise the array's search over the listed indices.
    KRDataFEMPartInfo* GetByID(int iID, const KRIntArray* paiInclIdx = nullptr);
    const KRDataFEMPartInfo* GetByID(int iID, const KRIntArray* paiInclIdx = nullptr) const;
    // The array's operation, then the new part's id is mapped to the slot.
    void SetAt(int nIndex, KRDataFEMPartInfo* pObj, bool bRelease = true);
    [[nodiscard]] bool SetAtGrow(int nIndex, KRDataFEMPartInfo* pObj, bool bRelease = true);
    // Refused: it would shift the mapped indices.
    [[nodiscard]] bool InsertAt(int nIndex, KRDataFEMPartInfo* pObj, int nCount = 1);
    void RemoveAll();
    // The index GetByID(iID) answers from, or -1 when the id is not mapped.
    int GetPartIndex(int iID) const;

private:
    // The mapped index when the part there still has the id; -1 when the id
    // is not mapped; -2 when the entry is stale.
    int MappedIndex(int iID) const;
    void MapID(int nIndex);

    std::unordered_map<int, int> m_mapPartIndex;
};
