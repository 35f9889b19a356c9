#pragma once

// A bzip2 stream decoded piece by piece: the caller asks for as many bytes as
// it needs next, so a stream that would unpack to far more than the caller
// takes is never unpacked beyond that. The source bytes are borrowed and
// must outlive the decoder.

#include <bzlib.h>

class KRDecompressStream
{
public:
    KRDecompressStream(const unsigned char* pubSource, unsigned int uiSourceLen);
    ~KRDecompressStream();
    KRDecompressStream(const KRDecompressStream&) = delete;
    KRDecompressStream& operator=(const KRDecompressStream&) = delete;

    // False when the library could not set up the decoder.
    [[nodiscard]] bool IsOpen() const { return m_bInit; }

    enum Step { MORE, END, FAILED };

    // Decodes into [pOut, pOut + uiOutLen); *puiProduced gets the bytes
    // written. END once the stream has ended (bytes may have been written in
    // the same call), FAILED for damaged data or a source that ends before the
    // stream does, MORE otherwise.
    Step Decode(char* pOut, unsigned int uiOutLen, unsigned int* puiProduced);

private:
    bz_stream m_strm{};
    bool m_bInit = false;
};
