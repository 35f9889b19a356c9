/*
 * Gives the hit detail base its constructor and destructor, both empty.
 */
#include "zvlHitDetail.h"

namespace zvl {

HitDetail::HitDetail() = default;

HitDetail::~HitDetail() = default;

} // namespace zvl
