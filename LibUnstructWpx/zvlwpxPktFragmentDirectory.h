#pragma once

// The fragment directory: one 16-bit size per fragment, in fragment index
// order, in units of `sizeUnit` bytes, so a viewer can plan its downloads
// before it fetches any fragment.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvlwpx {

class OutputStream;

struct PktFragmentDirectory
{
    PktFragmentDirectory();

    size_t packetSize() const;
    void writeToStream(OutputStream* stream) const;

    uint32_t sizeUnit;
    std::vector<uint16_t> fragmentSizeArr;
};

} // namespace zvlwpx
