/*
 * Fills the look groups and split-only entries with which the optimizer works. Registering a part
 * with a group appends one element to every one of its vectors, so the same position across them
 * describes one part. The arrays and transforms are held by reference, so a change made to one of
 * them before the optimization runs reaches the merged drawable. The constructors take just the
 * key and a frame-set part index.
 */
#include "DisplayModel/KROZvlPartOptimizerGroups.h"

KRZvlCombinedLines::KRZvlCombinedLines(KRZvlLineIdent ident, int iFrameSetPartIndex)
    : m_identifier(ident), m_iFrameSetPartIndex(iFrameSetPartIndex)
{
}

KRZvlCombinedLines::~KRZvlCombinedLines() = default;

void KRZvlCombinedLines::AddLinesPart(zvl::Array<zvl::Vector3<float>> const* pVertices,
                                      zvl::Array<unsigned int> const* pIndices,
                                      zvl::Array<zvl::Vector2<float>> const* pTextureCoords,
                                      zvl::Transform const* pTransform)
{
    // A missing texture coordinate array or transform is still appended, as a null entry. Skipping
    // it would shift the later parts and pair their vertices with another part's data.
    m_vertexArrays.emplace_back(pVertices);
    m_indexArrays.emplace_back(pIndices);
    m_textureCoordArrays.emplace_back(pTextureCoords);
    m_transforms.emplace_back(pTransform);
}

KRZvlCombinedTriangles::KRZvlCombinedTriangles(KRZvlTriangleIdent ident, int iFrameSetPartIndex)
    : m_identifier(ident), m_iFrameSetPartIndex(iFrameSetPartIndex)
{
}

KRZvlCombinedTriangles::~KRZvlCombinedTriangles() = default;

void KRZvlCombinedTriangles::AddTrianglesPart(zvl::Array<zvl::Vector3<float>> const* pVertices,
                                              zvl::Array<unsigned int> const* pIndices,
                                              zvl::Array<zvl::Vector3<float>> const* pNormals,
                                              zvl::Array<zvl::Vector2<float>> const* pTextureCoords,
                                              zvl::Transform const* pTransform)
{
    m_vertexArrays.emplace_back(pVertices);
    m_indexArrays.emplace_back(pIndices);
    // Normals may be null as well and keep their slot like the other optional inputs.
    m_normalArrays.emplace_back(pNormals);
    m_textureCoordArrays.emplace_back(pTextureCoords);
    m_transforms.emplace_back(pTransform);
}

KRZvlSplitOnlyTriangleData::KRZvlSplitOnlyTriangleData(KRZvlTriangleIdent ident, int iFrameSetPartIndex)
    : m_identifier(ident), m_iFrameSetPartIndex(iFrameSetPartIndex)
{
}

KRZvlSplitOnlyTriangleData::~KRZvlSplitOnlyTriangleData() = default;

KRZvlSplitOnlyLineData::KRZvlSplitOnlyLineData(KRZvlLineIdent ident, int iFrameSetPartIndex)
    : m_identifier(ident), m_iFrameSetPartIndex(iFrameSetPartIndex)
{
}

KRZvlSplitOnlyLineData::~KRZvlSplitOnlyLineData() = default;
