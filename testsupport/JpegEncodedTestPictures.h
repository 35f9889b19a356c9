#pragma once

// Pictures that libjpeg itself encodes, for the tests that hold the
// readers' bounds against what a real encoder writes, and for the
// benchmarks that hold JPEG files: given row by row (EncodeRows), or a
// smooth picture (Encode: a gradient across and up, so each block codes in
// a few bytes and the markers weigh in the count). RGB or grey, at a
// quality or libjpeg's default, baseline or progressive, with a restart
// interval or without: with one, every scan has a restart marker after
// each interval of that many MCUs, RST0 to RST7 in turn. The executable
// links libjpeg.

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
    // 3 for RGB, 1 for grey.
    int components = 3;
    // 1 to 100; 0 for libjpeg's default (75).
    int quality = 0;
    bool progressive = false;
    // MCUs between restart markers; 0 for none.
    unsigned int restartInterval = 0;
};

// The JPEG of the picture whose rows (top row first, width x components
// bytes each) fill(y, row) writes.
template <class Fill>
std::string EncodeRows(const Encoded& picture, Fill fill)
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
    info.input_components = picture.components;
    info.in_color_space = picture.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    if (picture.quality > 0) jpeg_set_quality(&info, picture.quality, TRUE);
    if (picture.progressive) jpeg_simple_progression(&info);
    info.restart_interval = picture.restartInterval;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.components));
    while (info.next_scanline < info.image_height)
    {
        fill(static_cast<int>(info.next_scanline), row.data());
        JSAMPROW pRow = row.data();
        jpeg_write_scanlines(&info, &pRow, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(pOut), ulSize);
    std::free(pOut);
    return bytes;
}

// The smooth picture: red (or grey) rising across, green up, blue even.
inline std::string Encode(const Encoded& picture)
{
    return EncodeRows(picture, [&picture](int y, unsigned char* pubRow) {
        const int across = picture.width > 1 ? picture.width - 1 : 1;
        const int up = picture.height > 1 ? picture.height - 1 : 1;
        for (int x = 0; x < picture.width; ++x)
        {
            unsigned char* p = pubRow + static_cast<size_t>(x) * static_cast<size_t>(picture.components);
            p[0] = static_cast<unsigned char>(255 * x / across);
            if (picture.components < 3) continue;
            p[1] = static_cast<unsigned char>(255 * y / up);
            p[2] = 96;
        }
    });
}

} // namespace jpegtest
