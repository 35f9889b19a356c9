#pragma once

// KRDisplayIsoSurface: an isosurface as computed for one frame: the
// parameters it was computed with, the surface of every part and the render
// parts built from them (surfaces, surface lines, vectors and contour lines,
// then the meshes).

#include "FeatureDisplay/KRODisplayIsoFeature.h"
#include "Features/KROIsoSurfaceAttributes.h"
#include "DataModel/KROIsoSurfaceParameters.h"

extern template class KRDisplayIsoFeature<KRIsoSurfaceParameters, KRIsoSurfaceAttributes>;

class KRDisplayIsoSurface : public KRDisplayIsoFeature<KRIsoSurfaceParameters, KRIsoSurfaceAttributes>
{
public:
    KRDisplayIsoSurface();
    ~KRDisplayIsoSurface() override;
};
