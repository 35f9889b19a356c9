#pragma once

// A field of vectors (one per origin point) drawn as 3D glyphs: arrows,
// symmetric double-headed arrows or reverse (inward-pointing) ones. One
// glyph geometry is built in a unit frame along +Z; each vector draws it
// through its own 4x4 matrix, which turns +Z onto the vector, scales by the
// vector's length and moves it to the origin. Colours are one for all or
// one per vector. It draws with a shader program (a matrix and a colour
// uniform per vector) or the fixed-function pipeline, keeps its glyph in
// two buffer objects, and can be picked with a ray.

#include "zvlArray.h"
#include "zvlBoundingBox.h"
#include "zvlColor3.h"
#include "zvlDrawable.h"
#include "zvlRef.h"
#include "zvlVector3.h"

#include <cstddef>
#include <string>

namespace zvl {

class BufferObjectManaged;
class DrawableGeo;
class PrimitiveSetIndexedUShort;
class UniformFloat;

class DrawableVectorsSimple : public Drawable
{
public:
    enum VectorType : int
    {
        VECTOR_ARROW = 0,
        VECTOR_SYMMETRIC_ARROW = 1,
        VECTOR_REVERSE_SYMMETRIC_ARROW = 2
    };

    DrawableVectorsSimple();
    // The names of the mat4 uniform of each vector's matrix and of the
    // vec3 uniform of its colour.
    DrawableVectorsSimple(const std::string& matrixUniformName, const std::string& colorUniformName);
    ~DrawableVectorsSimple() override;

    // Shares both arrays (same length, not empty); the bounding box grows
    // by the origins (a second call keeps the first origins in it).
    void setVectors(Array<Vec3f>* vertexArray, Array<Vec3f>* vectorArray);
    // One colour per vector, or null for the single colour.
    void setColors(Array<Color3f>* colorArray);
    // Origins without displacement and the uniform whose first value
    // scales the displacement: origins are then U + (P - U) f.
    void setUndisplacedVertices(Array<Vec3f>* undisplacedVertexArray, UniformFloat* displacementFactorUniform);

    void setSingleColor(const Color3f& color) { m_singleColor = color; }
    const Color3f& singleColor() const { return m_singleColor; }
    // Head sizes and the vector type take effect at the next generate().
    void setHeadRelativeLength(float length) { m_headRelativeLength = length; }
    void setHeadRelativeRadius(float radius) { m_headRelativeRadius = radius; }
    void setLineWidth(float lineWidth) { m_lineWidth = lineWidth; }
    void setVectorType(VectorType vectorType) { m_vectorType = vectorType; }
    VectorType vectorType() const { return m_vectorType; }
    void setIntersectable(bool intersectable) { m_intersectable = intersectable; }
    bool intersectable() const { return m_intersectable; }

    const Array<Vec3f>* vertexArray() const { return m_vertexArray.p(); }
    const Array<Vec3f>* vectorArray() const { return m_vectorArray.p(); }
    const Array<Color3f>* colorArray() const { return m_colorArray.p(); }
    size_t vectorCount() const;
    // The glyph geometry: primitive set 0 the head triangles, 1 the shaft
    // lines. Null before generate().
    const DrawableGeo* vectorGlyph() const { return m_vectorGlyph.p(); }

    // Builds the glyph of the vector type (an unknown type builds the arrow).
    void generate();

    void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState) override;
    void renderNonShader(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override;
    void releaseBufferObjectsGPU() override;

    // The glyph's counts times the vector count; 0 before generate().
    size_t vertexCount() const override;
    size_t triangleCount() const override;
    size_t faceCount() const override;
    // The box of the origins; the glyphs' extent is not in it.
    BoundingBox boundingBox() const override { return m_boundingBox; }
    // The nearest vector hit, when the drawable is intersectable; the
    // detail is a HitDetailDrawableVectors. Equal distances keep the
    // earlier vector.
    bool rayIntersectCreateDetail(const Ray& ray, Vec3d* intersectionPoint, ref<HitDetail>* hitDetail) const override;

    // The matrix of vector i, 16 floats column by column.
    virtual void vectorMatrix(size_t vectorIndex, float matrix[16]) const;
    // Fills the cached matrices of every vector.
    void updateVectorMatrices();

private:
    void generateArrow();
    void generateSymmetricArrow();
    void generateReverseSymmetricArrow();
    void setGlyph(const Vec3f* vertices, size_t vertexCount, const unsigned short* triangles, size_t triangleIndexCount,
                  const unsigned short* lines, size_t lineIndexCount);

    std::string m_matrixUniformName;
    std::string m_colorUniformName;
    Color3f m_singleColor;
    ref<Array<Vec3f>> m_vertexArray;
    ref<Array<Vec3f>> m_vectorArray;
    ref<Array<float>> m_vectorMatArray;
    float m_headRelativeLength;
    float m_headRelativeRadius;
    float m_lineWidth;
    VectorType m_vectorType;
    ref<Array<Vec3f>> m_undisplacedVertexArray;
    ref<UniformFloat> m_displacementFactorUniform;
    ref<Array<Color3f>> m_colorArray;
    ref<DrawableGeo> m_vectorGlyph;
    ref<PrimitiveSetIndexedUShort> m_linePrimitiveSet;
    ref<PrimitiveSetIndexedUShort> m_trianglePrimitiveSet;
    BoundingBox m_glyphBoundingBox;
    BoundingBox m_boundingBox;
    bool m_intersectable;
    bool m_useBufferObjects;
    ref<BufferObjectManaged> m_vertexBuffer;
    ref<BufferObjectManaged> m_indexBuffer;
    ref<Array<unsigned short>> m_combinedIndices;
};

} // namespace zvl
