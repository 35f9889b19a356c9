#pragma once

// KRFxPrecomputedItemPart: one model part's piece of a precomputed feature
// in one state: the block IDs of its polygons (indexed face set block), its
// vertices (node block) and the result values drawn on it. Shared by the
// precomputed item block and the cutting plane, isosurface and isovolume
// blocks.

#include "Foundation/KROColor.h"
#include "Foundation/KROFEMResultTypes.h"
#include "Foundation/KROTemplateArray.h"

struct KRFxPrecomputedItemPart
{
    int m_iIFSBlockID = -1;
    int m_iNodeBlockID = -1;
    // -1: no fringes.
    int m_iFringesResultBlockID = -1;
    KRFEMResultMappingType m_eFringesResultMapping = KRFEM_RESMAPPING_NODES;
    // -1: no vectors.
    int m_iVectorResultBlockID = -1;
    // Written and read by the cutting plane block only; white until set.
    KRByteColor m_color = KRByteColor(255, 255, 255);
};

// The owning state deletes what it holds; the array itself releases nothing.
class KRFxPrecomputedItemPartPtrArray : public KROArray<KRFxPrecomputedItemPart*, KRFxPrecomputedItemPart*>
{
};
