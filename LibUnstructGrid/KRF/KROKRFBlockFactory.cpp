// The block factory's table: one maker per block type, filled once by the
// block folders' registration functions, so that creating a block is one
// indexed call. The model blocks of this folder register here.

#include "KRF/KROKRFBlockFactory.h"

#include "KRF/KROKRFColorBlock.h"
#include "KRF/KROKRFDescriptionBlock.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFIndexedFaceSetBlock.h"
#include "KRF/KROKRFInternalStringBlock.h"
#include "KRF/KROKRFMaterialBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "zvlAssert.h"

// Every slot starts out null, and both registration functions then fill the table in place, so a
// type that neither registers keeps a null maker. Create reads the finished table through Instance
// and answers null for such a type.
KRFBlockFactory::KRFBlockFactory() : m_aMakers()
{
    KRFRegisterModelBlocks(*this);
    KRFRegisterResultBlocks(*this);
}

const KRFBlockFactory& KRFBlockFactory::Instance()
{
    // Built on the first call. A registration function runs inside this initialization, so it must
    // not call Create, which would enter it again.
    static const KRFBlockFactory s_factory;
    return s_factory;
}

KRFBlock* KRFBlockFactory::Create(KRFParser* pParser, KRFBlockType blockType, int iBlockID)
{
    // Tested before the type serves as an array index; KRF_NUM_BLOCK_TYPES itself is already one
    // past the last slot.
    if (blockType < 0 || blockType >= KRF_NUM_BLOCK_TYPES)
        return nullptr;
    const Maker maker = Instance().m_aMakers[blockType];
    return maker ? maker(pParser, iBlockID) : nullptr;
}

void KRFBlockFactory::Register(KRFBlockType blockType, Maker maker)
{
    ZVL_ASSERT_RETURN(blockType >= 0 && blockType < KRF_NUM_BLOCK_TYPES, );
    // Relies on the constructor's nulls: a slot that is set means the type was registered before.
    ZVL_ASSERT_MSG(!m_aMakers[blockType], "one maker per block type");
    m_aMakers[blockType] = maker;
}

void KRFRegisterModelBlocks(KRFBlockFactory& factory)
{
    // Each instantiation needs the complete block class, with its (parser, id) constructor and its
    // conversion to KRFBlock*.
    factory.Register(KRF_NODES, KRFMakeBlock<KRFNodeBlock>);
    factory.Register(KRF_MATERIALS, KRFMakeBlock<KRFMaterialBlock>);
    factory.Register(KRF_DESCRIPTION, KRFMakeBlock<KRFDescriptionBlock>);
    factory.Register(KRF_COLORS, KRFMakeBlock<KRFColorBlock>);
    factory.Register(KRF_INDEXEDFACESET, KRFMakeBlock<KRFIndexedFaceSetBlock>);
    factory.Register(KRF_ELEMENTS, KRFMakeBlock<KRFElementBlock>);
    factory.Register(KRF_TOVREXGEOMETRY, KRFMakeBlock<KRFTovrexGeometryBlock>);
    factory.Register(KRF_INTERNALSTRING, KRFMakeBlock<KRFInternalStringBlock>);
}
