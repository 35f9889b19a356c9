#pragma once

// Packs a unit normal into 16 bits: three sign bits and a point on the
// octahedron |x| + |y| + |z| = 126 in integer steps. The point's first two
// coordinates a (6 bits) and b (7 bits) are stored; points of the positive
// face with a >= 64 are folded to (127 - a, 127 - b), into the corner of
// the 6 x 7 bit grid that the points with a < 64 leave free. The exporter
// only packs; unpacking is what a viewer does, kept here to pin the code
// words down. A table of 8192 reciprocal lengths, one per code without its
// sign bits, spares the decoder a square root.

#include "zvlVector3.h"

#include <cstdint>

namespace zvlwpx {

class NormalCompressor
{
public:
    NormalCompressor();

    uint16_t packIntoUshort(const zvl::Vec3f& normal) const;
    zvl::Vec3f unpackFromUshort(uint16_t code) const;

    void initialize();

private:
    float m_inverseLengths[8192];
};

} // namespace zvlwpx
