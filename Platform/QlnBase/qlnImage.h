#pragma once

// Public image: width x height pixels of four bytes, red, green, blue, alpha,
// row by row from the bottom row of the picture up (as the engine's images
// and OpenGL keep them). The version grows with every change made through the image's
// own setters, so a holder can tell whether a copy it made is stale.

#include "qlnRefCountedObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qln {

class Image : public RefCountedObject
{
public:
    Image();
    Image(unsigned int width, unsigned int height);

    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }
    size_t pixelCount() const { return m_pixels.size() / 4; }
    bool isEmpty() const { return m_pixels.empty(); }

    // Resizes to width x height transparent black pixels.
    void allocate(unsigned int width, unsigned int height);

    // Copies width * height * 4 bytes; a null pointer empties the image.
    void setFromRgba(const uint8_t* rgba, unsigned int width, unsigned int height);
    // Copies width * height * 3 bytes and makes every pixel opaque.
    void setFromRgb(const uint8_t* rgb, unsigned int width, unsigned int height);
    // The pixels without alpha, width * height * 3 bytes.
    std::vector<uint8_t> getAsRgb() const;
    // Writes the RGB form into a buffer of at least width * height * 3 bytes.
    void getAsRgb(uint8_t* rgb) const;

    void setPixel(unsigned int x, unsigned int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    // Any pixel with alpha below 255.
    bool hasTransparentPixels() const;

    // The RGBA bytes; null for an empty image. Writing through the mutable
    // form does not change the version: call incrementVersion() after it.
    const uint8_t* rawPointer() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    uint8_t* rawPointer() { return m_pixels.empty() ? nullptr : m_pixels.data(); }

    unsigned int version() const { return m_version; }
    void incrementVersion() { ++m_version; }

private:
    unsigned int m_width;
    unsigned int m_height;
    std::vector<uint8_t> m_pixels;
    unsigned int m_version;
};

} // namespace qln
