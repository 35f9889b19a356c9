#include "DataModel/KROResultCalculator.h"

// Out of line so that the interfaces' type information lives in the engine
// library alone.
KRResultCalculator::~KRResultCalculator() = default;

KRResultCalculatorFactory::~KRResultCalculatorFactory() = default;
