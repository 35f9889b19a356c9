// Bounding boxes and the snapshot image of a native file: services that work
// on the file's blocks without building a geometry.
//
// The snapshot is read straight from the file, without the parser, since its
// caller has no opened interface. Every size it meets (header info, the
// skipped text block, the pixel data) comes from the file, so each is checked
// in 64 bits against the bytes the file still holds before anything is
// skipped, allocated or decompressed.

#include "KRFInterface/KRODataKRFInterface.h"

#include "Foundation/KROBoundingBox.h"
#include "Foundation/KROCompress.h"
#include "Foundation/KROFile.h"
#include "DataModel/KROImage.h"
#include "KRF/KROKRFBriskParser.h"
#include "KRF/KROKRFElementBlock.h"
#include "KRF/KROKRFIndexedFaceSetBlock.h"
#include "KRF/KROKRFNodeBlock.h"
#include "KRF/KROKRFParser.h"
#include "KRF/KROKRFTovrexGeometryBlock.h"
#include "Foundation/KROUbyteArray.h"

#include "zvlAssert.h"
#include "zvlCodeLocation.h"
#include "zvlString.h"

#include <cstring>
#include <memory>

bool KRDataKRFInterface::GetNodeBlockBoundingBox(int iNodeBlockID, KRBox* pBox)
{
    ZVL_ASSERT_RETURN(m_pParser && pBox, false);
    auto* pNodeBlock = dynamic_cast<KRFNodeBlock*>(m_pParser->GetBlock(KRF_NODES, iNodeBlockID));
    if (!pNodeBlock || !pNodeBlock->ReadBlock() || !pNodeBlock->GetNodes())
        return false;
    pBox->Reset();
    pBox->Add(*pNodeBlock->GetNodes());
    return true;
}

bool KRDataKRFInterface::GetGeometryBoundingBox(int iStateID, KRBox* pBox)
{
    ZVL_ASSERT_RETURN(m_pParser && pBox, false);
    const int iStepIndex = iStateID == -1 ? 0 : GetStepIndex(iStateID);
    if (iStepIndex < 0 || iStepIndex >= GetNumSteps())
    {
        LogError(zvl::String("Could not find Tovrex Geometry Block (*TOVREXGEOMETRY) with id = %1").arg(iStateID),
                 ZVL_CODE_LOCATION);
        return false;
    }
    auto* pGeometry = dynamic_cast<KRFTovrexGeometryBlock*>(m_pParser->GetBlock(KRF_TOVREXGEOMETRY, 1));
    // The lists are dropped when the block is freed; reading again restores
    // them (a block already read answers at once).
    if (!pGeometry || !pGeometry->ReadBlock())
    {
        LogError(zvl::String("Tovrex Geometry Block (*TOVREXGEOMETRY) with id = %1 not found in KRF file.").arg(1),
                 ZVL_CODE_LOCATION);
        return false;
    }
    const int iGeometryStep = pGeometry->GetGeometryIndex(iStepIndex);
    const int iNumFaceSets = pGeometry->GetNumIndexedFaceSets(iGeometryStep);
    const int iNumElementBlocks = pGeometry->GetNumElmentBlocks(iGeometryStep);
    pBox->Reset();
    const auto fAddNodeBlock = [&](const KRFPartBlockInfo* pInfo) {
        KRBox nodeBox;
        if (pInfo && pInfo->GetNodeBlockID() >= 0 && GetNodeBlockBoundingBox(pInfo->GetNodeBlockID(), &nodeBox))
            pBox->Add(nodeBox);
    };
    // A listed block the file does not hold adds nothing.
    for (int i = 0; i < iNumFaceSets; ++i)
    {
        const int iID = pGeometry->GetIndexedFaceSetID(iStepIndex, i);
        fAddNodeBlock(dynamic_cast<KRFIndexedFaceSetBlock*>(m_pParser->GetBlock(KRF_INDEXEDFACESET, iID)));
    }
    for (int i = 0; i < iNumElementBlocks; ++i)
    {
        const int iID = pGeometry->GetElementBlockID(iStepIndex, iNumFaceSets + i);
        fAddNodeBlock(dynamic_cast<KRFElementBlock*>(m_pParser->GetBlock(KRF_ELEMENTS, iID)));
    }
    return true;
}

namespace {

// The snapshot's reader over a C stream: 32-bit words in the file's byte
// order, and the bytes left behind the position, so that no size from the
// file is used before it is seen to fit.
class SnapshotReader
{
public:
    explicit SnapshotReader(FILE* pFile) : m_pFile(pFile), m_iFileSize(KRGetFileSize(pFile)) {}

    void SetSwap(bool bSwap) { m_bSwap = bSwap; }
    long long GetRemaining() const { return m_iFileSize - m_iPos; }

    bool ReadInt(int* piValue)
    {
        unsigned char aubWord[4];
        if (!ReadBytes(aubWord, 4))
            return false;
        if (m_bSwap)
            KRByteSwap(aubWord, 4, 1);
        std::memcpy(piValue, aubWord, 4);
        return true;
    }
    bool ReadBytes(unsigned char* pubData, long long iNumBytes)
    {
        if (iNumBytes < 0 || iNumBytes > GetRemaining())
            return false;
        if (iNumBytes > 0 &&
            std::fread(pubData, 1, static_cast<size_t>(iNumBytes), m_pFile) != static_cast<size_t>(iNumBytes))
            return false;
        m_iPos += iNumBytes;
        return true;
    }
    // Moves to an offset from the start inside the file.
    bool Seek(long long iOffset)
    {
        if (iOffset < 0 || iOffset > m_iFileSize || !KRSetFilePos(m_pFile, iOffset))
            return false;
        m_iPos = iOffset;
        return true;
    }
    bool Skip(long long iNumBytes) { return iNumBytes >= 0 && iNumBytes <= GetRemaining() && Seek(m_iPos + iNumBytes); }

private:
    FILE* m_pFile;
    long long m_iFileSize;
    long long m_iPos = 0;
    bool m_bSwap = false;
};

// The offset of the first block: the header's size by its version, reading
// the info size for versions other than 1. -1 when the header is malformed.
long long SnapshotHeaderSize(SnapshotReader& reader, const int aiWords[6])
{
    const bool bBrisk = aiWords[2] == KRF_BRISK_MAGIC_3;
    int iVersion = aiWords[3];
    int iInfoSize = aiWords[4];
    if (bBrisk)
    {
        // Words 6 to 8 follow the six read.
        int aiBrisk[3] = {};
        if (!reader.ReadInt(&aiBrisk[0]))
            return -1;
        iVersion = aiBrisk[0];
        if (iVersion == 1)
            return 28;
        if (!reader.ReadInt(&aiBrisk[1]) || !reader.ReadInt(&aiBrisk[2]))
            return -1;
        iInfoSize = aiBrisk[1];
        return iInfoSize < 0 ? -1 : static_cast<long long>(iInfoSize) + 32;
    }
    if (iVersion == 1)
        return 16;
    return iInfoSize < 0 ? -1 : static_cast<long long>(iInfoSize) + 20;
}

// Whether the file's data sections are compressed, from the header words.
bool SnapshotFileCompressed(SnapshotReader& reader, const int aiWords[6])
{
    if (aiWords[2] != KRF_BRISK_MAGIC_3)
        return aiWords[3] != 1 && aiWords[5] != 0;
    // Brisk: word 8 when the version (word 6) is not 1.
    int iVersion = 0;
    int iCompressed = 0;
    return reader.Seek(24) && reader.ReadInt(&iVersion) && iVersion != 1 && reader.Seek(32) &&
           reader.ReadInt(&iCompressed) && iCompressed != 0;
}

constexpr int kSnapshotTypeID = KRF_TEXTURES + KRF_FIRST_BINARY_BLOCK_TYPE_ID;
constexpr int kInternalStringTypeID = KRF_INTERNALSTRING + KRF_FIRST_BINARY_BLOCK_TYPE_ID;
constexpr int kMaxSnapshotSide = 3000;

// The pixels of the snapshot's data section into paubPixels (w * h * 3
// bytes). A stored section's data size is the pixel count; in compressed
// files it may also count the size word u, as the framing of every other
// block does.
bool ReadSnapshotPixels(SnapshotReader& reader, bool bCompressed, int iDataSize, long long iNumBytes,
                        KRUbyteArray* paubPixels)
{
    const auto fReadStored = [&]() {
        // Nothing is allocated for pixels the file does not hold.
        if (iNumBytes > reader.GetRemaining())
            return false;
        paubPixels->Alloc(static_cast<int>(iNumBytes), -1, true);
        return paubPixels->GetNumItems() == iNumBytes && reader.ReadBytes(paubPixels->GetDataPtr(), iNumBytes);
    };
    if (!bCompressed)
        return iDataSize == iNumBytes && fReadStored();
    int iUncompressed = 0;
    if (!reader.ReadInt(&iUncompressed))
        return false;
    if (iUncompressed < 0)
        return (iDataSize == iNumBytes || iDataSize == iNumBytes + 4) && fReadStored();
    if (iUncompressed != iNumBytes)
        return false;
    // The stream's size comes from the file: it must lie in the file before
    // it is allocated.
    if (iDataSize <= 0 || iDataSize > reader.GetRemaining())
        return false;
    KRUbyteArray aubStream;
    aubStream.Alloc(iDataSize, -1, true);
    if (aubStream.GetNumItems() != iDataSize || !reader.ReadBytes(aubStream.GetDataPtr(), iDataSize))
        return false;
    return KRDecompress(aubStream, paubPixels, iUncompressed) && paubPixels->GetNumItems() == iNumBytes;
}

} // namespace

bool KRDataKRFInterface::GetSnapshotImage(const KRString& sFileName, KRRGBImage* pImage)
{
    ZVL_ASSERT_RETURN(pImage, false);
    std::unique_ptr<FILE, int (*)(FILE*)> pFile(KRFile::DoOpenFile(sFileName, KRFile::READ), &std::fclose);
    if (!pFile)
        return true;
    SnapshotReader reader(pFile.get());
    int aiWords[6] = {};
    for (int& iWord : aiWords)
    {
        if (!reader.ReadInt(&iWord))
            return false;
    }
    if (aiWords[0] != KRF_BINARY_MAGIC_1)
    {
        KRByteSwap(reinterpret_cast<unsigned char*>(aiWords), 4, 6);
        reader.SetSwap(true);
    }
    if (aiWords[0] != KRF_BINARY_MAGIC_1 || aiWords[1] != KRF_BINARY_MAGIC_2)
        return false;
    const long long iHeaderSize = SnapshotHeaderSize(reader, aiWords);
    const bool bCompressed = SnapshotFileCompressed(reader, aiWords);
    if (iHeaderSize < 0 || !reader.Seek(iHeaderSize))
        return false;

    int iTypeID = 0;
    if (!reader.ReadInt(&iTypeID))
        return false;
    if (iTypeID == kInternalStringTypeID)
    {
        int aiHeader[3] = {};
        int iEndMarker = 0;
        for (int& iWord : aiHeader)
        {
            if (!reader.ReadInt(&iWord))
                return false;
        }
        // Mended fault: own size + data size - 8 came from the file unchecked
        // and could wrap or point far beyond the file; it is now summed in 64
        // bits and must lie inside the file.
        const long long iSkip = static_cast<long long>(aiHeader[1]) + aiHeader[2] - 8;
        if (!reader.Skip(iSkip) || !reader.ReadInt(&iEndMarker) || !reader.ReadInt(&iTypeID))
            return false;
    }
    if (iTypeID != kSnapshotTypeID)
        return true;

    int iBlockID = 0;
    int iOwnSize = 0;
    int iDataSize = 0;
    if (!reader.ReadInt(&iBlockID) || !reader.ReadInt(&iOwnSize) || !reader.ReadInt(&iDataSize))
        return false;
    if (iBlockID < 0 || iOwnSize < 0 || iDataSize < 0 || !reader.Skip(KRF_TEXT_FIELD_SIZE))
        return false;
    int iWidth = 0;
    int iHeight = 0;
    if (!reader.ReadInt(&iWidth) || !reader.ReadInt(&iHeight))
        return false;
    if (iWidth < 1 || iWidth > kMaxSnapshotSide || iHeight < 1 || iHeight > kMaxSnapshotSide)
        return false;
    if (iOwnSize > 96)
    {
        int iCategory = 0;
        if (!reader.ReadInt(&iCategory) || iCategory != 1)
            return false;
    }
    if (iOwnSize > 100 && !reader.Skip(static_cast<long long>(iOwnSize) - 100))
        return false;
    const long long iNumBytes = 3LL * iWidth * iHeight;
    KRUbyteArray aubPixels;
    if (!ReadSnapshotPixels(reader, bCompressed, iDataSize, iNumBytes, &aubPixels))
        return false;
    return pImage->SetRGBData(aubPixels.GetDataPtr(), iWidth, iHeight);
}
