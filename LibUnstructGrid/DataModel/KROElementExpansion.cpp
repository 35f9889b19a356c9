/*
 * Defines the expansion base's destructor out of line.
 */
#include "DataModel/KROElementExpansion.h"

// The sole non-pure virtual, so it anchors the vtable here.
KRElementExpansion::~KRElementExpansion() = default;
