/*
 * Checks a uniform cell grid that notes which cells are hit by points and triangles, and a
 * boxifier that turns the hit cells into a block model of quads. The grid tests run from layout
 * and point placement through cell numbering and face geometry to hidden faces and averaged
 * texture coordinates. A grid gets its cells from initialize or initializeOver before samples go
 * in, and the mode given at construction decides which add method it accepts. Two tests recount
 * the same samples through the boxifytest helpers and compare hits and faces cell by cell.
 */
#include "BoxifyTestSupport.h"

#include "zvlBoxifyGrid.h"
#include "zvlDrawableGeo.h"
#include "zvlDrawableGeoBoxifier.h"
#include "zvlPrimitiveSet.h"

#include "AssertTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Returns the grid by value, so a test can keep it const or go on adding to it. With a minCellSize
// of 0 the longest side alone decides the cell size, and a box without extent then gives no usable
// size.
zvl::BoxifyGrid gridOver(const zvl::BoundingBox& box, size_t cells, double minCellSize,
                         zvl::BoxifyGrid::CellData data = zvl::BoxifyGrid::NONE)
{
    zvl::BoxifyGrid grid(data);
    grid.initializeOver(box, cells, minCellSize);
    return grid;
}

// The cell size is the longest side divided by the wanted number of cells, but not less than the
// minimum. An axis gets as many whole cells as it takes to cover the box, at least one, and the
// surplus is split between both ends, which moves the origin outwards.
TEST(BoxifyGrid, LaysCubicCellsCentredOnTheDomain)
{
    struct Case
    {
        zvl::Vec3d max;
        size_t cells;
        double minCellSize;
        double cellSize;
        unsigned int counts[3];
        zvl::Vec3d origin;
    };
    // In the third row 3 / 4 gives 0.75; side 2 needs 2.67 cells, so 3 cells span 2.25 and the
    // origin moves by half the surplus of 0.25 to -0.125. In the second row the minimum of 2 wins
    // over 10 / 10 = 1. In the last row the box is a single point, and the minimum alone gives the
    // size.
    const Case cases[] = {
        {zvl::Vec3d(10, 1, 0), 10, 0.0, 1.0, {10, 1, 1}, zvl::Vec3d(0, 0, -0.5)},
        {zvl::Vec3d(10, 1, 0), 10, 2.0, 2.0, {5, 1, 1}, zvl::Vec3d(0, -0.5, -1)},
        {zvl::Vec3d(3, 2, 1), 4, 0.0, 0.75, {4, 3, 2}, zvl::Vec3d(0, -0.125, -0.25)},
        {zvl::Vec3d(0, 0, 0), 80, 0.5, 0.5, {1, 1, 1}, zvl::Vec3d(-0.25, -0.25, -0.25)},
    };
    for (const Case& c : cases)
    {
        const zvl::BoxifyGrid grid = gridOver(zvl::BoundingBox(zvl::Vec3d(0, 0, 0), c.max), c.cells, c.minCellSize);
        EXPECT_DOUBLE_EQ(c.cellSize, grid.cellSize()) << c.max.x();
        EXPECT_EQ(c.counts[0], grid.cellCountI()) << c.max.x();
        EXPECT_EQ(c.counts[1], grid.cellCountJ()) << c.max.x();
        EXPECT_EQ(c.counts[2], grid.cellCountK()) << c.max.x();
        for (int a = 0; a < 3; ++a) EXPECT_DOUBLE_EQ(c.origin[a], grid.origin()[a]) << c.max.x() << " " << a;
        EXPECT_EQ(size_t(c.counts[0]) * c.counts[1] * c.counts[2], grid.cellCount());
    }
}

// The expected texts are the asserted conditions as written, so renaming a variable in the grid
// means changing them here too.
TEST(BoxifyGrid, RefusesAGridWithoutCells)
{
    // Zero extent with a zero minimum gives a cell size of 0. With a minimum of 1 the same box has
    // a valid size, so the second refusal comes from the cell count alone.
    const zvl::BoundingBox flat(zvl::Vec3d(1, 1, 1), zvl::Vec3d(1, 1, 1));
    asserttest::expectAssertRefused([&] { gridOver(flat, 10, 0.0); }, "cellSize > 0", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([&] { gridOver(flat, 0, 1.0); }, "numCellsAlongMaxExtent > 0", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    zvl::BoxifyGrid grid(zvl::BoxifyGrid::NONE);
    asserttest::expectAssertRefused([&] { grid.initialize(zvl::Vec3d(), 1.0, 2, 0, 2); }, "numCellsJ > 0", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    // Going on, the grid has no cells and every sample misses.
    asserttest::ContinueOnAssert goOn;
    const zvl::BoxifyGrid empty = gridOver(flat, 10, 0.0);
    EXPECT_EQ(0u, empty.cellCount());
    // The const grid is copied so that samples can be added. The triangle's sides of 5 meet a grid
    // whose cell size was refused, so this also shows that sampling comes to an end without a
    // usable size.
    zvl::BoxifyGrid copy = empty;
    copy.addPoint(zvl::Vec3f(1, 1, 1));
    copy.addTriangle(zvl::Vec3f(0, 0, 0), zvl::Vec3f(5, 0, 0), zvl::Vec3f(0, 5, 0));
    EXPECT_EQ(0u, copy.visibleCellFaces(nullptr, nullptr, nullptr));
}

// The grid's far faces belong to its last cells; a millionth of a cell
// beyond the grid still counts, more does not.
TEST(BoxifyGrid, PlacesPointsOnTheBoundaryInTheNearestCell)
{
    // Cells of side 2 make the grid span 8 x 4 x 2, and a coordinate of 2 lies on the wall between
    // cells 0 and 1.
    zvl::BoxifyGrid grid(zvl::BoxifyGrid::NONE);
    grid.initialize(zvl::Vec3d(0, 0, 0), 2.0, 4, 2, 1);
    struct Case
    {
        zvl::Vec3f point;
        bool inside;
        unsigned int ijk[3];
    };
    // A point on an inner wall goes to the higher cell: 2 / 2 = 1. On the far face 8 / 2 = 4 is
    // one past the last cell and is pulled back to 3. 8.000001 lies about half a millionth of a
    // cell outside and still counts; 8.01 lies 0.005 of a cell outside and does not. NaN has to be
    // turned away before it is converted to an unsigned index, as C++ defines no result for that.
    const Case cases[] = {
        {zvl::Vec3f(0, 0, 0), true, {0, 0, 0}},
        {zvl::Vec3f(8, 4, 2), true, {3, 1, 0}},
        {zvl::Vec3f(2, 2, 1), true, {1, 1, 0}},
        {zvl::Vec3f(7.999f, 3.999f, 1.999f), true, {3, 1, 0}},
        {zvl::Vec3f(8.000001f, 4, 2), true, {3, 1, 0}},
        {zvl::Vec3f(-1e-6f, 0, 0), true, {0, 0, 0}},
        {zvl::Vec3f(8.01f, 4, 2), false, {3, 1, 0}},
        {zvl::Vec3f(-0.01f, 1, 1), false, {0, 0, 0}},
        {zvl::Vec3f(NAN, 1, 1), false, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // 99 is no index in this grid, so an output left unset shows up in the comparison.
        unsigned int ijk[3] = {99, 99, 99};
        EXPECT_EQ(c.inside, grid.cellIJKFromCoordinate(c.point, &ijk[0], &ijk[1], &ijk[2])) << c.point.x();
        if (c.inside)
        {
            for (int a = 0; a < 3; ++a) EXPECT_EQ(c.ijk[a], ijk[a]) << c.point.x() << " " << a;
        }
        // A fresh copy for each row keeps the hits of earlier rows out of the counts.
        zvl::BoxifyGrid one = grid;
        one.addPoint(c.point);
        if (c.inside)
        {
            EXPECT_EQ(1u, one.cellHitCount(one.cellIndexFromIJK(c.ijk[0], c.ijk[1], c.ijk[2])));
        }
        EXPECT_EQ(c.inside ? 6u : 0u, one.visibleCellFaces(nullptr, nullptr, nullptr)) << c.point.x();
    }
}

TEST(BoxifyGrid, NumbersCellsIFastestAndFindsNeighboursInsideOnly)
{
    zvl::BoxifyGrid grid(zvl::BoxifyGrid::NONE);
    // 3 x 2 x 2 gives 12 cells, numbered 0 to 11. A spacing other than 1 and an origin off zero
    // make errors in corner positions visible.
    grid.initialize(zvl::Vec3d(1, 2, 3), 0.5, 3, 2, 2);
    // The index is i + 3 * (j + 2 * k), which is 9 for (0, 1, 1). Backwards, 11 = 2 + 3 * (1 + 2 *
    // 1) gives (2, 1, 1), the last cell.
    EXPECT_EQ(0u + 3 * (1 + 2 * 1), grid.cellIndexFromIJK(0, 1, 1));
    unsigned int i = 0, j = 0, k = 0;
    grid.ijkFromCellIndex(11, &i, &j, &k);
    EXPECT_EQ(2u, i);
    EXPECT_EQ(1u, j);
    EXPECT_EQ(1u, k);

    struct Case
    {
        zvl::BoxifyGrid::Face face;
        bool exists;
        size_t neighbour;
    };
    // Cell 4 is (1, 1, 0).
    const Case cases[] = {{zvl::BoxifyGrid::NEG_K, false, 0}, {zvl::BoxifyGrid::POS_K, true, 10},
                          {zvl::BoxifyGrid::NEG_J, true, 1},  {zvl::BoxifyGrid::POS_I, true, 5},
                          {zvl::BoxifyGrid::POS_J, false, 0}, {zvl::BoxifyGrid::NEG_I, true, 3}};
    for (const Case& c : cases)
    {
        size_t neighbour = 99;
        EXPECT_EQ(c.exists, grid.cellNeighbor(4, c.face, &neighbour)) << c.face;
        if (c.exists)
        {
            EXPECT_EQ(c.neighbour, neighbour) << c.face;
        }
    }

    zvl::Vec3d corners[8];
    grid.cellCornerVertices(4, corners);
    EXPECT_EQ(zvl::Vec3d(1.5, 2.5, 3), corners[0]);
    EXPECT_EQ(zvl::Vec3d(2, 3, 3), corners[2]);
    EXPECT_EQ(zvl::Vec3d(1.5, 3, 3.5), corners[7]);
    const zvl::BoundingBox box = grid.boundingBox();
    EXPECT_EQ(zvl::Vec3d(1, 2, 3), box.min());
    EXPECT_EQ(zvl::Vec3d(2.5, 3, 4), box.max());
    // 3 and 12 are the first values past the end, so both limits are exclusive.
    asserttest::expectAssertRefused([&] { grid.cellIndexFromIJK(3, 0, 0); }, "i < m_iCount", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    asserttest::expectAssertRefused([&] { grid.ijkFromCellIndex(12, &i, &j, &k); }, "cellIndex < cellCount()",
                                    nullptr, asserttest::MessagePlace::Anywhere);
}

// Every face's corners run counterclockwise seen from outside the cell.
TEST(BoxifyGrid, ListsFaceCornersWithOutwardNormals)
{
    zvl::BoxifyGrid grid(zvl::BoxifyGrid::NONE);
    // In a unit cell the cross product of an edge and a diagonal of a face has length 1, so the
    // normal can be compared without normalizing it.
    grid.initialize(zvl::Vec3d(0, 0, 0), 1.0, 1, 1, 1);
    const zvl::Vec3d center(0.5, 0.5, 0.5);
    // Listed in the order of FACES: NEG_K, POS_K, NEG_J, POS_I, POS_J, NEG_I.
    const zvl::Vec3d outward[6] = {zvl::Vec3d(0, 0, -1), zvl::Vec3d(0, 0, 1), zvl::Vec3d(0, -1, 0),
                                   zvl::Vec3d(1, 0, 0),  zvl::Vec3d(0, 1, 0), zvl::Vec3d(-1, 0, 0)};
    for (int f = 0; f < 6; ++f)
    {
        const zvl::BoxifyGrid::Face face = zvl::BoxifyGrid::FACES[f];
        // FACES[f] has bit f, which lets the quad test further down check faces with 1u << f.
        EXPECT_EQ(1u << f, static_cast<unsigned int>(face));
        zvl::Vec3d v[4];
        grid.cellFaceVertices(0, face, v);
        const zvl::Vec3d normal = (v[1] - v[0]).cross(v[2] - v[0]);
        EXPECT_EQ(outward[f], normal) << f;
        // A face shifted along its normal would still have the right normal; the distance of half
        // a cell from the centre fixes its plane.
        for (const zvl::Vec3d& corner : v) EXPECT_DOUBLE_EQ(0.5, (corner - center).dot(outward[f])) << f;
    }
}

TEST(BoxifyGrid, HidesFacesBetweenOccupiedNeighbours)
{
    zvl::BoxifyGrid grid(zvl::BoxifyGrid::NONE);
    // Cell (1, 1, 1) has index 1 + 3 * (1 + 3 * 1) = 13 and six empty neighbours, so its face bits
    // add up to 1 + 2 + 4 + 8 + 16 + 32 = 63.
    grid.initialize(zvl::Vec3d(0, 0, 0), 1.0, 3, 3, 3);
    grid.addPoint(zvl::Vec3f(1.5f, 1.5f, 1.5f));
    std::vector<unsigned int> cells;
    std::vector<zvl::BoxifyGrid::FaceSet> faces;
    EXPECT_EQ(6u, grid.visibleCellFaces(&cells, &faces, nullptr));
    EXPECT_EQ(std::vector<unsigned int>({13}), cells);
    EXPECT_EQ(63u, faces[0].bits());

    grid.addPoint(zvl::Vec3f(2.5f, 1.5f, 1.5f));
    // The wall between cells 13 and 14 vanishes from both sides: 6 + 6 - 2 = 10. The vectors still
    // hold the result of the call before, which has to be replaced, not appended to.
    EXPECT_EQ(10u, grid.visibleCellFaces(&cells, &faces, nullptr));
    EXPECT_EQ(std::vector<unsigned int>({13, 14}), cells);
    EXPECT_FALSE(faces[0].testFlag(zvl::BoxifyGrid::POS_I));
    EXPECT_TRUE(faces[0].testFlag(zvl::BoxifyGrid::NEG_I));
    EXPECT_FALSE(faces[1].testFlag(zvl::BoxifyGrid::NEG_I));
    EXPECT_TRUE(faces[1].testFlag(zvl::BoxifyGrid::POS_I));   // the grid's border

    zvl::ref<zvl::Array<unsigned int>> indices = new zvl::Array<unsigned int>;
    zvl::ref<zvl::Array<unsigned char>> bits = new zvl::Array<unsigned char>;
    grid.generateVisibleCellFaces(indices.p(), bits.p(), nullptr);
    ASSERT_EQ(2u, indices->size());
    EXPECT_EQ(14u, indices->get(1));
    // The shared wall is POS_I, with value 8, for cell 13 and NEG_I, with value 32, for cell 14.
    EXPECT_EQ(63u - 8u, bits->get(0));
    EXPECT_EQ(63u - 32u, bits->get(1));

    // Nothing visible leaves the arrays as they were.
    grid.clearCellData();
    // A caller that reuses its arrays therefore cannot take their size as a sign that something
    // was visible.
    grid.generateVisibleCellFaces(indices.p(), bits.p(), nullptr);
    EXPECT_EQ(2u, indices->size());
}

// A triangle much larger than a cell marks every cell it crosses, not only
// those of its corners and centroid.
TEST(BoxifyGrid, MarksEveryCellAlongALargeTriangle)
{
    zvl::BoxifyGrid grid(zvl::BoxifyGrid::NONE);
    grid.initialize(zvl::Vec3d(0, 0, 0), 1.0, 8, 8, 1);
    // The triangle covers x >= y at half the height of the single layer, so its samples stay clear
    // of the walls in K.
    grid.addTriangle(zvl::Vec3f(0, 0, 0.5f), zvl::Vec3f(8, 0, 0.5f), zvl::Vec3f(8, 8, 0.5f));
    // A cell with j = i + 1 touches the triangle at one corner, and a point on a wall belongs to
    // the higher cell: (3, 3) goes to cell (3, 3), not to (2, 3). Hence a cell is hit exactly when
    // i >= j.
    for (unsigned int j = 0; j < 8; ++j)
    {
        for (unsigned int i = 0; i < 8; ++i)
        {
            // Cells wholly above the diagonal stay empty.
            const bool crossed = i + 1 > j;
            EXPECT_EQ(crossed, grid.cellHitCount(grid.cellIndexFromIJK(i, j, 0)) > 0) << i << " " << j;
        }
    }
}

TEST(BoxifyGrid, AveragesTheTextureCoordinatesOfACell)
{
    zvl::BoxifyGrid grid(zvl::BoxifyGrid::TEXCOORDS);
    grid.initialize(zvl::Vec3d(0, 0, 0), 1.0, 2, 1, 1);
    // A cell without hits has no average and reports UNDEFINED.
    EXPECT_EQ(zvl::Vec2f::UNDEFINED, grid.cellTextureCoord(0));
    grid.addPointWithTextureCoord(zvl::Vec3f(0.5f, 0.5f, 0.5f), zvl::Vec2f(0, 0));
    grid.addPointWithTextureCoord(zvl::Vec3f(0.2f, 0.5f, 0.5f), zvl::Vec2f(1, 0));
    EXPECT_EQ(zvl::Vec2f(0.5f, 0), grid.cellTextureCoord(0));
    // The sums are now (1.5, 0.9) over 3 hits, so the average is (0.5, 0.3). Averaging the former
    // mean with the new value would give 0.45 for y instead.
    grid.addPointWithTextureCoord(zvl::Vec3f(0.3f, 0.5f, 0.5f), zvl::Vec2f(0.5f, 0.9f));
    EXPECT_FLOAT_EQ(0.5f, grid.cellTextureCoord(0).x());
    EXPECT_FLOAT_EQ(0.3f, grid.cellTextureCoord(0).y());
    EXPECT_EQ(zvl::Vec2f::UNDEFINED, grid.cellTextureCoord(1));
    EXPECT_EQ(3u, grid.cellHitCount(0));

    std::vector<zvl::Vec2f> coords;
    // Coordinates come one per visible cell, not one per face: cell 0 shows six faces but gives
    // one entry.
    grid.visibleCellFaces(nullptr, nullptr, &coords);
    ASSERT_EQ(1u, coords.size());
    EXPECT_FLOAT_EQ(0.3f, coords[0].y());

    // The add methods are tied to the mode, because a hit without a coordinate would raise the
    // count but not the sum and so spoil the average.
    asserttest::expectAssertRefused([&] { grid.addPoint(zvl::Vec3f()); }, "m_perCellData == NONE", nullptr,
                                    asserttest::MessagePlace::Anywhere);
    zvl::BoxifyGrid plain(zvl::BoxifyGrid::NONE);
    asserttest::expectAssertRefused([&] { plain.addPointWithTextureCoord(zvl::Vec3f(), zvl::Vec2f()); },
                                    "m_perCellData == TEXCOORDS", nullptr, asserttest::MessagePlace::Anywhere);
}

// Hit counts and visible faces agree with the brute-force count of the
// same samples, on random triangles of every size.
TEST(BoxifyGrid, CountsWhatABruteForceCountOfTheSamplesCounts)
{
    // The fixed seed repeats the run on a given standard library. Another library may draw other
    // values from the distribution, which the comparisons allow, as both counts use the same
    // samples.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coordinate(-1.0f, 11.0f);
    const zvl::BoundingBox domain(zvl::Vec3d(-1, -1, -1), zvl::Vec3d(11, 7, 5));
    zvl::BoxifyGrid grid = gridOver(domain, 9, 0.0);
    std::vector<zvl::Vec3f> samples;
    for (int t = 0; t < 40; ++t)
    {
        const zvl::Vec3f p0(coordinate(random), coordinate(random) * 0.6f, coordinate(random) * 0.4f);
        // Every fourth triangle spans several cells of side 12 / 9 = 1.33, the others are smaller
        // than one cell. A large one may reach x = 17, past the domain's end at 11, so samples
        // outside the grid have to be left out of both counts.
        const float reach = t % 4 == 0 ? 6.0f : 0.5f;
        const zvl::Vec3f p1 = p0 + zvl::Vec3f(reach, 0.3f * reach, 0.1f);
        const zvl::Vec3f p2 = p0 + zvl::Vec3f(-0.2f, reach * 0.7f, 0.4f * reach);
        grid.addTriangle(p0, p1, p2);
        boxifytest::triangleSamples(p0, p1, p2, grid.cellSize(), &samples);
        // Adding a corner as a point as well mixes both kinds of input in one grid and checks that
        // hits are counted, not just noted.
        grid.addPoint(p1);
        samples.push_back(p1);
    }
    const std::vector<unsigned int> hits = boxifytest::hitCounts(grid, samples);
    EXPECT_EQ(hits, boxifytest::gridHits(grid));
    size_t numFaces = 0;
    const std::vector<unsigned int> faces = boxifytest::gridFaceBits(grid, &numFaces);
    EXPECT_EQ(boxifytest::visibleFaceBits(grid, hits), faces);
    EXPECT_EQ(boxifytest::countBits(faces), numFaces);
    // With next to nothing hit, the comparisons above would pass without showing much.
    EXPECT_GT(numFaces, 20u);
}

// Builds a drawable with a single indexed triangle set, a form the boxifier accepts. The texture
// coordinates differ from vertex to vertex (0, 0.1, 0.2 and so on in x), so a cell given the
// average of another one can be told apart.
zvl::ref<zvl::DrawableGeo> triangleDrawable(const std::vector<zvl::Vec3f>& vertices, const std::vector<unsigned>& indices,
                                            bool withTexCoords)
{
    zvl::ref<zvl::DrawableGeo> drawable = new zvl::DrawableGeo;
    zvl::ref<zvl::Array<zvl::Vec3f>> vertexArray = new zvl::Array<zvl::Vec3f>(vertices.data(), vertices.size());
    drawable->setVertexArray(vertexArray.p());
    if (withTexCoords)
    {
        zvl::ref<zvl::Array<zvl::Vec2f>> coords = new zvl::Array<zvl::Vec2f>(vertices.size());
        for (size_t v = 0; v < vertices.size(); ++v) coords->set(v, zvl::Vec2f(0.1f * static_cast<float>(v), 0));
        drawable->setTextureCoordArray(coords.p());
    }
    zvl::ref<zvl::Array<unsigned int>> indexArray = new zvl::Array<unsigned int>(indices.data(), indices.size());
    zvl::ref<zvl::PrimitiveSetIndexedUInt> triangles = new zvl::PrimitiveSetIndexedUInt(zvl::PT_TRIANGLES);
    triangles->setIndices(indexArray.p());
    drawable->addPrimitiveSet(triangles.p());
    return drawable;
}

// The block model's quads lie exactly on the faces of occupied cells that
// border an empty cell or the grid's border, four fresh vertices each.
TEST(DrawableGeoBoxifier, BuildsQuadsOnTheVisibleFacesOfOccupiedCells)
{
    // The points span 4 x 3 x 2, so 6 cells along the longest side give a cell size of 0.67 and
    // triangles that cross several cells.
    const std::vector<zvl::Vec3f> vertices = {zvl::Vec3f(0, 0, 0), zvl::Vec3f(4, 0, 0), zvl::Vec3f(0, 3, 1),
                                              zvl::Vec3f(4, 3, 2), zvl::Vec3f(2, 1, 2)};
    const zvl::ref<zvl::DrawableGeo> drawable = triangleDrawable(vertices, {0, 1, 2, 1, 3, 2, 2, 3, 4}, true);
    zvl::DrawableGeoBoxifier boxifier(zvl::DrawableGeoBoxifier::WITH_TEXCOORDS);
    // The grid needs its cells before geometry is added, since a grid without cells drops the
    // samples.
    boxifier.initialize(drawable->boundingBox(), 6, 0.0);
    boxifier.addGeometry(drawable.p());

    // The same samples by brute force: the vertices, then each triangle.
    const zvl::BoxifyGrid& grid = boxifier.grid();
    // The list starts with the plain vertices because a vertex counts once for itself, however
    // many triangles use it; vertex 2 is in all three.
    std::vector<zvl::Vec3f> samples = vertices;
    const unsigned int triangles[3][3] = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}};
    for (const auto& t : triangles)
        boxifytest::triangleSamples(vertices[t[0]], vertices[t[1]], vertices[t[2]], grid.cellSize(), &samples);
    const std::vector<unsigned int> hits = boxifytest::hitCounts(grid, samples);
    EXPECT_EQ(hits, boxifytest::gridHits(grid));
    const std::vector<unsigned int> faceBits = boxifytest::visibleFaceBits(grid, hits);

    zvl::ref<zvl::Array<zvl::Vec3f>> quadVertices = new zvl::Array<zvl::Vec3f>;
    zvl::ref<zvl::Array<zvl::Vec2f>> quadCoords = new zvl::Array<zvl::Vec2f>;
    zvl::ref<zvl::Array<unsigned int>> quadIndices = new zvl::Array<unsigned int>;
    boxifier.generateIndexedTriangles(quadVertices.p(), quadCoords.p(), quadIndices.p());
    const size_t numFaces = boxifytest::countBits(faceBits);
    // These sizes are asserted, not just expected, since the loops below index the arrays by them.
    ASSERT_EQ(4 * numFaces, quadVertices->size());
    ASSERT_EQ(4 * numFaces, quadCoords->size());
    ASSERT_EQ(6 * numFaces, quadIndices->size());

    // Each quad is a face listed by the brute force, once.
    std::vector<unsigned int> seen(grid.cellCount(), 0);
    zvl::BoundingBox quadBox;
    for (size_t q = 0; q < numFaces; ++q)
    {
        const unsigned int v = static_cast<unsigned int>(4 * q);
        // Quad 1 has the indices 4, 5, 6, 4, 6, 7: both triangles follow the corner order of the
        // face and so face the same way.
        EXPECT_EQ(std::vector<unsigned int>({v, v + 1, v + 2, v, v + 2, v + 3}),
                  std::vector<unsigned int>(quadIndices->ptr() + 6 * q, quadIndices->ptr() + 6 * q + 6));
        zvl::Vec3d center;
        for (int c = 0; c < 4; ++c)
        {
            center += zvl::Vec3d(quadVertices->get(v + c)) * 0.25;
            quadBox.add(quadVertices->get(v + c));
        }
        bool matched = false;
        for (size_t cell = 0; cell < grid.cellCount() && !matched; ++cell)
        {
            for (int f = 0; f < 6 && !matched; ++f)
            {
                // Faces already in seen are skipped, so a second quad on the same face finds no
                // match.
                if (!(faceBits[cell] & (1u << f)) || (seen[cell] & (1u << f))) continue;
                zvl::Vec3d face[4];
                grid.cellFaceVertices(cell, zvl::BoxifyGrid::FACES[f], face);
                const zvl::Vec3d faceCenter = (face[0] + face[1] + face[2] + face[3]) * 0.25;
                // Two faces share a centre only as the two sides of one wall, and at most one of
                // those is visible, so the centre identifies the face. The tolerance covers float
                // vertices compared with corners computed in double.
                if ((faceCenter - center).length() < 1e-4)
                {
                    seen[cell] |= 1u << f;
                    matched = true;
                    for (int c = 0; c < 4; ++c)
                        EXPECT_EQ(grid.cellTextureCoord(cell), quadCoords->get(v + c));
                }
            }
        }
        EXPECT_TRUE(matched) << q;
    }
    // With as many quads as faces and no face matched twice, equality means that none was left
    // out.
    EXPECT_EQ(faceBits, seen);

    // Together the quads bound exactly the occupied cells.
    zvl::BoundingBox occupied;
    for (size_t cell = 0; cell < grid.cellCount(); ++cell)
    {
        if (hits[cell] == 0) continue;
        zvl::Vec3d corners[8];
        grid.cellCornerVertices(cell, corners);
        // Corners 0 and 6 are the two ends of the cell's diagonal, enough to span its box.
        occupied.add(corners[0]);
        occupied.add(corners[6]);
    }
    // The outermost occupied cells border an empty cell or the grid's edge, so their outer faces
    // are visible and the two boxes must coincide.
    for (int a = 0; a < 3; ++a)
    {
        EXPECT_NEAR(occupied.min()[a], quadBox.min()[a], 1e-5);
        EXPECT_NEAR(occupied.max()[a], quadBox.max()[a], 1e-5);
    }

    const zvl::ref<zvl::DrawableGeo> blocks = boxifier.generateDrawableGeo();
    ASSERT_TRUE(blocks.notNull());
    EXPECT_EQ(4 * numFaces, blocks->vertexCount());
    EXPECT_EQ(2 * numFaces, blocks->triangleCount());
    ASSERT_TRUE(blocks->normalArray().notNull());
    EXPECT_TRUE(blocks->textureCoordArray().notNull());
}

TEST(DrawableGeoBoxifier, BoxifiesAWholeDrawableOrNothing)
{
    const zvl::ref<zvl::DrawableGeo> drawable =
        triangleDrawable({zvl::Vec3f(0, 0, 0), zvl::Vec3f(1, 0, 0), zvl::Vec3f(0, 1, 0)}, {0, 1, 2}, false);
    // The triangle is flat in Z, yet an axis without extent still gets one cell, so a single cell
    // of side 1 holds it.
    const zvl::ref<zvl::DrawableGeo> one = zvl::DrawableGeoBoxifier::boxifyGeometryOnly(drawable.p(), 1);
    ASSERT_TRUE(one.notNull());
    // One cell, all six faces: 24 vertices and 36 indices.
    EXPECT_EQ(24u, one->vertexCount());
    EXPECT_EQ(12u, one->triangleCount());
    EXPECT_TRUE(one->textureCoordArray().isNull());

    const zvl::ref<zvl::DrawableGeo> withCoords = triangleDrawable(
        {zvl::Vec3f(0, 0, 0), zvl::Vec3f(1, 0, 0), zvl::Vec3f(0, 1, 0)}, {0, 1, 2}, true);
    EXPECT_TRUE(zvl::DrawableGeoBoxifier::boxify(withCoords.p(), 4)->textureCoordArray().notNull());

    // Without a visible face the result is null, not a drawable with empty arrays, so callers have
    // to check it.
    zvl::DrawableGeoBoxifier nothingAdded(zvl::DrawableGeoBoxifier::GEOMETRY_ONLY);
    nothingAdded.initialize(drawable->boundingBox(), 4, 0.0);
    EXPECT_TRUE(nothingAdded.generateDrawableGeo().isNull());
}

TEST(DrawableGeoBoxifier, RefusesDrawablesItCannotRead)
{
    const zvl::ref<zvl::DrawableGeo> plain =
        triangleDrawable({zvl::Vec3f(0, 0, 0), zvl::Vec3f(1, 0, 0), zvl::Vec3f(0, 1, 0)}, {0, 1, 2}, false);
    zvl::ref<zvl::DrawableGeo> twoSets =
        triangleDrawable({zvl::Vec3f(0, 0, 0), zvl::Vec3f(1, 0, 0), zvl::Vec3f(0, 1, 0)}, {0, 1, 2}, false);
    twoSets->addPrimitiveSet(new zvl::PrimitiveSetIndexedUInt(zvl::PT_POINTS));
    zvl::ref<zvl::DrawableGeo> strip = new zvl::DrawableGeo;
    // The strip borrows the vertices of plain, so it gets past the vertex check and is refused for
    // its primitive type.
    strip->setVertexArray(plain->vertexArray().p());
    strip->addPrimitiveSet(new zvl::PrimitiveSetIndexedUInt(zvl::PT_TRIANGLE_STRIP));
    const zvl::ref<zvl::DrawableGeo> noVertices = new zvl::DrawableGeo;

    // The cases hold raw pointers; the references above keep the drawables alive while the loop
    // runs.
    struct Case
    {
        const zvl::DrawableGeo* drawable;
        zvl::DrawableGeoBoxifier::Mode mode;
        const char* condition;
    };
    const Case cases[] = {
        {noVertices.p(), zvl::DrawableGeoBoxifier::GEOMETRY_ONLY, "srcVertices"},
        {plain.p(), zvl::DrawableGeoBoxifier::WITH_TEXCOORDS, "srcTexCoords"},
        {twoSets.p(), zvl::DrawableGeoBoxifier::GEOMETRY_ONLY, "numIndicesPerPrimitive > 0"},
        {strip.p(), zvl::DrawableGeoBoxifier::GEOMETRY_ONLY, "numIndicesPerPrimitive > 0"},
    };
    for (const Case& c : cases)
    {
        zvl::DrawableGeoBoxifier boxifier(c.mode);
        // The domain comes from plain, since noVertices has no extent of its own. The grid must
        // have cells here, or wrongly added samples would go unnoticed.
        boxifier.initialize(plain->boundingBox(), 4, 0.0);
        asserttest::expectAssertRefused([&] { boxifier.addGeometry(c.drawable); }, c.condition, nullptr,
                                        asserttest::MessagePlace::Anywhere);
        asserttest::ContinueOnAssert goOn;
        // The checks have to come before the vertices are added: twoSets has good vertices, which
        // would mark cells if the refusal came later.
        boxifier.addGeometry(c.drawable);
        EXPECT_EQ(0u, boxifier.visibleCellFaces(nullptr, nullptr, nullptr)) << c.condition;
    }
}

} // namespace
