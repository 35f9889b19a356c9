#pragma once

// A field of vectors drawn as 3D glyphs: one glyph mesh (16-bit triangle
// indices, built by ArrowGenerator or any other maker) drawn once per vector
// at the vector's origin, turned onto the vector and scaled by its length
// (VectorGlyphPlacement), in a single colour or a colour per vector.
// Origins may be animated: undisplaced origins and a uniform whose first
// value f draw each glyph at U + (P - U) f. The web export packs origins,
// vectors and colours straight from the arrays, which are shared, not
// copied, as with DrawableGeo.

#include "zvlArray.h"
#include "zvlBoundingBox.h"
#include "zvlColor3.h"
#include "zvlDrawable.h"
#include "zvlRef.h"
#include "zvlVector3.h"

#include <cstddef>
#include <string>

namespace zvl {

class DrawableGeo;
class UniformFloat;

class DrawableVectors : public Drawable
{
public:
    DrawableVectors();
    // The names of the uniforms that carry a glyph's placement matrix and
    // its colour to the shader.
    DrawableVectors(const char* vectorMatrixUniformName, const char* colorUniformName);
    ~DrawableVectors() override;

    // Vector k starts at origin k. Both arrays non-empty and equally long
    // (asserted: other arrays are refused and the old ones kept).
    void setVectors(Array<Vec3f>* vertices, Array<Vec3f>* vectors);
    const ref<Array<Vec3f>>& vertexArray() const { return m_vertices; }
    const ref<Array<Vec3f>>& vectorArray() const { return m_vectors; }
    size_t vectorCount() const { return m_vertices.notNull() ? m_vertices->size() : 0; }

    void setSingleColor(const Color3f& color) { m_singleColor = color; }
    const Color3f& singleColor() const { return m_singleColor; }
    // One colour per vector; null draws all in the single colour. An array
    // of another length draws in the single colour too.
    void setColors(Array<Color3f>* colors) { m_colors = colors; }
    const ref<Array<Color3f>>& colorArray() const { return m_colors; }

    // Origins without displacement and the uniform whose first value
    // scales the displacement.
    void setUndisplacedVertices(Array<Vec3f>* undisplacedVertices, UniformFloat* displacementFactorUniform);
    const ref<Array<Vec3f>>& undisplacedVertexArray() const { return m_undisplacedVertices; }
    const UniformFloat* displacementFactorUniform() const { return m_displacementFactorUniform.p(); }

    // The glyph in its unit frame along +Z: three indices per triangle
    // into the vertices (copied). A triangle naming no vertex refuses the
    // whole glyph (asserted); the drawable then has none.
    void setGlyph(const Array<unsigned short>& triangles, const Array<Vec3f>& vertices);
    const DrawableGeo* glyph() const { return m_glyph.p(); }
    // What kind of glyph it is (0 arrow, 1 symmetric, 2 reverse symmetric),
    // for readers that draw vectors their own way.
    void setVectorTypeHint(int hint) { m_vectorTypeHint = hint; }
    int vectorTypeHint() const { return m_vectorTypeHint; }

    const std::string& vectorMatrixUniformName() const { return m_vectorMatrixUniformName; }
    const std::string& colorUniformName() const { return m_colorUniformName; }

    // The glyph matrix of vector i, 16 floats column by column.
    void vectorMatrix(size_t vectorIndex, float matrix[16]) const;

    void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState) override;
    void renderNonShader(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override;
    void releaseBufferObjectsGPU() override;

    // The glyph's counts times the vector count; 0 without a glyph.
    size_t vertexCount() const override;
    size_t triangleCount() const override;
    size_t faceCount() const override;
    // The box of the origins; the glyphs' extent is not in it.
    BoundingBox boundingBox() const override;
    // The nearest vector glyph hit; the detail is a HitDetailDrawableVectors.
    // Equal distances keep the earlier vector.
    bool rayIntersectCreateDetail(const Ray& ray, Vec3d* intersectionPoint, ref<HitDetail>* hitDetail) const override;

private:
    const Color3f* vectorColor(size_t vectorIndex) const;

    std::string m_vectorMatrixUniformName;
    std::string m_colorUniformName;
    ref<Array<Vec3f>> m_vertices;
    ref<Array<Vec3f>> m_vectors;
    ref<Array<Color3f>> m_colors;
    ref<Array<Vec3f>> m_undisplacedVertices;
    ref<UniformFloat> m_displacementFactorUniform;
    Color3f m_singleColor;
    ref<DrawableGeo> m_glyph;
    BoundingBox m_glyphBoundingBox;
    int m_vectorTypeHint;
};

} // namespace zvl
