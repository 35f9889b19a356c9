#pragma once

// A picture for texturing: width x height pixels of four bytes (red, green,
// blue, alpha), row by row in the order they were given. The pixel count is
// checked against the size, so the bytes always cover the whole picture.

#include "zvlArray.h"
#include "zvlColor4.h"
#include "zvlObject.h"

#include <cstddef>

namespace zvl {

class TextureImage : public Object
{
public:
    TextureImage() = default;

    // Takes a copy of the pixels; refused (and nothing changed) when the
    // array does not hold width x height pixels.
    bool setData(unsigned int width, unsigned int height, const Array<Color4ub>& data);
    // The same from width x height RGBA pixels at rgba (four bytes each);
    // refused for a null pointer with a non-empty size.
    bool setData(const unsigned char* rgba, unsigned int width, unsigned int height);

    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }

    // The RGBA bytes, four per pixel, in stored order; null when empty.
    const unsigned char* ptr() const;
    size_t byteCount() const { return m_pixels.size() * 4; }

    // Same size and the same bytes in every pixel.
    friend bool operator==(const TextureImage& a, const TextureImage& b);
    friend bool operator!=(const TextureImage& a, const TextureImage& b) { return !(a == b); }

private:
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    Array<Color4ub> m_pixels;
};

} // namespace zvl
