/*
 * Defines an empty constructor and destructor; the merging is inherited from
 * CombinedPartVertexRuns.
 */
#include "qlnGeoCombinedPartTriangleFan_p.h"

namespace qln {
namespace geo {

CombinedPartTriangleFan::CombinedPartTriangleFan() = default;

CombinedPartTriangleFan::~CombinedPartTriangleFan() = default;

} // namespace geo
} // namespace qln
