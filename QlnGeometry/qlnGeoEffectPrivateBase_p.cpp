#include "qlnGeoEffectPrivateBase_p.h"

#include "qlnGeoGeometryModel_p.h"

namespace qln {
namespace geo {

EffectPrivateBase::EffectPrivateBase() = default;

EffectPrivateBase::~EffectPrivateBase() = default;

void EffectPrivateBase::refModel(GeometryModelPrivate* model)
{
    GeometryModelPrivateObject::refModel(model);
    if (model && dirty()) model->addDirtyMask(GeometryModelPrivate::EFFECT);
}

void EffectPrivateBase::markChanged()
{
    setDirty(true);
    if (model()) model()->addDirtyMask(GeometryModelPrivate::EFFECT);
}

} // namespace geo
} // namespace qln
