// Picking and sampling of a feature result. Both work in the result's own
// coordinates (the ray is moved by the inverse of transformationMatrix, the
// hit moved back). Every index read from the result's arrays or a drawable is
// checked against the array it reads: an index outside gives no element
// (-1) or the undefined value.

#include "KROFeatureExtractionResult.h"

#include "KROBaseTypes.h"
#include "KRODataScalarResult.h"
#include "KRODataVectorResult.h"
#include "KROGeometryMath.h"
#include "KRORealArray.h"
#include "KROSelection.h"
#include "KROShepard.h"
#include "KROVector.h"
#include "KROVectorArray.h"
#include "zvlAssert.h"
#include "zvlBoundingBox.h"
#include "zvlDrawableGeo.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"
#include "zvlUniformGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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
    KRVector normal = (corners[1] - corners[0]) ^ (corners[2] - corners[0]);
    if (!normal.Normalize())
        normal = KRVector(0.0, 0.0, 0.0);
    if (!KRPointInPolygonFast(normal, corners, 3, point))
        return false;
    return std::fabs((point - corners[0]) * normal) < tolerance;
}

// Registers every triangle in the cell of its box centre, and returns the
// largest half extent of a triangle box along any axis: a triangle near a
// point has its centre within that distance of the point's box. Cells are
// twice that size, so a point query looks at no more than two cells per
// axis, unless the cell count must be held to a few per triangle.
double PickFillTriangleGrid(const zvl::Array<zvl::Vec3f>& vertices, const unsigned int* indices, size_t numTriangles,
                            zvl::UniformGrid* grid)
{
    const size_t numVertices = vertices.size();
    zvl::BoundingBox box;
    double maxHalfExtent = 0.0;
    auto triangleBox = [&](size_t t, zvl::Vec3f* lo, zvl::Vec3f* hi) {
        const unsigned int c[3] = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
        if (c[0] >= numVertices || c[1] >= numVertices || c[2] >= numVertices)
            return false;
        *lo = vertices[c[0]];
        *hi = vertices[c[0]];
        for (int k = 1; k < 3; ++k)
            for (int a = 0; a < 3; ++a)
            {
                (*lo)[a] = std::min((*lo)[a], vertices[c[k]][a]);
                (*hi)[a] = std::max((*hi)[a], vertices[c[k]][a]);
            }
        return true;
    };
    zvl::Vec3f lo, hi;
    for (size_t t = 0; t < numTriangles; ++t)
    {
        if (!triangleBox(t, &lo, &hi))
            continue;
        box.add(lo);
        box.add(hi);
        for (int a = 0; a < 3; ++a)
            maxHalfExtent = std::max(maxHalfExtent, 0.5 * (static_cast<double>(hi[a]) - lo[a]));
    }
    double cellSize = 0.0;
    if (box.isValid() && numTriangles > 0)
    {
        const zvl::Vec3d e = box.extent();
        cellSize = std::max(2.0 * maxHalfExtent, 1e-9 * std::max(e.x(), std::max(e.y(), e.z())));
        auto cells = [&](double size) {
            return (std::ceil(e.x() / size) + 1.0) * (std::ceil(e.y() / size) + 1.0) * (std::ceil(e.z() / size) + 1.0);
        };
        const double limit = 4.0 * static_cast<double>(numTriangles) + 8.0;
        while (cellSize > 0.0 && std::isfinite(cellSize) && cells(cellSize) > limit)
            cellSize *= 1.5;
    }
    grid->initialize(box, cellSize);
    grid->reservePrimitives(numTriangles);
    for (size_t t = 0; t < numTriangles; ++t)
        if (triangleBox(t, &lo, &hi))
            grid->addPrimitive((lo + hi) * 0.5f, t);
    return maxHalfExtent;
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

struct KRFeatureExtractionResult::TriangleLocator
{
    const void* pTriangles = nullptr;
    size_t numIndices = 0;
    const void* pVertices = nullptr;
    size_t numVertices = 0;
    double maxHalfExtent = 0.0;
    zvl::UniformGrid grid;
};

int KRFeatureExtractionResult::LocatePolygon(const KRVector& point, double tolerance) const
{
    const zvl::Array<zvl::Vec3f>* pVertices = CurrentVertexArray();
    ZVL_ASSERT_AS(pVertices, "vertexArray");
    if (!pVertices || trianglesIndices.isNull())
        return -1;
    const size_t numVertices = pVertices->size();
    const size_t numTriangles = trianglesIndices->size() / 3;
    const unsigned int* indices = trianglesIndices->ptr();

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
            locator->maxHalfExtent = PickFillTriangleGrid(*pVertices, indices, numTriangles, &locator->grid);
            m_pTriangleLocator = locator;
        }
    }

    // A triangle holds the point only when the point lies within the
    // tolerance of its plane and projects into it along an axis whose
    // normal component is at least 1/sqrt(3): so within its box grown by
    // tolerance * sqrt(3), whose centre is then within that and the
    // largest half extent. A little more covers the float cell lookup.
    const zvl::UniformGrid& grid = locator->grid;
    const double margin = tolerance * 1.7320508075688772 + locator->maxHalfExtent + 1e-3 * grid.cellSize() +
                          1e-6 * std::max(std::fabs(point.x), std::max(std::fabs(point.y), std::fabs(point.z)));
    uint32_t lo[3], hi[3];
    grid.cellIJKFromCoordinate(zvl::Vec3f(static_cast<float>(point.x - margin), static_cast<float>(point.y - margin),
                                          static_cast<float>(point.z - margin)),
                               &lo[0], &lo[1], &lo[2]);
    grid.cellIJKFromCoordinate(zvl::Vec3f(static_cast<float>(point.x + margin), static_cast<float>(point.y + margin),
                                          static_cast<float>(point.z + margin)),
                               &hi[0], &hi[1], &hi[2]);
    size_t best = numTriangles;
    std::vector<size_t> candidates;
    for (uint32_t k = lo[2]; k <= hi[2]; ++k)
        for (uint32_t j = lo[1]; j <= hi[1]; ++j)
            for (uint32_t i = lo[0]; i <= hi[0]; ++i)
            {
                candidates.clear();
                grid.primitivesInCell(grid.cellIndexFromIJK(i, j, k), &candidates);
                for (size_t t : candidates)
                    if (t < best && PickTriangleContains(*pVertices, indices, t, point, tolerance))
                        best = t;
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
