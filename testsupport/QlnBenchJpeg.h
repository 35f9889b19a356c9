#pragma once

// A picture encoded as the kit writes snapshots and reports their images:
// libjpeg at quality 100, from RGB bytes, row after row. For benchmarks that
// hold JPEG files (they link libjpeg).

#include "JpegEncodedTestPictures.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qlnbench {

inline std::vector<unsigned char> EncodeJpeg(const std::vector<uint8_t>& rgb, unsigned int width, unsigned int height)
{
    jpegtest::Encoded picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.quality = 100;
    const size_t nStride = static_cast<size_t>(width) * 3;
    const std::string bytes = jpegtest::EncodeRows(picture, [&rgb, nStride](int y, unsigned char* pubRow) {
        std::memcpy(pubRow, rgb.data() + static_cast<size_t>(y) * nStride, nStride);
    });
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

} // namespace qlnbench
