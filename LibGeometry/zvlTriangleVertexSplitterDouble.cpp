// The split is one pass over the triangles in order. Each corner joins the
// first copy of its input vertex whose averaged normal lies within the crease
// angle of the triangle's unit normal, else a new copy. The copies of one
// input vertex are chained, so a corner searches only its own vertex's
// copies; the records are flat arrays reserved for the no-split case.
//
// The angle test compares cosines and takes the arc cosine only in a narrow
// band around the crease angle's cosine, where rounding could make the two
// tests disagree; the answers are those of the arc-cosine test.

#include "zvlTriangleVertexSplitterDouble.h"

#include "zvlAssert.h"
#include "zvlConstants.h"

#include <algorithm>
#include <cmath>

namespace zvl {

namespace {
// Width of the cosine band in which the arc cosine decides.
constexpr double kSplitterDoubleCosineBand = 1e-9;
} // namespace

TriangleVertexSplitterDouble::TriangleVertexSplitterDouble(double creaseAngle,
                                                           const ValueArray<unsigned int>& triangleIndices,
                                                           const ValueArray<Vector3<double>>& vertices)
    : m_creaseAngle(creaseAngle),
      m_cosCreaseAngle(std::cos(creaseAngle)),
      m_inputTriangleIndices(triangleIndices),
      m_inputVertices(vertices),
      m_isComputed(false)
{
}

TriangleVertexSplitterDouble::~TriangleVertexSplitterDouble() = default;

ref<Array<unsigned int>> TriangleVertexSplitterDouble::triangleIndices()
{
    computeIfNeeded();
    return m_triangleIndices;
}

ref<Array<Vector3<double>>> TriangleVertexSplitterDouble::vertexArray()
{
    computeIfNeeded();
    if (m_vertices.empty()) return new Array<Vector3<double>>();
    return new Array<Vector3<double>>(m_vertices.data(), m_vertices.size());
}

ref<Array<Vector3<double>>> TriangleVertexSplitterDouble::vertexNormals()
{
    computeIfNeeded();
    const size_t n = m_accumulatedNormals.size();
    ref<Array<Vector3<double>>> result = new Array<Vector3<double>>(n);
    for (size_t i = 0; i < n; ++i)
    {
        Vector3<double> normal = m_accumulatedNormals[i];
        if (!normal.normalize()) normal = Vector3<double>();
        result->set(i, normal);
    }
    return result;
}

ref<Array<unsigned int>> TriangleVertexSplitterDouble::perVertexOriginalIndices()
{
    computeIfNeeded();
    if (m_originalIndex.empty()) return new Array<unsigned int>();
    return new Array<unsigned int>(m_originalIndex.data(), m_originalIndex.size());
}

void TriangleVertexSplitterDouble::computeIfNeeded()
{
    if (!m_isComputed) splitVertices();
}

bool TriangleVertexSplitterDouble::isNormalDifferenceBelowThreshold(const Vector3<double>& a,
                                                                    const Vector3<double>& b) const
{
    const bool aZero = a.x() == 0.0 && a.y() == 0.0 && a.z() == 0.0;
    const bool bZero = b.x() == 0.0 && b.y() == 0.0 && b.z() == 0.0;
    if (aZero || bZero) return false;
    const double d = std::min(1.0, std::max(-1.0, a.dot(b)));
    if (d > m_cosCreaseAngle + kSplitterDoubleCosineBand) return m_creaseAngle > 0.0;
    if (d < m_cosCreaseAngle - kSplitterDoubleCosineBand) return false;
    return std::fabs(std::acos(d)) < m_creaseAngle;
}

void TriangleVertexSplitterDouble::splitVertices()
{
    ZVL_ASSERT_RETURN(!m_isComputed, );
    m_isComputed = true;

    const size_t indexCount = m_inputTriangleIndices.size();
    if (indexCount == 0)
    {
        m_triangleIndices = new Array<unsigned int>();
        return;
    }

    if (const Array<unsigned int>* inIndices = dynamic_cast<const Array<unsigned int>*>(&m_inputTriangleIndices))
    {
        m_triangleIndices = new Array<unsigned int>(*inIndices);
    }
    else
    {
        m_triangleIndices = new Array<unsigned int>(indexCount);
        unsigned int* copy = m_triangleIndices->ptr();
        for (size_t i = 0; i < indexCount; ++i) copy[i] = m_inputTriangleIndices.val(i);
    }
    unsigned int* corners = m_triangleIndices->ptr();

    const size_t vertexCount = m_inputVertices.size();
    if (const Array<Vector3<double>>* inVertices = dynamic_cast<const Array<Vector3<double>>*>(&m_inputVertices))
    {
        m_positions = inVertices->ptr();
    }
    else
    {
        m_positionCopy.resize(vertexCount);
        for (size_t i = 0; i < vertexCount; ++i) m_positionCopy[i] = m_inputVertices.val(i);
        m_positions = m_positionCopy.data();
    }
    m_vertices.reserve(vertexCount);
    m_accumulatedNormals.reserve(vertexCount);
    m_nextCopy.reserve(vertexCount);
    m_originalIndex.reserve(vertexCount);
    m_firstCopy.assign(vertexCount, UNDEFINED_UINT);

    const size_t triangleCount = indexCount / 3;
    for (size_t t = 0; t < triangleCount; ++t)
    {
        unsigned int* tri = corners + 3 * t;
        const unsigned int a = tri[0], b = tri[1], c = tri[2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
        {
            // The first-copy array has one entry per input vertex: such a
            // corner would read and write past it.
            ZVL_FAIL_MSG("Triangle index beyond the vertex array");
            tri[0] = tri[1] = tri[2] = UNDEFINED_UINT;
            continue;
        }
        const Vector3<double>& pa = m_positions[a];
        Vector3<double> n = (m_positions[b] - pa).cross(m_positions[c] - pa);
        if (!n.normalize()) n = Vector3<double>();
        tri[0] = processVertex(a, n);
        tri[1] = processVertex(b, n);
        tri[2] = processVertex(c, n);
    }
}

unsigned int TriangleVertexSplitterDouble::processVertex(unsigned int inputIndex, const Vector3<double>& faceNormal)
{
    unsigned int copy = m_firstCopy[inputIndex];
    if (copy == UNDEFINED_UINT)
    {
        const unsigned int k = appendCopy(inputIndex, faceNormal);
        m_firstCopy[inputIndex] = k;
        return k;
    }
    for (;;)
    {
        Vector3<double> average = m_accumulatedNormals[copy];
        if (!average.normalize()) average = Vector3<double>();
        if (isNormalDifferenceBelowThreshold(faceNormal, average))
        {
            m_accumulatedNormals[copy] += faceNormal;
            return copy;
        }
        const unsigned int next = m_nextCopy[copy];
        if (next == UNDEFINED_UINT) break;
        copy = next;
    }
    const unsigned int k = appendCopy(inputIndex, faceNormal);
    m_nextCopy[copy] = k;
    return k;
}

unsigned int TriangleVertexSplitterDouble::appendCopy(unsigned int inputIndex, const Vector3<double>& faceNormal)
{
    const unsigned int k = static_cast<unsigned int>(m_vertices.size());
    m_vertices.push_back(m_positions[inputIndex]);
    m_accumulatedNormals.push_back(faceNormal);
    m_nextCopy.push_back(UNDEFINED_UINT);
    m_originalIndex.push_back(inputIndex);
    return k;
}

} // namespace zvl
