#pragma once

#include "qlnGeoEffectPrivateBase_p.h"

namespace qln {
namespace geo {

// Plain record of the effect's values; floats compare by ordinary equality.
struct EffectLineWidthPrivateParams
{
    EffectLineWidthPrivateParams() : width(1) {}
    bool operator==(const EffectLineWidthPrivateParams& o) const { return width == o.width; }

    unsigned int width;
};

class EffectLineWidthPrivate : public EffectParamsPrivate<EffectLineWidthPrivateParams>
{
public:
    EffectLineWidthPrivate();
    ~EffectLineWidthPrivate() override;

    // true: the current value; false: the value last applied.
    unsigned int width(bool current) const { return params(current).width; }
    void setWidth(unsigned int value);
};

} // namespace geo
} // namespace qln
