#include "KRODisplayIsoSurface.h"

KRDisplayIsoSurface::KRDisplayIsoSurface() = default;

KRDisplayIsoSurface::~KRDisplayIsoSurface() = default;
