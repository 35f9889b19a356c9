#pragma once

// The level colours of a built-in colour legend, which the legacy property
// converter compares stored level colours with to tell a custom colour
// scheme from a built-in one. The colour legend belongs to the display
// layer, above the KRFx format, so the converter only declares the lookup
// here; the display layer defines it beside the legend
// (LibUnstructDisplay/KROColorLegendLevelColors.cpp) and the converter needs
// none of its headers.

#include "Foundation/KROColor.h"

#include <vector>

// The top colour of each level of a new levels-mode legend with iNumLevels
// evenly spaced levels under the colouring iColoring; empty for no level.
std::vector<KRByteColor> KRFxBuiltInLevelTopColors(int iNumLevels, int iColoring);
