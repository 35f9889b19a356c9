/*
 * Handles one uncompressed RGB image block of a binary file in two passes. ParseBlock takes the
 * name, size and category from the header record and steps over the pixels; ReadBlock later goes
 * back and loads the pixels into a buffer owned by the block. FreeBlock drops that buffer but
 * keeps the header values, so the size stays known without the pixels. WriteBlock works from the
 * same members, whether they came from a file or from the setters, and derives its byte count from
 * the size, so size and buffer have to agree.
 */
#include "KRFBlocks/KROKRFTextureBlock.h"

#include "KRFBlocks/KROKRFBlockTools.h"
#include "KRF/KROKRFParser.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"

#include <climits>

// The image starts as 0 x 0 with category 0 and no buffer; ParseBlock or the setters fill these
// in.
KRFTextureBlock::KRFTextureBlock(KRFParser* pParser, int iBlockID)
    : KRFBlock(pParser, iBlockID), m_iSizeX(0), m_iSizeY(0), m_iImageCategory(0)
{
    m_blockType = KRF_TEXTURES;
}

KRFTextureBlock::~KRFTextureBlock() = default;

KRString KRFTextureBlock::GetBlockInfo()
{
    KRString sInfo = KRFBlock::GetBlockInfo();
    sInfo += KRString::MakeFormWide(L"\nName: %ls", ~m_sName);
    sInfo += KRString::MakeFormWide(L"\nSize: %d x %d", m_iSizeX, m_iSizeY);
    sInfo += KRString::MakeFormWide(L"\nCategory: %ls (%d)", m_iImageCategory == 1 ? L"Snapshot" : L"Texture",
                                    m_iImageCategory);
    return sInfo;
}

int KRFTextureBlock::GetSize()
{
    // The product is formed in 64 bits and then clamped, so it can't wrap: 50000 x 50000 is
    // 2500000000, above the largest int, and gives INT_MAX.
    const long long iSize = static_cast<long long>(m_iSizeX) * m_iSizeY;
    return iSize > INT_MAX ? INT_MAX : (iSize < INT_MIN ? INT_MIN : static_cast<int>(iSize));
}

void KRFTextureBlock::FreeBlock()
{
    // Frees the buffer and marks the pixels as not loaded. Name, size and category stay, and
    // ReadBlock needs the size to work out how much to load.
    m_pubTextureData.reset();
    m_bRead = false;
}

void KRFTextureBlock::SetSize(int iSizeX, int iSizeY)
{
    // Only the two numbers change; a buffer already held is neither resized nor dropped. Set a
    // matching buffer as well, since WriteBlock takes 3 * x * y bytes from it.
    m_iSizeX = iSizeX;
    m_iSizeY = iSizeY;
}

void KRFTextureBlock::SetTextureData(unsigned char* pubData)
{
    // The block now owns the buffer and releases it with delete[]; a buffer held before is freed
    // here. Passing null leaves the block without pixels, which WriteBlock refuses.
    m_pubTextureData.reset(pubData);
}

bool KRFTextureBlock::ParseBlock()
{
    if (!SetBlockStart())
        return false;
    // The text form is refused before any record is read, so the header values stay as they were.
    if (m_pParser->IsAsciiFile())
        return Error(KRString(L"ASCII version of Textures Block is not implemented yet."), ZVL_CODE_LOCATION);
    KRFTextureHeader header;
    if (!ReadRecord(&header))
        return false;
    m_sName = KRFGetRecordText(header.szName);
    m_iSizeX = header.iSizeX;
    m_iSizeY = header.iSizeY;
    m_iImageCategory = header.iCategory;
    // The pixels are passed over using the length stored in the header. The block counts as parsed
    // only once this has worked.
    if (!SkipDataSection(header.iDataSize))
        return false;
    m_bParsed = true;
    return true;
}

bool KRFTextureBlock::ReadBlock()
{
    const int iStart = KRFStartRead(*this);
    // A negative result is a failure and zero means there is nothing left to do, which counts as
    // success; only a positive one goes on to load the pixels.
    if (iStart <= 0)
        return iStart == 0;
    if (!SkipHeader())
        return Error(KRString(L"Error skipping header"), ZVL_CODE_LOCATION);
    // The signs are tested one by one because two negative sizes would multiply to a positive
    // pixel count.
    if (m_iSizeX < 0 || m_iSizeY < 0)
        return Error(KRString(L"Error allocating memory texture"), ZVL_CODE_LOCATION);
    KRFParser& parser = *m_pParser;
    if (!StartReadDataSection())
        return false;
    // Mended fault: the pixel count was taken in int from the header, where
    // it could wrap, and allocated before the section was seen to hold it.
    // Both sizes are at most the largest int, so their product fits in 64
    // bits; three times it may not, and no section holds that many anyway.
    const long long iNumPixels = static_cast<long long>(m_iSizeX) * m_iSizeY;
    // A pixel count above the largest int becomes -1 instead of being multiplied. A 1000 x 1000
    // image gives 3000000 bytes.
    const long long iNumBytes = iNumPixels <= INT_MAX ? 3 * iNumPixels : -1;
    if (!KRFSectionHolds(parser, iNumBytes))
    {
        // The section was opened above, so each way out from here on has to finish it first.
        parser.FinishReadDataBlock();
        return Error(KRString(L"Error reading texture values"), ZVL_CODE_LOCATION);
    }
    // An image without pixels still gets a one-byte buffer, so after a successful read the pointer
    // is not null and WriteBlock accepts the block.
    m_pubTextureData.reset(new unsigned char[static_cast<size_t>(iNumBytes > 0 ? iNumBytes : 1)]);
    if (iNumBytes > 0 && !parser.ReadBytes(m_pubTextureData.get(), static_cast<int>(iNumBytes)))
    {
        parser.FinishReadDataBlock();
        // A partly filled buffer is dropped, so GetTextureData gives null after a failed read and
        // not half an image.
        m_pubTextureData.reset();
        return Error(KRString(L"Error reading texture values"), ZVL_CODE_LOCATION);
    }
    parser.FinishReadDataBlock();
    m_bRead = true;
    return true;
}

bool KRFTextureBlock::WriteBlock()
{
    ZVL_ASSERT_RETURN(m_pParser, false);
    KRFParser& parser = *m_pParser;
    if (!m_pubTextureData)
        return Error(KRString(L"No texture data available"), ZVL_CODE_LOCATION);
    if (parser.IsAsciiFile())
        return Error(KRString(L"Cannot write ascii texture values"), ZVL_CODE_LOCATION);
    const long long iNumPixels = static_cast<long long>(m_iSizeX) * m_iSizeY;
    const long long iNumBytes = iNumPixels <= INT_MAX ? 3 * iNumPixels : -1;
    // All sizes are settled before the header goes out, so a refused image writes nothing. The
    // byte count must fit an int: 30000 x 30000 pixels need 2700000000 bytes and are refused,
    // though the pixel count itself would fit.
    if (m_iSizeX < 0 || m_iSizeY < 0 || iNumBytes < 0 || iNumBytes > INT_MAX)
        return Error(KRString(L"Illegal texture size"), ZVL_CODE_LOCATION);
    if (!WriteHeader())
        return Error(KRString(L"Error writing the header"), ZVL_CODE_LOCATION);
    parser.StartWriteDataBlock(static_cast<int>(iNumBytes), static_cast<int>(sizeof(KRFTextureHeader)));
    // A failed write does not return here; the result is handed on to WriteRecordAndDataSection
    // below. With zero bytes there is nothing to write and that counts as written.
    const bool bWritten = iNumBytes == 0 || parser.Write(m_pubTextureData.get(), static_cast<int>(iNumBytes));
    KRFTextureHeader header;
    KRFSetRecordText(header.szName, m_sName);
    header.iSizeX = m_iSizeX;
    header.iSizeY = m_iSizeY;
    header.iCategory = m_iImageCategory;
    // The record goes out after the pixels. Its iDataSize is not set here but passed by address,
    // so that the call can fill in the length of the section.
    return WriteRecordAndDataSection(&header, static_cast<int>(sizeof header), &header.iDataSize, bWritten) &&
           WriteEOB();
}
