#pragma once

// A drawable of vertex arrays and the primitive sets that draw them.
// Arrays are shared, not copied: whoever made them may keep changing them
// (and then calls recomputeBoundingBox()). Positions go to vertex
// attribute 0, from the array in memory or, in buffer-object mode once
// uploaded, from a buffer object. A pick ray tests every face, or, when a
// face index hangs on the drawable, only the faces the index names.

#include "zvlArray.h"
#include "zvlBufferObjectManaged.h"
#include "zvlDrawable.h"
#include "zvlDrawableGeoFaceIndex.h"
#include "zvlMatrix4.h"
#include "zvlRef.h"
#include "zvlVector2.h"
#include "zvlVector3.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zvl {

class PrimitiveSet;
class VertexAttributeImpl;

class DrawableGeo : public Drawable
{
public:
    DrawableGeo();
    ~DrawableGeo() override;

    // Also takes the bounding box from the new vertices.
    void setVertexArray(Array<Vec3f>* vertices);
    // With a box its maker already knows: spares a pass over millions of
    // vertices.
    void setVertexArray(Array<Vec3f>* vertices, const BoundingBox& boundingBox);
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

    // Extra per-vertex arrays a shader reads by name ("a_undispVertex"); a
    // name holds one array, null removes it.
    void setVertexAttribute(const std::string& name, Array<Vec3f>* values);
    // Null when the drawable has no attribute of that name.
    Array<Vec3f>* vertexAttribute(const std::string& name) const;
    size_t vertexAttributeCount() const { return m_vertexAttributes.size(); }
    // Generic attributes of float components, kept in the order first set;
    // an attribute replaces the one of its name in its place.
    void setVertexAttribute(VertexAttributeImpl* attribute);
    // Null when the drawable has no generic attribute of that name.
    const VertexAttributeImpl* genericVertexAttribute(const std::string& name) const;
    size_t genericVertexAttributeCount() const { return m_genericAttributes.size(); }
    const VertexAttributeImpl* genericVertexAttribute(size_t index) const;

    void addPrimitiveSet(PrimitiveSet* primitiveSet);
    void removeAllPrimitiveSets();
    size_t primitiveSetCount() const { return m_primitiveSets.size(); }
    // An index past the last set is reported and gives null. A set handed
    // out to be changed drops the face index.
    PrimitiveSet* primitiveSet(size_t index);
    const PrimitiveSet* primitiveSet(size_t index) const;

    size_t vertexCount() const override { return m_vertices.notNull() ? m_vertices->size() : 0; }
    // Over all sets: each triangle, line segment or point is one face.
    size_t faceCount() const override;
    size_t triangleCount() const override;

    BoundingBox boundingBox() const override { return m_boundingBox; }
    // A box other than the vertices' own (vertices a shader moves).
    void setBoundingBox(const BoundingBox& boundingBox)
    {
        m_boundingBox = boundingBox;
        m_faceIndex = nullptr;
    }
    // The box of the vertex array as it is now (empty without vertices).
    void recomputeBoundingBox();

    void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState) override;
    // Immediate mode: each set between glBegin and glEnd, with normals
    // when the drawable has them.
    void renderNonShader(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    // In buffer-object mode, uploads the vertices and every set's indices.
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override;
    void releaseBufferObjectsGPU() override;

    // The nearest hit of the ray with the faces: triangles of every kind,
    // line segments and points within the ray's pick tolerance, the
    // vertices moved by vertexTransform when one is given. The ray
    // parameter of the hit goes to *rayParameter and the face, numbered as
    // faceCount() counts, to *faceIndex; the earliest face wins among
    // equally near ones. Corners that name no vertex are skipped.
    bool rayIntersect(const Ray& ray, const Mat4d* vertexTransform, double* rayParameter, size_t* faceIndex) const;
    // The hit point in the drawable's own coordinates.
    bool rayIntersect(const Ray& ray, Vec3d* intersectionPoint) const;
    // The hit point, the unit normal of the face hit (a triangle's plane
    // normal; zero for a segment or point) and the face, numbered as
    // faceCount() counts. Each output may be null.
    bool rayIntersect(const Ray& ray, Vec3d* intersectionPoint, Vec3d* intersectionNormal, size_t* faceIndex) const;
    // Every hit, in face order: hit point, unit normal (zero for a segment
    // or point), face and distance from the ray origin, one entry per face
    // met. Each list (may be null) is emptied first.
    bool rayIntersectAllHits(const Ray& ray, std::vector<Vec3d>* intersectionPoints,
                             std::vector<Vec3d>* intersectionNormals, std::vector<size_t>* faceIndices,
                             std::vector<double>* distances) const;
    // The detail is a HitDetailDrawableGeo naming the face.
    bool rayIntersectCreateDetail(const Ray& ray, Vec3d* intersectionPoint, ref<HitDetail>* hitDetail) const override;

    // The search structure the picks without a vertex transform use (null:
    // none, every face is tested). It is a cache of the geometry as it is:
    // set on a const drawable, and dropped by every call that changes the
    // vertices, the sets or the box.
    void setFaceIndex(const DrawableGeoFaceIndex* faceIndex) const { m_faceIndex = faceIndex; }
    const DrawableGeoFaceIndex* faceIndex() const { return m_faceIndex.p(); }

    // One normal per vertex: the normalized sum of the normals of the
    // triangles (of every set, fans and strips too) that use it, weighted
    // by their areas. Unused vertices, and corners that name no vertex,
    // add nothing; a vertex of no triangle gets a zero normal.
    void computeNormals();

    // Replaces each 32-bit indexed set (PrimitiveSetIndexedUInt) by a 16-bit
    // one with the same indices, and each 32-bit scoped set by a 16-bit
    // scoped set with the same indices and scope, when every vertex can be
    // named in 16 bits; otherwise leaves the sets as they are. True when
    // converted.
    bool convertFromUIntToUShort();

private:
    RenderMode m_renderMode = VERTEX_ARRAY;
    BoundingBox m_boundingBox;
    ref<BufferObjectManaged> m_vertexBuffer;
    ref<Array<Vec3f>> m_vertices;
    ref<Array<Vec3f>> m_normals;
    ref<Array<Vec2f>> m_textureCoords;
    std::vector<ref<PrimitiveSet>> m_primitiveSets;
    std::vector<std::pair<std::string, ref<Array<Vec3f>>>> m_vertexAttributes;
    std::vector<ref<VertexAttributeImpl>> m_genericAttributes;
    mutable ref<const DrawableGeoFaceIndex> m_faceIndex;
};

// The corners of a drawable's faces, numbered as faceCount() counts, read
// through its sets as they are when this is made (index arrays of triangle
// lists in place, every other kind through the set). Corners are not checked
// against the vertices: that is the reader's part.
class DrawableGeoFaceCorners
{
public:
    explicit DrawableGeoFaceCorners(const DrawableGeo& geo);

    size_t faceCount() const { return m_faceCount; }
    // The corner count of the face (1 point, 2 segment, 3 triangle) with the
    // corners in c; 0 past the last face.
    int corners(size_t face, unsigned int c[3]) const;

    // The sets in face order: set s holds faces [setFirstFace(s),
    // setFirstFace(s) + setFaceCount(s)); a triangle list read in place
    // gives its indices, three a face, 32-bit or 16-bit (null for other
    // sets), for a reader that walks many faces without a call per face.
    size_t setCount() const { return m_sets.size(); }
    size_t setFirstFace(size_t s) const { return m_sets[s].faceBase; }
    size_t setFaceCount(size_t s) const { return m_sets[s].faceCount; }
    const unsigned int* setTriangleIndices(size_t s) const { return m_sets[s].uintIndices; }
    const unsigned short* setTriangleShortIndices(size_t s) const { return m_sets[s].ushortIndices; }

private:
    struct Set
    {
        const PrimitiveSet* set;
        size_t faceBase;
        size_t faceCount;
        int primitiveType;
        const unsigned int* uintIndices;
        const unsigned short* ushortIndices;
    };
    std::vector<Set> m_sets;
    size_t m_faceCount = 0;
    // The set of the last face asked for: faces come in runs of one set.
    mutable size_t m_lastSet = 0;
};

} // namespace zvl
