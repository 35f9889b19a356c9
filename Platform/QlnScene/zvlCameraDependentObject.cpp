/*
 * Defines the defaulted destructor; updateForCamera is left to subclasses.
 */
#include "zvlCameraDependentObject.h"

namespace zvl {

CameraDependentObject::~CameraDependentObject() = default;

} // namespace zvl
