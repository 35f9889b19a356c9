#pragma once

#include "qlnGeoEffectPrivateBase_p.h"

namespace qln {
namespace geo {

// Plain record of the effect's values; floats compare by ordinary equality.
struct EffectPointSizePrivateParams
{
    EffectPointSizePrivateParams() : size(1) {}
    bool operator==(const EffectPointSizePrivateParams& o) const { return size == o.size; }

    unsigned int size;
};

class EffectPointSizePrivate : public EffectParamsPrivate<EffectPointSizePrivateParams>
{
public:
    EffectPointSizePrivate();
    ~EffectPointSizePrivate() override;

    // true: the current value; false: the value last applied.
    unsigned int size(bool current) const { return params(current).size; }
    void setSize(unsigned int value);
};

} // namespace geo
} // namespace qln
