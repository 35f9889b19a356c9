#pragma once

// KRFxTransformationResultValuesBlock: one 4x4 matrix that moves one part in
// one state; the part is named by one of its blocks (an element or indexed
// face set block) through the map-to block ID and type. No data entries.

#include "KRFx/KROKRFxBlock.h"
#include "Foundation/KROMatrix4.h"

class KRFxTransformationResultValuesBlock : public KRFxBlock
{
public:
    KRFxTransformationResultValuesBlock(KRFxDatabase* pDatabase, int iID);

    using KRFxBlock::WriteBlock;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // Keeps the matrix and the read flag: a read block stays read.
    void FreeBlock() override;

    const KRMatrix4& GetMatrix() const { return m_matrix; }
    // False for a null out-pointer; otherwise the address of the matrix.
    [[nodiscard]] bool GetMatrix(KRMatrix4** ppMatrix);
    void SetMatrix(const KRMatrix4& matrix) { m_matrix = matrix; }
    int GetMapToBlockID() const { return m_iMapToBlockID; }
    void SetMapToBlockID(int iID) { m_iMapToBlockID = iID; }
    KRFxBlockType GetMapToBlockType() const { return m_eMapToBlockType; }
    void SetMapToBlockType(KRFxBlockType eType) { m_eMapToBlockType = eType; }

private:
    KRMatrix4 m_matrix;
    int m_iMapToBlockID;
    KRFxBlockType m_eMapToBlockType;
};
