#pragma once

// The display model of a geometry model: the scene library's list of
// drawable parts, with its box converted to the public box type.

#include "qlnBoundingBox.h"
#include "zvlModelBasicList.h"

namespace qln {
namespace geo {

class GeometryModelPrivateBoundingBox : public zvl::ModelBasicList
{
public:
    GeometryModelPrivateBoundingBox();
    ~GeometryModelPrivateBoundingBox() override;

    // The list's cached box, or an empty box when it holds nothing valid.
    BoundingBox nqBoundingBox() const;

    // Tests every enabled, visible part against the request's ray and adds
    // each part's hit; the caller picks the nearest. Runs on the calling
    // thread.
    bool rayIntersect(const zvl::RayIntersectSpec& spec, zvl::HitItemCollection* hitItems) override;
};

} // namespace geo
} // namespace qln
