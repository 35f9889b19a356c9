// Vertex splitting in one pass over the triangles in order. Each corner maps
// to the first existing copy of its input vertex whose accumulated normal lies
// within the crease angle of the triangle's unit normal (that copy's normal
// then takes the triangle's in), else to a new copy. The copies of one input
// vertex are chained through m_nextSplit, so a corner searches only the copies
// of its own vertex, and every per-vertex record lives in a flat array
// reserved for the no-split case: no allocation per vertex.
//
// Each output vertex remembers the input vertex it copies when it is made, so
// the positions and the original indices are gathered on demand and can be
// asked for any number of times.
//
// The unit normals of the triangles come first, in a pass of their own, with
// their area-weighted mean direction. A vertex whose triangles so far all lay
// within 0.45 crease angles of that direction has one copy, and the next such
// triangle joins it: no two of them (nor any sum of their normals) fold by
// the crease angle, so the walk only renumbers and sums there, without
// normalising the copy's normal per corner. Every other corner (a triangle
// outside that cone, a degenerate one, or a vertex that ever met one) takes
// the full walk. On cutting planes and flat plates nearly every corner is of
// the first kind. The outputs are those of the full walk, bit for bit: the
// same copies in the same order with the same sums.

#include "zvlTriangleVertexSplitCore.h"

#include "zvlAssert.h"
#include "zvlConstants.h"

#include <cmath>
#include <cstdint>

namespace zvl {

namespace {

// The cosine within which normals of one cone leave no crease among them:
// 0.45 crease angles from the axis each, so at most 0.9 of one between any
// normal and any sum of them; the slack in the cosines must stay far above
// the rounding of the float normals, so very small crease angles (and those
// past a half turn, where such a cone no longer holds its sums) walk in
// full (above 1: no normal is within).
double noCreaseCosine(double creaseAngle)
{
    const double pi = 3.14159265358979323846;
    if (!(creaseAngle > 0.05 && creaseAngle <= pi)) return 2.0;
    return std::cos(0.45 * creaseAngle);
}

} // namespace

TriangleVertexSplitCore::TriangleVertexSplitCore(double creaseAngle)
    : m_cosCreaseAngle(std::cos(creaseAngle)), m_cosNoCrease(noCreaseCosine(creaseAngle)), m_isComputed(false),
      m_positions(nullptr)
{
}

TriangleVertexSplitCore::~TriangleVertexSplitCore() = default;

void TriangleVertexSplitCore::split(const ref<Array<unsigned int>>& triangleIndices, const Vec3f* positions,
                                    size_t numVertices, std::vector<Vec3f>* triangleNormals)
{
    ZVL_ASSERT_RETURN(!m_isComputed, );
    m_isComputed = true;
    m_triangleIndices = triangleIndices.notNull() ? triangleIndices : ref<Array<unsigned int>>(new Array<unsigned int>());
    m_positions = positions;
    const size_t numIndices = m_triangleIndices->size();
    if (numIndices == 0)
        return;
    if (!positions)
        numVertices = 0;

    const size_t numTriangles = numIndices / 3;
    m_vertexNormals.reserve(numVertices);
    m_nextSplit.reserve(numVertices);
    m_originalIndex.reserve(numVertices);
    m_firstSplit.assign(numVertices, UNDEFINED_UINT);

    unsigned int* corners = m_triangleIndices->ptr();
    bool allCornersInRange = true;
    // The unit normals (zero for a degenerate triangle, and for one with a
    // corner outside the vertices, which gets no output vertices rather than
    // indices that would read past the outputs) and their area-weighted sum.
    std::vector<Vec3f> normals(numTriangles);
    double mean[3] = {0.0, 0.0, 0.0};
    for (size_t t = 0; t < numTriangles; ++t)
    {
        unsigned int* tri = corners + 3 * t;
        const unsigned int a = tri[0];
        const unsigned int b = tri[1];
        const unsigned int c = tri[2];
        if (a >= numVertices || b >= numVertices || c >= numVertices)
        {
            allCornersInRange = false;
            tri[0] = tri[1] = tri[2] = UNDEFINED_UINT;
            continue;
        }
        const Vec3f& pa = positions[a];
        Vec3f n = (positions[b] - pa).cross(positions[c] - pa);
        if (std::isfinite(n.x()) && std::isfinite(n.y()) && std::isfinite(n.z()))
        {
            mean[0] += n.x();
            mean[1] += n.y();
            mean[2] += n.z();
        }
        // A degenerate triangle keeps the zero normal.
        if (!n.normalize()) continue;
        normals[t] = n;
    }
    if (triangleNormals) triangleNormals->insert(triangleNormals->end(), normals.begin(), normals.end());

    Vec3f axis(static_cast<float>(mean[0]), static_cast<float>(mean[1]), static_cast<float>(mean[2]));
    const bool cone = m_cosNoCrease <= 1.0 && axis.normalize();
    std::vector<unsigned char> mixed(cone ? numVertices : 0, 0);
    for (size_t t = 0; t < numTriangles; ++t)
    {
        unsigned int* tri = corners + 3 * t;
        if (tri[0] >= numVertices) continue;
        const Vec3f& n = normals[t];
        // A zero normal is outside the cone too.
        const bool inCone = cone && static_cast<double>(n.dot(axis)) >= m_cosNoCrease;
        for (int k = 0; k < 3; ++k)
        {
            const unsigned int v = tri[k];
            if (inCone && !mixed[v])
            {
                tri[k] = joinFirstCopy(v, n);
                continue;
            }
            tri[k] = processVertex(v, n);
            if (cone) mixed[v] = 1;
        }
    }
    ZVL_ASSERT_AS(allCornersInRange, "triangle index < vertex count");
}

// For a vertex whose one copy holds only normals within the cone.
unsigned int TriangleVertexSplitCore::joinFirstCopy(unsigned int v, const Vec3f& n)
{
    const unsigned int copy = m_firstSplit[v];
    if (copy == UNDEFINED_UINT)
    {
        const unsigned int k = addCopy(v, n);
        m_firstSplit[v] = k;
        return k;
    }
    m_vertexNormals[copy] += n;
    return copy;
}

unsigned int TriangleVertexSplitCore::processVertex(unsigned int v, const Vec3f& n)
{
    unsigned int copy = m_firstSplit[v];
    if (copy == UNDEFINED_UINT)
    {
        const unsigned int k = addCopy(v, n);
        m_firstSplit[v] = k;
        return k;
    }
    for (;;)
    {
        Vec3f average = m_vertexNormals[copy];
        if (!average.normalize())
            average = Vec3f();
        const float d = n.dot(average);
        if (static_cast<double>(d) > m_cosCreaseAngle)
        {
            m_vertexNormals[copy] += n;
            return copy;
        }
        const unsigned int next = m_nextSplit[copy];
        if (next == UNDEFINED_UINT)
            break;
        copy = next;
    }
    const unsigned int k = addCopy(v, n);
    m_nextSplit[copy] = k;
    return k;
}

unsigned int TriangleVertexSplitCore::addCopy(unsigned int v, const Vec3f& n)
{
    const unsigned int k = static_cast<unsigned int>(m_originalIndex.size());
    m_originalIndex.push_back(v);
    m_vertexNormals.push_back(n);
    m_nextSplit.push_back(UNDEFINED_UINT);
    return k;
}

ref<Array<Vec3f>> TriangleVertexSplitCore::vertexArray() const
{
    const size_t n = m_originalIndex.size();
    ref<Array<Vec3f>> result = new Array<Vec3f>(n);
    Vec3f* out = result->ptr();
    for (size_t i = 0; i < n; ++i)
        out[i] = m_positions[m_originalIndex[i]];
    return result;
}

ref<Array<unsigned int>> TriangleVertexSplitCore::perVertexOriginalIndices() const
{
    if (m_originalIndex.empty())
        return new Array<unsigned int>();
    if (m_inputVertices.empty())
        return new Array<unsigned int>(m_originalIndex.data(), m_originalIndex.size());
    const size_t n = m_originalIndex.size();
    ref<Array<unsigned int>> result = new Array<unsigned int>(n);
    unsigned int* out = result->ptr();
    for (size_t i = 0; i < n; ++i)
        out[i] = m_inputVertices[m_originalIndex[i]];
    return result;
}

size_t TriangleVertexSplitCore::compactCorners(Array<unsigned int>& corners, size_t numVertices)
{
    ZVL_ASSERT_RETURN(!m_isComputed && m_inputVertices.empty(), 0);
    // A bit per input vertex and the count of set bits before each word: the
    // compacted number of a vertex is its rank among the used ones.
    const size_t numWords = (numVertices + 63) / 64;
    std::vector<uint64_t> used(numWords, 0);
    // The corners of whole triangles; the ones after them keep their values.
    unsigned int* c = corners.ptr();
    const size_t numCorners = corners.size() / 3 * 3;
    for (size_t i = 0; i < numCorners; ++i)
        if (c[i] < numVertices)
            used[c[i] >> 6] |= uint64_t(1) << (c[i] & 63);
    std::vector<unsigned int> before(numWords, 0);
    size_t count = 0;
    for (size_t w = 0; w < numWords; ++w)
    {
        before[w] = static_cast<unsigned int>(count);
        count += static_cast<size_t>(__builtin_popcountll(used[w]));
    }
    m_inputVertices.reserve(count);
    for (size_t w = 0; w < numWords; ++w)
        for (uint64_t bits = used[w]; bits; bits &= bits - 1)
            m_inputVertices.push_back(static_cast<unsigned int>(64 * w + static_cast<size_t>(__builtin_ctzll(bits))));
    for (size_t i = 0; i < numCorners; ++i)
    {
        const unsigned int v = c[i];
        if (v >= numVertices)
        {
            c[i] = UNDEFINED_UINT;
            continue;
        }
        const uint64_t below = used[v >> 6] & ((uint64_t(1) << (v & 63)) - 1);
        c[i] = before[v >> 6] + static_cast<unsigned int>(__builtin_popcountll(below));
    }
    return count;
}

ref<Array<Vec3f>> TriangleVertexSplitCore::vertexNormals() const
{
    const size_t n = m_vertexNormals.size();
    ref<Array<Vec3f>> result = new Array<Vec3f>(n);
    Vec3f* out = result->ptr();
    for (size_t i = 0; i < n; ++i)
    {
        Vec3f normal = m_vertexNormals[i];
        if (!normal.normalize())
            normal = Vec3f();
        out[i] = normal;
    }
    return result;
}

} // namespace zvl
