#pragma once

// KRFTransformationResultBlock: the "*TRANSFORMATIONRESULT" block, one 4 x 4
// transformation of one part at one step; the part is named by its face set
// or element block. The file holds the first three rows of the four columns;
// the fourth row reads as 0, 0, 0, 1.

#include "KRF/KROKRFBlock.h"

#include <memory>

class KRMatrix4;

class KRFTransformationResultBlock : public KRFBlock
{
public:
    KRFTransformationResultBlock(KRFParser* pParser, int iBlockID);
    ~KRFTransformationResultBlock() override;

    // The base text, both block ids and, when held, the matrix rows.
    KRString GetBlockInfo() override;
    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // Always 1.
    int GetSize() override;
    // Deletes the matrix; the ids stay.
    void FreeBlock() override;

    // Null before ReadBlock or SetMatrix and after FreeBlock; never reads.
    KRMatrix4* GetMatrix() const { return m_pMatrix.get(); }
    void SetMatrix(const KRMatrix4& matrix);
    int GetIFSBlockID() const { return m_iIFSBlockID; }
    void SetIFSBlockID(int iBlockID) { m_iIFSBlockID = iBlockID; }
    int GetElementBlockID() const { return m_iElementBlockID; }
    void SetElementBlockID(int iBlockID) { m_iElementBlockID = iBlockID; }

private:
    std::unique_ptr<KRMatrix4> m_pMatrix;
    int m_iIFSBlockID;
    int m_iElementBlockID;
};
