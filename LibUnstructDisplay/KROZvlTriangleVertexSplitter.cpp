// The engine's front end of the shared split: the triangle indices are
// copied once into the output and renumbered to the nodes they use, whose
// positions alone are taken in single precision, into the split's own
// store; the split then runs as the framework's does. A part's outer
// surface touches a few percent of its nodes, so the split's records per
// vertex are those of the surface, not of the model.

#include "KROZvlTriangleVertexSplitter.h"

#include "Foundation/KRONodes.h"
#include "Foundation/KROZvlConvertApi.h"
#include "zvlAssert.h"

KRZvlTriangleVertexSplitter::KRZvlTriangleVertexSplitter(double creaseAngle,
                                                         zvl::Array<unsigned int> const& triangleIndices,
                                                         KRNodes const* pNodes,
                                                         std::vector<zvl::Vec3f>* pTriangleNormals)
    : m_origTriangleIndices(triangleIndices),
      m_pNodes(pNodes),
      m_pTriangleNormals(pTriangleNormals),
      m_split(creaseAngle)
{
}

KRZvlTriangleVertexSplitter::~KRZvlTriangleVertexSplitter() = default;

zvl::ref<zvl::Array<unsigned int>> KRZvlTriangleVertexSplitter::triangleIndices()
{
    if (!m_split.isComputed())
        splitVertices();
    return m_split.triangleIndices();
}

zvl::ref<zvl::Array<zvl::Vec3f>> KRZvlTriangleVertexSplitter::vertexArray()
{
    if (!m_split.isComputed())
        splitVertices();
    return m_split.vertexArray();
}

zvl::ref<zvl::Array<unsigned int>> KRZvlTriangleVertexSplitter::perVertexOriginalIndices()
{
    if (!m_split.isComputed())
        splitVertices();
    return m_split.perVertexOriginalIndices();
}

zvl::ref<zvl::Array<zvl::Vec3f>> KRZvlTriangleVertexSplitter::vertexNormals()
{
    if (!m_split.isComputed())
        splitVertices();
    return m_split.vertexNormals();
}

void KRZvlTriangleVertexSplitter::splitVertices()
{
    zvl::ref<zvl::Array<unsigned int>> corners = new zvl::Array<unsigned int>(m_origTriangleIndices);
    ZVL_ASSERT(m_pNodes || corners->empty());

    const int iNumNodes = m_pNodes ? m_pNodes->GetNumNodes() : 0;
    const size_t numNodes = iNumNodes > 0 ? static_cast<size_t>(iNumNodes) : 0;
    std::vector<zvl::Vec3f>& positions = m_split.positionStore();
    KRVector const* pNodes = m_pNodes ? m_pNodes->GetNodePtr() : nullptr;
    if (!corners->empty() && pNodes)
    {
        positions.resize(m_split.compactCorners(*corners, numNodes));
        for (size_t k = 0; k < positions.size(); ++k)
            positions[k] = KRZvlConvertApi::toVec3f(pNodes[m_split.inputVertex(k)]);
    }
    m_split.split(corners, positions.data(), positions.size(), m_pTriangleNormals);
}
