#pragma once

// KRFxResultState: one state entry of a result or transformation results
// block: the state and the IDs of the values blocks holding that state's
// numbers, one per part. A plain record; the block that lists it owns it.

#include "KROIntArray.h"
#include "KROTemplateArray.h"

class KRFxResultState
{
public:
    // -1: an entry that serves every state, where the block allows that.
    int stateID = -1;
    KRIntArray valuesBlockIDs;
};

// Frees only its pointer storage; the owning block deletes the records.
class KRFxResultStatePtrArray : public KROArray<KRFxResultState*, KRFxResultState*>
{
};
