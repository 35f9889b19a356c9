#pragma once

// KRDisplayIsoSurface: an isosurface as computed for one frame: the
// parameters it was computed with, the surface of every part and the render
// parts built from them (the surfaces, then the meshes).

#include "KRODisplayFeatureResults.h"
#include "KROIsoSurfaceParameters.h"

class KRDisplayIsoSurface : public KRDisplayFeatureResults<KRIsoSurfaceParameters>
{
public:
    KRDisplayIsoSurface();
    ~KRDisplayIsoSurface() override;

    // Deletes the results; the parts of the last build stay until the next.
    void ClearAll() { DeleteResults(); }
};
