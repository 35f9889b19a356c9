#pragma once

// The setter rule of the versioned feature request records (cutting planes,
// cut surfaces, isosurfaces, isovolumes): a value is stored only when it
// differs from the field (exactly; a NaN on either side always differs), and
// the caller steps its version when something was stored. Whoever caches a
// feature compares versions, not contents.

#include "zvlAssert.h"

template <typename T>
[[nodiscard]] bool KRStoreIfChanged(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// The element filter of a request: an element takes part when (its
// visibility byte & mask) == criterion. Mask and criterion change together,
// as one change.
[[nodiscard]] inline bool KRStoreElementVisibleMask(unsigned char& ubMask, unsigned char& ubCriterion,
                                                    unsigned char ubNewMask, unsigned char ubNewCriterion)
{
    const bool bMaskChanged = KRStoreIfChanged(ubMask, ubNewMask);
    const bool bCriterionChanged = KRStoreIfChanged(ubCriterion, ubNewCriterion);
    return bMaskChanged || bCriterionChanged;
}

// Writes mask and criterion through the out-arguments, each asserted.
inline void KRReadElementVisibleMask(unsigned char ubMask, unsigned char ubCriterion,
                                     unsigned char* pubElementVisibleMask, unsigned char* pubElementVisibleCriterion)
{
    ZVL_ASSERT(pubElementVisibleMask);
    ZVL_ASSERT(pubElementVisibleCriterion);
    if (pubElementVisibleMask)
        *pubElementVisibleMask = ubMask;
    if (pubElementVisibleCriterion)
        *pubElementVisibleCriterion = ubCriterion;
}
