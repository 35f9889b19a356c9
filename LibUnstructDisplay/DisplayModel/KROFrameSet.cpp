// The frame set's life, its database link, its frames and its per-part
// attribute slots. The other topics live in the KROFrameSet*.cpp sources.

#include "KROFrameSet.h"

#include "KROColorLegend.h"
#include "KROColorLegendHandler.h"
#include "KRODatabase.h"
#include "KRODatabaseMetaData.h"
#include "KROFrame.h"
#include "KROPart.h"
#include "KROString.h"
#include "zvlAssert.h"
#include "zvlLogManager.h"
#include "zvlRenderStatePolygonOffset.h"
#include "zvlTransform.h"
#include "zvlUniformFloat.h"

KRFrameSet::KRFrameSet()
    : m_pDatabase(nullptr),
      m_iID(-1),
      m_pGenerator(nullptr),
      m_pSelectionManager(nullptr),
      m_pMirrorHandler(nullptr),
      m_pCutPlaneManager(nullptr),
      m_pCutSurfaceManager(nullptr),
      m_pIsoSurfaceManager(nullptr),
      m_pIsoVolumeManager(nullptr),
      m_pParticleTraceManager(nullptr),
      m_pLegendHandler(nullptr),
      m_bUseVBOs(true),
      m_bUseShaderComputedFlatNormals(false),
      m_bUseShaderBasedModeShapeAnimation(true),
      m_bFlatShadingSplitAllVertices(false),
      m_bViewClippingActive(false),
      m_bDropShadowClippingActive(false),
      m_bIgnoreExplicitViewClipping(false),
      m_bOptimizeZvlParts(false),
      m_bOptimizeSplitOnlyParts(false),
      m_bAllowCombineTransformedParts(true),
      m_iOptimizeZvlPartsBatchSize(0),
      m_bDisplayModelBeingUpdated(false),
      m_bC3Mode(false)
{
    m_logger = zvl::LogManager::instance()->logger(zvl::String("qln.zvl.unstruct"));
    m_pLegendHandler = new KRColorLegendHandler;
    m_modeShapeUniform = new zvl::UniformFloat("u_modeShapeFactor", 1.0f);
    m_modeShapeScalarUniform = new zvl::UniformFloat("u_modeShapeFactorScalar", 1.0f);
    m_userDefinedBoundingBox.Reset();
    m_renderStatePolygonOffset = new zvl::RenderStatePolygonOffset;
    m_renderStatePolygonOffset->configurePolygonPositiveOffset();
}

KRFrameSet::~KRFrameSet()
{
    for (int i = 0; i < m_apFrames.GetSize(); ++i)
    {
        delete m_apFrames[i];
        m_apFrames[i] = nullptr;
    }
    delete m_pLegendHandler;
    m_pLegendHandler = nullptr;
    if (m_pDatabase)
    {
        m_pDatabase->RemoveClient(this);
        KRRefCountClass::SafeRelease(m_pDatabase);
        m_pDatabase = nullptr;
    }
}

KRFrame* KRFrameSet::CreateFrame() const
{
    return new KRFrame;
}

KRPart* KRFrameSet::CreatePart() const
{
    return new KRPart;
}

KRColorLegend* KRFrameSet::CreateColorLegend() const
{
    return new KRColorLegend;
}

void KRFrameSet::OnNewLegendCreated(KRColorLegend*) {}

bool KRFrameSet::OnNewScalarSettings(KRScalarSettings*)
{
    return true;
}

void KRFrameSet::OnNewVectorSettings(KRVectorSettings*) {}

void KRFrameSet::OnNewPartAttributes(KRFrameSetPartAttributes*) {}

void KRFrameSet::OnNewParticleTracesComputed() {}

void KRFrameSet::SetDatabase(KRDatabase* pDatabase)
{
    if (pDatabase == m_pDatabase)
        return;
    if (m_pDatabase)
    {
        m_pDatabase->RemoveClient(this);
        KRRefCountClass::SafeRelease(m_pDatabase);
    }
    m_pDatabase = pDatabase;
    KRRefCountClass::SafeAddRef(m_pDatabase);
}

KRFrameGenerator* KRFrameSet::GetGenerator()
{
    ZVL_ASSERT(m_pGenerator);
    return m_pGenerator;
}

const KRFrameGenerator* KRFrameSet::GetGenerator() const
{
    ZVL_ASSERT(m_pGenerator);
    return m_pGenerator;
}

KRColorLegendHandler* KRFrameSet::GetLegendHandler()
{
    ZVL_ASSERT(m_pLegendHandler);
    return m_pLegendHandler;
}

const KRColorLegendHandler* KRFrameSet::GetLegendHandler() const
{
    ZVL_ASSERT(m_pLegendHandler);
    return m_pLegendHandler;
}

bool KRFrameSet::SetNumFrames(int iNumFrames)
{
    ZVL_ASSERT_RETURN(iNumFrames >= 0, false);
    for (int i = iNumFrames; i < m_apFrames.GetSize(); ++i)
    {
        delete m_apFrames[i];
        m_apFrames[i] = nullptr;
    }
    return m_apFrames.SetSize(iNumFrames, -1);
}

KRFrame* KRFrameSet::GetFrame(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apFrames.GetSize(), nullptr);
    return m_apFrames[iIndex];
}

const KRFrame* KRFrameSet::GetFrame(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apFrames.GetSize(), nullptr);
    return m_apFrames[iIndex];
}

void KRFrameSet::SetFrame(int iIndex, KRFrame* pFrame)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apFrames.GetSize(), );
    if (m_apFrames[iIndex] != pFrame)
    {
        delete m_apFrames[iIndex];
        m_apFrames[iIndex] = pFrame;
    }
    if (pFrame)
        pFrame->SetParent(this);
}

int KRFrameSet::FindFrame(int iStateID) const
{
    for (int i = 0; i < m_apFrames.GetSize(); ++i)
    {
        const KRFrame* pFrame = m_apFrames[i];
        if (pFrame && pFrame->GetDataStateID() == iStateID)
            return i;
    }
    return -1;
}

KRFrameSetPartAttributes* KRFrameSet::GetPartAttributes(int iIndex)
{
    return m_apParts[iIndex];
}

const KRFrameSetPartAttributes* KRFrameSet::GetPartAttributes(int iIndex) const
{
    return m_apParts[iIndex];
}

void KRFrameSet::SetModelTransform(zvl::Transform* pTransform)
{
    m_modelTransform = pTransform;
}

zvl::Transform* KRFrameSet::GetModelTransform()
{
    return m_modelTransform.p();
}

void KRFrameSet::OnStartUpdateDisplayModel()
{
    ZVL_ASSERT(!m_bDisplayModelBeingUpdated);
    m_bDisplayModelBeingUpdated = true;
}

void KRFrameSet::OnEndUpdateDisplayModel()
{
    ZVL_ASSERT(m_bDisplayModelBeingUpdated);
    m_bDisplayModelBeingUpdated = false;
}
