#include "zvlTextureImage.h"

#include "zvlAssert.h"

#include <cstring>

namespace zvl {

static_assert(sizeof(Color4ub) == 4, "a pixel is four bytes with no padding");

bool TextureImage::setData(unsigned int width, unsigned int height, const Array<Color4ub>& data)
{
    const size_t numPixels = static_cast<size_t>(width) * height;
    ZVL_ASSERT_RETURN(data.size() == numPixels, false);
    m_pixels.assign(data);
    if (m_pixels.size() != numPixels) return false;
    m_width = width;
    m_height = height;
    return true;
}

bool TextureImage::setData(const unsigned char* rgba, unsigned int width, unsigned int height)
{
    const size_t numPixels = static_cast<size_t>(width) * height;
    ZVL_ASSERT_RETURN(rgba || numPixels == 0, false);
    // A pixel is four bytes with byte alignment, so the bytes are the pixels.
    m_pixels.assign(reinterpret_cast<const Color4ub*>(rgba), numPixels);
    if (m_pixels.size() != numPixels) return false;
    m_width = width;
    m_height = height;
    return true;
}

const unsigned char* TextureImage::ptr() const
{
    return m_pixels.empty() ? nullptr : m_pixels.ptr()->ptr();
}

bool operator==(const TextureImage& a, const TextureImage& b)
{
    if (a.m_width != b.m_width || a.m_height != b.m_height) return false;
    if (a.byteCount() != b.byteCount()) return false;
    return a.byteCount() == 0 || std::memcmp(a.ptr(), b.ptr(), a.byteCount()) == 0;
}

} // namespace zvl
