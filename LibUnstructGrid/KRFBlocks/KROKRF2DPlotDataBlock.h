#pragma once

// KRF2DPlotDataBlock: the "*2DPLOTDATA" block, a named table for 2D plots:
// variables (columns) with a name, a unit (ASCII only) and a type (0 none,
// 1 time, 2 step), and rows of one float per variable. In ASCII files the
// table is delimited text with a selectable separator character.
//
// The first pass counts variables and values; the second fills one value
// array per variable. ASCII rows are split and converted in place on the
// parser's line; binary rows are copied from the loaded section piece by
// piece and spread over the columns.

#include "Foundation/KROFloatArray.h"
#include "Foundation/KROIntArray.h"
#include "KRF/KROKRFBlock.h"
#include "Foundation/KROString.h"
#include "Foundation/KROStringArray.h"

#include <memory>
#include <vector>

class KRF2DPlotDataBlock : public KRFBlock
{
public:
    KRF2DPlotDataBlock(KRFParser* pParser, int iBlockID);
    ~KRF2DPlotDataBlock() override;

    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // The number of variables.
    int GetSize() override;
    // Drops the values; name, separator, counts, names, units and types stay.
    void FreeBlock() override;

    KRString GetName() const { return m_sName; }
    int GetNumVariables() const { return m_iNumVariables; }
    const KRStringArray* GetVariableNames() const { return &m_asNames; }
    const KRStringArray* GetVariableUnits() const { return &m_asUnits; }
    const KRIntArray* GetVariableTypes() const { return &m_aiTypes; }
    // The variable's own values, while the block holds them.
    KRFloatArray* GetValues(int iVariableIndex) const;
    void GetValues(int iVariableIndex, KRFloatArray* pafValues) const;
    // The value count of variable 0; 0 without values.
    int GetNumRows() const;

    void SetName(const KRString& sName) { m_sName = sName; }
    bool SetNumVariables(int iNumVariables);
    [[nodiscard]] bool SetVariableName(int iVariableIndex, const KRString& sName);
    [[nodiscard]] bool SetVariableUnit(int iVariableIndex, const KRString& sUnit);
    [[nodiscard]] bool SetVariableType(int iVariableIndex, int iType);
    // Appends the undefined value (the largest float) to every variable.
    bool AddRow();
    // Sets the variable's last value.
    [[nodiscard]] bool SetVariableValue(int iVariableIndex, float fValue);
    bool SetNumRows(int iNumRows);
    [[nodiscard]] bool SetAllVariableValues(int iVariableIndex, const KRFloatArray& afValues);

private:
    [[nodiscard]] bool ParseASCII();
    [[nodiscard]] bool ParseBinary();
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();
    // The items of a names, units or types line.
    void ReadTextItems(const KRString& sLine, int iSection);
    // The values of a data line; false when a variable then lacks values.
    [[nodiscard]] bool ReadDataLine(const KRString& sLine, int* piVariable);
    void MakeValueArrays(int iReserve);
    [[nodiscard]] bool IsVariable(int iVariableIndex) const;
    [[nodiscard]] bool WriteASCII();
    [[nodiscard]] bool WriteBinary();

    KRString m_sName;
    int m_iSeparator;
    int m_iNumVariables;
    int m_iNumRows;
    std::vector<std::unique_ptr<KRFloatArray>> m_apValues;
    KRStringArray m_asNames;
    KRStringArray m_asUnits;
    KRIntArray m_aiTypes;
};
