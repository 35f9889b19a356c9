/*
 * Builds the triangle strips of a trace's pulses and the effect they share. CreateStrip sets the
 * window length, the forward vectors, the legend and the effect, and has to succeed before
 * anything is drawn. GetZvlPartsPointSample then empties the attribute arrays and, for each pulse
 * time, appends one strip's vertices and circle factors and adds a primitive set over just that
 * range. The arrays run in parallel, one entry per vertex, so whatever appends to one has to keep
 * the others in step. A set m_pColorLegend means fringes, and with them texture coordinates.
 */
#include "FeatureDisplay/KROVizPointSampleParticleTraceStrip.h"

#include "FeatureDisplay/KROVizPTHelpers.h"

#include "KROColorLegend.h"
#include "DisplayModel/KROFrameSet.h"
#include "FeatureDisplay/KROParticleTraceAttributes.h"
#include "Algorithms/KROParticleTraceData.h"
#include "Foundation/KRORange.h"
#include "Foundation/KROZvlConvertApi.h"

#include "zvlAssert.h"
#include "zvlColor4.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlModelBasicList.h"
#include "zvlPart.h"
#include "zvlPrimitiveSetDirect.h"
#include "zvlRenderStateBlending.h"
#include "zvlRenderStateDepth.h"
#include "zvlRenderStateTextureBindings.h"
#include "zvlUniformFloat.h"
#include "zvlVertexAttributeImpl.h"

namespace {

// The alpha at a comet's head, fading linearly to 0 at its window's start.
constexpr float kVizPTCometHeadAlpha = 0.9f;

} // namespace

// The part name is kept as a pointer, not copied, so the string has to outlive the object; a
// literal does.
KRVizPointSampleParticleTraceStrip::KRVizPointSampleParticleTraceStrip(KRParticleTraceData* pTraceData, bool bAlpha,
                                                                       const char* szPartName)
    : m_pTraceData(pTraceData), m_timeLength(0.0), m_pColorLegend(nullptr), m_bAlpha(bAlpha),
      m_szPartName(szPartName)
{
    ZVL_ASSERT(pTraceData);
    KRRefCountClass::SafeAddRef(m_pTraceData);
}

KRVizPointSampleParticleTraceStrip::~KRVizPointSampleParticleTraceStrip()
{
    KRRefCountClass::SafeRelease(m_pTraceData);
    m_pTraceData = nullptr;
}

// The effect is built in a local and stored in m_effect as the last step. A failed assertion on
// the way therefore leaves m_effect null, and GetZvlPartsPointSample draws nothing instead of
// using a half-made effect.
bool KRVizPointSampleParticleTraceStrip::CreateStrip(const KRParticleTraceAttributes& attributes,
                                                     double fLengthFraction, const KRRealRange& timeRange,
                                                     const KRFrameSet& frameSet, const KRColorLegend* pLegend,
                                                     zvl::ShaderProgram* pProgram, zvl::ShaderProgram* pFringesProgram)
{
    m_tracePointFwdVectors = nullptr;
    m_timeLength = 0.0;
    m_pColorLegend = nullptr;
    m_effect = nullptr;
    // One point has no segment and so no direction. This counts as success, with m_effect left
    // null.
    if (m_pTraceData->GetNumPoints() < 2)
        return true;

    // The window follows the given range, not this trace's own duration: a fraction of 0.1 over a
    // range from 20 to 70 gives a window of 5.
    m_timeLength = fLengthFraction * (timeRange.max - timeRange.min);
    // Needed before any pulse is extracted, as the extraction asserts one forward vector per trace
    // point.
    ComputeForwardVectorArray();
    zvl::ref<zvl::Effect> effect = new zvl::Effect;
    if (KRVizPTDrawFringes(attributes, *m_pTraceData, pLegend))
    {
        // Not reference counted, and used again whenever strips are extracted, so the legend has
        // to stay alive until the next CreateStrip or the end of sampling.
        m_pColorLegend = pLegend;
        ZVL_ASSERT_RETURN(pFringesProgram, false);
        effect->setShaderProgram(pFringesProgram);
        const zvl::RenderStateTextureBindings* pBindings = pLegend->GetLegendTextureBindings();
        ZVL_ASSERT_RETURN(pBindings, false);
        effect->setRenderState(const_cast<zvl::RenderStateTextureBindings*>(pBindings));
    }
    else
    {
        ZVL_ASSERT_RETURN(pProgram, false);
        effect->setShaderProgram(pProgram);
        effect->setUniform(
                new zvl::UniformFloat("u_color", zvl::Color4f(KRZvlConvertApi::toColor3f(attributes.GetColor()))));
    }
    effect->setUniform(new zvl::UniformFloat("u_lineRadius", KRVizPTCompute3DPrimitiveRadius(attributes, frameSet)));
    if (frameSet.IsAnyClippingActive())
        KRVizPTSetClippingUniformsInEffect(attributes, frameSet, effect.p());
    zvl::ref<zvl::RenderStateDepth> depth = new zvl::RenderStateDepth(true, 1, true);
    // The strips are blended, so they must not write depth: a strip drawn first would otherwise
    // hide another behind it that is drawn later, although it should show through.
    depth->enableDepthWrite(false);
    effect->setRenderState(depth.p());
    zvl::ref<zvl::RenderStateBlending> blending = new zvl::RenderStateBlending;
    blending->configureTransparencyBlending();
    effect->setRenderState(blending.p());
    m_effect = effect;
    return true;
}

// Adds the unit directions of the segments before and after a point and normalizes the sum. For
// the points (0,0,0), (1,0,0), (1,1,0) the result is (1,0,0), about (0.71,0.71,0), and (0,1,0).
void KRVizPointSampleParticleTraceStrip::ComputeForwardVectorArray()
{
    const int iNumPoints = m_pTraceData->GetNumPoints();
    ZVL_ASSERT_RETURN(iNumPoints >= 2, );
    m_tracePointFwdVectors = new zvl::Array<zvl::Vec3f>;
    m_tracePointFwdVectors->reserve(static_cast<size_t>(iNumPoints));
    // Starts at zero so that the sum at the first point is just the first segment's direction.
    zvl::Vec3f prev(0.0f, 0.0f, 0.0f);
    for (int k = 0; k + 1 < iNumPoints; ++k)
    {
        zvl::Vec3f d = KRZvlConvertApi::toVec3f(m_pTraceData->GetPosition(k + 1) - m_pTraceData->GetPosition(k));
        // Normalized before the sum, so that a long segment does not outweigh a short neighbor in
        // the bisector.
        d.normalize();
        zvl::Vec3f sum = prev + d;
        sum.normalize();
        m_tracePointFwdVectors->add(sum);
        prev = d;
    }
    // The loop adds one vector per segment, one fewer than there are points; this last one brings
    // the array to the point count.
    m_tracePointFwdVectors->add(prev);
}

void KRVizPointSampleParticleTraceStrip::CreateResetDrawableArrays()
{
    if (m_vertices.isNull())
        m_vertices = new zvl::Array<zvl::Vec3f>;
    if (m_fwdVectors.isNull())
        m_fwdVectors = new zvl::Array<zvl::Vec3f>;
    // Without alpha the array stays null, and the code that fills the arrays skips it.
    if (m_bAlpha && m_alphaFactors.isNull())
        m_alphaFactors = new zvl::Array<float>;
    if (m_circleFactors.isNull())
        m_circleFactors = new zvl::Array<zvl::Vec2f>;
    m_vertices->resize(0);
    m_fwdVectors->resize(0);
    if (m_alphaFactors.notNull())
        m_alphaFactors->resize(0);
    m_circleFactors->resize(0);
    // Dropped rather than emptied, because a later CreateStrip may have switched from fringes to a
    // fixed color.
    if (!m_pColorLegend)
        m_textureCoords = nullptr;
    else if (m_textureCoords.isNull())
        m_textureCoords = new zvl::Array<zvl::Vec2f>;
    else
        m_textureCoords->resize(0);
}

// Finds the segment that holds the time and blends its end points by f. The forward vector is not
// normalized again: halfway between (1,0,0) and (0,1,0) it is (0.5,0.5,0). The texture coordinate
// comes from point i alone, and stays untouched without a legend.
bool KRVizPointSampleParticleTraceStrip::ComputeInterpolatedVertexAttributes(double fTime, zvl::Vec3f* pPosition,
                                                                             zvl::Vec3f* pFwdVector,
                                                                             zvl::Vec2f* pTexCoord) const
{
    int i = 0, j = 0;
    double f = 0.0;
    if (!KRVizPTFindTraceSegment(*m_pTraceData, fTime, &i, &j, &f))
        return false;
    if (pPosition)
        *pPosition = KRZvlConvertApi::toVec3f(m_pTraceData->GetPosition(i) * (1.0 - f) +
                                              m_pTraceData->GetPosition(j) * f);
    if (pFwdVector)
    {
        ZVL_ASSERT_RETURN(m_tracePointFwdVectors.notNull() &&
                                  static_cast<size_t>(j) < m_tracePointFwdVectors->size(), false);
        const float ff = static_cast<float>(f);
        *pFwdVector = m_tracePointFwdVectors->get(static_cast<size_t>(i)) * (1.0f - ff) +
                      m_tracePointFwdVectors->get(static_cast<size_t>(j)) * ff;
    }
    if (pTexCoord && m_pColorLegend)
        *pTexCoord = m_pColorLegend->mapToTextureCoord(m_pTraceData->GetMapScalarValue(i));
    return true;
}

// Writes the pairs from head to tail. With the head between points 5 and 6 and the window starting
// between points 2 and 3, that is two head pairs, the pairs of points 5, 4 and 3, and a tail pair:
// 12 vertices.
bool KRVizPointSampleParticleTraceStrip::ExtractVertexAttributeArraysForComet(double fTime,
                                                                              zvl::Array<zvl::Vec3f>* vertices,
                                                                              zvl::Array<zvl::Vec3f>* fwdVectors,
                                                                              zvl::Array<float>* alphaFactors,
                                                                              zvl::Array<zvl::Vec2f>* textureCoords) const
{
    ZVL_ASSERT_RETURN(vertices, false);
    int i = 0, j = 0;
    double f = 0.0;
    if (!KRVizPTFindTraceSegment(*m_pTraceData, fTime, &i, &j, &f))
        return false;
    ZVL_ASSERT_RETURN(m_tracePointFwdVectors.notNull() &&
                              m_tracePointFwdVectors->size() == static_cast<size_t>(m_pTraceData->GetNumPoints()),
                      false);
    // Null without a legend even if the caller passes an array, so the fringe code below never
    // uses a null legend.
    zvl::Array<zvl::Vec2f>* texOut = m_pColorLegend ? textureCoords : nullptr;

    const size_t currNumVertices = vertices->size();
    // The largest possible strip: 4 head vertices, 2 for each of the points 0 to i, and 2 at the
    // tail, which is 2 * (i + 4). For i = 5 that is 18.
    size_t need = currNumVertices + 2 * (static_cast<size_t>(i) + 4);
    if (vertices->capacity() < need)
    {
        // Grown geometrically: the arrays are refilled comet after comet,
        // and an exact fit would move them once per comet.
        need = need < 2 * vertices->capacity() ? 2 * vertices->capacity() : need;
        // The arrays are indexed together, so they must have equal sizes before this strip is
        // appended.
        ZVL_ASSERT_RETURN(!fwdVectors || fwdVectors->size() == currNumVertices, false);
        ZVL_ASSERT_RETURN(!alphaFactors || alphaFactors->size() == currNumVertices, false);
        ZVL_ASSERT_RETURN(!texOut || texOut->size() == currNumVertices, false);
        vertices->reserve(need);
        if (fwdVectors) fwdVectors->reserve(need);
        if (alphaFactors) alphaFactors->reserve(need);
        if (texOut) texOut->reserve(need);
    }
    // Appends the same values to all given arrays, which keeps their sizes equal.
    auto append = [&](const zvl::Vec3f& position, const zvl::Vec3f& fwd, float fAlpha, const zvl::Vec2f& tex,
                      int iTimes) {
        for (int k = 0; k < iTimes; ++k)
        {
            vertices->add(position);
            if (fwdVectors) fwdVectors->add(fwd);
            if (alphaFactors) alphaFactors->add(fAlpha);
            if (texOut) texOut->add(tex);
        }
    };

    zvl::Vec3f position, fwd;
    zvl::Vec2f tex(0.0f, 0.0f);
    // The result needs no test, as the same time has already found its segment above. Without a
    // legend tex keeps its zero value.
    ComputeInterpolatedVertexAttributes(fTime, &position, &fwd, &tex);
    // Four equal vertices make the two head pairs. They lie at the same place, and only the circle
    // factors tell the leading pair from the second.
    append(position, fwd, kVizPTCometHeadAlpha, tex, 4);

    // The trace points inside the window, newest first: counted first, then
    // written through pointers (this loop makes nearly all of a comet).
    const double fTailStart = fTime - m_timeLength;
    const double* pfTimes = m_pTraceData->GetTimeArray()->GetDataPtr();
    int kStop = i;
    // A point exactly at the window's start is left out, since the tail pair stands there. If the
    // window reaches back before the first point, kStop ends at -1 and point 0 is included.
    while (kStop >= 0 && pfTimes[kStop] > fTailStart)
        --kStop;
    const size_t numPairs = static_cast<size_t>(i - kStop);
    const size_t first = vertices->size();
    const size_t end = first + 2 * numPairs;
    vertices->resize(end);
    // The loop below writes through raw pointers, so a shorter array would be overrun.
    ZVL_ASSERT_RETURN(vertices->size() == end, false);
    // Pointers are taken only after the resize, which may move the storage.
    zvl::Vec3f* pVertices = vertices->ptr() + first;
    zvl::Vec3f* pFwdOut = nullptr;
    float* pAlphaOut = nullptr;
    zvl::Vec2f* pTexOut = nullptr;
    if (fwdVectors)
    {
        fwdVectors->resize(end);
        ZVL_ASSERT_RETURN(fwdVectors->size() == end, false);
        pFwdOut = fwdVectors->ptr() + first;
    }
    if (alphaFactors)
    {
        alphaFactors->resize(end);
        ZVL_ASSERT_RETURN(alphaFactors->size() == end, false);
        pAlphaOut = alphaFactors->ptr() + first;
    }
    if (texOut)
    {
        texOut->resize(end);
        ZVL_ASSERT_RETURN(texOut->size() == end, false);
        pTexOut = texOut->ptr() + first;
    }
    const KRVector* pPositions = m_pTraceData->GetPositionArray().GetDataPtr();
    const zvl::Vec3f* pTraceFwd = m_tracePointFwdVectors->ptr();
    size_t out = 0;
    for (int k = i; k > kStop; --k, out += 2)
    {
        const KRVector& position = pPositions[k];
        const zvl::Vec3f p(static_cast<float>(position.x), static_cast<float>(position.y),
                           static_cast<float>(position.z));
        pVertices[out] = p;
        pVertices[out + 1] = p;
        if (pFwdOut)
        {
            pFwdOut[out] = pTraceFwd[k];
            pFwdOut[out + 1] = pTraceFwd[k];
        }
        if (pAlphaOut)
        {
            // Linear over the window: with the head at 20 and a length of 5 the window starts at
            // 15, and a point at 17.5 gets 0.9 * 2.5 / 5 = 0.45.
            const float fAlpha = static_cast<float>(static_cast<double>(kVizPTCometHeadAlpha) *
                                                    ((pfTimes[k] - fTailStart) / m_timeLength));
            pAlphaOut[out] = fAlpha;
            pAlphaOut[out + 1] = fAlpha;
        }
        if (pTexOut)
        {
            pTexOut[out] = m_pColorLegend->mapToTextureCoord(m_pTraceData->GetMapScalarValue(k));
            pTexOut[out + 1] = pTexOut[out];
        }
    }
    // Closes the strip at alpha 0. If the trace has no segment at the window's start, the strip
    // ends at the last pair written, whose alpha is still above 0.
    if (ComputeInterpolatedVertexAttributes(fTailStart, &position, &fwd, &tex))
        append(position, fwd, 0.0f, tex, 2);
    return true;
}

// Appends to what earlier strips left, so the factors stay in step with the vertices. Three pairs
// give (-1,1), (1,1), then (-1,0), (1,0) twice.
void KRVizPointSampleParticleTraceStrip::CreateCircleFactorArray(unsigned int spinePointCount,
                                                                 zvl::Array<zvl::Vec2f>* circleFactors)
{
    // At least one pair is required because the leading pair is written unconditionally.
    ZVL_ASSERT_RETURN(spinePointCount > 0 && circleFactors, );
    const size_t first = circleFactors->size();
    const size_t need = first + 2 * static_cast<size_t>(spinePointCount);
    if (circleFactors->capacity() < need)
        circleFactors->reserve(need < 2 * circleFactors->capacity() ? 2 * circleFactors->capacity() : need);
    circleFactors->resize(need);
    ZVL_ASSERT_RETURN(circleFactors->size() == need, );
    zvl::Vec2f* pOut = circleFactors->ptr() + first;
    pOut[0] = zvl::Vec2f(-1.0f, 1.0f);
    pOut[1] = zvl::Vec2f(1.0f, 1.0f);
    for (size_t k = 2; k < 2 * static_cast<size_t>(spinePointCount); k += 2)
    {
        pOut[k] = zvl::Vec2f(-1.0f, 0.0f);
        pOut[k + 1] = zvl::Vec2f(1.0f, 0.0f);
    }
}

void KRVizPointSampleParticleTraceStrip::GetZvlPartsPointSample(double fFirstSampleTime, double fSampleInterval,
                                                                double fLastTime, zvl::ModelBasicList* pModelList)
{
    // The effect is null before CreateStrip, after a failed one, and for traces of fewer than two
    // points.
    if (m_effect.isNull() || !m_pTraceData)
        return;
    KRVizPTSampleTimes times;
    if (!KRVizPTComputeSampleTimes(*m_pTraceData, 2, fFirstSampleTime, fSampleInterval, fLastTime, &times))
        return;
    // Has to come before the loop, which appends to these arrays; otherwise the strips of the
    // previous call would remain in front of the new ones.
    CreateResetDrawableArrays();

    zvl::ref<zvl::DrawableGeo> geo = new zvl::DrawableGeo;
    for (double fTime = times.fFirst; fTime <= times.fLast;)
    {
        const size_t first = m_vertices->size();
        if (ExtractVertexAttributeArraysForComet(fTime, m_vertices.p(), m_fwdVectors.p(), m_alphaFactors.p(),
                                                 m_textureCoords.p()))
        {
            const size_t added = m_vertices->size() - first;
            // Vertices are appended in pairs only, so the number added is even and half of it is
            // the spine count.
            const unsigned int spinePointCount = static_cast<unsigned int>(added / 2);
            ZVL_ASSERT_RETURN(spinePointCount > 0, );
            CreateCircleFactorArray(spinePointCount, m_circleFactors.p());
            zvl::ref<zvl::PrimitiveSetDirect> strip = new zvl::PrimitiveSetDirect(zvl::PT_TRIANGLE_STRIP);
            // Each strip covers its own range of the shared arrays: comets of 12 and 10 vertices
            // start at 0 and 12. Separate primitive sets keep triangles from joining one comet's
            // tail to the next one's head.
            strip->setStartIndex(first);
            strip->setIndexCount(added);
            geo->addPrimitiveSet(strip.p());
        }
        const double fNext = fTime + times.fInterval;
        // Stops when adding the interval no longer changes the time, as with a zero interval,
        // which would otherwise repeat the same pulse without end.
        if (fNext == fTime)
            break;
        fTime = fNext;
    }

    geo->setVertexArray(m_vertices.p());
    geo->setTextureCoordArray(m_textureCoords.p());
    // The attribute names have to match the inputs that the shader programs declare.
    geo->setVertexAttribute(new zvl::VertexAttributeImpl("a_fwdVector", m_fwdVectors.p()));
    // The alpha array exists only under this flag.
    if (m_bAlpha)
        geo->setVertexAttribute(new zvl::VertexAttributeImpl("a_alpha", m_alphaFactors.p()));
    geo->setVertexAttribute(new zvl::VertexAttributeImpl("a_circleFactors", m_circleFactors.p()));

    // The part is new on each call, while the effect from CreateStrip is shared by all of them.
    zvl::ref<zvl::Part> part = new zvl::Part;
    part->setName(m_szPartName);
    part->setEffect(m_effect.p());
    part->setDrawable(geo.p());
    part->setPriority(300000);
    part->updateBoundingBox();
    if (pModelList && part->boundingBox().isValid())
        pModelList->addPart(part.p());
}
