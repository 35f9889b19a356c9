// The frame generator's visualization model update: finding the part of an
// earlier frame whose index data a part may share, and deciding whether a
// part's own triangle data still matches the inputs of a new build.

#include "KROFrameGenerator.h"

#include "KRODataFEMElements.h"
#include "KRODataFEMPart.h"
#include "KROFrame.h"
#include "KROFrameSet.h"
#include "KRONodes.h"
#include "KROPart.h"
#include "KROVizDataIFS.h"
#include "zvlAssert.h"

KRPart* KRFrameGenerator::FindEqualPart(const KRPartInstanceID& id, int iFrameIndex) const
{
    if (!m_bReuseEqualPartsBetweenFrames) return nullptr;
    ZVL_ASSERT_RETURN(m_pFrameSet, nullptr);
    const int iNumFrames = m_pFrameSet->GetNumFrames();
    ZVL_ASSERT(iFrameIndex < iNumFrames);
    const int iEnd = iFrameIndex < iNumFrames ? iFrameIndex : iNumFrames;
    for (int iFrame = 0; iFrame < iEnd; ++iFrame)
    {
        KRFrame* pFrame = m_pFrameSet->GetFrame(iFrame);
        if (!pFrame) continue;
        const int iNumParts = pFrame->GetNumParts();
        for (int iPart = 0; iPart < iNumParts; ++iPart)
        {
            KRPart* pPart = pFrame->GetPart(iPart);
            if (pPart && pPart->GetID().IsEqual(id, false, false, false)) return pPart;
        }
    }
    return nullptr;
}

bool KRFrameGenerator::canReuseTriangleData(const KRPart* pPart, const KRNodes* pNodes, bool bSplitPerElementFace,
                                            bool bFlatShading, bool bTextured, bool bRemoveInnerSurfaces,
                                            bool bUseFirstOrderSurfaces, double dDisplacementScaleFactor,
                                            double dOutlineCreaseAngle) const
{
    if (!pPart) return false;
    const KRVizDataIFS* pIFS = pPart->GetVizDataIFS();
    const KRDataFEMPart* pDataPart = pPart->GetDataPart();
    if (!pIFS || !pDataPart) return false;
    const KRDataFEMElements* pElements = pDataPart->GetElements();
    if (!pElements) return false;

    const KRVizDataPartContext& ctx = pIFS->partContext;
    if (ctx.elements != pElements) return false;
    if (static_cast<unsigned int>(ctx.elementsVersion) != pElements->GetVersion()) return false;
    if (ctx.elementFilterApplied) return false;
    if (!pNodes || ctx.nodes != pNodes || ctx.nodesVersion != pNodes->GetVersion()) return false;
    // Exact comparisons on purpose: any change rebuilds, and NaN never matches.
    if (!(ctx.displacementScaleFactor == dDisplacementScaleFactor)) return false;
    if (!(ctx.outlineCreaseAngle == dOutlineCreaseAngle)) return false;
    return ctx.splitPerElementFace == bSplitPerElementFace && ctx.flatShading == bFlatShading &&
           ctx.textured == bTextured && ctx.removeInnerSurfaces == bRemoveInnerSurfaces &&
           ctx.useFirstOrderSurfaces == bUseFirstOrderSurfaces;
}
