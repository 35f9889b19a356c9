/*
 * Holds registered geometry in two shapes. Combined groups gather many parts of one look in
 * parallel vectors, which are read together by position when the group is merged. Split-only
 * entries describe a single part whose arrays stay its own. Both carry the look key and one
 * frame-set part index, and both are reference counted, so the optimizer's maps can hold them by
 * smart pointer.
 */
#pragma once

// What the part optimizer keeps between registration and optimization:
// one group per look (every part's arrays and transform, by reference, in
// registration order) and one entry per split-only part. Nothing is copied
// until the optimization runs.

#include "Foundation/KROBaseAPI.h"
#include "DisplayModel/KROZvlPartOptimizerIdent.h"
#include "zvlArray.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlTransform.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <vector>

class KRZvlCombinedLines : public zvl::Object
{
public:
    KRZvlCombinedLines(KRZvlLineIdent ident, int iFrameSetPartIndex);
    ~KRZvlCombinedLines() override;

    // Parts added to one group must share its key; this is not checked here, so the caller has to
    // look the group up by that key first.
    void AddLinesPart(zvl::Array<zvl::Vector3<float>> const* pVertices, zvl::Array<unsigned int> const* pIndices,
                      zvl::Array<zvl::Vector2<float>> const* pTextureCoords, zvl::Transform const* pTransform);

    const KRZvlLineIdent& GetIdentifier() const { return m_identifier; }
    int GetFrameSetPartIndex() const { return m_iFrameSetPartIndex; }

    // Element i of each of these vectors belongs to the i-th part added. They are public for the
    // merge to read; append through AddLinesPart so that their lengths stay equal.
    std::vector<zvl::cref<zvl::Array<zvl::Vector3<float>>>> m_vertexArrays;
    std::vector<zvl::cref<zvl::Array<unsigned int>>> m_indexArrays;
    std::vector<zvl::cref<zvl::Array<zvl::Vector2<float>>>> m_textureCoordArrays;
    std::vector<zvl::cref<zvl::Transform>> m_transforms;

private:
    KRZvlLineIdent m_identifier;
    // One index stands for the whole group, however many parts are added later, since it is set at
    // construction and has no setter.
    int m_iFrameSetPartIndex;
};

class KRZvlCombinedTriangles : public zvl::Object
{
public:
    KRZvlCombinedTriangles(KRZvlTriangleIdent ident, int iFrameSetPartIndex);
    ~KRZvlCombinedTriangles() override;

    void AddTrianglesPart(zvl::Array<zvl::Vector3<float>> const* pVertices, zvl::Array<unsigned int> const* pIndices,
                          zvl::Array<zvl::Vector3<float>> const* pNormals,
                          zvl::Array<zvl::Vector2<float>> const* pTextureCoords, zvl::Transform const* pTransform);

    const KRZvlTriangleIdent& GetIdentifier() const { return m_identifier; }
    int GetFrameSetPartIndex() const { return m_iFrameSetPartIndex; }

    std::vector<zvl::cref<zvl::Array<zvl::Vector3<float>>>> m_vertexArrays;
    // An entry is null for a part registered without normals, so test it before reading.
    std::vector<zvl::cref<zvl::Array<zvl::Vector3<float>>>> m_normalArrays;
    std::vector<zvl::cref<zvl::Array<unsigned int>>> m_indexArrays;
    std::vector<zvl::cref<zvl::Array<zvl::Vector2<float>>>> m_textureCoordArrays;
    std::vector<zvl::cref<zvl::Transform>> m_transforms;

private:
    KRZvlTriangleIdent m_identifier;
    int m_iFrameSetPartIndex;
};

// The constructor sets only the key and index; the arrays and the transform are public and have to
// be assigned afterwards by whoever creates the entry.
class KRZvlSplitOnlyTriangleData : public KRRefCountClass
{
public:
    KRZvlSplitOnlyTriangleData(KRZvlTriangleIdent ident, int iFrameSetPartIndex);
    ~KRZvlSplitOnlyTriangleData() override;

    KRZvlTriangleIdent m_identifier;
    int m_iFrameSetPartIndex;
    zvl::cref<zvl::Array<zvl::Vector3<float>>> m_vertices;
    zvl::cref<zvl::Array<zvl::Vector3<float>>> m_normals;
    zvl::cref<zvl::Array<unsigned int>> m_indices;
    zvl::cref<zvl::Array<zvl::Vector2<float>>> m_textureCoords;
    // Held as a non-const reference, unlike the group transforms: it is not baked into the
    // vertices but handed on to the output parts.
    zvl::ref<zvl::Transform> m_transform;
};

class KRZvlSplitOnlyLineData : public KRRefCountClass
{
public:
    KRZvlSplitOnlyLineData(KRZvlLineIdent ident, int iFrameSetPartIndex);
    ~KRZvlSplitOnlyLineData() override;

    KRZvlLineIdent m_identifier;
    int m_iFrameSetPartIndex;
    zvl::cref<zvl::Array<zvl::Vector3<float>>> m_vertices;
    zvl::cref<zvl::Array<unsigned int>> m_indices;
    zvl::cref<zvl::Array<zvl::Vector2<float>>> m_textureCoords;
    zvl::ref<zvl::Transform> m_transform;
};
