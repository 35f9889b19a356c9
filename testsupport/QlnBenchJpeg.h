#pragma once

// A picture encoded as the kit writes snapshots and reports their images:
// libjpeg at quality 100, from RGB bytes, row after row. For benchmarks that
// hold JPEG files (they link libjpeg).

#include <cstdio>
#include <jpeglib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace qlnbench {

inline std::vector<unsigned char> EncodeJpeg(const std::vector<uint8_t>& rgb, unsigned int width, unsigned int height)
{
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* pOut = nullptr;
    unsigned long ulSize = 0;
    jpeg_mem_dest(&info, &pOut, &ulSize);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t nStride = static_cast<size_t>(width) * 3;
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW pRow = const_cast<uint8_t*>(rgb.data()) + info.next_scanline * nStride;
        jpeg_write_scanlines(&info, &pRow, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<unsigned char> bytes(pOut, pOut + ulSize);
    std::free(pOut);
    return bytes;
}

} // namespace qlnbench
