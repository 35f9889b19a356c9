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

    [[nodiscard]] static bool loadImage(KRRGBImage* pImage, const zvl::String& sFileName);
    // Written beside the file and renamed over it when complete (the kit's
    // write rule); false with the reason in *psError when given.
    [[nodiscard]] static bool saveImage(const KRRGBImage* pImage, const zvl::String& sFileName,
                                        std::string* psError = nullptr);
    [[nodiscard]] static bool loadImageFromMemory(KRRGBImage* pImage, const zvl::Array<unsigned char>& data);
    // The same, refusing before anything is allocated an image of more
    // than llMaxPixels pixels (at most MAX_PIXELS).
    [[nodiscard]] static bool loadImageFromMemory(KRRGBImage* pImage, const zvl::Array<unsigned char>& data,
                                                  long long llMaxPixels);
    // Room for iWidth x iHeight pixels of four bytes, or null to refuse.
    using RgbaPlace = unsigned char* (*)(void* pContext, int iWidth, int iHeight);
    // The decoding of loadImageFromMemory into four bytes a pixel, alpha
    // 255, rows in the image's order (bottom row first), written straight
    // into the room fnPlace gives once the header is read: a picture kept
    // as RGBA needs no RGB copy of itself. On false the room, when it was
    // given, holds no picture.
    // An image of more than llMaxPixels pixels (at most MAX_PIXELS) is
    // refused before fnPlace is asked for room.
    [[nodiscard]] static bool loadRgbaFromMemory(const zvl::Array<unsigned char>& data, RgbaPlace fnPlace,
                                                 void* pContext, long long llMaxPixels = MAX_PIXELS);
    [[nodiscard]] static bool saveImageToMemory(const KRRGBImage* pImage, zvl::Array<unsigned char>* pData);
    // The JPEG saveImageToMemory writes of the image whose RGB rows, in the
    // same order, are these RGBA rows without their alpha: taken a row at a
    // time, with no copy of the whole picture (a report writes thousands).
    // False for no pixels.
    [[nodiscard]] static bool saveRgbaToMemory(const unsigned char* pubRgba, int iWidth, int iHeight,
                                               zvl::Array<unsigned char>* pData);
};
