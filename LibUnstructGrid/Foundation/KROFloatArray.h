/*
 * Gives the scalar array template's float form a CopyData for another float array, which forwards
 * to CopyArray, and keeps the base overloads visible beside it.
 */
#pragma once

// Array of floats: single-precision result values.

#include "Foundation/KROScalarArray.h"

class KRFloatArray : public KRScalarArray<float>
{
    using Base = KRScalarArray<float>;

public:
    KR_TYPED_ARRAY_COMMON(KRFloatArray, float);
    ~KRFloatArray() override { Free(); }

    using Base::SetAllItemsZero;
    using Base::CopyData;
    void CopyData(const KRFloatArray& afValues, int iNumItemsToCopy = -1, int iStartDstIndex = 0, int iStartSrcIndex = 0)
    {
        CopyArray(afValues, iNumItemsToCopy, iStartDstIndex, iStartSrcIndex);
    }
};
