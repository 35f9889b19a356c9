#pragma once

// The fragment packet: one de-duplicated array of the export (positions,
// normals, texture coordinates, connectivity, colours, a texture image or a
// matrix) with how its elements are packed and, for quantised arrays, the
// scales and offsets that restore them. The data starts and the packet ends
// on a multiple of four bytes from the packet start: the 20-byte header
// (with its float lists) is a multiple of four and the data is followed by
// zero bytes up to the next one.

#include "zvlwpxPktTypes.h"

#include "zvlString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvlwpx {

class OutputStream;

struct PktFragment
{
    PktFragment();

    // Each float list is counted by one byte.
    static constexpr size_t MAX_FLOAT_LIST = 255;

    size_t packetSize() const;
    // Returns the bytes written, packetSize().
    size_t writeToStream(OutputStream* stream) const;

    uint32_t fragmentIdx;
    PktPackingType packingType;
    std::vector<float> scaleArr;
    std::vector<float> offsetArr;
    // Texture images only; at most 65535 each.
    uint32_t imageWidth;
    uint32_t imageHeight;
    PktArrayElementType arrayElementType;
    std::vector<uint8_t> dataArr;
    zvl::String name;
};

} // namespace zvlwpx
