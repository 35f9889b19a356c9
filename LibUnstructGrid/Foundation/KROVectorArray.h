#pragma once

// Arrays of 3D vectors: node positions, displacements, vector results,
// normals and path points in double precision (KRVectorArray), and the
// single-precision form in which vector blocks are stored and exchanged
// (KRVectorFloatArray). Beyond the typed array contract they convert packed
// x, y, z buffers, transform by a matrix, offset, scale, sum, average,
// interpolate and search.
//
// Unlike the scalar arrays, both keep their own growth step on assignment.

#include "Foundation/KROTypedArray.h"
#include "Foundation/KROVector.h"

#include <cstddef>

class KRFloatArray;
class KRMatrix4;

class KRVectorArray : public KRTypedArray<KRVector>
{
    using Base = KRTypedArray<KRVector>;

public:
    KRVectorArray() = default;
    KRVectorArray(const KRVectorArray& other) : Base() { *this = other; }
    KRVectorArray& operator=(const KRVectorArray& other)
    {
        AssignFrom(other, false);
        return *this;
    }
    ~KRVectorArray() override { KRVectorArray::Free(); }

    using Base::Get;
    using Base::operator[];
    using Base::Set;
    const KRVector& Get(size_t iIndex) const { return GetAt(iIndex); }
    KRVector& operator[](size_t iIndex) { return At(iIndex); }
    const KRVector& operator[](size_t iIndex) const { return GetAt(iIndex); }
    void Set(size_t iIndex, KRVector value) { SetAt(iIndex, value); }
    void Set(int iIndex, double fX, double fY, double fZ);
    // The float vector's components widened.
    void Set(size_t iIndex, KRVectorFloat const& value);

    KRVector GetLast() const { return GetLastItem(); }
    using Base::GetDataPtr;
    KRVector* GetDataPtr(int iIndex);
    const KRVector* GetDataPtr(int iIndex) const;
    // Address of the item's x component; y and z follow.
    double* GetRealPtr(int iIndex);
    const double* GetRealPtr(int iIndex) const;

    using Base::Add;
    using Base::AddGrow;
    void Add(const KRVectorArray& aValues) { AddArray(aValues); }
    void AddGrow(const KRVectorArray& aValues) { AddGrowArray(aValues); }
    void Add(const KRVector* pValues, int iNumItems) { AddValues(pValues, iNumItems); }
    void AddGrow(const KRVector* pValues, int iNumItems) { AddGrowValues(pValues, iNumItems); }
    using Base::Insert;
    using Base::Delete;
    using Base::AddKeepNumItems;
    using Base::SetDataPtr;
    using Base::SetSharedDataPtr;
    using Base::StealData;
    using Base::SetAllItemsZero;
    void SetAllItems(KRVector value) { FillAllItems(value, "m_pData"); }

    using Base::CopyData;
    void CopyData(const KRVectorArray& aValues, int iNumItemsToCopy = -1, int iStartDstIndex = 0,
                  int iStartSrcIndex = 0)
    {
        CopyArray(aValues, iNumItemsToCopy, iStartDstIndex, iStartSrcIndex);
    }
    // Packed x, y, z triples: item iStartDstIndex + i becomes triple i; the
    // allocation grows to exactly the end of the copy when needed.
    void CopyData(const float* pfData, int iNumItems, int iStartDstIndex = 0);
    void CopyData(const double* pfData, int iNumItems, int iStartDstIndex = 0);
    // Sets one component (0 x, 1 y, 2 z) of a run of items from float values;
    // a count of -1 takes all source values from the source start. Never
    // grows: the run is cut at the last item.
    void CopyComponent(int iComponent, const KRFloatArray& afValues, int iNumItemsToCopy = -1,
                       int iStartDstIndex = 0, int iStartSrcIndex = 0);

    // New buffer (array delete) of one entry per allocated slot: the item
    // indices in ascending order by the components piSortOrder names (null:
    // x, then y, then z); slots beyond the items hold their own index. Null
    // when nothing is allocated.
    int* GetSortedIndex(int* piSortOrder = nullptr) const;
    // First item from iStartIndex on equal to the vector (exactly, or by
    // KRVectorsEqual); -1 when none.
    int Find(KRVector const& vec, bool bExact = true, int iStartIndex = 0) const;
    int FindUndefined(int iStartIndex = 0) const;
    // A new array (caller deletes) holding the one vector.
    static KRVectorArray* Make(KRVector vec);

    // With bSkipUndefined, undefined items are left as they are.
    void Offset(double fDX, double fDY, double fDZ, bool bSkipUndefined = false);
    void Scale(double fSX, double fSY, double fSZ, bool bSkipUndefined = false);
    void Scale(double fFactor, bool bSkipUndefined = false);
    void Reverse();

    // Sum of a range (a negative count runs to the last item); with
    // bUndefined an undefined item makes the sum KR_UNDEFINED_VECTOR.
    KRVector Sum(int iStartIndex = 0, int iNumItems = -1, bool bUndefined = false) const;
    KRVector ComputeAverage(int iStartIndex = 0, int iNumItems = -1) const;

    // Transform the items from iStartIndex (a count below 1 runs to the last
    // item) as points or as directions (no translation).
    void TransformPoints(KRMatrix4 const& m, int iStartIndex = 0, int iNumItems = -1);
    void TransformVectors(KRMatrix4 const& m, int iStartIndex = 0, int iNumItems = -1);

    // this[i] = (second[i] - first[i])·t + first[i]. With bUndefined, an
    // undefined input gives an undefined item; with bResize the array is
    // first sized to the inputs.
    void Interpolate(KRVectorArray const& aValues0, KRVectorArray const& aValues1, double fT, bool bUndefined = false,
                     bool bResize = true);
};

class KRVectorFloatArray : public KRTypedArray<KRVectorFloat>
{
    using Base = KRTypedArray<KRVectorFloat>;

public:
    KRVectorFloatArray() = default;
    KRVectorFloatArray(const KRVectorFloatArray& other) : Base() { *this = other; }
    // All the source's vectors, narrowed; the source must not be empty.
    explicit KRVectorFloatArray(const KRVectorArray& aValues);
    KRVectorFloatArray& operator=(const KRVectorFloatArray& other)
    {
        AssignFrom(other, false);
        return *this;
    }
    ~KRVectorFloatArray() override { KRVectorFloatArray::Free(); }

    // Vector blocks are compared by their producers, not by the array.
    bool operator==(const KRVectorFloatArray&) const = delete;
    bool operator!=(const KRVectorFloatArray&) const = delete;

    using Base::Set;
    void Set(int iIndex, float fX, float fY, float fZ);
    using Base::GetDataPtr;
    using Base::SetDataPtr;
    KRVectorFloat* GetDataPtr(int iIndex) { return GetItemPtr(iIndex); }
    const KRVectorFloat* GetDataPtr(int iIndex) const { return GetItemPtr(iIndex); }
    // Address of the item's x component; y and z follow.
    float* GetFloatPtr(int iIndex);
    const float* GetFloatPtr(int iIndex) const;
    KRVector GetKRVector(int iIndex) const;

    using Base::SetAllItemsZero;
    void SetAllItems(KRVectorFloat value) { FillAllItems(value, "m_pData"); }

    using Base::CopyData;
    void CopyData(const KRVectorFloatArray& aValues, int iNumItemsToCopy = -1, int iStartDstIndex = 0,
                  int iStartSrcIndex = 0)
    {
        CopyArray(aValues, iNumItemsToCopy, iStartDstIndex, iStartSrcIndex);
    }
    // Narrowing copy of vectors of a double array (count -1: to its end).
    void CopyData(const KRVectorArray& aValues, int iNumItemsToCopy = -1, int iStartDstIndex = 0,
                  int iStartSrcIndex = 0);
    // Packed x, y, z triples, as KRVectorArray::CopyData.
    void CopyData(const float* pfData, int iNumItems, int iStartDstIndex = 0);
    void CopyData(const double* pfData, int iNumItems, int iStartDstIndex = 0);

    void TransformPoints(KRMatrix4 const& m, int iStartIndex = 0, int iNumItems = -1);
};
