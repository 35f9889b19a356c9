#pragma once

// A search structure over the faces of a drawable (numbered as
// DrawableGeo::faceCount() counts) that a library above the scene library
// builds and hangs on the drawable, so that a pick ray tests the faces near
// it instead of every face. The index only names candidate faces: the
// drawable tests each of them exactly as it tests every face without an
// index, so the hits, their order and the ties between them stay the same.
// The drawable drops its index whenever its geometry changes through its own
// calls; arrays changed in place follow the bounding box's contract (the
// changer calls recomputeBoundingBox() or sets the array again).

#include "zvlObject.h"

#include <cstddef>

namespace zvl {

class Ray;

class DrawableGeoFaceIndex : public Object
{
public:
    // Takes the candidate faces one group at a time, nearer groups first
    // as far as the index can tell.
    class Visitor
    {
    public:
        virtual ~Visitor() = default;
        // Returns the ray parameter beyond which no further face is wanted:
        // the nearest hit so far, or infinity while every hit is wanted.
        virtual double visitFaces(const int* faces, size_t count) = 0;
    };

    // Names, each at most once, every face the ray can meet at a parameter
    // not beyond what the visitor last returned: triangles it crosses,
    // segments and points it passes within its pick tolerance of.
    virtual void findFaces(const Ray& ray, Visitor* visitor) const = 0;
    // The drawable's face count the index was built for; the drawable
    // ignores an index of another count.
    virtual size_t faceCount() const = 0;
};

} // namespace zvl
