// The framework's front end of the shared split: framework arrays are read in
// place (indices copied once into the output, positions lent as they are),
// other value arrays once through the interface for the vertices the
// triangles use, so the split itself makes no virtual call.

#include "zvlTriangleVertexSplitter.h"

namespace zvl {

TriangleVertexSplitter::TriangleVertexSplitter(double creaseAngle, const ValueArray<unsigned int>& triangleIndices,
                                               const ValueArray<Vec3f>& vertexArray)
    : m_origTriangleIndices(triangleIndices), m_origVertexArray(vertexArray), m_split(creaseAngle)
{
}

TriangleVertexSplitter::~TriangleVertexSplitter() = default;

ref<Array<unsigned int>> TriangleVertexSplitter::triangleIndices()
{
    if (!m_split.isComputed())
        splitVertices();
    return m_split.triangleIndices();
}

ref<Array<Vec3f>> TriangleVertexSplitter::vertexArray()
{
    if (!m_split.isComputed())
        splitVertices();
    return m_split.vertexArray();
}

ref<Array<unsigned int>> TriangleVertexSplitter::perVertexOriginalIndices()
{
    if (!m_split.isComputed())
        splitVertices();
    return m_split.perVertexOriginalIndices();
}

ref<Array<Vec3f>> TriangleVertexSplitter::vertexNormals()
{
    if (!m_split.isComputed())
        splitVertices();
    return m_split.vertexNormals();
}

void TriangleVertexSplitter::splitVertices()
{
    const size_t numIndices = m_origTriangleIndices.size();
    ref<Array<unsigned int>> corners;
    if (const Array<unsigned int>* inArray = dynamic_cast<const Array<unsigned int>*>(&m_origTriangleIndices))
    {
        corners = new Array<unsigned int>(*inArray);
    }
    else
    {
        corners = new Array<unsigned int>(numIndices);
        unsigned int* copy = corners->ptr();
        for (size_t i = 0; i < numIndices; ++i)
            copy[i] = m_origTriangleIndices.val(i);
    }

    const size_t numVertices = m_origVertexArray.size();
    const Vec3f* positions = nullptr;
    if (const Array<Vec3f>* inVertices = dynamic_cast<const Array<Vec3f>*>(&m_origVertexArray))
    {
        positions = inVertices->ptr();
    }
    else if (numIndices > 0)
    {
        // Only the vertices the triangles use are copied.
        std::vector<Vec3f>& store = m_split.positionStore();
        store.resize(m_split.compactCorners(*corners, numVertices));
        for (size_t k = 0; k < store.size(); ++k)
            store[k] = m_origVertexArray.val(m_split.inputVertex(k));
        m_split.split(corners, store.data(), store.size(), nullptr);
        return;
    }
    m_split.split(corners, positions, numVertices, nullptr);
}

} // namespace zvl
