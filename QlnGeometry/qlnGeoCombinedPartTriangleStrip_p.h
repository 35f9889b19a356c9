#pragma once

// The merged triangle strips of one render class: each part one strip.

#include "qlnGeoCombinedPartVertexRuns_p.h"

namespace qln {
namespace geo {

class CombinedPartTriangleStrip : public CombinedPartVertexRuns
{
public:
    CombinedPartTriangleStrip();
    ~CombinedPartTriangleStrip() override;
};

} // namespace geo
} // namespace qln
