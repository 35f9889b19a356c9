#pragma once

// The PNG codec's tests and allocation tests: paths in the test folder,
// whole files as bytes, and a picture's header made to say another size.

#include "QlnTestSupport.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace pngtest {

inline std::string PngTestPath(const std::string& name)
{
    return qlntest::tempDir() + "/" + name;
}

inline std::string PngTestBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The header with another width and height and its checksum made anew, so
// that only the size check can refuse it.
inline std::string PngTestResized(std::string png, uint32_t width, uint32_t height)
{
    for (int i = 0; i < 4; ++i)
    {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    uint32_t crc = 0xffffffffu;
    for (size_t i = 12; i < 29; ++i)
    {
        crc ^= static_cast<uint8_t>(png[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

} // namespace pngtest
