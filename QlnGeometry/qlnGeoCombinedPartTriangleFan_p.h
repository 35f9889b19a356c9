#pragma once

// The merged triangle fans of one render class: each part one fan.

#include "qlnGeoCombinedPartVertexRuns_p.h"

namespace qln {
namespace geo {

class CombinedPartTriangleFan : public CombinedPartVertexRuns
{
public:
    CombinedPartTriangleFan();
    ~CombinedPartTriangleFan() override;
};

} // namespace geo
} // namespace qln
