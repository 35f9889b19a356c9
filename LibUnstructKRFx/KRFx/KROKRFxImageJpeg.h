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
// decide how much memory a file gets.

#include "zvlArray.h"
#include <string>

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
    [[nodiscard]] static bool loadRgbaFromMemory(const zvl::Array<unsigned char>& data, RgbaPlace fnPlace,
                                                 void* pContext);
    [[nodiscard]] static bool saveImageToMemory(const KRRGBImage* pImage, zvl::Array<unsigned char>* pData);
    // The JPEG saveImageToMemory writes of the image whose RGB rows, in the
    // same order, are these RGBA rows without their alpha: taken a row at a
    // time, with no copy of the whole picture (a report writes thousands).
    // False for no pixels.
    [[nodiscard]] static bool saveRgbaToMemory(const unsigned char* pubRgba, int iWidth, int iHeight,
                                               zvl::Array<unsigned char>* pData);
};
