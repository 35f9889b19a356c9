/*
 * Binds the generic feature list to each feature kind by pairing a display type with the parameter
 * array it is synchronised against; the classes add no members, so matching by id, creating and
 * deleting objects all come from the base template and have to be changed there.
 */
#pragma once

// The four keyed display-object lists of a frame.

#include "DataModel/KROCutPlaneParameters.h"
#include "DataModel/KROCutSurfaceParameters.h"
#include "FeatureDisplay/KRODisplayCutPlane.h"
#include "FeatureDisplay/KRODisplayCutSurface.h"
#include "FeatureDisplay/KRODisplayFeaturePtrArray.h"
#include "FeatureDisplay/KRODisplayIsoSurface.h"
#include "FeatureDisplay/KRODisplayIsoVolume.h"
#include "DataModel/KROIsoSurfaceParameters.h"
#include "DataModel/KROIsoVolumeParameters.h"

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
