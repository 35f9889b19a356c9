#pragma once

// Geometry and topology of the elements and nodes of one part: node and
// element positions, centroids, volumes, element surfaces with their
// part-wide numbering, neighbours across a surface, the elements around a
// node or an edge, the element that contains a point, and a scalar result
// interpolated at a point. Built from raw part data (elements with nodes or
// with displaced nodes), or from one part of one frame of a model, where
// positions are those the frame shows (displaced, and interpolated along
// the mode shape in a mode-shape frame).
//
// The point-location tree and the node-to-elements table are built on
// first need and kept. The query keeps the element block and node sets
// alive; a query built from a frame reads the frame only at construction.

#include "qlnUgEnums.h"

#include "qlnPimplPointerHolder.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class DataElements;
class DataNodes;
class DataPartDisplacement;
class DataPartScalar;
class ElementsQueryPrivate;
class UnstructGridModel;

class ElementsQuery
{
public:
    ElementsQuery(const DataElements* elements, const DataNodes* nodes);
    ElementsQuery(const DataElements* elements, const DataPartDisplacement* displacements);
    ElementsQuery(const UnstructGridModel* model, size_t frameIndex, size_t geometryIndex, int partId);
    ~ElementsQuery();

    qln::Vec3d nodeCoordinate(size_t nodeIndex);
    // Mean of all the element's node positions.
    qln::Vec3d elementCentroid(size_t elementIndex) const;
    // 0 for elements without volume.
    double elementVolume(size_t elementIndex) const;
    std::vector<double> elementVolumes() const;
    // x, y, z per element, in element order.
    void allElementCentroids(std::vector<double>* values) const;
    qln::Vec3d elementSurfaceCentroid(size_t elementIndex, size_t localSurfaceIndex) const;

    size_t nodeIndexFromElementNodeIndex(size_t elementNodeIndex) const;
    // Undefined (the largest size_t) when the element does not use the node.
    size_t elementNodeFromElementAndNodeIndex(size_t elementIndex, size_t nodeIndex) const;
    size_t elementLocalNodeIndexFromElementAndNodeIndex(size_t elementIndex, size_t nodeIndex) const;
    size_t elementStartIndex(size_t elementIndex) const;
    void elementAndSurfaceIndexFromElementSurfaceIndex(size_t elementSurfaceIndex, size_t* elementIndex,
                                                       size_t* localSurfaceIndex) const;

    std::vector<qln::Vec3d> elementCoordinates(size_t elementIndex) const;
    std::vector<unsigned int> elementVertices(size_t elementIndex) const;
    std::vector<qln::Vec3d> elementSurfaceCoordinates(size_t elementIndex, size_t localSurfaceIndex) const;
    // Three positions per triangle of the surface's triangulation.
    std::vector<qln::Vec3d> elementSurfaceTriangles(size_t elementIndex, size_t localSurfaceIndex) const;
    // Surface 255 of an element without surfaces (points, lines) gives all
    // its nodes.
    std::vector<unsigned int> elementSurfaceVertices(size_t elementIndex, size_t localSurfaceIndex) const;
    size_t elementSurfaceIndex(size_t elementIndex, size_t localSurfaceIndex) const;
    // False, writing nothing, when no element lies across the surface or
    // the block holds no neighbour information.
    bool elementNeighbor(size_t elementIndex, size_t localSurfaceIndex, size_t* neighborElementIndex = nullptr,
                         size_t* neighborLocalSurfaceIndex = nullptr) const;

    // The largest double where the value is not defined.
    double mapScalarResult(size_t elementIndex, const qln::Vec3d& coordinate, const DataPartScalar* scalarPart,
                           ResultMapping resultMapping) const;
    // One value per point; points in no element leave their entry as it
    // was (0 for entries the call adds).
    void mapScalarResults(const std::vector<qln::Vec3d>& coordinates, const DataPartScalar* scalarPart,
                          ResultMapping resultMapping, std::vector<double>* mappedResultValues);
    bool elementContainingCoordinate(const qln::Vec3d& coordinate, size_t* elementIndex = nullptr);
    // Ascending element indices; polyhedra are not listed.
    bool elementsContainingEdge(size_t nodeIndex1, size_t nodeIndex2, std::vector<size_t>* elementIndices);
    bool elementsContainingNode(size_t nodeIndex, std::vector<size_t>* elementIndices);
    // Two node indices per edge.
    std::vector<unsigned int> elementEdges(size_t elementIndex);

    // Replaces the node positions every later query uses.
    void setDisplacements(const DataPartDisplacement* displacements);

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<ElementsQueryPrivate> m_pimpl;

private:
    ElementsQuery(const ElementsQuery&) = delete;
    ElementsQuery& operator=(const ElementsQuery&) = delete;
};

} // namespace ug
} // namespace qln
