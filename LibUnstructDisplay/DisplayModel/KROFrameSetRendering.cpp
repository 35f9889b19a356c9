// The frame set's rendering configuration: four pairs of an effect factory
// and a shader program factory, one per combination of "some clipping is
// active" and "mode-shape animation runs in the shaders", chosen afresh at
// every request; the mode-shape uniforms and the polygon offset shared by all
// render parts; and the view's clip planes handed on to the clipping data.

#include "DisplayModel/KROFrameSet.h"

#include "Features/KROCutPlaneManager.h"
#include "Features/KROCutSurfaceManager.h"
#include "DisplayModel/KROFrame.h"
#include "DisplayModel/KROFrameGenerator.h"
#include "Features/KROIsoSurfaceManager.h"
#include "Features/KROIsoVolumeManager.h"
#include "DisplayParts/KROPart.h"
#include "KROZvlEffectFactorySoftware.h"
#include "KROZvlEffectFactoryStandard.h"
#include "zvlAssert.h"
#include "zvlClipPlaneSet.h"
#include "zvlShaderSourceProvider.h"

namespace {

// Hands the frame set's two uniforms to a factory of the standard kind. A null factory or one of
// another kind fails the cast and is left alone, so callers need not check first.
void KRFrameSetGiveModeShapeUniforms(KRZvlEffectFactory* pFactory, zvl::UniformFloat* pFactorUniform,
                                     zvl::UniformFloat* pScalarUniform)
{
    KRZvlEffectFactoryStandard* pStandard = dynamic_cast<KRZvlEffectFactoryStandard*>(pFactory);
    if (!pStandard)
        return;
    pStandard->setModeShapeFactorUniform(pFactorUniform);
    pStandard->setModeShapeFactorScalarUniform(pScalarUniform);
}

} // namespace

// Takes ready-made factories from the caller. The order of the pairs is plain, clipping, mode
// shape, clipping with mode shape, and the getters below rely on it.
void KRFrameSet::ConfigureRenderingCapabilities(const zvl::OpenGLCapabilities& capabilities,
                                                KRZvlEffectFactory* pEffect0, KRZvlShaderProgramFactory* pProgram0,
                                                KRZvlEffectFactory* pEffect1, KRZvlShaderProgramFactory* pProgram1,
                                                KRZvlEffectFactory* pEffect2, KRZvlShaderProgramFactory* pProgram2,
                                                KRZvlEffectFactory* pEffect3, KRZvlShaderProgramFactory* pProgram3)
{
    // Render parts keep effects of the factories they were built with: new
    // capabilities or new plain or clipping factories rebuild every frame.
    if (capabilities != m_zvlOpenGLCapabilities || m_effectFactory != pEffect0 || m_shaderProgramFactory != pProgram0 ||
        m_effectFactoryClipping != pEffect1 || m_shaderProgramFactoryClipping != pProgram1)
        SetNumFrames(0);
    // Stored after the comparison above, which needs the old values to see a change.
    m_zvlOpenGLCapabilities = capabilities;
    m_effectFactory = pEffect0;
    m_shaderProgramFactory = pProgram0;
    m_effectFactoryClipping = pEffect1;
    m_shaderProgramFactoryClipping = pProgram1;
    m_effectFactoryModeShape = pEffect2;
    m_shaderProgramFactoryModeShape = pProgram2;
    m_effectFactoryClippingModeShape = pEffect3;
    m_shaderProgramFactoryClippingModeShape = pProgram3;
    // Both mode-shape factories get the same uniform objects, so switching clipping on or off
    // during an animation does not change which uniforms drive it.
    KRFrameSetGiveModeShapeUniforms(pEffect2, m_modeShapeUniform.p(), m_modeShapeScalarUniform.p());
    KRFrameSetGiveModeShapeUniforms(pEffect3, m_modeShapeUniform.p(), m_modeShapeScalarUniform.p());
    if (!capabilities.supportsShaderBasedPipeline())
        ZVL_ASSERT(!pProgram0 && !pProgram1);
}

// Builds the factories itself from the capabilities. Frames are dropped without a comparison,
// because new factories are made on every call.
void KRFrameSet::ConfigureRenderingCapabilities(const zvl::OpenGLCapabilities& capabilities)
{
    SetNumFrames(0);
    m_zvlOpenGLCapabilities = capabilities;
    if (capabilities.supportsShaderBasedPipeline())
    {
        const float fAmbient = m_attributes.GetAmbientIntensity();
        zvl::ShaderSourceProvider* pProvider = zvl::ShaderSourceProvider::instance();
        // The two flags are clipping and mode shape, in that order. The program factories come
        // first, since each effect factory below is constructed on the one it matches.
        m_shaderProgramFactory = new KRZvlShaderProgramFactory(pProvider, false, false, fAmbient, capabilities);
        m_shaderProgramFactoryClipping = new KRZvlShaderProgramFactory(pProvider, true, false, fAmbient, capabilities);
        m_shaderProgramFactoryModeShape = new KRZvlShaderProgramFactory(pProvider, false, true, fAmbient, capabilities);
        m_shaderProgramFactoryClippingModeShape =
            new KRZvlShaderProgramFactory(pProvider, true, true, fAmbient, capabilities);
        m_effectFactory = new KRZvlEffectFactoryStandard(m_shaderProgramFactory.p());
        m_effectFactoryClipping = new KRZvlEffectFactoryStandard(m_shaderProgramFactoryClipping.p());
        m_effectFactoryModeShape = new KRZvlEffectFactoryStandard(m_shaderProgramFactoryModeShape.p());
        m_effectFactoryClippingModeShape = new KRZvlEffectFactoryStandard(m_shaderProgramFactoryClippingModeShape.p());
        KRFrameSetGiveModeShapeUniforms(m_effectFactoryModeShape.p(), m_modeShapeUniform.p(),
                                        m_modeShapeScalarUniform.p());
        KRFrameSetGiveModeShapeUniforms(m_effectFactoryClippingModeShape.p(), m_modeShapeUniform.p(),
                                        m_modeShapeScalarUniform.p());
        return;
    }
    ZVL_ASSERT(capabilities.supportsFixedFunction());
    m_effectFactory = new KRZvlEffectFactorySoftware;
    m_effectFactoryClipping = new KRZvlEffectFactorySoftware;
    m_shaderProgramFactory = nullptr;
    m_shaderProgramFactoryClipping = nullptr;
    // The mode-shape pairs can stay null here: GetShaderBasedModeShapeAnimationActive returns
    // false without a shader pipeline, so the getters do not choose them.
    m_shaderProgramFactoryModeShape = nullptr;
    m_shaderProgramFactoryClippingModeShape = nullptr;
    m_effectFactoryModeShape = nullptr;
    m_effectFactoryClippingModeShape = nullptr;
}

// Ignoring explicit view clipping cancels the view's part alone: cut-plane clipping or drop-shadow
// clipping still selects the clipping pair.
bool KRFrameSet::IsAnyClippingActive() const
{
    return GetCutPlaneManager()->IsClippingEnabled() || (m_bViewClippingActive && !m_bIgnoreExplicitViewClipping) ||
           m_bDropShadowClippingActive;
}

// Decides between the mode-shape factories and the ordinary ones. One failed condition is enough
// for false, and the tests on settings and features come before the possible walk over the parts
// of frame 0.
bool KRFrameSet::GetShaderBasedModeShapeAnimationActive() const
{
    if (!m_zvlOpenGLCapabilities.supportsShaderBasedPipeline() || !m_bUseShaderBasedModeShapeAnimation)
        return false;
    if (GetGenerator()->GetNumModeShapeFrames() == 0)
        return false;
    // Features are computed per frame from the displaced geometry.
    if (GetCutPlaneManager()->GetNumPlanes() > 0 || GetIsoSurfaceManager()->GetNumSurfaces() > 0 ||
        GetIsoVolumeManager()->GetNumVolumes() > 0 || GetCutSurfaceManager()->GetNumSurfaces() > 0 ||
        GetNumParticleTraceGroups() > 0)
        return false;
    // With no frames there are no parts that could object, so the settings and features tested
    // above decide alone.
    if (m_apFrames.GetSize() == 0)
        return true;
    // Expanded elements are placed per frame on the CPU.
    if (m_iExpandedPartsCount >= 0)
        return m_iExpandedPartsCount == 0;
    const KRFrame* pFrame = m_apFrames[0];
    ZVL_ASSERT_RETURN(pFrame, true);
    for (int i = 0; i < pFrame->GetNumParts(); ++i)
    {
        const KRPart* pPart = pFrame->GetPart(i);
        ZVL_ASSERT(pPart);
        if (pPart && pPart->HasExpandedElements())
            return false;
    }
    return true;
}

// Counts the parts of frame 0 with expanded elements, so that later queries read a number instead
// of visiting each part. With no frames the count is 0, which is still a valid count and not the
// negative "none kept" state.
void KRFrameSet::BeginExpandedPartsCount()
{
    int nExpanded = 0;
    if (const KRFrame* pFrame = m_apFrames.GetSize() > 0 ? m_apFrames[0] : nullptr)
        for (int i = 0; i < pFrame->GetNumParts(); ++i)
            if (const KRPart* pPart = pFrame->GetPart(i))
                nExpanded += pPart->HasExpandedElements() ? 1 : 0;
    m_iExpandedPartsCount = nExpanded;
}

// Keeps the count right while parts of frame 0 give up their data. It must be called once per part
// and while the part can still report its expanded elements; afterwards the part would no longer
// be recognised as counted. With 2 counted, releasing one such part leaves 1, and the second
// brings it to 0, which allows shader animation again.
void KRFrameSet::OnFrameZeroPartReleasingData(const KRPart& part)
{
    // The test for more than 0 also leaves the negative "none kept" value alone.
    if (m_iExpandedPartsCount > 0 && part.HasExpandedElements())
        --m_iExpandedPartsCount;
}

// Uses the same two questions as GetShaderProgramFactory, so both return members of the same pair
// as long as the state does not change between the calls.
KRZvlEffectFactory* KRFrameSet::GetEffectFactory()
{
    const bool bClipping = IsAnyClippingActive();
    if (GetShaderBasedModeShapeAnimationActive())
        return bClipping ? m_effectFactoryClippingModeShape.p() : m_effectFactoryModeShape.p();
    return bClipping ? m_effectFactoryClipping.p() : m_effectFactory.p();
}

const KRZvlEffectFactory* KRFrameSet::GetEffectFactory() const
{
    // Forwarded so that the choice is written once; the non-const version changes no member of the
    // frame set.
    return const_cast<KRFrameSet*>(this)->GetEffectFactory();
}

// Null on the fixed-function path set up by ConfigureRenderingCapabilities, where no program
// factories exist, so callers must expect it.
KRZvlShaderProgramFactory* KRFrameSet::GetShaderProgramFactory()
{
    const bool bClipping = IsAnyClippingActive();
    if (GetShaderBasedModeShapeAnimationActive())
        return bClipping ? m_shaderProgramFactoryClippingModeShape.p() : m_shaderProgramFactoryModeShape.p();
    return bClipping ? m_shaderProgramFactoryClipping.p() : m_shaderProgramFactory.p();
}

const KRZvlShaderProgramFactory* KRFrameSet::GetShaderProgramFactory() const
{
    return const_cast<KRFrameSet*>(this)->GetShaderProgramFactory();
}

// Chooses by clipping alone, for geometry that must not be moved by the mode-shape shaders even
// while that animation is active.
KRZvlEffectFactory* KRFrameSet::GetEffectFactoryNoShaderModeShape()
{
    return IsAnyClippingActive() ? m_effectFactoryClipping.p() : m_effectFactory.p();
}

// The counterpart that leaves clipping out: the mode-shape choice still applies, but active
// clipping does not change the result.
KRZvlShaderProgramFactory* KRFrameSet::GetShaderProgramFactoryNoClipping()
{
    return GetShaderBasedModeShapeAnimationActive() ? m_shaderProgramFactoryModeShape.p()
                                                    : m_shaderProgramFactory.p();
}

// The same object that ConfigureRenderingCapabilities gives to the mode-shape effect factories, so
// a value set on it reaches the effects that use it without a rebuild.
zvl::UniformFloat* KRFrameSet::GetModeShapeUniform()
{
    return m_modeShapeUniform.p();
}

zvl::UniformFloat* KRFrameSet::GetModeShapeScalarUniform()
{
    return m_modeShapeScalarUniform.p();
}

zvl::RenderStatePolygonOffset* KRFrameSet::GetRenderStatePolygonOffset()
{
    ZVL_ASSERT(m_renderStatePolygonOffset.notNull());
    return m_renderStatePolygonOffset.p();
}

// ---------------------------------------------------------------------------
// Clipping

bool KRFrameSet::SetViewClippingActive(bool bViewClipping, bool bDropShadowClipping)
{
    if (bViewClipping == m_bViewClippingActive && bDropShadowClipping == m_bDropShadowClippingActive)
        return false;
    // Both switches must be stored before the quick update, because IsAnyClippingActive reads them
    // when a factory is chosen.
    m_bViewClippingActive = bViewClipping;
    m_bDropShadowClippingActive = bDropShadowClipping;
    if (GetNumFrames() == 0)
        return true;
    // The clipping switch changes the factory pair: every render part takes
    // effects from the new pair.
    QuickUpdate(KR_QUICK_UPDATE_REBUILD);
    // The rebuild marked every trace visual out of date; the traces themselves
    // are still current, so this only remakes the visuals with new programs.
    if (GetNumParticleTraceGroups() > 0)
    {
        const int iNumFrames = GetNumFrames();
        for (int i = 0; i < iNumFrames; ++i)
            UpdateParticleTraces(i, false, nullptr);
    }
    return true;
}

// Merges the view's planes and the drop-shadow plane into one set for the clipping data, which
// joins it with the stored cutting planes or lets it replace them. Two view planes and a shadow
// plane, with unbounded cutting and no behind-all rule, give three planes and
// CUTTING_AND_VIEW_PLANES. With bounded cutting the same input gives the two view planes and
// VIEW_PLANES_ONLY.
void KRFrameSet::ApplyViewClippingPlanes(const zvl::ClipPlaneSet* pViewPlanes, const zvl::Plane* pDropShadowPlane)
{
    const bool bUseView = m_bViewClippingActive && !m_bIgnoreExplicitViewClipping && pViewPlanes &&
                          pViewPlanes->planeCount() > 0;
    const bool bUseDropShadow = m_bDropShadowClippingActive && pDropShadowPlane;
    if (!bUseView && !bUseDropShadow)
    {
        // Has to be called even with nothing to apply, so that view planes of an earlier call do
        // not stay in force.
        m_clippingData.updateWithNoViewClipping();
        return;
    }
    KRClippingData::UpdateOperation operation = KRClippingData::CUTTING_AND_VIEW_PLANES;
    zvl::ref<zvl::ClipPlaneSet> combined = new zvl::ClipPlaneSet;
    const bool bBounded = m_clippingData.isStoredCuttingPlaneClippingBounded();
    if (bUseView)
    {
        for (size_t i = 0; i < pViewPlanes->planeCount(); ++i)
            combined->addPlane(pViewPlanes->plane(i));
        combined->setMustBeBehindAllPlanesToClip(pViewPlanes->mustBeBehindAllPlanesToClip());
        // Bounded cutting or a behind-all view set is not combined with the other planes; the view
        // planes then take over alone.
        if (bBounded || pViewPlanes->mustBeBehindAllPlanesToClip())
            operation = KRClippingData::VIEW_PLANES_ONLY;
    }
    // The behind-all rule holds for the whole set, so a shadow plane added to it would become one
    // more condition and would not clip by itself. With bounded cutting and no view planes the set
    // stays empty.
    if (bUseDropShadow && !bBounded && !combined->mustBeBehindAllPlanesToClip())
        combined->addPlane(*pDropShadowPlane);
    m_clippingData.updateWithViewClipping(operation, *combined);
}

// The camera is applied to the uniforms of the planes stored last, so it has to be applied again
// when the camera moves.
void KRFrameSet::ApplyCameraTransformationToClippingPlanes(const zvl::Camera& camera)
{
    m_clippingData.applyCameraTransformationToUniforms(camera);
}

zvl::CameraDependentObject* KRFrameSet::GetCameraDependentClippingUpdater()
{
    return m_clippingData.cameraDependentClippingUniformUpdater();
}

// The frame set keeps no clip uniforms of its own; they belong to the clipping data that
// ApplyViewClippingPlanes updates.
zvl::UniformSet* KRFrameSet::GetSharedClippingUniformSet()
{
    return m_clippingData.sharedUniformSet();
}

zvl::RenderStateClipPlanes_FF* KRFrameSet::GetSharedRenderStateClipPlanes_FF()
{
    return m_clippingData.sharedRenderStateClipPlanes_FF();
}
