#include "qlnGeoEffectHalo_p.h"

namespace qln {
namespace geo {

EffectHaloPrivate::EffectHaloPrivate() = default;

EffectHaloPrivate::~EffectHaloPrivate() = default;

} // namespace geo
} // namespace qln
