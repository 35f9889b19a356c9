#include "KROSurfacePathQuery.h"

#include "KRODisplayCutPlane.h"
#include "KRODisplayIsoSurface.h"
#include "KRODisplayIsoVolume.h"
#include "KROFeatureExtractionResult.h"
#include "KROFrame.h"
#include "KROZvlPartSourceInfo.h"

#include "zvlAssert.h"

namespace
{
// Feature indices come from picked items of the host: checked against the
// frame's lists before the frame's accessors are asked.
template <class FeatureT>
KRFeatureExtractionResult* KRSurfacePathFeatureResult(const FeatureT* pFeature, int iResultIndex)
{
    if (!pFeature || iResultIndex < 0 || iResultIndex >= pFeature->GetNumFeatureExtractionResults())
        return nullptr;
    return const_cast<KRFeatureExtractionResult*>(pFeature->GetFeatureExtractionResults(iResultIndex));
}

template <class FeatureT>
int KRSurfacePathFeatureResultCount(const FeatureT* pFeature)
{
    return pFeature ? pFeature->GetNumFeatureExtractionResults() : 0;
}
} // namespace

int KRSurfacePathQuery::featureExtractionResultCount(const KRFrame* pFrame, unsigned char ubPartType,
                                                     int iFeatureIndex) const
{
    if (!pFrame)
        return 0;
    switch (ubPartType)
    {
    case KR_ISO_SURFACE:
        ZVL_ASSERT(iFeatureIndex >= 0 && iFeatureIndex < pFrame->GetNumIsoSurfaces());
        if (iFeatureIndex < 0 || iFeatureIndex >= pFrame->GetNumIsoSurfaces())
            return 0;
        return KRSurfacePathFeatureResultCount(pFrame->GetIsoSurface(iFeatureIndex));
    case KR_CUTPLANE:
        ZVL_ASSERT(iFeatureIndex >= 0 && iFeatureIndex < pFrame->GetNumCutPlanes());
        if (iFeatureIndex < 0 || iFeatureIndex >= pFrame->GetNumCutPlanes())
            return 0;
        return KRSurfacePathFeatureResultCount(pFrame->GetCutPlane(iFeatureIndex));
    case KR_ISO_VOLUME:
        ZVL_ASSERT(iFeatureIndex >= 0 && iFeatureIndex < pFrame->GetNumIsoVolumes());
        if (iFeatureIndex < 0 || iFeatureIndex >= pFrame->GetNumIsoVolumes())
            return 0;
        return KRSurfacePathFeatureResultCount(pFrame->GetIsoVolume(iFeatureIndex));
    default:
        ZVL_FAIL_MSG("Unhandled entity type");
        return -1;
    }
}

KRFeatureExtractionResult* KRSurfacePathQuery::featureExtractionResult(const KRFrame* pFrame, unsigned char ubPartType,
                                                                       int iFeatureIndex, int iResultIndex)
{
    if (!pFrame)
        return nullptr;
    switch (ubPartType)
    {
    case KR_ISO_SURFACE:
        ZVL_ASSERT(iFeatureIndex >= 0 && iFeatureIndex < pFrame->GetNumIsoSurfaces());
        if (iFeatureIndex < 0 || iFeatureIndex >= pFrame->GetNumIsoSurfaces())
            return nullptr;
        return KRSurfacePathFeatureResult(pFrame->GetIsoSurface(iFeatureIndex), iResultIndex);
    case KR_CUTPLANE:
        ZVL_ASSERT(iFeatureIndex >= 0 && iFeatureIndex < pFrame->GetNumCutPlanes());
        if (iFeatureIndex < 0 || iFeatureIndex >= pFrame->GetNumCutPlanes())
            return nullptr;
        return KRSurfacePathFeatureResult(pFrame->GetCutPlane(iFeatureIndex), iResultIndex);
    case KR_ISO_VOLUME:
        ZVL_ASSERT(iFeatureIndex >= 0 && iFeatureIndex < pFrame->GetNumIsoVolumes());
        if (iFeatureIndex < 0 || iFeatureIndex >= pFrame->GetNumIsoVolumes())
            return nullptr;
        return KRSurfacePathFeatureResult(pFrame->GetIsoVolume(iFeatureIndex), iResultIndex);
    default:
        ZVL_FAIL_MSG("Unhandled entity type");
        return nullptr;
    }
}
