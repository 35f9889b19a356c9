#pragma once

// KRFxPrecomputedIsosurfaceState: one state of a precomputed isosurface block:
// its part pieces.

#include "KRFxBlocks/KROKRFxPrecomputedPartsHolder.h"

struct KRFxPrecomputedIsosurfaceState : KRFxPrecomputedPartsHolder
{
    int iStateID = -1;
};

// The owning block deletes what it holds; the array itself releases nothing.
class KRFxPrecomputedIsosurfaceStatePtrArray : public KROArray<KRFxPrecomputedIsosurfaceState*, KRFxPrecomputedIsosurfaceState*>
{
};
