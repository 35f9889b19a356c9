#include "Foundation/KRODecompressStream.h"

namespace {

const int kDecompressVerbosity = 0;
// The fast decoder: the small-memory one saves some 2 MB per stream at twice
// the time.
const int kDecompressSmallMemory = 0;

} // namespace

KRDecompressStream::KRDecompressStream(const unsigned char* pubSource, unsigned int uiSourceLen)
{
    m_bInit = BZ2_bzDecompressInit(&m_strm, kDecompressVerbosity, kDecompressSmallMemory) == BZ_OK;
    // The library takes a non-const pointer but never writes to its input.
    m_strm.next_in = reinterpret_cast<char*>(const_cast<unsigned char*>(pubSource));
    m_strm.avail_in = uiSourceLen;
}

KRDecompressStream::~KRDecompressStream()
{
    if (m_bInit)
        BZ2_bzDecompressEnd(&m_strm);
}

KRDecompressStream::Step KRDecompressStream::Decode(char* pOut, unsigned int uiOutLen, unsigned int* puiProduced)
{
    *puiProduced = 0;
    if (!m_bInit)
        return FAILED;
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
