#pragma once

// KRFNumberLines: value lines of an ASCII block written in bulk through the
// parser (see KRONumberLines.h for the number forms).

#include "KRF/KROKRFParser.h"
#include "Foundation/KRONumberLines.h"

typedef KRNumberLines<KRFParser> KRFNumberLines;
