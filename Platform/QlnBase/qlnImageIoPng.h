#pragma once

// PNG files of public images: 8-bit RGBA, rows in the image's order.

#include "qlnImage.h"
#include "qlnStr.h"

namespace qln {

class ImageIoPng
{
public:
    // False for an empty image, a file that cannot be made or a write that
    // fell short (the close included).
    [[nodiscard]] static bool saveImage(const Str& fileName, const Image& image);
};

} // namespace qln
