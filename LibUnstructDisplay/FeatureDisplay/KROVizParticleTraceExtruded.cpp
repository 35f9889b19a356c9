/*
 * Builds the tube or ribbon geometry for a whole trace in Create, then lets GetZvlPartsUpToTime
 * limit the drawn range for each animation time. The extruder is kept after Create because it is
 * what later updates the range in the geometry it made. Create must therefore run first; until it
 * has made a part, the time call adds nothing.
 */
#include "FeatureDisplay/KROVizParticleTraceExtruded.h"

#include "FeatureDisplay/KROVizPTHelpers.h"

#include "KROColorLegend.h"
#include "DisplayModel/KROFrameSet.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Algorithms/KROParticleTraceExtruder.h"
#include "KROZvlEffectFactory.h"
#include "KROZvlEffectOptions.h"

#include "zvlAssert.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"

KRVizIncrementalParticleTraceExtruded::KRVizIncrementalParticleTraceExtruded(KRParticleTraceData* pTraceData)
    : m_pTraceData(pTraceData)
{
    ZVL_ASSERT(pTraceData);
    // This reference keeps the trace alive for as long as the visual reads its times and points;
    // the destructor gives it back.
    KRRefCountClass::SafeAddRef(m_pTraceData);
}

KRVizIncrementalParticleTraceExtruded::~KRVizIncrementalParticleTraceExtruded()
{
    KRRefCountClass::SafeRelease(m_pTraceData);
    m_pTraceData = nullptr;
}

bool KRVizIncrementalParticleTraceExtruded::Create(const KRParticleTraceAttributes& attributes,
                                                   const KRFrameSet& frameSet, const KRColorLegend* pLegend)
{
    ZVL_ASSERT_RETURN(m_pTraceData, false);
    const KRParticleTraceDrawType drawType = attributes.GetDrawType();
    ZVL_ASSERT_RETURN(drawType == KR_PTDT_CYLINDERS || drawType == KR_PTDT_RIBBONS, false);
    // Dropping the old part and extruder first means that a repeated Create which stops early
    // leaves nothing from the previous settings to be drawn.
    m_zvlPart = nullptr;
    m_extruder = nullptr;
    if (m_pTraceData->GetNumPoints() < 2)
        return true;

    const bool bFringes = KRVizPTDrawFringes(attributes, *m_pTraceData, pLegend);
    const float fRadius = KRVizPTCompute3DPrimitiveRadius(attributes, frameSet);
    // The mapper is null unless fringes are drawn, so the extrusion and the effect chosen further
    // down follow the same decision.
    const zvl::ScalarMapper* pMapper = bFringes ? pLegend : nullptr;
    m_extruder = new KRParticleTraceExtruder(m_pTraceData);
    bool bExtruded = false;
    if (drawType == KR_PTDT_CYLINDERS)
    {
        bExtruded = m_extruder->MakeCylinderExtrusion(fRadius, pMapper);
    }
    else
    {
        // Width and thickness are factors of the radius: a radius of 1.2 with a relative width of
        // 5 gives a ribbon width of 6.
        const float fWidth = fRadius * static_cast<float>(attributes.GetRibbonRelativeWidth());
        const float fThickness = fRadius * static_cast<float>(attributes.GetRibbonRelativeThickness());
        bExtruded = m_extruder->MakeRibbonExtrusion(fWidth, fThickness, pMapper);
    }
    if (!bExtruded)
        return false;

    zvl::ref<zvl::DrawableGeo> geo = m_extruder->CreateDrawableGeo();
    // No geometry is not treated as a failure: the part stays null and the time call draws
    // nothing.
    if (geo.isNull())
        return true;
    geo->setRenderMode(frameSet.GetUseVBOs() ? zvl::DrawableGeo::BUFFER_OBJECT : zvl::DrawableGeo::VERTEX_ARRAY);
    geo->convertFromUIntToUShort();

    const KRZvlEffectFactory* pEffectFactory = frameSet.GetEffectFactory();
    ZVL_ASSERT_RETURN(pEffectFactory, false);
    const KRZvlEffectOptions options;
    zvl::ref<zvl::Effect> effect =
            bFringes ? pEffectFactory->createScalarFringesTrianglesConst(pLegend, options)
                     : pEffectFactory->createNormalTrianglesConst(KRRGBColor(attributes.GetColor()), 0.5f, options);
    ZVL_ASSERT_RETURN(effect.notNull(), false);
    // The uniforms are set once, at creation, so switching clipping on later needs another Create
    // for this effect to get them.
    if (frameSet.IsAnyClippingActive())
        KRVizPTSetClippingUniformsInEffect(attributes, frameSet, effect.p());

    m_zvlPart = new zvl::Part;
    m_zvlPart->setName("KRVizIncrementalParticleTraceExtruded");
    m_zvlPart->setDrawable(geo.p());
    m_zvlPart->setEffect(effect.p());
    // The box is computed once here; the time call tests it but does not refresh it.
    m_zvlPart->updateBoundingBox();
    return true;
}

void KRVizIncrementalParticleTraceExtruded::GetZvlPartsUpToTime(double fTime, zvl::ModelBasicList* pModelList)
{
    // A time before the trace begins adds no part, so a trace starting at 2.0 is absent at 1.9.
    if (m_zvlPart.isNull() || !m_pTraceData || fTime < m_pTraceData->GetTimeRange().min)
        return;
    const int iNumPoints = m_pTraceData->GetNumPoints();
    ZVL_ASSERT_RETURN(iNumPoints > 0, );
    ZVL_ASSERT_RETURN(m_extruder.notNull(), );
    zvl::DrawableGeo* geo = m_zvlPart->drawable();
    ZVL_ASSERT_RETURN(geo, );
    const int iStep = KRVizPTStepUpToTime(*m_pTraceData, fTime);
    // Here -1 stands for the whole trace, so with 10 points the last index becomes 9; a step of 4
    // draws points 0 to 4.
    const int iLast = iStep == -1 ? iNumPoints - 1 : iStep;
    // This changes the one geometry that every call shares. A list filled by an earlier call holds
    // the same part and so shows the new range too.
    m_extruder->UpdateDrawableGeo(0, static_cast<unsigned int>(iLast), geo);
    if (pModelList && m_zvlPart->boundingBox().isValid())
        pModelList->addPart(m_zvlPart.p());
}
