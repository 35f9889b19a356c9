#include "KROElementExpansion.h"

KRElementExpansion::~KRElementExpansion() = default;
