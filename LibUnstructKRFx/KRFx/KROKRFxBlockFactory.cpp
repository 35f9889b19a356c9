// The block factory's table: one maker per kind, filled once by the block
// classes' registration function, so that making a block is one indexed
// call.

#include "KRFx/KROKRFxBlockFactory.h"

#include "zvlAssert.h"

KRFxBlockFactory::KRFxBlockFactory() : m_aMakers()
{
    KRFxRegisterBlockKinds(*this);
}

const KRFxBlockFactory& KRFxBlockFactory::Instance()
{
    static const KRFxBlockFactory s_factory;
    return s_factory;
}

KRFxBlock* KRFxBlockFactory::Create(KRFxBlockType eType, KRFxDatabase* pDatabase, int iID)
{
    if (eType < 0 || eType >= KRFX_NUM_BLOCK_TYPES) return nullptr;
    const Maker maker = Instance().m_aMakers[eType];
    return maker ? maker(pDatabase, iID) : nullptr;
}

void KRFxBlockFactory::Register(KRFxBlockType eType, Maker maker)
{
    ZVL_ASSERT_RETURN(eType >= 0 && eType < KRFX_NUM_BLOCK_TYPES, );
    ZVL_ASSERT_MSG(!m_aMakers[eType], "one maker per block kind");
    m_aMakers[eType] = maker;
}
