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

#include "zvlTriangleVertexSplitter.h"

#include "zvlAssert.h"
#include "zvlConstants.h"

#include <cmath>

namespace zvl {

TriangleVertexSplitter::TriangleVertexSplitter(double creaseAngle, const ValueArray<unsigned int>& triangleIndices,
                                               const ValueArray<Vec3f>& vertexArray)
    : m_cosCreaseAngle(std::cos(creaseAngle)),
      m_origTriangleIndices(triangleIndices),
      m_origVertexArray(vertexArray),
      m_isComputed(false),
      m_positions(nullptr)
{
}

TriangleVertexSplitter::~TriangleVertexSplitter() = default;

ref<Array<unsigned int>> TriangleVertexSplitter::triangleIndices()
{
    computeIfNeeded();
    return m_triangleIndices;
}

ref<Array<Vec3f>> TriangleVertexSplitter::vertexArray()
{
    computeIfNeeded();
    const size_t n = m_originalIndex.size();
    ref<Array<Vec3f>> result = new Array<Vec3f>(n);
    Vec3f* out = result->ptr();
    for (size_t i = 0; i < n; ++i)
        out[i] = m_positions[m_originalIndex[i]];
    return result;
}

ref<Array<unsigned int>> TriangleVertexSplitter::perVertexOriginalIndices()
{
    computeIfNeeded();
    if (m_originalIndex.empty())
        return new Array<unsigned int>();
    return new Array<unsigned int>(m_originalIndex.data(), m_originalIndex.size());
}

ref<Array<Vec3f>> TriangleVertexSplitter::vertexNormals()
{
    computeIfNeeded();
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

void TriangleVertexSplitter::computeIfNeeded()
{
    if (!m_isComputed)
        splitVertices();
}

void TriangleVertexSplitter::splitVertices()
{
    ZVL_ASSERT_RETURN(!m_isComputed, );
    m_isComputed = true;

    const size_t numIndices = m_origTriangleIndices.size();
    if (numIndices == 0)
    {
        m_triangleIndices = new Array<unsigned int>();
        return;
    }

    // The output starts as a copy of the input and is renumbered in place.
    if (const Array<unsigned int>* inArray = dynamic_cast<const Array<unsigned int>*>(&m_origTriangleIndices))
    {
        m_triangleIndices = new Array<unsigned int>(*inArray);
    }
    else
    {
        m_triangleIndices = new Array<unsigned int>(numIndices);
        unsigned int* copy = m_triangleIndices->ptr();
        for (size_t i = 0; i < numIndices; ++i)
            copy[i] = m_origTriangleIndices.val(i);
    }

    const size_t numVertices = m_origVertexArray.size();
    if (const Array<Vec3f>* inVertices = dynamic_cast<const Array<Vec3f>*>(&m_origVertexArray))
    {
        m_positions = inVertices->ptr();
    }
    else
    {
        m_positionCopy.resize(numVertices);
        for (size_t i = 0; i < numVertices; ++i)
            m_positionCopy[i] = m_origVertexArray.val(i);
        m_positions = m_positionCopy.data();
    }

    m_vertexNormals.reserve(numVertices);
    m_nextSplit.reserve(numVertices);
    m_originalIndex.reserve(numVertices);
    m_firstSplit.assign(numVertices, UNDEFINED_UINT);

    unsigned int* corners = m_triangleIndices->ptr();
    const size_t numTriangles = numIndices / 3;
    for (size_t t = 0; t < numTriangles; ++t)
    {
        unsigned int* tri = corners + 3 * t;
        const unsigned int a = tri[0];
        const unsigned int b = tri[1];
        const unsigned int c = tri[2];
        if (a >= numVertices || b >= numVertices || c >= numVertices)
        {
            // A caller error; the triangle gets no output vertices rather
            // than indices that would read past the outputs.
            ZVL_FAIL_MSG("Triangle index beyond the vertex array");
            tri[0] = tri[1] = tri[2] = UNDEFINED_UINT;
            continue;
        }
        const Vec3f& pa = m_positions[a];
        Vec3f n = (m_positions[b] - pa).cross(m_positions[c] - pa);
        if (!n.normalize())
            n = Vec3f();   // degenerate triangle: the zero normal
        tri[0] = processVertex(a, n);
        tri[1] = processVertex(b, n);
        tri[2] = processVertex(c, n);
    }
}

unsigned int TriangleVertexSplitter::processVertex(unsigned int v, const Vec3f& n)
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

unsigned int TriangleVertexSplitter::addCopy(unsigned int v, const Vec3f& n)
{
    const unsigned int k = static_cast<unsigned int>(m_originalIndex.size());
    m_originalIndex.push_back(v);
    m_vertexNormals.push_back(n);
    m_nextSplit.push_back(UNDEFINED_UINT);
    return k;
}

} // namespace zvl
