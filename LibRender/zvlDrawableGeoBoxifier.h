#pragma once

// Approximates a drawable by the cubic cells of a BoxifyGrid that its
// vertices and triangles pass through, and returns the visible faces of
// that block model as cell faces or as a drawable of quads. Serves drawables
// with exactly one primitive set of points, lines or triangles.

#include "zvlBoxifyGrid.h"

#include "zvlArray.h"
#include "zvlBoundingBox.h"
#include "zvlRef.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <cstddef>
#include <vector>

namespace zvl {

class DrawableGeo;

class DrawableGeoBoxifier
{
public:
    enum Mode
    {
        GEOMETRY_ONLY = 0,
        WITH_TEXCOORDS = 1
    };

    explicit DrawableGeoBoxifier(Mode mode);

    // Lays the grid over the box (see BoxifyGrid::initializeOver).
    void initialize(const BoundingBox& domainBoundingBox, size_t numCellsAlongMaxExtent, double minCellSize);
    // Samples every vertex, and every triangle of a triangle set; with
    // texture coordinates, a vertex carries its own and a triangle that of
    // its first vertex.
    void addGeometry(const DrawableGeo* drawable);

    size_t visibleCellFaces(std::vector<unsigned int>* cellIndices, std::vector<BoxifyGrid::FaceSet>* cellFaces,
                            std::vector<Vec2f>* cellTexCoords) const;
    void generateVisibleCellFaces(Array<unsigned int>* cellIndices, Array<unsigned char>* faceBits,
                                  Array<Vec2f>* texCoords) const;
    const BoxifyGrid& grid() const { return m_grid; }

    // Four new vertices per visible face (in face order per cell), two
    // triangles per quad; texture coordinates only in WITH_TEXCOORDS and
    // when an array is given.
    void generateIndexedTriangles(Array<Vec3f>* vertices, Array<Vec2f>* texCoords,
                                  Array<unsigned int>* indices) const;
    // The block model as a drawable with computed normals; null when no face
    // is visible.
    ref<DrawableGeo> generateDrawableGeo() const;

    // The block model of a drawable at the given resolution: with texture
    // coordinates when it has them, or always without.
    static ref<DrawableGeo> boxify(const DrawableGeo* drawable, size_t numCellsAlongMaxExtent);
    static ref<DrawableGeo> boxifyGeometryOnly(const DrawableGeo* drawable, size_t numCellsAlongMaxExtent);

private:
    Mode m_mode;
    BoxifyGrid m_grid;
};

} // namespace zvl
