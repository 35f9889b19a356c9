// Array decompression does not trust the uncompressed size it is given: that
// size is read from a file, and allocating it up front would let a forged
// value claim gigabytes for a stream of a few bytes. So the stream is decoded
// with the streaming interface into an output that starts small and doubles
// as real data arrives, never beyond the expected size; reaching that size,
// one probe byte tells whether the stream goes on. For valid input the
// result is the same as one buffer-to-buffer call into a buffer of exactly
// the expected size.

#include "Foundation/KROCompress.h"

#include "Foundation/KRODecompressStream.h"

#include "Foundation/KROUbyteArray.h"
#include "zvlAssert.h"

#include <bzlib.h>

#include <algorithm>

namespace {

// The largest block size; a source that fits a smaller block is compressed
// with that one, which gives the same stream apart from the size digit in
// its header but lets compressor and decompressor allocate a fraction of the
// memory (for the largest, some 7.6 MB and 3.6 MB per call).
const int kMaxBlockSize100k = 9;
// Bytes a block of the size holds.
long long BlockBytes(int iBlockSize100k)
{
    return 100000LL * iBlockSize100k - 19;
}

int BlockSizeFor(unsigned int uiSourceLen)
{
    int iBlockSize100k = 1;
    while (iBlockSize100k < kMaxBlockSize100k && BlockBytes(iBlockSize100k) < uiSourceLen)
        ++iBlockSize100k;
    return iBlockSize100k;
}
const int kVerbosity = 0;
const int kWorkFactor = 30;
const int kSmallMemory = 0;

// First output size of a decompression: enough for most sections in one
// step, small enough that a forged size costs nothing.
const long long kFirstOutputStep = 256 * 1024;

// Bytes of a source that a 32-bit capacity of four times its size can hold.
const int kMaxCompressSource = 1 << 29;

// How far a bzip2 stream can expand, from its format. A block holds at most
// 900,000 bytes before the last run-length stage (block size 9), which turns
// every 5 bytes into at most 259 (four equal bytes and a repeat count of up
// to 255): at most 46,620,000 bytes out per block. A block takes at least 173
// bits: the 48-bit block magic, the 32-bit CRC, the randomised bit, the
// 24-bit origin pointer, the 16-bit map of used ranges and at least one
// 16-bit range, the 3-bit table count and the 15-bit selector count, at least
// one selector bit, at least two code tables of a 5-bit start length and a
// bit for each of at least three symbols, and at least one bit for the
// end-of-block symbol. Output only comes from whole blocks, so n bytes decode
// to at most floor(8n / 173) * 46,620,000 bytes: about 2.16 million per
// byte (the stream's own header and trailer only lower it). The library's
// own streams of zeros reach about 1.1 million per byte.
const long long kBzip2MaxBlockOutput = 900000LL / 5 * 259;
const long long kBzip2MinBlockBits = 173;

char* Bytes(const KRUbyteArray& aub)
{
    // The library takes non-const pointers but never writes to its input.
    return reinterpret_cast<char*>(const_cast<unsigned char*>(aub.GetDataPtr()));
}

// Decodes the whole stream into *paubDest, which it sizes itself; true when
// the stream ends after exactly iExpectedSize bytes.
bool DecodeExactly(KRDecompressStream& stream, KRUbyteArray* paubDest, int iExpectedSize)
{
    long long llDone = 0;
    for (;;)
    {
        const long long llHave = paubDest->GetNumItems();
        unsigned int uiProduced = 0;
        KRDecompressStream::Step eStep;
        if (llDone < iExpectedSize)
        {
            if (llDone == llHave)
            {
                const long long llGrow = llHave == 0 ? kFirstOutputStep : 2 * llHave;
                const int iNewSize = static_cast<int>(std::min<long long>(llGrow, iExpectedSize));
                paubDest->Realloc(iNewSize, -1, true);
                if (paubDest->GetNumItems() != iNewSize)
                    return false;
            }
            char* pOut = reinterpret_cast<char*>(paubDest->GetDataPtr()) + llDone;
            eStep = stream.Decode(pOut, static_cast<unsigned int>(paubDest->GetNumItems() - llDone), &uiProduced);
            llDone += uiProduced;
        }
        else
        {
            // All expected bytes are there: the stream must end now.
            char cProbe = 0;
            eStep = stream.Decode(&cProbe, 1, &uiProduced);
            if (uiProduced != 0)
                return false;
        }
        if (eStep == KRDecompressStream::END)
            return llDone == iExpectedSize;
        if (eStep == KRDecompressStream::FAILED)
            return false;
    }
}

} // namespace

bool KRCompress(char* pDest, unsigned int* puiDestLen, char* pSource, unsigned int uiSourceLen, bool* pbBufferFull)
{
    const int iResult =
        BZ2_bzBuffToBuffCompress(pDest, puiDestLen, pSource, uiSourceLen, BlockSizeFor(uiSourceLen), kVerbosity,
                                 kWorkFactor);
    if (pbBufferFull)
        *pbBufferFull = iResult == BZ_OUTBUFF_FULL;
    return iResult == BZ_OK;
}

bool KRDecompress(char* pDest, unsigned int* puiDestLen, char* pSource, unsigned int uiSourceLen)
{
    return BZ2_bzBuffToBuffDecompress(pDest, puiDestLen, pSource, uiSourceLen, kSmallMemory, kVerbosity) == BZ_OK;
}

bool KRCompress(const KRUbyteArray& aubSource, KRUbyteArray* paubDest)
{
    ZVL_ASSERT_RETURN(paubDest, false);
    ZVL_ASSERT_RETURN(paubDest != &aubSource, false);
    const int iSourceLen = aubSource.GetNumItems();
    // Four times the source must stay a 32-bit signed capacity.
    if (iSourceLen >= kMaxCompressSource)
        return false;
    const int iCapacity = 4 * iSourceLen > 60 ? 4 * iSourceLen : 64;
    paubDest->Alloc(iCapacity, -1, true);
    if (paubDest->GetNumItems() != iCapacity)
        return false;
    unsigned int uiDestLen = static_cast<unsigned int>(iCapacity);
    if (!KRCompress(reinterpret_cast<char*>(paubDest->GetDataPtr()), &uiDestLen, Bytes(aubSource),
                    static_cast<unsigned int>(iSourceLen)))
        return false;
    paubDest->SetNumItems(static_cast<int>(uiDestLen));
    return true;
}

bool KRDecompress(const KRUbyteArray& aubSource, KRUbyteArray* paubDest, int iOriginalSize)
{
    ZVL_ASSERT_RETURN(paubDest, false);
    ZVL_ASSERT_RETURN(paubDest != &aubSource, false);
    paubDest->Free();
    if (iOriginalSize < 0)
        return false;
    if (iOriginalSize == 0 || aubSource.GetNumItems() == 0)
        return iOriginalSize == 0 && aubSource.GetNumItems() == 0;

    KRDecompressStream stream(aubSource.GetDataPtr(), static_cast<unsigned int>(aubSource.GetNumItems()));
    if (stream.IsOpen() && DecodeExactly(stream, paubDest, iOriginalSize))
        return true;
    paubDest->Free();
    return false;
}

long long KRMaxDecompressedSize(long long iCompressedSize)
{
    if (iCompressedSize <= 0)
        return 0;
    return 8 * iCompressedSize / kBzip2MinBlockBits * kBzip2MaxBlockOutput;
}

bool KRDecompress(KRUbyteArray* pubData, int iOriginalSize)
{
    ZVL_ASSERT_RETURN(pubData, false);
    const KRUbyteArray aubCompressed(*pubData);
    return KRDecompress(aubCompressed, pubData, iOriginalSize);
}
