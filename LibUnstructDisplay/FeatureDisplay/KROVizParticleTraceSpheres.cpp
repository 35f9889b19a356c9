/*
 * Draws a trace's pulses as point primitives, one vertex per pulse, placed by interpolating
 * between trace points. Create prepares the effect and a part without a drawable;
 * GetZvlPartsPointSample then walks the sample times, builds new geometry and puts it into that
 * part. m_pColorLegend links the two: when set, the effect is the fringe one and the geometry
 * needs texture coordinates, and when null the effect has one fixed color. Create has to succeed
 * before sampling adds anything.
 */
#include "FeatureDisplay/KROVizParticleTraceSpheres.h"

#include "FeatureDisplay/KROVizPTHelpers.h"

#include "KROColorLegend.h"
#include "DisplayModel/KROFrameSet.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Foundation/KROZvlConvertApi.h"
#include "KROZvlShaderProgramFactory.h"

#include "zvlAssert.h"
#include "zvlColor4.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlPrimitiveSet.h"
#include "zvlRenderStatePoint.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlUniformFloat.h"

KRVizPointSampleParticleTraceSpheres::KRVizPointSampleParticleTraceSpheres(KRParticleTraceData* pTraceData)
    : m_pTraceData(pTraceData), m_pColorLegend(nullptr)
{
    ZVL_ASSERT(pTraceData);
    KRRefCountClass::SafeAddRef(m_pTraceData);
}

KRVizPointSampleParticleTraceSpheres::~KRVizPointSampleParticleTraceSpheres()
{
    KRRefCountClass::SafeRelease(m_pTraceData);
    m_pTraceData = nullptr;
}

bool KRVizPointSampleParticleTraceSpheres::Create(const KRParticleTraceAttributes& attributes,
                                                  const KRFrameSet& frameSet, const KRColorLegend* pLegend)
{
    ZVL_ASSERT_RETURN(m_pTraceData, false);
    const KRZvlShaderProgramFactory* pPrograms = frameSet.GetShaderProgramFactory();
    ZVL_ASSERT_RETURN(pPrograms, false);
    ZVL_ASSERT_RETURN(attributes.GetDrawType() == KR_PTDT_SPHERES, false);
    // Both are reset before any return below them, so a repeated Create does not keep the legend
    // or part of the previous one.
    m_pColorLegend = nullptr;
    m_zvlPart = nullptr;
    if (m_pTraceData->GetNumPoints() < 1)
        return true;

    zvl::ref<zvl::Effect> effect = new zvl::Effect;
    if (KRVizPTDrawFringes(attributes, *m_pTraceData, pLegend))
    {
        // Held as a plain pointer without a reference, and read again on later sampling calls, so
        // the legend has to live as long as this object is sampled.
        m_pColorLegend = pLegend;
        zvl::ShaderProgram* pProgram = pPrograms->fringesDistanceScaledPoints();
        ZVL_ASSERT_RETURN(pProgram, false);
        effect->setShaderProgram(pProgram);
        const zvl::RenderStateTextureBindings* pBindings = pLegend->GetLegendTextureBindings();
        ZVL_ASSERT_RETURN(pBindings, false);
        effect->setRenderState(const_cast<zvl::RenderStateTextureBindings*>(pBindings));
    }
    else
    {
        zvl::ShaderProgram* pProgram = pPrograms->distanceScaledPoints();
        ZVL_ASSERT_RETURN(pProgram, false);
        effect->setShaderProgram(pProgram);
        effect->setUniform(
                new zvl::UniformFloat("u_color", zvl::Color4f(KRZvlConvertApi::toColor3f(attributes.GetColor()))));
    }
    // The point size is left to the shader program, which receives the radius through
    // u_pointRadius.
    zvl::ref<zvl::RenderStatePoint> point = new zvl::RenderStatePoint(zvl::RenderStatePoint::PROGRAM_SIZE);
    point->enablePointSprite(true);
    effect->setRenderState(point.p());
    effect->setUniform(new zvl::UniformFloat("u_pointRadius", KRVizPTCompute3DPrimitiveRadius(attributes, frameSet)));
    if (frameSet.IsAnyClippingActive())
        KRVizPTSetClippingUniformsInEffect(attributes, frameSet, effect.p());

    m_zvlPart = new zvl::Part;
    m_zvlPart->setName("KRVizPointSampleParticleTraceSpheres");
    m_zvlPart->setEffect(effect.p());
    m_zvlPart->updateBoundingBox();
    return true;
}

void KRVizPointSampleParticleTraceSpheres::GetZvlPartsPointSample(double fFirstSampleTime, double fSampleInterval,
                                                                  double fLastTime, zvl::ModelBasicList* pModelList)
{
    if (m_zvlPart.isNull() || !m_pTraceData)
        return;
    KRVizPTSampleTimes times;
    if (!KRVizPTComputeSampleTimes(*m_pTraceData, 1, fFirstSampleTime, fSampleInterval, fLastTime, &times))
        return;

    zvl::ref<zvl::Array<zvl::Vec3f>> vertices = new zvl::Array<zvl::Vec3f>;
    // Only capacity is set here. The size grows with the pulses that hit a segment, so it can be
    // used as the sphere count after the loop.
    vertices->reserve(static_cast<size_t>(times.iReserveCount));
    zvl::ref<zvl::Array<zvl::Vec2f>> texCoords;
    if (m_pColorLegend)
    {
        texCoords = new zvl::Array<zvl::Vec2f>;
        texCoords->reserve(static_cast<size_t>(times.iReserveCount));
    }
    for (double fTime = times.fFirst; fTime <= times.fLast;)
    {
        int i = 0, j = 0;
        double f = 0.0;
        if (KRVizPTFindTraceSegment(*m_pTraceData, fTime, &i, &j, &f))
        {
            // Linear blend by the fraction f: with x = 2 at i, x = 6 at j and f = 0.25 the sphere
            // is at 2 * 0.75 + 6 * 0.25 = 3.
            const KRVector position = m_pTraceData->GetPosition(i) * (1.0 - f) + m_pTraceData->GetPosition(j) * f;
            vertices->add(KRZvlConvertApi::toVec3f(position));
            // The scalar is that of point i, not blended as the position is, so the color changes
            // in steps from segment to segment.
            if (m_pColorLegend)
                texCoords->add(m_pColorLegend->mapToTextureCoord(m_pTraceData->GetMapScalarValue(i)));
        }
        const double fNext = fTime + times.fInterval;
        // Ends the loop when the interval is zero or too small to change the time. In double
        // precision 1e17 + 1 is again 1e17, and without this test the loop would never reach
        // times.fLast.
        if (fNext == fTime)
            break;
        fTime = fNext;
    }
    const size_t uiNumSpheres = vertices->size();
    if (uiNumSpheres == 0)
        return;

    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>(uiNumSpheres);
    indices->setConsecutive(0u);
    zvl::ref<zvl::PrimitiveSetIndexedUInt> points = new zvl::PrimitiveSetIndexedUInt(zvl::PT_POINTS);
    points->setIndices(indices.p());
    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    geo->setVertexArray(vertices.p());
    // Without a legend texCoords is null and the geometry has no texture coordinates.
    geo->setTextureCoordArray(texCoords.p());
    geo->addPrimitiveSet(points.p());
    // Replaces the drawable of the previous call. The box has to be updated afterwards, because
    // the validity test below reads it and the pulses have moved.
    m_zvlPart->setDrawable(geo.p());
    m_zvlPart->updateBoundingBox();
    if (pModelList && m_zvlPart->boundingBox().isValid())
        pModelList->addPart(m_zvlPart.p());
}
