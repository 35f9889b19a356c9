#pragma once

// A drawable part of line segments (two index entries a segment). The model
// has no line-segment render class and never makes one; it holds the
// program it is given and maps segments back to source parts.

#include "qlnGeoZvlPart_p.h"
#include "zvlRef.h"

namespace zvl {
class ShaderProgram;
}

namespace qln {
namespace geo {

class ZvlPartLineSegments : public ZvlPart
{
public:
    ZvlPartLineSegments(const zvl::OpenGLCapabilities& capabilities, zvl::ShaderProgram* program);
    ~ZvlPartLineSegments() override;

    size_t partIndex(unsigned long primitiveIndex, unsigned long* itemIndex) const override;
    // Not provided for this kind: reported, nothing changed, false.
    bool removeNqPart(size_t nqPartIndex) override;

private:
    zvl::ref<zvl::ShaderProgram> m_program;
};

} // namespace geo
} // namespace qln
