/*
 * Both special members are defaulted out of line, adding no work of their own.
 */
#include "FeatureDisplay/KRODisplayIsoVolume.h"

KRDisplayIsoVolume::KRDisplayIsoVolume() = default;

KRDisplayIsoVolume::~KRDisplayIsoVolume() = default;
