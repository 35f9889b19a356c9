#include "KRODisplayCutSurface.h"

#include "KRODataScalarResult.h"
#include "KRODataVectorResult.h"
#include "KRORange.h"
#include "zvlAssert.h"
#include "zvlModelBasicList.h"

KRDisplayCutSurface::KRDisplayCutSurface() = default;

KRDisplayCutSurface::~KRDisplayCutSurface() = default;

void KRDisplayCutSurface::SetComputedParameters(const KRCutSurfaceParameters& parameters)
{
    ZVL_ASSERT(parameters.GetID() >= 0);
    m_computedParameters = parameters;
}

bool KRDisplayCutSurface::GetScalarMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    const KRDataPartScalarResult* pData = m_cutSurface.pDataScl;
    if (!(m_computedParameters.GetMapScalarID() == id) || !pData || !pData->GetMinMax().IsValid(false))
        return false;
    pMinMax->Update(pData->GetMinMax(), false);
    return true;
}

bool KRDisplayCutSurface::GetVectorMinMax(const KRResultID& id, KRRealMinMax* pMinMax) const
{
    ZVL_ASSERT_RETURN(pMinMax, false);
    const KRDataPartVectorResult* pData = m_cutSurface.pDataVec;
    if (!(m_computedParameters.GetMapVectorID() == id) || !pData || !pData->GetVectorMinMax().IsValid(false))
        return false;
    pMinMax->Update(pData->GetVectorMinMax(), false);
    return true;
}

void KRDisplayCutSurface::AppendVisiblePartsToModel(zvl::ModelBasicList* pModel) const
{
    ZVL_ASSERT_RETURN(pModel, );
    for (zvl::Part* pPart : {m_surfacePart.p(), m_meshPart.p(), m_vectorPart.p()})
    {
        if (pPart)
            pModel->addPart(pPart);
    }
}
