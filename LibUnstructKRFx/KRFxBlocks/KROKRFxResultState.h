#pragma once

// KRFxResultState: the values blocks (one per part) that hold a result's
// numbers for one state; state ID -1 serves every state. A plain record,
// owned by the block that lists it.

#include "Foundation/KROIntArray.h"
#include "Foundation/KROTemplateArray.h"

class KRFxResultState
{
public:
    int iStateID = -1;
    KRIntArray aiValuesBlockIDs;
};

// Frees only its pointer storage; the owning block deletes the entries.
class KRFxResultStatePtrArray : public KROArray<KRFxResultState*, KRFxResultState*>
{
};
