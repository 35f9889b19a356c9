#pragma once

// KRDataStateInfo: one state of a data source (a time step, frequency or load
// case) or a state group, a node of the state tree that is not itself
// loadable. Besides its models and their geometries a state lists, per result
// kind, the results that exist in it; an absent list (null) means that every
// result of the kind exists, which differs from a present, empty list (none).

#include "Foundation/KROIntArray.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateIDNameArray.h"

#include <unordered_map>

class KRDatabaseMetaData;

enum KRFEMReferenceType : int
{
    KRFEM_REFERENCE_TIME = 0,
    KRFEM_REFERENCE_FREQUENCY = 1,
    KRFEM_REFERENCE_LOAD_CASE = 2
};

class KRDataStateInfo
{
public:
    KRDataStateInfo() = default;
    // Copies never share a result list with the source.
    KRDataStateInfo(const KRDataStateInfo& other);
    KRDataStateInfo& operator=(const KRDataStateInfo& other);
    ~KRDataStateInfo();

    int GetID() const { return m_iID; }
    void SetID(int iID) { m_iID = iID; }
    // The group this state belongs to, -1 for none.
    int GetParentID() const { return m_iParentID; }
    void SetParentID(int iParentID) { m_iParentID = iParentID; }
    [[nodiscard]] bool GetGroup() const { return m_bGroup; }
    void SetGroup(bool bGroup) { m_bGroup = bGroup; }
    KRString GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    double GetReferenceValue() const { return m_dReferenceValue; }
    void SetReferenceValue(double dValue) { m_dReferenceValue = dValue; }
    KRFEMReferenceType GetReferenceType() const { return m_eReferenceType; }
    void SetReferenceType(KRFEMReferenceType eType) { m_eReferenceType = eType; }
    // "Time", "Frequency" or "Load case"; the null string for another type.
    KRString GetReferenceTypeAsString() const;
    [[nodiscard]] bool FindID(int iID) const { return m_iID == iID; }

    // Parallel lists: the geometry at position i is that of the model at i.
    const KRIntArray& GetModelIDs() const { return m_aiModelIDs; }
    void SetModelIDs(const KRIntArray& aiIDs) { m_aiModelIDs = aiIDs; }
    const KRIntArray& GetGeometryIDs() const { return m_aiGeometryIDs; }
    void SetGeometryIDs(const KRIntArray& aiIDs) { m_aiGeometryIDs = aiIDs; }

    // Per result kind: the list, or null when every result of the kind exists.
    const KRIntArray* GetScalarResultIDs() const { return m_paiScalarResultIDs; }
    const KRIntArray* GetVectorResultIDs() const { return m_paiVectorResultIDs; }
    const KRIntArray* GetDisplacementResultIDs() const { return m_paiDisplacementResultIDs; }
    const KRIntArray* GetTensorResultIDs() const { return m_paiTensorResultIDs; }
    const KRIntArray* GetElementResultIDs() const { return m_paiElementResultIDs; }
    const KRIntArray* GetVisibilityResultIDs() const { return m_paiVisibilityResultIDs; }
    // A copy of the given list, or absent for null.
    void SetScalarResultIDs(const KRIntArray* paiIDs) { SetList(m_paiScalarResultIDs, paiIDs); }
    void SetVectorResultIDs(const KRIntArray* paiIDs) { SetList(m_paiVectorResultIDs, paiIDs); }
    void SetDisplacementResultIDs(const KRIntArray* paiIDs) { SetList(m_paiDisplacementResultIDs, paiIDs); }
    void SetTensorResultIDs(const KRIntArray* paiIDs) { SetList(m_paiTensorResultIDs, paiIDs); }
    void SetElementResultIDs(const KRIntArray* paiIDs) { SetList(m_paiElementResultIDs, paiIDs); }
    void SetVisibilityResultIDs(const KRIntArray* paiIDs) { SetList(m_paiVisibilityResultIDs, paiIDs); }
    // The list becomes absent.
    void ClearScalarResultIDs() { SetList(m_paiScalarResultIDs, nullptr); }
    void ClearVectorResultIDs() { SetList(m_paiVectorResultIDs, nullptr); }
    void ClearDisplacementResultIDs() { SetList(m_paiDisplacementResultIDs, nullptr); }
    void ClearTensorResultIDs() { SetList(m_paiTensorResultIDs, nullptr); }
    void ClearElementResultIDs() { SetList(m_paiElementResultIDs, nullptr); }
    void ClearVisibilityResultIDs() { SetList(m_paiVisibilityResultIDs, nullptr); }
    // Adds the id unless listed already; the list must be present.
    void AddScalarResultID(int iID);
    void AddVectorResultID(int iID);
    void AddDisplacementResultID(int iID);
    void AddTensorResultID(int iID);

    // Sorts result ids of mixed kinds into the six lists by the result lists
    // of the directory (every list becomes present); null makes all absent.
    void SetResultIDs(const KRDatabaseMetaData* pDBMeta, const KRIntArray* paiIDs);

private:
    static void SetList(KRIntArray*& rpaiList, const KRIntArray* paiIDs);

    int m_iID = -1;
    int m_iParentID = -1;
    bool m_bGroup = false;
    KRString m_sName;
    double m_dReferenceValue = 0.0;
    KRFEMReferenceType m_eReferenceType = KRFEM_REFERENCE_TIME;
    KRIntArray* m_paiScalarResultIDs = nullptr;
    KRIntArray* m_paiVectorResultIDs = nullptr;
    KRIntArray* m_paiDisplacementResultIDs = nullptr;
    KRIntArray* m_paiTensorResultIDs = nullptr;
    KRIntArray* m_paiElementResultIDs = nullptr;
    KRIntArray* m_paiVisibilityResultIDs = nullptr;
    KRIntArray m_aiModelIDs;
    KRIntArray m_aiGeometryIDs;
};

class KRDataStateInfoINPArray : public KRTemplateINPArray_NRP<KRDataStateInfo*>
{
};

// The position of the first state info with an id in a list, from a map of
// the ids to their first positions, for owners that look states up by id
// many times (a directory of 100,000 states asked once per state). The list
// may change behind the owner's back, so a hit counts only while the entry
// at the mapped position is still the same record with the same id; the map
// is built again when the list's length changed, when a hit fails that test
// and when a miss finds the id in the list after all. A record removed in
// front of the mapped one moves it, which the test sees. What no test sees
// is an earlier record taking the id while the mapped one keeps its place
// (renamed in place, or put in front of it in place of another): ids within
// a list are meant to be unique, and the map keeps answering the later one.
class KRDataStateInfoIDIndex
{
public:
    // The index of the first info with the id, or -1.
    int Find(const KRDataStateInfoINPArray& aInfos, int iID) const;
    // The owner appended one info: a map that was up to date takes it in
    // place (unless its id is taken already) instead of being built again,
    // so filling a list one state at a time costs no rebuild per state.
    void NoteAppended(const KRDataStateInfoINPArray& aInfos) const;

private:
    struct Entry
    {
        int iIndex;
        const KRDataStateInfo* pInfo;
    };

    void Rebuild(const KRDataStateInfoINPArray& aInfos) const;
    // The mapped index when its entry still holds, else -1.
    int Mapped(const KRDataStateInfoINPArray& aInfos, int iID) const;

    mutable std::unordered_map<int, Entry> m_indexByID;
    mutable int m_iMapSize = -1;
};
