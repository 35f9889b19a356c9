#pragma once

// The four keyed display-object lists of a frame.

#include "KROCutPlaneParameters.h"
#include "KROCutSurfaceParameters.h"
#include "KRODisplayCutPlane.h"
#include "KRODisplayCutSurface.h"
#include "KRODisplayFeaturePtrArray.h"
#include "KRODisplayIsoSurface.h"
#include "KRODisplayIsoVolume.h"
#include "KROIsoSurfaceParameters.h"
#include "KROIsoVolumeParameters.h"

class KRDisplayCutPlanePtrArray : public KRDisplayFeaturePtrArray<KRDisplayCutPlane, KRCutPlaneParametersPtrArray>
{
};
class KRDisplayCutSurfacePtrArray
    : public KRDisplayFeaturePtrArray<KRDisplayCutSurface, KRCutSurfaceParametersPtrArray>
{
};
class KRDisplayIsoSurfacePtrArray
    : public KRDisplayFeaturePtrArray<KRDisplayIsoSurface, KRIsoSurfaceParametersPtrArray>
{
};
class KRDisplayIsoVolumePtrArray : public KRDisplayFeaturePtrArray<KRDisplayIsoVolume, KRIsoVolumeParametersPtrArray>
{
};
