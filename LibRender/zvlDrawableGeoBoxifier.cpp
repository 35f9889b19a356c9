/*
 * Samples a drawable into a uniform grid and turns the outer faces of the occupied cells back into
 * triangles. The grid must be laid with initialize before addGeometry; several drawables may then
 * be added, and their samples accumulate in the same cells. The generate methods only read the
 * grid, so they can be called repeatedly and between additions. The mode fixed at construction
 * decides both what the grid keeps per cell and which of its add methods may be used. The static
 * functions run the whole sequence for one drawable.
 */
#include "zvlDrawableGeoBoxifier.h"

// Vertices go in as points straight from the drawable's array; triangles
// are read through the primitive set's indices, and an index past the
// vertices skips its triangle. The quads of the block model get vertices of
// their own (no sharing between faces), reserved up front at four vertices
// and six indices a face.

#include "zvlAssert.h"
#include "zvlDrawableGeo.h"
#include "zvlPrimitiveSet.h"

namespace zvl {

namespace {

// Gives 0 for an unsupported primitive type and also for a drawable with no primitive set or
// several, so addGeometry refuses all of these with one test.
unsigned int boxifyIndicesPerPrimitive(const DrawableGeo& drawable)
{
    if (drawable.primitiveSetCount() != 1) return 0;
    switch (drawable.primitiveSet(0)->primitiveType())
    {
    case PT_POINTS:
        return 1;
    case PT_LINES:
        return 2;
    case PT_TRIANGLES:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// The grid's per-cell data must agree with m_mode: addGeometry picks the grid's add method by the
// mode, and those methods assert on the matching kind of data.
DrawableGeoBoxifier::DrawableGeoBoxifier(Mode mode)
    : m_mode(mode), m_grid(mode == WITH_TEXCOORDS ? BoxifyGrid::TEXCOORDS : BoxifyGrid::NONE)
{
}

void DrawableGeoBoxifier::initialize(const BoundingBox& domainBoundingBox, size_t numCellsAlongMaxExtent,
                                     double minCellSize)
{
    m_grid.initializeOver(domainBoundingBox, numCellsAlongMaxExtent, minCellSize);
}

// All checks come before the first sample, so a refused drawable leaves the grid as it was.
void DrawableGeoBoxifier::addGeometry(const DrawableGeo* drawable)
{
    ZVL_ASSERT_RETURN(drawable, );
    const Array<Vec3f>* srcVertices = drawable->vertexArray().p();
    ZVL_ASSERT_RETURN(srcVertices, );
    const Array<Vec2f>* srcTexCoords = drawable->textureCoordArray().p();
    const bool withTexCoords = m_mode == WITH_TEXCOORDS;
    if (withTexCoords)
    {
        ZVL_ASSERT_RETURN(srcTexCoords, );
        // Coordinates are read by vertex number below, so the array may be longer than the vertex
        // array but not shorter.
        ZVL_ASSERT_RETURN(srcTexCoords->size() >= srcVertices->size(), );
    }
    const unsigned int numIndicesPerPrimitive = boxifyIndicesPerPrimitive(*drawable);
    ZVL_ASSERT_RETURN(numIndicesPerPrimitive > 0, );

    const size_t numVertices = srcVertices->size();
    const Vec3f* vertices = srcVertices->ptr();
    const Vec2f* texCoords = withTexCoords ? srcTexCoords->ptr() : nullptr;
    // Runs over the whole vertex array, including vertices that no primitive uses. For points and
    // lines this is the only sampling: a line marks the cells of its vertices, not those it
    // crosses in between.
    for (size_t v = 0; v < numVertices; ++v)
    {
        if (withTexCoords)
            m_grid.addPointWithTextureCoord(vertices[v], texCoords[v]);
        else
            m_grid.addPoint(vertices[v]);
    }
    if (numIndicesPerPrimitive != 3) return;

    const PrimitiveSet* primitiveSet = drawable->primitiveSet(0);
    // The division drops an incomplete last triangle: 8 indices give 2 triangles, and indices 6
    // and 7 are not read.
    const size_t numTriangles = primitiveSet->indexCount() / 3;
    for (size_t t = 0; t < numTriangles; ++t)
    {
        const unsigned int c0 = primitiveSet->index(3 * t);
        const unsigned int c1 = primitiveSet->index(3 * t + 1);
        const unsigned int c2 = primitiveSet->index(3 * t + 2);
        if (c0 >= numVertices || c1 >= numVertices || c2 >= numVertices) continue;
        if (withTexCoords)
            m_grid.addTriangleWithTextureCoord(vertices[c0], vertices[c1], vertices[c2], texCoords[c0]);
        else
            m_grid.addTriangle(vertices[c0], vertices[c1], vertices[c2]);
    }
}

size_t DrawableGeoBoxifier::visibleCellFaces(std::vector<unsigned int>* cellIndices,
                                             std::vector<BoxifyGrid::FaceSet>* cellFaces,
                                             std::vector<Vec2f>* cellTexCoords) const
{
    return m_grid.visibleCellFaces(cellIndices, cellFaces, cellTexCoords);
}

void DrawableGeoBoxifier::generateVisibleCellFaces(Array<unsigned int>* cellIndices, Array<unsigned char>* faceBits,
                                                   Array<Vec2f>* texCoords) const
{
    m_grid.generateVisibleCellFaces(cellIndices, faceBits, texCoords);
}

void DrawableGeoBoxifier::generateIndexedTriangles(Array<Vec3f>* vertices, Array<Vec2f>* texCoords,
                                                   Array<unsigned int>* indices) const
{
    ZVL_ASSERT_RETURN(vertices && indices, );
    std::vector<unsigned int> cellIndices;
    std::vector<BoxifyGrid::FaceSet> cellFaces;
    std::vector<Vec2f> cellTexCoords;
    // Without coordinates the grid is handed null and cellTexCoords stays empty, so it may be read
    // only where this flag is set.
    const bool withTexCoords = m_mode == WITH_TEXCOORDS && texCoords;
    const size_t numFaces = visibleCellFaces(&cellIndices, &cellFaces, withTexCoords ? &cellTexCoords : nullptr);

    // The outputs are emptied even when no face is visible, so nothing from an earlier call
    // survives. Ten visible faces reserve 40 vertices and 60 indices.
    vertices->resize(0);
    indices->resize(0);
    vertices->reserve(4 * numFaces);
    indices->reserve(6 * numFaces);
    if (withTexCoords)
    {
        texCoords->resize(0);
        texCoords->reserve(4 * numFaces);
    }
    for (size_t n = 0; n < cellIndices.size(); ++n)
    {
        for (BoxifyGrid::Face face : BoxifyGrid::FACES)
        {
            if (!cellFaces[n].testFlag(face)) continue;
            Vec3d corners[4];
            m_grid.cellFaceVertices(cellIndices[n], face, corners);
            // Taken before the four corners are added, so it is the number of the face's first
            // vertex.
            const unsigned int first = static_cast<unsigned int>(vertices->size());
            for (const Vec3d& corner : corners)
            {
                vertices->add(Vec3f(corner));
                if (withTexCoords) texCoords->add(cellTexCoords[n]);
            }
            // Splits the quad along the diagonal from its first to its third corner; both
            // triangles keep the corner order, so they face out of the cell too. The second face
            // starts at 4 and gives 4, 5, 6 and 4, 6, 7.
            const unsigned int quad[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
            for (unsigned int index : quad) indices->add(index);
        }
    }
}

ref<DrawableGeo> DrawableGeoBoxifier::generateDrawableGeo() const
{
    ref<Array<Vec3f>> vertices = new Array<Vec3f>;
    ref<Array<Vec2f>> texCoords = m_mode == WITH_TEXCOORDS ? new Array<Vec2f> : nullptr;
    ref<Array<unsigned int>> indices = new Array<unsigned int>;
    generateIndexedTriangles(vertices.p(), texCoords.p(), indices.p());
    if (indices->empty()) return ref<DrawableGeo>();

    ref<DrawableGeo> drawable = new DrawableGeo;
    drawable->setVertexArray(vertices.p());
    if (texCoords.notNull()) drawable->setTextureCoordArray(texCoords.p());
    ref<PrimitiveSetIndexedUInt> triangles = new PrimitiveSetIndexedUInt(PT_TRIANGLES);
    triangles->setIndices(indices.p());
    drawable->addPrimitiveSet(triangles.p());
    // Comes after the vertices and triangles are attached, since the normals are derived from
    // them.
    drawable->computeNormals();
    return drawable;
}

ref<DrawableGeo> DrawableGeoBoxifier::boxify(const DrawableGeo* drawable, size_t numCellsAlongMaxExtent)
{
    ZVL_ASSERT_RETURN(drawable, ref<DrawableGeo>());
    // Having a coordinate array is enough to choose the mode; when it is shorter than the vertex
    // array, addGeometry refuses the drawable, the grid stays empty and the result is null.
    DrawableGeoBoxifier boxifier(drawable->textureCoordArray().notNull() ? WITH_TEXCOORDS : GEOMETRY_ONLY);
    // A minimum size of 0 leaves the cell size to the resolution alone: a 10 x 4 x 1 box with 20
    // cells gets cells of 0.5, laid out 20 x 8 x 2.
    boxifier.initialize(drawable->boundingBox(), numCellsAlongMaxExtent, 0.0);
    boxifier.addGeometry(drawable);
    return boxifier.generateDrawableGeo();
}

ref<DrawableGeo> DrawableGeoBoxifier::boxifyGeometryOnly(const DrawableGeo* drawable, size_t numCellsAlongMaxExtent)
{
    ZVL_ASSERT_RETURN(drawable, ref<DrawableGeo>());
    DrawableGeoBoxifier boxifier(GEOMETRY_ONLY);
    boxifier.initialize(drawable->boundingBox(), numCellsAlongMaxExtent, 0.0);
    boxifier.addGeometry(drawable);
    return boxifier.generateDrawableGeo();
}

} // namespace zvl
