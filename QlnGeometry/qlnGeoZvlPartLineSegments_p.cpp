/*
 * Maps a hit line segment back to its source part; removal of a single part is not provided and
 * returns false.
 */
#include "qlnGeoZvlPartLineSegments_p.h"

#include "zvlAssert.h"
#include "zvlShaderProgram.h"

namespace qln {
namespace geo {

ZvlPartLineSegments::ZvlPartLineSegments(const zvl::OpenGLCapabilities& capabilities, zvl::ShaderProgram* program)
    : ZvlPart(LINE_SEGMENTS, capabilities), m_program(program)
{
}

ZvlPartLineSegments::~ZvlPartLineSegments() = default;

size_t ZvlPartLineSegments::partIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const
{
    ZVL_ASSERT_MSG(nq2zvlMapper.size() > 0, "No parts available");
    // Stored starts count segment end points, two per segment, so a start of 10 means segment 5.
    return scanPartIndex(primitiveIndex, itemIndex, [](unsigned long long start, size_t) {
        ZVL_ASSERT_AS((start % 2) == 0, "(primitiveStartIndex % 2) == 0");
        return start / 2;
    });
}

bool ZvlPartLineSegments::removeNqPart(size_t)
{
    ZVL_FAIL_MSG("TBD");
    return false;
}

} // namespace geo
} // namespace qln
