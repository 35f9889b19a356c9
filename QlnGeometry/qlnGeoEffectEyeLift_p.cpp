#include "qlnGeoEffectEyeLift_p.h"

namespace qln {
namespace geo {

EffectEyeLiftPrivate::EffectEyeLiftPrivate() = default;

EffectEyeLiftPrivate::~EffectEyeLiftPrivate() = default;
} // namespace geo
} // namespace qln
