#pragma once

// KRFNumberLines: value lines of an ASCII block written in bulk through the
// parser (see KRONumberLines.h for the number forms).

#include "KROKRFParser.h"
#include "KRONumberLines.h"

typedef KRNumberLines<KRFParser> KRFNumberLines;
