#include "qlnGeoData.h"

namespace qln {
namespace geo {

Data::~Data() = default;

} // namespace geo
} // namespace qln
