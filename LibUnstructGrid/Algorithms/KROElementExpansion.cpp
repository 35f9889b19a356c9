/*
 * Defines the defaulted KRElementExpansion destructor outside the class, in this source.
 */
#include "Algorithms/KROElementExpansion.h"

KRElementExpansion::~KRElementExpansion() = default;
