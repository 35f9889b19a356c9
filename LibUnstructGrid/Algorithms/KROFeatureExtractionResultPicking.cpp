// Picking and sampling of a feature result. Both work in the result's own
// coordinates (the ray is moved by the inverse of transformationMatrix, the
// hit moved back). Every index read from the result's arrays or a drawable is
// checked against the array it reads: an index outside gives no element
// (-1) or the undefined value.

#include "Algorithms/KROFeatureExtractionResult.h"

#include "Foundation/KROBaseTypes.h"
#include "DataModel/KRODataScalarResult.h"
#include "DataModel/KRODataVectorResult.h"
#include "Foundation/KROGeometryMath.h"
#include "Foundation/KRORealArray.h"
#include "DataModel/KROSelection.h"
#include "Foundation/KROShepard.h"
#include "Foundation/KROVector.h"
#include "Foundation/KROVectorArray.h"
#include "zvlAssert.h"
#include "zvlDrawableGeo.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using PickUIntArray = zvl::Array<unsigned int>;

// array[i] as a signed element index, -1 when the array is absent, empty or
// too short.
int PickElementAt(const zvl::ref<PickUIntArray>& array, size_t i)
{
    if (array.isNull() || i >= array->size())
        return -1;
    const unsigned int e = array->get(i);
    return e <= static_cast<unsigned int>(INT32_MAX) ? static_cast<int>(e) : -1;
}

bool PickHasItems(const zvl::ref<PickUIntArray>& array)
{
    return array.notNull() && array->size() > 0;
}

KRVector PickToKR(const zvl::Vec3d& v)
{
    return KRVector(v.x(), v.y(), v.z());
}

KRVector PickVertex(const zvl::Array<zvl::Vec3f>& vertices, unsigned int i)
{
    const zvl::Vec3f& v = vertices[i];
    return KRVector(v.x(), v.y(), v.z());
}

// The primitive type of a drawable's face, numbered as faceCount() counts,
// and the face's index inside its own set.
bool PickFaceType(const zvl::DrawableGeo& drawable, size_t face, zvl::PrimitiveType* type)
{
    for (size_t s = 0; s < drawable.primitiveSetCount(); ++s)
    {
        const zvl::PrimitiveSet* set = drawable.primitiveSet(s);
        const size_t faces = set->faceCount();
        if (face < faces)
        {
            *type = set->primitiveType();
            return true;
        }
        face -= faces;
    }
    return false;
}

// The unit normal of the triangle; false, with a zero normal, for a
// degenerate triangle (or one with a corner that is not a number), which
// then holds the points whose projection along x falls into it.
inline bool PickTriangleNormal(const KRVector corners[3], KRVector* normal)
{
    *normal = (corners[1] - corners[0]) ^ (corners[2] - corners[0]);
    return normal->Normalize();
}

// Whether triangle t (corners naming vertices) holds the point: inside it
// by the crossing test along its normal, and nearer its plane than the
// tolerance. A degenerate triangle keeps a zero normal.
bool PickTriangleContains(const zvl::Array<zvl::Vec3f>& vertices, const unsigned int* indices, size_t t,
                          const KRVector& point, double tolerance)
{
    const size_t numVertices = vertices.size();
    const unsigned int ia = indices[3 * t], ib = indices[3 * t + 1], ic = indices[3 * t + 2];
    if (ia >= numVertices || ib >= numVertices || ic >= numVertices)
        return false;
    const KRVector corners[3] = {PickVertex(vertices, ia), PickVertex(vertices, ib), PickVertex(vertices, ic)};
    KRVector normal;
    PickTriangleNormal(corners, &normal);
    if (!KRPointInPolygonFast(normal, corners, 3, point))
        return false;
    return std::fabs((point - corners[0]) * normal) < tolerance;
}

} // namespace

namespace {

// Fills and adds the pick item of a hit given in the result's own coordinates.
void PickAddItem(const KRFeatureExtractionResult& result, const zvl::Ray& localRay, const zvl::Vec3d& point,
                 const zvl::Vec3d& normal, int polygonIndex, int elementIndex, unsigned char partType,
                 KRPickResult* pickResult)
{
    KRPickItem item;
    item.fDistance = static_cast<float>((point - localRay.origin()).length());
    item.ubPartType = partType;
    item.part.iIdx = result.partIndex;
    item.part.iID = result.partInstanceID.iID;
    item.iGeometryID = result.partInstanceID.iGeometryID;
    item.iFEMModelID = result.partInstanceID.iModelID;
    const bool transformed = !result.transformationMatrix.isIdentity();
    const zvl::Vec3d worldPoint = transformed ? result.transformationMatrix.transformPoint(point) : point;
    const zvl::Vec3d worldNormal = transformed ? result.transformationMatrix.transformVector(normal) : normal;
    item.intersectionPoint = PickToKR(worldPoint);
    item.intersectionNormal = PickToKR(worldNormal);
    item.iPolygonIdx = polygonIndex;
    item.element.iIdx = elementIndex;
    pickResult->Add(item);
}

zvl::Ray PickLocalRay(const KRFeatureExtractionResult& result, const zvl::Ray& ray)
{
    if (result.transformationMatrix.isIdentity())
        return ray;
    return ray.getTransformed(result.transformationMatrix.getInverted());
}

} // namespace

bool KRFeatureExtractionResult::Pick(const zvl::DrawableGeo* drawable, const zvl::Ray& ray, KRPickResult* pickResult,
                                     unsigned char partType, int polygonOffset) const
{
    ZVL_ASSERT_AS(drawable && pickResult, "geo && pPickResult");
    if (!drawable || !pickResult)
        return false;
    const zvl::Ray localRay = PickLocalRay(*this, ray);
    zvl::Vec3d point;
    zvl::Vec3d normal;
    size_t face = 0;
    if (!drawable->rayIntersect(localRay, &point, &normal, &face))
        return false;

    // The element comes from the source array of the kind of face hit, and
    // only from inside it.
    int element = -1;
    zvl::PrimitiveType type = zvl::PT_POINTS;
    if (PickFaceType(*drawable, face, &type))
    {
        if (type == zvl::PT_TRIANGLES || type == zvl::PT_TRIANGLE_FAN || type == zvl::PT_TRIANGLE_STRIP)
            element = PickHasItems(crinkleCutSourceElementIndices)
                          ? PickElementAt(crinkleCutSourceElementIndices, face)
                          : PickElementAt(trianglesSourceElementIndices, face);
        else if (type == zvl::PT_LINES || type == zvl::PT_LINE_STRIP)
            element = PickElementAt(linesSourceElementIndices, face);
    }
    PickAddItem(*this, localRay, point, normal, static_cast<int>(face) + polygonOffset, element, partType, pickResult);
    return true;
}

bool KRFeatureExtractionResult::PickSourceTriangles(const zvl::Ray& ray, KRPickResult* pickResult,
                                                    unsigned char partType, int polygonOffset) const
{
    const zvl::Array<zvl::Vec3f>* pVertices = CurrentVertexArray();
    if (trianglesIndices.isNull() || !pVertices || !pickResult)
        return false;
    const zvl::Ray localRay = PickLocalRay(*this, ray);
    const size_t numVertices = pVertices->size();
    const size_t numTriangles = trianglesIndices->size() / 3;
    const unsigned int* indices = trianglesIndices->ptr();
    const zvl::Vec3f* v = numVertices > 0 ? pVertices->ptr() : nullptr;
    auto widened = [v](unsigned int i) { return zvl::Vec3d(v[i].x(), v[i].y(), v[i].z()); };

    double best = 1e300;
    size_t bestTriangle = numTriangles;
    zvl::Vec3d bestPoint;
    zvl::Vec3d bestNormal;
    for (size_t t = 0; t < numTriangles; ++t)
    {
        const unsigned int a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a >= numVertices || b >= numVertices || c >= numVertices)
            continue;
        zvl::Vec3d point;
        zvl::Vec3d normal;
        if (!localRay.triangleIntersect_sphereRejectTest(widened(a), widened(b), widened(c), &point, &normal))
            continue;
        const double distanceSquared = (point - localRay.origin()).lengthSquared();
        if (distanceSquared < best)
        {
            best = distanceSquared;
            bestTriangle = t;
            bestPoint = point;
            bestNormal = normal;
        }
    }
    if (bestTriangle == numTriangles)
        return false;
    PickAddItem(*this, localRay, bestPoint, bestNormal, static_cast<int>(bestTriangle) + polygonOffset,
                PickElementAt(trianglesSourceElementIndices, bestTriangle), partType, pickResult);
    return true;
}

int KRFeatureExtractionResult::polygonFromPoint(const KRVector& point, double tolerance) const
{
    const zvl::Array<zvl::Vec3f>* pVertices = CurrentVertexArray();
    ZVL_ASSERT_AS(pVertices, "vertexArray");
    if (!pVertices || trianglesIndices.isNull())
        return -1;
    const size_t numTriangles = trianglesIndices->size() / 3;
    for (size_t t = 0; t < numTriangles; ++t)
        if (PickTriangleContains(*pVertices, trianglesIndices->ptr(), t, point, tolerance))
            return static_cast<int>(t);
    return -1;
}

// The triangles bucketed by the cell of their box centre in a uniform grid
// of cubic cells, as one list per cell in a single array (a counting sort
// by cell, so each cell lists its triangles by ascending index). Triangles
// whose box is not finite, or that have no normal, are listed apart and
// tried by every lookup.
struct KRFeatureExtractionResult::TriangleLocator
{
    const void* pTriangles = nullptr;
    size_t numIndices = 0;
    const void* pVertices = nullptr;
    size_t numVertices = 0;
    // The largest half extent of a finite triangle box along any axis: a
    // triangle near a point has its centre within that of the point's box.
    double maxHalfExtent = 0.0;
    double cellSize = 0.0;
    double inverseCellSize = 0.0;
    double minimum[3] = {0.0, 0.0, 0.0};
    uint32_t counts[3] = {1, 1, 1};
    std::vector<uint32_t> cellStarts; // cell count + 1 entries
    std::vector<uint32_t> cellTriangles; // by cell, then by index
    std::vector<uint32_t> anywhereTriangles; // tried by every lookup, ascending

    // The cell of a coordinate along one axis, clamped into the grid (a
    // coordinate that is not a number lands in cell 0). Monotone in the
    // coordinate, so a range of coordinates maps to a range of cells.
    uint32_t AxisCell(int axis, double coordinate) const
    {
        const double f = (coordinate - minimum[axis]) * inverseCellSize;
        if (!(f >= 0.0))
            return 0;
        const double last = static_cast<double>(counts[axis] - 1);
        return f >= last ? counts[axis] - 1 : static_cast<uint32_t>(f);
    }

    size_t CellIndex(uint32_t i, uint32_t j, uint32_t k) const
    {
        return (static_cast<size_t>(k) * counts[1] + j) * counts[0] + i;
    }

    void Build(const zvl::Array<zvl::Vec3f>& vertices, const unsigned int* indices, size_t numTriangles);
};

namespace {

// The box of triangle t; false when a corner names no vertex.
inline bool LocatorTriangleBox(const zvl::Array<zvl::Vec3f>& vertices, const unsigned int* indices, size_t t,
                               float lo[3], float hi[3])
{
    const size_t numVertices = vertices.size();
    const unsigned int ia = indices[3 * t], ib = indices[3 * t + 1], ic = indices[3 * t + 2];
    if (ia >= numVertices || ib >= numVertices || ic >= numVertices)
        return false;
    const zvl::Vec3f& a = vertices[ia];
    const zvl::Vec3f& b = vertices[ib];
    const zvl::Vec3f& c = vertices[ic];
    for (int axis = 0; axis < 3; ++axis)
    {
        lo[axis] = std::min(a[axis], std::min(b[axis], c[axis]));
        hi[axis] = std::max(a[axis], std::max(b[axis], c[axis]));
    }
    return true;
}

inline bool LocatorBoxFinite(const float lo[3], const float hi[3])
{
    return std::isfinite(lo[0]) && std::isfinite(lo[1]) && std::isfinite(lo[2]) && std::isfinite(hi[0]) &&
           std::isfinite(hi[1]) && std::isfinite(hi[2]);
}

// A triangle without a normal holds points far off its box along x (its
// projection along x is what is tested): such triangles are tried by every
// lookup. Corners must name vertices.
inline bool LocatorTriangleDegenerate(const zvl::Array<zvl::Vec3f>& vertices, const unsigned int* indices, size_t t)
{
    const KRVector corners[3] = {PickVertex(vertices, indices[3 * t]), PickVertex(vertices, indices[3 * t + 1]),
                                 PickVertex(vertices, indices[3 * t + 2])};
    // What PickTriangleNormal's Normalize decides, without its root.
    const KRVector n = (corners[1] - corners[0]) ^ (corners[2] - corners[0]);
    return !(n.x * n.x + n.y * n.y + n.z * n.z > KRVector::kMinSquaredLength);
}

const uint32_t LOCATOR_NO_CELL = 0xFFFFFFFFu;

} // namespace

void KRFeatureExtractionResult::TriangleLocator::Build(const zvl::Array<zvl::Vec3f>& vertices,
                                                       const unsigned int* indices, size_t numTriangles)
{
    // One pass for the box of the centres and the largest half extent,
    // marking the triangles that go into no cell.
    double boxLo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double boxHi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    size_t numFinite = 0;
    float lo[3], hi[3];
    std::vector<uint32_t> cellOf(numTriangles, 0);
    for (size_t t = 0; t < numTriangles; ++t)
    {
        if (!LocatorTriangleBox(vertices, indices, t, lo, hi))
        {
            cellOf[t] = LOCATOR_NO_CELL; // holds no point
            continue;
        }
        if (!LocatorBoxFinite(lo, hi) || LocatorTriangleDegenerate(vertices, indices, t))
        {
            cellOf[t] = LOCATOR_NO_CELL;
            anywhereTriangles.push_back(static_cast<uint32_t>(t));
            continue;
        }
        ++numFinite;
        for (int axis = 0; axis < 3; ++axis)
        {
            const double centre = 0.5 * (static_cast<double>(lo[axis]) + hi[axis]);
            boxLo[axis] = std::min(boxLo[axis], centre);
            boxHi[axis] = std::max(boxHi[axis], centre);
            maxHalfExtent = std::max(maxHalfExtent, 0.5 * (static_cast<double>(hi[axis]) - lo[axis]));
        }
    }

    // Cells twice the largest half extent, so a lookup sees about two
    // cells per axis, grown until there are no more cells than triangles
    // (about two per cell on a flat cut).
    if (numFinite > 0)
    {
        double extent[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            minimum[axis] = boxLo[axis];
            extent[axis] = boxHi[axis] - boxLo[axis];
        }
        const double largest = std::max(extent[0], std::max(extent[1], extent[2]));
        double size = std::max(2.0 * maxHalfExtent, 1e-9 * largest);
        auto cells = [&](double s) {
            return (std::floor(extent[0] / s) + 1.0) * (std::floor(extent[1] / s) + 1.0) *
                   (std::floor(extent[2] / s) + 1.0);
        };
        const double limit = static_cast<double>(numFinite) + 8.0;
        while (size > 0.0 && std::isfinite(size) && cells(size) > limit)
            size *= 1.5;
        if (size > 0.0 && std::isfinite(size))
        {
            cellSize = size;
            inverseCellSize = 1.0 / size;
            for (int axis = 0; axis < 3; ++axis)
                counts[axis] = static_cast<uint32_t>(std::floor(extent[axis] / size)) + 1;
        }
    }
    const size_t numCells = static_cast<size_t>(counts[0]) * counts[1] * counts[2];

    // The counting sort: each triangle's cell, the count per cell, the
    // starts, then the triangles in index order into their cells.
    cellStarts.assign(numCells + 1, 0);
    for (size_t t = 0; t < numTriangles; ++t)
    {
        if (cellOf[t] == LOCATOR_NO_CELL)
            continue;
        LocatorTriangleBox(vertices, indices, t, lo, hi);
        const size_t cell = CellIndex(AxisCell(0, 0.5 * (static_cast<double>(lo[0]) + hi[0])),
                                      AxisCell(1, 0.5 * (static_cast<double>(lo[1]) + hi[1])),
                                      AxisCell(2, 0.5 * (static_cast<double>(lo[2]) + hi[2])));
        cellOf[t] = static_cast<uint32_t>(cell);
        ++cellStarts[cell];
    }
    // Each entry becomes its cell's end; filling from the last triangle
    // down moves it to the cell's start and lists every cell ascending.
    for (size_t c = 1; c <= numCells; ++c)
        cellStarts[c] += cellStarts[c - 1];
    cellTriangles.resize(numFinite);
    for (size_t t = numTriangles; t-- > 0;)
        if (cellOf[t] != LOCATOR_NO_CELL)
            cellTriangles[--cellStarts[cellOf[t]]] = static_cast<uint32_t>(t);
}

int KRFeatureExtractionResult::LocatePolygon(const KRVector& point, double tolerance) const
{
    const zvl::Array<zvl::Vec3f>* pVertices = CurrentVertexArray();
    ZVL_ASSERT_AS(pVertices, "vertexArray");
    if (!pVertices || trianglesIndices.isNull())
        return -1;
    const size_t numVertices = pVertices->size();
    const size_t numTriangles = trianglesIndices->size() / 3;
    const unsigned int* indices = trianglesIndices->ptr();
    // The grid numbers triangles and cells in 32 bits.
    if (numTriangles >= 0x7FFFFFF0u)
        return polygonFromPoint(point, tolerance);

    std::shared_ptr<TriangleLocator> locator;
    {
        std::lock_guard<std::mutex> lock(m_triangleLocatorMutex);
        locator = m_pTriangleLocator;
        if (!locator || locator->pTriangles != trianglesIndices.p() ||
            locator->numIndices != trianglesIndices->size() || locator->pVertices != pVertices ||
            locator->numVertices != numVertices)
        {
            locator = std::make_shared<TriangleLocator>();
            locator->pTriangles = trianglesIndices.p();
            locator->numIndices = trianglesIndices->size();
            locator->pVertices = pVertices;
            locator->numVertices = numVertices;
            locator->Build(*pVertices, indices, numTriangles);
            m_pTriangleLocator = locator;
        }
    }

    // A triangle holds the point only when the point lies within the
    // tolerance of its plane and projects into it along an axis whose
    // normal component is at least 1/sqrt(3): so within its box grown by
    // tolerance * sqrt(3), whose centre is then within that and the
    // largest half extent. A little more covers rounding.
    const TriangleLocator& grid = *locator;
    const double coordinates[3] = {point.x, point.y, point.z};
    const double margin = tolerance * 1.7320508075688772 + grid.maxHalfExtent + 1e-3 * grid.cellSize +
                          1e-6 * std::max(std::fabs(point.x), std::max(std::fabs(point.y), std::fabs(point.z)));
    uint32_t lo[3], hi[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        lo[axis] = grid.AxisCell(axis, coordinates[axis] - margin);
        hi[axis] = grid.AxisCell(axis, coordinates[axis] + margin);
    }
    // The lowest index wins: each list is ascending, so a list is left at
    // its first holder or at the best found so far.
    size_t best = numTriangles;
    for (uint32_t t : grid.anywhereTriangles)
        if (PickTriangleContains(*pVertices, indices, t, point, tolerance))
        {
            best = t;
            break;
        }
    // The cells' triangles have a normal, so the same bound lets their box
    // turn the point away before the full test (with room for rounding in
    // the test: its errors are far below a millionth of the coordinates).
    const double reach = tolerance * 1.7320508075688772 * 1.001;
    const double pointScale = std::max(std::fabs(point.x), std::max(std::fabs(point.y), std::fabs(point.z)));
    const uint32_t* cellTriangles = grid.cellTriangles.data();
    float boxLo[3], boxHi[3];
    for (uint32_t k = lo[2]; k <= hi[2]; ++k)
        for (uint32_t j = lo[1]; j <= hi[1]; ++j)
            for (uint32_t i = lo[0]; i <= hi[0]; ++i)
            {
                const size_t cell = grid.CellIndex(i, j, k);
                const uint32_t end = grid.cellStarts[cell + 1];
                for (uint32_t e = grid.cellStarts[cell]; e < end && cellTriangles[e] < best; ++e)
                {
                    const uint32_t t = cellTriangles[e];
                    LocatorTriangleBox(*pVertices, indices, t, boxLo, boxHi);
                    double boxScale = pointScale;
                    for (int axis = 0; axis < 3; ++axis)
                        boxScale = std::max(boxScale, std::max(std::fabs(static_cast<double>(boxLo[axis])),
                                                               std::fabs(static_cast<double>(boxHi[axis]))));
                    const double grow = reach + 1e-9 * boxScale;
                    if (coordinates[0] < boxLo[0] - grow || coordinates[0] > boxHi[0] + grow ||
                        coordinates[1] < boxLo[1] - grow || coordinates[1] > boxHi[1] + grow ||
                        coordinates[2] < boxLo[2] - grow || coordinates[2] > boxHi[2] + grow)
                        continue;
                    if (PickTriangleContains(*pVertices, indices, t, point, tolerance))
                    {
                        best = t;
                        break;
                    }
                }
            }
    return best < numTriangles ? static_cast<int>(best) : -1;
}

namespace {

// The three corners of triangle t to interpolate from, for a mapping read
// per vertex: shared vertices (nodes) or the triangle's own split corners
// (element nodes). False when the corners name no vertex or value.
bool SampleCorners(const KRFeatureExtractionResult& result, KRFEMResultMappingType mapping, size_t t,
                   size_t numValues, const zvl::Array<zvl::Vec3f>** ppVertices, unsigned int corners[3])
{
    if (mapping == KRFEM_RESMAPPING_NODES)
    {
        const zvl::ref<zvl::Array<unsigned int>>& shared =
            result.IsSplit() ? result.originalTrianglesIndices : result.trianglesIndices;
        if (shared.isNull() || 3 * t + 2 >= shared->size() || result.vertexArray.isNull())
            return false;
        *ppVertices = result.vertexArray.p();
        for (int k = 0; k < 3; ++k)
            corners[k] = shared->get(3 * t + static_cast<size_t>(k));
    }
    else
    {
        ZVL_ASSERT(result.IsSplit());
        if (!result.IsSplit() || result.splittedVertexArray.isNull())
            return false;
        for (int k = 0; k < 3; ++k)
        {
            const size_t corner = 3 * t + static_cast<size_t>(k);
            ZVL_ASSERT_AS(corner < result.trianglesIndices->size() && result.trianglesIndices->get(corner) == corner,
                          "trianglesIndices->get(3*triangleIndex) == 3*triangleIndex");
            corners[k] = static_cast<unsigned int>(corner);
        }
        *ppVertices = result.splittedVertexArray.p();
    }
    for (int k = 0; k < 3; ++k)
        if (corners[k] >= (*ppVertices)->size() || corners[k] >= numValues)
            return false;
    return true;
}

} // namespace

double KRFeatureExtractionResult::SampleScalarValue(const KRVector& point, int polygonIndex, double tolerance) const
{
    const KRRealArray* pValues = pDataScl ? pDataScl->GetResults() : nullptr;
    if (trianglesIndices.isNull() || !pValues || pValues->GetNumItems() == 0)
        return KR_UNDEFINED_REAL;
    if (polygonIndex < 0)
        polygonIndex = LocatePolygon(point, tolerance);
    const size_t numTriangles = trianglesIndices->size() / 3;
    if (polygonIndex < 0 || static_cast<size_t>(polygonIndex) >= numTriangles)
        return KR_UNDEFINED_REAL;
    const size_t t = static_cast<size_t>(polygonIndex);
    const size_t numValues = static_cast<size_t>(pValues->GetNumItems());
    const KRFEMResultMappingType mapping = pDataScl->GetResultMapping();
    if (mapping == KRFEM_RESMAPPING_ELEMENT)
        return t < numValues ? pValues->GetDataPtr()[t] : KR_UNDEFINED_REAL;
    if (mapping != KRFEM_RESMAPPING_NODES && mapping != KRFEM_RESMAPPING_ELEMENT_NODES)
        return KR_UNDEFINED_REAL;
    const zvl::Array<zvl::Vec3f>* pVertices = nullptr;
    unsigned int corners[3];
    if (!SampleCorners(*this, mapping, t, numValues, &pVertices, corners))
        return KR_UNDEFINED_REAL;
    double value = KR_UNDEFINED_REAL;
    KRShepard3D(pVertices, corners, 3, pValues->GetDataPtr(), nullptr, 1, &point, &value, nullptr);
    return value;
}

KRVector KRFeatureExtractionResult::SampleVectorValue(const KRVector& point, int polygonIndex) const
{
    const KRVectorArray* pVectors = pDataVec ? pDataVec->GetVectors() : nullptr;
    if (trianglesIndices.isNull() || !pVectors || pVectors->GetNumItems() == 0)
        return KR_UNDEFINED_VECTOR;
    if (polygonIndex < 0)
        polygonIndex = LocatePolygon(point, static_cast<double>(1e-10f));
    const size_t numTriangles = trianglesIndices->size() / 3;
    if (polygonIndex < 0 || static_cast<size_t>(polygonIndex) >= numTriangles)
        return KR_UNDEFINED_VECTOR;
    const size_t t = static_cast<size_t>(polygonIndex);
    const size_t numValues = static_cast<size_t>(pVectors->GetNumItems());
    const KRFEMResultMappingType mapping = pDataVec->GetResultMapping();
    if (mapping == KRFEM_RESMAPPING_ELEMENT)
        return t < numValues ? pVectors->GetDataPtr()[t] : KR_UNDEFINED_VECTOR;
    if (mapping != KRFEM_RESMAPPING_NODES && mapping != KRFEM_RESMAPPING_ELEMENT_NODES)
        return KR_UNDEFINED_VECTOR;
    const zvl::Array<zvl::Vec3f>* pVertices = nullptr;
    unsigned int corners[3];
    if (!SampleCorners(*this, mapping, t, numValues, &pVertices, corners))
        return KR_UNDEFINED_VECTOR;
    KRVector value = KR_UNDEFINED_VECTOR;
    KRShepard3D(pVertices, corners, 3, nullptr, pVectors->GetDataPtr(), 1, &point, nullptr, &value);
    return value;
}
