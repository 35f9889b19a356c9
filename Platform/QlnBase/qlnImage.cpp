/*
 * Keeps the pixels in one byte vector whose size is always width * height * 4. Both bulk setters
 * go through allocate(), which sets the size, clears the bytes and raises the version, and then
 * fill the storage in the row order they are given.
 */
#include "qlnImage.h"

#include <cstring>

namespace qln {

Image::Image()
    : m_width(0), m_height(0), m_version(0)
{
}

Image::Image(unsigned int width, unsigned int height)
    : m_width(0), m_height(0), m_version(0)
{
    allocate(width, height);
}

void Image::allocate(unsigned int width, unsigned int height)
{
    // One zero side empties both, so 5 x 0 becomes 0 x 0 and the sizes agree with the empty
    // storage.
    if (width == 0 || height == 0)
    {
        width = 0;
        height = 0;
    }
    m_width = width;
    m_height = height;
    // The cast comes first so the product is formed in size_t; 65536 x 65536 would wrap to 0 in 32
    // bits.
    m_pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    ++m_version;
}

void Image::setFromRgba(const uint8_t* rgba, unsigned int width, unsigned int height)
{
    // The source must not be this image's own storage, which is cleared here before the copy.
    allocate(rgba ? width : 0, rgba ? height : 0);
    if (!m_pixels.empty())
    {
        std::memcpy(m_pixels.data(), rgba, m_pixels.size());
    }
}

void Image::setFromRgb(const uint8_t* rgb, unsigned int width, unsigned int height)
{
    // A null source leaves a pixel count of 0, so the loop below never reads it.
    allocate(rgb ? width : 0, rgb ? height : 0);
    // The storage taken once: for all the compiler knows, a byte written
    // through it could move it, and a snapshot has millions of pixels.
    const size_t count = pixelCount();
    uint8_t* out = m_pixels.data();
    for (size_t i = 0; i < count; ++i, out += 4, rgb += 3)
    {
        out[0] = rgb[0];
        out[1] = rgb[1];
        out[2] = rgb[2];
        out[3] = 255;
    }
}

std::vector<uint8_t> Image::getAsRgb() const
{
    std::vector<uint8_t> rgb(pixelCount() * 3);
    if (!rgb.empty()) getAsRgb(rgb.data());
    return rgb;
}

void Image::getAsRgb(uint8_t* rgb) const
{
    const size_t count = pixelCount();
    for (size_t i = 0; i < count; ++i)
    {
        // Pixel 2 moves from bytes 8..10 to 6..8; its alpha is skipped, not blended.
        rgb[3 * i + 0] = m_pixels[4 * i + 0];
        rgb[3 * i + 1] = m_pixels[4 * i + 1];
        rgb[3 * i + 2] = m_pixels[4 * i + 2];
    }
}

void Image::setPixel(unsigned int x, unsigned int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // A position outside is ignored and leaves the version alone.
    if (x >= m_width || y >= m_height) return;
    // With a width of 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
    ++m_version;
}

bool Image::hasTransparentPixels() const
{
    // Visits the alpha bytes 3, 7, 11 and so on; an empty image answers false.
    for (size_t i = 3; i < m_pixels.size(); i += 4)
        if (m_pixels[i] != 255) return true;
    return false;
}

} // namespace qln
