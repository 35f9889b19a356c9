// Picking of one frame of the set: the request's ray comes into the frame
// set's model space (the inverse of the model transform), the frame picks,
// and its items go back out into world space with the frame's index.

#include "KROFrameSet.h"

#include "KROFrame.h"
#include "KROMatrix4.h"
#include "KRORaySpecification.h"
#include "KROSelection.h"
#include "KROZvlConvertApi.h"
#include "zvlAssert.h"
#include "zvlTransform.h"

namespace {

bool FrameSetPickFrame(const KRFrameSet& frameSet, const zvl::Transform* pModelTransform,
                       const KRRaySpecification& spec, int iFrameIndex, KRPickResult* pPickResult, bool bAllHits)
{
    ZVL_ASSERT_RETURN(iFrameIndex >= 0 && iFrameIndex < frameSet.GetNumFrames(), false);
    ZVL_ASSERT_RETURN(pPickResult, false);
    pPickResult->DeleteAll();
    const KRFrame* pFrame = frameSet.GetFrame(iFrameIndex);
    if (!pFrame)
        return false;
    KRRaySpecification local(spec);
    // Ignoring explicit view clipping frees the nearest pick from the ray's
    // distance filter; picking every hit keeps it.
    if (!bAllHits && frameSet.IsExplicitViewClippingIgnored())
        local.m_ray.setDistanceFilter(nullptr);
    const zvl::Mat4d* pWorld = pModelTransform ? &pModelTransform->worldTransform() : nullptr;
    if (pWorld)
        local.m_ray.transform(pWorld->getInverted());
    const bool bHit = bAllHits ? pFrame->PickReturnAll(local, pPickResult) : pFrame->Pick(local, pPickResult);
    pPickResult->SetFrameIndex(iFrameIndex);
    if (pWorld)
    {
        const KRMatrix4 world = KRZvlConvertApi::toKRMatrix4(*pWorld);
        for (int i = 0; i < pPickResult->GetNumItems(); ++i)
            pPickResult->GetItem(i)->intersectionPoint.TransformPoint(world);
    }
    return bHit;
}

} // namespace

bool KRFrameSet::Pick(const KRRaySpecification& spec, int iFrameIndex, KRPickResult* pPickResult) const
{
    return FrameSetPickFrame(*this, m_modelTransform.p(), spec, iFrameIndex, pPickResult, false);
}

bool KRFrameSet::PickReturnAll(const KRRaySpecification& spec, int iFrameIndex, KRPickResult* pPickResult) const
{
    return FrameSetPickFrame(*this, m_modelTransform.p(), spec, iFrameIndex, pPickResult, true);
}
