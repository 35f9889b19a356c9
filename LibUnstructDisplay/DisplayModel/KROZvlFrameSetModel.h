#pragma once

// KRZvlFrameSetModel: the scene model a view draws for a frame set. It shows
// one frame at a time and holds no render data: every question about parts,
// hits or boxes is answered by the shown frame's render model and particle
// trace model, which the frame rebuilds for it. A frame index naming no
// existing frame shows nothing.

#include "zvlModel.h"
#include "zvlRef.h"

class KRFrame;
class KRFrameSet;
namespace zvl {
class ModelBasicList;
class Transform;
} // namespace zvl

class KRZvlFrameSetModel : public zvl::Model
{
public:
    // Holds the frame set (asserted) alive.
    explicit KRZvlFrameSetModel(KRFrameSet* pFrameSet);
    ~KRZvlFrameSetModel() override;
    KRZvlFrameSetModel(const KRZvlFrameSetModel&) = delete;
    KRZvlFrameSetModel& operator=(const KRZvlFrameSetModel&) = delete;

    // Kept also when out of range. For an existing frame the mode-shape
    // uniforms take the frame's factor; with a model transform set on the
    // frame set, the transform's children become the shown frame's parts.
    void setFrameIndex(int iFrameIndex);
    int frameIndex() const { return m_iFrameIndex; }
    // The largest double: the end of each trace's time range.
    void setParticleTraceTime(double fTime) { m_fParticleTraceTime = fTime; }
    double particleTraceTime() const { return m_fParticleTraceTime; }

    // "FrameSet: " and the frame set's id.
    std::string name() const override;
    void findVisibleParts(zvl::PartRenderHintCollection* pHints, const zvl::Camera& camera,
                          const zvl::CullSettings& cullSettings, unsigned int enableMask) override;
    void allParts(zvl::Collection<zvl::Part>* pParts) override;
    void updateBoundingBoxesRecursive() override;
    // The frame set's box over all frames with mirror copies, whichever
    // frame is shown.
    zvl::BoundingBox boundingBox() const override;
    // The render model's hits; particle traces are not hit.
    bool rayIntersect(const zvl::RayIntersectSpec& spec, zvl::HitItemCollection* pHitItems) override;

protected:
    // Gives every part of the list without a transform a new one, and makes
    // each part's transform a child of the given transform.
    void addPartsToTransformTree(zvl::Transform* pTransform, zvl::ModelBasicList* pModel);

private:
    // The shown frame, or null when the index names no existing frame.
    KRFrame* ShownFrame() const;

    zvl::ref<KRFrameSet> m_frameSet;
    int m_iFrameIndex;
    double m_fParticleTraceTime;
};
