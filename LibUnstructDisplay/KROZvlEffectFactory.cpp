#include "KROZvlEffectFactory.h"

KRZvlEffectFactory::~KRZvlEffectFactory() = default;
