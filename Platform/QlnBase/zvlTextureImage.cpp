#include "zvlTextureImage.h"

#include "zvlAssert.h"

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

const unsigned char* TextureImage::ptr() const
{
    return m_pixels.empty() ? nullptr : m_pixels.ptr()->ptr();
}

} // namespace zvl
