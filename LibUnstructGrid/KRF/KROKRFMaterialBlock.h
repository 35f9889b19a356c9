#pragma once

// KRFMaterialBlock: the "*MATERIALS" block, one surface material (ambient,
// diffuse, specular and emissive colours, shininess, alpha) given by keyword
// lines in any order. All values are taken in the first pass; the second pass
// only moves over the block. The block exists in ASCII files only: in a
// binary file its first pass fails, and it is never written into one.

#include "KRF/KROKRFTextBlock.h"

class KRFMaterialBlock : public KRFTextBlock
{
public:
    KRFMaterialBlock(KRFParser* pParser, int iBlockID);

    [[nodiscard]] bool ParseBlock() override;
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // Always 1.
    int GetSize() override;
    // The values stay.
    void FreeBlock() override;

private:
    float m_afAmbient[3];
    float m_afDiffuse[3];
    float m_afSpecular[3];
    float m_afEmissive[3];
    float m_fShininess;
    float m_fAlpha;
};
