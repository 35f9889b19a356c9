/*
 * Gives each set record an id and a colour taken from a fixed palette that repeats after its last
 * entry. The constructor uses index -1, which selects the first colour.
 */
#include "DisplayModel/KROFrameSetSetAttributes.h"

namespace {

const KRByteColor kDefaultSetColors[13] = {
    KRByteColor(255, 0, 0),     KRByteColor(0, 255, 0),     KRByteColor(255, 255, 0),   KRByteColor(255, 0, 255),
    KRByteColor(0, 255, 255),   KRByteColor(198, 113, 113), KRByteColor(113, 198, 113), KRByteColor(142, 142, 56),
    KRByteColor(113, 113, 198), KRByteColor(142, 56, 142),  KRByteColor(56, 142, 142),  KRByteColor(170, 170, 170),
    KRByteColor(200, 200, 200)};

} // namespace

KRFrameSetSetAttributes::KRFrameSetSetAttributes() : m_iID(-1), m_color(kDefaultSetColors[0])
{
    SetDefaultAttributes(-1);
}

KRFrameSetSetAttributes::~KRFrameSetSetAttributes() = default;

void KRFrameSetSetAttributes::Copy(const KRFrameSetSetAttributes& other)
{
    m_iID = other.m_iID;
    m_color = other.m_color;
}

void KRFrameSetSetAttributes::SetDefaultAttributes(int iIndex)
{
    m_color = GetDefaultSetColor(iIndex);
}

KRByteColor KRFrameSetSetAttributes::GetDefaultSetColor(int iIndex)
{
    // Negative indices are caught first because % keeps the sign: -1 % 13 is -1, outside the
    // table. Index 14 gives entry 1, green.
    return kDefaultSetColors[iIndex < 0 ? 0 : iIndex % 13];
}
