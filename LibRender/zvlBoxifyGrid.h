#pragma once

// A uniform grid of cubic cells that counts how many sample points of some
// geometry fall into each cell, optionally with the running mean of a
// texture coordinate per cell. Occupied cells form a block model of the
// geometry; its visible surface is every face of an occupied cell that
// borders an empty cell or the grid's boundary.
//
// Samples are points: vertices, and for triangles the centroid, split at the
// edge midpoints into four and sampled again while any edge is longer than a
// cell, so a large triangle marks every cell along its surface. Cells are
// numbered i + nI * (j + k * nJ) and hold their data in flat arrays indexed
// that way. A point maps to a cell when it lies inside the grid or within
// a millionth of a cell outside it (clamped into the boundary cell).
//
// Faces are bits, visited always in the order NEG_K, POS_K, NEG_J, POS_I,
// POS_J, NEG_I; each face has four corners of its cell, numbered
// 0 (i, j, k), 1 (i+1, j, k), 2 (i+1, j+1, k), 3 (i, j+1, k) and 4 to 7 the
// same at k+1, and listed so the face's normal points out of the cell.

#include "zvlArray.h"
#include "zvlAssert.h"
#include "zvlBoundingBox.h"
#include "zvlFlags.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvl {

class BoxifyGrid
{
public:
    enum CellData
    {
        NONE = 0,
        TEXCOORDS = 1
    };

    enum Face : unsigned int
    {
        NEG_K = 1,
        POS_K = 2,
        NEG_J = 4,
        POS_I = 8,
        POS_J = 16,
        NEG_I = 32
    };
    typedef Flags<Face> FaceSet;
    // The six faces in visiting order.
    static const Face FACES[6];

    static const double CELL_SIZE_RELATIVE_TOLERANCE;

    explicit BoxifyGrid(CellData perCellData);

    // Lays the grid and clears all cell data.
    void initialize(const Vec3d& origin, double cellSize, unsigned int numCellsI, unsigned int numCellsJ,
                    unsigned int numCellsK);
    // Lays a grid of cubic cells over the domain, centred on it: the cell
    // size is the domain's largest extent over the cell count, raised to the
    // minimum cell size when smaller; each axis gets ceil(extent / size)
    // cells, at least one.
    void initializeOver(const BoundingBox& domainBoundingBox, size_t numCellsAlongMaxExtent, double minCellSize);
    void clearCellData();

    __attribute__((always_inline)) void addPoint(const Vec3f& point)
    {
        ZVL_ASSERT(m_perCellData == NONE);
        addSample(point, nullptr);
    }
    void addPointWithTextureCoord(const Vec3f& point, const Vec2f& texCoord)
    {
        ZVL_ASSERT(m_perCellData == TEXCOORDS);
        addSample(point, &texCoord);
    }
    __attribute__((always_inline)) void addTriangle(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2)
    {
        ZVL_ASSERT(m_perCellData == NONE);
        sampleTriangle(p0, p1, p2, nullptr);
    }
    // Every sample of the triangle carries the one texture coordinate.
    void addTriangleWithTextureCoord(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, const Vec2f& texCoord)
    {
        ZVL_ASSERT(m_perCellData == TEXCOORDS);
        sampleTriangle(p0, p1, p2, &texCoord);
    }

    // Whether the point maps into the grid; the cell coordinates clamped
    // into it.
    bool cellIJKFromCoordinate(const Vec3f& point, unsigned int* i, unsigned int* j, unsigned int* k) const;
    size_t cellIndexFromIJK(unsigned int i, unsigned int j, unsigned int k) const;
    void ijkFromCellIndex(size_t cellIndex, unsigned int* i, unsigned int* j, unsigned int* k) const;
    // False when the neighbour across the face lies outside the grid.
    bool cellNeighbor(size_t cellIndex, Face face, size_t* neighborIndex) const;
    void cellCornerVertices(size_t cellIndex, Vec3d corners[8]) const;
    void cellFaceVertices(size_t cellIndex, Face face, Vec3d vertices[4]) const;
    static void cellFaceVertexIndices(Face face, int cornerIndices[4]);

    unsigned int cellHitCount(size_t cellIndex) const;
    // Undefined (Vec2f::UNDEFINED) for a cell without samples.
    Vec2f cellTextureCoord(size_t cellIndex) const;

    // For every occupied cell with a visible face, in cell order: its index,
    // its visible faces and, with texture coordinates asked for and kept,
    // its mean coordinate. Each vector is emptied first. Returns the number
    // of visible faces.
    size_t visibleCellFaces(std::vector<unsigned int>* cellIndices, std::vector<FaceSet>* cellFaces,
                            std::vector<Vec2f>* cellTexCoords) const;
    // The same into arrays, the face set as a byte; the arrays are left as
    // they are when no cell has a visible face.
    void generateVisibleCellFaces(Array<unsigned int>* cellIndices, Array<unsigned char>* faceBits,
                                  Array<Vec2f>* texCoords) const;

    CellData perCellData() const { return m_perCellData; }
    size_t cellCount() const { return static_cast<size_t>(m_iCount) * m_jCount * m_kCount; }
    unsigned int cellCountI() const { return m_iCount; }
    unsigned int cellCountJ() const { return m_jCount; }
    unsigned int cellCountK() const { return m_kCount; }
    const Vec3d& origin() const { return m_origin; }
    double cellSize() const { return m_cellSize; }
    BoundingBox boundingBox() const;

private:
    // Adds one sample to the cell of the point; the texture coordinate only
    // with per-cell coordinates. Inline: a chunk adds millions.
    __attribute__((always_inline)) void addSample(const Vec3f& point, const Vec2f* texCoord)
    {
        // Points well inside the grid take the short way; points on or
        // beyond its faces go through the clamping and the tolerance.
        const double fi = (static_cast<double>(point.x()) - m_origin.x()) * m_inverseCellSize;
        const double fj = (static_cast<double>(point.y()) - m_origin.y()) * m_inverseCellSize;
        const double fk = (static_cast<double>(point.z()) - m_origin.z()) * m_inverseCellSize;
        size_t cellIndex = 0;
        if (fi >= 0.0 && fi < m_countsAsDouble[0] && fj >= 0.0 && fj < m_countsAsDouble[1] && fk >= 0.0 &&
            fk < m_countsAsDouble[2])
        {
            cellIndex = static_cast<size_t>(static_cast<int64_t>(fi)) +
                        m_iCount * (static_cast<size_t>(static_cast<int64_t>(fj)) +
                                    m_jCount * static_cast<size_t>(static_cast<int64_t>(fk)));
        }
        else
        {
            unsigned int i = 0;
            unsigned int j = 0;
            unsigned int k = 0;
            if (!cellIJKFromCoordinate(point, &i, &j, &k)) return;
            cellIndex = i + static_cast<size_t>(m_iCount) * (j + static_cast<size_t>(k) * m_jCount);
        }
        const uint32_t hits = ++m_hitCounts[cellIndex];
        if (texCoord && !m_texCoords.empty()) addTextureCoord(cellIndex, hits, *texCoord);
    }
    void addTextureCoord(size_t cellIndex, uint32_t hits, const Vec2f& texCoord);
    // The centroid, then the four halves while an edge is longer than a
    // cell. The first level is inline (most triangles stop there); the
    // halves go through the out-of-line recursion.
    static Vec3f centroid(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2)
    {
        return (p0 + p1 + p2) * (1.0f / 3.0f);
    }
    bool needsSplit(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2) const
    {
        const float e01 = (p1 - p0).lengthSquared();
        const float e02 = (p2 - p0).lengthSquared();
        const float e12 = (p2 - p1).lengthSquared();
        const float longest = e01 > e02 ? (e01 > e12 ? e01 : e12) : (e02 > e12 ? e02 : e12);
        return static_cast<double>(longest) > m_cellSizeSquared;
    }
    __attribute__((always_inline)) void sampleTriangle(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2,
                                                       const Vec2f* texCoord)
    {
        addSample(centroid(p0, p1, p2), texCoord);
        if (needsSplit(p0, p1, p2)) splitTriangle(p0, p1, p2, texCoord);
    }
    void sampleTrianglePiece(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, const Vec2f* texCoord);
    void splitTriangle(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, const Vec2f* texCoord);

    CellData m_perCellData;
    double m_cellSize;
    double m_inverseCellSize;
    double m_cellSizeSquared;
    Vec3d m_origin;
    unsigned int m_iCount;
    unsigned int m_jCount;
    unsigned int m_kCount;
    double m_countsAsDouble[3];
    std::vector<uint32_t> m_hitCounts;
    std::vector<Vec2f> m_texCoords;
};

} // namespace zvl
