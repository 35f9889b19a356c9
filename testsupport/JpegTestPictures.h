#pragma once

// Hand-made JPEGs for the tests of the readers' bounds, written marker by
// marker: a few hundred bytes give a picture of any size, sampling, number
// of scans, amount of scan data or padding. The Huffman tables hold one
// code each, "0", for the symbol 0 (a difference of 0 for a block's first
// coefficient, an end of block for the rest), so scan data of zero bytes
// decodes as flat grey blocks, a bit or two a block; a scan whose data end
// early is completed by the decoder with a warning.

#include <cstddef>
#include <string>

namespace jpegtest {

struct Picture
{
    int width = 16;
    int height = 16;
    // Sampling of the first of the three components (horizontal << 4 |
    // vertical); the other two are sampled 1 x 1.
    int sampling = 0x11;
    bool progressive = false;
    // A baseline picture has one scan of all three components. A
    // progressive one has a scan of every block's first coefficient, then
    // scans - 1 scans of the first component's other coefficients.
    int scans = 1;
    // Zero bytes of data after the first scan's header: the whole scan data
    // of the picture.
    size_t scanData = 0;
    // Bytes of comment segments after the frame header, markers and
    // lengths included (a segment takes 4 to 65537 bytes, so padding of
    // fewer than 4 bytes gives none).
    size_t padding = 0;
};

inline void Segment(std::string& out, unsigned char marker, const std::string& payload)
{
    const size_t length = payload.size() + 2;
    out += static_cast<char>(0xFF);
    out += static_cast<char>(marker);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(length & 0xFF);
    out += payload;
}

inline std::string Jpeg(const Picture& picture)
{
    std::string out("\xFF\xD8", 2);
    Segment(out, 0xDB, std::string(1, '\0') + std::string(64, '\1'));
    std::string frame(1, '\x08');
    frame += static_cast<char>(picture.height >> 8);
    frame += static_cast<char>(picture.height & 0xFF);
    frame += static_cast<char>(picture.width >> 8);
    frame += static_cast<char>(picture.width & 0xFF);
    frame += '\x03';
    for (int c = 0; c < 3; ++c)
    {
        frame += static_cast<char>(c + 1);
        frame += static_cast<char>(c == 0 ? picture.sampling : 0x11);
        frame += '\0';
    }
    Segment(out, picture.progressive ? 0xC2 : 0xC0, frame);
    for (size_t left = picture.padding; left >= 4;)
    {
        size_t take = left < 65537 ? left : 65537;
        if (left - take > 0 && left - take < 4) take -= 4 - (left - take);
        Segment(out, 0xFE, std::string(take - 4, '\0'));
        left -= take;
    }
    // One code, "0", for the symbol 0: first the table of first
    // coefficients, then that of the others.
    const std::string oneCode = std::string(1, '\1') + std::string(15, '\0') + std::string(1, '\0');
    Segment(out, 0xC4, std::string(1, '\x00') + oneCode);
    Segment(out, 0xC4, std::string(1, '\x10') + oneCode);
    // All three components with table 0, over all coefficients (baseline)
    // or the first (progressive).
    Segment(out, 0xDA, std::string("\x03\x01\x00\x02\x00\x03\x00", 7) +
                           (picture.progressive ? std::string("\x00\x00\x00", 3) : std::string("\x00\x3F\x00", 3)));
    out += std::string(picture.scanData, '\0');
    for (int s = 1; picture.progressive && s < picture.scans; ++s)
        Segment(out, 0xDA, std::string("\x01\x01\x00\x01\x3F\x00", 6));
    return out + "\xFF\xD9";
}

} // namespace jpegtest
