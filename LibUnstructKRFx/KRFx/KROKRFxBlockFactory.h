#pragma once

// KRFxBlockFactory: makes the block object of a kind for the database
// folder (KRFxBlock::CreateBlock). The folder knows blocks only through
// their base; the block classes enter a maker per kind in their
// registration function (KRFxRegisterBlockKinds, in KRFxBlocks/), which the
// table calls once, when it is first used. The call is explicit, so no
// maker depends on a static initializer that a linker could leave out.

#include "KRFx/KROKRFxBlockType.h"

class KRFxBlock;
class KRFxDatabase;

class KRFxBlockFactory
{
public:
    using Maker = KRFxBlock* (*)(KRFxDatabase* pDatabase, int iID);

    // A new, empty block of the kind, or null when no class makes blocks
    // of that kind (values outside the table included).
    static KRFxBlock* Create(KRFxBlockType eType, KRFxDatabase* pDatabase, int iID);

    // Enters the maker of a kind; the registration function calls it.
    void Register(KRFxBlockType eType, Maker maker);

private:
    KRFxBlockFactory();
    static const KRFxBlockFactory& Instance();

    Maker m_aMakers[KRFX_NUM_BLOCK_TYPES];
};

// The maker of a block class with the usual (database, ID) constructor.
template <class TBlock>
KRFxBlock* KRFxMakeBlock(KRFxDatabase* pDatabase, int iID)
{
    return new TBlock(pDatabase, iID);
}

// The registration function of the block classes.
void KRFxRegisterBlockKinds(KRFxBlockFactory& factory);
