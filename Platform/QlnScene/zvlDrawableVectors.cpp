#include "zvlDrawableVectors.h"

namespace zvl {

DrawableVectors::DrawableVectors() = default;

DrawableVectors::DrawableVectors(const char* vectorMatrixUniformName, const char* colorUniformName)
    : m_vectorMatrixUniformName(vectorMatrixUniformName ? vectorMatrixUniformName : ""),
      m_colorUniformName(colorUniformName ? colorUniformName : "")
{
}

DrawableVectors::~DrawableVectors() = default;

void DrawableVectors::setVectors(Array<Vec3f>* vertices, Array<Vec3f>* vectors)
{
    m_vertices = vertices;
    m_vectors = vectors;
}

} // namespace zvl
