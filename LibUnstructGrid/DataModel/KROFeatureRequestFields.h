#pragma once

// The fields that the request records of cut surfaces, isosurfaces and
// isovolumes share (id, description, mapped results, element selection,
// version); their setters follow the rule of KROVersionedFields.h.

#include "Foundation/KROIdentifiers.h"
#include "Foundation/KROString.h"
#include "DataModel/KROVersionedFields.h"

class KRFeatureRequestFields
{
public:
    int GetID() const { return m_iID; }
    // Asserts a non-negative id.
    void SetID(int iID);
    const KRString& GetDescription() const { return m_sDescription; }
    void SetDescription(const KRString& sDescription) { StoreAndStep(m_sDescription, sDescription); }
    KRResultID GetMapScalarID() const { return m_mapScalarID; }
    void SetMapScalarID(KRResultID id) { StoreAndStep(m_mapScalarID, id); }
    KRResultID GetMapVectorID() const { return m_mapVectorID; }
    void SetMapVectorID(KRResultID id) { StoreAndStep(m_mapVectorID, id); }
    [[nodiscard]] bool GetVisiblePartsOnly() const { return m_bVisiblePartsOnly; }
    void SetVisiblePartsOnly(bool bVisibleOnly) { StoreAndStep(m_bVisiblePartsOnly, bVisibleOnly); }
    // An element takes part when (its visibility byte & mask) == criterion.
    void GetElementVisibleMask(unsigned char* pubElementVisibleMask, unsigned char* pubElementVisibleCriterion) const;
    // Mask and criterion change together, as one version step.
    void SetElementVisibleMask(unsigned char ubMask, unsigned char ubCriterion);
    int GetVersion() const { return m_iVersion; }
    void IncreaseVersion() { ++m_iVersion; }

protected:
    explicit KRFeatureRequestFields(const char* pszDescription);

    // Equality of the shared fields, the version included.
    [[nodiscard]] bool SameFields(const KRFeatureRequestFields& other) const;

    template <typename T>
    void StoreAndStep(T& field, const T& value)
    {
        if (KRStoreIfChanged(field, value))
            IncreaseVersion();
    }

private:
    int m_iID;
    KRString m_sDescription;
    KRResultID m_mapScalarID;
    KRResultID m_mapVectorID;
    bool m_bVisiblePartsOnly;
    unsigned char m_ubElementVisibleMask;
    unsigned char m_ubElementVisibleCriterion;
    int m_iVersion;
};

// The further fields of the two iso records: the iso scalar, where each
// result is taken (per node or as stored), and whether the feature was read
// rather than computed.
class KRIsoRequestFields : public KRFeatureRequestFields
{
public:
    KRResultID GetIsoScalarID() const { return m_isoScalarID; }
    void SetIsoScalarID(KRResultID id) { StoreAndStep(m_isoScalarID, id); }
    [[nodiscard]] bool GetUsePerNodeScalarResultForCompute() const { return m_bPerNodeCompute; }
    void SetUsePerNodeScalarResultForCompute(bool bPerNode) { StoreAndStep(m_bPerNodeCompute, bPerNode); }
    [[nodiscard]] bool GetUsePerNodeScalarResultForMap() const { return m_bPerNodeMap; }
    void SetUsePerNodeScalarResultForMap(bool bPerNode) { StoreAndStep(m_bPerNodeMap, bPerNode); }
    [[nodiscard]] bool GetUsePerNodeVectorResult() const { return m_bPerNodeVector; }
    void SetUsePerNodeVectorResult(bool bPerNode) { StoreAndStep(m_bPerNodeVector, bPerNode); }
    // Not a change of the request: the version stays.
    [[nodiscard]] bool GetPrecomputed() const { return m_bPrecomputed; }
    void SetPrecomputed(bool bPrecomputed) { m_bPrecomputed = bPrecomputed; }

protected:
    explicit KRIsoRequestFields(const char* pszDescription);
    [[nodiscard]] bool SameIsoFields(const KRIsoRequestFields& other) const;

private:
    KRResultID m_isoScalarID;
    bool m_bPerNodeCompute;
    bool m_bPerNodeMap;
    bool m_bPerNodeVector;
    bool m_bPrecomputed;
};

// Index of the first record with the id in a pointer array of records (empty
// slots skipped), -1 when none has it.
template <class PtrArray>
int KRFindRequestByID(const PtrArray& array, int iID)
{
    for (int i = 0; i < array.GetSize(); ++i)
    {
        const auto* pRecord = array.GetAt(i);
        if (pRecord && pRecord->GetID() == iID)
            return i;
    }
    return -1;
}
