#pragma once

// The merged points of one render class: one point per vertex.

#include "qlnGeoCombinedPartVertexRuns_p.h"

namespace qln {
namespace geo {

class CombinedPartPoints : public CombinedPartVertexRuns
{
public:
    CombinedPartPoints();
    ~CombinedPartPoints() override;
};

} // namespace geo
} // namespace qln
