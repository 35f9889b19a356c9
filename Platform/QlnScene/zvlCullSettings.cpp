/*
 * Defines the defaulted constructor and destructor; the class holds no settings.
 */
#include "zvlCullSettings.h"

namespace zvl {

CullSettings::CullSettings() = default;

CullSettings::~CullSettings() = default;

} // namespace zvl
