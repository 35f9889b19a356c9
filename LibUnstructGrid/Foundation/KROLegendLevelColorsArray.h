#pragma once

// KRLegendLevelColorsArray: the colours of a level legend, one byte colour
// per level from the lowest level up.

#include "Foundation/KROColor.h"
#include "Foundation/KROTemplateArray.h"

class KRLegendLevelColorsArray : public KROArray<KRByteColor, const KRByteColor&>
{
};
