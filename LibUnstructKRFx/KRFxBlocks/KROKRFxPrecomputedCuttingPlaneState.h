#pragma once

// KRFxPrecomputedCuttingPlaneState: one state of a precomputed cutting plane block:
// its part pieces and the blocks of an optional regular vector grid on the plane.

#include "KRFxBlocks/KROKRFxPrecomputedGridFields.h"
#include "KRFxBlocks/KROKRFxPrecomputedPartsHolder.h"

struct KRFxPrecomputedCuttingPlaneState : KRFxPrecomputedPartsHolder, KRFxPrecomputedGridFields
{
    int iStateID = -1;
};

// The owning block deletes what it holds; the array itself releases nothing.
class KRFxPrecomputedCuttingPlaneStatePtrArray : public KROArray<KRFxPrecomputedCuttingPlaneState*, KRFxPrecomputedCuttingPlaneState*>
{
};
