/*
 * Runs zvl::TriangleVertexSplitter, and once zvl::TriangleVertexSplitCore directly, on small
 * meshes and checks when a vertex shared by several triangles gets separate copies because their
 * normals differ too much. Hand-worked cases in SplitCases() fix the expected numbering, and
 * several later tests reuse its second entry. Grid meshes are checked by mapping the output back
 * to input numbers. The last test compares the splitter with SplitByTheRule, a plain version of
 * the same rule, and demands exact equality. Other tests cover empty, incomplete and out-of-range
 * input, repeated queries and array sharing.
 */
#include "../../LibUnstructGrid/tests/Foundation/EngineTestSupport.h"
#include "../../LibUnstructGrid/tests/Foundation/ExpectAssert.h"
#include "GeometryTestSupport.h"
#include "zvlConstants.h"
#include "zvlTriangleVertexSplitCore.h"
#include "zvlTriangleVertexSplitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using geomtest::kDeg;
using geomtest::MakeArray;
using geomtest::ToVector;
using geomtest::UIntVec;
using geomtest::VectorView;

// Two triangles per cell of a W x H grid of vertices numbered row by row.
UIntVec GridTriangles(int W, int H)
{
    UIntVec triangles;
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i)
        {
            // A row holds W + 1 vertices, one more than its cells. With W = 8, cell i = 2, j = 1
            // starts at v = 11 and the vertex above it is up = 20.
            const unsigned int v = static_cast<unsigned int>(j * (W + 1) + i);
            const unsigned int up = v + static_cast<unsigned int>(W + 1);
            // Both triangles share the diagonal from v to up + 1 and run the same way round, so a
            // flat grid has a single normal direction and no crease.
            triangles.insert(triangles.end(), {v, v + 1, up + 1, v, up + 1, up});
        }
    return triangles;
}

// The output triangles in input vertex numbers.
UIntVec MapBack(const UIntVec& outTriangles, const UIntVec& originals)
{
    UIntVec mapped;
    // An output index without an original becomes UNDEFINED_UINT, so a wrong index shows up as a
    // mismatch in the comparison instead of a read past the end of originals.
    for (unsigned int i : outTriangles)
        mapped.push_back(i < originals.size() ? originals[i] : zvl::UNDEFINED_UINT);
    return mapped;
}

struct SplitCase
{
    const char* pszName;
    // In radians; the table multiplies degrees by kDeg.
    double creaseAngle;
    std::vector<zvl::Vec3f> vertices;
    UIntVec triangles;
    UIntVec expectedTriangles;
    // One entry per output vertex: the input vertex it was copied from. A number that occurs twice
    // marks a split vertex.
    UIntVec expectedOriginals;
    // Parallel to expectedOriginals: the unit normal of each output vertex, built from the sum of
    // the unit normals of the triangles that joined that copy.
    std::vector<zvl::Vec3f> expectedNormals;
};

std::vector<SplitCase> SplitCases()
{
    // Two triangles (0, 1, 2) and (2, 1, 3) sharing the edge 1-2 along y.
    const zvl::Vec3f v0(-1, 0.5f, 0), v1(0, 0, 0), v2(0, 1, 0);
    // These are the unit normals of the two triangles in the folded cases: (0, 1, 2) lies in the z
    // = 0 plane, and (2, 1, 3) with vertex 3 at (0, 0.5, 1) lies in the x = 0 plane.
    const zvl::Vec3f up(0, 0, 1), side(-1, 0, 0);
    // A fan around vertex 0: triangle k is (0, a_k, b_k) with the unit normal
    // (0, -sin t, cos t) for the angles 0, 70 and 50 degrees.
    auto b = [](double deg) {
        return zvl::Vec3f(0, static_cast<float>(std::cos(deg * kDeg)), static_cast<float>(std::sin(deg * kDeg)));
    };
    auto n = [](double deg) {
        return zvl::Vec3f(0, static_cast<float>(-std::sin(deg * kDeg)), static_cast<float>(std::cos(deg * kDeg)));
    };
    // The fan lists this position three times, as vertices 1, 3 and 5, so its triangles share
    // vertex 0 alone. Vertices are matched by index, and equal positions are not merged.
    const zvl::Vec3f x(1, 0, 0);
    // A corner joins a copy when the dot product of the normals exceeds the cosine of the crease
    // angle. At the fold that product is 0: below cos 30 = 0.866, so the edge splits, but above
    // cos 100 = -0.17, so it stays shared. In the fan, cos 70 = 0.34 fails against cos 60 = 0.5
    // and makes a second copy, while cos 50 = 0.64 passes for the first. Other tests pick entry 1
    // by position, so keep the order.
    return {
        {"flat", 30 * kDeg, {v0, v1, v2, zvl::Vec3f(1, 0.5f, 0)}, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 3},
         {up, up, up, up}},
        {"folded by 90 degrees", 30 * kDeg, {v0, v1, v2, zvl::Vec3f(0, 0.5f, 1)}, {0, 1, 2, 2, 1, 3},
         {0, 1, 2, 3, 4, 5}, {0, 1, 2, 2, 1, 3}, {up, up, up, side, side, side}},
        {"folded, wide crease angle", 100 * kDeg, {v0, v1, v2, zvl::Vec3f(0, 0.5f, 1)}, {0, 1, 2, 2, 1, 3},
         {0, 1, 2, 2, 1, 3}, {0, 1, 2, 3},
         {up, (up + side).getNormalized(), (up + side).getNormalized(), side}},
        // The third triangle (50 degrees) is within 60 degrees of both copies
        // of vertex 0 and closer to the second (70 degrees), yet it joins the
        // first one made.
        {"fan joins the first copy that passes", 60 * kDeg, {zvl::Vec3f(0, 0, 0), x, b(0), x, b(70), x, b(50)},
         {0, 1, 2, 0, 3, 4, 0, 5, 6}, {0, 1, 2, 3, 4, 5, 0, 6, 7}, {0, 1, 2, 0, 3, 4, 5, 6},
         {(n(0) + n(50)).getNormalized(), n(0), n(0), n(70), n(70), n(70), n(50), n(50)}},
    };
}

} // namespace

TEST(TriangleVertexSplitter, SplitsSharedVerticesAtTheCreaseAngle)
{
    for (const SplitCase& c : SplitCases())
    {
        SCOPED_TRACE(c.pszName);
        const zvl::ref<zvl::Array<unsigned int>> triangles = MakeArray(c.triangles);
        const zvl::ref<zvl::Array<zvl::Vec3f>> vertices = MakeArray(c.vertices);
        zvl::TriangleVertexSplitter splitter(c.creaseAngle, *triangles, *vertices);
        EXPECT_EQ(c.expectedTriangles, ToVector(splitter.triangleIndices()));
        const UIntVec originals = ToVector(splitter.perVertexOriginalIndices());
        EXPECT_EQ(c.expectedOriginals, originals);
        const std::vector<zvl::Vec3f> positions = ToVector(splitter.vertexArray());
        // This has to stop the test on a mismatch, because the loop below indexes originals by
        // output vertex.
        ASSERT_EQ(originals.size(), positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
            EXPECT_TRUE(positions[i] == c.vertices[originals[i]]) << i;
        const std::vector<zvl::Vec3f> normals = ToVector(splitter.vertexNormals());
        ASSERT_EQ(c.expectedNormals.size(), normals.size());
        for (size_t i = 0; i < normals.size(); ++i)
        {
            SCOPED_TRACE(i);
            // Compared with a tolerance, since the expected normals come from their own sine,
            // cosine and normalising steps and may round differently. Positions above are plain
            // copies and must be equal.
            geomtest::ExpectNearVec(c.expectedNormals[i], normals[i]);
        }
    }
}

TEST(TriangleVertexSplitter, RidgeOfAGridSplitsOnlyTheRidgeVertices)
{
    // A sheet folded along x = W/2 by 90 degrees: every ridge vertex gets one
    // copy per side, no other vertex is split.
    const int W = 8, H = 50;
    std::vector<zvl::Vec3f> vertices;
    // The height |i - 4| falls and then rises with slope 1, so the two halves have normals (1, 0,
    // 1) and (-1, 0, 1) before scaling, which are at right angles.
    for (int j = 0; j <= H; ++j)
        for (int i = 0; i <= W; ++i)
            vertices.emplace_back(static_cast<float>(i), static_cast<float>(j),
                                  static_cast<float>(std::abs(i - W / 2)));
    const UIntVec triangles = GridTriangles(W, H);
    const zvl::ref<zvl::Array<unsigned int>> aTriangles = MakeArray(triangles);
    const zvl::ref<zvl::Array<zvl::Vec3f>> aVertices = MakeArray(vertices);

    zvl::TriangleVertexSplitter sharp(30 * kDeg, *aTriangles, *aVertices);
    const UIntVec originals = ToVector(sharp.perVertexOriginalIndices());
    // One extra copy for each of the H + 1 ridge vertices: 459 + 51 = 510.
    EXPECT_EQ(vertices.size() + H + 1, originals.size());
    // Mapping back must reproduce the input exactly, which shows that splitting changes neither
    // the order of the triangles nor the order of their corners.
    EXPECT_EQ(triangles, MapBack(ToVector(sharp.triangleIndices()), originals));
    std::vector<int> copies(vertices.size(), 0);
    for (unsigned int o : originals)
        ++copies[o];
    // v % (W + 1) is the column of vertex v, so the ridge is column 4. Counting per vertex catches
    // a wrong split that the total of 510 could hide.
    for (size_t v = 0; v < vertices.size(); ++v)
        EXPECT_EQ(static_cast<int>(v % (W + 1)) == W / 2 ? 2 : 1, copies[v]) << v;
    // Every output vertex carries the normal of one side.
    const float s = static_cast<float>(std::sqrt(0.5));
    // A normal averaged across the ridge would have x = 0, so this also fails if a copy mixes
    // triangles of both sides.
    for (const zvl::Vec3f& normal : ToVector(sharp.vertexNormals()))
        EXPECT_NEAR(s, std::fabs(normal.x()), 1e-6f);

    // Output vertices are numbered in order of first use.
    zvl::TriangleVertexSplitter smooth(100 * kDeg, *aTriangles, *aVertices);
    // With a limit of 100 degrees the 90 degree fold is no crease, so each ridge vertex stays
    // whole and the count returns to 459.
    const UIntVec smoothOriginals = ToVector(smooth.perVertexOriginalIndices());
    EXPECT_EQ(vertices.size(), smoothOriginals.size());
    EXPECT_EQ(triangles, MapBack(ToVector(smooth.triangleIndices()), smoothOriginals));
}

TEST(TriangleVertexSplitter, ReadsInputsThatAreNotFrameworkArrays)
{
    const SplitCase c = SplitCases()[1];
    const VectorView<unsigned int> triangles(c.triangles);
    const VectorView<zvl::Vec3f> vertices(c.vertices);
    zvl::TriangleVertexSplitter splitter(c.creaseAngle, triangles, vertices);
    EXPECT_EQ(c.expectedTriangles, ToVector(splitter.triangleIndices()));
    EXPECT_EQ(c.expectedOriginals, ToVector(splitter.perVertexOriginalIndices()));
    // Four input vertices, with the two on the folded edge doubled.
    EXPECT_EQ(6u, splitter.vertexArray()->size());
}

TEST(TriangleVertexSplitter, EmptyTrianglesGiveEmptyOutputs)
{
    const zvl::ref<zvl::Array<unsigned int>> triangles = new zvl::Array<unsigned int>();
    // The two vertices are used by no triangle. Output vertices arise from triangle corners, so
    // these do not appear in any result.
    const zvl::ref<zvl::Array<zvl::Vec3f>> vertices = MakeArray(std::vector<zvl::Vec3f>{{0, 0, 0}, {1, 0, 0}});
    zvl::TriangleVertexSplitter splitter(0.5, *triangles, *vertices);
    EXPECT_EQ(0u, splitter.triangleIndices()->size());
    EXPECT_EQ(0u, splitter.vertexArray()->size());
    EXPECT_EQ(0u, splitter.perVertexOriginalIndices()->size());
    EXPECT_EQ(0u, splitter.vertexNormals()->size());
}

TEST(TriangleVertexSplitter, QueriesRepeatAndShareTheTriangleArray)
{
    const SplitCase c = SplitCases()[1];
    const zvl::ref<zvl::Array<unsigned int>> triangles = MakeArray(c.triangles);
    const zvl::ref<zvl::Array<zvl::Vec3f>> vertices = MakeArray(c.vertices);
    zvl::ref<zvl::Array<unsigned int>> shared;
    {
        zvl::TriangleVertexSplitter splitter(c.creaseAngle, *triangles, *vertices);
        shared = splitter.triangleIndices();
        // The index array is built once and handed out again, whereas vertexArray() makes a new
        // array per call.
        EXPECT_EQ(shared.p(), splitter.triangleIndices().p());
        EXPECT_NE(splitter.vertexArray().p(), splitter.vertexArray().p());
        // Mended fault: asking a second time must not lose the copies after
        // the first of each input vertex.
        EXPECT_EQ(c.expectedOriginals, ToVector(splitter.perVertexOriginalIndices()));
        EXPECT_EQ(c.expectedOriginals, ToVector(splitter.perVertexOriginalIndices()));
    }
    // The caller's reference outlives the splitter.
    EXPECT_EQ(c.expectedTriangles, ToVector(shared));
}

TEST(TriangleVertexSplitter, IndicesPastTheLastTriangleKeepTheirValues)
{
    const SplitCase c = SplitCases()[1];
    UIntVec indices = c.triangles;
    // Eight indices make two triangles and a rest of two. The rest is not renumbered: the trailing
    // 3 still means input vertex 3, although its output copy is number 5.
    indices.push_back(3);
    indices.push_back(0);
    const zvl::ref<zvl::Array<unsigned int>> triangles = MakeArray(indices);
    const zvl::ref<zvl::Array<zvl::Vec3f>> vertices = MakeArray(c.vertices);
    zvl::TriangleVertexSplitter splitter(c.creaseAngle, *triangles, *vertices);
    UIntVec expected = c.expectedTriangles;
    expected.push_back(3);
    expected.push_back(0);
    EXPECT_EQ(expected, ToVector(splitter.triangleIndices()));
}

TEST(TriangleVertexSplitter, TriangleWithAnIndexBeyondTheVerticesGetsNoVertices)
{
    const std::vector<zvl::Vec3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // In the second triangle just the 7 is out of range, yet all three corners become undefined.
    // The third repeats the first and must join its copies, which shows that processing goes on
    // after the bad triangle.
    const zvl::ref<zvl::Array<unsigned int>> triangles = MakeArray(UIntVec{0, 1, 2, 2, 1, 7, 0, 1, 2});
    const zvl::ref<zvl::Array<zvl::Vec3f>> vertices = MakeArray(positions);
    {
        zvl::TriangleVertexSplitter splitter(0.5, *triangles, *vertices);
        // The bad index is reported by the first query, not by the constructor, which stands
        // outside the expectation.
        EXPECT_THROW(splitter.triangleIndices(), std::logic_error);
    }
    // While this object lives a failed assertion does not throw, so the fallback result can be
    // examined. A fresh splitter is used because the first one was interrupted by the exception.
    krtest::ContinueOnAssert cont;
    zvl::TriangleVertexSplitter splitter(0.5, *triangles, *vertices);
    const unsigned int u = zvl::UNDEFINED_UINT;
    EXPECT_EQ((UIntVec{0, 1, 2, u, u, u, 0, 1, 2}), ToVector(splitter.triangleIndices()));
    EXPECT_EQ((UIntVec{0, 1, 2}), ToVector(splitter.perVertexOriginalIndices()));
    EXPECT_EQ(3u, splitter.vertexNormals()->size());
}

TEST(TriangleVertexSplitCore, SplitsOnlyOnce)
{
    const SplitCase c = SplitCases()[1];
    const std::vector<zvl::Vec3f>& positions = c.vertices;
    zvl::TriangleVertexSplitCore core(c.creaseAngle);
    core.split(MakeArray(c.triangles), positions.data(), positions.size(), nullptr);
    EXPECT_TRUE(core.isComputed());
    // A core holds the result of one split, so a second call has to be refused before it changes
    // anything. The text is the condition expected in the assertion.
    krtest::ExpectAssert([&] { core.split(MakeArray(c.triangles), positions.data(), positions.size(), nullptr); },
                         "!m_isComputed");
    // The first split's results stand.
    EXPECT_EQ(c.expectedTriangles, ToVector(core.triangleIndices()));
    EXPECT_EQ(c.expectedOriginals, ToVector(core.perVertexOriginalIndices()));
}

namespace {

// The split as its rule states it, corner by corner over every copy: the
// reference the splitter's shortcuts must match bit for bit.
struct ReferenceSplit
{
    UIntVec triangles;
    UIntVec originals;
    // Sums of unit normals, parallel to originals and left unnormalised, so that a further
    // triangle can be added without rounding the sum in between.
    std::vector<zvl::Vec3f> sums;
};

ReferenceSplit SplitByTheRule(double creaseAngle, const UIntVec& triangles, const std::vector<zvl::Vec3f>& p)
{
    ReferenceSplit out;
    // Works on a copy that is renumbered in place; trailing indices that form no full triangle
    // therefore keep their input values.
    out.triangles = triangles;
    const double cosine = std::cos(creaseAngle);
    std::vector<std::vector<unsigned int>> copiesOf(p.size());
    // Writing t + 2 < size() instead of t < size() - 2 avoids unsigned wrap-around for fewer than
    // two indices.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        unsigned int* tri = out.triangles.data() + t;
        if (tri[0] >= p.size() || tri[1] >= p.size() || tri[2] >= p.size())
        {
            tri[0] = tri[1] = tri[2] = zvl::UNDEFINED_UINT;
            continue;
        }
        // The normal must be taken before the corner loop, because that loop overwrites tri[k]
        // with output numbers that no longer index p.
        zvl::Vec3f n = (p[tri[1]] - p[tri[0]]).cross(p[tri[2]] - p[tri[0]]);
        // A triangle without area gets the zero vector. Its dot product with any average is 0, so
        // at 60 degrees (0 > 0.5 fails) each corner makes a new copy, while at 170 degrees (0 >
        // -0.98) it joins the first existing one.
        if (!n.normalize()) n = zvl::Vec3f();
        for (int k = 0; k < 3; ++k)
        {
            const unsigned int v = tri[k];
            unsigned int chosen = zvl::UNDEFINED_UINT;
            // Copies are tried in the order they were made and the first that passes wins, even if
            // a later one is closer.
            for (unsigned int copy : copiesOf[v])
            {
                // The test uses the average of what has joined so far, so the result depends on
                // the order of the triangles.
                zvl::Vec3f average = out.sums[copy];
                if (!average.normalize()) average = zvl::Vec3f();
                // The comparison is strict: at a crease angle of 180 degrees the cosine is -1, and
                // exactly opposite normals still split.
                if (static_cast<double>(n.dot(average)) > cosine)
                {
                    chosen = copy;
                    break;
                }
            }
            if (chosen == zvl::UNDEFINED_UINT)
            {
                chosen = static_cast<unsigned int>(out.originals.size());
                out.originals.push_back(v);
                out.sums.push_back(zvl::Vec3f());
                copiesOf[v].push_back(chosen);
                out.sums[chosen] = n;
            }
            else
            {
                out.sums[chosen] += n;
            }
            tri[k] = chosen;
        }
    }
    return out;
}

} // namespace

// Sheets of triangles whose normals lie near one direction (where no crease
// can be, so the splitter skips the per-corner tests) and sheets with a
// flipped or a degenerate triangle, a fold or a corner past the vertices
// (where it cannot), over crease angles from tiny to a half turn: the same
// triangles, copies and normals as the rule corner by corner.
TEST(TriangleVertexSplitter, FlatAndFoldedSheetsSplitAsTheRuleCornerByCorner)
{
    // The fixed seed repeats the same heights on every run. The generator runs on through both
    // loops, so each pair of sheet and crease angle gets its own wrinkles.
    geomtest::TestLcg random(2024);
    const int W = 12, H = 9;
    for (int sheet = 0; sheet < 6; ++sheet)
        for (double crease : {0.001, 0.04, 10 * kDeg, 60 * kDeg, 170 * kDeg, 180 * kDeg})
        {
            // Wrinkles of up to about 10 (sheet 0) to 40 degrees (sheet 3).
            const float wrinkle = 0.02f + 0.06f * static_cast<float>(sheet % 4);
            std::vector<zvl::Vec3f> vertices;
            for (int j = 0; j <= H; ++j)
                for (int i = 0; i <= W; ++i)
                    vertices.emplace_back(static_cast<float>(i) * 0.1f, static_cast<float>(j) * 0.1f,
                                          wrinkle * 0.1f * static_cast<float>(random.next(1000)) / 1000.0f);
            UIntVec triangles = GridTriangles(W, H);
            // Indices 30 to 32 are one triangle; swapping its last two corners reverses its normal
            // against its neighbours.
            if (sheet == 4) std::swap(triangles[31], triangles[32]);                       // one flipped
            if (sheet == 5) triangles.insert(triangles.end(), {5, 5, 6});                   // degenerate
            if (sheet == 5) triangles.insert(triangles.end(), {0, 1, 9999});                // past the vertices
            // Vertex 20 is in row 1, column 7, inside the sheet. Raising it by 0.5 on a grid
            // spacing of 0.1 makes steep faces around it.
            if (sheet == 3) vertices[20] = vertices[20] + zvl::Vec3f(0, 0, 0.5f);          // a spike
            const zvl::ref<zvl::Array<unsigned int>> aTriangles = MakeArray(triangles);
            const zvl::ref<zvl::Array<zvl::Vec3f>> aVertices = MakeArray(vertices);
            const ReferenceSplit expected = SplitByTheRule(crease, triangles, vertices);
            // Needed for sheet 5, whose index 9999 lies beyond the 130 vertices and would
            // otherwise end the query with an exception.
            krtest::ContinueOnAssert cont;
            zvl::TriangleVertexSplitter splitter(crease, *aTriangles, *aVertices);
            const std::string context = "sheet " + std::to_string(sheet) + ", crease " + std::to_string(crease);
            EXPECT_EQ(expected.triangles, ToVector(splitter.triangleIndices())) << context;
            EXPECT_EQ(expected.originals, ToVector(splitter.perVertexOriginalIndices())) << context;
            const std::vector<zvl::Vec3f> normals = ToVector(splitter.vertexNormals());
            ASSERT_EQ(expected.sums.size(), normals.size()) << context;
            for (size_t i = 0; i < normals.size(); ++i)
            {
                zvl::Vec3f n = expected.sums[i];
                if (!n.normalize()) n = zvl::Vec3f();
                // Equality is exact on purpose: float sums depend on the order of addition, so a
                // shortcut that adds normals in another order can fail here.
                EXPECT_TRUE(n == normals[i]) << context << " vertex " << i;
            }
        }
}
