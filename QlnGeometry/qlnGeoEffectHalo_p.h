/*
 * Private side of the halo effect, built on the plain base without a value record.
 */
#pragma once

#include "qlnGeoEffectPrivateBase_p.h"

namespace qln {
namespace geo {

class EffectHaloPrivate : public EffectPrivateBase
{
public:
    EffectHaloPrivate();
    ~EffectHaloPrivate() override;
};

} // namespace geo
} // namespace qln
