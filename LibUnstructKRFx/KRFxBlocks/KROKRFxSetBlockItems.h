#pragma once

// KRFxSetBlockItems: the members of an element set that lie in one element
// block: that block's ID and kind, and the element indices (or IDs) in it.
// A plain record; the set block that lists it owns it.

#include "Foundation/KROIntArray.h"
#include "KRFx/KROKRFxBlockType.h"
#include "Foundation/KROTemplateArray.h"

class KRFxSetBlockItems
{
public:
    KRFxSetBlockItems() = default;

    int blockID = -1;
    KRFxBlockType blockType = KRFX_BLOCK_INVALID;
    KRIntArray items;
};

// Frees only its pointer storage; the owning set block deletes the lists.
class KRFxSetBlockItemsPtrArray : public KROArray<KRFxSetBlockItems*, KRFxSetBlockItems*>
{
};
