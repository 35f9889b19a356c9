#pragma once

// KRClippingData: the clip planes of the display model and the two shared
// objects through which every clipped render part sees them: the clipping
// uniform set of shader effects and the fixed-function clip-plane state.
// All effects reference the same two objects, so changing the planes costs
// one update here and rebuilds no effect. The planes come from the clipping
// cutting planes of the frame last brought up to date (stored here) and from
// the view about to render.

#include "zvlRef.h"

namespace zvl {
class Camera;
class CameraDependentObject;
class ClipPlaneSet;
class ClippingUniformSetController;
class RenderStateClipPlanes_FF;
class UniformSet;
} // namespace zvl

class KRClippingData
{
public:
    enum UpdateOperation
    {
        // The view planes alone, with the view set's must-be-behind-all.
        VIEW_PLANES_ONLY = 0,
        // The stored cutting-plane planes (with their setting), then the view planes.
        CUTTING_AND_VIEW_PLANES = 1
    };

    KRClippingData();
    ~KRClippingData();
    KRClippingData(const KRClippingData&) = delete;
    KRClippingData& operator=(const KRClippingData&) = delete;

    // Replaces the stored planes and setting; the shared objects change at
    // the next update.
    void storeCuttingPlaneClipPlanes(const zvl::ClipPlaneSet& clipPlanes);
    const zvl::ClipPlaneSet& storedCuttingPlaneClipPlanes() const;
    // More than one stored plane and must-be-behind-all: a bounded cut-out.
    bool isStoredCuttingPlaneClippingBounded() const;

    void updateWithViewClipping(UpdateOperation operation, const zvl::ClipPlaneSet& viewPlanes);
    void updateWithNoViewClipping();

    void applyCameraTransformationToUniforms(const zvl::Camera& camera);
    zvl::CameraDependentObject* cameraDependentClippingUniformUpdater();
    zvl::UniformSet* sharedUniformSet();
    zvl::RenderStateClipPlanes_FF* sharedRenderStateClipPlanes_FF();
    const zvl::ClippingUniformSetController* uniformController() const;

private:
    zvl::ref<zvl::ClipPlaneSet> m_storedCuttingPlaneClipPlanes;
    zvl::ref<zvl::ClippingUniformSetController> m_uniformController;
    zvl::ref<zvl::RenderStateClipPlanes_FF> m_renderStateClipPlanes_FF;
    zvl::ref<zvl::CameraDependentObject> m_cameraDependentUpdater;
};
