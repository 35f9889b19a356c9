// The split is one pass over the triangles in order. Each corner joins the
// first copy of its input vertex whose averaged normal lies within the crease
// angle of the triangle's unit normal, else a new copy. The copies of one
// input vertex are chained, so a corner searches only its own vertex's
// copies; the records are flat arrays reserved once for the most copies the
// corners can make (untouched memory costs nothing), so they never move.
//
// The angle test compares cosines and takes the arc cosine only in a narrow
// band around the crease angle's cosine, where rounding could make the two
// tests disagree; the answers are those of the arc-cosine test. Most tests
// do not even normalize the sum: its dot product with the face normal,
// against the cosine times the sum's length, decides wherever it lies
// clearly outside that band, and only the rest take the exact path.

#include "zvlTriangleVertexSplitterDouble.h"

#include "zvlAssert.h"
#include "zvlConstants.h"

#include <algorithm>
#include <cmath>

namespace zvl {

namespace {
// Width of the cosine band in which the arc cosine decides.
constexpr double kSplitterDoubleCosineBand = 1e-9;
// Room for the rounding of the unnormalized cosine (a few units in the last
// place of numbers near 1) around that band.
constexpr double kSplitterDoubleFastSlack = 1e-12;
// Squared lengths of normal sums the unnormalized test takes; others, such
// as zero or not finite sums, take the exact path.
constexpr double kSplitterDoubleFastMinLengthSquared = 1e-200;
constexpr double kSplitterDoubleFastMaxLengthSquared = 1e200;
} // namespace

TriangleVertexSplitterDouble::TriangleVertexSplitterDouble(double creaseAngle,
                                                           const ValueArray<unsigned int>& triangleIndices,
                                                           const ValueArray<Vector3<double>>& vertices)
    : m_creaseAngle(creaseAngle),
      m_cosCreaseAngle(std::cos(creaseAngle)),
      m_fastJoinCosine(m_cosCreaseAngle + kSplitterDoubleCosineBand + kSplitterDoubleFastSlack),
      m_fastSplitCosine(m_cosCreaseAngle - kSplitterDoubleCosineBand - kSplitterDoubleFastSlack),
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
    const size_t n = m_originalIndex.size();
    ref<Array<Vector3<double>>> result = new Array<Vector3<double>>(n);
    Vector3<double>* out = result->ptr();
    for (size_t i = 0; i < n; ++i) out[i] = m_positions[m_originalIndex[i]];
    return result;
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

bool TriangleVertexSplitterDouble::joinsCopy(const Vector3<double>& faceNormal,
                                             const Vector3<double>& accumulated) const
{
    const double lengthSquared = accumulated.lengthSquared();
    if (lengthSquared > kSplitterDoubleFastMinLengthSquared && lengthSquared < kSplitterDoubleFastMaxLengthSquared)
    {
        const double dot = faceNormal.dot(accumulated);
        const double length = std::sqrt(lengthSquared);
        if (dot > m_fastJoinCosine * length) return m_creaseAngle > 0.0;
        if (dot < m_fastSplitCosine * length) return false;
    }
    Vector3<double> average = accumulated;
    if (!average.normalize()) average = Vector3<double>();
    return isNormalDifferenceBelowThreshold(faceNormal, average);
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
    // Each corner makes at most one copy.
    const size_t triangleCount = indexCount / 3;
    m_accumulatedNormals.reserve(3 * triangleCount);
    m_nextCopy.reserve(3 * triangleCount);
    m_originalIndex.reserve(3 * triangleCount);
    m_firstCopy.assign(vertexCount, UNDEFINED_UINT);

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
    // A zero face normal joins no copy.
    const bool zeroNormal = faceNormal.x() == 0.0 && faceNormal.y() == 0.0 && faceNormal.z() == 0.0;
    for (;;)
    {
        if (!zeroNormal && joinsCopy(faceNormal, m_accumulatedNormals[copy]))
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
    const unsigned int k = static_cast<unsigned int>(m_originalIndex.size());
    m_accumulatedNormals.push_back(faceNormal);
    m_nextCopy.push_back(UNDEFINED_UINT);
    m_originalIndex.push_back(inputIndex);
    return k;
}

} // namespace zvl
