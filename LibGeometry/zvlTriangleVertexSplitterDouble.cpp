// The split is one pass over the triangles in order. Each corner joins the
// first copy of its input vertex whose averaged normal lies within the crease
// angle of the triangle's unit normal, else a new copy. The copies of one
// input vertex are chained, so a corner searches only its own vertex's
// copies; the records are flat arrays reserved once for two copies per input
// vertex (more than most meshes split into; no more than the corners can
// make), so they seldom move, and a mesh that splits further grows them.
//
// The angle test compares cosines and takes the arc cosine only in a narrow
// band around the crease angle's cosine, where rounding could make the two
// tests disagree; the answers are those of the arc-cosine test. Most tests
// do not even normalize the sum: its dot product with the face normal,
// squared, against the squared cosine times the sum's squared length decides
// wherever the cosine lies clearly outside that band, and only the rest take
// the exact path.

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

// dot > f * sqrt(lengthSquared), without the square root.
bool splitterDoubleAboveScaled(double dot, double f, double lengthSquared)
{
    if (f >= 0.0) return dot > 0.0 && dot * dot > f * f * lengthSquared;
    return dot >= 0.0 || dot * dot < f * f * lengthSquared;
}

// dot < f * sqrt(lengthSquared), without the square root.
bool splitterDoubleBelowScaled(double dot, double f, double lengthSquared)
{
    if (f <= 0.0) return dot < 0.0 && dot * dot > f * f * lengthSquared;
    return dot < 0.0 || dot * dot < f * f * lengthSquared;
}

using SplitterDoubleAngle = TriangleVertexSplitterDouble::Angle;
using SplitterDoubleRecords = TriangleVertexSplitterDouble::Records;

bool splitterDoubleNormalsWithinAngle(const SplitterDoubleAngle& angle, const Vector3<double>& a,
                                      const Vector3<double>& b)
{
    const bool aZero = a.x() == 0.0 && a.y() == 0.0 && a.z() == 0.0;
    const bool bZero = b.x() == 0.0 && b.y() == 0.0 && b.z() == 0.0;
    if (aZero || bZero) return false;
    const double d = std::min(1.0, std::max(-1.0, a.dot(b)));
    if (d > angle.cosCreaseAngle + kSplitterDoubleCosineBand) return angle.creaseAngle > 0.0;
    if (d < angle.cosCreaseAngle - kSplitterDoubleCosineBand) return false;
    return std::fabs(std::acos(d)) < angle.creaseAngle;
}

// Whether a triangle of this unit (not zero) normal joins the copy whose
// triangles' normals sum to accumulated.
inline bool splitterDoubleJoinsCopy(const SplitterDoubleAngle& angle, const Vector3<double>& faceNormal,
                                    const Vector3<double>& accumulated)
{
    const double lengthSquared = accumulated.lengthSquared();
    if (lengthSquared > kSplitterDoubleFastMinLengthSquared && lengthSquared < kSplitterDoubleFastMaxLengthSquared)
    {
        const double dot = faceNormal.dot(accumulated);
        if (splitterDoubleAboveScaled(dot, angle.fastJoinCosine, lengthSquared)) return angle.creaseAngle > 0.0;
        if (splitterDoubleBelowScaled(dot, angle.fastSplitCosine, lengthSquared)) return false;
    }
    Vector3<double> average = accumulated;
    if (!average.normalize()) average = Vector3<double>();
    return splitterDoubleNormalsWithinAngle(angle, faceNormal, average);
}

unsigned int splitterDoubleAppendCopy(unsigned int inputIndex, const Vector3<double>& faceNormal,
                                      SplitterDoubleRecords* records)
{
    const unsigned int k = static_cast<unsigned int>(records->originalIndex.size());
    records->accumulatedNormals.push_back(faceNormal);
    records->nextCopy.push_back(UNDEFINED_UINT);
    records->originalIndex.push_back(inputIndex);
    return k;
}

inline unsigned int splitterDoubleProcessVertex(const SplitterDoubleAngle& angle, unsigned int inputIndex,
                                                const Vector3<double>& faceNormal, SplitterDoubleRecords* records)
{
    unsigned int copy = records->firstCopy[inputIndex];
    if (copy == UNDEFINED_UINT)
    {
        const unsigned int k = splitterDoubleAppendCopy(inputIndex, faceNormal, records);
        records->firstCopy[inputIndex] = k;
        return k;
    }
    // A zero face normal joins no copy.
    const bool zeroNormal = faceNormal.x() == 0.0 && faceNormal.y() == 0.0 && faceNormal.z() == 0.0;
    for (;;)
    {
        if (!zeroNormal && splitterDoubleJoinsCopy(angle, faceNormal, records->accumulatedNormals[copy]))
        {
            records->accumulatedNormals[copy] += faceNormal;
            return copy;
        }
        const unsigned int next = records->nextCopy[copy];
        if (next == UNDEFINED_UINT) break;
        copy = next;
    }
    const unsigned int k = splitterDoubleAppendCopy(inputIndex, faceNormal, records);
    records->nextCopy[copy] = k;
    return k;
}

} // namespace

TriangleVertexSplitterDouble::Angle::Angle(double angle)
    : creaseAngle(angle),
      cosCreaseAngle(std::cos(angle)),
      fastJoinCosine(cosCreaseAngle + kSplitterDoubleCosineBand + kSplitterDoubleFastSlack),
      fastSplitCosine(cosCreaseAngle - kSplitterDoubleCosineBand - kSplitterDoubleFastSlack)
{
}

TriangleVertexSplitterDouble::TriangleVertexSplitterDouble(double creaseAngle,
                                                           const ValueArray<unsigned int>& triangleIndices,
                                                           const ValueArray<Vector3<double>>& vertices)
    : m_creaseAngle(creaseAngle),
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
    const size_t n = m_records.originalIndex.size();
    ref<Array<Vector3<double>>> result = new Array<Vector3<double>>(n);
    Vector3<double>* out = result->ptr();
    for (size_t i = 0; i < n; ++i) out[i] = m_positions[m_records.originalIndex[i]];
    return result;
}

ref<Array<Vector3<double>>> TriangleVertexSplitterDouble::vertexNormals()
{
    computeIfNeeded();
    const size_t n = m_records.accumulatedNormals.size();
    ref<Array<Vector3<double>>> result = new Array<Vector3<double>>(n);
    for (size_t i = 0; i < n; ++i)
    {
        Vector3<double> normal = m_records.accumulatedNormals[i];
        if (!normal.normalize()) normal = Vector3<double>();
        result->set(i, normal);
    }
    return result;
}

ref<Array<unsigned int>> TriangleVertexSplitterDouble::perVertexOriginalIndices()
{
    computeIfNeeded();
    const std::vector<unsigned int>& original = m_records.originalIndex;
    if (original.empty()) return new Array<unsigned int>();
    return new Array<unsigned int>(original.data(), original.size());
}

void TriangleVertexSplitterDouble::computeIfNeeded()
{
    if (!m_isComputed) splitVertices();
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

    // The split reads the indices from the output array when the input is
    // no framework array (it reads each triangle before writing it).
    m_triangleIndices = new Array<unsigned int>(indexCount);
    unsigned int* corners = m_triangleIndices->ptr();
    const unsigned int* input = corners;
    if (const Array<unsigned int>* inIndices = dynamic_cast<const Array<unsigned int>*>(&m_inputTriangleIndices))
        input = inIndices->ptr();
    else
        for (size_t i = 0; i < indexCount; ++i) corners[i] = m_inputTriangleIndices.val(i);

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
    const Vector3<double>* positions = m_positions;
    split(m_creaseAngle, input, indexCount, vertexCount, [positions](unsigned int i) { return positions[i]; }, corners,
          &m_records);
}

void TriangleVertexSplitterDouble::prepareRecords(size_t vertexCount, size_t triangleCount, Records* records)
{
    // Each corner makes at most one copy; the reservation stays in
    // proportion to the input vertices, whatever the triangle count says.
    const size_t expected = std::min(3 * triangleCount, 2 * vertexCount);
    records->nextCopy.clear();
    records->originalIndex.clear();
    records->accumulatedNormals.clear();
    records->accumulatedNormals.reserve(expected);
    records->nextCopy.reserve(expected);
    records->originalIndex.reserve(expected);
    records->firstCopy.assign(vertexCount, UNDEFINED_UINT);
}

void TriangleVertexSplitterDouble::refuseTriangle(unsigned int* triangle)
{
    // The first-copy array has one entry per input vertex: such a corner
    // would read and write past it.
    ZVL_FAIL_MSG("Triangle index beyond the vertex array");
    triangle[0] = triangle[1] = triangle[2] = UNDEFINED_UINT;
}

void TriangleVertexSplitterDouble::processTriangle(const Angle& angle, const Vector3<double>& faceNormal,
                                                   unsigned int* triangle, Records* records)
{
    for (int k = 0; k < 3; ++k) triangle[k] = splitterDoubleProcessVertex(angle, triangle[k], faceNormal, records);
}

} // namespace zvl
