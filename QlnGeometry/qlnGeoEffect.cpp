#include "qlnGeoEffect.h"

namespace qln {
namespace geo {

Effect::~Effect() = default;

} // namespace geo
} // namespace qln
