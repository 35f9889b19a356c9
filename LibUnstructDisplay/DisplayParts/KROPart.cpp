#include "KROPart.h"

#include "zvlAssert.h"

KRPart::KRPart() : m_iPartIndex(-1), m_pParentFrame(nullptr) {}

KRPart::~KRPart() = default;

KRPart* KRPart::Clone() const
{
    KRPart* pClone = new KRPart;
    pClone->CopyMembers(*this);
    return pClone;
}

void KRPart::CopyMembers(const KRPart& other)
{
    m_iPartIndex = other.m_iPartIndex;
    m_partID = other.m_partID;
    m_boundingBox = other.m_boundingBox;
    m_pParentFrame = other.m_pParentFrame;
}

KRPartInstanceID KRPart::GetID() const
{
    ZVL_ASSERT(m_pParentFrame);
    return m_partID;
}

void KRPart::SetID(const KRPartInstanceID& id)
{
    m_partID = id;
}

KRFrameSetPartIdent KRPart::GetFrameSetPartIdent() const
{
    return KRFrameSetPartIdent(m_partID.iModelID, m_partID.iID);
}

KRFrame* KRPart::GetParentFrame() const
{
    ZVL_ASSERT(m_pParentFrame);
    return m_pParentFrame;
}
