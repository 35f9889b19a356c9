#pragma once

// Base of the engine's typed, growable value arrays (int, byte, double, float,
// vector, matrix and string arrays). It holds the counts every typed array
// shares; the buffer and the element operations live in the typed classes.

class KRArray
{
public:
    KRArray() = default;
    virtual ~KRArray() = default;

    // Allocates exactly iNumItems slots (contents lost unless the size is
    // unchanged); the item count becomes iNumItems with bSetNumItems, else 0.
    virtual void Alloc(int iNumItems, int iGrowBy = -1, bool bSetNumItems = false) = 0;
    // Resizes to iNewSize slots (-1: the item count) keeping the contents.
    virtual void Realloc(int iNewSize = -1, int iGrowBy = -1, bool bSetNumItems = false) = 0;
    // Releases the buffer unless it is borrowed; both counts become 0.
    virtual void Free() = 0;

    int GetNumItems() const { return m_iNumItems; }
    int GetNumAllocated() const { return m_iNumAllocated; }
    // Sets the item count within the allocation without reallocating; slots
    // that become items keep what they hold (zero when they never held a
    // value).
    void SetNumItems(int iNumItems);
    [[nodiscard]] bool IsValidIndex(int iIndex) const { return iIndex >= 0 && iIndex < m_iNumItems; }

    // The growth step: m_iGrowBy when not negative, else an eighth of the
    // allocation clamped to 4..1024.
    int GetGrowBy() const;

protected:
    KRArray(const KRArray&) = default;
    KRArray& operator=(const KRArray&) = default;

    // Makes iNumItems (0 to m_iNumAllocated) the item count; the typed array
    // gives the slots that become items without ever having held a value the
    // value zero.
    virtual void SetItemCount(int iNumItems) = 0;

    int m_iNumItems = 0;
    int m_iNumAllocated = 0;
    int m_iGrowBy = -1;
    bool m_bSharedData = false;
};
