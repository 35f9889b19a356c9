/*
 * Draws one shared glyph mesh once for each vector, and picks against the same placements.
 * vectorMatrix() works out where glyph i goes from the origins, the vectors and the optional
 * animation inputs; both render paths and the ray test call it, so a picked glyph lies where it is
 * drawn. The counts multiply the glyph's own by the number of origins. setGlyph() must have
 * succeeded before anything is drawn or hit, and without origins the loops run zero times.
 */
#include "zvlDrawableVectors.h"

#include "zvlAssert.h"
#include "zvlDrawableGeo.h"
#include "zvlHitDetailDrawableVectors.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLError.h"
#include "zvlOpenGLFunctions.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"
#include "zvlShaderProgram.h"
#include "zvlUniformFloat.h"
#include "zvlVectorGlyphPlacement.h"

namespace zvl {

DrawableVectors::DrawableVectors() : m_vectorTypeHint(0) {}

DrawableVectors::DrawableVectors(const char* vectorMatrixUniformName, const char* colorUniformName)
    : m_vectorMatrixUniformName(vectorMatrixUniformName ? vectorMatrixUniformName : ""),
      m_colorUniformName(colorUniformName ? colorUniformName : ""), m_vectorTypeHint(0)
{
}

DrawableVectors::~DrawableVectors()
{
    // Inside a destructor the call resolves to this class's own version, which frees the buffers
    // of the glyph mesh.
    releaseBufferObjectsGPU();
}

void DrawableVectors::setVectors(Array<Vec3f>* vertices, Array<Vec3f>* vectors)
{
    ZVL_ASSERT_RETURN(vertices && vectors, );
    ZVL_ASSERT_RETURN(vertices->size() > 0 && vertices->size() == vectors->size(), );
    // The arrays are held by reference, so values changed in them later show up in the next draw
    // or pick without another call here.
    m_vertices = vertices;
    m_vectors = vectors;
}

void DrawableVectors::setUndisplacedVertices(Array<Vec3f>* undisplacedVertices, UniformFloat* displacementFactorUniform)
{
    m_undisplacedVertices = undisplacedVertices;
    m_displacementFactorUniform = displacementFactorUniform;
}

void DrawableVectors::setGlyph(const Array<unsigned short>& triangles, const Array<Vec3f>& vertices)
{
    // Has to come before m_glyph is cleared, since the release goes through the old glyph. Glyph
    // and box are then emptied before the checks, so refused input leaves no glyph instead of the
    // previous one.
    releaseBufferObjectsGPU();
    m_glyph = nullptr;
    m_glyphBoundingBox.reset();
    const size_t vertexCount = vertices.size();
    for (size_t i = 0; i < triangles.size(); ++i) ZVL_ASSERT_RETURN(triangles[i] < vertexCount, );
    ZVL_ASSERT_RETURN(triangles.size() % 3 == 0, );

    ref<PrimitiveSetIndexedUShort> set = new PrimitiveSetIndexedUShort(PT_TRIANGLES);
    set->setIndices(new Array<unsigned short>(triangles.ptr(), triangles.size()));
    m_glyph = new DrawableGeo;
    m_glyph->setVertexArray(new Array<Vec3f>(vertices.ptr(), vertexCount));
    m_glyph->addPrimitiveSet(set.p());
    m_glyph->computeNormals();
    // Kept so that picking can hand the box to the ray test for every vector without asking the
    // mesh again.
    m_glyphBoundingBox = m_glyph->boundingBox();
}

void DrawableVectors::vectorMatrix(size_t vectorIndex, float matrix[16]) const
{
    // Identity first, so the caller gets a usable matrix even when the index is refused below.
    // Elements 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix.
    for (int i = 0; i < 16; ++i) matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    ZVL_ASSERT_RETURN(vectorIndex < vectorCount() && vectorIndex < m_vectors->size(), );
    const Vec3f P = VectorGlyphPlacement::animatedOrigin(*m_vertices, m_undisplacedVertices.p(),
                                                         m_displacementFactorUniform.p(), vectorIndex);
    VectorGlyphPlacement::glyphMatrix(P, (*m_vectors)[vectorIndex], matrix);
}

const Color3f* DrawableVectors::vectorColor(size_t vectorIndex) const
{
    // The length is compared on each call because the colour array is shared and may be set before
    // or after the vectors. With 10 origins and 9 colours every glyph takes the single colour.
    if (m_colors.notNull() && m_colors->size() == vectorCount()) return &(*m_colors)[vectorIndex];
    return &m_singleColor;
}

void DrawableVectors::render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState)
{
    ZVL_ASSERT_RETURN(oglContext && oglContext->functions() && shaderProgram, );
    // glUniform calls write to the program in use, so the caller has to bind this one before
    // drawing.
    ZVL_ASSERT_RETURN(shaderProgram->isProgramUsed(oglContext), );
    if (m_glyph.isNull()) return;
    OpenGLFunctions* gl = oglContext->functions();
    const int matrixLocation = shaderProgram->uniformLocation(oglContext, m_vectorMatrixUniformName);
    const int colorLocation = shaderProgram->uniformLocation(oglContext, m_colorUniformName);
    ZVL_ASSERT(matrixLocation != -1);
    ZVL_ASSERT(colorLocation != -1);

    float matrix[16];
    const size_t count = vectorCount();
    for (size_t i = 0; i < count; ++i)
    {
        vectorMatrix(i, matrix);
        gl->glUniformMatrix4fv(matrixLocation, 1, GL_FALSE, matrix);
        gl->glUniform3fv(colorLocation, 1, vectorColor(i)->ptr());
        m_glyph->render(oglContext, shaderProgram, matrixState);
    }
    ZVL_CHECK_OGL(oglContext);
}

void DrawableVectors::renderNonShader(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    OpenGLFunctions* gl = oglContext ? oglContext->functions() : nullptr;
    OpenGLFunctionsFF* glff = gl ? gl->fixedFunction() : nullptr;
    ZVL_ASSERT_RETURN(glff, );
    if (m_glyph.isNull()) return;

    // The glyph matrix scales by the vector's length and would scale the normals too; GL_NORMALIZE
    // brings them back to unit length for lighting.
    gl->glEnable(GL_NORMALIZE);
    // Chosen before GL_COLOR_MATERIAL is enabled, because enabling it at once copies the current
    // colour into the selected material properties.
    glff->glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    gl->glEnable(GL_COLOR_MATERIAL);
    float matrix[16];
    const size_t count = vectorCount();
    for (size_t i = 0; i < count; ++i)
    {
        vectorMatrix(i, matrix);
        // Push and pop bracket each glyph so that its placement does not pile up on the next
        // one's.
        glff->glPushMatrix();
        glff->glMultMatrixf(matrix);
        glff->glColor3fv(vectorColor(i)->ptr());
        m_glyph->renderNonShader(oglContext, matrixState);
        glff->glPopMatrix();
    }
    gl->glDisable(GL_NORMALIZE);
    ZVL_CHECK_OGL(oglContext);
}

void DrawableVectors::createUploadBufferObjectsGPU(OpenGLContext*)
{
    // The glyph is a few hundred vertices drawn from client memory; each
    // vector only sets two uniforms.
}

void DrawableVectors::releaseBufferObjectsGPU()
{
    if (m_glyph.notNull()) m_glyph->releaseBufferObjectsGPU();
}

size_t DrawableVectors::vertexCount() const
{
    // A glyph of 50 vertices on 200 vectors counts as 10000, although the mesh is stored once.
    return m_glyph.notNull() ? m_glyph->vertexCount() * vectorCount() : 0;
}

size_t DrawableVectors::triangleCount() const
{
    return m_glyph.notNull() ? m_glyph->triangleCount() * vectorCount() : 0;
}

size_t DrawableVectors::faceCount() const
{
    return m_glyph.notNull() ? m_glyph->faceCount() * vectorCount() : 0;
}

BoundingBox DrawableVectors::boundingBox() const
{
    BoundingBox box;
    // Uses the origins as set, without the displacement factor. Without origins the box stays as
    // constructed.
    if (m_vertices.notNull()) box.add(*m_vertices);
    return box;
}

bool DrawableVectors::rayIntersectCreateDetail(const Ray& ray, Vec3d* intersectionPoint, ref<HitDetail>* hitDetail) const
{
    if (m_glyph.isNull()) return false;
    double bestDistanceSquared = 0.0;
    bool hit = false;
    float matrix[16];
    const size_t count = vectorCount();
    for (size_t i = 0; i < count; ++i)
    {
        vectorMatrix(i, matrix);
        Vec3d worldPoint;
        if (!VectorGlyphPlacement::rayIntersectGlyph(ray, *m_glyph, m_glyphBoundingBox, matrix, &worldPoint))
            continue;
        const Vec3d toOrigin = worldPoint - ray.origin();
        const double distanceSquared = toOrigin.dot(toOrigin);
        // The first hit is taken whatever its distance, as the best value starts at 0. Distances
        // 3, 2 and 2 compare as 9, 4 and 4, so the second vector wins and the third does not
        // replace it.
        if (!hit || distanceSquared < bestDistanceSquared)
        {
            bestDistanceSquared = distanceSquared;
            hit = true;
            if (intersectionPoint) *intersectionPoint = worldPoint;
            if (hitDetail) *hitDetail = new HitDetailDrawableVectors(i);
        }
    }
    return hit;
}

} // namespace zvl
