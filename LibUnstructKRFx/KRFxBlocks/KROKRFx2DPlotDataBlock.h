#pragma once

// KRFx2DPlotDataBlock: one named 2D plot of a database folder: a list of
// variables, each a named series of floats. The document carries the plot
// name and each variable's name and ID; the values of each variable that
// has any go to a data entry of their own, named from the block's base file
// name and the variable's 1-based position ("Plot2D\Plot2D0001-0003").

#include "KRFxBlocks/KROKRFx2DPlotVariable.h"
#include "KRFx/KROKRFxBlock.h"

class KRFx2DPlotDataBlock : public KRFxBlock
{
public:
    KRFx2DPlotDataBlock(KRFxDatabase* pDatabase, int iID);
    ~KRFx2DPlotDataBlock() override;
    KRFx2DPlotDataBlock(const KRFx2DPlotDataBlock&) = delete;
    KRFx2DPlotDataBlock& operator=(const KRFx2DPlotDataBlock&) = delete;

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    void FreeBlock() override;

    const KRString& GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    // Replaces every variable by iCount new, empty ones.
    [[nodiscard]] bool SetNumVariables(int iCount);
    int GetNumVariables() const { return m_apVariables.GetSize(); }
    // Null outside 0 .. count - 1.
    KRFx2DPlotVariable* GetVariable(int iIndex);
    const KRFx2DPlotVariable* GetVariable(int iIndex) const;
    // Takes the variable over.
    bool AddVariable(KRFx2DPlotVariable* pVariable);

private:
    void DeleteVariables();

    KRString m_sName;
    KRFx2DPlotVariablePtrArray m_apVariables;
};
