#pragma once

// KRFTextureBlock: the "*TEXTURES" block of binary files, one named RGB image
// (three bytes a pixel, rows one after another) with its size and an image
// category: 0 a texture, 1 the file's snapshot image. The first pass takes the
// header record; the pixels are loaded on demand through the data section
// (which undoes compression) after their size, computed in 64 bits, is found
// within the section.

#include "KRF/KROKRFBlock.h"
#include "Foundation/KROString.h"

#include <memory>

class KRFTextureBlock : public KRFBlock
{
public:
    KRFTextureBlock(KRFParser* pParser, int iBlockID);
    ~KRFTextureBlock() override;

    // The base text, name, size and category ("Snapshot" for 1, else
    // "Texture").
    KRString GetBlockInfo() override;
    [[nodiscard]] bool ParseBlock() override;
    // True at once when already read.
    [[nodiscard]] bool ReadBlock() override;
    [[nodiscard]] bool WriteBlock() override;
    // Size x times size y (at most the largest int).
    int GetSize() override;
    // Drops the pixels.
    void FreeBlock() override;

    const KRString& GetName() const { return m_sName; }
    void SetName(const KRString& sName) { m_sName = sName; }
    int GetSizeX() const { return m_iSizeX; }
    int GetSizeY() const { return m_iSizeY; }
    void SetSize(int iSizeX, int iSizeY);
    int GetImageCategory() const { return m_iImageCategory; }
    void SetImageCategory(int iCategory) { m_iImageCategory = iCategory; }
    // Null before reading.
    const unsigned char* GetTextureData() const { return m_pubTextureData.get(); }
    // Takes over a buffer of size x * size y * 3 bytes made with new[].
    void SetTextureData(unsigned char* pubData);

private:
    KRString m_sName;
    int m_iSizeX;
    int m_iSizeY;
    int m_iImageCategory;
    std::unique_ptr<unsigned char[]> m_pubTextureData;
};
