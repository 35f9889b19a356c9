#include "qlnGeoCombinedPartPoints_p.h"

namespace qln {
namespace geo {

CombinedPartPoints::CombinedPartPoints() = default;

CombinedPartPoints::~CombinedPartPoints() = default;

} // namespace geo
} // namespace qln
