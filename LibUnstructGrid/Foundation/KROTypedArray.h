#pragma once

// The contract every typed engine array follows, written once for elements
// that are moved as raw bytes (ints, bytes, floating-point values, vectors,
// matrices) and for object elements (strings), which are default-constructed
// in every slot and moved by assignment.
//
// Growth: the observable allocation (GetNumAllocated) follows the engine's
// step rule exactly, but that step is capped at 1024 slots, which would make
// appending one item at a time quadratic. So the buffer may hold more real
// slots (m_iCapacity) than the observable allocation; growing operations
// enlarge the real buffer geometrically and then only move the observable
// count, which makes AddGrow amortised O(1).
//
// Values: allocating writes nothing, so a reader that allocates and then
// fills writes each slot once. The items and the slots below m_iNumValued
// hold a value (an item, a former item, zero, or what a caller wrote through
// the buffer); the slots beyond hold raw allocator bytes. A slot is
// zero-filled only when it would become an item without a value: the gap that
// SetAtGrow and CopyData open between the old items and the new ones (reset
// even where former items lie), and never-valued slots that SetNumItems or
// the set-count flag of Alloc and Realloc turn into items. So no raw heap
// bytes ever become items. The writable buffer pointer (GetDataPtr) values
// the rest of the allocation first, since a caller may fill slots beyond the
// items through it and count them later with SetNumItems. Object elements
// (strings) are constructed by the allocation, so all their slots hold a
// value; their gaps are reset to default objects.
//
// Memory: buffers of raw-byte elements come from the foundation's array
// blocks (KROLargeBuffer.h), so the large arrays of a loaded model fault in
// huge pages; a buffer handed over with SetDataPtr may come from there
// (NewBuffer) or from new T[].

#include "Foundation/KROArray.h"
#include "Foundation/KROLargeBuffer.h"
#include "zvlAssert.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>

// The condition texts that name another array or a pointer argument differ
// between the typed arrays (the int array's source is "aiValues", the byte
// array's "aubValues", ...); failed checks report them as each class states
// them.
struct KRTypedArrayTexts
{
    const char* pszAddFits;        // Add(array): the source's items fit
    const char* pszCountFits;      // CopyData(array): count within the source
    const char* pszSrcStart;       // CopyData(array): start within the source
    const char* pszAllFit;         // CopyData(array): count -1 resolved
    const char* pszValues;         // Add(pointer, count): the pointer
    const char* pszDataPtr;        // SetDataPtr: the buffer handed over
    bool bSplitIndexCheck;         // GetDataPtr(int): two checks, not one
};

#define KR_TYPED_ARRAY_TEXTS(src, values, dataPtr, split)                                            \
    {"(m_iNumItems + " src ".GetNumItems()) <= m_iNumAllocated",                                    \
     "iNumItemsToCopy <= " src ".GetNumItems() - iStartSrcIndex", "iStartSrcIndex < " src ".GetNumItems()", \
     "iNumItemsToCopy >= 0 && iNumItemsToCopy <= " src ".GetNumItems()", values, dataPtr, split}

template <class T>
struct KRTypedArrayTextsFor
{
    static constexpr KRTypedArrayTexts kTexts = KR_TYPED_ARRAY_TEXTS("aValues", "pValues", "pData", true);
};
template <>
struct KRTypedArrayTextsFor<int>
{
    static constexpr KRTypedArrayTexts kTexts = KR_TYPED_ARRAY_TEXTS("aiValues", "piValues", "pData", false);
};
template <>
struct KRTypedArrayTextsFor<unsigned char>
{
    static constexpr KRTypedArrayTexts kTexts = KR_TYPED_ARRAY_TEXTS("aubValues", "pValues", "pubData", true);
};
template <>
struct KRTypedArrayTextsFor<double>
{
    static constexpr KRTypedArrayTexts kTexts = KR_TYPED_ARRAY_TEXTS("afValues", "pValues", "pData", false);
};
template <>
struct KRTypedArrayTextsFor<float>
{
    static constexpr KRTypedArrayTexts kTexts = KR_TYPED_ARRAY_TEXTS("afValues", "pValues", "pData", false);
};

// Checks a copy of items out of a source array of iNumSrcItems items, with
// texts naming that source, and resolves a count of -1 to the rest of the
// source. False when nothing may be copied.
[[nodiscard]] inline bool KRCheckCopyRange(int iNumSrcItems, int& iNumItemsToCopy, int iStartDstIndex,
                                           int iStartSrcIndex, const KRTypedArrayTexts& texts)
{
    ZVL_ASSERT(iNumItemsToCopy >= -1);
    ZVL_ASSERT_AS(iNumItemsToCopy <= iNumSrcItems - iStartSrcIndex, texts.pszCountFits);
    ZVL_ASSERT(iStartDstIndex >= 0);
    ZVL_ASSERT(iStartSrcIndex >= 0);
    ZVL_ASSERT_AS(iStartSrcIndex < iNumSrcItems, texts.pszSrcStart);
    if (iStartSrcIndex < 0 || iStartSrcIndex >= iNumSrcItems || iStartDstIndex < 0)
        return false;
    if (iNumItemsToCopy == -1)
    {
        iNumItemsToCopy = iNumSrcItems - iStartSrcIndex;
        ZVL_ASSERT_AS(iNumItemsToCopy >= 0 && iNumItemsToCopy <= iNumSrcItems, texts.pszAllFit);
    }
    return iNumItemsToCopy >= 0 && iNumItemsToCopy <= iNumSrcItems - iStartSrcIndex;
}

template <class T>
class KRTypedArray : public KRArray
{
public:
    KRTypedArray() = default;
    ~KRTypedArray() override { ReleaseBuffer(); }

    void Alloc(int iNumItems, int iGrowBy = -1, bool bSetNumItems = false) override;
    void Realloc(int iNewSize = -1, int iGrowBy = -1, bool bSetNumItems = false) override;
    void Free() override;
    // Makes the real buffer hold at least iNumSlots slots, growing it
    // geometrically, so that a later Realloc up to that size only moves the
    // observable allocation. Counts and contents stay; a borrowed buffer is
    // left alone. For owners that grow several arrays by the engine's capped
    // step in step with each other.
    void ReserveCapacity(int iNumSlots)
    {
        if (!m_bSharedData)
            Reserve(iNumSlots);
    }

    // A buffer of uiNumItems slots without values, for SetDataPtr; null when
    // the memory cannot be had. For raw-byte elements.
    static T* NewBuffer(size_t uiNumItems) noexcept
    {
        static_assert(kRawBytes, "object elements are constructed by new T[]");
        if (uiNumItems > static_cast<size_t>(-1) / sizeof(T))
            return nullptr;
        return static_cast<T*>(KRAllocateArrayBlockNoThrow(sizeof(T) * uiNumItems));
    }

    // Replaces the contents by iNumItems items whose values are not written,
    // for a fill that writes every item before any is read: millions of
    // values are then written once, not zeroed first. False (and an empty
    // array) when the memory cannot be had. For raw-byte elements.
    [[nodiscard]] bool SizeUnfilled(int iNumItems)
    {
        Free();
        if (iNumItems <= 0)
            return iNumItems == 0;
        T* pItems = NewBuffer(static_cast<size_t>(iNumItems));
        if (!pItems)
            return false;
        SetDataPtr(pItems, iNumItems);
        return true;
    }

    // Element access; indexes are checked against the items, not the allocation.
    const T& Get(int iIndex) const
    {
        ZVL_ASSERT(iIndex >= 0);
        ZVL_ASSERT(iIndex < m_iNumItems);
        return (iIndex >= 0 && iIndex < m_iNumItems) ? m_pData[iIndex] : Dummy();
    }
    T& operator[](int iIndex)
    {
        ZVL_ASSERT(iIndex >= 0);
        ZVL_ASSERT(iIndex < m_iNumItems);
        return (iIndex >= 0 && iIndex < m_iNumItems) ? m_pData[iIndex] : Dummy();
    }
    const T& operator[](int iIndex) const { return Get(iIndex); }
    void Set(int iIndex, T value)
    {
        ZVL_ASSERT(iIndex >= 0);
        ZVL_ASSERT(iIndex < m_iNumItems);
        if (iIndex >= 0 && iIndex < m_iNumItems)
            m_pData[iIndex] = value;
    }

    // The writable buffer values the rest of the allocation on first use (see
    // the top of this file), so take it before threads share the array.
    T* GetDataPtr()
    {
        if (ValuedEnd() < m_iNumAllocated)
            ValueUpTo(m_iNumAllocated);
        return m_pData;
    }
    const T* GetDataPtr() const { return m_pData; }

    // Appends within the allocation; never grows.
    void Add(T value)
    {
        ZVL_ASSERT(m_iNumItems < m_iNumAllocated);
        if (m_iNumItems < m_iNumAllocated)
            m_pData[m_iNumItems++] = value;
    }

    // Appends, growing by the step when the allocation is full.
    void AddGrow(T value)
    {
        if (m_iNumItems < m_iNumAllocated && !m_bSharedData)
            m_pData[m_iNumItems++] = value;
        else
            SetAtGrow(m_iNumItems, value);
    }

    void SetAtGrow(int iIndex, T value);
    void CopyData(const T* pData, int iNumItems, int iStartDstIndex = 0);

    bool operator==(const KRTypedArray& other) const
    {
        if (m_iNumItems != other.m_iNumItems)
            return false;
        for (int i = 0; i < m_iNumItems; ++i)
            if (!(m_pData[i] == other.m_pData[i]))
                return false;
        return true;
    }
    bool operator!=(const KRTypedArray& other) const { return !(*this == other); }

protected:
    KRTypedArray(const KRTypedArray&) = delete;
    KRTypedArray& operator=(const KRTypedArray&) = delete;

    // Accessors with a size_t index.
    const T& GetAt(size_t iIndex) const
    {
        ZVL_ASSERT(iIndex < static_cast<size_t>(m_iNumItems));
        return iIndex < static_cast<size_t>(m_iNumItems) ? m_pData[iIndex] : Dummy();
    }
    T& At(size_t iIndex)
    {
        ZVL_ASSERT(iIndex < static_cast<size_t>(m_iNumItems));
        return iIndex < static_cast<size_t>(m_iNumItems) ? m_pData[iIndex] : Dummy();
    }
    void SetAt(size_t iIndex, T value)
    {
        ZVL_ASSERT(iIndex < static_cast<size_t>(m_iNumItems));
        if (iIndex < static_cast<size_t>(m_iNumItems))
            m_pData[iIndex] = value;
    }

    const T& GetLastItem() const
    {
        ZVL_ASSERT(m_iNumItems > 0);
        return m_iNumItems > 0 ? m_pData[m_iNumItems - 1] : Dummy();
    }
    T* GetItemPtr(int iIndex) { return CheckItemPtrIndex(iIndex) ? m_pData + iIndex : nullptr; }
    const T* GetItemPtr(int iIndex) const { return CheckItemPtrIndex(iIndex) ? m_pData + iIndex : nullptr; }

    // Assignment; bTakeGrowBy says whether the target takes the source's step.
    void AssignFrom(const KRTypedArray& other, bool bTakeGrowBy);

    void SetDataPtr(T* pData, int iNumItems);
    void SetSharedDataPtr(T* pData, int iNumItems)
    {
        SetDataPtr(pData, iNumItems);
        if (m_pData == pData && pData)
            m_bSharedData = true;
    }
    T* StealData()
    {
        T* pData = m_pData;
        m_pData = nullptr;
        m_iCapacity = 0;
        m_iNumValued = 0;
        m_iNumAllocated = 0;
        m_iNumItems = 0;
        return pData;
    }

    void AddArray(const KRTypedArray& aValues);
    void AddGrowArray(const KRTypedArray& aValues);
    void AddValues(const T* pValues, int iNumItems);
    void AddGrowValues(const T* pValues, int iNumItems);
    void Insert(int iIndex, T value);
    void Insert(int iStartIndex, const KRTypedArray& aValues);
    void Delete(int iStartIndex, int iNumItems = 1);
    void AddKeepNumItems(T value);
    // pszBufferAssert: the assertion text naming the buffer, null for none.
    void FillAllItems(T value, const char* pszBufferAssert);
    void SetAllItemsZero()
    {
        static_assert(kRawBytes, "zero bytes are no object");
        if (m_pData)
            std::memset(static_cast<void*>(m_pData), 0, sizeof(T) * static_cast<size_t>(m_iNumAllocated));
        NoteAllocationValued();
    }
    void CopyArray(const KRTypedArray& aValues, int iNumItemsToCopy, int iStartDstIndex, int iStartSrcIndex);

    // Makes room for iNumItems items from iStartDstIndex on (growing exactly
    // to the end), clears the gap after the current items and counts the new
    // items; returns the first destination slot, null when there is no room.
    T* OpenCopyRange(int iNumItems, int iStartDstIndex);

    // Grows the allocation to iBase + the step through the virtual Realloc
    // (so derived arrays see every reallocation), reserving the real buffer
    // first. A step of 0 would leave no room for the item being added, so the
    // allocation is never made smaller than iNeeded. Returns false when the
    // array stays too small (a borrowed buffer).
    [[nodiscard]] bool GrowFor(int iBase, int iNeeded);

    // The item count; shrinking keeps the former items as values, growing
    // zero-fills the slots that never held one.
    void SetItemCount(int iNumItems) final
    {
        ValueUpTo(iNumItems);
        m_iNumItems = iNumItems;
    }
    // After a write to every allocated slot.
    void NoteAllocationValued()
    {
        if (m_iNumValued < m_iNumAllocated)
            m_iNumValued = m_iNumAllocated;
    }

    T* m_pData = nullptr;
    int m_iCapacity = 0;   // real slots in m_pData, >= m_iNumAllocated
    int m_iNumValued = 0;  // see ValuedEnd()

private:
    static constexpr bool kRawBytes = std::is_trivially_copyable<T>::value;
    // From this size on, copies into other memory go a piece at a time.
    static constexpr size_t kLargeCopy = size_t(1) << 20;

    static T& Dummy()
    {
        // Target of an access that failed its index assertion under the
        // continue action: keeps the access inside valid memory.
        static T s_dummy;
        ZeroSlots(&s_dummy, 1);
        return s_dummy;
    }
    static constexpr const KRTypedArrayTexts& kTexts = KRTypedArrayTextsFor<T>::kTexts;

    // The index checks of GetDataPtr(int); whether the index lies within the
    // items.
    [[nodiscard]] bool CheckItemPtrIndex(int iIndex) const
    {
        if (kTexts.bSplitIndexCheck)
        {
            ZVL_ASSERT(iIndex >= 0);
            ZVL_ASSERT(iIndex < m_iNumItems);
        }
        else
        {
            ZVL_ASSERT(iIndex >= 0 && iIndex < m_iNumItems);
        }
        return iIndex >= 0 && iIndex < m_iNumItems;
    }
    // Copies iNum slots; the ranges may overlap.
    static void CopySlots(T* pDst, const T* pSrc, int iNum)
    {
        if (iNum <= 0 || pDst == pSrc)
            return;
        if constexpr (kRawBytes)
        {
            // Large copies into other memory are mostly into fresh memory
            // (a model's arrays copied whole): prepared a piece ahead.
            const size_t uiBytes = sizeof(T) * static_cast<size_t>(iNum);
            const std::less<const T*> before;
            if (uiBytes >= kLargeCopy && (!before(pSrc, pDst + iNum) || !before(pDst, pSrc + iNum)))
                KRCopyAhead(static_cast<void*>(pDst), static_cast<const void*>(pSrc), uiBytes);
            else
                std::memmove(static_cast<void*>(pDst), static_cast<const void*>(pSrc), uiBytes);
        }
        else if (std::less<const T*>()(pSrc, pDst))
        {
            for (int i = iNum - 1; i >= 0; --i)
                pDst[i] = pSrc[i];
        }
        else
        {
            for (int i = 0; i < iNum; ++i)
                pDst[i] = pSrc[i];
        }
    }
    static void ZeroSlots(T* pDst, int iNum)
    {
        if (iNum <= 0)
            return;
        if constexpr (kRawBytes)
        {
            // Large fills are mostly of fresh memory: in pieces, each
            // prepared for writing first.
            const size_t uiBytes = sizeof(T) * static_cast<size_t>(iNum);
            constexpr size_t kPiece = size_t(256) << 10;
            if (uiBytes < 4 * kPiece)
            {
                std::memset(static_cast<void*>(pDst), 0, uiBytes);
                return;
            }
            unsigned char* pubDst = reinterpret_cast<unsigned char*>(pDst);
            KRWriteAhead ahead(pubDst, uiBytes);
            for (size_t uiFirst = 0; uiFirst < uiBytes; uiFirst += kPiece)
            {
                const size_t uiCount = uiBytes - uiFirst < kPiece ? uiBytes - uiFirst : kPiece;
                ahead.Reach(uiFirst + uiCount);
                std::memset(pubDst + uiFirst, 0, uiCount);
            }
        }
        else
            for (int i = 0; i < iNum; ++i)
                pDst[i] = T();
    }
    // The real buffer of iNumSlots slots, and its release.
    static T* NewSlots(int iNumSlots)
    {
        if constexpr (kRawBytes)
            return static_cast<T*>(KRAllocateArrayBlock(sizeof(T) * static_cast<size_t>(iNumSlots)));
        else
            return new T[static_cast<size_t>(iNumSlots)];
    }
    static void DeleteSlots(T* pSlots)
    {
        if constexpr (kRawBytes)
            KRReleaseArrayBlock(pSlots);
        else
            delete[] pSlots;
    }
    void ReleaseBuffer()
    {
        if (!m_bSharedData)
            DeleteSlots(m_pData);
        m_pData = nullptr;
        m_iCapacity = 0;
        m_iNumValued = 0;
    }
    // The end of the slots that hold a value. Every write to a slot beyond
    // the items extends the items, so the items always count; m_iNumValued
    // remembers the former items when the count shrinks.
    int ValuedEnd() const
    {
        if constexpr (!kRawBytes)
            return m_iNumAllocated;
        return m_iNumValued > m_iNumItems ? m_iNumValued : m_iNumItems;
    }
    // Zero-fills the slots from the valued end up to iEnd.
    void ValueUpTo(int iEnd)
    {
        const int iValued = ValuedEnd();
        if (iEnd > iValued)
        {
            ZeroSlots(m_pData + iValued, iEnd - iValued);
            m_iNumValued = iEnd;
        }
        else
        {
            m_iNumValued = iValued;
        }
    }
    // Sets the observable allocation to iNewSize slots, keeping the contents.
    void Resize(int iNewSize);
    // Enlarges the real buffer to at least iMinCapacity slots; observable
    // counts and contents stay.
    void Reserve(int iMinCapacity);
    // Whether pValues points into this array's buffer (so that growing would
    // move it).
    [[nodiscard]] bool PointsIntoBuffer(const T* pValues) const
    {
        return m_pData && pValues >= m_pData && pValues < m_pData + m_iCapacity;
    }
};

template <class T>
void KRTypedArray<T>::Alloc(int iNumItems, int iGrowBy, bool bSetNumItems)
{
    ZVL_ASSERT(iNumItems > 0);
    ZVL_ASSERT(!m_bSharedData);
    if (m_bSharedData)
        return;
    if (iNumItems <= 0)
    {
        ReleaseBuffer();
        m_iNumAllocated = 0;
        m_iNumItems = 0;
        m_iGrowBy = iGrowBy;
        return;
    }
    if (iNumItems != m_iNumAllocated)
    {
        ReleaseBuffer();
        m_iNumItems = 0;
        m_pData = NewSlots(iNumItems);
        m_iCapacity = iNumItems;
    }
    m_iGrowBy = iGrowBy;
    m_iNumAllocated = iNumItems;
    SetItemCount(bSetNumItems ? iNumItems : 0);
}

template <class T>
void KRTypedArray<T>::Realloc(int iNewSize, int iGrowBy, bool bSetNumItems)
{
    ZVL_ASSERT((iNewSize > 0) || (iNewSize == -1));
    ZVL_ASSERT(!m_bSharedData);
    if (m_bSharedData || iNewSize < -1)
        return;
    m_iGrowBy = iGrowBy;
    if (iNewSize == -1)
        iNewSize = m_iNumItems;
    if (iNewSize != m_iNumAllocated)
    {
        if (iNewSize == 0)
        {
            Free();
            return;
        }
        Resize(iNewSize);
    }
    if (bSetNumItems)
        SetItemCount(m_iNumAllocated);
}

template <class T>
void KRTypedArray<T>::Resize(int iNewSize)
{
    // Growing within the real buffer only moves the observable count.
    if (iNewSize < m_iNumAllocated || iNewSize > m_iCapacity)
    {
        // Explicit sizes are exact: shrinking releases memory.
        T* pNew = NewSlots(iNewSize);
        const int iKeep = ValuedEnd() < iNewSize ? ValuedEnd() : iNewSize;
        CopySlots(pNew, m_pData, iKeep);
        DeleteSlots(m_pData);
        m_pData = pNew;
        m_iCapacity = iNewSize;
        m_iNumValued = iKeep;
    }
    m_iNumAllocated = iNewSize;
    if (m_iNumItems > iNewSize)
        m_iNumItems = iNewSize;
}

template <class T>
void KRTypedArray<T>::Reserve(int iMinCapacity)
{
    if (iMinCapacity <= m_iCapacity)
        return;
    long long llCapacity = 2 * static_cast<long long>(m_iCapacity);
    if (llCapacity < iMinCapacity)
        llCapacity = iMinCapacity;
    if (llCapacity > 0x7fffffff)
        llCapacity = 0x7fffffff;
    const int iCapacity = static_cast<int>(llCapacity);
    T* pNew = NewSlots(iCapacity);
    CopySlots(pNew, m_pData, ValuedEnd());
    DeleteSlots(m_pData);
    m_pData = pNew;
    m_iCapacity = iCapacity;
}

template <class T>
bool KRTypedArray<T>::GrowFor(int iBase, int iNeeded)
{
    int iNewSize = iBase + GetGrowBy();
    if (iNewSize < iNeeded)
        iNewSize = iNeeded;
    // A borrowed buffer cannot grow: Realloc reports that and leaves it alone.
    if (!m_bSharedData)
        Reserve(iNewSize);
    Realloc(iNewSize, m_iGrowBy, false);
    return m_iNumAllocated >= iNeeded;
}

template <class T>
void KRTypedArray<T>::Free()
{
    ReleaseBuffer();
    m_bSharedData = false;
    m_iNumAllocated = 0;
    m_iNumItems = 0;
}

template <class T>
void KRTypedArray<T>::SetAtGrow(int iIndex, T value)
{
    ZVL_ASSERT(!m_bSharedData);
    ZVL_ASSERT_RETURN(iIndex >= 0, );
    if (iIndex >= m_iNumAllocated && !GrowFor(iIndex, iIndex + 1))
        return;
    if (iIndex > m_iNumItems)
        ZeroSlots(m_pData + m_iNumItems, iIndex - m_iNumItems);
    if (m_iNumItems < iIndex + 1)
        m_iNumItems = iIndex + 1;
    m_pData[iIndex] = value;
}

template <class T>
T* KRTypedArray<T>::OpenCopyRange(int iNumItems, int iStartDstIndex)
{
    const int iEnd = iStartDstIndex + iNumItems;
    if (iEnd > m_iNumAllocated)
        Realloc(iEnd, m_iGrowBy, false);
    if (iEnd > m_iNumAllocated)
        return nullptr;
    if (iStartDstIndex > m_iNumItems)
        ZeroSlots(m_pData + m_iNumItems, iStartDstIndex - m_iNumItems);
    if (m_iNumItems < iEnd)
        m_iNumItems = iEnd;
    return m_pData + iStartDstIndex;
}

template <class T>
void KRTypedArray<T>::CopyData(const T* pData, int iNumItems, int iStartDstIndex)
{
    ZVL_ASSERT(pData);
    ZVL_ASSERT(iNumItems >= 0);
    ZVL_ASSERT(iStartDstIndex >= 0);
    if (!pData || iNumItems < 0 || iStartDstIndex < 0)
        return;
    // Values taken from this array's own buffer move with it when it grows.
    const bool bOwn = PointsIntoBuffer(pData);
    const std::ptrdiff_t iOffset = bOwn ? pData - m_pData : 0;
    T* pDst = OpenCopyRange(iNumItems, iStartDstIndex);
    if (!pDst)
        return;
    CopySlots(pDst, bOwn ? m_pData + iOffset : pData, iNumItems);
}

template <class T>
void KRTypedArray<T>::CopyArray(const KRTypedArray& aValues, int iNumItemsToCopy, int iStartDstIndex, int iStartSrcIndex)
{
    if (!KRCheckCopyRange(aValues.GetNumItems(), iNumItemsToCopy, iStartDstIndex, iStartSrcIndex, kTexts))
        return;
    const T* pSrcData = aValues.m_pData + iStartSrcIndex;
    ZVL_ASSERT(pSrcData);
    CopyData(pSrcData, iNumItemsToCopy, iStartDstIndex);
}

template <class T>
void KRTypedArray<T>::AssignFrom(const KRTypedArray& other, bool bTakeGrowBy)
{
    ZVL_ASSERT(!m_bSharedData);
    ZVL_ASSERT(this != &other);
    if (m_bSharedData || this == &other)
        return;
    if (other.m_iNumAllocated == 0)
    {
        Free();
    }
    else
    {
        // Allocated without counting items, so nothing is zero-filled that
        // the copy overwrites; the source's slots without a value stay so.
        Alloc(other.m_iNumAllocated, m_iGrowBy, false);
        if (m_iNumAllocated != other.m_iNumAllocated)
            return;
        const int iValued = other.ValuedEnd() < m_iNumAllocated ? other.ValuedEnd() : m_iNumAllocated;
        CopySlots(m_pData, other.m_pData, iValued);
        m_iNumValued = iValued;
        m_iNumItems = other.m_iNumItems;
    }
    if (bTakeGrowBy)
        m_iGrowBy = other.m_iGrowBy;
}

template <class T>
void KRTypedArray<T>::SetDataPtr(T* pData, int iNumItems)
{
    ZVL_ASSERT_AS(pData, kTexts.pszDataPtr);
    ZVL_ASSERT(iNumItems > 0);
    if (!pData || iNumItems <= 0)
        return;
    // The caller's slots count as values.
    const int iValued = pData == m_pData && ValuedEnd() > iNumItems ? ValuedEnd() : iNumItems;
    // Handing back the array's own buffer must not release it first.
    if (pData != m_pData)
    {
        Free();
        m_iCapacity = iNumItems;
    }
    else if (m_iCapacity < iNumItems)
    {
        m_iCapacity = iNumItems;
    }
    m_iNumValued = iValued;
    m_pData = pData;
    m_iNumAllocated = iNumItems;
    m_iNumItems = iNumItems;
    m_bSharedData = false;
}

template <class T>
void KRTypedArray<T>::AddArray(const KRTypedArray& aValues)
{
    const int iNum = aValues.m_iNumItems;
    ZVL_ASSERT_AS((m_iNumItems + aValues.GetNumItems()) <= m_iNumAllocated, kTexts.pszAddFits);
    if (m_iNumItems + iNum > m_iNumAllocated)
        return;
    CopySlots(m_pData + m_iNumItems, aValues.m_pData, iNum);
    m_iNumItems += iNum;
}

template <class T>
void KRTypedArray<T>::AddGrowArray(const KRTypedArray& aValues)
{
    ZVL_ASSERT(!m_bSharedData);
    const int iNum = aValues.m_iNumItems;
    if (m_iNumAllocated < m_iNumItems + iNum && !GrowFor(m_iNumItems + iNum, m_iNumItems + iNum))
        return;
    AddArray(aValues);
}

template <class T>
void KRTypedArray<T>::AddValues(const T* pValues, int iNumItems)
{
    ZVL_ASSERT((m_iNumItems + iNumItems) <= m_iNumAllocated);
    ZVL_ASSERT_AS(pValues, kTexts.pszValues);
    ZVL_ASSERT(iNumItems >= 0);
    if (!pValues || iNumItems < 0 || m_iNumItems + iNumItems > m_iNumAllocated)
        return;
    CopySlots(m_pData + m_iNumItems, pValues, iNumItems);
    m_iNumItems += iNumItems;
}

template <class T>
void KRTypedArray<T>::AddGrowValues(const T* pValues, int iNumItems)
{
    ZVL_ASSERT(!m_bSharedData);
    if (iNumItems > 0 && m_iNumAllocated < m_iNumItems + iNumItems)
    {
        const bool bOwn = PointsIntoBuffer(pValues);
        const std::ptrdiff_t iOffset = bOwn ? pValues - m_pData : 0;
        if (!GrowFor(m_iNumItems + iNumItems, m_iNumItems + iNumItems))
            return;
        if (bOwn)
            pValues = m_pData + iOffset;
    }
    AddValues(pValues, iNumItems);
}

template <class T>
void KRTypedArray<T>::Insert(int iIndex, T value)
{
    ZVL_ASSERT((iIndex >= 0) && (iIndex <= m_iNumItems));
    ZVL_ASSERT(m_iNumItems <= m_iNumAllocated);
    if (iIndex < 0 || iIndex > m_iNumItems)
        return;
    if (iIndex == m_iNumItems)
    {
        AddGrow(value);
        return;
    }
    if (m_iNumItems >= m_iNumAllocated && !GrowFor(m_iNumItems, m_iNumItems + 1))
        return;
    CopySlots(m_pData + iIndex + 1, m_pData + iIndex, m_iNumItems - iIndex);
    m_pData[iIndex] = value;
    ++m_iNumItems;
}

template <class T>
void KRTypedArray<T>::Insert(int iStartIndex, const KRTypedArray& aValues)
{
    ZVL_ASSERT((iStartIndex >= 0) && (iStartIndex <= m_iNumItems));
    if (iStartIndex < 0 || iStartIndex > m_iNumItems)
        return;
    if (iStartIndex == m_iNumItems)
    {
        AddGrowArray(aValues);
        return;
    }
    const int iNum = aValues.m_iNumItems;
    if (&aValues == this)
    {
        // The source moves while the gap opens: insert a copy.
        KRTypedArray copy;
        copy.AssignFrom(aValues, true);
        Insert(iStartIndex, copy);
        return;
    }
    // Grows also when the items would just fit, as the engine always has.
    // A growth that fails is caught by the test below.
    if (m_iNumItems + iNum >= m_iNumAllocated)
        static_cast<void>(GrowFor(m_iNumItems + iNum, m_iNumItems + iNum));
    if (iNum <= 0 || m_iNumItems + iNum > m_iNumAllocated)
        return;
    CopySlots(m_pData + iStartIndex + iNum, m_pData + iStartIndex, m_iNumItems - iStartIndex);
    CopySlots(m_pData + iStartIndex, aValues.m_pData, iNum);
    m_iNumItems += iNum;
}

template <class T>
void KRTypedArray<T>::Delete(int iStartIndex, int iNumItems)
{
    ZVL_ASSERT(iStartIndex >= 0);
    if (iStartIndex < 0)
        return;
    if (iNumItems == -1)
        iNumItems = m_iNumItems - iStartIndex;
    ZVL_ASSERT(iNumItems >= 0);
    ZVL_ASSERT(iStartIndex + iNumItems <= GetNumItems());
    if (iNumItems < 0 || iStartIndex + iNumItems > m_iNumItems)
        return;
    CopySlots(m_pData + iStartIndex, m_pData + iStartIndex + iNumItems, m_iNumItems - iStartIndex - iNumItems);
    SetItemCount(m_iNumItems - iNumItems);
}

template <class T>
void KRTypedArray<T>::AddKeepNumItems(T value)
{
    ZVL_ASSERT(GetNumItems() > 0);
    if (m_iNumItems <= 0)
        return;
    CopySlots(m_pData, m_pData + 1, m_iNumItems - 1);
    m_pData[m_iNumItems - 1] = value;
}

template <class T>
void KRTypedArray<T>::FillAllItems(T value, const char* pszBufferAssert)
{
    if (pszBufferAssert)
        ZVL_ASSERT_AS(m_pData, pszBufferAssert);
    for (int i = 0; i < m_iNumAllocated; ++i)
        m_pData[i] = value;
    NoteAllocationValued();
}

// The public surface shared by the int, byte and floating-point arrays: copy,
// assignment (taking over the source's step), size_t accessors, item pointers
// and the append, insert and delete forms.
#define KR_TYPED_ARRAY_COMMON(ClassName, T)                                          \
public:                                                                            \
    ClassName() = default;                                                         \
    ClassName(const ClassName& other) : Base() { *this = other; }                  \
    ClassName& operator=(const ClassName& other)                                   \
    {                                                                              \
        this->AssignFrom(other, true);                                             \
        return *this;                                                              \
    }                                                                              \
    using Base::Get;                                                               \
    using Base::operator[];                                                        \
    using Base::Set;                                                               \
    const T& Get(size_t iIndex) const { return this->GetAt(iIndex); }              \
    T& operator[](size_t iIndex) { return this->At(iIndex); }                      \
    const T& operator[](size_t iIndex) const { return this->GetAt(iIndex); }       \
    void Set(size_t iIndex, T value) { this->SetAt(iIndex, value); }               \
    using Base::GetDataPtr;                                                        \
    T* GetDataPtr(int iIndex) { return this->GetItemPtr(iIndex); }                 \
    const T* GetDataPtr(int iIndex) const { return this->GetItemPtr(iIndex); }     \
    using Base::Add;                                                               \
    using Base::AddGrow;                                                           \
    void Add(const ClassName& aValues) { this->AddArray(aValues); }                \
    void AddGrow(const ClassName& aValues) { this->AddGrowArray(aValues); }        \
    using Base::Insert;                                                            \
    using Base::Delete;                                                            \
    using Base::AddKeepNumItems;                                                   \
    using Base::SetDataPtr;                                                        \
    using Base::SetSharedDataPtr;                                                  \
    using Base::StealData
