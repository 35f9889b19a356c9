#pragma once

// Array of doubles: result values, path coordinates, levels, times, weights.

#include "Foundation/KROScalarArray.h"

class KRRealArray : public KRScalarArray<double>
{
    using Base = KRScalarArray<double>;

public:
    KR_TYPED_ARRAY_COMMON(KRRealArray, double);
    ~KRRealArray() override { Free(); }

    double GetLast() const { return GetLastItem(); }
    using Base::SetAllItemsZero;
    using Base::CopyData;
    void CopyData(const KRRealArray& afValues, int iNumItemsToCopy = -1, int iStartDstIndex = 0, int iStartSrcIndex = 0)
    {
        CopyArray(afValues, iNumItemsToCopy, iStartDstIndex, iStartSrcIndex);
    }
    // Copies floats widened to double to the slots from iStartDstIndex on.
    void CopyData(const float* pData, int iNumItems, int iStartDstIndex = 0);
};
