// The 2D plots of a KRFx database: named series of values (one 2D plot data
// block per plot), listed by block index.

#include "KRFxInterface/KRODataKRFxInterface.h"

#include "Foundation/KROFloatArray.h"
#include "KRFxBlocks/KROKRFx2DPlotDataBlock.h"
#include "KRFx/KROKRFxDatabase.h"
#include "Foundation/KROStringArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

// Answers queries about plots through one shared lookup, which checks the index, casts the block
// to the plot type and has it read before any caller sees it. The name, variable count, variable
// names and values are then taken from that block. X and Y queries give the same answers, since a
// plot keeps a single list of variables. Without a database the plot count is 0 and lookups give
// null.
int KRDataKRFxInterface::GetNum2DPlots() const
{
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    return m_pDatabase ? m_pDatabase->GetNumBlocks(KRFX_BLOCK_PLOT_2D) : 0;
}

KRFx2DPlotDataBlock* KRDataKRFxInterface::Get2DPlotDataBlock(int iPlotIndex)
{
    ZVL_ASSERT_MSG(m_pDatabase, "m_pDatabase");
    if (!m_pDatabase) return nullptr;
    auto* pBlock = iPlotIndex >= 0 && iPlotIndex < m_pDatabase->GetNumBlocks(KRFX_BLOCK_PLOT_2D)
                       ? dynamic_cast<KRFx2DPlotDataBlock*>(m_pDatabase->GetBlockByIndex(KRFX_BLOCK_PLOT_2D, iPlotIndex))
                       : nullptr;
    // Reached by an index out of range and by a block of another type alike: with 3 plots, indexes
    // 0 to 2 are looked up, while -1 and 3 end here.
    if (!pBlock)
    {
        LogError(zvl::String("Plot index %1 not valid. (DB ID %2)").arg(iPlotIndex).arg(m_pDatabase->GetID()),
                 ZVL_CODE_LOCATION);
        return nullptr;
    }
    if (!pBlock->ReadBlock())
    {
        LogError(zvl::String("Error reading block (DB ID %1)").arg(m_pDatabase->GetID()), ZVL_CODE_LOCATION);
        return nullptr;
    }
    return pBlock;
}

KRString KRDataKRFxInterface::GetPlotName(int iPlotIndex)
{
    const KRFx2DPlotDataBlock* pBlock = Get2DPlotDataBlock(iPlotIndex);
    return pBlock ? pBlock->GetName() : KRString();
}

int KRDataKRFxInterface::GetPlotNumVariablesX(int iPlotIndex)
{
    // Leaves before the lookup, so asking a database without plots logs no invalid index. The -1
    // keeps failure distinct from a plot with 0 variables.
    if (GetNum2DPlots() <= 0) return -1;
    const KRFx2DPlotDataBlock* pBlock = Get2DPlotDataBlock(iPlotIndex);
    return pBlock ? pBlock->GetNumVariables() : -1;
}

int KRDataKRFxInterface::GetPlotNumVariablesY(int iPlotIndex)
{
    return GetPlotNumVariablesX(iPlotIndex);
}

KRStringArray KRDataKRFxInterface::GetPlotVariableNamesX(int iPlotIndex)
{
    KRStringArray asNames;
    if (GetNum2DPlots() <= 0) return asNames;
    const KRFx2DPlotDataBlock* pBlock = Get2DPlotDataBlock(iPlotIndex);
    const int iNumVariables = pBlock ? pBlock->GetNumVariables() : 0;
    // A failed lookup counts as 0 variables, so the loop below cannot reach a null block.
    if (iNumVariables <= 0) return asNames;
    asNames.Alloc(iNumVariables, -1, true);
    for (int k = 0; k < iNumVariables; ++k)
    {
        const KRFx2DPlotVariable* pVar = pBlock->GetVariable(k);
        ZVL_ASSERT_MSG(pVar, "pVar");
        // A missing variable keeps its slot, so positions in the array still match variable
        // indexes.
        if (pVar) asNames[k] = pVar->m_sName;
    }
    return asNames;
}

KRStringArray KRDataKRFxInterface::GetPlotVariableNamesY(int iPlotIndex)
{
    return GetPlotVariableNamesX(iPlotIndex);
}

// Replaces the caller's array only on success; every false return leaves it untouched.
bool KRDataKRFxInterface::GetPlotValues(int iPlotIndex, int iVariableIndex, KRFloatArray* pafValues)
{
    const KRFx2DPlotDataBlock* pBlock = Get2DPlotDataBlock(iPlotIndex);
    if (!pBlock) return false;
    const KRFx2DPlotVariable* pVar = pBlock->GetVariable(iVariableIndex);
    ZVL_ASSERT_MSG(pVar, "pVar");
    if (!pVar || !pafValues) return false;
    *pafValues = pVar->m_afValues;
    return true;
}
