// The animation clones frame 0 once per further frame (the clones share the
// base frame's state and parts) and has each clone compute only the moved
// copy of the plane. The copy carries the plane's id and the base version, so
// the clone's regular feature update finds it current and adds the model's
// other planes next to it; a later change of the plane changes its version,
// and each frame then computes it again where it is set.

#include "qlnUgCuttingPlaneAnimation.h"

#include "qlnUgCheck_p.h"
#include "qlnUgCuttingPlane.h"
#include "qlnUgUnstructGridModel.h"

#include "DataModel/KROCutPlaneParameters.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameSet.h"
#include "Features/KROCutPlaneManager.h"

#include "qlnPtrRef.h"

namespace qln {
namespace ug {

class CuttingPlaneAnimationPrivate
{
public:
    qln::PtrRef<UnstructGridModel> m_model;
    size_t m_cuttingPlaneIndex = 0;
    size_t m_frameCount = 30;
    double m_perFrameDistance = 0.0;
};

CuttingPlaneAnimation::CuttingPlaneAnimation(UnstructGridModel* model, size_t cuttingPlaneIndex)
    : m_pimpl(new CuttingPlaneAnimationPrivate)
{
    if (!QLNUG_CHECK(model, "The model parameter cannot be NULL")) return;
    QLNUG_CHECK_AS(cuttingPlaneIndex < model->cuttingPlaneCount(), "cuttingPlaneIndex < model->cuttingPlaneCount()",
                   "Illegal cutting plane index");
    m_pimpl->m_model = model;
    m_pimpl->m_cuttingPlaneIndex = cuttingPlaneIndex;
    const qln::BoundingBox box = model->boundingBox();
    m_pimpl->m_perFrameDistance = box.isValid() ? box.extent().length() / 30.0 : 0.0;
    const CuttingPlane* cp = cuttingPlaneIndex < model->cuttingPlaneCount() ? model->cuttingPlane(cuttingPlaneIndex) : nullptr;
    QLNUG_CHECK(cp, nullptr);
}

CuttingPlaneAnimation::~CuttingPlaneAnimation() = default;

void CuttingPlaneAnimation::setFrameCount(size_t frameCount)
{
    if (QLNUG_CHECK(frameCount > 0, "Frame count cannot be 0")) m_pimpl->m_frameCount = frameCount;
}

void CuttingPlaneAnimation::setPerFrameDistance(double distance) { m_pimpl->m_perFrameDistance = distance; }

void CuttingPlaneAnimation::generateAnimation()
{
    if (m_pimpl->m_model.isNull()) return;
    KRFrameSet* frameSet = m_pimpl->m_model->internal_krFrameSet();
    KRFrame* pBaseFrame = frameSet->GetNumFrames() > 0 ? frameSet->GetFrame(0) : nullptr;
    if (!QLNUG_CHECK(pBaseFrame, nullptr)) return;
    KRCutPlaneManager* manager = frameSet->GetCutPlaneManager();
    const int index = static_cast<int>(m_pimpl->m_cuttingPlaneIndex);
    const KRCutPlaneParameters* pBaseParams =
        index < manager->GetNumPlanes() ? manager->GetParameters(index) : nullptr;
    if (!QLNUG_CHECK(pBaseParams, nullptr)) return;

    KRVector point = pBaseParams->GetPos();
    KRVector step = pBaseParams->GetNormal();
    if (!step.Normalize()) step = KRVector(0, 0, 0);
    step *= m_pimpl->m_perFrameDistance;

    const int frameCount = static_cast<int>(m_pimpl->m_frameCount);
    static_cast<void>(frameSet->SetNumFrames(frameCount));
    for (int i = 1; i < frameCount; ++i)
    {
        KRFrame* clone = pBaseFrame->Clone();
        KRCutPlaneParameters* moved = new KRCutPlaneParameters(*pBaseParams);
        zvl::ref<KRCutPlaneParameters> holder(moved);
        point += step;
        moved->SetPos(point);
        moved->SetVersion(pBaseParams->GetVersion());
        frameSet->SetFrame(i, clone);
        KRCutPlaneParametersPtrArray only;
        only.Add(moved);
        static_cast<void>(clone->UpdateCutPlanes(only, true, nullptr));
    }
}

} // namespace ug
} // namespace qln
