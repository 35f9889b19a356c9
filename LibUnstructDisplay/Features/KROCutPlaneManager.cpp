/*
 * Decides what the clipping planes hide, for single points and for pick rays. Both paths walk the
 * parallel parameter and attribute lists, ignore planes without clipping and place the others with
 * GetPlaneOfFrame. Points are tested against one plane after another, while a ray is restricted by
 * the whole set at once.
 */
#include "Features/KROCutPlaneManager.h"

#include "Foundation/KROMatrix4.h"
#include "Foundation/KROPlane.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlPlane.h"
#include "zvlRay.h"
#include "zvlRayClipping.h"

#include <vector>

KRCutPlaneManager::KRCutPlaneManager() : m_bMustBeBehindAll(false) {}

KRCutPlaneManager::~KRCutPlaneManager() = default;

// Unlike in the range setters of the base, -1 does not mean all planes here: an invalid index
// asserts and changes nothing.
void KRCutPlaneManager::SetPos(int iIndex, const KRVector& pos)
{
    if (KRCutPlaneParameters* pParameters = GetParameters(iIndex))
        pParameters->SetPos(pos);
}

KRVector KRCutPlaneManager::GetPos(int iIndex) const
{
    const KRCutPlaneParameters* pParameters = GetParameters(iIndex);
    return pParameters ? pParameters->GetPos() : KRVector(0.0, 0.0, 0.0);
}

void KRCutPlaneManager::SetNormal(int iIndex, const KRVector& normal)
{
    if (KRCutPlaneParameters* pParameters = GetParameters(iIndex))
        pParameters->SetNormal(normal);
}

// An invalid index gives the zero vector, which has no direction, so it cannot define a plane.
KRVector KRCutPlaneManager::GetNormal(int iIndex) const
{
    const KRCutPlaneParameters* pParameters = GetParameters(iIndex);
    return pParameters ? pParameters->GetNormal() : KRVector(0.0, 0.0, 0.0);
}

// Each plane offers its mapped scalar before its contour result, and negative result ids are
// dropped. Plane 0 with 4 and 7, then plane 1 with 7 and none, gives 4, 7 and the count 2.
int KRCutPlaneManager::GetAllReferencedScalarIDs(KRResultIDArray* paIDs) const
{
    return CollectReferencedIDs(paIDs, [](const KRCutPlaneParameters& record, auto& add) {
        add(record.GetMapScalarID());
        add(record.GetContourLinesID());
    });
}

bool KRCutPlaneManager::IsClippingEnabled() const
{
    for (int i = 0; i < m_apAttributes.GetSize(); ++i)
    {
        const KRCutPlaneAttributes* pAttributes = m_apAttributes.GetAt(i);
        if (pAttributes && pAttributes->GetUseClipping())
            return true;
    }
    return false;
}

void KRCutPlaneManager::GetPlaneOfFrame(const KRCutPlaneParameters& parameters, int iFrameIndex, KRVector* pPoint,
                                        KRVector* pNormal) const
{
    *pPoint = parameters.GetPos();
    *pNormal = parameters.GetNormal();
    const KRMatrix4Array& aMatrices = parameters.GetPerFrameTransformationMatrices();
    // With three matrices, frames 0 to 2 move the plane; frame 3 or -1 keeps it as stored.
    if (iFrameIndex >= 0 && iFrameIndex < aMatrices.GetNumItems())
    {
        const KRMatrix4 m = aMatrices.Get(iFrameIndex);
        pPoint->TransformPoint(m);
        pNormal->TransformVector(m);
    }
}

bool KRCutPlaneManager::IsPointClipped(int iFrameIndex, const KRVector& point, int iSkipID) const
{
    const int nPlanes = GetCount();
    for (int i = 0; i < nPlanes; ++i)
    {
        const KRCutPlaneAttributes* pAttributes = m_apAttributes.GetAt(i);
        const KRCutPlaneParameters* pParameters = m_apParameters.GetAt(i);
        ZVL_ASSERT(pAttributes && pParameters);
        if (!pAttributes || !pParameters || !pAttributes->GetUseClipping())
            continue;
        // Matched by id because indexes shift on removal. Testing for -1 first keeps a record
        // whose own id is -1 from being skipped.
        if (iSkipID != -1 && pParameters->GetID() == iSkipID)
            continue;
        KRVector planePoint;
        KRVector normal;
        GetPlaneOfFrame(*pParameters, iFrameIndex, &planePoint, &normal);
        KRPlane plane;
        plane.SetFromPointAndNormal(planePoint, normal);
        // With a plane at z = 2 and normal +z, a point at z = 1 is clipped, while one at z = 2
        // lies on the plane and stays.
        if (plane.GetDistanceSignOnly(point) < 0.0)
            return true;
    }
    return false;
}

void KRCutPlaneManager::RestrictRayToClippingPlanes(int iFrameIndex, int iSkipID, bool bNegateNormals,
                                                    bool bMustBeBehindAll, zvl::Ray* pRay) const
{
    ZVL_ASSERT_RETURN(pRay, );
    std::vector<zvl::Plane> planes;
    const int nPlanes = GetCount();
    for (int i = 0; i < nPlanes; ++i)
    {
        const KRCutPlaneAttributes* pAttributes = m_apAttributes.GetAt(i);
        const KRCutPlaneParameters* pParameters = m_apParameters.GetAt(i);
        ZVL_ASSERT(pAttributes && pParameters);
        if (!pAttributes || !pParameters || !pAttributes->GetUseClipping())
            continue;
        if (iSkipID != -1 && pParameters->GetID() == iSkipID)
            continue;
        KRVector planePoint;
        KRVector normal;
        GetPlaneOfFrame(*pParameters, iFrameIndex, &planePoint, &normal);
        // Flipping the normal swaps the hidden side: a plane at z = 2 facing +z hides what is
        // below 2, and flipped it hides what is above.
        if (bNegateNormals)
            normal *= -1.0;
        planes.push_back(
            zvl::Plane::fromPointAndNormal(KRZvlConvertApi::toVec3d(planePoint), KRZvlConvertApi::toVec3d(normal)));
    }
    zvl::RayClipping::restrictRayToVisibleRanges(planes, bMustBeBehindAll, pRay);
}

void KRCutPlaneManager::UpdateRayDistanceFilterForGeneralPicking(int iFrameIndex, zvl::Ray* pRay) const
{
    RestrictRayToClippingPlanes(iFrameIndex, -1, false, m_bMustBeBehindAll, pRay);
}

void KRCutPlaneManager::UpdateRayDistanceFilterForCuttingPlanePicking(int iFrameIndex, int iPickedPlaneID,
                                                                      zvl::Ray* pRay) const
{
    // A negative id is refused because -1 would skip no plane, and the picked plane would then
    // restrict picking on its own surface.
    ZVL_ASSERT_RETURN(iPickedPlaneID >= 0, );
    // Behind every other plane is in front of every negated one.
    RestrictRayToClippingPlanes(iFrameIndex, iPickedPlaneID, m_bMustBeBehindAll, false, pRay);
}
