#pragma once

// KRFBlockFactory: makes the block object of a type for the parser's first
// pass. The parser knows no block kind beyond the block base: each block
// folder enters a maker per type that it reads in its registration function
// (the model blocks here, KRFRegisterModelBlocks; the result, state and
// presentation blocks in KRFBlocks/, KRFRegisterResultBlocks), and the table
// calls both once, when it is first used. The calls are explicit, so no
// maker depends on a static initializer that a linker could leave out.

#include "KRF/KROKRFCommon.h"

class KRFBlock;
class KRFParser;

class KRFBlockFactory
{
public:
    using Maker = KRFBlock* (*)(KRFParser* pParser, int iBlockID);

    // A new block of the type for the parser, or null when no folder makes
    // blocks of that type (a type outside the table included).
    static KRFBlock* Create(KRFParser* pParser, KRFBlockType blockType, int iBlockID);

    // Enters the maker of a type; a registration function calls it.
    void Register(KRFBlockType blockType, Maker maker);

private:
    KRFBlockFactory();
    static const KRFBlockFactory& Instance();

    Maker m_aMakers[KRF_NUM_BLOCK_TYPES];
};

// The maker of a block class with the usual (parser, id) constructor.
template <class TBlock>
KRFBlock* KRFMakeBlock(KRFParser* pParser, int iBlockID)
{
    return new TBlock(pParser, iBlockID);
}

// The registration functions of the block folders.
void KRFRegisterModelBlocks(KRFBlockFactory& factory);
void KRFRegisterResultBlocks(KRFBlockFactory& factory);
