#pragma once

// The geometry a part carries: one object of one of five kinds, each holding
// its vertices in double precision (and, for the indexed kinds, the
// connectivity). One data object may be shared by several parts of a model.

#include "qlnBoundingBox.h"
#include "qlnRefCountedObject.h"

namespace qln {
namespace geo {

class Data : public RefCountedObject
{
public:
    // The kind codes type() answers.
    enum Type
    {
        INDEXED_TRIANGLES = 0,
        TRIANGLE_FAN = 1,
        TRIANGLE_STRIP = 2,
        INDEXED_POLYLINES = 3,
        POINTS = 4
    };

    ~Data() override;
    virtual int type() const = 0;
    virtual BoundingBox boundingBox() const = 0;
};

} // namespace geo
} // namespace qln
