/*
 * Turns a trace into a single line-strip part and animates it by changing how many indices are
 * drawn. Create builds the vertices, a consecutive index set, the effect and the part;
 * GetZvlPartsUpToTime finds how many points have been reached, sets the scope on that same part
 * and adds it to the list. Create has to succeed first, since a null part makes the later call do
 * nothing. The one part serves all calls, so the scope set last is the one it keeps.
 */
#include "FeatureDisplay/KROVizParticleTraceLine.h"

#include "FeatureDisplay/KROVizPTHelpers.h"

#include "KROColorLegend.h"
#include "DisplayModel/KROFrameSet.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KROZvlEffectFactory.h"

#include "zvlAssert.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"

KRVizIncrementalParticleTraceLine::KRVizIncrementalParticleTraceLine(KRParticleTraceData* pTraceData)
    : m_pTraceData(pTraceData)
{
    ZVL_ASSERT(pTraceData);
    KRRefCountClass::SafeAddRef(m_pTraceData);
}

KRVizIncrementalParticleTraceLine::~KRVizIncrementalParticleTraceLine()
{
    // Balances the reference taken in the constructor; copying is deleted, so it is released once
    // per object.
    KRRefCountClass::SafeRelease(m_pTraceData);
    m_pTraceData = nullptr;
}

bool KRVizIncrementalParticleTraceLine::Create(const KRParticleTraceAttributes& attributes,
                                               const KRFrameSet& frameSet, const KRColorLegend* pLegend)
{
    ZVL_ASSERT_RETURN(m_pTraceData, false);
    const KRZvlEffectFactory* pEffectFactory = frameSet.GetEffectFactory();
    ZVL_ASSERT_RETURN(pEffectFactory, false);
    // Cleared before the early return, so that calling Create again for a trace of fewer than two
    // points leaves no old part behind.
    m_zvlPart = nullptr;
    const int iNumPoints = m_pTraceData->GetNumPoints();
    if (iNumPoints < 2)
        return true;

    // This result guards the uses of pLegend below, which may be null.
    const bool bFringes = KRVizPTDrawFringes(attributes, *m_pTraceData, pLegend);
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(KRZvlConvertApi::toVec3fArray(m_pTraceData->GetPositionArray()).p());
    const size_t uiNumPoints = static_cast<size_t>(iNumPoints);
    // The strip in 16-bit indices when every point can be named so, as the
    // drawable's conversion would leave it, without making the 32-bit ones.
    if (uiNumPoints <= 65536)
    {
        // The highest index is one less than the count: 65536 points use 0 to 65535, which just
        // fits an unsigned short.
        zvl::ref<zvl::Array<unsigned short>> indices = new zvl::Array<unsigned short>(uiNumPoints);
        unsigned short* pIndices = indices->ptr();
        for (size_t i = 0; i < uiNumPoints; ++i)
            pIndices[i] = static_cast<unsigned short>(i);
        zvl::ref<zvl::PrimitiveSetIndexedUShortScoped> strip =
            new zvl::PrimitiveSetIndexedUShortScoped(zvl::PT_LINE_STRIP);
        strip->setIndices(indices.p(), 0, uiNumPoints);
        geo->addPrimitiveSet(strip.p());
    }
    else
    {
        zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>(uiNumPoints);
        indices->setConsecutive(0u);
        zvl::ref<zvl::PrimitiveSetIndexedUIntScoped> strip =
            new zvl::PrimitiveSetIndexedUIntScoped(zvl::PT_LINE_STRIP);
        strip->setIndices(indices.p(), 0, uiNumPoints);
        geo->addPrimitiveSet(strip.p());
    }

    zvl::ref<zvl::Effect> effect;
    if (bFringes)
    {
        // One coordinate per vertex in the same order as the positions, since the strip's indices
        // address both arrays.
        zvl::ref<zvl::Array<zvl::Vec2f>> texCoords = new zvl::Array<zvl::Vec2f>(uiNumPoints);
        zvl::Vec2f* pTexCoords = texCoords->ptr();
        for (int i = 0; i < iNumPoints; ++i)
            pTexCoords[i] = pLegend->mapToTextureCoord(m_pTraceData->GetMapScalarValue(i));
        geo->setTextureCoordArray(texCoords.p());
        effect = pEffectFactory->createScalarFringesLinesConst(pLegend, 1);
    }
    else
    {
        effect = pEffectFactory->createNormalLinesConst(KRRGBColor(attributes.GetColor()), 1);
    }
    ZVL_ASSERT_RETURN(effect.notNull(), false);
    if (frameSet.IsAnyClippingActive())
        KRVizPTSetClippingUniformsInEffect(attributes, frameSet, effect.p());

    m_zvlPart = new zvl::Part;
    m_zvlPart->setName("KRVizIncrementalParticleTraceLine");
    m_zvlPart->setDrawable(geo.p());
    m_zvlPart->setEffect(effect.p());
    // Taken while the strip spans all points. GetZvlPartsUpToTime moves the scope without
    // computing the box again.
    m_zvlPart->updateBoundingBox();
    return true;
}

void KRVizIncrementalParticleTraceLine::GetZvlPartsUpToTime(double fTime, zvl::ModelBasicList* pModelList)
{
    // Before the trace's first time nothing has been reached, so no part is added.
    if (m_zvlPart.isNull() || !m_pTraceData || fTime < m_pTraceData->GetTimeRange().min)
        return;
    const int iNumPoints = m_pTraceData->GetNumPoints();
    ZVL_ASSERT_RETURN(iNumPoints > 0, );
    const int iStep = KRVizPTStepUpToTime(*m_pTraceData, fTime);
    // A step is the index of a point, so step 4 means points 0 to 4 and a count of 5. A step of -1
    // draws the whole trace; times before the start have already returned above.
    const int iCount = iStep == -1 ? iNumPoints : iStep + 1;
    if (iCount < 2)
        return;

    zvl::DrawableGeo* geo = m_zvlPart->drawable();
    ZVL_ASSERT_RETURN(geo && geo->primitiveSetCount() == 1, );
    zvl::PrimitiveSet* pSet = geo->primitiveSet(0);
    const size_t uiCount = static_cast<size_t>(iCount);
    // Create picks the index type by point count, so both types have to be handled here. Another
    // index type in Create would need its own branch, or the call ends in the failure below.
    if (auto* pUIntSet = dynamic_cast<zvl::PrimitiveSetIndexedUIntScoped*>(pSet))
        pUIntSet->setScope(0, uiCount);
    else if (auto* pUShortSet = dynamic_cast<zvl::PrimitiveSetIndexedUShortScoped*>(pSet))
        pUShortSet->setScope(0, uiCount);
    else
    {
        ZVL_FAIL_MSG("Invalid drawable config");
        return;
    }
    if (pModelList && m_zvlPart->boundingBox().isValid())
        pModelList->addPart(m_zvlPart.p());
}
