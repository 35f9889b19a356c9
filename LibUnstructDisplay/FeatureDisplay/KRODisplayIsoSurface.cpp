/*
 * Both special members are defaulted out of line, adding no work of their own.
 */
#include "FeatureDisplay/KRODisplayIsoSurface.h"

KRDisplayIsoSurface::KRDisplayIsoSurface() = default;

KRDisplayIsoSurface::~KRDisplayIsoSurface() = default;
