#pragma once

// What the report benchmarks share: a folder of the process, the report
// component initialized once, rendered-looking pictures and their JPEG
// encoding by libjpeg at quality 100 (as reports write them), the floor
// the reports are held against.

#include "qlnRepReportComponent.h"

#include "qlnInstance.h"

#include "QlnBenchTempFiles.h"

#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace reportbench {

inline std::string folder(const std::string& name)
{
    const std::string path = krbench::ProcessTempFolder(name);
    std::filesystem::create_directories(path);
    return path;
}

inline void initializeComponent()
{
    static const bool s_bInitialized = [] {
        qln::InitializationOptions options;
        qln::Instance instance(options);
        return qln::rep::ReportComponent::initialize(&instance);
    }();
    (void)s_bInitialized;
}

// Smooth shading with a little noise, RGB, one picture per seed 0 .. count-1.
inline std::vector<std::vector<uint8_t>> pictures(unsigned int width, unsigned int height, int count)
{
    std::vector<std::vector<uint8_t>> result;
    for (int i = 0; i < count; ++i)
    {
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
        uint32_t uiSeed = 1u + static_cast<uint32_t>(i);
        uint8_t* p = rgb.data();
        for (unsigned int y = 0; y < height; ++y)
            for (unsigned int x = 0; x < width; ++x, p += 3)
            {
                uiSeed = uiSeed * 1664525u + 1013904223u;
                const unsigned int uiNoise = (uiSeed >> 28) & 7;
                p[0] = static_cast<uint8_t>((x / 8 + uiNoise + static_cast<unsigned int>(i)) & 0xff);
                p[1] = static_cast<uint8_t>((y / 8 + uiNoise) & 0xff);
                p[2] = static_cast<uint8_t>(((x + y) / 16) & 0xff);
            }
        result.push_back(std::move(rgb));
    }
    return result;
}

inline std::vector<unsigned char> encodeJpeg(const std::vector<uint8_t>& rgb, unsigned int width, unsigned int height)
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

} // namespace reportbench
