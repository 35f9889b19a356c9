#include "KROFrame.h"

#include "KROFrameSet.h"
#include "KROPart.h"
#include "zvlAssert.h"

KRFrame::KRFrame()
    : m_iDataStateID(-1), m_frameType(KR_FRAME_TYPE_STATE), m_fModeShapeInterpolationFactor(1.0f), m_pParent(nullptr)
{
}

KRFrame::~KRFrame()
{
    for (int i = 0; i < m_apParts.GetSize(); ++i)
    {
        delete m_apParts[i];
        m_apParts[i] = nullptr;
    }
}

KRFrame* KRFrame::Clone() const
{
    KRFrame* pClone = new KRFrame;
    pClone->CopyMembers(*this);
    return pClone;
}

void KRFrame::CopyMembers(const KRFrame& other)
{
    m_iDataStateID = other.m_iDataStateID;
    m_frameType = other.m_frameType;
    m_boundingBox = other.m_boundingBox;
    m_pParent = other.m_pParent;
    const int iNumParts = other.m_apParts.GetSize();
    if (iNumParts == 0)
        return;
    SetNumParts(iNumParts);
    for (int i = 0; i < iNumParts; ++i)
    {
        const KRPart* pSource = other.m_apParts[i];
        if (!pSource)
            continue;
        ZVL_ASSERT(m_apParts[i] == nullptr);
        KRPart* pClone = pSource->Clone();
        pClone->SetParentFrame(this);
        m_apParts[i] = pClone;
    }
}

int KRFrame::GetDataStateID() const
{
    if (m_frameType != KR_FRAME_TYPE_MODE_SHAPE || !m_pParent)
        return m_iDataStateID;
    for (int i = 0; i < m_pParent->GetNumFrames(); ++i)
    {
        if (m_pParent->GetFrame(i) == this)
            return m_iDataStateID + i;
    }
    return m_iDataStateID;
}

KRPart* KRFrame::GetPart(int iIndex)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apParts.GetSize(), nullptr);
    return m_apParts[iIndex];
}

const KRPart* KRFrame::GetPart(int iIndex) const
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apParts.GetSize(), nullptr);
    return m_apParts[iIndex];
}

bool KRFrame::SetNumParts(int iNumParts)
{
    ZVL_ASSERT_RETURN(iNumParts >= 0, false);
    for (int i = iNumParts; i < m_apParts.GetSize(); ++i)
    {
        delete m_apParts[i];
        m_apParts[i] = nullptr;
    }
    return m_apParts.SetSize(iNumParts, -1);
}

void KRFrame::SetPart(int iIndex, KRPart* pPart)
{
    ZVL_ASSERT_RETURN(iIndex >= 0 && iIndex < m_apParts.GetSize(), );
    KRPart* pStored = m_apParts[iIndex];
    ZVL_ASSERT_RETURN(!pPart || pPart != pStored, );
    delete pStored;
    m_apParts[iIndex] = nullptr;
    if (pPart)
    {
        pPart->SetParentFrame(this);
        pPart->SetPartIndex(iIndex);
        m_apParts[iIndex] = pPart;
    }
}
