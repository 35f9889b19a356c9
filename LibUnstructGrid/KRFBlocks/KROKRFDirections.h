#pragma once

// KRFDirections: the "*DIRECTIONS" block, a list of beam orientation vectors,
// one per element of the element blocks that refer to it.

#include "KRF/KROKRFBlock.h"
#include "Foundation/KROVectorArray.h"

class KRFDirections : public KRFBlock
{
public:
    KRFDirections(KRFParser* pParser, int iBlockID);
    ~KRFDirections() override;

    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // The number of directions.
    int GetSize() override;
    void FreeBlock() override;

    KRVector GetDirection(int iIndex) const;
    void SetNumDirections(int iNumDirections);
    void SetDirection(const KRVector& vDirection, int iIndex);

private:
    [[nodiscard]] bool ReadASCII();
    [[nodiscard]] bool ReadBinary();

    int m_iNumDirections;
    KRVectorArray m_aDirections;
};
