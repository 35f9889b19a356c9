/*
 * Copies the camera's matrices and viewport rectangle at construction, so later camera changes do
 * not show here; the camera's viewport must not be null.
 */
#include "zvlMatrixState.h"

#include "zvlCamera.h"
#include "zvlViewport.h"

namespace zvl {

MatrixState::MatrixState(const Camera& camera)
    : m_projectionMatrix(camera.projectionMatrix()), m_viewMatrix(camera.viewMatrix()),
      m_viewportX(camera.viewport()->x()), m_viewportY(camera.viewport()->y()),
      m_viewportWidth(camera.viewport()->width()), m_viewportHeight(camera.viewport()->height())
{
}

} // namespace zvl
