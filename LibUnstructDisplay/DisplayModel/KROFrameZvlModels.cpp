// The two part lists a view draws for a frame. They are rebuilt on every
// request from render parts that the display parts, the part optimizer and
// the feature objects made and keep: only the lists, the mirror copies and
// their transforms are new each time, so a request costs in proportion to
// the number of render parts, not to their geometry.

#include "DisplayModel/KROFrame.h"

#include "FeatureDisplay/KRODisplayFeatureLists.h"
#include "FeatureDisplay/KRODisplayParticleTrace.h"
#include "FeatureDisplay/KRODisplayParticleTracePtrArray.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayModel/KROMirrorHandler.h"
#include "DisplayParts/KROPart.h"
#include "zvlAssert.h"
#include "zvlPart.h"

namespace {

// Appends the mirror copies of every part the list holds now, when the
// frame set mirrors.
void KRFrameAppendZvlMirrorCopies(const KRFrameSet& frameSet, zvl::ModelBasicList* pModel)
{
    const KRMirrorHandler* pMirror = frameSet.GetMirrorHandler();
    ZVL_ASSERT_RETURN(pMirror, );
    if (!pMirror->IsEnabled())
        return;
    zvl::Collection<zvl::Part> parts;
    pModel->allParts(&parts);
    KRFrame::BuildMirrorZvlModel(*pMirror, &parts, pModel);
}

} // namespace

zvl::ModelBasicList* KRFrame::GetZvlModel()
{
    zvl::ModelBasicList* pModel = m_zvlModel.p();
    pModel->removeAllParts();
    // The part attributes, the optimizer switch and the mirror handler are
    // the frame set's: a frame outside one has nothing to show.
    ZVL_ASSERT_MSG(m_pParent, "A frame's render model needs its frame set");
    if (m_pParent)
    {
        // The list was just emptied, so appending to it directly gives the
        // same order as collecting the parts first.
        for (int i = 0; i < m_apParts.GetSize(); ++i)
        {
            const KRPart* pPart = m_apParts[i];
            ZVL_ASSERT(pPart);
            if (!pPart)
                continue;
            const KRFrameSetPartAttributes* pAttributes = pPart->GetPartAttributes();
            if (pAttributes && pAttributes->GetPartAttributes().GetVisible())
                pPart->AppendVisiblePartsToModel(pModel);
        }
        if (m_pParent->GetOptimizeZvlParts())
            m_partOptimizer.AppendPartsToModel(pModel);
        for (int i = 0; i < GetNumIsoSurfaces(); ++i)
        {
            if (const KRDisplayIsoSurface* pIso = GetIsoSurface(i))
                pIso->AppendVisiblePartsToModel(pModel);
        }
        for (int i = 0; i < GetNumIsoVolumes(); ++i)
        {
            if (const KRDisplayIsoVolume* pIso = GetIsoVolume(i))
                pIso->AppendVisiblePartsToModel(pModel);
        }
        for (int i = 0; i < GetNumCutSurfaces(); ++i)
        {
            if (const KRDisplayCutSurface* pCut = GetCutSurface(i))
                pCut->AppendVisiblePartsToModel(pModel);
        }
        KRFrameAppendZvlMirrorCopies(*m_pParent, pModel);
        // Cutting planes make their own mirror copies when they are cut.
        for (int i = 0; i < GetNumCutPlanes(); ++i)
        {
            if (const KRDisplayCutPlane* pCut = GetCutPlane(i))
                pCut->AppendVisiblePartsToModel(pModel);
        }
    }
    pModel->updateBoundingBoxesRecursive();
    return pModel;
}

zvl::ModelBasicList* KRFrame::GetParticleTraceZvlModel(double fTraceTime)
{
    zvl::ModelBasicList* pModel = m_zvlParticleTraceModel.p();
    pModel->removeAllParts();
    ZVL_ASSERT_MSG(m_pParent, "A frame's render model needs its frame set");
    if (m_pParent)
    {
        // Each trace shows itself up to the trace time.
        for (int i = 0; i < GetNumParticleTraces(); ++i)
        {
            KRDisplayParticleTrace* pTrace = GetParticleTrace(i);
            ZVL_ASSERT(pTrace);
            if (pTrace)
                pTrace->GetZvlVisualRepresentation(fTraceTime, pModel);
        }
        KRFrameAppendZvlMirrorCopies(*m_pParent, pModel);
    }
    pModel->updateBoundingBoxesRecursive();
    return pModel;
}
