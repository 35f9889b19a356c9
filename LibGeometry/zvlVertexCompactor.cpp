// The compaction itself is the scene library's (one flat renumbering table,
// no container per vertex); this class computes it lazily once and gathers
// the kept positions, reading a framework position array in place.

#include "zvlVertexCompactor.h"

#include "zvlAssert.h"
#include "zvlGeometryUtils.h"

#include <algorithm>
#include <limits>

namespace zvl {

VertexCompactor::VertexCompactor(const ValueArray<unsigned int>& indices, const ValueArray<Vec3f>& vertexArray)
    : m_origIndices(indices), m_origVertexArray(vertexArray)
{
}

VertexCompactor::~VertexCompactor() = default;

ref<Array<unsigned int>> VertexCompactor::indices()
{
    if (m_newIndices.isNull())
        computeCompactedIndices();
    ZVL_ASSERT(m_newIndices.notNull());
    return m_newIndices;
}

ref<Array<unsigned int>> VertexCompactor::perVertexOriginalIndices()
{
    if (m_newToOldVertexIndexMapping.isNull())
        computeCompactedIndices();
    ZVL_ASSERT(m_newToOldVertexIndexMapping.notNull());
    return m_newToOldVertexIndexMapping;
}

ref<Array<Vec3f>> VertexCompactor::vertexArray()
{
    if (m_newIndices.isNull())
        computeCompactedIndices();
    ZVL_ASSERT_RETURN(m_newToOldVertexIndexMapping.notNull(), new Array<Vec3f>());

    const size_t n = m_newToOldVertexIndexMapping->size();
    ref<Array<Vec3f>> positions = new Array<Vec3f>(n);
    if (n == 0)
        return positions;
    const unsigned int* mapping = m_newToOldVertexIndexMapping->ptr();
    Vec3f* out = positions->ptr();
    if (const Array<Vec3f>* inVertices = dynamic_cast<const Array<Vec3f>*>(&m_origVertexArray))
    {
        const Vec3f* in = inVertices->ptr();
        for (size_t i = 0; i < n; ++i)
            out[i] = in[mapping[i]];
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            out[i] = m_origVertexArray.val(mapping[i]);
    }
    return positions;
}

void VertexCompactor::computeCompactedIndices()
{
    m_newIndices = new Array<unsigned int>();
    m_newToOldVertexIndexMapping = new Array<unsigned int>();
    // Indices are 32-bit, so a longer vertex array has no vertex beyond the
    // 32-bit range that an index could name.
    const unsigned int numVertices = static_cast<unsigned int>(
        std::min<size_t>(m_origVertexArray.size(), std::numeric_limits<unsigned int>::max()));
    GeometryUtils::removeUnusedVertices(m_origIndices, m_newIndices.p(), m_newToOldVertexIndexMapping.p(),
                                        numVertices);
}

} // namespace zvl
