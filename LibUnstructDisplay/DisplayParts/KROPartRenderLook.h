#pragma once

// What the render parts of a display part and the part optimizer's entries
// both read from the part's attributes: whether fringes are active, the
// colour of its lines and the fringe legend the effects use. One home, so
// the lines a part draws itself and those it hands to the optimizer agree.
// (KROPartEffects.cpp)

#include "Foundation/KROColor.h"

class KRColorLegend;
class KRFrameSet;
class KRFrameSetPartAttributes;
class KRPart;

// The rendering-order priority is a user setting: an offset added to it
// saturates instead of overflowing.
int KRPartLookOffsetPriority(int iPriority, int iOffset);
// The attributes show fringes and the frame generator has an effective
// fringe result for the part.
bool KRPartLookFringesActive(const KRFrameSet& frameSet, const KRPart& part,
                             const KRFrameSetPartAttributes& attributes);
// The material colour; the frame set's highlight colour for a highlighted
// part; else with fringes active the all-undefined colour.
KRByteColor KRPartLookLineColor(const KRFrameSet& frameSet, const KRFrameSetPartAttributes& attributes,
                                bool bFringesActive);
// The frame set's legend of type 0 for the part's scalar result; null
// without either. Not regenerated here.
KRColorLegend* KRPartLookFringeLegend(KRFrameSet& frameSet, const KRPart& part);
