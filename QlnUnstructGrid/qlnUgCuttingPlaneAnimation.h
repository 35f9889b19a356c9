#pragma once

// A sweep of one of a model's cutting planes: generateAnimation replaces the
// model's frames after the first by copies of frame 0 that show the plane
// moved step by step along its normal, and no other cutting plane; the host
// plays them through the model's current frame index. The model must have
// been updated once. The object keeps the model alive.

#include "qlnPimplPointerHolder.h"

#include <cstddef>

namespace qln {
namespace ug {

class CuttingPlaneAnimationPrivate;
class UnstructGridModel;

class CuttingPlaneAnimation
{
public:
    // 30 frames, each moving the plane by the model's diagonal / 30.
    CuttingPlaneAnimation(UnstructGridModel* model, size_t cuttingPlaneIndex);
    ~CuttingPlaneAnimation();

    void setFrameCount(size_t frameCount);
    // Negative moves against the normal; 0 keeps the plane in place.
    void setPerFrameDistance(double distance);
    void generateAnimation();

    qln::internal::PimplPointerHolder<CuttingPlaneAnimationPrivate> m_pimpl;

private:
    CuttingPlaneAnimation(const CuttingPlaneAnimation&) = delete;
    CuttingPlaneAnimation& operator=(const CuttingPlaneAnimation&) = delete;
};

} // namespace ug
} // namespace qln
