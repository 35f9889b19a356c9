#pragma once

// What the display model generated for one part in one frame of a model:
// its visible nodes, elements and element surfaces, the drawn triangles,
// lines and points with their vertex positions, the outline edges, the
// surface's per-vertex normals and fringe texture coordinates, and the
// fringe legend's texture image. It reads the frame as the model's last
// update left it and computes nothing except outline edges for a part
// drawn without an outline mesh; make it after an update and drop it
// before the next. The query keeps the model alive.

#include "qlnImage.h"
#include "qlnPimplPointerHolder.h"
#include "qlnVector.h"

#include <cstddef>
#include <vector>

namespace qln {
namespace ug {

class UnstructGridModel;
class VisualizationPartQueryPrivate;

class VisualizationPartQuery
{
public:
    VisualizationPartQuery(const UnstructGridModel* model, size_t frameIndex, size_t geometryIndex, int partId);
    ~VisualizationPartQuery();

    // Distinct part node indices of all drawn vertices, ascending.
    void visibleNodes(std::vector<size_t>* visibleNodes);
    // Distinct element indices of all drawn primitives, ascending.
    void visibleElements(std::vector<size_t>* elementIndices);
    // Appends the distinct (element, surface) pairs, ordered by surface,
    // then element; lines and points are on surface 255.
    void visibleElementSurfaces(std::vector<size_t>* elementIndices, std::vector<unsigned char>* surfaceIndices);
    // Part node index of each triangle corner.
    void visibleTriangles(std::vector<unsigned int>* indices);
    // Part node indices of the outline edges, two per segment.
    void outlineEdges(std::vector<unsigned int>* edgeSegmentsNodeIndices);
    // Indices into the surface vertex list, and that list transformed.
    void visibleIndexedTriangles(std::vector<unsigned int>* indices, std::vector<qln::Vec3d>* vertices);
    void visibleIndexedLines(std::vector<unsigned int>* indices, std::vector<qln::Vec3d>* vertices);
    void visiblePoints(std::vector<qln::Vec3d>* points);
    // Per surface vertex, from the surface render part.
    void visibleNodesNormals(std::vector<qln::Vec3d>* normals);
    void visibleNodesTextureCoordinates(std::vector<qln::Vec2f>* textureCoordinates);
    void fringesLegendTextureImage(qln::Image* image);

    bool hasTriangles() const;
    bool hasLines() const;
    bool hasPoints() const;

    // The private object (for the library's own classes).
    qln::internal::PimplPointerHolder<VisualizationPartQueryPrivate> m_pimpl;

private:
    VisualizationPartQuery(const VisualizationPartQuery&) = delete;
    VisualizationPartQuery& operator=(const VisualizationPartQuery&) = delete;
};

} // namespace ug
} // namespace qln
