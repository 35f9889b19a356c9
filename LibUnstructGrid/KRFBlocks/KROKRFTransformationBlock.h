#pragma once

// KRFTransformationBlock: the "*TRANSFORMATIONS" block, the older form of
// part movement over time: per step 4 x 4 matrices, one per element block
// and one per face set, tied to the blocks by id or by position. Read only:
// writing it is not implemented.
//
// The first pass checks the text's value counts (ASCII) or takes the step
// count from the header, checked against the data section (binary);
// ReadBlock builds the per-step tables, FreeBlock drops them.

#include "KRF/KROKRFBlock.h"
#include "Foundation/KROMatrix4.h"
#include "Foundation/KROString.h"
#include "Foundation/KROTemplateArray.h"

#include <memory>
#include <vector>

struct KRFTransformationItem
{
    // The element block or face set; -1 when the block gives no ids.
    int m_iBlockID = -1;
    KRMatrix4 m_matrix = KRMatrix4(0.0);
};

class KRFTransformationArray : public KROArray<KRFTransformationItem, const KRFTransformationItem&>
{
};

class KRFTransformationBlock : public KRFBlock
{
public:
    KRFTransformationBlock(KRFParser* pParser, int iBlockID);
    ~KRFTransformationBlock() override;

    // With ids and read: every id names a block of its kind.
    [[nodiscard]] bool VerifyBlock() override;
    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    // Fails: "KRFTransformationBlock::WriteBlock, not implemented yet".
    [[nodiscard]] bool WriteBlock() override;
    // The number of steps.
    int GetSize() override;
    void FreeBlock() override;

    const KRString& GetName() const { return m_sName; }
    [[nodiscard]] bool WithID() const { return m_bWithID; }
    int GetNumSteps() const { return m_iNumSteps; }
    // The number of the last step; 0 when not read or without steps.
    int GetLastStepNumber() const;
    // Per step position, empty until read.
    const std::vector<KRString>& GetStepNames() const { return m_asStepNames; }
    const std::vector<float>& GetStepTimes() const { return m_afStepTimes; }
    const std::vector<int>& GetStepNumbers() const { return m_aiStepNumbers; }
    // Per step position, null until read.
    const KRFTransformationArray* GetElementTransformationsArray() const { return m_paElementTransformations.get(); }
    const KRFTransformationArray* GetIFSTransformationsArray() const { return m_paIFSTransformations.get(); }

private:
    [[nodiscard]] bool ParseASCII();
    [[nodiscard]] bool ParseBinary();
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();
    [[nodiscard]] bool ReadBinaryMatrices(KRFTransformationArray& aItems, int iNumItems);

    KRString m_sName;
    bool m_bWithID;
    int m_iNumSteps;
    std::vector<KRString> m_asStepNames;
    std::vector<float> m_afStepTimes;
    std::vector<int> m_aiStepNumbers;
    std::unique_ptr<KRFTransformationArray[]> m_paElementTransformations;
    std::unique_ptr<KRFTransformationArray[]> m_paIFSTransformations;
};
