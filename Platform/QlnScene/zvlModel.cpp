/*
 * Supplies the default pick answer: false, with the collection left untouched.
 */
#include "zvlModel.h"

namespace zvl {

Model::Model() = default;

Model::~Model() = default;

bool Model::rayIntersect(const RayIntersectSpec&, HitItemCollection*)
{
    return false;
}

} // namespace zvl
