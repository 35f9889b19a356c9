#pragma once

// The display model of a geometry model: the scene library's list of
// drawable parts (picked by the list's ray test, on the calling thread),
// with its box converted to the public box type.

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
};

} // namespace geo
} // namespace qln
