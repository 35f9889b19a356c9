#pragma once

// KRFxPrecomputedIsovolumeState: one state of a precomputed isovolume block:
// its part pieces.

#include "KRFxBlocks/KROKRFxPrecomputedPartsHolder.h"

struct KRFxPrecomputedIsovolumeState : KRFxPrecomputedPartsHolder
{
    int iStateID = -1;
};

// The owning block deletes what it holds; the array itself releases nothing.
class KRFxPrecomputedIsovolumeStatePtrArray : public KROArray<KRFxPrecomputedIsovolumeState*, KRFxPrecomputedIsovolumeState*>
{
};
