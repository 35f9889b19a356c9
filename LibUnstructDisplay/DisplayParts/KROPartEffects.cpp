// The look of a display part's render parts: effects, priorities, culling
// and hints. Each kind of render part (triangles, lines, points) gets one
// new effect shared by all parts of that kind; the frame set's shared
// states (polygon offset, fixed-function clip planes, clipping uniforms)
// are handed on by reference so one change reaches every part.

#include "DisplayParts/KROPart.h"

#include "KROColorLegend.h"
#include "DataModel/KRODataScalarResult.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "DisplayModel/KROFrameSet.h"
#include "DisplayModel/KROFrameSetPartAttributes.h"
#include "DisplayParts/KROPartRenderLook.h"
#include "DisplayParts/KROPartResults.h"
#include "KROZvlEffectFactory.h"
#include "KROZvlEffectOptions.h"
#include "KROZvlPartSourceInfoWriter.h"
#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlDrawableGeo.h"
#include "zvlEffect.h"
#include "zvlPart.h"
#include "zvlRenderStateClipPlanes_FF.h"
#include "zvlRenderStateCullFace.h"
#include "zvlRenderStateDepth.h"
#include "zvlUniformSet.h"
#include "zvlVector3.h"

#include <climits>
#include <cmath>

namespace {

constexpr int kPartLookLinesPriorityOffset = 100000;
constexpr int kPartLookVectorsPriorityOffset = 200000;
constexpr int kPartLookTransparentPriorityOffset = 500000;
// Absolute values, not offsets: all hidden-line parts share them whatever their own priority, so
// the depth-only triangles of every such part rank before the lines of every such part.
constexpr int kPartLookHiddenLineTrianglesPriority = 600000;
constexpr int kPartLookHiddenLineLinesPriority = 700000;

// The scene library's depth comparisons: 1 less, 3 less or equal.
int KRPartLookDepthFunction(KRDepthTestFunc func)
{
    // With 3 a fragment at exactly the stored depth passes the test; with 1 it is rejected.
    return func == KR_DEPTH_TEST_ALTERNATIVE ? 3 : 1;
}

// Null means that no clipping is active, and callers then attach nothing to the effect.
zvl::UniformSet* KRPartLookClippingUniforms(KRFrameSet& frameSet)
{
    return frameSet.IsAnyClippingActive() ? frameSet.GetSharedClippingUniformSet() : nullptr;
}

// True only when the frame set has no shader program factory and the context still offers the
// fixed-function pipeline.
bool KRPartLookFixedFunctionClipping(KRFrameSet& frameSet)
{
    return !frameSet.GetShaderProgramFactory() && frameSet.GetOpenGLCapabilities().supportsFixedFunction();
}

} // namespace

// Adds in 64 bits and clamps at the top, so a large user priority can't wrap to a negative one:
// 2147483600 + 100000 becomes 2147483647. The low end isn't clamped, so offsets should not be
// negative.
int KRPartLookOffsetPriority(int iPriority, int iOffset)
{
    const long long sum = static_cast<long long>(iPriority) + iOffset;
    return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

// The attribute alone isn't enough: the generator must also have a fringe result in effect for
// this part, and -1 means none.
bool KRPartLookFringesActive(const KRFrameSet& frameSet, const KRPart& part, const KRFrameSetPartAttributes& attributes)
{
    if (!attributes.GetScalarAttributes().GetFringes())
        return false;
    const KRFrameGenerator* pGenerator = frameSet.GetGenerator();
    return pGenerator && pGenerator->GetEffectiveFringesResultID(part.GetFrameSetPartIdent()).iID != -1;
}

// The first match wins: highlight, then the undefined colour while fringes are active, then the
// material. The caller uses the result only where lines and points aren't coloured by the legend.
KRByteColor KRPartLookLineColor(const KRFrameSet& frameSet, const KRFrameSetPartAttributes& attributes,
                                bool bFringesActive)
{
    if (attributes.GetPartAttributes().GetHighlight())
        return frameSet.GetAttributes().GetPartHighlightColor();
    if (bFringesActive)
        return attributes.GetScalarAttributes().GetAllUndefinedColor();
    return KRByteColor(attributes.GetMaterial().GetColor());
}

// Null when the part has no scalar result, even while fringes are active. The effects then fall
// back to the undefined colour.
KRColorLegend* KRPartLookFringeLegend(KRFrameSet& frameSet, const KRPart& part)
{
    const KRPartScalarResult* pScalar = part.GetScalarResult();
    return pScalar ? frameSet.GetColorLegend(KRLegendType(0), pScalar->GetID()) : nullptr;
}

// Estimates closedness from the mean normal. On a closed surface the directions largely cancel,
// while on an open one they add up. A box with equally many normals per side gives length 0 and
// counts as closed; a flat plate gives length 1 and doesn't. The normals aren't weighted by area,
// so a finely meshed side counts for more.
bool KRPart::IsClosedDrawableGeo(const zvl::DrawableGeo* pGeo)
{
    // Without normals there is nothing to judge by, and the surface counts as open. The empty
    // check also keeps the division by n valid.
    if (!pGeo || pGeo->normalArray().isNull()) return false;
    const zvl::Array<zvl::Vec3f>& normals = *pGeo->normalArray();
    const size_t n = normals.size();
    if (n == 0) return false;
    const zvl::Vec3f* p = normals.ptr();
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        sx += p[i].x();
        sy += p[i].y();
        sz += p[i].z();
    }
    const double dn = static_cast<double>(n);
    sx /= dn;
    sy /= dn;
    sz /= dn;
    return std::sqrt(sx * sx + sy * sy + sz * sz) < 0.4;
}

// Collects the options first and then picks one effect, where the order of the branches decides
// which look wins. A null return means a failed precondition, which the caller tests for.
zvl::ref<zvl::Effect> KRPart::GetEffectTriangles(KRFrameSet* pFrameSet, KRFrameSetPartAttributes* pAttributes,
                                                 bool bFringesActive, KRColorLegend* pLegend)
{
    ZVL_ASSERT_RETURN(pFrameSet && pAttributes, nullptr);
    KRZvlEffectFactory* pFactory = pFrameSet->GetEffectFactory();
    ZVL_ASSERT_RETURN(pFactory, nullptr);
    const KRPartAttributes& partAttributes = pAttributes->GetPartAttributes();
    const KRPartMaterial& material = pAttributes->GetMaterial();
    KRTextureAttributes& texture = pAttributes->GetTextureAttributes();

    KRZvlEffectOptions options;
    // Alpha is stored as 0 to 255 and passed on as a fraction, so 128 becomes about 0.5.
    if (partAttributes.GetTransparent())
        options.setTransparent(true, static_cast<float>(material.GetAlpha() / 255.0));
    if (partAttributes.GetHighlight())
        options.setHighlight(true);
    if (!partAttributes.GetLighting())
        options.setLighting(false);
    // A part that isn't smooth takes the first mode available: normals computed in the shader if
    // the frame set asks for them, flat interpolation if the context has a shader pipeline, and
    // smooth interpolation otherwise.
    if (!partAttributes.GetSmooth())
    {
        if (pFrameSet->GetUseShaderComputedFlatNormals())
            options.setTriangleNormalMode(KRZvlEffectOptions::SHADER_COMPUTED_FLAT_NORMALS);
        else if (pFrameSet->GetOpenGLCapabilities().supportsShaderBasedPipeline())
            options.setTriangleNormalMode(KRZvlEffectOptions::NORMAL_INTERPOLATION_FLAT);
        else
            options.setTriangleNormalMode(KRZvlEffectOptions::NORMAL_INTERPOLATION_SMOOTH);
    }

    const float fSpecular = material.GetSpecularIntensity();
    zvl::ref<zvl::Effect> effect;
    // Comes first because such triangles only fill the depth buffer to hide the lines behind them.
    // Colour, fringes, texture and the options above play no part.
    if (partAttributes.GetDrawStyle() == KR_DRAWSTYLE_HIDDEN_LINES)
    {
        effect = pFactory->createZBufferOnlyTriangles();
    }
    else if (bFringesActive && pLegend)
    {
        effect = pFactory->createScalarFringesTriangles(pLegend, options);
        // Transparency that comes from the legend isn't covered by the part's own transparent
        // attribute, so the states for it are added here.
        if (PartHasTransparentScalarMapping(pAttributes))
            KRZvlEffectFactory::addRenderStatesForTransparent(effect.p());
    }
    else if (texture.IsEnabled() && texture.GetImage())
    {
        effect = pFactory->createTexturedTriangles(material.GetColor(), &texture, options);
    }
    else if (bFringesActive)
    {
        // Reached when fringes are active but no legend was found and no texture applies. The
        // surface then shows the undefined colour instead of its material.
        effect = pFactory->createNormalTriangles(KRRGBColor(pAttributes->GetScalarAttributes().GetAllUndefinedColor()),
                                                 fSpecular, options);
    }
    else if (material.GetDifferentFrontAndBack())
    {
        effect = pFactory->createTwoSidedNormalTriangles(material.GetColor(), material.GetBackColor(), fSpecular,
                                                         options);
    }
    else
    {
        effect = pFactory->createNormalTriangles(material.GetColor(), fSpecular, options);
    }
    // Applied after the branches so that every kind of triangle effect, the depth-only one
    // included, gets the same clipping.
    if (zvl::UniformSet* pClipping = KRPartLookClippingUniforms(*pFrameSet))
        effect->setUniformsFromUniformSet(*pClipping);
    return effect;
}

// Tells whether fringes make some of this part see-through without shader programs. The cheap
// attribute tests come first, because the last step may read every result value and three methods
// of this class call it.
bool KRPart::PartHasTransparentScalarMapping(const KRFrameSetPartAttributes* pAttributes) const
{
    const KRFrameSet* pFrameSet = m_pParentFrame ? m_pParentFrame->GetParent() : nullptr;
    if (!pFrameSet || pFrameSet->GetShaderProgramFactory() || !pAttributes || !m_pScalarResult)
        return false;
    const KRColorLegend* pLegend = pFrameSet->GetColorLegend(KRLegendType(0), m_pScalarResult->GetID());
    if (!pLegend || !pAttributes->GetScalarAttributes().GetFringes() || !pLegend->GetTransparentTexture())
        return false;
    // A see-through level is taken as enough, without checking that a value of the part falls into
    // it.
    if (pLegend->GetTransparentLevels())
        return true;

    const bool bUndefined = pLegend->GetUndefinedAlpha() < 255;
    const bool bAbove = pLegend->GetAboveAlpha() < 255;
    const bool bBelow = pLegend->GetBelowAlpha() < 255;
    // The texture is transparent but no level is, so at least one of the three special colours
    // must be.
    ZVL_ASSERT(bUndefined || bAbove || bBelow);
    const KRDataPartScalarResult* pData = m_pScalarResult->GetDataScalarPart();
    const KRRealArray* pValues = pData ? pData->GetResults() : nullptr;
    if (!pValues)
        return false;
    const double* pdValues = pValues->GetDataPtr();
    const int n = pValues->GetNumItems();
    const KRRealRange range = pLegend->GetRange();
    for (int i = 0; i < n; ++i)
    {
        // Undefined values are sorted out before the range comparison and count only by their own
        // alpha. The range ends are inside: with a range of 0 to 100 and a see-through "above"
        // colour, 120 makes the part transparent and 100 doesn't. The first hit ends the scan.
        const double v = pdValues[i];
        if (KRIsUndefined(v))
        {
            if (bUndefined)
                return true;
        }
        else if ((bAbove && v > range.max) || (bBelow && v < range.min))
        {
            return true;
        }
    }
    return false;
}

// Builds new effects for the triangles, lines and points the bundle holds. States put on the
// previous effects don't carry over, so ConfigureTransparentCulling has to run after this.
void KRPart::UpdateZvlEffectsOnGeometry(KRFrameSet* pFrameSet, KRFrameSetPartAttributes* pAttributes)
{
    ZVL_ASSERT_RETURN(pFrameSet && pAttributes, );
    KRZvlEffectFactory* pFactory = pFrameSet->GetEffectFactory();
    ZVL_ASSERT_RETURN(pFactory, );
    const KRPartAttributes& partAttributes = pAttributes->GetPartAttributes();
    const bool bFringesActive = KRPartLookFringesActive(*pFrameSet, *this, *pAttributes);
    KRColorLegend* pLegend = bFringesActive ? KRPartLookFringeLegend(*pFrameSet, *this) : nullptr;
    const int iDepthFunction = KRPartLookDepthFunction(partAttributes.GetDepthTestFunc());
    const KRDrawStyle drawStyle = partAttributes.GetDrawStyle();
    zvl::UniformSet* pClipping = KRPartLookClippingUniforms(*pFrameSet);
    // Highlighted lines and points drop the fringe colours, since the highlight colour in
    // lineColor could not show otherwise. Triangles get their highlight through the effect options
    // instead.
    const bool bFringeLinesAndPoints = bFringesActive && pLegend && !partAttributes.GetHighlight();
    const KRRGBColor lineColor(KRPartLookLineColor(*pFrameSet, *pAttributes, bFringesActive));

    if (m_vizPartBundle.hasPartType(KRVizPartBundle::TRIANGLES))
    {
        zvl::ref<zvl::Effect> effect = GetEffectTriangles(pFrameSet, pAttributes, bFringesActive, pLegend);
        if (effect.notNull())
        {
            const KRFrameGenerator* pGenerator = pFrameSet->GetGenerator();
            // Contour lines count only if they are switched on, the part has them and the
            // generator has a result for them; otherwise the surface isn't offset on their
            // account.
            const bool bContourLines = pAttributes->GetScalarAttributes().GetContourLines() && m_pContourLines &&
                                       pGenerator && pGenerator->GetContourLinesResultID().iID != -1;
            // Pushes the surface behind the lines drawn on it.
            if (partAttributes.GetForcePolygonOffset() || partAttributes.GetMesh() || partAttributes.GetOutlineMesh() ||
                drawStyle == KR_DRAWSTYLE_HIDDEN_LINES || bContourLines)
            {
                zvl::RenderStatePolygonOffset* pOffset = pFrameSet->GetRenderStatePolygonOffset();
                if (pOffset)
                    effect->setRenderState(pOffset);
            }
            // A transparent surface must not fill the depth buffer, or it would hide things behind
            // it that are drawn later. The depth test itself stays on, so opaque parts in front
            // still cover it.
            const bool bDepthWrite = !(partAttributes.GetTransparent() && drawStyle == KR_DRAWSTYLE_SURFACE);
            effect->setRenderState(new zvl::RenderStateDepth(true, iDepthFunction, bDepthWrite));
            m_vizPartBundle.setEffectOnParts(KRVizPartBundle::TRIANGLES, effect.p());
            // In the fixed-function case the clip planes go to the parts as a shared render state,
            // since uniforms need shaders.
            if (KRPartLookFixedFunctionClipping(*pFrameSet))
                m_vizPartBundle.setRenderStateOnParts(pFrameSet->GetSharedRenderStateClipPlanes_FF());
        }
    }

    if (m_vizPartBundle.hasPartType(KRVizPartBundle::LINES))
    {
        const int iWidth = partAttributes.GetLineWidth();
        zvl::ref<zvl::Effect> effect = bFringeLinesAndPoints ? pFactory->createScalarFringesLines(pLegend, iWidth)
                                                             : pFactory->createNormalLines(lineColor, iWidth);
        // Lines write depth even on a transparent part; only the surface style turns it off.
        effect->setRenderState(new zvl::RenderStateDepth(true, iDepthFunction, true));
        if (pClipping)
            effect->setUniformsFromUniformSet(*pClipping);
        m_vizPartBundle.setEffectOnParts(KRVizPartBundle::LINES, effect.p());
    }

    if (m_vizPartBundle.hasPartType(KRVizPartBundle::POINTS))
    {
        const int iSize = partAttributes.GetPointSize();
        zvl::ref<zvl::Effect> effect = bFringeLinesAndPoints ? pFactory->createScalarFringesPoints(pLegend, iSize)
                                                             : pFactory->createNormalPoints(lineColor, iSize);
        if (pClipping)
            effect->setUniformsFromUniformSet(*pClipping);
        m_vizPartBundle.setEffectOnParts(KRVizPartBundle::POINTS, effect.p());
    }
}

// Sets the usual priorities first and lets the special cases below overwrite them, so the order of
// the calls matters. A plain part with priority 5 ends with triangles at 5, lines at 100005 and
// vectors at 200005.
void KRPart::UpdateZvlPartPriorities(KRFrameSetPartAttributes* pAttributes)
{
    ZVL_ASSERT_RETURN(pAttributes, );
    const KRPartAttributes& partAttributes = pAttributes->GetPartAttributes();
    const int p = partAttributes.GetRenderingOrderPriority();
    m_vizPartBundle.setPriorityOnParts(KRVizPartBundle::TRIANGLES, p);
    m_vizPartBundle.setPriorityOnParts(KRVizPartBundle::LINES, KRPartLookOffsetPriority(p, kPartLookLinesPriorityOffset));
    m_vizPartBundle.setPriorityOnParts(KRVizPartBundle::VECTORS,
                                       KRPartLookOffsetPriority(p, kPartLookVectorsPriorityOffset));
    const KRDrawStyle drawStyle = partAttributes.GetDrawStyle();
    if (drawStyle == KR_DRAWSTYLE_SURFACE && partAttributes.GetTransparent())
    {
        // Only the triangles move behind the other kinds; the lines and vectors keep the values
        // set above.
        m_vizPartBundle.setPriorityOnParts(KRVizPartBundle::TRIANGLES,
                                           KRPartLookOffsetPriority(p, kPartLookTransparentPriorityOffset));
    }
    else if (drawStyle == KR_DRAWSTYLE_HIDDEN_LINES)
    {
        m_vizPartBundle.setPriorityOnParts(KRVizPartBundle::TRIANGLES, kPartLookHiddenLineTrianglesPriority);
        m_vizPartBundle.setPriorityOnParts(KRVizPartBundle::LINES, kPartLookHiddenLineLinesPriority);
    }
    // A surface can be see-through because of its legend while the part attribute says opaque, so
    // this is asked separately.
    if (PartHasTransparentScalarMapping(pAttributes))
        m_vizPartBundle.setPriorityOnParts(KRVizPartBundle::TRIANGLES,
                                           KRPartLookOffsetPriority(p, kPartLookTransparentPriorityOffset));
}

// Opaque parts return without change. For the others it alters the effect that the triangle parts
// already hold, so the effects must be in place when it is called.
void KRPart::ConfigureTransparentCulling(KRFrameSetPartAttributes* pAttributes)
{
    ZVL_ASSERT_RETURN(pAttributes, );
    if (!pAttributes->GetPartAttributes().GetTransparent() && !PartHasTransparentScalarMapping(pAttributes))
        return;
    const KRFrameSet* pFrameSet = m_pParentFrame ? m_pParentFrame->GetParent() : nullptr;
    ZVL_ASSERT_RETURN(pFrameSet, );
    const int iCullMode = pFrameSet->GetAttributes().GetSimpleTransparencyCullMode();
    for (size_t i = 0; i < m_vizPartBundle.partCount(); ++i)
    {
        if (m_vizPartBundle.partType(i) != KRVizPartBundle::TRIANGLES)
            continue;
        zvl::Part* pPart = m_vizPartBundle.part(i);
        ZVL_ASSERT(pPart);
        zvl::Effect* pEffect = pPart ? pPart->effect() : nullptr;
        if (!pEffect)
            continue;
        // Mode 0 culls closed surfaces only, 1 never, every other value always.
        const bool bCull = iCullMode == 0 ? IsClosedDrawableGeo(pPart->drawable()) : iCullMode != 1;
        // Culling back faces keeps a closed see-through surface from blending its far side over or
        // under its near side. An open surface needs both sides, as it would vanish when seen from
        // behind.
        if (bCull)
            pEffect->setRenderState(new zvl::RenderStateCullFace(true, zvl::RenderStateCullFace::BACK));
        else
            pEffect->removeRenderState(zvl::RenderState::CULL_FACE);
    }
}

// Gives every render part the same part ID, model ID and part index. It has to run again whenever
// the render parts are replaced or one of these values changes.
void KRPart::UpdateSourceInfoInZvlParts()
{
    for (size_t i = 0; i < m_vizPartBundle.partCount(); ++i)
    {
        zvl::Part* pPart = m_vizPartBundle.part(i);
        ZVL_ASSERT(pPart);
        if (pPart)
            KRZvlPartSourceInfoWriter::writeCoreInfo(pPart, KR_NORMAL_PART, m_partID.iID, m_partID.iModelID,
                                                     m_iPartIndex, 0);
    }
}

// Hints are written only for the combinations handled in the loop; other render parts keep the
// flags they have.
void KRPart::UpdateVisualHintsInZvlParts(const KRFrameSet& frameSet, const KRFrameSetPartAttributes& attributes)
{
    const KRPartAttributes& partAttributes = attributes.GetPartAttributes();
    const KRDrawStyle drawStyle = partAttributes.GetDrawStyle();
    const bool bHighlight = partAttributes.GetHighlight();
    const bool bTransparent = partAttributes.GetTransparent() && drawStyle == KR_DRAWSTYLE_SURFACE;
    const bool bSurface = drawStyle == KR_DRAWSTYLE_SURFACE || drawStyle == KR_DRAWSTYLE_HIDDEN_LINES;
    // For line styles the halo depends on the frame set's highlight mode; with a mode other than 2
    // the flags of the lines aren't touched.
    const bool bLineHighlight = (drawStyle == KR_DRAWSTYLE_LINES || drawStyle == KR_DRAWSTYLE_OUTLINE) &&
                                frameSet.GetAttributes().GetPartHighlightMode() == 2;
    for (size_t i = 0; i < m_vizPartBundle.partCount(); ++i)
    {
        zvl::Part* pPart = m_vizPartBundle.part(i);
        if (!pPart)
            continue;
        const KRVizPartBundle::PartType type = m_vizPartBundle.partType(i);
        if (bSurface && (type == KRVizPartBundle::TRIANGLES || type == KRVizPartBundle::MESH))
        {
            // The mesh shares this branch for the transparency hint but never gets a halo; its
            // flag is cleared explicitly. Both flags are written on each call, so switching off
            // highlight or transparency also takes effect.
            pPart->setVisualHintFlag(zvl::Part::HALO, type == KRVizPartBundle::TRIANGLES && bHighlight);
            pPart->setVisualHintFlag(zvl::Part::TRANSPARENCY, bTransparent);
        }
        else if (bLineHighlight && type == KRVizPartBundle::LINES)
        {
            pPart->setVisualHintFlag(zvl::Part::HALO, bHighlight);
            pPart->setVisualHintFlag(zvl::Part::TRANSPARENCY, false);
        }
    }
}
