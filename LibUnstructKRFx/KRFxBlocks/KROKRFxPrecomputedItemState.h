#pragma once

// KRFxPrecomputedItemState: one state of a precomputed item: its part
// pieces and, for cutting planes, the blocks of a regular vector grid on the
// plane, or, for particle traces, the blocks of the trace.

#include "KRFxBlocks/KROKRFxPrecomputedGridFields.h"
#include "KRFxBlocks/KROKRFxPrecomputedPartsHolder.h"

struct KRFxPrecomputedItemState : KRFxPrecomputedPartsHolder, KRFxPrecomputedGridFields
{
    // -1 in a block's only state: the state serves every state.
    int iStateID = -1;
    int iTracePositionNodeBlockID = -1;
    int iTraceTimeResultBlockID = -1;
    int iTraceScalarResultBlockID = -1;
    int iTraceVectorResultBlockID = -1;
};

// The owning block deletes what it holds; the array itself releases nothing.
class KRFxPrecomputedItemStatePtrArray : public KROArray<KRFxPrecomputedItemState*, KRFxPrecomputedItemState*>
{
};
