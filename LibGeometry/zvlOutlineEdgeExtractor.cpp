// Edges are hashed without any allocation per edge: one bucket per vertex,
// an edge in the bucket of its smaller index, chains threaded through a flat
// next-vector with the newest edge at the head, and every per-edge value in
// parallel flat vectors that grow geometrically ahead of the worst case of
// one new edge per index. As the smaller index is below the vertex count, the
// bucket is that index itself, so a chain holds only the edges of one vertex.
//
// An edge remembers the first face that added it; every later face on it is
// compared with that face's normal, and a type of 1 (outline) once given is
// never taken back.

#include "zvlOutlineEdgeExtractor.h"

#include "zvlAssert.h"
#include "zvlConstants.h"
#include "zvlEdgeExtractorPrimitives.h"
#include "zvlEdgeKey.h"
#include "zvlGeometryUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zvl {

namespace {

const unsigned char kOutlineEdgeNotOutline = 0;
const unsigned char kOutlineEdgeAtCrease = 1;

// Room for extra more entries, grown geometrically so that many small calls
// do not copy the vectors each time.
template <typename T>
void ReserveOutlineRoom(std::vector<T>& values, size_t extra)
{
    const size_t needed = values.size() + extra;
    if (needed > values.capacity())
        values.reserve(std::max(needed, 2 * values.capacity()));
}

} // namespace

OutlineEdgeExtractor::OutlineEdgeExtractor(double creaseAngle, const ValueArray<Vec3f>& vertexArray)
    : m_cosCreaseAngle(std::cos(creaseAngle)),
      m_cosMaxAngle(-2.0),
      m_vertexArray(vertexArray),
      m_positions(nullptr),
      m_numVertices(vertexArray.size()),
      m_numBuckets(static_cast<unsigned int>(
          std::min<size_t>(m_numVertices, std::numeric_limits<unsigned int>::max())))
{
    if (const Array<Vec3f>* positions = dynamic_cast<const Array<Vec3f>*>(&vertexArray))
        m_positions = positions->ptr();
    m_first.assign(m_numBuckets, UNDEFINED_UINT);
}

OutlineEdgeExtractor::~OutlineEdgeExtractor() = default;

void OutlineEdgeExtractor::setMaxAngleForOutlineEdge(double maxAngle)
{
    m_cosMaxAngle = std::cos(maxAngle);
}

void OutlineEdgeExtractor::addPrimitives(unsigned int verticesPerPrimitive, const unsigned int* indices,
                                         size_t indexCount, const std::vector<Vec3f>* faceNormalList)
{
    if (!edgeextraction::primitiveCallIsValid(verticesPerPrimitive, indices, indexCount))
        return;
    if (verticesPerPrimitive < 2)
        return;
    const size_t numPrimitives = indexCount / verticesPerPrimitive;
    ReserveOutlineRoom(m_next, indexCount);
    ReserveOutlineRoom(m_edgeKeys, indexCount);
    ReserveOutlineRoom(m_edgePrimIndex, indexCount);
    ReserveOutlineRoom(m_edgeType, indexCount);
    ReserveOutlineRoom(m_faceNormals, numPrimitives);

    bool allIndicesInRange = true;
    for (size_t i = 0; i < numPrimitives; ++i)
    {
        const unsigned int* corners = indices + i * verticesPerPrimitive;
        bool inRange = true;
        for (unsigned int j = 0; j < verticesPerPrimitive; ++j)
            inRange = inRange && corners[j] < m_numVertices;
        // Face numbers are counted in unsigned 32 bits like the edge
        // records that hold them.
        if (m_faceNormals.size() >= UNDEFINED_UINT)
        {
            ZVL_FAIL_MSG("Too many faces for an outline");
            return;
        }
        const unsigned int faceIndex = static_cast<unsigned int>(m_faceNormals.size());
        if (!inRange)
        {
            allIndicesInRange = false;
            m_faceNormals.push_back(Vec3f());
            continue;
        }
        m_faceNormals.push_back(faceNormalList ? faceNormalList->at(i)
                                               : computeFaceNormal(corners, verticesPerPrimitive));
        edgeextraction::forEachPrimitiveEdge(corners, verticesPerPrimitive,
                                             [this, faceIndex](unsigned int a, unsigned int b) {
                                                 addEdge(a, b, faceIndex);
                                             });
    }
    ZVL_ASSERT_AS(allIndicesInRange, "vertex index < vertex count");
}

void OutlineEdgeExtractor::addPrimitives(unsigned int verticesPerPrimitive, const Array<unsigned int>& indices,
                                         const std::vector<Vec3f>* faceNormalList)
{
    ZVL_ASSERT_RETURN(verticesPerPrimitive > 0, );
    if (indices.size() < verticesPerPrimitive)
        return;
    addPrimitives(verticesPerPrimitive, indices.ptr(), indices.size(), faceNormalList);
}

void OutlineEdgeExtractor::addFaceList(const Array<unsigned int>& faceList)
{
    edgeextraction::forEachFaceOfFaceList(faceList, [this](const unsigned int* corners, unsigned int n) {
        addPrimitives(n, corners, n, nullptr);
    });
}

Vec3f OutlineEdgeExtractor::computeFaceNormal(const unsigned int* indices, unsigned int numIndices) const
{
    if (numIndices == 3)
    {
        const Vec3f p0 = position(indices[0]);
        Vec3f normal = (position(indices[1]) - p0).cross(position(indices[2]) - p0);
        if (!normal.normalize())
            return Vec3f();
        return normal;
    }
    if (numIndices == 4)
        return GeometryUtils::quadNormal(position(indices[0]), position(indices[1]), position(indices[2]),
                                         position(indices[3]));
    if (numIndices > 4)
        return GeometryUtils::polygonNormal(m_vertexArray, indices, numIndices);
    return Vec3f();
}

void OutlineEdgeExtractor::addEdge(unsigned int a, unsigned int b, unsigned int faceIndex)
{
    if (a == b)
        return;
    const unsigned int lo = a < b ? a : b;
    const unsigned int hi = a < b ? b : a;
    const int64_t key = EdgeKey::toKeyVal(lo, hi);
    ZVL_ASSERT_RETURN(m_numBuckets > 0, );
    const unsigned int bucket = lo < m_numBuckets ? lo : lo % m_numBuckets;

    const unsigned int edge = locateEdgeInBucket(key, bucket);
    if (edge == UNDEFINED_UINT)
    {
        addEdgeToBucket(key, faceIndex, bucket);
        return;
    }
    // Both normals are unit vectors or zero; the dot product in single
    // precision, compared in double.
    const double d = m_faceNormals[faceIndex].dot(m_faceNormals[m_edgePrimIndex[edge]]);
    unsigned char& type = m_edgeType[edge];
    if (d >= m_cosCreaseAngle || d <= m_cosMaxAngle)
    {
        if (type != kOutlineEdgeAtCrease)
            type = kOutlineEdgeNotOutline;
    }
    else
    {
        type = kOutlineEdgeAtCrease;
    }
}

unsigned int OutlineEdgeExtractor::locateEdgeInBucket(int64_t key, unsigned int bucket) const
{
    unsigned int edge = m_first[bucket];
    while (edge != UNDEFINED_UINT && m_edgeKeys[edge] != key)
        edge = m_next[edge];
    return edge;
}

unsigned int OutlineEdgeExtractor::addEdgeToBucket(int64_t key, unsigned int faceIndex, unsigned int bucket)
{
    ZVL_ASSERT_RETURN(bucket < m_numBuckets, UNDEFINED_UINT);
    ZVL_ASSERT_RETURN(m_numBuckets == m_first.size(), UNDEFINED_UINT);
    ZVL_ASSERT_RETURN(m_edgeKeys.size() == m_next.size(), UNDEFINED_UINT);
    ZVL_ASSERT_RETURN(m_edgePrimIndex.size() == m_next.size(), UNDEFINED_UINT);
    ZVL_ASSERT_RETURN(m_edgeType.size() == m_next.size(), UNDEFINED_UINT);
    ZVL_ASSERT_RETURN(m_next.size() < UNDEFINED_UINT, UNDEFINED_UINT);
    const unsigned int edge = static_cast<unsigned int>(m_next.size());
    m_edgeKeys.push_back(key);
    m_edgePrimIndex.push_back(faceIndex);
    m_edgeType.push_back(OEE_INITIAL_OUTLINE_EDGE);
    m_next.push_back(m_first[bucket]);
    m_first[bucket] = edge;
    return edge;
}

ref<Array<unsigned int>> OutlineEdgeExtractor::lineIndices() const
{
    const size_t numEdgeKeys = m_edgeKeys.size();
    ZVL_ASSERT(numEdgeKeys == m_edgePrimIndex.size());
    ZVL_ASSERT(numEdgeKeys == m_edgeType.size());
    const size_t numEdges = std::min(numEdgeKeys, m_edgeType.size());

    size_t numOutline = 0;
    for (size_t e = 0; e < numEdges; ++e)
        numOutline += m_edgeType[e] != kOutlineEdgeNotOutline ? 1 : 0;

    ref<Array<unsigned int>> lines = new Array<unsigned int>();
    if (numOutline == 0)
        return lines;
    lines->resize(2 * numOutline);
    unsigned int* out = lines->ptr();
    for (size_t e = 0; e < numEdges; ++e)
    {
        if (m_edgeType[e] == kOutlineEdgeNotOutline)
            continue;
        const EdgeKey edge = EdgeKey::fromkeyVal(m_edgeKeys[e]);
        *out++ = edge.index1();
        *out++ = edge.index2();
    }
    return lines;
}

} // namespace zvl
