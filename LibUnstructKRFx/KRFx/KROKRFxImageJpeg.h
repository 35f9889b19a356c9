#pragma once

// KRFxImageJpeg: JPEG coding of a KRRGBImage on files and byte vectors, over
// libjpeg. The image keeps its bottom row first and a JPEG its top row
// first, so rows are turned over on the way in and out. Written JPEGs are
// baseline, 3 components from RGB, quality 100. libjpeg's messages are
// discarded; callers log their own text.
//
// Decoding refuses an image of more than MAX_PIXELS pixels before anything
// is allocated for it: a JPEG header of a few bytes can declare 65,500 x
// 65,500 pixels, and a premature end only warns, so the size alone must not
// decide how much memory a file gets. Callers cap lower by purpose (a
// snapshot or thumbnail at MAX_SNAPSHOT_PIXELS), and readers of compressed
// containers can tell a JPEG and its size from its first bytes
// (ReadFrameSize) before they inflate the rest.
//
// A JPEG of several scans (a progressive one) is decoded whole into a
// buffer of every block's coefficients before any row comes out, and each
// scan passes over its blocks again, however few bytes the scan has. So
// the decoder's work and memory are bounded too: at most MAX_SCANS scans,
// at most MAX_COEFFICIENT_BYTES of coefficients and no more blocks than
// the scan data has bits (a Huffman-coded scan codes the first coefficient
// of each of its blocks in a bit at least), and libjpeg's own memory at
// MAX_DECODER_BYTES. A refused
// decoding says why in the caller's refusal text.

#include "zvlArray.h"
#include <string>

#include <cstddef>

class KRRGBImage;

namespace zvl {
class String;
}

class KRFxImageJpeg
{
public:
    // 8192 x 8192 pixels (192 MiB of RGB bytes): far beyond any snapshot or
    // texture the format stores.
    static const long long MAX_PIXELS = 8192LL * 8192LL;
    // A snapshot or thumbnail: 4096 x 4096 pixels (64 MiB as RGBA), beyond
    // any rendered view a situation or case keeps.
    static const long long MAX_SNAPSHOT_PIXELS = 4096LL * 4096LL;
    // The frame header of a JPEG lies within its first HEAD_BYTES bytes:
    // the segments before it (tables, and metadata of at most 64 KiB each)
    // take a few KiB in what encoders write.
    static const size_t HEAD_BYTES = 131072;
    // Most bytes a JPEG of llPixels pixels can take: a pixel codes in at
    // most about 20 bytes (three full-resolution components, every
    // coefficient at its longest code, every 0xFF byte stuffed); 64 a pixel
    // and HEAD_BYTES leave room for any encoder's markers and scans. More
    // is padding no picture needs.
    static unsigned long long MaxEncodedBytes(long long llPixels);

    // What the first bytes of a JPEG tell.
    enum HeadFinding
    {
        HEAD_SIZE = 0,    // the frame header's size, in *piWidth and *piHeight
        HEAD_NOT_JPEG,    // no start-of-image marker, or another marker
                          // structure than a JPEG's before its frame header
        HEAD_INCOMPLETE   // the bytes end before the frame header
    };
    // The picture size of the JPEG that begins with the nBytes bytes, read
    // from its frame header as the decoder reads it (bytes between segments
    // skipped, as the decoder skips them with a warning); a size of zero
    // (one defined later in the data, which the decoder refuses) is no JPEG.
    static HeadFinding ReadFrameSize(const unsigned char* pubBytes, size_t nBytes, int* piWidth, int* piHeight);

    // Most scans a decoded JPEG may have: encoders write about ten.
    static const int MAX_SCANS = 256;
    // Most bytes of coefficients a JPEG of several scans may keep (128 bytes
    // a block): a progressive picture of about 11 megapixels, three full
    // components, or 22 with the usual halved colour.
    static const unsigned long long MAX_COEFFICIENT_BYTES = 64ull << 20;
    // Most memory libjpeg may take for one decoding: the coefficients and
    // the few rows it works on.
    static const unsigned long long MAX_DECODER_BYTES = 96ull << 20;

    // The bytes of a JPEG told apart as they come, in pieces of any size:
    // the data of its scans (entropy-coded segments with their stuffed zeros
    // and restart markers) and the rest (markers, tables, metadata and
    // comment segments, fill bytes before a marker, bytes between segments
    // and after the end). What a picture's bytes can encode follows its
    // scan data; the rest can be padding of any length.
    class ScanDataCounter
    {
    public:
        void Add(const unsigned char* pubBytes, size_t nBytes);
        unsigned long long ScanBytes() const { return m_ullScan; }
        unsigned long long OtherBytes() const { return m_ullOther; }

    private:
        enum State : unsigned char
        {
            BETWEEN,     // between segments
            MARKER,      // after a 0xFF between segments
            LENGTH_HIGH, // the two length bytes of a segment
            LENGTH_LOW,
            SEGMENT,     // inside a segment's payload
            SCAN,        // scan data
            SCAN_MARKER  // after a 0xFF in scan data
        };
        // The marker byte after a 0xFF: where the bytes after it go.
        void StartMarker(unsigned char ubMarker);
        // The bytes from *pp to the next 0xFF counted into *pullCount, *pp
        // moved past that 0xFF (true) or to the end (false).
        static bool CountToMarker(const unsigned char** pp, const unsigned char* pEnd, unsigned long long* pullCount);

        unsigned long long m_ullScan = 0;
        unsigned long long m_ullOther = 0;
        size_t m_nSegmentLeft = 0;
        bool m_bScanHeader = false;
        State m_eState = BETWEEN;
    };
    static unsigned long long ScanDataBytes(const unsigned char* pubBytes, size_t nBytes);

    [[nodiscard]] static bool loadImage(KRRGBImage* pImage, const zvl::String& sFileName);
    // Written beside the file and renamed over it when complete (the kit's
    // write rule); false with the reason in *psError when given.
    [[nodiscard]] static bool saveImage(const KRRGBImage* pImage, const zvl::String& sFileName,
                                        std::string* psError = nullptr);
    [[nodiscard]] static bool loadImageFromMemory(KRRGBImage* pImage, const zvl::Array<unsigned char>& data);
    // The same, refusing before anything is allocated an image of more
    // than llMaxPixels pixels (at most MAX_PIXELS).
    // A decoding refused by one of the bounds puts why in *psRefusal when
    // given, in plain words ("it has more than 256 scans"); it is emptied
    // for any other outcome.
    [[nodiscard]] static bool loadImageFromMemory(KRRGBImage* pImage, const zvl::Array<unsigned char>& data,
                                                  long long llMaxPixels, std::string* psRefusal = nullptr);
    // Room for iWidth x iHeight pixels of four bytes, or null to refuse.
    using RgbaPlace = unsigned char* (*)(void* pContext, int iWidth, int iHeight);
    // The decoding of loadImageFromMemory into four bytes a pixel, alpha
    // 255, rows in the image's order (bottom row first), written straight
    // into the room fnPlace gives once the header is read: a picture kept
    // as RGBA needs no RGB copy of itself. On false the room, when it was
    // given, holds no picture.
    // An image of more than llMaxPixels pixels (at most MAX_PIXELS) is
    // refused before fnPlace is asked for room; *psRefusal as above.
    [[nodiscard]] static bool loadRgbaFromMemory(const zvl::Array<unsigned char>& data, RgbaPlace fnPlace,
                                                 void* pContext, long long llMaxPixels = MAX_PIXELS,
                                                 std::string* psRefusal = nullptr);
    [[nodiscard]] static bool saveImageToMemory(const KRRGBImage* pImage, zvl::Array<unsigned char>* pData);
    // The JPEG saveImageToMemory writes of the image whose RGB rows, in the
    // same order, are these RGBA rows without their alpha: taken a row at a
    // time, with no copy of the whole picture (a report writes thousands).
    // False for no pixels.
    [[nodiscard]] static bool saveRgbaToMemory(const unsigned char* pubRgba, int iWidth, int iHeight,
                                               zvl::Array<unsigned char>* pData);
};
