#pragma once

#include "qlnGeoEffectPrivateBase_p.h"

namespace qln {
namespace geo {

// Plain record of the effect's values; floats compare by ordinary equality.
struct EffectPolygonOffsetPrivateParams
{
    EffectPolygonOffsetPrivateParams() : fillMode(true), lineMode(false), pointMode(false), factor(1.0), units(1.0) {}
    bool operator==(const EffectPolygonOffsetPrivateParams& o) const { return fillMode == o.fillMode && lineMode == o.lineMode && pointMode == o.pointMode && factor == o.factor && units == o.units; }

    bool fillMode;
    bool lineMode;
    bool pointMode;
    double factor;
    double units;
};

class EffectPolygonOffsetPrivate : public EffectParamsPrivate<EffectPolygonOffsetPrivateParams>
{
public:
    EffectPolygonOffsetPrivate();
    ~EffectPolygonOffsetPrivate() override;

    // true: the current value; false: the value last applied.
    bool fillMode(bool current) const { return params(current).fillMode; }
    bool lineMode(bool current) const { return params(current).lineMode; }
    bool pointMode(bool current) const { return params(current).pointMode; }
    double factor(bool current) const { return params(current).factor; }
    double units(bool current) const { return params(current).units; }
};

} // namespace geo
} // namespace qln
