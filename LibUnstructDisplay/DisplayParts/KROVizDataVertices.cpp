// Vertex data of display parts. The normal pass runs once over the triangle
// list with one counter per vertex in a single block; an index outside the
// vertex array (never made by the builders) skips its triangle.

#include "DisplayParts/KROVizDataVertices.h"

#include "Foundation/KRONodes.h"
#include "DisplayParts/KROVizDataIFS.h"
#include "zvlAssert.h"

#include <cmath>
#include <vector>

namespace {

typedef zvl::Vector3<float> KRVizVec3f;

// Crosses the edges a-b and a-c of a triangle, scales the result to unit length and adds it to the
// three corners, so a large and a small triangle weigh the same. For (0,0,0), (1,0,0), (0,1,0) the
// normal is (0,0,1); swapping two corners flips it. A vertex used by that triangle and by one
// facing (1,0,0) gets (0.5, 0, 0.5), which is shorter than unit length.
zvl::ref<KRVizDataVertices::VertexArray> KRVizComputeMeanFaceNormals(const KRVizDataVertices::VertexArray& vertices,
                                                                    size_t iNumVertices,
                                                                    const zvl::Array<unsigned int>& indices)
{
    // Sums and counts in plain float blocks the compiler knows to be apart
    // from the vertices; written into the array at the end.
    std::vector<float> afSums(3 * iNumVertices, 0.0f);
    std::vector<int> aiCounts(iNumVertices, 0);
    float* __restrict pSums = afSums.data();
    int* __restrict piCounts = aiCounts.data();
    static_assert(sizeof(KRVizVec3f) == 3 * sizeof(float), "vertex positions are three packed floats");
    const float* __restrict pfVertices = reinterpret_cast<const float*>(vertices.ptr());
    // The caller may ask for more vertices than the position array holds, so indices are checked
    // against the smaller number. The result still has iNumVertices entries.
    const size_t iAvailable = vertices.size() < iNumVertices ? vertices.size() : iNumVertices;
    const unsigned int* __restrict pIndices = indices.ptr();
    const size_t iNumTriangles = indices.size() / 3;
    bool bOutOfRange = false;
    for (size_t t = 0; t < iNumTriangles; ++t)
    {
        const unsigned int a = pIndices[3 * t], b = pIndices[3 * t + 1], c = pIndices[3 * t + 2];
        if (a >= iAvailable || b >= iAvailable || c >= iAvailable)
        {
            // Only noted here: the assert after the loop reports it once instead of once per
            // triangle, and the remaining triangles still count.
            bOutOfRange = true;
            continue;
        }
        const float* pa = pfVertices + 3 * a;
        const float* pb = pfVertices + 3 * b;
        const float* pc = pfVertices + 3 * c;
        const float ux = pb[0] - pa[0], uy = pb[1] - pa[1], uz = pb[2] - pa[2];
        const float vx = pc[0] - pa[0], vy = pc[1] - pa[1], vz = pc[2] - pa[2];
        float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const float fLength = std::sqrt(nx * nx + ny * ny + nz * nz);
        // A degenerate (or not finite) face adds the zero vector.
        const float fScale = (fLength > 0.0f && std::isfinite(fLength)) ? 1.0f / fLength : 0.0f;
        nx *= fScale, ny *= fScale, nz *= fScale;
        for (const unsigned int v : {a, b, c})
        {
            pSums[3 * v] += nx;
            pSums[3 * v + 1] += ny;
            pSums[3 * v + 2] += nz;
            ++piCounts[v];
        }
    }
    ZVL_ASSERT(!bOutOfRange);
    zvl::ref<KRVizDataVertices::VertexArray> normals = new KRVizDataVertices::VertexArray(iNumVertices);
    KRVizVec3f* pNormals = normals->ptr();
    for (size_t i = 0; i < iNumVertices; ++i)
    {
        // An unused vertex has sum 0 and count 0; dividing by 1 gives the zero vector where 0 / 0
        // would give NaN.
        const float fDivisor = piCounts[i] > 0 ? static_cast<float>(piCounts[i]) : 1.0f;
        pNormals[i] = KRVizVec3f(pSums[3 * i] / fDivisor, pSums[3 * i + 1] / fDivisor, pSums[3 * i + 2] / fDivisor);
    }
    return normals;
}

// Entry i of the result is the position of node origIndices[i], so a node that several vertices
// came from is written several times. Coordinates are narrowed to float, the type of the render
// arrays.
zvl::ref<KRVizDataVertices::VertexArray> KRVizPositionsOfNodes(const KRNodes& nodes,
                                                              const zvl::Array<unsigned int>& origIndices)
{
    const size_t n = origIndices.size();
    zvl::ref<KRVizDataVertices::VertexArray> positions = new KRVizDataVertices::VertexArray(n);
    KRVizVec3f* pOut = positions->ptr();
    const KRVector* pNodes = nodes.GetNodePtr();
    const size_t iNumNodes = static_cast<size_t>(nodes.GetNumNodes());
    const unsigned int* pOrig = origIndices.ptr();
    bool bOutOfRange = false;
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned int o = pOrig[i];
        if (o >= iNumNodes)
        {
            bOutOfRange = true;
            // The slot is filled all the same, so the result keeps one entry per index and stays
            // parallel to the index list.
            pOut[i] = KRVizVec3f();
            continue;
        }
        const KRVector& p = pNodes[o];
        pOut[i] = KRVizVec3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
    }
    ZVL_ASSERT(!bOutOfRange);
    return positions;
}

} // namespace

KRVizDataVertices::KRVizDataVertices() = default;

KRVizDataVertices::~KRVizDataVertices() = default;

void KRVizDataVertices::setTrianglesVertexArray(VertexArray* vertices)
{
    m_trianglesVertexArray = vertices;
    // The reset comes first so that nothing of the previous array stays in the box; with null the
    // box is left reset. Normals and undisplaced copies are not touched here, so they have to be
    // computed again for new positions.
    m_trianglesBoundingBox.reset();
    if (vertices)
        m_trianglesBoundingBox.add(*vertices);
}

size_t KRVizDataVertices::totalVertexCount() const
{
    size_t n = 0;
    if (m_trianglesVertexArray.notNull())
        n += m_trianglesVertexArray->size();
    if (linesVertexArray.notNull())
        n += linesVertexArray->size();
    if (pointsVertexArray.notNull())
        n += pointsVertexArray->size();
    return n;
}

void KRVizDataVertices::computeTriangleNormals(const zvl::Array<unsigned int>* triangleIndices)
{
    ZVL_ASSERT_RETURN(m_trianglesVertexArray.notNull(), );
    // Used when the index list is null: no triangle is walked, and the normals become zero
    // vectors, one per vertex.
    static const zvl::Array<unsigned int> kNoIndices;
    trianglesVertexNormals = KRVizComputeMeanFaceNormals(*m_trianglesVertexArray, m_trianglesVertexArray->size(),
                                                         triangleIndices ? *triangleIndices : kNoIndices);
}

void KRVizDataVertices::computeUndisplacedTriangleNormals(const zvl::Array<unsigned int>* triangleIndices)
{
    // A part without triangle vertices needs no normals and returns quietly. One that has them
    // must already hold the undisplaced positions, so updateUndisplacedVertexData has to run
    // first.
    if (m_trianglesVertexArray.isNull() || m_trianglesVertexArray->empty())
        return;
    ZVL_ASSERT_RETURN(undisplacedTrianglesVertexArray.notNull(), );
    static const zvl::Array<unsigned int> kNoIndices;
    undisplacedTrianglesNormalArray =
        KRVizComputeMeanFaceNormals(*undisplacedTrianglesVertexArray, m_trianglesVertexArray->size(),
                                    triangleIndices ? *triangleIndices : kNoIndices);
}

// Rebuilds a copy only for the kinds of vertices the part holds; for an absent kind the old
// undisplaced array stays as it is. The origin lists in ifs must be parallel to the vertex arrays,
// one node index per vertex. A missing list gives an empty array.
void KRVizDataVertices::updateUndisplacedVertexData(const KRNodes& nodes, const KRVizDataIFS& ifs)
{
    static const zvl::Array<unsigned int> kNoIndices;
    if (m_trianglesVertexArray.notNull())
    {
        const zvl::Array<unsigned int>* pOrig = ifs.trianglesVertexOrigIndices.p();
        ZVL_ASSERT(pOrig && pOrig->size() == m_trianglesVertexArray->size());
        undisplacedTrianglesVertexArray = KRVizPositionsOfNodes(nodes, pOrig ? *pOrig : kNoIndices);
    }
    if (linesVertexArray.notNull())
    {
        const zvl::Array<unsigned int>* pOrig = ifs.linesVertexOrigIndices.p();
        ZVL_ASSERT(pOrig && pOrig->size() == linesVertexArray->size());
        undisplacedLinesVertexArray = KRVizPositionsOfNodes(nodes, pOrig ? *pOrig : kNoIndices);
    }
    if (pointsVertexArray.notNull())
    {
        const zvl::Array<unsigned int>* pOrig = ifs.pointsVertexOrigIndices.p();
        ZVL_ASSERT(pOrig && pOrig->size() == pointsVertexArray->size());
        undisplacedPointsVertexArray = KRVizPositionsOfNodes(nodes, pOrig ? *pOrig : kNoIndices);
    }
}

// Both objects refer to the same arrays afterwards, so a change made inside one array shows in
// both, while setting a new array on one leaves the other alone. The box is taken along because it
// is otherwise fitted only in setTrianglesVertexArray. Line and point arrays stay untouched.
void KRVizDataVertices::reuseTriangleDataFrom(const KRVizDataVertices* other)
{
    ZVL_ASSERT_RETURN(other, );
    m_trianglesVertexArray = other->m_trianglesVertexArray;
    trianglesVertexNormals = other->trianglesVertexNormals;
    m_trianglesBoundingBox = other->m_trianglesBoundingBox;
    undisplacedTrianglesVertexArray = other->undisplacedTrianglesVertexArray;
    undisplacedTrianglesNormalArray = other->undisplacedTrianglesNormalArray;
}
