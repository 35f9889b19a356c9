// The database folder's lookups of result blocks by result: members of
// KRFxDatabase (KRFx/KROKRFxDatabase.h) that read the result and
// transformation result blocks, so they are defined here, beside those
// block classes, which stand above the database folder.

#include "KRFx/KROKRFxDatabase.h"

#include "KRFxBlocks/KROKRFxResultBlock.h"
#include "KRFxBlocks/KROKRFxTransformationResultsBlock.h"

KRFxTransformationResultsBlock* KRFxDatabase::GetTransformationResultBlockByID(int iResultID)
{
    // The store keeps each kind in ascending ID order.
    const int iNum = GetNumBlocks(KRFX_BLOCK_TRANSFORMATION_RESULTS);
    for (int i = 0; i < iNum; ++i)
    {
        KRFxBlock* pBlock = GetBlockByIndex(KRFX_BLOCK_TRANSFORMATION_RESULTS, i);
        if (!pBlock || pBlock->GetType() != KRFX_BLOCK_TRANSFORMATION_RESULTS) continue;
        KRFxTransformationResultsBlock* pResults = static_cast<KRFxTransformationResultsBlock*>(pBlock);
        if (pResults->GetResultID() == iResultID) return pResults;
    }
    return nullptr;
}

KRFxResultBlock* KRFxDatabase::GetResultBlockByID(KRFEMResultType eType, KRResultID id)
{
    if (!m_pBlockDB) return nullptr;
    const int iNumBlocks = GetNumBlocks(KRFX_BLOCK_RESULTS);
    for (int i = 0; i < iNumBlocks; ++i)
    {
        KRFxResultBlock* pBlock = dynamic_cast<KRFxResultBlock*>(GetBlockByIndex(KRFX_BLOCK_RESULTS, i));
        if (pBlock && pBlock->GetResultType() == eType && pBlock->GetResultID() == id) return pBlock;
    }
    return nullptr;
}
