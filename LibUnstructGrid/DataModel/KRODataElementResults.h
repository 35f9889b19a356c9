#pragma once

// Element position results: values at any number of points inside elements.
// Three levels, from the top: a KRDataElementResult (one result of one FEM
// model) holds one KRDataPartElementResult per part slot of the geometry;
// that holds, per element slot, an optional scalar entry (points with one
// value each) and an optional vector entry (points with one vector and arrow
// style each), plus the colour and scale the vectors are drawn with.
//
// Ownership: a per-part result owns its entries (deleting them when a slot is
// overwritten, cut off, removed or replaced); an element position result holds
// one reference on the per-part result of each slot.

#include "Foundation/KROBaseAPI.h"
#include "Foundation/KROColor.h"
#include "Foundation/KROIdentifiers.h"
#include "Foundation/KRORealArray.h"
#include "Foundation/KROTemplateArray.h"
#include "Foundation/KROVectorArray.h"

class KRIntArray;
class KRRealRange;

// Arrow style of one vector.
enum KRVectorType : int
{
    KR_VECTORTYPE_ARROW = 1,
    KR_VECTORTYPE_SYMMETRIC_ARROW = 101,
    KR_VECTORTYPE_SYMMETRIC_REVERSE_ARROW = 102
};

class KRVectorTypeArray : public KROArray<KRVectorType, KRVectorType>
{
};

// The points of one element entry: positions and whether they are given in
// the element's local coordinates (the default).
class KRDataElementResultPoints
{
public:
    KRVector GetPosition(int iIndex) const { return m_aPositions.Get(static_cast<size_t>(iIndex)); }
    void SetPosition(int iIndex, const KRVector& position) { m_aPositions.Set(static_cast<size_t>(iIndex), position); }
    [[nodiscard]] bool GetLocalCoordinates() const { return m_bLocalCoordinates; }
    void SetLocalCoordinates(bool bLocal) { m_bLocalCoordinates = bLocal; }

protected:
    KRDataElementResultPoints() = default;
    ~KRDataElementResultPoints() = default;

    KRVectorArray m_aPositions;
    bool m_bLocalCoordinates = true;
};

// Scalar entry of one element: one value per point (undefined = DBL_MAX).
class KRDataElementResult1D : public KRDataElementResultPoints
{
public:
    KRDataElementResult1D() = default;
    KRDataElementResult1D(const KRDataElementResult1D&) = delete;
    KRDataElementResult1D& operator=(const KRDataElementResult1D&) = delete;

    bool Copy(const KRDataElementResult1D& other);

    int GetNumResults() const { return m_afValues.GetNumItems(); }
    double GetResult(int iIndex) const { return m_afValues.Get(iIndex); }
    void SetResult(int iIndex, double fValue) { m_afValues.Set(iIndex, fValue); }
    // n > 0: exactly n points, contents discarded; otherwise none.
    void SetNumResults(int iNumResults);
    // A single-precision undefined value (above 2.99e38) is stored as DBL_MAX.
    void Add(const KRVector& position, const float& fValue);
    // With bSkipUndefined undefined values stay.
    void ScaleValues(double fFactor, bool bSkipUndefined);

private:
    KRRealArray m_afValues;
};

// Vector entry of one element: one vector and one arrow style per point.
class KRDataElementResult3D : public KRDataElementResultPoints
{
public:
    KRDataElementResult3D() = default;
    KRDataElementResult3D(const KRDataElementResult3D&) = delete;
    KRDataElementResult3D& operator=(const KRDataElementResult3D&) = delete;

    bool Copy(const KRDataElementResult3D& other);

    int GetNumResults() const { return m_aVectors.GetNumItems(); }
    KRVector GetResult(int iIndex) const { return m_aVectors.Get(static_cast<size_t>(iIndex)); }
    void SetResult(int iIndex, const KRVector& vector) { m_aVectors.Set(static_cast<size_t>(iIndex), vector); }
    // n > 0: exactly n points, each a normal arrow; otherwise none.
    void SetNumResults(int iNumResults);
    void Add(const KRVector& position, const KRVector& vector, KRVectorType eType);
    void ScaleValues(float fFactor, bool bSkipUndefined);

    KRVectorType GetVectorType(int iIndex) const { return m_aeVectorTypes.GetAt(iIndex); }
    void SetVectorType(int iIndex, KRVectorType eType) { m_aeVectorTypes.SetAt(iIndex, eType); }
    // The vectors are given in a local system (default false).
    [[nodiscard]] bool GetLocalResult() const { return m_bLocalResult; }
    void SetLocalResult(bool bLocal) { m_bLocalResult = bLocal; }

private:
    KRVectorArray m_aVectors;
    bool m_bLocalResult = false;
    KRVectorTypeArray m_aeVectorTypes;
};

// Entry slots of a per-part result; the array itself neither deletes nor
// copies the entries.
class KRDataElementResult1DPtrArray : public KROArray<KRDataElementResult1D*, KRDataElementResult1D*>
{
};
class KRDataElementResult3DPtrArray : public KROArray<KRDataElementResult3D*, KRDataElementResult3D*>
{
};

// An element position result on one part: one slot per element (element
// index = slot index) for scalar entries and one for vector entries.
class KRDataPartElementResult : public KRRefCountClass
{
public:
    KRDataPartElementResult();
    ~KRDataPartElementResult() override;
    KRDataPartElementResult(const KRDataPartElementResult&) = delete;
    KRDataPartElementResult& operator=(const KRDataPartElementResult&) = delete;

    int GetNum1DResults() const { return m_ap1DResults.GetSize(); }
    int GetNum3DResults() const { return m_ap3DResults.GetSize(); }
    // Points over all present entries.
    int GetNum1DResultPoints() const;
    int GetNum3DResultPoints() const;

    // Null past the slots or for an empty slot; a negative index asserts.
    KRDataElementResult1D* Get1DResult(int iIndex);
    const KRDataElementResult1D* Get1DResult(int iIndex) const;
    KRDataElementResult3D* Get3DResult(int iIndex);
    const KRDataElementResult3D* Get3DResult(int iIndex) const;

    // Entries cut off by a shrink are deleted; new slots are empty.
    bool SetNum1DResults(int iNumResults);
    bool SetNum3DResults(int iNumResults);
    // Takes the entry (null empties the slot); the old entry is deleted
    // unless it is the same one. On a bad index nothing is taken.
    void Set1DResult(int iIndex, KRDataElementResult1D* pResult);
    void Set3DResult(int iIndex, KRDataElementResult3D* pResult);
    // Appends a slot holding the entry, which it takes.
    [[nodiscard]] bool Add1DResult(KRDataElementResult1D* pResult);
    [[nodiscard]] bool Add3DResult(KRDataElementResult3D* pResult);

    // Deletes the entries of the listed element slots and closes the gaps in
    // each non-empty slot array. The list may come in any order and repeat
    // indices; when any index is not a slot of a non-empty array nothing
    // changes and the answer is false.
    [[nodiscard]] bool Remove(const KRIntArray& aiElementIndices);
    // Inserts empty slots into each non-empty slot array.
    [[nodiscard]] bool Insert(int iIndex, int iNumSlots);
    // Deep copy of the other's slots and entries; colour and scaling stay.
    void Copy(const KRDataPartElementResult& other);

    // Widen the range by every defined value (vector lengths for the vector
    // form); true when the range is valid afterwards.
    [[nodiscard]] bool GetMinMax1D(KRRealRange* pRange) const;
    [[nodiscard]] bool GetMinMax3D(KRRealRange* pRange) const;

    const KRByteColor& GetVectorColor() const { return m_vectorColor; }
    void SetVectorColor(const KRByteColor& color) { m_vectorColor = color; }
    float GetScalingFactor() const { return m_fScalingFactor; }
    void SetScalingFactor(float fFactor) { m_fScalingFactor = fFactor; }

private:
    KRDataElementResult1DPtrArray m_ap1DResults;
    KRDataElementResult3DPtrArray m_ap3DResults;
    KRByteColor m_vectorColor;
    float m_fScalingFactor;
};

class KRDataPartElementResultPtrArray : public KROArray<KRDataPartElementResult*, KRDataPartElementResult*>
{
};

// One element position result of one FEM model: one slot per part of the
// geometry (part index = slot index), each null or a referenced per-part
// result.
class KRDataElementResult : public KRRefCountClass
{
public:
    KRDataElementResult();
    ~KRDataElementResult() override;
    KRDataElementResult(const KRDataElementResult&) = delete;
    KRDataElementResult& operator=(const KRDataElementResult&) = delete;

    KRResultID GetID() const { return m_id; }
    void SetID(KRResultID id) { m_id = id; }

    int GetNumParts() const { return m_apParts.GetSize(); }
    // Per-part results cut off by a shrink are released; new slots are null.
    bool SetNumParts(int iNumParts);
    KRDataPartElementResult* GetPart(int iIndex);
    const KRDataPartElementResult* GetPart(int iIndex) const;
    // References the new one and releases the old one (null allowed).
    void SetPart(int iIndex, KRDataPartElementResult* pPart);
    [[nodiscard]] bool AddPart(KRDataPartElementResult* pPart);

private:
    KRResultID m_id;
    KRDataPartElementResultPtrArray m_apParts;
};

// The element position results of a FEM model; the array neither references
// nor releases them.
class KRDataElementResultPtrArray : public KROArray<KRDataElementResult*, KRDataElementResult*>
{
};
