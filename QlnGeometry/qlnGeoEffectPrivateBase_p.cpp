/*
 * Passes an effect's dirty state up to its geometry model, when it is attached as well as when it
 * changes later, and holds the range checks that the public effect setters share.
 */
#include "qlnGeoEffectPrivateBase_p.h"

#include "qlnGeoGeometryModel_p.h"
#include "zvlAssert.h"

namespace qln {
namespace geo {

EffectPrivateBase::EffectPrivateBase() = default;

EffectPrivateBase::~EffectPrivateBase() = default;

void EffectPrivateBase::refModel(GeometryModelPrivate* model)
{
    GeometryModelPrivateObject::refModel(model);
    // An effect that became dirty while it had no model reports it here, because markChanged() had
    // no model to tell.
    if (model && dirty()) model->addDirtyMask(GeometryModelPrivate::EFFECT);
}

void EffectPrivateBase::checkAmbientIntensity(float intensity)
{
    ZVL_ASSERT_MSG(intensity >= 0.0f && intensity <= 1.0f,
                   "Invalid ambient intensity specified. Value must be in the 0.0 to 1.0 range.");
}

void EffectPrivateBase::checkSpecularIntensity(float intensity)
{
    ZVL_ASSERT_MSG(intensity >= 0.0f && intensity <= 1.0f,
                   "Invalid specular intensity specified. Value must be in the 0.0 to 1.0 range.");
}

void EffectPrivateBase::markChanged()
{
    setDirty(true);
    if (model()) model()->addDirtyMask(GeometryModelPrivate::EFFECT);
}

} // namespace geo
} // namespace qln
