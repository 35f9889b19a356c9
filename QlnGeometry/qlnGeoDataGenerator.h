#pragma once

// Part data for common shapes, newly made and owned by the pointer returned.
// Box, sphere and cylinder come from the scene library's shape functions in
// single precision; circle, arc, line segments and triangles are computed in
// double precision. Solids are indexed triangles, curves indexed polylines.

#include "qlnPtrRef.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace geo {

class DataIndexedPolylines;
class DataIndexedTriangles;

class DataGenerator
{
public:
    DataGenerator() = delete;

    // extent: the full size along x, y and z.
    static PtrRef<DataIndexedTriangles> createBox(const Vec3d& centre, const Vec3d& extent);
    static PtrRef<DataIndexedTriangles> createSphere(const Vec3d& centre, double radius, size_t subdivisions);
    // Standing on the base centre and reaching height along the direction;
    // an inner radius above 0 makes a tube closed by rings at both ends.
    static PtrRef<DataIndexedTriangles> createCylinder(const Vec3d& baseCentre, double outerRadius,
                                                       double innerRadius, const Vec3d& direction, double height,
                                                       size_t slices);
    // n segments, n + 1 vertices (the last repeats the first); polyline k
    // is (k, k + 1). Zero segments give empty data (asserted).
    static PtrRef<DataIndexedPolylines> createCircle(const Vec3d& centre, double radius, const Vec3d& normal,
                                                     size_t segments);
    static PtrRef<DataIndexedPolylines> createArc(const Vec3d& centre, double radius, const Vec3d& normal,
                                                  const Vec3d& startDirection, double angle, size_t segments);
    // Two vertices per segment.
    static PtrRef<DataIndexedPolylines> createLineSegments(const std::vector<Vec3d>& vertices);
    // Three vertices per triangle; a crease angle above 0 duplicates shared
    // vertices where the faces meeting there fold by the angle or more.
    static PtrRef<DataIndexedTriangles> createTriangles(const std::vector<Vec3d>& vertices,
                                                        double creaseAngleDegrees);
    static PtrRef<DataIndexedTriangles> createTriangles(const std::vector<Vec3d>& vertices,
                                                        const std::vector<unsigned int>& indices,
                                                        double creaseAngleDegrees);
};

} // namespace geo
} // namespace qln
