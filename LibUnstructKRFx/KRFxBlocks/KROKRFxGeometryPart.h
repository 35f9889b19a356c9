#pragma once

// KRFxGeometryPart: one part of one geometry: the element block or indexed
// face set block holding its data, and its part ID inside the geometry.

#include "KRFx/KROKRFxBlockType.h"

class KRFxGeometryPart
{
public:
    int partID = -1;
    int blockID = -1;
    KRFxBlockType blockType = KRFX_BLOCK_ELEMENTS;
};
