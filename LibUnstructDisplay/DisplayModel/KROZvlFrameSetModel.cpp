/*
 * Presents one frame of a frame set as a scene model by passing scene queries on to the render
 * models of the shown frame. setFrameIndex drives it: it stores the index, brings the frame's
 * features up to date, hands the frame's factor to the mode-shape uniforms and refills the frame
 * set's model transform. The queries keep no frame pointer but look the frame up through
 * ShownFrame on each call, so an index that names no frame leaves their output untouched. The
 * bounding box comes from the frame set itself.
 */
#include "DisplayModel/KROZvlFrameSetModel.h"

#include "Foundation/KROBoundingBox.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlTransform.h"
#include "zvlUniformFloat.h"

#include <cfloat>
#include <cmath>
#include <string>

KRZvlFrameSetModel::KRZvlFrameSetModel(KRFrameSet* pFrameSet)
    : m_frameSet(pFrameSet), m_iFrameIndex(0), m_fParticleTraceTime(DBL_MAX)
{
    ZVL_ASSERT(pFrameSet);
}

KRZvlFrameSetModel::~KRZvlFrameSetModel() = default;

KRFrame* KRZvlFrameSetModel::ShownFrame() const
{
    // With 3 frames the indices 0 to 2 pass, while -1 and 3 give null. The callers test for null,
    // since GetFrame is asked only for an index inside the range.
    if (m_frameSet.isNull() || m_iFrameIndex < 0 || m_iFrameIndex >= m_frameSet->GetNumFrames())
        return nullptr;
    return m_frameSet->GetFrame(m_iFrameIndex);
}

void KRZvlFrameSetModel::setFrameIndex(int iFrameIndex)
{
    m_iFrameIndex = iFrameIndex;
    if (m_frameSet.isNull())
        return;
    // Showing a frame is when its features catch up with their parameters.
    if (iFrameIndex >= 0 && iFrameIndex < m_frameSet->GetNumFrames())
        m_frameSet->UpdateCutIsoParticle(iFrameIndex);
    KRFrame* pFrame = ShownFrame();
    zvl::UniformFloat* pFactor = m_frameSet->GetModeShapeUniform();
    if (pFrame && pFactor)
    {
        const float fFactor = pFrame->GetModeShapeInterpolationFactor();
        pFactor->set(fFactor);
        zvl::UniformFloat* pScalarFactor = m_frameSet->GetModeShapeScalarUniform();
        ZVL_ASSERT(pScalarFactor);
        const KRFrameGenerator* pGenerator = m_frameSet->GetGenerator();
        // A factor of -0.5 reaches the first uniform unchanged and this one as 0.5. With scalar
        // interpolation off nothing is written here, so the scalar uniform keeps the value it had.
        if (pScalarFactor && pGenerator && pGenerator->GetModeShapeInterpolateScalars())
            pScalarFactor->set(std::fabs(fFactor));
    }
    zvl::Transform* pModelTransform = m_frameSet->GetModelTransform();
    if (pModelTransform)
    {
        // Done even when no frame is shown; otherwise the parts of the frame shown before would
        // stay in the tree.
        pModelTransform->removeAllChildren();
        if (pFrame)
        {
            addPartsToTransformTree(pModelTransform, pFrame->GetZvlModel());
            addPartsToTransformTree(pModelTransform, pFrame->GetParticleTraceZvlModel(m_fParticleTraceTime));
        }
    }
}

void KRZvlFrameSetModel::addPartsToTransformTree(zvl::Transform* pTransform, zvl::ModelBasicList* pModel)
{
    ZVL_ASSERT_RETURN(pTransform && pModel, );
    for (size_t i = 0; i < pModel->partCount(); ++i)
    {
        zvl::Part* pPart = pModel->part(i);
        // The tree holds transforms, not parts, so a part without one needs its own before it can
        // be added. The part keeps the new transform, and a later call finds and reuses it.
        if (!pPart->transform())
            pPart->setTransform(zvl::ref<zvl::Transform>(new zvl::Transform).p());
        pTransform->addChild(pPart->transform());
    }
}

std::string KRZvlFrameSetModel::name() const
{
    return "FrameSet: " + std::to_string(m_frameSet.notNull() ? m_frameSet->GetID() : 0);
}

void KRZvlFrameSetModel::findVisibleParts(zvl::PartRenderHintCollection* pHints, const zvl::Camera& camera,
                                          const zvl::CullSettings& cullSettings, unsigned int enableMask)
{
    KRFrame* pFrame = ShownFrame();
    if (!pFrame)
        return;
    pFrame->GetZvlModel()->findVisibleParts(pHints, camera, cullSettings, enableMask);
    pFrame->GetParticleTraceZvlModel(m_fParticleTraceTime)->findVisibleParts(pHints, camera, cullSettings, enableMask);
}

void KRZvlFrameSetModel::allParts(zvl::Collection<zvl::Part>* pParts)
{
    KRFrame* pFrame = ShownFrame();
    if (!pFrame)
        return;
    pFrame->GetZvlModel()->allParts(pParts);
    pFrame->GetParticleTraceZvlModel(m_fParticleTraceTime)->allParts(pParts);
}

void KRZvlFrameSetModel::updateBoundingBoxesRecursive()
{
    KRFrame* pFrame = ShownFrame();
    if (!pFrame)
        return;
    pFrame->GetZvlModel()->updateBoundingBoxesRecursive();
    pFrame->GetParticleTraceZvlModel(m_fParticleTraceTime)->updateBoundingBoxesRecursive();
}

zvl::BoundingBox KRZvlFrameSetModel::boundingBox() const
{
    // An empty frame set gives the empty box, not the zero box.
    KRBox box;
    box.Reset();
    if (m_frameSet.notNull())
        m_frameSet->GetBoundingBox(&box, false, true, true);
    return KRZvlConvertApi::toBoundingBox(box);
}

bool KRZvlFrameSetModel::rayIntersect(const zvl::RayIntersectSpec& spec, zvl::HitItemCollection* pHitItems)
{
    KRFrame* pFrame = ShownFrame();
    if (!pFrame)
        return false;
    return pFrame->GetZvlModel()->rayIntersect(spec, pHitItems);
}
