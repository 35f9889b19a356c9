/*
 * Turns triangles into a block of equal cubic cells and reports which faces of the hit cells can
 * be seen. One of the two initialize methods fixes origin, cell size and counts and then sizes the
 * per-cell vectors, so it has to come before sampling. Sampling takes the centroid of a triangle,
 * and sampleTrianglePiece and splitTriangle call each other to refine it. The visible-face methods
 * then scan the hit counts and keep a face where the neighbour is unhit or beyond the border. The
 * linear cell index, with i running fastest, ties all these steps together.
 */
#include "zvlBoxifyGrid.h"

// Hit counts and mean texture coordinates live in two flat vectors indexed
// by the linear cell index; there is no tree or hashing, so a sample costs a
// scaling, a clamp and an increment. A triangle is split only while an edge
// is longer than a cell, and a piece whose box lies clear of the grid is not
// split further (none of its samples could land), which also keeps a
// triangle that reaches far beyond the grid from being split without end.
// Pieces with coordinates that are not finite are sampled once and not
// split.

#include "zvlAssert.h"

#include <algorithm>
#include <cmath>

namespace zvl {

namespace {

// Corner (a, b, c) offsets of the eight corners of a cell.
const unsigned int BOXIFY_CORNER_OFFSETS[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// Translates a face value, which also serves as a flag in a FaceSet, into its position 0 to 5 in
// FACES. That position selects the row of BOXIFY_FACE_CORNERS. The result is -1 for a value that
// is not one of the six, so callers check before they index.
int boxifyFaceSlot(BoxifyGrid::Face face)
{
    for (int slot = 0; slot < 6; ++slot)
    {
        if (BoxifyGrid::FACES[slot] == face) return slot;
    }
    return -1;
}

// The corners of each face, in the faces' visiting order.
const int BOXIFY_FACE_CORNERS[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {4, 0, 1, 5},
                                       {5, 1, 2, 6}, {6, 2, 3, 7}, {7, 3, 0, 4}};

Vec3f boxifyMidpoint(const Vec3f& a, const Vec3f& b)
{
    return (a + b) * 0.5f;
}

} // namespace

// Row n of BOXIFY_FACE_CORNERS describes FACES[n], so the two tables must be reordered together.
const BoxifyGrid::Face BoxifyGrid::FACES[6] = {NEG_K, POS_K, NEG_J, POS_I, POS_J, NEG_I};
// Measured in cells and not in world units: with cells of size 2 it allows 0.000002.
const double BoxifyGrid::CELL_SIZE_RELATIVE_TOLERANCE = 1e-6;

// All counts start at 0, so a grid that was not initialized has no cells and each coordinate
// lookup reports a miss.
BoxifyGrid::BoxifyGrid(CellData perCellData)
    : m_perCellData(perCellData),
      m_cellSize(0.0),
      m_inverseCellSize(0.0),
      m_cellSizeSquared(0.0),
      m_iCount(0),
      m_jCount(0),
      m_kCount(0),
      m_countsAsDouble{0.0, 0.0, 0.0}
{
}

void BoxifyGrid::initialize(const Vec3d& origin, double cellSize, unsigned int numCellsI, unsigned int numCellsJ,
                            unsigned int numCellsK)
{
    // The old grid is dropped before any check, so that a refused call can't leave earlier cells
    // and hits in use.
    m_iCount = m_jCount = m_kCount = 0;
    m_countsAsDouble[0] = m_countsAsDouble[1] = m_countsAsDouble[2] = 0.0;
    m_hitCounts.clear();
    m_texCoords.clear();
    // Widened before the multiplication; the product of three unsigned ints would otherwise wrap
    // at 32 bits.
    const size_t totNumCells = static_cast<size_t>(numCellsI) * numCellsJ * numCellsK;
    ZVL_ASSERT(cellSize > 0);
    ZVL_ASSERT(numCellsI > 0);
    ZVL_ASSERT(numCellsJ > 0);
    ZVL_ASSERT(numCellsK > 0);
    ZVL_ASSERT(totNumCells > 0);
    // A grid that failed a check stays without cells: every sample misses.
    if (!(cellSize > 0) || !std::isfinite(cellSize) || totNumCells == 0) return;

    m_origin = origin;
    m_cellSize = cellSize;
    // Kept so that each sample multiplies instead of dividing.
    m_inverseCellSize = 1.0 / cellSize;
    m_cellSizeSquared = cellSize * cellSize;
    m_iCount = numCellsI;
    m_jCount = numCellsJ;
    m_kCount = numCellsK;
    m_countsAsDouble[0] = numCellsI;
    m_countsAsDouble[1] = numCellsJ;
    m_countsAsDouble[2] = numCellsK;
    // Has to come last, because it sizes the vectors by cellCount(), which needs the new counts.
    clearCellData();
}

// Derives the cell size from the longest side and centres the grid on the domain. For a domain of
// 10 x 4 x 0 and 4 cells, the size is 2.5 and the counts are 4, 2 and 1. The grid then measures 10
// x 5 x 2.5, and its origin lies 0, 0.5 and 1.25 below the domain's minimum.
void BoxifyGrid::initializeOver(const BoundingBox& domainBoundingBox, size_t numCellsAlongMaxExtent,
                                double minCellSize)
{
    ZVL_ASSERT(numCellsAlongMaxExtent > 0);
    ZVL_ASSERT(domainBoundingBox.isValid());
    if (numCellsAlongMaxExtent == 0 || !domainBoundingBox.isValid())
    {
        // Zero sizes and counts make initialize drop the old cells, so the grid ends up empty.
        initialize(Vec3d(), 0.0, 0, 0, 0);
        return;
    }
    const Vec3d domainExtent = domainBoundingBox.extent();
    const double maxExtent = std::max(domainExtent.x(), std::max(domainExtent.y(), domainExtent.z()));
    double cellSize = maxExtent / static_cast<double>(numCellsAlongMaxExtent);
    // The minimum wins over the requested count: an extent of 10 in 100 cells would give 0.1, but
    // with a minimum of 0.5 there are 20 cells.
    if (cellSize < minCellSize) cellSize = minCellSize;
    if (!(cellSize > 0) || !std::isfinite(cellSize))
    {
        // Reported as "cellSize > 0": a domain without extent and no
        // minimum size, or one without finite bounds, has no cell size.
        initialize(Vec3d(), std::isfinite(cellSize) ? cellSize : 0.0, 1, 1, 1);
        return;
    }

    // ceil(extent / size) never passes the cell count along the largest
    // extent; the clamp only keeps rounding from doing so.
    unsigned int counts[3];
    Vec3d gridExtent;
    // The limit of 0xFFFFFFFF keeps the conversion to unsigned int below in range when a larger
    // size_t is passed.
    const double largestCount = static_cast<double>(std::min<size_t>(numCellsAlongMaxExtent, 0xFFFFFFFFu));
    for (int axis = 0; axis < 3; ++axis)
    {
        // The lower bound of 1 gives a flat axis one layer of cells, since its extent of 0 would
        // round up to 0.
        const double count = std::min(largestCount, std::max(1.0, std::ceil(domainExtent[axis] / cellSize)));
        counts[axis] = static_cast<unsigned int>(count);
        gridExtent[axis] = cellSize * count;
    }
    // The excess of the grid over the domain is shared equally by both sides of each axis.
    const Vec3d origin = domainBoundingBox.min() - (gridExtent - domainExtent) * 0.5;
    initialize(origin, cellSize, counts[0], counts[1], counts[2]);

    // The checks below allow a millionth of a cell for rounding, since origin and extent come from
    // separate floating point steps. They run after initialize because boundingBox() reads its
    // results.
    const double epsilon = cellSize * CELL_SIZE_RELATIVE_TOLERANCE;
    const BoundingBox gridBB = boundingBox();
    ZVL_ASSERT(gridExtent.x() + epsilon >= domainExtent.x());
    ZVL_ASSERT(gridExtent.y() + epsilon >= domainExtent.y());
    ZVL_ASSERT(gridExtent.z() + epsilon >= domainExtent.z());
    ZVL_ASSERT(gridBB.min().x() - epsilon <= domainBoundingBox.min().x());
    ZVL_ASSERT(gridBB.min().y() - epsilon <= domainBoundingBox.min().y());
    ZVL_ASSERT(gridBB.min().z() - epsilon <= domainBoundingBox.min().z());
    ZVL_ASSERT(gridBB.max().x() + epsilon >= domainBoundingBox.max().x());
    ZVL_ASSERT(gridBB.max().y() + epsilon >= domainBoundingBox.max().y());
    ZVL_ASSERT(gridBB.max().z() + epsilon >= domainBoundingBox.max().z());
}

// Resets hits and coordinates but keeps the geometry of the grid. UNDEFINED marks a cell that has
// no mean yet, and addTextureCoord relies on that mark to recognise a first value.
void BoxifyGrid::clearCellData()
{
    m_hitCounts.assign(cellCount(), 0);
    if (m_perCellData == TEXCOORDS)
        m_texCoords.assign(cellCount(), Vec2f::UNDEFINED);
    else
        m_texCoords.clear();
}

// Scales the point into cell units and truncates. With origin 0, size 2 and 5 cells, x = 10 gives
// f = 5, which counts as inside and goes to cell 4, while x = 10.1 gives 5.05 and is outside. The
// loop stops at the first axis that fails and later axes stay 0, so the indices mean something
// only when the result is true.
bool BoxifyGrid::cellIJKFromCoordinate(const Vec3f& point, unsigned int* i, unsigned int* j, unsigned int* k) const
{
    const unsigned int counts[3] = {m_iCount, m_jCount, m_kCount};
    unsigned int cell[3] = {0, 0, 0};
    bool inside = cellCount() > 0;
    for (int axis = 0; inside && axis < 3; ++axis)
    {
        // The point is widened before the origin is subtracted, so the difference is not rounded
        // to float.
        double f = (static_cast<double>(point[axis]) - m_origin[axis]) * m_inverseCellSize;
        if (!(f >= 0.0))
        {
            // Also NaN: a point that is not a number lies nowhere.
            inside = f >= -CELL_SIZE_RELATIVE_TOLERANCE;
            f = 0.0;
        }
        if (f >= counts[axis])
        {
            inside = f - counts[axis] <= CELL_SIZE_RELATIVE_TOLERANCE;
            // Needed for inside points as well: f equal to the count would truncate to a cell one
            // past the end.
            f = counts[axis] - 1;
        }
        cell[axis] = static_cast<unsigned int>(f);
    }
    if (i) *i = cell[0];
    if (j) *j = cell[1];
    if (k) *k = cell[2];
    return inside;
}

// Cells are numbered along i, then j, then k. In a grid of 5 x 3 cells per layer, (1, 2, 1)
// becomes 1 + 5 * (2 + 1 * 3) = 26. The scan in visibleCellFaces depends on the same order.
size_t BoxifyGrid::cellIndexFromIJK(unsigned int i, unsigned int j, unsigned int k) const
{
    ZVL_ASSERT(i < m_iCount);
    ZVL_ASSERT(j < m_jCount);
    ZVL_ASSERT(k < m_kCount);
    return i + static_cast<size_t>(m_iCount) * (j + static_cast<size_t>(k) * m_jCount);
}

void BoxifyGrid::ijkFromCellIndex(size_t cellIndex, unsigned int* i, unsigned int* j, unsigned int* k) const
{
    ZVL_ASSERT(cellIndex < cellCount());
    // An index out of range falls back to cell 0, and the perLayer tests below avoid a division by
    // zero when the grid has no cells.
    const size_t safeIndex = cellIndex < cellCount() ? cellIndex : 0;
    const size_t perLayer = static_cast<size_t>(m_iCount) * m_jCount;
    // Undoes cellIndexFromIJK: with 5 x 3 cells per layer, 26 gives i = 26 % 5 = 1, j = 5 % 3 = 2
    // and k = 26 / 15 = 1.
    if (i) *i = perLayer > 0 ? static_cast<unsigned int>(safeIndex % m_iCount) : 0;
    if (j) *j = perLayer > 0 ? static_cast<unsigned int>((safeIndex / m_iCount) % m_jCount) : 0;
    if (k) *k = perLayer > 0 ? static_cast<unsigned int>(safeIndex / perLayer) : 0;
}

// Moves one step along the axis of the face and converts back to a linear index. At the border of
// the grid it returns false and leaves *neighborIndex as it was.
bool BoxifyGrid::cellNeighbor(size_t cellIndex, Face face, size_t* neighborIndex) const
{
    unsigned int i = 0;
    unsigned int j = 0;
    unsigned int k = 0;
    ijkFromCellIndex(cellIndex, &i, &j, &k);
    switch (face)
    {
    case NEG_K:
        // Tested before the decrement, because an unsigned 0 would wrap round to a huge index.
        if (k == 0) return false;
        --k;
        break;
    case POS_K:
        if (k + 1 >= m_kCount) return false;
        ++k;
        break;
    case NEG_J:
        if (j == 0) return false;
        --j;
        break;
    case POS_I:
        if (i + 1 >= m_iCount) return false;
        ++i;
        break;
    case POS_J:
        if (j + 1 >= m_jCount) return false;
        ++j;
        break;
    case NEG_I:
        if (i == 0) return false;
        --i;
        break;
    }
    if (neighborIndex) *neighborIndex = cellIndexFromIJK(i, j, k);
    return true;
}

void BoxifyGrid::cellCornerVertices(size_t cellIndex, Vec3d corners[8]) const
{
    unsigned int cell[3] = {0, 0, 0};
    ijkFromCellIndex(cellIndex, &cell[0], &cell[1], &cell[2]);
    for (int c = 0; c < 8; ++c)
    {
        // Index and offset are added as integers before scaling. The far corner of cell 2 and the
        // near corner of cell 3 are therefore both computed from 3 and match exactly, which leaves
        // no cracks between neighbours.
        for (int axis = 0; axis < 3; ++axis)
            corners[c][axis] = m_origin[axis] + m_cellSize * (cell[axis] + BOXIFY_CORNER_OFFSETS[c][axis]);
    }
}

// The four corners run counterclockwise as seen from outside the cell. NEG_K, for example, visits
// 0, 3, 2, 1, and its first two edges, +j and then +i, have a cross product that points to -k.
// Changing a row's order would turn its face inside out.
void BoxifyGrid::cellFaceVertexIndices(Face face, int cornerIndices[4])
{
    const int slot = boxifyFaceSlot(face);
    ZVL_ASSERT_RETURN(slot >= 0, );
    for (int n = 0; n < 4; ++n) cornerIndices[n] = BOXIFY_FACE_CORNERS[slot][n];
}

void BoxifyGrid::cellFaceVertices(size_t cellIndex, Face face, Vec3d vertices[4]) const
{
    Vec3d corners[8];
    cellCornerVertices(cellIndex, corners);
    // Zeros keep the lookup below within the eight corners if the face is refused and the indices
    // are not filled in.
    int cornerIndices[4] = {0, 0, 0, 0};
    cellFaceVertexIndices(face, cornerIndices);
    for (int n = 0; n < 4; ++n) vertices[n] = corners[cornerIndices[n]];
}

unsigned int BoxifyGrid::cellHitCount(size_t cellIndex) const
{
    ZVL_ASSERT_RETURN(cellIndex < m_hitCounts.size(), 0);
    return m_hitCounts[cellIndex];
}

Vec2f BoxifyGrid::cellTextureCoord(size_t cellIndex) const
{
    ZVL_ASSERT(m_perCellData == TEXCOORDS);
    // This also covers a grid that stores no texture coordinates, whose vector is empty. UNDEFINED
    // can thus mean a bad index, no stored data or a cell without a mean.
    if (cellIndex >= m_texCoords.size()) return Vec2f::UNDEFINED;
    return m_texCoords[cellIndex];
}

// With counts of 0 the box shrinks to the single point m_origin.
BoundingBox BoxifyGrid::boundingBox() const
{
    const Vec3d extent(m_cellSize * m_iCount, m_cellSize * m_jCount, m_cellSize * m_kCount);
    return BoundingBox(m_origin, m_origin + extent);
}

// Updates the mean without storing a sum. hits has to include the current sample: with a mean of
// 0.2 and a second value of 0.6, hits is 2 and the mean becomes 0.2 + 0.4 / 2 = 0.4. m_texCoords
// must already be sized, because the index is not checked here.
void BoxifyGrid::addTextureCoord(size_t cellIndex, uint32_t hits, const Vec2f& texCoord)
{
    Vec2f& mean = m_texCoords[cellIndex];
    if (mean == Vec2f::UNDEFINED)
        mean = texCoord;
    else
        mean += (texCoord - mean) / static_cast<float>(hits);
}

void BoxifyGrid::splitTriangle(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, const Vec2f* texCoord)
{
    // A piece whose edges are not finite lengths cannot be halved to an end.
    const float longest =
        std::max((p1 - p0).lengthSquared(), std::max((p2 - p0).lengthSquared(), (p2 - p1).lengthSquared()));
    if (!std::isfinite(longest)) return;

    // Pieces more than a cell clear of the grid have no sample that lands.
    const unsigned int counts[3] = {m_iCount, m_jCount, m_kCount};
    // One axis that separates the piece from the grid is enough to drop it. With origin 0, size 2
    // and 5 cells the limits are -2 and 12, so a piece from x = 12.5 to 14 is dropped.
    for (int axis = 0; axis < 3; ++axis)
    {
        const double lo = std::min(p0[axis], std::min(p1[axis], p2[axis]));
        const double hi = std::max(p0[axis], std::max(p1[axis], p2[axis]));
        const double gridLo = m_origin[axis] - m_cellSize;
        const double gridHi = m_origin[axis] + m_cellSize * (1.0 + counts[axis]);
        if (hi < gridLo || lo > gridHi) return;
    }

    // Joining the edge midpoints gives four pieces with edges half as long, all with the winding
    // of the parent. Edges of 8 cells reach one cell after three rounds, with 4 * 4 * 4 = 64
    // smallest pieces, so the work grows with the area. The texture coordinate is passed on
    // unchanged and is the same for the whole triangle.
    const Vec3f m01 = boxifyMidpoint(p0, p1);
    const Vec3f m12 = boxifyMidpoint(p1, p2);
    const Vec3f m02 = boxifyMidpoint(p0, p2);
    sampleTrianglePiece(p0, m01, m02, texCoord);
    sampleTrianglePiece(m01, p1, m12, texCoord);
    sampleTrianglePiece(m02, m12, p2, texCoord);
    // The middle piece has the same centroid as its parent, so that point is sampled again. Hit
    // counts tell how many samples landed and are no measure of area.
    sampleTrianglePiece(m01, m12, m02, texCoord);
}

void BoxifyGrid::sampleTrianglePiece(const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, const Vec2f* texCoord)
{
    // Sampled before the split test, so that a piece smaller than a cell still contributes one
    // sample.
    addSample(centroid(p0, p1, p2), texCoord);
    if (needsSplit(p0, p1, p2)) splitTriangle(p0, p1, p2, texCoord);
}

// Returns the number of visible faces and fills up to three parallel vectors, each of which may be
// null. Entry n of each belongs to the same cell. Two hit cells side by side hide one face each,
// which gives two entries and 5 + 5 = 10 faces.
size_t BoxifyGrid::visibleCellFaces(std::vector<unsigned int>* cellIndices, std::vector<FaceSet>* cellFaces,
                                    std::vector<Vec2f>* cellTexCoords) const
{
    if (cellIndices) cellIndices->clear();
    if (cellFaces) cellFaces->clear();
    if (cellTexCoords) cellTexCoords->clear();
    const bool withTexCoords = cellTexCoords && m_perCellData == TEXCOORDS;
    const size_t layer = static_cast<size_t>(m_iCount) * m_jCount;
    size_t numFaces = 0;
    size_t cellIndex = 0;
    for (unsigned int k = 0; k < m_kCount; ++k)
    {
        for (unsigned int j = 0; j < m_jCount; ++j)
        {
            // cellIndex advances in the loop header, so it stays in step with i, j and k when a
            // cell is skipped by continue.
            for (unsigned int i = 0; i < m_iCount; ++i, ++cellIndex)
            {
                if (m_hitCounts[cellIndex] == 0) continue;
                FaceSet faces;
                // The border test stands first in each of these lines: it short-circuits the
                // lookup, which would otherwise read outside the vector or, along i and j, a cell
                // of another row or layer.
                faces.set(NEG_K, k == 0 || m_hitCounts[cellIndex - layer] == 0);
                faces.set(POS_K, k + 1 == m_kCount || m_hitCounts[cellIndex + layer] == 0);
                faces.set(NEG_J, j == 0 || m_hitCounts[cellIndex - m_iCount] == 0);
                faces.set(POS_I, i + 1 == m_iCount || m_hitCounts[cellIndex + 1] == 0);
                faces.set(POS_J, j + 1 == m_jCount || m_hitCounts[cellIndex + m_iCount] == 0);
                faces.set(NEG_I, i == 0 || m_hitCounts[cellIndex - 1] == 0);
                // A cell with hit neighbours on all six sides can't be seen and gets no entry.
                if (faces.isEmpty()) continue;
                for (Face face : FACES) numFaces += faces.testFlag(face) ? 1 : 0;
                if (cellIndices) cellIndices->push_back(static_cast<unsigned int>(cellIndex));
                if (cellFaces) cellFaces->push_back(faces);
                if (withTexCoords) cellTexCoords->push_back(m_texCoords[cellIndex]);
            }
        }
    }
    return numFaces;
}

void BoxifyGrid::generateVisibleCellFaces(Array<unsigned int>* cellIndices, Array<unsigned char>* faceBits,
                                          Array<Vec2f>* texCoords) const
{
    std::vector<unsigned int> indices;
    std::vector<FaceSet> cellFaces;
    std::vector<Vec2f> cellTexCoords;
    // Texture coordinates are collected only on request. The vector also stays empty if the grid
    // doesn't store them, which is why a size of 0 is accepted below.
    visibleCellFaces(&indices, &cellFaces, texCoords ? &cellTexCoords : nullptr);
    const size_t numCells = indices.size();
    ZVL_ASSERT(cellFaces.size() == numCells);
    ZVL_ASSERT(cellTexCoords.size() == 0 || cellTexCoords.size() == numCells);
    // When nothing is visible the caller's arrays keep their previous contents; they are not
    // emptied.
    if (numCells == 0) return;

    if (cellIndices) cellIndices->assign(indices.data(), numCells);
    if (faceBits)
    {
        faceBits->resize(numCells);
        for (size_t n = 0; n < numCells; ++n)
        {
            const unsigned int faces = cellFaces[n].bits();
            ZVL_ASSERT(faces != 0);
            // The set is narrowed to one byte, so the flags of the six faces have to stay within
            // the lowest 8 bits.
            faceBits->set(n, static_cast<unsigned char>(faces));
        }
    }
    // The size test leaves the caller's array untouched when the grid has no texture coordinates
    // to give.
    if (texCoords && cellTexCoords.size() == numCells) texCoords->assign(cellTexCoords.data(), numCells);
}

} // namespace zvl
