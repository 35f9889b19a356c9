#pragma once

// KRDisplayIsoVolume: an isovolume as computed for one frame: the parameters
// it was computed with, the volume of every part and the render parts built
// from them (the volumes, then the meshes).

#include "KRODisplayFeatureResults.h"
#include "KROIsoVolumeParameters.h"

class KRDisplayIsoVolume : public KRDisplayFeatureResults<KRIsoVolumeParameters>
{
public:
    KRDisplayIsoVolume();
    ~KRDisplayIsoVolume() override;

    // Deletes the results; the parts of the last build stay until the next.
    void ClearAll() { DeleteResults(); }
};
