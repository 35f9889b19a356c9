/*
 * Defines an empty constructor and destructor; CombinedPartVertexRuns supplies the merging.
 */
#include "qlnGeoCombinedPartTriangleStrip_p.h"

namespace qln {
namespace geo {

CombinedPartTriangleStrip::CombinedPartTriangleStrip() = default;

CombinedPartTriangleStrip::~CombinedPartTriangleStrip() = default;

} // namespace geo
} // namespace qln
