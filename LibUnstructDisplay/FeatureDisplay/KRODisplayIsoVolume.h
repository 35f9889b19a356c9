#pragma once

// KRDisplayIsoVolume: an isovolume as computed for one frame: the parameters
// it was computed with, the volume of every part and the render parts built
// from them (volumes, volume lines and vectors, then the meshes); the
// volumes may carry a projected texture image.

#include "FeatureDisplay/KRODisplayIsoFeature.h"
#include "Features/KROIsoVolumeAttributes.h"
#include "DataModel/KROIsoVolumeParameters.h"

extern template class KRDisplayIsoFeature<KRIsoVolumeParameters, KRIsoVolumeAttributes>;

class KRDisplayIsoVolume : public KRDisplayIsoFeature<KRIsoVolumeParameters, KRIsoVolumeAttributes>
{
public:
    KRDisplayIsoVolume();
    ~KRDisplayIsoVolume() override;
};
