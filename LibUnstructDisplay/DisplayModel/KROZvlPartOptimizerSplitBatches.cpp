/*
 * Defines the defaulted constructors and destructors of the batch store, whose maps and lists
 * start empty.
 */
#include "DisplayModel/KROZvlPartOptimizerSplitBatches.h"

KRZvlPrimitiveGroupData::KRZvlPrimitiveGroupData() = default;

KRZvlPrimitiveGroupData::~KRZvlPrimitiveGroupData() = default;

KRZvlPartOptimizerSplitBatches::KRZvlPartOptimizerSplitBatches() = default;

KRZvlPartOptimizerSplitBatches::~KRZvlPartOptimizerSplitBatches() = default;
