#pragma once

// An int array that keeps a sorted index of its items for lookup by value.
// Every (re)allocation drops the index; other changes leave it describing the
// former items until IndexSort() runs again.

#include "Foundation/KROIntArray.h"

class KRIntIndexArray : public KRIntArray
{
public:
    KRIntIndexArray() = default;
    KRIntIndexArray(const KRIntIndexArray& other) : KRIntArray() { *this = other; }
    ~KRIntIndexArray() override { KRIntIndexArray::Free(); }
    KRIntIndexArray& operator=(const KRIntIndexArray& other);

    void Alloc(int iNumItems, int iGrowBy = -1, bool bSetNumItems = false) override;
    void Realloc(int iNewSize = -1, int iGrowBy = -1, bool bSetNumItems = false) override;
    void Free() override;

    // Rebuilds the index; false when there is none (no items).
    [[nodiscard]] bool IndexSort();
    // The index of an item equal to the value, or -1; builds the index first
    // when there is none.
    int IndexBinSearch(int iValue);
    // The same without building: asserts that an index exists.
    int IndexBinSearch(int iValue) const;
    void DeleteIndices();

private:
    int* m_piIndices = nullptr;
    int m_iNumIndices = 0;   // items when the index was built
};
