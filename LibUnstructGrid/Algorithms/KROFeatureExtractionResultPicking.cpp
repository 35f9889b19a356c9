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
#include "zvlDrawableGeo.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"

#include <cmath>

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
    const size_t numVertices = pVertices->size();
    const size_t numTriangles = trianglesIndices->size() / 3;
    const unsigned int* indices = trianglesIndices->ptr();
    for (size_t t = 0; t < numTriangles; ++t)
    {
        const unsigned int ia = indices[3 * t], ib = indices[3 * t + 1], ic = indices[3 * t + 2];
        if (ia >= numVertices || ib >= numVertices || ic >= numVertices)
            continue;
        const KRVector corners[3] = {PickVertex(*pVertices, ia), PickVertex(*pVertices, ib),
                                     PickVertex(*pVertices, ic)};
        KRVector normal = (corners[1] - corners[0]) ^ (corners[2] - corners[0]);
        if (!normal.Normalize())
            normal = KRVector(0.0, 0.0, 0.0);
        if (!KRPointInPolygonFast(normal, corners, 3, point))
            continue;
        if (std::fabs((point - corners[0]) * normal) < tolerance)
            return static_cast<int>(t);
    }
    return -1;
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
        polygonIndex = polygonFromPoint(point, tolerance);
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
        polygonIndex = polygonFromPoint(point, static_cast<double>(1e-10f));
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
