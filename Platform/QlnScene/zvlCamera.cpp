#include "zvlCamera.h"

namespace zvl {

Camera::Camera() = default;

Camera::~Camera() = default;

} // namespace zvl
