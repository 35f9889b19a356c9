/*
 * Builds triangle and polyline data from simple shape parameters or from given vertices. Boxes,
 * spheres and cylinders are made by the zvl builder in single precision and copied over by
 * createFromDrawableGeo; circles and arcs are computed in double precision by generatorRing, which
 * turns a radius vector with rotateVector. createTriangles takes the caller's mesh and, for a
 * positive crease angle, has its vertices split. The functions keep no state between calls, and
 * each shape function returns a new data object.
 */
#include "qlnGeoDataGenerator.h"

#include "qlnConvert.h"
#include "qlnGeoDataGeneratorPrivate_p.h"
#include "qlnGeoDataIndexedPolylines.h"
#include "qlnGeoDataIndexedTriangles.h"
#include "qlnGeoDataIndexedTriangles_p.h"
#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlDrawableGeo.h"
#include "zvlGeometryBuilderDrawableGeo.h"
#include "zvlGeometryUtils.h"
#include "zvlPrimitiveSet.h"
#include "zvlTriangleVertexSplitterDouble.h"

#include <cmath>
#include <utility>

namespace qln {
namespace geo {

namespace {

// v less its part along the normal.
Vec3d generatorProjectOntoPlane(const Vec3d& v, const Vec3d& normal)
{
    // Dividing by the squared length lets the normal have any length above zero: v = (1, 2, 3) and
    // normal = (0, 0, 2) give 6 / 4 = 1.5 and so (1, 2, 0). A zero normal returns v unchanged.
    const double nn = normal.dot(normal);
    return nn > 0.0 ? v - normal * (v.dot(normal) / nn) : v;
}

// Vertices centre + radius vector turned about the normal by 0, step,
// 2 step, ... (the angle summed, not multiplied): n + 1 of them, polylines
// (k, k + 1).
PtrRef<DataIndexedPolylines> generatorRing(const Vec3d& centre, const Vec3d& radiusVector, const Vec3d& normal,
                                           double step, size_t segments)
{
    std::vector<Vec3d> vertices;
    vertices.reserve(segments + 1);
    double angle = 0.0;
    // Runs to k == segments, so there is one vertex more than there are segments; with 0 segments
    // the result is a single vertex and no polylines.
    for (size_t k = 0; k <= segments; ++k)
    {
        vertices.push_back(centre + DataGeneratorPrivate::rotateVector(normal, radiusVector, angle));
        angle += step;
    }
    std::vector<std::vector<unsigned int>> polylines(segments);
    // 3 segments give the pairs 0-1, 1-2 and 2-3; a full circle closes because vertex 3 falls on
    // vertex 0, up to rounding.
    for (size_t k = 0; k < segments; ++k)
        polylines[k] = {static_cast<unsigned int>(k), static_cast<unsigned int>(k + 1)};
    PtrRef<DataIndexedPolylines> data = new DataIndexedPolylines;
    data->setVertices(vertices);
    data->setPolylinesIndices(polylines);
    return data;
}

} // namespace

// Centre and extent are rounded to float before the corners are computed, so far from the origin
// small extents lose digits. Centre (10, 0, 0) and extent (4, 2, 2) give corners (8, -1, -1) and
// (12, 1, 1).
PtrRef<DataIndexedTriangles> DataGenerator::createBox(const Vec3d& centre, const Vec3d& extent)
{
    const zvl::Vec3f c(static_cast<float>(centre.x()), static_cast<float>(centre.y()), static_cast<float>(centre.z()));
    const zvl::Vec3f half(0.5f * static_cast<float>(extent.x()), 0.5f * static_cast<float>(extent.y()),
                          0.5f * static_cast<float>(extent.z()));
    zvl::GeometryBuilderDrawableGeo builder;
    zvl::GeometryUtils::createBox(c - half, c + half, &builder);
    return DataGeneratorPrivate::createFromDrawableGeo(builder.drawableGeo().p(), zvl::Matrix4<float>());
}

PtrRef<DataIndexedTriangles> DataGenerator::createSphere(const Vec3d& centre, double radius, size_t subdivisions)
{
    zvl::GeometryBuilderDrawableGeo builder;
    const unsigned int count = static_cast<unsigned int>(subdivisions);
    zvl::GeometryUtils::createSphere(static_cast<float>(radius), count, count, &builder);
    const zvl::Matrix4<float> moved = zvl::Matrix4<float>::fromTranslation(
        zvl::Vec3f(static_cast<float>(centre.x()), static_cast<float>(centre.y()), static_cast<float>(centre.z())));
    return DataGeneratorPrivate::createFromDrawableGeo(builder.drawableGeo().p(), moved);
}

PtrRef<DataIndexedTriangles> DataGenerator::createCylinder(const Vec3d& baseCentre, double outerRadius,
                                                           double innerRadius, const Vec3d& direction, double height,
                                                           size_t slices)
{
    zvl::GeometryBuilderDrawableGeo builder;
    const float outer = static_cast<float>(outerRadius), inner = static_cast<float>(innerRadius);
    const float h = static_cast<float>(height);
    const unsigned int n = static_cast<unsigned int>(slices);
    // Exact comparison: only an inner radius of 0 takes the single call. Any other value builds an
    // outer wall, an inner wall and a ring at each end, all into the same builder.
    if (innerRadius == 0.0)
    {
        zvl::GeometryUtils::createObliqueCylinder(outer, outer, h, 0.0f, 0.0f, n, true, true, true, 1, &builder);
    }
    else
    {
        zvl::GeometryUtils::createObliqueCylinder(outer, outer, h, 0.0f, 0.0f, n, true, false, false, 1, &builder);
        zvl::GeometryUtils::createObliqueCylinder(inner, inner, h, 0.0f, 0.0f, n, true, false, false, 1, &builder);
        zvl::GeometryUtils::createDisc(outer, inner, n, &builder);
        // Index of the first vertex the next disc adds, so that the base ring stays put.
        const size_t topFirst = builder.vertexCount();
        zvl::GeometryUtils::createDisc(outer, inner, n, &builder);
        // The second ring closes the top: half a turn about Y, then up by
        // the height. The half turn is written out, as sin(pi) would leave
        // a trace of x in z.
        const zvl::Matrix4<float> topRing(-1.0f, 0.0f, 0.0f, 0.0f,
                                          0.0f, 1.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, -1.0f, h,
                                          0.0f, 0.0f, 0.0f, 1.0f);
        // The range is inclusive, hence the - 1; the test skips a disc that added no vertices. A
        // ring point (x, y, 0) goes to (-x, y, h), and the half turn makes the disc face the other
        // way.
        if (builder.vertexCount() > topFirst)
            builder.transformVertexRange(topFirst, builder.vertexCount() - 1, topRing);
    }

    // Z onto the direction, turned about Z x direction; a direction along
    // -Z gets a proper half turn about X (a zero axis has no turn of its own).
    // The rotation is computed in double precision and rounded once.
    Vec3d axisDirection = direction;
    axisDirection.normalize();
    const Vec3d z(0.0, 0.0, 1.0);
    Vec3d axis = z.cross(axisDirection);
    // Rounding can push the dot product slightly past 1, where acos returns NaN, so it is clamped
    // first. Direction (2, 0, 0) gives axis (0, 1, 0) and a quarter turn.
    double angle = std::acos(std::fmax(-1.0, std::fmin(1.0, z.dot(axisDirection))));
    if (axis.lengthSquared() == 0.0)
    {
        axis = Vec3d(1.0, 0.0, 0.0);
        angle = z.dot(axisDirection) < 0.0 ? 3.141592653589793 : 0.0;
    }
    zvl::Matrix4<float> placement(zvl::Mat4d::fromRotation(Convert::toZvlVec3d(axis), angle));
    // Added after the rotation, so the base centre itself is not turned about the origin.
    placement.translatePreMultiply(zvl::Vec3f(static_cast<float>(baseCentre.x()), static_cast<float>(baseCentre.y()),
                                              static_cast<float>(baseCentre.z())));
    return DataGeneratorPrivate::createFromDrawableGeo(builder.drawableGeo().p(), placement);
}

PtrRef<DataIndexedPolylines> DataGenerator::createCircle(const Vec3d& centre, double radius, const Vec3d& normal,
                                                         size_t segments)
{
    // Vertex n repeats vertex 0: without segments there is no vertex 0.
    if (segments == 0)
    {
        ZVL_ASSERT_MSG(segments > 0, "A circle needs at least one segment");
        return new DataIndexedPolylines;
    }
    const double step = 6.283185307179586 / static_cast<double>(segments);
    Vec3d reference(1.0, 0.0, 0.0);
    // The circle starts at X projected onto its plane. For a unit normal close to X that
    // projection would be almost zero and give no reliable direction, so Y takes over: normal (1,
    // 0, 0) starts at Y, normal (0, 0, 1) at X.
    if (std::fabs(normal.dot(reference)) > 0.9) reference = Vec3d(0.0, 1.0, 0.0);
    Vec3d radiusVector = generatorProjectOntoPlane(reference, normal);
    radiusVector.normalize();
    PtrRef<DataIndexedPolylines> data = generatorRing(centre, radiusVector * radius, normal, step, segments);
    return data;
}

// The arc begins at startDirection projected onto the plane and turns about the normal by angle,
// in radians; a negative angle turns the other way. 3 segments over pi / 2 give steps of pi / 6
// and 4 vertices.
PtrRef<DataIndexedPolylines> DataGenerator::createArc(const Vec3d& centre, double radius, const Vec3d& normal,
                                                      const Vec3d& startDirection, double angle, size_t segments)
{
    const double step = segments > 0 ? angle / static_cast<double>(segments) : 0.0;
    Vec3d radiusVector = generatorProjectOntoPlane(startDirection, normal);
    radiusVector.normalize();
    return generatorRing(centre, radiusVector * radius, normal, step, segments);
}

PtrRef<DataIndexedPolylines> DataGenerator::createLineSegments(const std::vector<Vec3d>& vertices)
{
    ZVL_ASSERT_MSG(vertices.size() % 2 == 0, "The vertices array must contain two vertices for each line segment");
    const size_t count = vertices.size() / 2;
    std::vector<std::vector<unsigned int>> polylines(count);
    for (size_t k = 0; k < count; ++k)
        polylines[k] = {static_cast<unsigned int>(2 * k), static_cast<unsigned int>(2 * k + 1)};
    PtrRef<DataIndexedPolylines> data = new DataIndexedPolylines;
    data->setVertices(vertices);
    data->setPolylinesIndices(polylines);
    return data;
}

PtrRef<DataIndexedTriangles> DataGenerator::createTriangles(const std::vector<Vec3d>& vertices,
                                                            double creaseAngleDegrees)
{
    ZVL_ASSERT_MSG(vertices.size() % 3 == 0, "The vertices array must contain three vertices for each triangle");
    ZVL_ASSERT_MSG(creaseAngleDegrees >= 0.0, "Crease angle must be zero or positive");
    // Each corner gets its own index, so 6 vertices become the indices 0 to 5 and the triangles
    // share none.
    std::vector<unsigned int> indices(vertices.size());
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<unsigned int>(i);
    return createTriangles(vertices, indices, creaseAngleDegrees);
}

PtrRef<DataIndexedTriangles> DataGenerator::createTriangles(const std::vector<Vec3d>& vertices,
                                                            const std::vector<unsigned int>& indices,
                                                            double creaseAngleDegrees)
{
    ZVL_ASSERT_MSG(creaseAngleDegrees >= 0.0, "Crease angle must be zero or positive");
    PtrRef<DataIndexedTriangles> data = new DataIndexedTriangles;
    if (creaseAngleDegrees > 0.0)
    {
        // The split reads the caller's positions in place and renumbers a
        // copy of the indices, which becomes the data's; each output vertex
        // is then the input vertex it copies.
        std::vector<unsigned int> outIndices(indices);
        zvl::TriangleVertexSplitterDouble::Records records;
        // outIndices is passed both as input and as output. The angle goes in as radians: 30
        // degrees are about 0.5236.
        zvl::TriangleVertexSplitterDouble::split(
            creaseAngleDegrees * 3.141592653589793 / 180.0, outIndices.data(), outIndices.size(), vertices.size(),
            [&vertices](unsigned int i) {
                const Vec3d& v = vertices[i];
                return zvl::Vec3d(v.x(), v.y(), v.z());
            },
            outIndices.data(), &records);
        std::vector<Vec3d> outVertices;
        outVertices.reserve(records.originalIndex.size());
        for (unsigned int original : records.originalIndex) outVertices.push_back(vertices[original]);
        // Checked before the move, as afterwards the vector no longer holds the indices.
        ZVL_ASSERT(outIndices.size() % 3 == 0);
        data->m_pimpl->setVertices(std::move(outVertices));
        data->m_pimpl->setIndices(std::move(outIndices));
    }
    else
    {
        data->setVertices(vertices);
        data->setIndices(indices);
    }
    return data;
}

// A failed check returns the empty data object, not null, and the arrays are set only after the
// last check, so a caller gets either both or neither.
PtrRef<DataIndexedTriangles> DataGeneratorPrivate::createFromDrawableGeo(zvl::DrawableGeo* geo,
                                                                         const zvl::Matrix4<float>& matrix)
{
    PtrRef<DataIndexedTriangles> data = new DataIndexedTriangles;
    ZVL_ASSERT_RETURN(geo, data);
    const zvl::Array<zvl::Vec3f>* zvlVertices = geo->vertexArray().p();
    ZVL_ASSERT_RETURN(zvlVertices, data);
    std::vector<Vec3d> vertices;
    vertices.reserve(zvlVertices->size());
    for (const zvl::Vec3f& v : *zvlVertices)
    {
        const zvl::Vec3f p = matrix.transformPoint(v);
        vertices.push_back(Vec3d(p.x(), p.y(), p.z()));
    }
    ZVL_ASSERT_RETURN(geo->primitiveSetCount() == 1 && geo->primitiveSet(0), data);
    const zvl::PrimitiveSet* set = geo->primitiveSet(0);
    std::vector<unsigned int> indices(set->indexCount());
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = set->index(i);
    data->setVertices(vertices);
    data->setIndices(indices);
    return data;
}

Vec3d DataGeneratorPrivate::rotateVector(const Vec3d& axis, const Vec3d& vector, double angle)
{
    // Normalizing a temporary copy only tests for a zero axis, which leaves the vector unturned;
    // the axis itself is passed on with its own length.
    if (!Vec3d(axis).normalize()) return vector;
    return Convert::toVec3d(
        zvl::Mat4d::fromRotation(Convert::toZvlVec3d(axis), angle).transformVector(Convert::toZvlVec3d(vector)));
}

} // namespace geo
} // namespace qln
