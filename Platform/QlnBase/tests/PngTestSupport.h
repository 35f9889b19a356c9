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

// The CRC-32 of a PNG chunk's bytes [from, to).
inline uint32_t PngTestCrc(const std::string& bytes, size_t from, size_t to)
{
    uint32_t crc = 0xffffffffu;
    for (size_t i = from; i < to; ++i)
    {
        crc ^= static_cast<uint8_t>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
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
    const uint32_t crc = PngTestCrc(png, 12, 29);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

inline uint32_t PngTestWord(const std::string& png, size_t at)
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(png[at + 3]));
}

inline std::string PngTestWordBytes(uint32_t word)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(word >> (24 - 8 * i));
    return bytes;
}

// The file with one more image data chunk, of zeros, before its end chunk,
// so that its image data chunks hold imageDataBytes in all (at least what
// they held); the picture's own data stay as they were.
inline std::string PngTestWithImageData(const std::string& png, size_t imageDataBytes)
{
    size_t held = 0;
    size_t at = 8;
    while (at + 8 <= png.size() && png.compare(at + 4, 4, "IEND") != 0)
    {
        const uint32_t length = PngTestWord(png, at);
        if (png.compare(at + 4, 4, "IDAT") == 0) held += length;
        at += 12 + length;
    }
    const std::string chunk = "IDAT" + std::string(imageDataBytes > held ? imageDataBytes - held : 0, '\0');
    const std::string extra = PngTestWordBytes(static_cast<uint32_t>(chunk.size() - 4)) + chunk +
                              PngTestWordBytes(PngTestCrc(chunk, 0, chunk.size()));
    return png.substr(0, at) + extra + png.substr(at);
}

} // namespace pngtest
