// Array decompression does not trust the uncompressed size it is given: that
// size is read from a file, and allocating it up front would let a forged
// value claim gigabytes for a stream of a few bytes. So the stream is decoded
// with the streaming interface into an output that starts small and doubles
// as real data arrives, never beyond the expected size; reaching that size,
// one probe byte tells whether the stream goes on. For valid input the
// result is the same as one buffer-to-buffer call into a buffer of exactly
// the expected size.

#include "KROCompress.h"

#include "KROUbyteArray.h"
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

char* Bytes(const KRUbyteArray& aub)
{
    // The library takes non-const pointers but never writes to its input.
    return reinterpret_cast<char*>(const_cast<unsigned char*>(aub.GetDataPtr()));
}

class DecodeStream
{
public:
    DecodeStream(char* pSource, unsigned int uiSourceLen)
    {
        m_bInit = BZ2_bzDecompressInit(&m_strm, kVerbosity, kSmallMemory) == BZ_OK;
        m_strm.next_in = pSource;
        m_strm.avail_in = uiSourceLen;
    }
    ~DecodeStream()
    {
        if (m_bInit)
            BZ2_bzDecompressEnd(&m_strm);
    }
    DecodeStream(const DecodeStream&) = delete;
    DecodeStream& operator=(const DecodeStream&) = delete;

    bool IsOpen() const { return m_bInit; }

    enum Step { MORE, END, FAILED };

    // Decodes into [pOut, pOut + uiOutLen); *puiProduced gets the bytes written.
    Step Decode(char* pOut, unsigned int uiOutLen, unsigned int* puiProduced)
    {
        m_strm.next_out = pOut;
        m_strm.avail_out = uiOutLen;
        const unsigned int uiInBefore = m_strm.avail_in;
        const int iResult = BZ2_bzDecompress(&m_strm);
        *puiProduced = uiOutLen - m_strm.avail_out;
        if (iResult == BZ_STREAM_END)
            return END;
        if (iResult != BZ_OK)
            return FAILED;
        // Without progress the input ended before the stream did.
        if (*puiProduced == 0 && m_strm.avail_in == uiInBefore)
            return FAILED;
        return MORE;
    }

private:
    bz_stream m_strm{};
    bool m_bInit = false;
};

// Decodes the whole stream into *paubDest, which it sizes itself; true when
// the stream ends after exactly iExpectedSize bytes.
bool DecodeExactly(DecodeStream& stream, KRUbyteArray* paubDest, int iExpectedSize)
{
    long long llDone = 0;
    for (;;)
    {
        const long long llHave = paubDest->GetNumItems();
        unsigned int uiProduced = 0;
        DecodeStream::Step eStep;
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
        if (eStep == DecodeStream::END)
            return llDone == iExpectedSize;
        if (eStep == DecodeStream::FAILED)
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

    DecodeStream stream(Bytes(aubSource), static_cast<unsigned int>(aubSource.GetNumItems()));
    if (stream.IsOpen() && DecodeExactly(stream, paubDest, iOriginalSize))
        return true;
    paubDest->Free();
    return false;
}

bool KRDecompress(KRUbyteArray* pubData, int iOriginalSize)
{
    ZVL_ASSERT_RETURN(pubData, false);
    const KRUbyteArray aubCompressed(*pubData);
    return KRDecompress(aubCompressed, pubData, iOriginalSize);
}
