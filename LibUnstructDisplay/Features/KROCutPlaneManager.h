#pragma once

// KRCutPlaneManager: the cutting planes of a frame set (the common part in
// KROFeatureManagerBase.h). Beyond the common part it decides clipping: a
// cutting plane whose attributes have clipping on hides what lies strictly
// behind it, and it restricts pick rays to what the clipping planes leave
// visible.

#include "Features/KROCutPlaneAttributes.h"
#include "DataModel/KROCutPlaneParameters.h"
#include "Features/KROFeatureManagerBase.h"
#include "Features/KROStoredFeatureManager.h"
#include "Database/KROStoredFeatureRegistry.h"
#include "Foundation/KROVector.h"

namespace zvl {
class Ray;
} // namespace zvl

using KRCutPlaneManagerBase =
    KRFeatureManagerBase<KRCutPlaneParameters, KRCutPlaneParametersPtrArray,
                         KRCutPlaneAttributes, KRCutPlaneAttributesPtrArray>;

// Readers register the cutting planes that a file stores here (KRStoredCutPlaneRegistry).
class KRCutPlaneManager final : public KRStoredFeatureManager<KRCutPlaneManagerBase, KRStoredCutPlaneRegistry>
{
public:
    KRCutPlaneManager();
    ~KRCutPlaneManager() override;

    using KRStoredFeatureManager::Add;
    // Shares the caller's records: an unset id (negative) becomes the next
    // free one; a set id is used as it is. The active feature stays.
    int Add(KRCutPlaneParameters* pParameters, KRCutPlaneAttributes* pAttributes)
    {
        return AddRecords(pParameters, pAttributes);
    }
    int GetNumPlanes() const override { return GetCount(); }

    void SetPos(int iIndex, const KRVector& pos);
    KRVector GetPos(int iIndex) const;
    void SetNormal(int iIndex, const KRVector& normal);
    KRVector GetNormal(int iIndex) const;

    // Mapped scalars and contour-lines results, each once, in order of first
    // appearance; the count.
    int GetAllReferencedScalarIDs(KRResultIDArray* paIDs) const;

    // Set: a point is clipped only when it lies behind every clipping plane;
    // clear: behind any one. Changes no version.
    bool GetMustBeBehindAllCuttingPlanesToClip() const { return m_bMustBeBehindAll; }
    void SetMustBeBehindAllCuttingPlanesToClip(bool bMustBeBehindAll) { m_bMustBeBehindAll = bMustBeBehindAll; }

    bool IsClippingEnabled() const;
    // Strictly behind at least one clipping plane other than the one with
    // iSkipID (-1 skips none), each moved by its matrix of the frame when it
    // has one. The must-be-behind-all flag is not consulted here.
    bool IsPointClipped(int iFrameIndex, const KRVector& point, int iSkipID) const;

    // Restricts the ray to the part of space the clipping planes leave
    // visible (intersected with a filter it already carries).
    void UpdateRayDistanceFilterForGeneralPicking(int iFrameIndex, zvl::Ray* pRay) const;
    // For picking on the surface of the plane with iPickedPlaneID: with the
    // flag clear, points in front of every other clipping plane pass; with
    // it set, points behind every other clipping plane.
    void UpdateRayDistanceFilterForCuttingPlanePicking(int iFrameIndex, int iPickedPlaneID, zvl::Ray* pRay) const;

    // The plane's point and normal, moved by its matrix of the frame.
    void GetPlaneOfFrame(const KRCutPlaneParameters& parameters, int iFrameIndex, KRVector* pPoint,
                         KRVector* pNormal) const;

private:
    void RestrictRayToClippingPlanes(int iFrameIndex, int iSkipID, bool bNegateNormals, bool bMustBeBehindAll,
                                     zvl::Ray* pRay) const;

    bool m_bMustBeBehindAll;
};
