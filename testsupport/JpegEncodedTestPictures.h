#pragma once

// Pictures that libjpeg itself encodes, for the tests that hold the
// readers' bounds against what a real encoder writes: a smooth picture (a
// gradient across and up, so each block codes in a few bytes and the
// markers weigh in the count), from RGB at libjpeg's default quality and
// sampling, baseline or progressive, with a restart interval or without.
// With one, every scan has a restart marker after each interval of that
// many MCUs, RST0 to RST7 in turn. The test executable links libjpeg.

#include <cstdio>
#include <jpeglib.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

namespace jpegtest {

struct Encoded
{
    int width = 64;
    int height = 64;
    bool progressive = false;
    // MCUs between restart markers; 0 for none.
    unsigned int restartInterval = 0;
};

// The red, green and blue of the pixel at column x of row y (top row 0).
inline void EncodedPixel(int x, int y, const Encoded& picture, unsigned char* pubRgb)
{
    pubRgb[0] = static_cast<unsigned char>(255 * x / (picture.width > 1 ? picture.width - 1 : 1));
    pubRgb[1] = static_cast<unsigned char>(255 * y / (picture.height > 1 ? picture.height - 1 : 1));
    pubRgb[2] = 96;
}

inline std::string Encode(const Encoded& picture)
{
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* pOut = nullptr;
    unsigned long ulSize = 0;
    jpeg_mem_dest(&info, &pOut, &ulSize);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    if (picture.progressive) jpeg_simple_progression(&info);
    info.restart_interval = picture.restartInterval;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(picture.width) * 3);
    while (info.next_scanline < info.image_height)
    {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < picture.width; ++x) EncodedPixel(x, y, picture, &row[3 * static_cast<size_t>(x)]);
        JSAMPROW pRow = row.data();
        jpeg_write_scanlines(&info, &pRow, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(pOut), ulSize);
    std::free(pOut);
    return bytes;
}

} // namespace jpegtest
