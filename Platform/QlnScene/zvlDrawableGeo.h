#pragma once

// A drawable of vertex arrays and the primitive sets that draw them. The
// stand-in holds the arrays and sets only; drawing is the scene library's.
// Arrays are shared, not copied: whoever made them may keep changing them.

#include "zvlArray.h"
#include "zvlObject.h"
#include "zvlRef.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <cstddef>
#include <vector>

namespace zvl {

class PrimitiveSet;

class DrawableGeo : public Object
{
public:
    DrawableGeo();
    ~DrawableGeo() override;

    void setVertexArray(Array<Vec3f>* vertices) { m_vertices = vertices; }
    void setNormalArray(Array<Vec3f>* normals) { m_normals = normals; }
    void setTextureCoordArray(Array<Vec2f>* textureCoords) { m_textureCoords = textureCoords; }
    const ref<Array<Vec3f>>& vertexArray() const { return m_vertices; }
    const ref<Array<Vec3f>>& normalArray() const { return m_normals; }
    const ref<Array<Vec2f>>& textureCoordArray() const { return m_textureCoords; }

    // How the drawable is sent to the GPU.
    enum RenderMode
    {
        VERTEX_ARRAY = 0,
        BUFFER_OBJECT = 1
    };
    void setRenderMode(RenderMode mode) { m_renderMode = mode; }
    RenderMode renderMode() const { return m_renderMode; }

    void addPrimitiveSet(PrimitiveSet* primitiveSet);
    void removeAllPrimitiveSets();
    size_t primitiveSetCount() const { return m_primitiveSets.size(); }
    // An index past the last set is reported and gives null.
    PrimitiveSet* primitiveSet(size_t index);
    const PrimitiveSet* primitiveSet(size_t index) const;

    size_t vertexCount() const { return m_vertices.notNull() ? m_vertices->size() : 0; }
    // Over all sets: each triangle, line segment or point is one face.
    size_t faceCount() const;
    size_t triangleCount() const;

    // One normal per vertex: the normalized sum of the normals of the
    // triangles (of every set, fans and strips too) that use it, weighted
    // by their areas. Unused vertices, and corners that name no vertex,
    // add nothing; a vertex of no triangle gets a zero normal.
    void computeNormals();

private:
    RenderMode m_renderMode = VERTEX_ARRAY;
    ref<Array<Vec3f>> m_vertices;
    ref<Array<Vec3f>> m_normals;
    ref<Array<Vec2f>> m_textureCoords;
    std::vector<ref<PrimitiveSet>> m_primitiveSets;
};

} // namespace zvl
