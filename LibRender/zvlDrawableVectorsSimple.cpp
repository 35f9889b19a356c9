/*
 * Builds one glyph mesh in a unit frame and draws it once per vector, through that vector's own
 * matrix. generate() has to run before drawing or picking, because it creates the mesh, its two
 * index sets and its box. The matrices sit in a cache whose empty state means stale: new origins,
 * vectors or displacement inputs clear it, and both draw methods refill it when they find it
 * empty. Buffer objects are optional, since render() falls back to client memory for whichever
 * buffer is not uploaded. Picking reads the cached matrices when their number fits and otherwise
 * computes each one on the spot.
 */
#include "zvlDrawableVectorsSimple.h"

#include "zvlAssert.h"
#include "zvlBufferObjectManaged.h"
#include "zvlDrawableGeo.h"
#include "zvlHitDetailDrawableVectors.h"
#include "zvlOpenGLCapabilities.h"
#include "zvlOpenGLContext.h"
#include "zvlOpenGLError.h"
#include "zvlOpenGLFunctions.h"
#include "zvlOpenGLResourceManager.h"
#include "zvlPrimitiveSet.h"
#include "zvlRay.h"
#include "zvlRenderStateLine.h"
#include "zvlShaderProgram.h"
#include "zvlUniformFloat.h"
#include "zvlVectorGlyphPlacement.h"

#include <vector>

namespace zvl {

DrawableVectorsSimple::DrawableVectorsSimple() : DrawableVectorsSimple(std::string(), std::string()) {}

// The matrix array is created here and stays empty, so the setters can clear it without a null
// check and the first draw sees that it must be filled.
DrawableVectorsSimple::DrawableVectorsSimple(const std::string& matrixUniformName, const std::string& colorUniformName)
    : m_matrixUniformName(matrixUniformName), m_colorUniformName(colorUniformName), m_singleColor(1.0f, 1.0f, 1.0f),
      m_vectorMatArray(new Array<float>), m_headRelativeLength(0.2f), m_headRelativeRadius(0.07f), m_lineWidth(1.0f),
      m_vectorType(VECTOR_ARROW), m_intersectable(false), m_useBufferObjects(true)
{
}

DrawableVectorsSimple::~DrawableVectorsSimple()
{
    releaseBufferObjectsGPU();
}

// A failed check leaves the previous arrays, box and matrices untouched, so the two arrays held
// here have equal, non-zero lengths at the time they are set.
void DrawableVectorsSimple::setVectors(Array<Vec3f>* vertexArray, Array<Vec3f>* vectorArray)
{
    ZVL_ASSERT_RETURN(vertexArray && vectorArray, );
    ZVL_ASSERT_RETURN(vertexArray->size() && vectorArray->size(), );
    ZVL_ASSERT_RETURN(vertexArray->size() == vectorArray->size(), );
    m_vertexArray = vertexArray;
    m_vectorArray = vectorArray;
    m_boundingBox.add(*vertexArray);
    // Drops matrices computed from the old arrays; the next draw rebuilds them.
    m_vectorMatArray->clear();
}

// The length is not checked here but at draw time, so colours may be set before the vectors.
// Matrices do not depend on colour, so the cache stays.
void DrawableVectorsSimple::setColors(Array<Color3f>* colorArray)
{
    m_colorArray = colorArray;
}

void DrawableVectorsSimple::setUndisplacedVertices(Array<Vec3f>* undisplacedVertexArray,
                                                   UniformFloat* displacementFactorUniform)
{
    m_undisplacedVertexArray = undisplacedVertexArray;
    m_displacementFactorUniform = displacementFactorUniform;
    // The origins feed the translation of each matrix, so the cached ones no longer apply.
    m_vectorMatArray->clear();
}

size_t DrawableVectorsSimple::vectorCount() const
{
    if (m_vertexArray.isNull() || m_vectorArray.isNull()) return 0;
    // Both arrays are shared with the caller and can be resized after setVectors(), hence the
    // second length check.
    ZVL_ASSERT_RETURN(m_vertexArray->size() == m_vectorArray->size(), 0);
    return m_vertexArray->size();
}

void DrawableVectorsSimple::generate()
{
    switch (m_vectorType)
    {
    case VECTOR_SYMMETRIC_ARROW: generateSymmetricArrow(); break;
    case VECTOR_REVERSE_SYMMETRIC_ARROW: generateReverseSymmetricArrow(); break;
    default: generateArrow(); break;
    }
}

// The glyph runs from the origin to z = 1, so scaling by the vector's length puts the tip at the
// vector's end. The head is two crossed flat triangles, one in the XZ and one in the YZ plane,
// that share tip vertex 1. With L = 0.2 the head's base lies at z = 0.8.
void DrawableVectorsSimple::generateArrow()
{
    const float L = m_headRelativeLength;
    const float R = m_headRelativeRadius;
    // Vertex 6 ends the shaft inside the head, short of the tip, so that a wide line does not
    // stick out past the point. With L = 0.2 it lies at z = 0.84, between the base at 0.8 and the
    // tip at 1.
    const Vec3f vertices[7] = {{0, 0, 0},      {0, 0, 1},      {R, 0, 1 - L},           {-R, 0, 1 - L},
                               {0, R, 1 - L},  {0, -R, 1 - L}, {0, 0, 1 - 0.8f * L}};
    const unsigned short triangles[6] = {2, 3, 1, 4, 5, 1};
    const unsigned short lines[2] = {0, 6};
    setGlyph(vertices, 7, triangles, 6, lines, 2);
}

// The glyph is centred: it spans z = -0.5 to 0.5, so the vector's origin falls in its middle. Head
// sizes are halved because there are two heads; a relative length of 0.2 gives heads of 0.1 with
// bases at z = 0.4 and -0.4.
void DrawableVectorsSimple::generateSymmetricArrow()
{
    const float l = m_headRelativeLength / 2.0f;
    const float r = m_headRelativeRadius / 2.0f;
    const Vec3f vertices[10] = {{0, 0, -0.5f},     {0, 0, 0.5f},      {r, 0, 0.5f - l},  {-r, 0, 0.5f - l},
                                {0, r, 0.5f - l},  {0, -r, 0.5f - l}, {r, 0, l - 0.5f},  {-r, 0, l - 0.5f},
                                {0, r, l - 0.5f},  {0, -r, l - 0.5f}};
    const unsigned short triangles[12] = {2, 3, 1, 4, 5, 1, 6, 7, 0, 8, 9, 0};
    const unsigned short lines[2] = {0, 1};
    setGlyph(vertices, 10, triangles, 12, lines, 2);
}

// Centred like the symmetric arrow, but the head bases sit at the ends and the tips point inwards.
// With a relative head length of 0.2, tips 11 and 10 lie at z = 0.4 and -0.4, while the shaft
// still runs the full length between vertices 0 and 1.
void DrawableVectorsSimple::generateReverseSymmetricArrow()
{
    const float l = m_headRelativeLength / 2.0f;
    const float r = m_headRelativeRadius / 2.0f;
    const Vec3f vertices[12] = {{0, 0, -0.5f}, {0, 0, 0.5f},  {r, 0, 0.5f},  {-r, 0, 0.5f},
                                {0, r, 0.5f},  {0, -r, 0.5f}, {r, 0, -0.5f}, {-r, 0, -0.5f},
                                {0, r, -0.5f}, {0, -r, -0.5f}, {0, 0, l - 0.5f}, {0, 0, 0.5f - l}};
    const unsigned short triangles[12] = {2, 3, 11, 4, 5, 11, 6, 7, 10, 8, 9, 10};
    const unsigned short lines[2] = {0, 1};
    setGlyph(vertices, 12, triangles, 12, lines, 2);
}

void DrawableVectorsSimple::setGlyph(const Vec3f* vertices, size_t vertexCount, const unsigned short* triangles,
                                     size_t triangleIndexCount, const unsigned short* lines, size_t lineIndexCount)
{
    m_trianglePrimitiveSet = new PrimitiveSetIndexedUShort(PT_TRIANGLES);
    m_trianglePrimitiveSet->setIndices(new Array<unsigned short>(triangles, triangleIndexCount));
    m_linePrimitiveSet = new PrimitiveSetIndexedUShort(PT_LINES);
    m_linePrimitiveSet->setIndices(new Array<unsigned short>(lines, lineIndexCount));

    m_vectorGlyph = new DrawableGeo;
    m_vectorGlyph->setVertexArray(new Array<Vec3f>(vertices, vertexCount));
    // The order matters: render() takes the byte offset of the line indices from the size of set
    // 0, which has to be the triangles.
    m_vectorGlyph->addPrimitiveSet(m_trianglePrimitiveSet.p());
    m_vectorGlyph->addPrimitiveSet(m_linePrimitiveSet.p());
    if (m_useBufferObjects) m_vectorGlyph->setRenderMode(DrawableGeo::BUFFER_OBJECT);

    // Picking tests against this box in the glyph's own frame, so it is reset to hold the new
    // shape alone.
    m_glyphBoundingBox.reset();
    m_glyphBoundingBox.add(*m_vectorGlyph->vertexArray());
    // Buffers are rebuilt from the new glyph.
    releaseBufferObjectsGPU();
}

// Counts what is drawn, not what is stored: 100 plain arrows of 7 vertices report 700.
size_t DrawableVectorsSimple::vertexCount() const
{
    return m_vectorGlyph.notNull() ? m_vectorGlyph->vertexCount() * vectorCount() : 0;
}

size_t DrawableVectorsSimple::triangleCount() const
{
    return m_vectorGlyph.notNull() ? m_vectorGlyph->triangleCount() * vectorCount() : 0;
}

size_t DrawableVectorsSimple::faceCount() const
{
    return m_vectorGlyph.notNull() ? m_vectorGlyph->faceCount() * vectorCount() : 0;
}

void DrawableVectorsSimple::vectorMatrix(size_t vectorIndex, float matrix[16]) const
{
    // Indices 0, 5, 10 and 15 are the diagonal, so this writes the identity, which is also what
    // the caller gets when the index is out of range.
    for (int i = 0; i < 16; ++i) matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    ZVL_ASSERT_RETURN(vectorIndex < vectorCount(), );
    const Vec3f P = VectorGlyphPlacement::animatedOrigin(*m_vertexArray, m_undisplacedVertexArray.p(),
                                                         m_displacementFactorUniform.p(), vectorIndex);
    VectorGlyphPlacement::glyphMatrix(P, (*m_vectorArray)[vectorIndex], matrix);
}

// Vector i owns floats 16 i to 16 i + 15, so vector 3 starts at float 48. vectorMatrix() is
// virtual, so an override in a derived class also decides what is cached. A changed value in the
// displacement uniform does not clear the cache; calling this method brings it in.
void DrawableVectorsSimple::updateVectorMatrices()
{
    ZVL_ASSERT_RETURN(!m_vectorArray.isNull(), );
    ZVL_ASSERT_RETURN(!m_vectorMatArray.isNull(), );
    const size_t count = vectorCount();
    m_vectorMatArray->resize(16 * count);
    float* out = m_vectorMatArray->ptr();
    for (size_t i = 0; i < count; ++i) vectorMatrix(i, out + 16 * i);
}

void DrawableVectorsSimple::render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState&)
{
    ZVL_ASSERT_RETURN(shaderProgram, );
    ZVL_ASSERT_RETURN(shaderProgram->isProgramUsed(oglContext), );
    ZVL_ASSERT_RETURN(m_vertexArray.notNull() && m_vectorArray.notNull(), );
    ZVL_ASSERT_RETURN(m_vertexArray->size() == m_vectorArray->size(), );
    ZVL_ASSERT_RETURN(m_colorArray.isNull() || (m_colorArray->size() == m_vectorArray->size()), );
    ZVL_ASSERT_RETURN(m_vectorGlyph.notNull(), );
    ZVL_ASSERT_RETURN(m_vectorGlyph->primitiveSetCount() == 2, );
    ZVL_ASSERT_RETURN(m_vectorMatArray.notNull(), );
    OpenGLFunctions* gl = oglContext->functions();

    if (m_useBufferObjects && m_vertexBuffer.notNull() && m_vertexBuffer->isUploaded())
    {
        m_vertexBuffer->bindBuffer(oglContext);
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    else
    {
        // With no buffer bound, OpenGL reads the last argument as a client memory address; with
        // one bound, it would take it as an offset into that buffer.
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, m_vectorGlyph->vertexArray()->ptr());
    }
    gl->glEnableVertexAttribArray(0);

    // Looked up once per drawing pass (the program caches them).
    const int vectorMatrixUniformLocation = shaderProgram->uniformLocation(oglContext, m_matrixUniformName);
    const int colorUniformLocation = shaderProgram->uniformLocation(oglContext, m_colorUniformName);
    // OpenGL silently ignores uniform writes to location -1, so a wrong name would otherwise show
    // only as misplaced or miscoloured glyphs.
    ZVL_ASSERT(vectorMatrixUniformLocation != -1);
    ZVL_ASSERT(colorUniformLocation != -1);

    const GLuint triMin = m_trianglePrimitiveSet->minIndex();
    const GLuint triMax = m_trianglePrimitiveSet->maxIndex();
    const GLsizei triCount = static_cast<GLsizei>(m_trianglePrimitiveSet->indexCount());
    const GLuint lineMin = m_linePrimitiveSet->minIndex();
    const GLuint lineMax = m_linePrimitiveSet->maxIndex();
    const GLsizei lineCount = static_cast<GLsizei>(m_linePrimitiveSet->indexCount());

    // One colour for all is set once, ahead of the loop; per-vector colours are set inside it.
    if (m_colorArray.isNull()) gl->glUniform3fv(colorUniformLocation, 1, m_singleColor.ptr());

    const size_t numVectors = vectorCount();
    if (m_vectorMatArray->size() == 0) updateVectorMatrices();
    ZVL_ASSERT_RETURN(m_vectorMatArray->size() == (16 * numVectors), );

    RenderStateLine(m_lineWidth).applyOpenGL(oglContext);

    const void* triangleIndices = nullptr;
    const void* lineIndices = nullptr;
    if (m_useBufferObjects && m_indexBuffer.notNull() && m_indexBuffer->isUploaded())
    {
        m_indexBuffer->bindBuffer(oglContext);
        triangleIndices = reinterpret_cast<const void*>(static_cast<size_t>(0));
        // Byte offset of the line indices, which follow the triangle indices in the shared buffer
        // at two bytes each: 6 triangle indices in the plain arrow give offset 12.
        lineIndices = reinterpret_cast<const void*>(2 * m_vectorGlyph->primitiveSet(0)->indexCount());
    }
    else
    {
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        triangleIndices = m_trianglePrimitiveSet->indices()->ptr();
        lineIndices = m_linePrimitiveSet->indices()->ptr();
    }

    const float* matrices = m_vectorMatArray->ptr();
    // Each vector costs one matrix upload, a colour upload if colours are per vector, and two draw
    // calls on the same glyph data.
    for (size_t i = 0; i < numVectors; ++i)
    {
        gl->glUniformMatrix4fv(vectorMatrixUniformLocation, 1, GL_FALSE, matrices + 16 * i);
        if (m_colorArray.notNull()) gl->glUniform3fv(colorUniformLocation, 1, (*m_colorArray)[i].ptr());
        gl->glDrawRangeElements(GL_TRIANGLES, triMin, triMax, triCount, GL_UNSIGNED_SHORT, triangleIndices);
        gl->glDrawRangeElements(GL_LINES, lineMin, lineMax, lineCount, GL_UNSIGNED_SHORT, lineIndices);
    }

    gl->glDisableVertexAttribArray(0);
    ZVL_CHECK_OGL(oglContext);
}

void DrawableVectorsSimple::renderNonShader(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    ZVL_ASSERT_RETURN(oglContext, );
    ZVL_ASSERT_RETURN(oglContext->capabilities()->supportsFixedFunction(), );
    ZVL_ASSERT_RETURN(m_vertexArray.notNull() && m_vectorArray.notNull(), );
    ZVL_ASSERT_RETURN(m_vertexArray->size() == m_vectorArray->size(), );
    ZVL_ASSERT_RETURN(m_colorArray.isNull() || (m_colorArray->size() == m_vectorArray->size()), );
    ZVL_ASSERT_RETURN(m_vectorGlyph.notNull(), );
    ZVL_ASSERT_RETURN(m_vectorMatArray.notNull(), );
    if (m_vectorMatArray->size() == 0) updateVectorMatrices();

    OpenGLFunctions* gl = oglContext->functions();
    OpenGLFunctionsFF* glff = gl ? gl->fixedFunction() : nullptr;
    ZVL_ASSERT_RETURN(glff, );

    // The matrices scale by the vector's length, which would also scale normals and distort the
    // lighting; this makes OpenGL renormalise them.
    gl->glEnable(GL_NORMALIZE);
    // The tracked material properties are chosen before tracking is enabled, so that the current
    // colour is not written to the wrong ones.
    glff->glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    gl->glEnable(GL_COLOR_MATERIAL);
    if (m_colorArray.isNull()) glff->glColor3fv(m_singleColor.ptr());

    const size_t numVectors = vectorCount();
    const float* matrices = m_vectorMatArray->ptr();
    for (size_t i = 0; i < numVectors; ++i)
    {
        // glMultMatrixf multiplies onto the current matrix, so without the push and pop each glyph
        // would inherit the transforms of those before it.
        glff->glPushMatrix();
        glff->glMultMatrixf(matrices + 16 * i);
        if (m_colorArray.notNull()) glff->glColor3fv((*m_colorArray)[i].ptr());
        m_vectorGlyph->renderNonShader(oglContext, matrixState);
        glff->glPopMatrix();
    }

    gl->glDisable(GL_NORMALIZE);
    ZVL_CHECK_OGL(oglContext);
}

// Each buffer is checked on its own, so a repeated call creates just what is missing.
void DrawableVectorsSimple::createUploadBufferObjectsGPU(OpenGLContext* oglContext)
{
    if (!m_useBufferObjects || !oglContext || m_vertexArray.isNull() || m_vertexArray->size() == 0) return;
    if (m_vectorGlyph.isNull() || m_trianglePrimitiveSet.isNull() || m_linePrimitiveSet.isNull()) return;
    OpenGLResourceManager* resources = oglContext->resourceManager();

    if (m_vertexBuffer.isNull() || !m_vertexBuffer->isUploaded())
    {
        const Array<Vec3f>& glyphVertices = *m_vectorGlyph->vertexArray();
        // Twelve bytes are three floats per vertex: the plain arrow's 7 vertices take 84.
        m_vertexBuffer = resources->getOrCreateManagedBufferObject(oglContext, GL_ARRAY_BUFFER,
                                                                   12 * glyphVertices.size(), glyphVertices.ptr());
    }
    if (m_indexBuffer.notNull() && m_indexBuffer->isUploaded()) return;

    const size_t triCount = m_trianglePrimitiveSet->indexCount();
    const size_t lineCount = m_linePrimitiveSet->indexCount();
    m_combinedIndices = new Array<unsigned short>(triCount + lineCount);
    unsigned short* combined = m_combinedIndices->ptr();
    // Triangles first, then lines, matching the offsets render() uses.
    for (size_t i = 0; i < triCount; ++i) combined[i] = m_trianglePrimitiveSet->indices()->get(i);
    for (size_t i = 0; i < lineCount; ++i) combined[triCount + i] = m_linePrimitiveSet->indices()->get(i);
    if (m_combinedIndices->size() > 0)
    {
        m_indexBuffer = resources->getOrCreateManagedBufferObject(oglContext, GL_ELEMENT_ARRAY_BUFFER,
                                                                  2 * m_combinedIndices->size(), combined);
        ZVL_CHECK_OGL(oglContext);
    }
}

// Also run by setGlyph(), so that buffers of an old glyph are not drawn with new index counts.
// Drawing still works afterwards, from client memory.
void DrawableVectorsSimple::releaseBufferObjectsGPU()
{
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
    if (m_vectorGlyph.notNull()) m_vectorGlyph->releaseBufferObjectsGPU();
}

bool DrawableVectorsSimple::rayIntersectCreateDetail(const Ray& ray, Vec3d* intersectionPoint,
                                                     ref<HitDetail>* hitDetail) const
{
    if (!m_intersectable || m_vectorGlyph.isNull()) return false;
    const size_t numVectors = vectorCount();
    // This method is const and cannot fill the cache, so without a full set of matrices it
    // computes them one at a time into a local array.
    const bool cached = m_vectorMatArray.notNull() && m_vectorMatArray->size() == 16 * numVectors;
    double bestDistanceSquared = 1e30;
    bool hit = false;
    float computed[16];
    for (size_t i = 0; i < numVectors; ++i)
    {
        const float* m = computed;
        if (cached)
            m = m_vectorMatArray->ptr() + 16 * i;
        else
            vectorMatrix(i, computed);
        Vec3d worldPoint;
        if (!VectorGlyphPlacement::rayIntersectGlyph(ray, *m_vectorGlyph, m_glyphBoundingBox, m, &worldPoint))
            continue;
        const Vec3d toOrigin = worldPoint - ray.origin();
        const double distanceSquared = toOrigin.dot(toOrigin);
        // Squared distances order hits like true ones and save a root. The strict test keeps the
        // first of equals: for 9, 4, 4 the second vector wins.
        if (distanceSquared < bestDistanceSquared)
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
