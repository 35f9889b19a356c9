#pragma once

// Array of bytes, mostly flag sets (visibility and selection states), with
// bit-flag operations over ranges of items.

#include "Foundation/KROTypedArray.h"

class KRUbyteArray : public KRTypedArray<unsigned char>
{
    using Base = KRTypedArray<unsigned char>;

    KR_TYPED_ARRAY_COMMON(KRUbyteArray, unsigned char);
    ~KRUbyteArray() override { Free(); }

    void SetAllItems(unsigned char ubValue) { FillAllItems(ubValue, "m_pubData"); }

    // Bitwise OR / AND-NOT of the flags into the items of a range (a negative
    // count runs to the last item).
    void AddBitFlags(unsigned char ubFlags, int iStartIndex = 0, int iNumItems = -1);
    void RemoveBitFlags(unsigned char ubFlags, int iStartIndex = 0, int iNumItems = -1);
    // Bitwise OR of the items of a range.
    unsigned char GetCombinedBitMask(int iStartIndex = 0, int iNumItems = -1) const;

    // Copies iNumItems bytes to the slots from iIndex on, growing exactly as
    // needed.
    void Set(int iIndex, const unsigned char* pubData, int iNumItems);

private:
    // The end of the range [iStartIndex, end) or -1 when it leaves the items.
    int RangeEnd(int iStartIndex, int iNumItems) const;
};
