#pragma once

// KRFxPrecomputedPartsHolder: the part pieces of one state of a precomputed
// feature, owned: the base of every precomputed state record.

#include "KRFxBlocks/KROKRFxPrecomputedItemPart.h"

struct KRFxPrecomputedPartsHolder
{
    KRFxPrecomputedPartsHolder() = default;
    ~KRFxPrecomputedPartsHolder()
    {
        for (int i = 0; i < apParts.GetSize(); ++i)
            delete apParts.GetAt(i);
    }
    KRFxPrecomputedPartsHolder(const KRFxPrecomputedPartsHolder&) = delete;
    KRFxPrecomputedPartsHolder& operator=(const KRFxPrecomputedPartsHolder&) = delete;

    KRFxPrecomputedItemPartPtrArray apParts;
};
