#pragma once

// One hit of a pick: what was hit (an element of a model part, or a cutting
// plane, isosurface or isovolume), in which state, frame, geometry and part,
// which element, node, face, element node, edge or triangle, where, with
// which normal and how far along the ray. A plain value, copied member by
// member, so that picks can collect hits without an allocation each. Fields
// a pick does not know stay undefined (UNDEFINED_SIZE_T, -1, the largest
// double).

#include "qlnConstants.h"
#include "qlnVector.h"

#include <cfloat>
#include <cstddef>

namespace qln {
namespace ug {

class HitItem
{
public:
    // What was hit; itemIndex follows it.
    // Fixed to int, so that a host's value outside the list is carried to
    // the code that refuses it.
    enum ItemType : int
    {
        // An element of a model part: itemIndex is the part's index in its
        // geometry, itemId the part id.
        PART = 0,
        // itemIndex: the feature's position in the frame's list of its kind.
        CUTTING_PLANE = 1,
        ISOSURFACE = 2,
        ISOVOLUME = 3
    };

    HitItem() = default;

    ItemType itemType() const { return m_itemType; }
    void setItemType(ItemType itemType) { m_itemType = itemType; }
    int stateId() const { return m_stateId; }
    void setStateId(int stateId) { m_stateId = stateId; }
    size_t frameIndex() const { return m_frameIndex; }
    void setFrameIndex(size_t frameIndex) { m_frameIndex = frameIndex; }
    size_t geometryIndex() const { return m_geometryIndex; }
    void setGeometryIndex(size_t geometryIndex) { m_geometryIndex = geometryIndex; }
    int partId() const { return m_partId; }
    void setPartId(int partId) { m_partId = partId; }
    int itemId() const { return m_itemId; }
    void setItemId(int itemId) { m_itemId = itemId; }
    size_t itemIndex() const { return m_itemIndex; }
    void setItemIndex(size_t itemIndex) { m_itemIndex = itemIndex; }
    size_t elementIndex() const { return m_elementIndex; }
    void setElementIndex(size_t elementIndex) { m_elementIndex = elementIndex; }
    size_t nodeIndex() const { return m_nodeIndex; }
    void setNodeIndex(size_t nodeIndex) { m_nodeIndex = nodeIndex; }
    size_t elementLocalNodeIndex() const { return m_elementLocalNodeIndex; }
    void setElementLocalNodeIndex(size_t index) { m_elementLocalNodeIndex = index; }
    size_t elementLocalSurfaceIndex() const { return m_elementLocalSurfaceIndex; }
    void setElementLocalSurfaceIndex(size_t index) { m_elementLocalSurfaceIndex = index; }
    size_t edgeNodeStartIndex() const { return m_edgeNodeStartIndex; }
    void setEdgeNodeStartIndex(size_t index) { m_edgeNodeStartIndex = index; }
    size_t edgeNodeEndIndex() const { return m_edgeNodeEndIndex; }
    void setEdgeNodeEndIndex(size_t index) { m_edgeNodeEndIndex = index; }
    const qln::Vec3d& intersectionPoint() const { return m_intersectionPoint; }
    void setIntersectionPoint(const qln::Vec3d& point) { m_intersectionPoint = point; }
    const qln::Vec3d& intersectionPointNormal() const { return m_intersectionPointNormal; }
    void setIntersectionPointNormal(const qln::Vec3d& normal) { m_intersectionPointNormal = normal; }
    size_t triangleIndex() const { return m_triangleIndex; }
    void setTriangleIndex(size_t triangleIndex) { m_triangleIndex = triangleIndex; }
    double distanceAlongRay() const { return m_distanceAlongRay; }
    void setDistanceAlongRay(double distance) { m_distanceAlongRay = distance; }

private:
    ItemType m_itemType = PART;
    int m_stateId = -1;
    size_t m_frameIndex = qln::UNDEFINED_SIZE_T;
    size_t m_geometryIndex = 0;
    int m_partId = -1;
    int m_itemId = -1;
    size_t m_itemIndex = qln::UNDEFINED_SIZE_T;
    size_t m_elementIndex = qln::UNDEFINED_SIZE_T;
    size_t m_nodeIndex = qln::UNDEFINED_SIZE_T;
    size_t m_elementLocalNodeIndex = qln::UNDEFINED_SIZE_T;
    size_t m_elementLocalSurfaceIndex = qln::UNDEFINED_SIZE_T;
    size_t m_edgeNodeStartIndex = qln::UNDEFINED_SIZE_T;
    size_t m_edgeNodeEndIndex = qln::UNDEFINED_SIZE_T;
    qln::Vec3d m_intersectionPoint = qln::Vec3d(0.0, 0.0, 0.0);
    qln::Vec3d m_intersectionPointNormal = qln::Vec3d(0.0, 0.0, 0.0);
    size_t m_triangleIndex = qln::UNDEFINED_SIZE_T;
    double m_distanceAlongRay = DBL_MAX;
};

} // namespace ug
} // namespace qln
