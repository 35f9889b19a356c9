#pragma once

// The one way the grid API's data sources report a run-time failure: one
// line at level error on "qln.comp.UnstructGrid" with the caller's code
// location, written only when that logger has error output enabled.

#include "zvlCodeLocation.h"
#include "zvlLogManager.h"
#include "zvlLogger.h"
#include "zvlString.h"

namespace qln {
namespace ug {
namespace internal {

inline void ugLogError(const zvl::String& message, const zvl::CodeLocation& location)
{
    zvl::Logger* logger = zvl::LogManager::instance()->logger(zvl::String("qln.comp.UnstructGrid"));
    if (logger->isErrorEnabled()) logger->error(message, location);
}

} // namespace internal
} // namespace ug
} // namespace qln

#define QLNUG_LOG_ERROR(message) ::qln::ug::internal::ugLogError(message, ZVL_CODE_LOCATION)
